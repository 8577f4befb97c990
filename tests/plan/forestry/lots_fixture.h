// Hand-made stand and species tables and a valuation control over them, for the report's tests and benchmark.
#pragma once

#include "framework/core/files.h"
#include "plan/forestry/valuation/report/report_source.h"

#include <map>

namespace kivo::forest::test {

struct Stand {
    int parcel = 1;
    QString parcelName = "Участок";
    int id = 0;
    QString poroda = "С";
    QString composition = "10С";
    int targetUse = exploitableForests;
    int category = 0;
    int quarter = 1;
    int number = 1;
    double area = 1.5;
    int standStock = 100;
    double timberStock = 150;
    int tract = 1;
    int taxation = 1;
};

struct SpeciesRow {
    int stand = 0;
    int id = 0;
    QString poroda = "С";
    double stock = 50;
    int storey = 1;
    int height = 20, diameter = 24, marketability = 1;
    int large = 10, medium = 20, small = 5, firewood = 8, waste = 3;
    double priceLarge = 100, priceMedium = 80, priceSmall = 60, priceFirewood = 10;
};

/// The stand fields as the grid shows them: name, caption, width, shown.
inline std::vector<GridField> standFields() {
    return {{"Parcel_Id", "Id участка", 10},
            {"Parcel_Name", "Название участка", 30},
            {"Id", "Id", 6},
            {"Poroda", "Главная порода", 10},
            {"Poroda_Full", "Состав древостоя", 20},
            {"Target_Use_Id",
             "Целевое использование",
             22,
             true,
             true,
             {{"Защитные леса", 100000}, {"Эксплуатационные леса", 200000}, {"Резервные леса", 300000}}},
            {"Cat_Protect_Id",
             "Категория защитных лесов",
             30,
             true,
             true,
             {{"", Variant::null()},
              {"", 0},
              {"Леса, расположенные в водоохранных зонах", 110101},
              {"Ленточные боры", 121200}}},
            {"Kvart_Num", "Квартал", 10},
            {"Vydel_Num", "Выдел", 10},
            {"Vydel_Area", "Площадь выдела", 15},
            {"Zapas_Vydel", "Запас на выделе", 15},
            {"Zapas_Drev", "Запас древесины", 15},
            {"Zapas_Edr", "Запас ед.деревьев", 15, false},
            {"Uroch_Idk", "Урочище", 40, true, true, {{"Урочище Первое", 1}, {"Урочище Второе", 2}}},
            {"Les_Tax", "Разряд такс", 12}};
}

inline std::vector<GridField> speciesFields() {
    std::vector<GridField> fields;
    for (const char* name : {"Lots_Id", "Id", "Poroda", "Zapas_Porod", "Storey", "Height", "DIAMETER",
                             "MARKETABILITYCLASS", "DREV_KRUP", "DREV_SRED", "DREV_MELK", "DREV_DROVA", "DREV_OTHOD",
                             "PRICE_KRUP", "PRICE_SRED", "PRICE_MELK", "PRICE_DROVA"})
        fields.push_back({name, name});
    return fields;
}

inline std::vector<Variant> record(const Stand& s) {
    return {s.parcel, s.parcelName, s.id,         s.poroda,      s.composition,   s.targetUse, s.category, s.quarter,
            s.number, s.area,       s.standStock, s.timberStock, Variant::null(), s.tract,     s.taxation};
}

inline std::vector<Variant> record(const SpeciesRow& r) {
    return {r.stand,  r.id,    r.poroda,   r.stock, r.storey,     r.height,      r.diameter,   r.marketability, r.large,
            r.medium, r.small, r.firewood, r.waste, r.priceLarge, r.priceMedium, r.priceSmall, r.priceFirewood};
}

/// A control over hand-made tables; its look-ups answer from small fixed lists, as the classifier tables would.
class HandMadeControl : public ValuationControl {
public:
    HandMadeControl(const std::vector<Stand>& stands, const std::vector<SpeciesRow>& rows, bool groupByCategory)
        : groupByCategory_(groupByCategory) {
        stands_.fields = standFields();
        for (const Stand& stand : stands)
            stands_.records.push_back(record(stand));
        species_.fields = speciesFields();
        for (const SpeciesRow& row : rows)
            species_.records.push_back(record(row));
    }

