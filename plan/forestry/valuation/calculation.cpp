#include "plan/forestry/valuation/calculation.h"

#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/numbers.h"
#include "framework/core/paths.h"
#include "framework/core/quoting.h"
#include "framework/core/text.h"
#include "plan/forestry/import/stand_descriptors.h"
#include "plan/forestry/valuation/mdo_control.h"
#include "platform/map/model/operations.h"
#include "platform/map/model/table.h"
#include "platform/mapbasic/mapinfo.h"

#include <QDir>

#include <map>

namespace kivo::forest {
namespace {

/// Pieces of a parcel smaller than this, in square metres, are slivers of the two borders, not stands.
constexpr double smallestPiece = 1.0;

/// A table of the valuation folder, read whole.
class DataTable {
public:
    DataTable(MapInfo& mapInfo, const QString& folder, const QString& name) : name_(name) {
        const QString path = joinPath(folder, name + ".tab");
        if (!FileExists(path))
            throw EgxException(Format("Не найдена таблица %s.", path));
        const QString table = mapInfo.miOpenTable(path);
        rows_ = mapInfo.attached().Rows(table);
        mapInfo.miCloseTable(table);
    }

    const gis::Table& rows() const { return *rows_; }
    size_t column(const QString& name) const {
        const std::optional<size_t> at = rows_->findColumn(name);
        if (!at)
            throw EgxException(Format("В таблице %s нет колонки %s.", name_, name));
        return *at;
    }
    std::optional<size_t> optionalColumn(const QString& name) const { return rows_->findColumn(name); }

private:
    QString name_;
    std::shared_ptr<const gis::Table> rows_;
};

QString text(const gis::Row& row, size_t column) {
    return V2S(row.values[column]).trimmed();
}
double number(const gis::Row& row, size_t column) {
    return TryStrToFloat(text(row, column)).value_or(0);
}
int whole(const gis::Row& row, size_t column) {
    return TryStrToInt(text(row, column)).value_or(0);
}
/// A logical column, or a text one that a user filled by hand.
bool flag(const gis::Row& row, std::optional<size_t> column) {
    if (!column)
        return false;
    const Variant& value = row.values[*column];
    return value.isText() ? CText(text(row, *column), {"T", "True", "1", "Да"}) : V2B(value);
}

struct Shares {
    double large = 0, medium = 0, small = 0, firewood = 0, waste = 0; ///< per cent of the element's stock
    bool sample = false;
};

struct Prices {
    double large = 0, medium = 0, small = 0, firewood = 0; ///< per cubic metre
    bool sample = false;
};

struct Tract {
    int id = 0;
    int taxation = 0;
    int region = 0;
    gis::Geometry object;
};

/// The classifier and valuation tables that a run reads.
struct ValuationData {
    std::map<std::tuple<QString, int, int>, Shares> assortments; ///< by species, height class, marketability class
    std::map<std::tuple<int, int, QString>, Prices> rates;       ///< by region, taxation category, species group
    std::map<QString, QString> speciesGroup;                     ///< species code to its type
    std::vector<Tract> tracts;
    std::map<int, const Tract*> tractById;
    bool usedSample = false;
    QStringList missing;

    explicit ValuationData(MapInfo& mapInfo, const QString& folder) {
        const DataTable assortment(mapInfo, folder, "spr/Assortment");
        const size_t species = assortment.column("Порода"), height = assortment.column("Класс_высоты"),
                     market = assortment.column("Класс_товарности"), large = assortment.column("Крупная"),
                     medium = assortment.column("Средняя"), small = assortment.column("Мелкая"),
                     firewood = assortment.column("Дрова"), waste = assortment.column("Отходы");
        const std::optional<size_t> sample = assortment.optionalColumn("Образец");
        for (const gis::Row& row : assortment.rows().rows())
            assortments[{text(row, species), whole(row, height), whole(row, market)}] = {
                number(row, large),    number(row, medium), number(row, small),
                number(row, firewood), number(row, waste),  flag(row, sample)};

        const DataTable rate(mapInfo, folder, "spr/Rates");
        const size_t region = rate.column("Регион"), category = rate.column("Разряд"), group = rate.column("Группа"),
                     pLarge = rate.column("Крупная"), pMedium = rate.column("Средняя"), pSmall = rate.column("Мелкая"),
                     pFirewood = rate.column("Дрова");
        const std::optional<size_t> rateSample = rate.optionalColumn("Образец");
        for (const gis::Row& row : rate.rows().rows())
            rates[{whole(row, region), whole(row, category), text(row, group).toLower()}] = {
                number(row, pLarge), number(row, pMedium), number(row, pSmall), number(row, pFirewood),
                flag(row, rateSample)};

        const DataTable porod(mapInfo, folder, "spr/Porod");
        const size_t code = porod.column("Код"), type = porod.column("Тип_породы");
        for (const gis::Row& row : porod.rows().rows())
            speciesGroup.try_emplace(text(row, code), text(row, type).toLower());

        const DataTable uroch(mapInfo, folder, "Данные/Les_Uroch");
        const size_t idk = uroch.column("IDK"), tax = uroch.column("Les_Tax"), rateRegion = uroch.column("Регион");
        for (const gis::Row& row : uroch.rows().rows())
            tracts.push_back({whole(row, idk), whole(row, tax), whole(row, rateRegion), row.geometry});
        for (const Tract& tract : tracts)
            tractById.try_emplace(tract.id, &tract);
    }

