#include "plan/forestry/valuation/report/report.h"

#include "framework/core/text.h"

namespace kivo::forest {
namespace {

using xlsx::Horizontal;
using xlsx::Range;
using xlsx::Sheet;
using xlsx::Style;

constexpr int lastColumn = 10;

template <typename Entry, typename Key>
Entry& findOrAppend(std::vector<Entry>& entries, Key matches, Entry fresh) {
    for (Entry& entry : entries)
        if (matches(entry))
            return entry;
    return entries.emplace_back(std::move(fresh));
}

void writeHeadings(Sheet& sheet) {
    putText(sheet, 1, 1, "Материально-денежная оценка");
    sheet.format(Range::cell(1, 1), font(12, true));
    sheet.format({1, 1, 1, lastColumn}, [](Style& style) { style.horizontal = Horizontal::CenterAcross; });
    sheet.setColumnWidth(1, 6);
    sheet.setColumnWidth(2, 24.24);
    for (int column = 3; column <= lastColumn; ++column)
        sheet.setColumnWidth(column, 8.74);
    for (const Range& merged : {Range{2, 1, 3, 1}, Range{2, 2, 3, 2}, Range{2, 3, 2, 9}, Range{2, 10, 3, 10}})
        sheet.merge(merged);
    putText(sheet, 2, 1, "№ п.п");
    putText(sheet, 2, 2, "Порода");
    putText(sheet, 2, 3, "Кубомасса");
    putText(sheet, 2, 10, "Корневой запас, куб.м");
    const char* assortments[] = {"Крупной", "Средней", "Мелкой", "Итого деловой", "Дров", "Итого ликвидной", "Отходы"};
    for (int column = 3; column <= 9; ++column)
        putText(sheet, 3, column, assortments[column - 3]);
    sheet.format({2, 1, 3, lastColumn}, tableCell(9, true));
    sheet.setRowHeight(3, 26); // "Итого ликвидной" takes two lines of the narrow column
}

QString groupTitle(const TCelIsp& group, bool groupCategoryProtect, ValuationControl& control) {
    if (group.Target_use_id == protectiveForests)
        return groupCategoryProtect ? "Защитные леса. " + control.GetCatProtectName(group.Cat_protect_id)
                                    : QString("Защитные леса");
    return group.Target_use_id == exploitableForests ? "Эксплуатационные леса" : "Резервные леса";
}

/// One block of the sheet from row `row`; gives its payment row.
class Block {
public:
    Block(Sheet& sheet, const ReportSettings& settings, ValuationControl& control, TgxProgress& progress, int row)
        : sheet_(sheet), settings_(settings), control_(control), progress_(progress), row_(row) {}

    int write(const std::vector<TCelIsp>& groups, const TParcel* parcel) {
        if (parcel) {
            titleRow(parcel->name, {row_, 1, row_, lastColumn});
            sheet_.setRowHeight(row_ - 1, 40);
        }
        qint64 count = 0;
        for (const TCelIsp& group : groups)
            for (const TRazryad& category : group.arRazr)
                count += qint64(category.arPor.size());
        progress_.SetText(parcel ? parcel->name : QString(), {}, "Вывод формы МДО");
        progress_.SetMax(count);
        for (const TCelIsp& group : groups) {
            sheet_.setRowHeight(row_, 40);
            titleRow(groupTitle(group, settings_.GroupCategoryProtect, control_), {row_, 1, row_, lastColumn});
            for (const TRazryad& category : group.arRazr) {
                titleRow(QString("Разряд такс %1").arg(category.Les_tax), {row_, 1, row_, 2});
                for (const TPoroda& species : category.arPor) {
                    speciesBlock(species);
                    progress_.Next();
                }
            }
        }
        totals();
        payment();
        sheet_.drawBorders({2, 1, row_, lastColumn});
        progress_.SetMax(0);
        return row_;
    }

private:
    void titleRow(const QString& text, const Range& merged) {
        sheet_.merge(merged);
        putText(sheet_, row_, 1, text);
        sheet_.format(merged, tableCell(9, true));
        ++row_;
    }

