#include "plan/forestry/valuation/mdo_control.h"

#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/numbers.h"
#include "framework/core/paths.h"
#include "framework/core/quoting.h"
#include "framework/core/text.h"
#include "framework/core/ui.h"
#include "platform/map/model/table.h"
#include "platform/mapbasic/mapinfo.h"

#include <algorithm>
#include <map>

namespace kivo::forest {
namespace {

using Type = MdoField::Type;

/// A protective category code with its full text.
struct ProtectiveCategory {
    int code;
    const char* text;
    const char* shortText = nullptr; ///< what the grid's list shows instead, where the full text is too long
};

constexpr MdoField standFieldTable[] = {
    {"Parcel_Id", Type::Integer, "Id участка", 10, true, false, -1},
    {"Parcel_Name", Type::Text, "Название участка", 30, true, false, -1},
    {"Id", Type::Integer, "Id", 6, true, false, -1},
    {"Poroda", Type::Text, "Главная порода", 10},
    {"Poroda_Full", Type::Text, "Состав древостоя", 20},
    {"Target_Use_Id", Type::Integer, "Целевое использование", 22},
    {"Cat_Protect_Id", Type::Integer, "Категория защитных лесов", 30},
    {"Kvart_Num", Type::Integer, "Квартал", 10},
    {"Vydel_Num", Type::Integer, "Выдел", 10},
    {"Vydel_Area", Type::Float, "Площадь выдела", 15, true, true, 4},
    {"Zapas_Vydel", Type::Integer, "Запас на выделе", 15},
    {"Zapas_Drev", Type::Float, "Запас древесины", 15, true, true, 2},
    {"Zapas_Edr", Type::Float, "Запас ед.деревьев", 15, false, true, 2},
    {"Vozrast", Type::Integer, "Возраст", 10},
    {"Kl_Vozrast", Type::Integer, "Класс возр", 10},
    {"Polnota", Type::Float, "Полнота", 10, true, true, 2},
    {"Bonitet", Type::Text, "Бонитет", 10},
    // The name, tract, taxation category and protective area are edited in the grid, so they are written back too:
    // an edit that the next load undid would be lost without a word.
    {"Vydel_Code", Type::Integer, "Наименование", 35},
    {"LineOb", Type::Integer, "LineOb", 10, false, true, -1},
    {"Uroch_Idk", Type::Integer, "Урочище", 40},
    {"Les_Tax", Type::Integer, "Разряд такс", 12},
    {"OZU", Type::Integer, "Особо защитные участки лесов", 30},
};

constexpr MdoField speciesFieldTable[] = {
    {"Lots_Id", Type::Integer, "Lots_Id", 6, false, false, -1},
    {"Id", Type::Integer, "Id", 6, false, false, -1},
    {"Poroda", Type::Text, "Порода", 8},
    {"Kf", Type::Integer, "Kf", 5},
    {"Vozrast", Type::Integer, "Возраст", 8},
    {"Kl_Vozrast", Type::Integer, "Класс возр", 10},
    {"Polnota", Type::Float, "Полнота", 10, true, true, 2},
    {"Bonitet", Type::Text, "Бонитет", 10},
    {"Zapas", Type::Float, "Запас на выделе", 15, true, true, 2},
    {"Zapas_Porod", Type::Float, "Запас древесины", 15, true, true, 2},
    {"Sorting", Type::Integer, "Sorting", 8, false},
    {"Storey", Type::Integer, "Ярус", 8},
    {"Height", Type::Integer, "Высота", 8},
    {"DIAMETER", Type::Integer, "Диаметр", 8},
    {"MARKETABILITYCLASS", Type::Integer, "Класс товарности", 30},
    {"KLASS_H", Type::Integer, "Класс высоты", 12},
    {"DREV_KRUP", Type::Integer, "Объем крупной", 15},
    {"DREV_SRED", Type::Integer, "Объем средней", 15},
    {"DREV_MELK", Type::Integer, "Объем мелкой", 15},
    {"DREV_DELOV", Type::Integer, "Объем деловой", 15},
    {"DREV_DROVA", Type::Integer, "Объем дров", 15},
    {"DREV_LIKVID", Type::Integer, "Объем ликвидной", 15},
    {"DREV_OTHOD", Type::Integer, "Объем отходы", 15},
    {"PRICE_KRUP", Type::Float, "Цена крупной", 15, true, true, 2},
    {"PRICE_SRED", Type::Float, "Цена средней", 15, true, true, 2},
    {"PRICE_MELK", Type::Float, "Цена мелкой", 15, true, true, 2},
    {"PRICE_DROVA", Type::Float, "Цена дрова", 15, true, true, 2},
};

constexpr ProtectiveCategory categoryTable[] = {
    {100001, "Леса, расположенные на особо охраняемых природных территориях"},
    {110100, "Запретные полосы лесов, расположенные вдоль водных объектов"},
    {110101, "Леса, расположенные в водоохранных зонах"},
    {110102, "Леса, расположенные в первом и втором поясах зон санитарной охраны источников питьевого и "
             "хозяйственно-бытового водоснабжения"},
    {110103, "Противоэрозионные леса"},
    {110104, "Государственные защитные лесные полосы"},
    {110200, "Нерестоохранные полосы лесов"},
    {120800,
     "Леса, расположенные в границах полос отвода железных дорог и придорожных полос автомобильных дорог, "
     "установленных в соответствии с законодательством Российской Федерации о железнодорожном транспорте, "
     "законодательством об автомобильных дорогах и о дорожной деятельности",
     "Леса, расположенные в границах полос отвода железных дорог и придорожных полос автомобильных дорог"},
    {121200, "Ленточные боры"},
    {121201, "Лесные плодовые насаждения"},
    {121400, "Леса, расположенные в пустынных, полупустынных, лесостепных, лесотундровых зонах, степях, горах"},
    {131800, "Зеленые зоны"},
    {131801, "Лесопарковые зоны"},
    {131802, "Лесохозяйственная часть зеленых зон"},
    {132200, "Городские леса"},
    {142901,
     "Леса, расположенные в первой, второй и третьей зонах округов санитарной (горно-санитарной) охраны "
     "лечебно-оздоровительных местностей и курортов",
     "Леса, расположенные в первой, второй и третьей зонах округов санитарной охраны"},
    {143000, "Леса, имеющие научное или историческое значение"},
    {143200, "Орехово-промысловые зоны"},
};

/// A value as the table's field type holds it; Null stays Null.
Variant typed(const MdoField& field, const Variant& value) {
    if (value.isNull() || value.isEmpty())
        return field.type == Type::Text ? Variant(QString()) : Variant::null();
    switch (field.type) {
    case Type::Integer:
        return V2I(value);
    case Type::Float:
        // The grid passes what was typed; a Russian user writes the decimal comma.
        return value.isText() ? V2D(Variant(V2S(value).replace(',', '.'))) : V2D(value);
    case Type::Text:
        return V2S(value);
    }
    return value;
}

/// The value of a MapBasic assignment: a real in fixed notation, an integer, a text as a string constant.
QString mapBasicValue(const MdoField& field, const Variant& value) {
    switch (field.type) {
    case Type::Integer:
        return QString::number(V2I(value));
    case Type::Float:
        return fixedDecimal(V2D(value), field.saved);
    case Type::Text:
        return mapBasicString(V2S(value));
    }
    return {};
}

const MdoField* fieldSpec(std::span<const MdoField> fields, const QString& name) {
    const auto found = std::ranges::find_if(fields, [&](const MdoField& f) { return EqualText(name, f.name); });
    return found == fields.end() ? nullptr : &*found;
}

/// Reads an open table's rows into a grid table, by column name; a column the file lacks gives Null (0 for OZU).
void readRows(MapInfo& mapInfo, const QString& table, std::span<const MdoField> fields, GridTable& into,
              const std::function<QString(int)>& parcelName) {
    const std::shared_ptr<const gis::Table> rows = mapInfo.attached().Rows(table);
    std::vector<std::optional<size_t>> columns;
    for (const MdoField& field : fields)
        columns.push_back(rows->findColumn(field.name));
    into.records.reserve(rows->rows().size());
    for (const gis::Row& row : rows->rows()) {
        std::vector<Variant>& record = into.records.emplace_back();
        record.reserve(fields.size());
        for (size_t at = 0; at < fields.size(); ++at) {
            if (EqualText(fields[at].name, "Parcel_Name"))
                record.push_back(parcelName ? parcelName(V2I(row.values[*columns[0]])) : QString());
            else if (columns[at])
                record.push_back(typed(fields[at], row.values[*columns[at]]));
            else if (EqualText(fields[at].name, "OZU"))
                record.push_back(0);
            else
                throw EgxException(Format("В таблице %s нет колонки %s.", table, fields[at].name));
        }
    }
}

} // namespace

std::span<const MdoField> standFields() {
    return standFieldTable;
}
std::span<const MdoField> speciesFields() {
    return speciesFieldTable;
}

namespace {

/// The column list of a Create Table statement for the stored fields.
QString columnList(std::span<const MdoField> fields, int porodaWidth) {
    QStringList columns;
    for (const MdoField& field : fields) {
        const QString name = field.name;
        if (name == "Parcel_Name")
            continue;
        const int width = name == "Bonitet" ? 2 : name == "Poroda" ? porodaWidth : 30;
        columns << name + (field.type == Type::Integer ? " Integer"
                           : field.type == Type::Float ? " Float"
                                                       : Format(" Char(%d)", width));
    }
    return columns.join(", ");
}

} // namespace

void createStandTables(MapInfo& mapInfo, const QString& folder, const QString& lots, const QString& structure) {
    mapInfo.miDo("Create Table %s (%s) File %s", mapBasicName(lots), columnList(standFieldTable, 30),
                 mapBasicString(joinPath(folder, "Lots.tab")));
    mapInfo.miDo("Create Table %s (%s) File %s", mapBasicName(structure), columnList(speciesFieldTable, 6),
                 mapBasicString(joinPath(folder, "Lots_structure.tab")));
}

MdoControl::MdoControl(MapInfo& mapInfo) : mapInfo_(mapInfo) {
    makeTables();
}

void MdoControl::makeTables() {
    stands_.fields.clear();
    for (const MdoField& field : standFieldTable)
        stands_.fields.push_back({field.name, field.caption, field.width, field.shown});
    species_.fields.clear();
    for (const MdoField& field : speciesFieldTable)
        species_.fields.push_back({field.name, field.caption, field.width, field.shown});

    GridField& use = stands_.fields[*stands_.field("Target_Use_Id")];
    use.hasList = true;
    use.list = {{"Защитные леса", protectiveForests},
                {"Эксплуатационные леса", exploitableForests},
                {"Резервные леса", reserveForests}};
    GridField& category = stands_.fields[*stands_.field("Cat_Protect_Id")];
    category.hasList = true;
    category.list = {{"", Variant::null()}, {"", 0}};
    for (const ProtectiveCategory& c : categoryTable)
        category.list.push_back({c.shortText ? c.shortText : c.text, c.code});
    for (const char* name : {"Vydel_Code", "Uroch_Idk", "OZU"})
        stands_.fields[*stands_.field(name)].hasList = true;
}

QString MdoControl::sortedSelection() const {
    return GroupCategoryProtect ? "Select * From Lots Order By Target_Use_Id,Cat_Protect_Id,Uroch_Idk,Parcel_Id,Id "
                                  "Into LotsSortTmp NoSelect"
                                : "Select * From Lots Order By Target_Use_Id,Uroch_Idk,Parcel_Id,Id Into LotsSortTmp "
                                  "NoSelect";
}

bool MdoControl::hasWorkTables() const {
    // Without a work folder there are no tables: the bare names would be sought in the current directory.
    return !WorkPath.trimmed().isEmpty() && FileExists(workTable(lotsTable)) &&
           FileExists(workTable(lotsStructureTable));
}

QString MdoControl::workTable(const QString& table) const {
    return joinPath(WorkPath, table + ".tab");
}

void MdoControl::Load() {
    const DetachedGrid detached(this);
    stands_.records.clear();
    species_.records.clear();
    editedStands_.clear();
    editedSpecies_.clear();
    if (!hasWorkTables())
        return;
    const QString lots = workTable(lotsTable);
    const QString structure = workTable(lotsStructureTable);

    mapInfo_.miCloseTable("LotsSortTmp");
    mapInfo_.miCloseTable(lotsTable);
    mapInfo_.miCloseTable(lotsStructureTable);
    try {
        mapInfo_.miDo("Open Table %s As Lots", mapBasicString(lots));
        mapInfo_.miDo(sortedSelection());
        readRows(mapInfo_, "LotsSortTmp", standFieldTable, stands_, GetParcelName);
        mapInfo_.miCloseTable("LotsSortTmp");
        mapInfo_.miCloseTable(lotsTable);
        mapInfo_.miDo("Open Table %s As Lots_structure", mapBasicString(structure));
        readRows(mapInfo_, lotsStructureTable, speciesFieldTable, species_, {});
        mapInfo_.miCloseTable(lotsStructureTable);
    } catch (...) {
        // A damaged table shows nothing rather than half of it.
        stands_.records.clear();
        species_.records.clear();
        mapInfo_.miCloseTable("LotsSortTmp");
        mapInfo_.miCloseTable(lotsTable);
        mapInfo_.miCloseTable(lotsStructureTable);
        throw;
    }
}

bool MdoControl::Save(TgxProgress* progress) {
    if (!hasEdits())
        return true;
    if (!hasWorkTables())
        return false;
    const QString lots = workTable(lotsTable);
    const QString structure = workTable(lotsStructureTable);
    const DetachedGrid detached(this);
    mapInfo_.miDo("Set ProgressBars Off");
    mapInfo_.miCloseTable(lotsTable);
    mapInfo_.miCloseTable(lotsStructureTable);
    if (progress)
        progress->Open("Сохранение данных", "Сохранение данных по выделам");
    // A table without edits is not opened: reading it would cost more than the edits of the other.
    if (!editedStands_.empty()) {
        mapInfo_.miDo("Open Table %s As Lots", mapBasicString(lots));
        writeBack(stands_, lotsTable, editedStands_, {"Parcel_Id", "Id"}, progress);
        mapInfo_.miCloseTable(lotsTable);
    }
    if (progress)
        progress->SetText("Сохранение данных", "Сохранение данных по породам");
    if (!editedSpecies_.empty()) {
        mapInfo_.miDo("Open Table %s As Lots_structure", mapBasicString(structure));
        writeBack(species_, lotsStructureTable, editedSpecies_, {"Lots_Id", "Id"}, progress);
        mapInfo_.miCloseTable(lotsStructureTable);
    }
    if (progress)
        progress->Close();
    editedStands_.clear();
    editedSpecies_.clear();
    return true;
}

void MdoControl::writeBack(const GridTable& table, const QString& tableName, const std::set<size_t>& records,
                           const QStringList& keys, TgxProgress* progress) {
    const std::span<const MdoField> fields = &table == &stands_ ? standFields() : speciesFields();
    const bool hasOzu = mapInfo_.miColumnExists(tableName, "OZU");
    if (progress)
        progress->SetMax(qint64(records.size()));
    for (const size_t record : records) {
        QStringList assignments;
        for (size_t at = 0; at < fields.size(); ++at) {
            const MdoField& field = fields[at];
            if (field.saved < 0 || (EqualText(field.name, "OZU") && !hasOzu))
                continue;
            assignments << Format("%s = %s", field.name, mapBasicValue(field, table.records[record][at]));
        }
        mapInfo_.miDo("Update %s Set %s Where %s = %d And %s = %d", tableName, assignments.join(", "), keys[0],
                      V2I(table.value(record, keys[0])), keys[1], V2I(table.value(record, keys[1])));
        if (progress)
            progress->Next();
    }
    mapInfo_.miDo("Commit Table %s", tableName);
}

bool MdoControl::canEdit(size_t stand, const QString& field) const {
    const MdoField* spec = fieldSpec(standFieldTable, field);
    if (!spec || !spec->editable)
        return false;
    return !EqualText(field, "Cat_Protect_Id") || V2I(stands_.value(stand, "Target_Use_Id")) == protectiveForests;
}

void MdoControl::setValue(const GridTable& table, size_t record, const QString& field, const Variant& value) {
    const bool stand = &table == &stands_;
    GridTable& target = stand ? stands_ : species_;
    const MdoField* spec = fieldSpec(stand ? standFields() : speciesFields(), field);
    const std::optional<size_t> at = target.field(field);
    if (!spec || !at || record >= target.records.size())
        throw EgxException(Format("Нет поля %s.", field));
    target.records[record][*at] = typed(*spec, value);
    (stand ? editedStands_ : editedSpecies_).insert(record);
}

void MdoControl::deleteStand(size_t stand) {
    if (stand >= stands_.records.size())
        return;
    const int id = V2I(stands_.value(stand, "Id"));
    if (hasWorkTables()) {
        mapInfo_.miCloseTable(lotsTable);
        mapInfo_.miCloseTable(lotsStructureTable);
        mapInfo_.miDo("Open Table %s As Lots", mapBasicString(workTable(lotsTable)));
        mapInfo_.miDo("Delete From Lots Where Id = %d", id);
        mapInfo_.miDo("Commit Table Lots");
        mapInfo_.miCloseTable(lotsTable);
        mapInfo_.miDo("Open Table %s As Lots_structure", mapBasicString(workTable(lotsStructureTable)));
        mapInfo_.miDo("Delete From Lots_structure Where Lots_Id = %d", id);
        mapInfo_.miDo("Commit Table Lots_structure");
        mapInfo_.miCloseTable(lotsStructureTable);
    }
    DataOff();
    // Record numbers of later rows move down, so the edit marks move with them.
    const auto shift = [](std::set<size_t>& marks, const std::vector<size_t>& removed) {
        std::set<size_t> moved;
        for (const size_t mark : marks) {
            if (std::ranges::binary_search(removed, mark))
                continue;
            moved.insert(mark - size_t(std::ranges::lower_bound(removed, mark) - removed.begin()));
        }
        marks = std::move(moved);
    };
    std::vector<size_t> removedRows;
    const std::optional<size_t> owner = species_.field("Lots_Id");
    for (size_t row = 0; row < species_.records.size(); ++row)
        if (V2I(species_.value(row, owner)) == id)
            removedRows.push_back(row);
    for (auto row = removedRows.rbegin(); row != removedRows.rend(); ++row)
        species_.records.erase(species_.records.begin() + std::ptrdiff_t(*row));
    shift(editedSpecies_, removedRows);
    stands_.records.erase(stands_.records.begin() + std::ptrdiff_t(stand));
    shift(editedStands_, {stand});
    DataOn();
}

void MdoControl::DataOff() {
    if (detached_++ == 0 && onAttached)
        onAttached(false);
}

void MdoControl::DataOn() {
    if (detached_ > 0 && --detached_ == 0 && onAttached)
        onAttached(true);
}

QString MdoControl::classifierFile(const QString& name) const {
    if (MdoPath.trimmed().isEmpty() || !DirectoryExists(MdoPath))
        return {};
    const QString path = resolvePath(MdoPath, name);
    return FileExists(path) ? path : QString();
}

QString MdoControl::GetUroch(int tract) {
    const QString file = classifierFile("Данные/Les_Uroch.tab");
    if (file.isEmpty())
        return {};
    if (!mapInfo_.miIsTableOpen("Les_Uroch"))
        mapInfo_.miDo("Open Table %s As Les_Uroch", mapBasicString(file));
    mapInfo_.miCloseTable("SelUroch");
    mapInfo_.miDo("Select * From Les_Uroch Where IDK=%d Into SelUroch NoSelect", tract);
    if (mapInfo_.miEvalInt("TableInfo(SelUroch,%d)", 8) <= 0)
        return {};
    mapInfo_.miDo("Fetch First From SelUroch");
    return mapInfo_.miEval("SelUroch.UR_FULLNAME");
}

QString MdoControl::GetHoz() {
    const QString file = classifierFile("spr/Porod.tab");
    if (file.isEmpty())
        throw EgxException(Format("Не найден справочник пород %s.", joinPath(MdoPath, "spr/Porod.tab")));
    if (!mapInfo_.miIsTableOpen("Porod"))
        mapInfo_.miDo("Open Table %s As Porod", mapBasicString(file));
    arPorHoz_.clear();
    const std::shared_ptr<const gis::Table> porod = mapInfo_.attached().Rows("Porod");
    const auto column = [&](const char* name) {
        const std::optional<size_t> at = porod->findColumn(name);
        if (!at)
            throw EgxException(Format("В справочнике пород нет колонки %s.", name));
        return *at;
    };
    const size_t id = column("Id"), code = column("Код"), caption = column("Наименование"), hoz = column("Тип_породы");
    for (const gis::Row& row : porod->rows())
        arPorHoz_.push_back(
            {V2I(row.values[id]), V2S(row.values[code]), V2S(row.values[caption]), V2S(row.values[hoz])});
    mapInfo_.miCloseTable("Porod");

    std::map<QString, const TPorHoz*> byCode;
    for (const TPorHoz& entry : arPorHoz_)
        byCode.try_emplace(entry.poroda, &entry);
    QStringList types;
    const std::optional<size_t> poroda = species_.field("Poroda");
    for (size_t row = 0; row < species_.records.size(); ++row) {
        const auto found = byCode.find(V2S(species_.value(row, poroda)));
        if (found != byCode.end() && !types.contains(found->second->hoz))
            types << found->second->hoz;
    }
    return types.join(',').toLower().replace("ая", "ое");
}

QString MdoControl::CelNaz() {
    arCel_.clear();
    QStringList keys, words;
    const std::optional<size_t> use = stands_.field("Target_Use_Id"), category = stands_.field("Cat_Protect_Id"),
                                tract = stands_.field("Uroch_Idk");
    for (size_t row = 0; row < stands_.records.size(); ++row) {
        const int cel = V2I(stands_.value(row, use));
        const int cat = V2I(stands_.value(row, category));
        const int ur = V2I(stands_.value(row, tract));
        const QString word = cel == protectiveForests    ? "защитные"
                             : cel == exploitableForests ? "эксплуатационные"
                                                         : "резервные";
        const QString key =
            GroupCategoryProtect && cel == protectiveForests ? word + ". " + GetCatProtectName(cat) : word;
        const qsizetype at = keys.indexOf(key);
        if (at >= 0) {
            TCel& group = arCel_[size_t(at)];
            if (std::ranges::find(group.arur, ur) == group.arur.end()) {
                group.arur.push_back(ur);
                ++group.urcnt;
            }
        } else {
            keys << key;
            arCel_.push_back({cel, cat, 1, {ur}});
        }
        if (!words.contains(word))
            words << word;
    }
    return words.join(',').toLower();
}

QString MdoControl::GetCatProtectName(int code) {
    const auto found = std::ranges::find(categoryTable, code, &ProtectiveCategory::code);
    return found == std::end(categoryTable) ? QString() : QString(found->text);
}

QString MdoControl::GetPorName(const QString& code) {
    const auto found = std::ranges::find(arPorHoz_, code, &TPorHoz::poroda);
    return found == arPorHoz_.end() ? QString() : found->caption;
}

int MdoControl::GetPorId(const QString& code) {
    const auto found = std::ranges::find(arPorHoz_, code, &TPorHoz::poroda);
    return found == arPorHoz_.end() ? -1 : found->Id;
}

void MdoControl::appendList(GridField& field, const QString& file, const QString& table, const QString& text,
                            const QString& value, bool onlyPositive) {
    if (!mapInfo_.miIsTableOpen(table))
        mapInfo_.miDo("Open Table %s As %s", mapBasicString(file), table);
    const std::shared_ptr<const gis::Table> rows = mapInfo_.attached().Rows(table);
    const std::optional<size_t> textColumn = rows->findColumn(text), valueColumn = rows->findColumn(value);
    if (!textColumn || !valueColumn)
        throw EgxException(Format("В таблице %s нет колонок %s и %s.", table, text, value));
    for (const gis::Row& row : rows->rows()) {
        const int code = V2I(row.values[*valueColumn]);
        if (onlyPositive && code <= 0)
            field.list.push_back({});
        else
            field.list.push_back({V2S(row.values[*textColumn]), code});
    }
}

void MdoControl::ChangeLists() {
    if (listsFilled_ || MdoPath.trimmed().isEmpty() || !DirectoryExists(MdoPath))
        return;
    listsFilled_ = true;
    if (const QString file = classifierFile("spr/NameV.tab"); !file.isEmpty())
        appendList(stands_.fields[*stands_.field("Vydel_Code")], file, "NameV", "Наименование", "Код", false);
    if (const QString file = classifierFile("Данные/Les_Uroch.tab"); !file.isEmpty())
        appendList(stands_.fields[*stands_.field("Uroch_Idk")], file, "Les_Uroch", "UR_FULLNAME", "IDK", false);
    const QString file = classifierFile("Spr/OZU_Name.tab");
    if (file.isEmpty())
        return;
    GridField& ozu = stands_.fields[*stands_.field("OZU")];
    appendList(ozu, file, "OZU_Name", "Наименование", "Код", true);
    // Codes that the stands use and the classifier lacks show as their numbers. The stands are in memory already,
    // so the work folder's table need not be open, nor even exist.
    std::set<int> known, used;
    for (const ListEntry& entry : ozu.list)
        if (!entry.value.isNothing())
            known.insert(V2I(entry.value));
    const std::optional<size_t> column = stands_.field("OZU");
    for (size_t row = 0; row < stands_.records.size(); ++row)
        if (const int code = V2I(stands_.value(row, column)); code > 0 && !known.contains(code))
            used.insert(code);
    for (const int code : used)
        ozu.list.push_back({QString::number(code), code});
}

} // namespace kivo::forest