    /// Splits the element's stock into assortments and prices it, filling the volume and price fields of the row.
    void value(GridTable& species, size_t row, int taxation, int region) {
        const auto set = [&](const char* field, const Variant& value) {
            species.records[row][*species.field(field)] = value;
        };
        const QString code = V2S(species.value(row, "Poroda")).trimmed();
        const double stock = V2D(species.value(row, "Zapas_Porod"));
        const auto shares =
            assortments.find({code, V2I(species.value(row, "KLASS_H")), V2I(species.value(row, "MARKETABILITYCLASS"))});
        Shares split;
        if (shares != assortments.end())
            split = shares->second;
        else
            note(Format("Нет сортиментной таблицы для породы %s, класса высоты %d и класса товарности %d.", code,
                        V2I(species.value(row, "KLASS_H")), V2I(species.value(row, "MARKETABILITYCLASS"))));
        const auto part = [&](double share) { return int(Round(stock * share / 100)); };
        const int large = part(split.large), medium = part(split.medium), small = part(split.small);
        const int firewood = part(split.firewood);
        set("DREV_KRUP", large);
        set("DREV_SRED", medium);
        set("DREV_MELK", small);
        set("DREV_DELOV", large + medium + small);
        set("DREV_DROVA", firewood);
        set("DREV_LIKVID", large + medium + small + firewood);
        set("DREV_OTHOD", part(split.waste));

        const auto group = speciesGroup.find(code);
        const auto price = rates.find({region, taxation, group == speciesGroup.end() ? QString() : group->second});
        Prices prices;
        if (price != rates.end())
            prices = price->second;
        else
            note(Format("Нет ставок для породы %s в регионе %d, разряд такс %d.", code, region, taxation));
        set("PRICE_KRUP", prices.large);
        set("PRICE_SRED", prices.medium);
        set("PRICE_MELK", prices.small);
        set("PRICE_DROVA", prices.firewood);
        usedSample = usedSample || split.sample || prices.sample;
    }

    void note(const QString& text) {
        if (!missing.contains(text))
            missing << text;
    }

    /// The tract whose polygon holds the point; null for none.
    const Tract* tractAt(QPointF point) const {
        const gis::Geometry probe = gis::Geometry::point(point);
        for (const Tract& tract : tracts)
            if (tract.object.bounds().intersects(probe.bounds()) && gis::intersects(tract.object, probe))
                return &tract;
        return nullptr;
    }