    void speciesBlock(const TPoroda& species) {
        const int r = row_;
        sheet_.merge({r, 1, r + 2, 1});
        speciesRows_.push_back(r);
        putNumber(sheet_, r, 1, double(speciesRows_.size()));
        putText(sheet_, r, 2, control_.GetPorName(species.poroda));
        putText(sheet_, r + 1, 2, "Цена за куб.м (руб.)");
        putText(sheet_, r + 2, 2, "Сумма (руб.)");
        const std::pair<int, std::pair<double, double>> priced[] = {{3, {species.krup, species.pkrup}},
                                                                    {4, {species.sred, species.psred}},
                                                                    {5, {species.melk, species.pmelk}},
                                                                    {7, {species.drova, species.pdrova}}};
        for (const auto& [column, volumeAndPrice] : priced) {
            putNumber(sheet_, r, column, volumeAndPrice.first);
            putNumber(sheet_, r + 1, column, volumeAndPrice.second);
            sheet_.setFormulaR1C1(r + 2, column, "=R[-2]C*R[-1]C");
        }
        putNumber(sheet_, r, 9, species.othody);
        for (const int row : {r, r + 2}) {
            sheet_.setFormulaR1C1(row, 6, "=RC[-3]+RC[-2]+RC[-1]");
            sheet_.setFormulaR1C1(row, 8, "=RC[-2]+RC[-1]");
        }
        sheet_.setFormulaR1C1(r, 10, "=RC[-2]+RC[-1]");
        sheet_.format({r, 1, r + 2, lastColumn}, tableCell(9, false));
        sheet_.format(Range::cell(r, 2), [](Style& style) { style.bold = true; });
        row_ += 3;
    }

    /// "=R[-a]C+R[-b]C+..." over the species blocks, `offset` rows below each block's first row; no formula for a
    /// block without species.
    void sumOfBlocks(int row, std::initializer_list<int> columns, int offset) {
        if (speciesRows_.empty())
            return;
        QStringList terms;
        for (const int first : speciesRows_)
            terms.append(QString("R[-%1]C").arg(row - first - offset));
        for (const int column : columns)
            sheet_.setFormulaR1C1(row, column, "=" + terms.join('+'));
    }

    void totals() {
        sheet_.merge({row_, 1, row_, 2});
        putText(sheet_, row_, 1, "ИТОГО:");
        sumOfBlocks(row_, {3, 4, 5, 6, 7, 8, 9, 10}, 0);
        sheet_.format({row_, 1, row_, lastColumn}, tableCell(9, true));
        ++row_;
    }

    void payment() {
        sheet_.merge({row_, 1, row_, 5});
        putText(sheet_, row_, 1, "Плата за древесину по минимальным ставкам:");
        sumOfBlocks(row_, {6, 7, 8}, 2);
        sheet_.format({row_, 1, row_, lastColumn}, [](Style& style) {
            tableCell(9, true)(style);
            style.horizontal = Horizontal::Left;
        });
        sheet_.format({row_, 6, row_, lastColumn}, [](Style& style) { style.horizontal = Horizontal::Center; });
    }