    const GridTable& stands() const override { return stands_; }
    const GridTable& species() const override { return species_; }
    void DataOff() override { ++detached; }
    void DataOn() override { --detached; }
    QString GetHoz() override { return "хвойное,мягколиственное"; }
    QString CelNaz() override {
        categories_.clear();
        std::vector<QString> keys;
        QStringList words;
        for (size_t record = 0; record < stands_.records.size(); ++record) {
            const int use = V2I(stands_.value(record, "Target_Use_Id"));
            const int category = V2I(stands_.value(record, "Cat_Protect_Id"));
            const int tract = V2I(stands_.value(record, "Uroch_Idk"));
            const QString word = use == protectiveForests    ? "защитные"
                                 : use == exploitableForests ? "эксплуатационные"
                                                             : "резервные";
            const QString key =
                groupByCategory_ && use == protectiveForests ? word + ". " + GetCatProtectName(category) : word;
            const auto found = std::find(keys.begin(), keys.end(), key);
            if (found == keys.end()) {
                keys.push_back(key);
                categories_.push_back({use, category, 1, {tract}});
            } else {
                TCel& entry = categories_[size_t(found - keys.begin())];
                if (std::find(entry.arur.begin(), entry.arur.end(), tract) == entry.arur.end()) {
                    entry.arur.push_back(tract);
                    ++entry.urcnt;
                }
            }
            if (!words.contains(word))
                words.append(word);
        }
        return words.join(',');
    }
    const std::vector<TCel>& arCel() const override { return categories_; }
    QString GetUroch(int tract) override {
        ++asked[QString("GetUroch %1").arg(tract)];
        return tract == 1 ? "Урочище Первое" : tract == 2 ? "Урочище Второе" : QString();
    }
    QString GetCatProtectName(int code) override {
        return code == 110101 ? "Леса, расположенные в водоохранных зонах" : code == 121200 ? "Ленточные боры" : "";
    }
    QString GetPorName(const QString& code) override {
        ++asked["GetPorName " + code];
        return names.value(code);
    }
    int GetPorId(const QString& code) override { return ids.value(code, -1); }
    void ChangeLists() override { ++listsChanged; }

    QMap<QString, QString> names{{"С", "Сосна"}, {"Б", "Береза"}, {"Е", "Ель"}};
    QMap<QString, int> ids{{"С", 1}, {"Е", 2}, {"Б", 3}};
    int detached = 0;
    int listsChanged = 0;
    QMap<QString, int> asked; ///< how often each look-up was asked for each code

private:
    bool groupByCategory_;
    GridTable stands_;
    GridTable species_;
    std::vector<TCel> categories_;
};

/// Stands over three parcels and two tracts in every target use, protective ones of two categories, with stands that
/// the sheets leave out (no stock, no composition) and species rows of the second storey or of too little stock.
inline void sampleLots(int count, std::vector<Stand>& stands, std::vector<SpeciesRow>& rows, int speciesEach = 3) {
    const int uses[] = {exploitableForests, protectiveForests, exploitableForests, reserveForests, 0,
                        protectiveForests};
    const QString codes[] = {"С", "Б", "Е", "=1+2", "Ос"};
    for (int index = 0; index < count; ++index) {
        Stand stand;
        stand.id = 1000 + index;
        stand.targetUse = uses[(index / 7) % 6];
        stand.category = stand.targetUse == protectiveForests ? (index % 3 ? 110101 : 121200) : (index % 2) * 110101;
        stand.parcel = 1 + (index / 3) % 3;
        stand.parcelName = QString("Участок \"%1\"").arg(stand.parcel);
        stand.tract = 1 + (index / 5) % 2;
        stand.taxation = 1 + index % 3;
        stand.quarter = 10 + index / 10;
        stand.number = 1 + index % 10;
        stand.area = 0.25 + (index % 17) * 0.1234;
        stand.standStock = index % 11 == 5 ? 0 : 80 + index % 90;
        stand.timberStock = index % 13 == 7 ? 0 : stand.standStock * stand.area;
        stand.composition = index % 19 == 3 ? "" : index % 23 == 4 ? "=2*3" : "6С3Б1Е";
        stands.push_back(stand);
        for (int element = 0; element < speciesEach; ++element) {
            SpeciesRow row;
            row.stand = stand.id;
            row.id = element + 1;
            row.poroda = codes[(index + element) % 5];
            row.storey = element == 2 && index % 4 == 0 ? 2 : 1;
            row.stock = (index * 7 + element * 13) % 9 == 0 ? 0.25 : 10 + (index * 3 + element) % 40 + 0.25;
            row.height = 15 + element;
            row.large = (index + element) % 7;
            row.medium = 5 + (index * element) % 11;
            row.small = (index + 2 * element) % 5;
            row.firewood = 3 + element;
            row.waste = 1 + index % 3;
            row.priceLarge = 120 + element * 10 + index % 2;
            row.priceMedium = 90;
            row.priceSmall = 45.5;
            row.priceFirewood = 12;
            rows.push_back(row);
        }
    }
}

} // namespace kivo::forest::test