    int region(int tract) const {
        const auto found = tractById.find(tract);
        return found == tractById.end() ? 0 : found->second->region;
    }
};

std::vector<Variant> emptyRecord(const GridTable& table) {
    return std::vector<Variant>(table.fields.size());
}

void put(GridTable& table, std::vector<Variant>& record, const char* field, const Variant& value) {
    record[*table.field(field)] = value;
}

/// The elements of a stand of the layer, Mr1..Mr10 with their columns.
std::vector<StandElement> elementsOf(const DataTable& layer, const gis::Row& row) {
    std::vector<StandElement> elements;
    for (int i = 1; i <= 10; ++i) {
        const auto column = [&](const char* prefix) { return layer.optionalColumn(prefix + QString::number(i)); };
        const std::optional<size_t> mr = column("Mr");
        if (!mr)
            break;
        const auto read = [&](const char* prefix) {
            const std::optional<size_t> at = column(prefix);
            return at ? V2S(row.values[*at]) : QString();
        };
        elements.push_back({V2S(row.values[*mr]), read("Ard").trimmed(), TryStrToInt(read("Kf").trimmed()).value_or(0),
                            TryStrToFloat(read("Tur1H").trimmed()).value_or(0),
                            TryStrToInt(read("Amz").trimmed()).value_or(0), read("D").trimmed(), read("H").trimmed()});
    }
    return elements;
}

/// The layer's columns that a stand's rows read.
struct StandColumns {
    explicit StandColumns(const DataTable& layer)
        : kv(layer.column("Kv")), sknr(layer.column("Sknr")), vmr(layer.column("Vmr")), mk(layer.column("Mk")),
          amz1(layer.column("Amz1")), bon(layer.column("Bon")), skal(layer.column("Skal1")), zk(layer.column("Zk")) {}
    size_t kv, sknr, vmr, mk, amz1, bon, skal, zk;
};

/// The piece of a stand that lies in a parcel.
struct StandPiece {
    const gis::Row& stand;
    double area = 0; ///< in hectares
    const Tract* tract = nullptr;
    std::vector<StandElement> elements;
    double stock = 0; ///< of the stand on the piece's area
    int id = 0;
};

/// The stand's row of "Lots" for its piece in the parcel.
std::vector<Variant> lotRecord(GridTable& lots, const StandColumns& c, const StandPiece& piece, const Variant& parcel) {
    const gis::Row& stand = piece.stand;
    const ForestCategory category = forestCategory(text(stand, c.mk));
    std::vector<Variant> record = emptyRecord(lots);
    put(lots, record, "Parcel_Id", parcel);
    put(lots, record, "Parcel_Name", QString());
    put(lots, record, "Id", piece.id);
    put(lots, record, "Poroda", text(stand, c.vmr));
    put(lots, record, "Poroda_Full", UnitComposition(piece.elements, text(stand, c.zk)));
    put(lots, record, "Target_Use_Id", category.targetUse);
    put(lots, record, "Cat_Protect_Id", category.protective ? whole(stand, c.mk) : 0);
    put(lots, record, "Kvart_Num", whole(stand, c.kv));
    put(lots, record, "Vydel_Num", whole(stand, c.sknr));
    put(lots, record, "Vydel_Area", piece.area);
    put(lots, record, "Zapas_Vydel", int(Round(piece.stock)));
    put(lots, record, "Zapas_Edr", 0.0);
    put(lots, record, "Vozrast", whole(stand, c.amz1));
    put(lots, record, "Kl_Vozrast", 0);
    put(lots, record, "Polnota", number(stand, c.skal));
    put(lots, record, "Bonitet", text(stand, c.bon).left(2));
    put(lots, record, "Vydel_Code", whole(stand, c.zk));
    put(lots, record, "LineOb", 0);
    put(lots, record, "Uroch_Idk", piece.tract ? piece.tract->id : 0);
    put(lots, record, "Les_Tax", piece.tract ? piece.tract->taxation : 0);
    put(lots, record, "OZU", 0);
    return record;
}

/// The rows of "Lots_structure" for the piece's elements, each valued; returns the timber of them all.
double addElementRows(GridTable& structure, const StandColumns& c, const StandPiece& piece, const MdoSettings& settings,
                      ValuationData& data) {
    const gis::Row& stand = piece.stand;
    double timber = 0;
    int element = 0;
    for (const StandElement& e : piece.elements) {
        if (!isValidSpeciesCode(e.species))
            continue;
        const double stock =
            roundDecimals(settings.calcStyle == 2 ? piece.stock * e.share / 10 : e.stock * piece.area, 2);
        timber += stock;
        std::vector<Variant> row = emptyRecord(structure);
        put(structure, row, "Lots_Id", piece.id);
        put(structure, row, "Id", ++element);
        put(structure, row, "Poroda", e.species.trimmed().left(6));
        put(structure, row, "Kf", e.share);
        put(structure, row, "Vozrast", e.age);
        put(structure, row, "Kl_Vozrast", 0);
        put(structure, row, "Polnota", number(stand, c.skal));
        put(structure, row, "Bonitet", text(stand, c.bon).left(2));
        put(structure, row, "Zapas", int(Round(piece.stock)));
        put(structure, row, "Zapas_Porod", stock);
        put(structure, row, "Sorting", 0);
        put(structure, row, "Storey", TryStrToInt(e.tier).value_or(0));
        const double height = TryStrToFloat(e.height).value_or(0);
        put(structure, row, "Height", int(Round(height)));
        put(structure, row, "DIAMETER", int(Round(TryStrToFloat(e.diameter).value_or(0))));
        put(structure, row, "MARKETABILITYCLASS", 1);
        put(structure, row, "KLASS_H", heightClass(height));
        structure.records.push_back(std::move(row));
        data.value(structure, structure.records.size() - 1, piece.tract ? piece.tract->taxation : 0,
                   piece.tract ? piece.tract->region : 0);
    }
    return timber;
}

/// The stands and their elements of every piece of every parcel.
void overlay(MapInfo& mapInfo, const MdoSettings& settings, ValuationData& data, GridTable& lots,
             GridTable& structure) {
    const DataTable layer(mapInfo, settings.mdoFolder, "Данные/Les_Vydel");
    const StandColumns columns(layer);
    if (!mapInfo.miIsTableOpen("Участки"))
        throw EgxException("Не открыта таблица участков.");
    const std::shared_ptr<const gis::Table> parcels = mapInfo.attached().Rows("Участки");
    const std::optional<size_t> parcelId = parcels->findColumn("Id");
    if (std::ranges::none_of(parcels->rows(), [](const gis::Row& row) { return !row.geometry.isEmpty(); }))
        throw EgxException("В таблице участков нет ни одного участка с графикой.");
    int standId = 0;
    for (const gis::Row& parcel : parcels->rows()) {
        if (parcel.geometry.isEmpty())
            continue;
        for (const size_t index : layer.rows().rowsIntersecting(parcel.geometry)) {
            StandPiece piece{layer.rows().rows()[index]};
            const gis::Geometry overlap = gis::overlap(parcel.geometry, piece.stand.geometry);
            const double squareMetres = overlap.area();
            if (squareMetres < smallestPiece)
                continue;
            piece.area = roundDecimals(squareMetres / 10000, 4);
            piece.tract = data.tractAt(gis::labelPoint(overlap));
            piece.elements = elementsOf(layer, piece.stand);
            // The stand's stock is that of its elements; Tur1H1 and Tur1H2 are the columns that the inventory
            // calls the stock of the first two.
            double perHectare = 0;
            for (const StandElement& e : piece.elements)
                if (isValidSpeciesCode(e.species))
                    perHectare += e.stock;
            piece.stock = perHectare * piece.area;
            piece.id = ++standId;
            std::vector<Variant> record = lotRecord(lots, columns, piece, parcelId ? V2I(parcel.values[*parcelId]) : 0);
            put(lots, record, "Zapas_Drev",
                roundDecimals(addElementRows(structure, columns, piece, settings, data), 2));
            lots.records.push_back(std::move(record));
        }
    }
}

/// The edited tables of the work folder, each species row scaled to its stand's stock and valued again: a stand
/// whose stock, tract and taxation category are unchanged keeps its rows as they were.
void recalculate(MapInfo& mapInfo, const MdoSettings& settings, ValuationData& data, GridTable& lots,
                 GridTable& structure) {
    MdoControl tables(mapInfo);
    tables.WorkPath = settings.workFolder;
    tables.Load();
    if (tables.stands().records.empty())
        throw EgxException("В рабочей папке нет таблиц выделов Lots и Lots_structure для пересчета.");
    lots = tables.stands();
    structure = tables.species();
    std::map<int, size_t> standById;
    for (size_t row = 0; row < lots.records.size(); ++row)
        standById.try_emplace(V2I(lots.value(row, "Id")), row);
    std::map<size_t, double> timber;
    for (size_t row = 0; row < structure.records.size(); ++row) {
        const auto owner = standById.find(V2I(structure.value(row, "Lots_Id")));
        if (owner == standById.end())
            continue;
        const size_t stand = owner->second;
        const int stock = V2I(lots.value(stand, "Zapas_Vydel"));
        const double before = V2D(structure.value(row, "Zapas"));
        double speciesStock = V2D(structure.value(row, "Zapas_Porod"));
        if (before > 0 && stock != before)
            speciesStock = roundDecimals(speciesStock * stock / before, 2);
        structure.records[row][*structure.field("Zapas")] = double(stock);
        structure.records[row][*structure.field("Zapas_Porod")] = speciesStock;
        const int tract = V2I(lots.value(stand, "Uroch_Idk"));
        data.value(structure, row, V2I(lots.value(stand, "Les_Tax")), data.region(tract));
        timber[stand] += speciesStock;
    }
    for (const auto& [stand, sum] : timber)
        lots.records[stand][*lots.field("Zapas_Drev")] = roundDecimals(sum, 2);
}

QString mapBasicValue(const Variant& value) {
    if (value.isText())
        return mapBasicString(V2S(value));
    if (value.isNothing())
        return "0";
    return plainDecimal(V2D(value));
}

/// Inserts the records as rows of the open table, all but "Parcel_Name".
void insertRecords(MapInfo& mapInfo, const QString& table, const GridTable& records) {
    QStringList columns;
    std::vector<size_t> stored;
    for (size_t at = 0; at < records.fields.size(); ++at)
        if (records.fields[at].name != "Parcel_Name") {
            columns << records.fields[at].name;
            stored.push_back(at);
        }
    const QString head = Format("Insert Into %s (%s) Values (", table, columns.join(", "));
    for (const std::vector<Variant>& record : records.records) {
        QStringList values;
        for (const size_t at : stored)
            values << mapBasicValue(record[at]);
        mapInfo.miDo(head + values.join(", ") + ")");
    }
    mapInfo.miDo("Commit Table %s", table);
}

} // namespace

QStringList MdoSettings::lines() const {
    return {mdoFolder,
            workFolder,
            mainTreeSpec,
            singleTrees,
            QString::number(calcStyle),
            "0",
            recalculate ? "true" : "false"};
}

MdoSettings MdoSettings::read(const QString& path) {
    if (!FileExists(path))
        throw EgxException(Format("Не найден файл настроек расчета %s.", path));
    const QStringList lines = readLines(path);
    if (lines.size() < 7)
        throw EgxException(Format("В файле настроек расчета %s меньше семи строк.", path));
    MdoSettings settings;
    settings.mdoFolder = lines[0];
    settings.workFolder = lines[1];
    settings.mainTreeSpec = lines[2];
    settings.singleTrees = lines[3];
    settings.calcStyle = TryStrToInt(lines[4].trimmed()).value_or(0);
    settings.recalculate = EqualText(lines[6].trimmed(), "true");
    return settings;
}

QString mdoSettingsPath() {
    return GetTempPath2() + "MdoSettings.ini";
}
QString errorLogPath() {
    return GetTempPath2() + "ErrorLog.txt";
}

int heightClass(double height) {
    constexpr double lowest[] = {26, 22, 18, 14}; // of classes I to IV, in metres
    const auto klass = std::ranges::find_if(lowest, [&](double bound) { return height >= bound; });
    return int(klass - std::begin(lowest)) + 1;
}

void runValuation(MapInfo& mapInfo, const QString&) {
    const QString protocolPath = GetTempPath2() + "Протокол МДО.txt";
    QStringList protocol;
    mapInfo.miCloseTable("temp_Lots");
    mapInfo.miCloseTable("temp_Lots_structure");
    try {
        const MdoSettings settings = MdoSettings::read(mdoSettingsPath());
        if (settings.mdoFolder.trimmed().isEmpty() || !DirectoryExists(settings.mdoFolder))
            throw EgxException(Format("Не найдена папка МДО %s.", settings.mdoFolder));
        ValuationData data(mapInfo, settings.mdoFolder);
        MdoControl shape(mapInfo);
        GridTable lots = shape.stands(), structure = shape.species();
        lots.records.clear();
        structure.records.clear();
        if (settings.recalculate)
            recalculate(mapInfo, settings, data, lots, structure);
        else
            overlay(mapInfo, settings, data, lots, structure);

        const QString folder = GetTempPath2() + "МДО/";
        QDir().mkpath(folder);
        createStandTables(mapInfo, folder, "temp_Lots", "temp_Lots_structure");
        insertRecords(mapInfo, "temp_Lots", lots);
        insertRecords(mapInfo, "temp_Lots_structure", structure);
        protocol << Format(settings.recalculate ? "Пересчет выполнен: выделов %d, пород %d."
                                                : "Расчет выполнен: выделов %d, пород %d.",
                           qint64(lots.records.size()), qint64(structure.records.size()));
        protocol << data.missing;
        if (data.usedSample)
            protocol << sampleRatesNotice;
    } catch (const EgxException& error) {
        mapInfo.miCloseTable("temp_Lots");
        mapInfo.miCloseTable("temp_Lots_structure");
        protocol << "Расчет МДО не выполнен." << error.message();
    }
    writeLines(protocolPath, protocol, TextEncoding::Utf8);
    writeLines(errorLogPath(), {protocolPath}, TextEncoding::Utf8);
}

void registerValuationProgram() {
    registerApplication(valuationProgram, runValuation);
}

} // namespace kivo::forest