    Sheet& sheet_;
    const ReportSettings& settings_;
    ValuationControl& control_;
    TgxProgress& progress_;
    int row_;
    std::vector<int> speciesRows_;
};

/// The species table's fields that the first storey of a stand adds to its rank.
struct SpeciesFields {
    explicit SpeciesFields(const GridTable& species)
        : storey(species.field("Storey")), stock(species.field("Zapas_Porod")),
          code(species.field("Poroda")), volumes{species.field("DREV_KRUP"), species.field("DREV_SRED"),
                                                 species.field("DREV_MELK"), species.field("DREV_DROVA"),
                                                 species.field("DREV_OTHOD")},
          prices{species.field("PRICE_KRUP"), species.field("PRICE_SRED"), species.field("PRICE_MELK"),
                 species.field("PRICE_DROVA")} {}
    std::optional<size_t> storey, stock, code;
    std::optional<size_t> volumes[5];
    std::optional<size_t> prices[4];
};

/// Adds the volumes of the stand's first-storey species `rows` to the rank, a species once with its prices.
void addFirstStorey(TRazryad& rank, const GridTable& species, const std::vector<size_t>& rows,
                    const SpeciesFields& fields) {
    for (const size_t row : rows) {
        if (V2I(species.value(row, fields.storey)) != 1 || !(V2D(species.value(row, fields.stock)) > 0))
            continue;
        const QString poroda = V2S(species.value(row, fields.code));
        double volume[5];
        for (int at = 0; at < 5; ++at)
            volume[at] = V2I(species.value(row, fields.volumes[at]));
        TPoroda* entry = nullptr;
        for (TPoroda& known : rank.arPor)
            if (known.poroda == poroda)
                entry = &known;
        if (!entry) {
            entry = &rank.arPor.emplace_back(TPoroda{.poroda = poroda,
                                                     .pkrup = V2D(species.value(row, fields.prices[0])),
                                                     .psred = V2D(species.value(row, fields.prices[1])),
                                                     .pmelk = V2D(species.value(row, fields.prices[2])),
                                                     .pdrova = V2D(species.value(row, fields.prices[3]))});
        }
        entry->krup += volume[0];
        entry->sred += volume[1];
        entry->melk += volume[2];
        entry->drova += volume[3];
        entry->othody += volume[4];
    }
}

} // namespace

std::vector<TCelIsp> groupAssortments(const GridTable& stands, const GridTable& species, bool groupCategoryProtect,
                                      std::optional<int> parcel, TgxProgress& progress) {
    const auto parcelField = stands.field("Parcel_Id"), use = stands.field("Target_Use_Id"),
               category = stands.field("Cat_Protect_Id"), id = stands.field("Id"), tax = stands.field("Les_Tax"),
               composition = stands.field("Poroda_Full"), stock = stands.field("Zapas_Drev");
    const SpeciesFields fields(species);
    const auto speciesOf = speciesByStand(species);

    std::vector<TCelIsp> arCelIsp;
    progress.SetMax(qint64(stands.records.size()));
    for (size_t stand = 0; stand < stands.records.size(); ++stand) {
        const bool counted = (!parcel || V2I(stands.value(stand, parcelField)) == *parcel) &&
                             !Trim(V2S(stands.value(stand, composition))).isEmpty() &&
                             V2D(stands.value(stand, stock)) > 0;
        if (counted) {
            const int targetUse = V2I(stands.value(stand, use));
            const int protection = V2I(stands.value(stand, category));
            // As in the control's list of target uses: every code but the protective and exploitable ones is a
            // reserve, and the category tells protective forests apart and has no meaning for the others.
            const bool byCategory = groupCategoryProtect && targetUse == protectiveForests;
            TCelIsp& group = findOrAppend(
                arCelIsp,
                [&](const TCelIsp& g) {
                    return useGroup(g.Target_use_id) == useGroup(targetUse) &&
                           (!byCategory || g.Cat_protect_id == protection);
                },
                TCelIsp{targetUse, protection, {}});
            const int taxation = V2I(stands.value(stand, tax));
            TRazryad& rank = findOrAppend(
                group.arRazr, [&](const TRazryad& r) { return r.Les_tax == taxation; }, TRazryad{taxation, {}});
            if (const auto rows = speciesOf.find(V2I(stands.value(stand, id))); rows != speciesOf.end())
                addFirstStorey(rank, species, rows->second, fields);
        }
        progress.Next();
    }
    progress.SetMax(0);
    return arCelIsp;
}

void sortForPrinting(std::vector<TCelIsp>& groups, ValuationControl& control) {
    std::map<QString, int> ids;
    const auto idOf = [&](const QString& code) {
        auto found = ids.find(code);
        if (found == ids.end())
            found = ids.emplace(code, control.GetPorId(code)).first;
        return found->second;
    };
    for (TCelIsp& group : groups) {
        std::stable_sort(group.arRazr.begin(), group.arRazr.end(),
                         [](const TRazryad& a, const TRazryad& b) { return a.Les_tax < b.Les_tax; });
        for (TRazryad& category : group.arRazr)
            std::stable_sort(category.arPor.begin(), category.arPor.end(),
                             [&](const TPoroda& a, const TPoroda& b) { return idOf(a.poroda) < idOf(b.poroda); });
    }
}

void MdoAssortmentSheet(Sheet& sheet, const ReportSettings& settings, ValuationControl& control,
                        TgxProgress& progress) {
    sheet.setShowZeros(false);
    writeHeadings(sheet);
    progress.SetText({}, {}, "Подготовка данных для МДО");
    const auto block = [&](std::optional<int> parcel, const TParcel* shown, int row) {
        if (shown)
            progress.SetText(shown->name);
        std::vector<TCelIsp> arCelIsp =
            groupAssortments(control.stands(), control.species(), settings.GroupCategoryProtect, parcel, progress);
        sortForPrinting(arCelIsp, control);
        return Block(sheet, settings, control, progress, row).write(arCelIsp, shown);
    };
    if (!settings.SplitParcels) {
        block({}, nullptr, 4);
        return;
    }
    int last = 3;
    for (const TParcel& parcel : settings.parcels)
        last = block(parcel.id, &parcel, last + 1);
}

} // namespace kivo::forest
