#include "plan/store/store_destination.h"

#include "framework/conversion/processes/cadastral.h"
#include "framework/core/errors.h"
#include "framework/core/exchange.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/geometry/model/geometry_tools.h"
#include "framework/geometry/tab/tab_dataset.h"
#include "framework/geometry/tab/tab_encoding.h"
#include "framework/geometry/tab/tab_table_writer.h"
#include "framework/schema/core/extended.h"
#include "framework/schema/objects/fields.h"
#include "framework/schema/objects/schema.h"
#include "framework/schema/objects/tables.h"
#include "plan/store/storage.h"

#include <QDir>

#include <vector>

namespace kivo {
namespace {

using namespace kivo::conversion;
using schema::TjzFieldDataType;

/// The points of the objects have a table of their own, besides those of the parts.
constexpr auto pointsTable = "POINTS_ROSREESTR";
constexpr auto pointsCaption = "Точки";

QString tableOf(int part) {
    if (part >= pointPartOffset)
        return pointsTable;
    return part >= 0 && part < partCount ? tabName(static_cast<TgxXMLPart>(part)) : QString();
}

/// The field that holds a part number, by the field's property "Part".
schema::TjzField* fieldOfPart(schema::TjzTable& table, int part) {
    for (int index = 0; index < table.FieldCount(); ++index) {
        auto* field = static_cast<schema::TjzField*>(table.Fields().GetItem(index));
        schema::TjzExtendedProperties* properties = field ? field->ExtendedProperties() : nullptr;
        if (properties && (properties->GetItemByNameValue("Part", part) ||
                           properties->GetItemByNameValue("Part", QString::number(part))))
            return field;
    }
    return nullptr;
}

TgxMapinfoTableField columnOf(const schema::TjzField& field) {
    TgxMapinfoTableField column{.FieldName = field.GetBaseName()};
    switch (field.DataType()) {
    case TjzFieldDataType::fdInteger:
    case TjzFieldDataType::fdInt64:
        column.FieldType = TabFieldType::Integer;
        break;
    case TjzFieldDataType::fdFloat:
    case TjzFieldDataType::fdDecimal:
    case TjzFieldDataType::fdMoney:
        column.FieldType = TabFieldType::Float;
        break;
    default:
        column.FieldType = TabFieldType::Char;
        column.width = std::clamp(field.Length(), 1, 254);
    }
    column.indexed = column.FieldName == storageNumberColumn;
    return column;
}

/// The tables' system: the configuration's clause, else plan ordinates in metres.
QString coordSysOf(const TgxXMLProcessDestinationConfig& config) {
    return config.MapinfoProjClause.isEmpty() ? QString("NonEarth Units \"m\"") : config.GetMapinfoCoordSystem();
}

QString layerFolder(const QString& store, const QString& quarter) {
    return ExtractFilePath(storageLayerFile(store, quarter, TgxRosreestrStorageLayer::slUch));
}

/// The store's name for the table of a part, as its file is called.
QString captionOf(int part) {
    if (part >= pointPartOffset)
        return pointsCaption;
    return part >= 0 && part < partCount ? tabCaption(static_cast<TgxXMLPart>(part)) : QString();
}

/// The characters of a text that a table's CP1251 keeps: those it lacks are left out.
int tableLength(const QString& text) {
    std::string bytes;
    if (Cp1251::instance().recode(text, bytes))
        return int(bytes.size());
    return int(Cp1251::instance().recode(text.toUtf8()).size());
}

} // namespace

TgxStoreDestination::TgxStoreDestination(TgxConvertManager* manager) : TgxXMLProcessDestination(manager) {}

TgxStoreDestination::~TgxStoreDestination() {
    discardTables();
    abandonHeld();
}

void TgxStoreDestination::discardTables() {
    tablesOfPart_.clear();
    columnOfField_.clear();
    for (auto& [name, table] : tables_)
        table->DiscardTable();
    tables_.clear();
}

void TgxStoreDestination::BeginTransaction() {
    discardTables();
    fields_.clear();
    quarter_.clear();
    outline_.Clear();
    shortened_.clear();
}

void TgxStoreDestination::RollbackTransaction() {
    BeginTransaction(); // nothing is written before the commit
    warnings_.clear();
}

schema::TjzField* PartFields::find(schema::TjzTable& table, int part) {
    const auto [at, added] = found_.try_emplace({&table, part}, nullptr);
    if (added)
        at->second = fieldOfPart(table, part);
    return at->second;
}

schema::TjzField* PartFields::named(TgxXMLProcessDestination& destination, schema::TjzTable& table,
                                    const TgxXMLProcessSessionItemValue& value) {
    if (value.PartTypeString.isEmpty()) // the destination may then go by the value's source
        return destination.FindField(table, {}, 0, value);
    const QString& name = value.PartTypeString;
    if (const auto same = byText_.find({&table, name.constData()});
        same != byText_.end() && same->second.first.isSharedWith(name))
        return same->second.second;
    QHash<QString, schema::TjzField*>& known = named_[&table];
    schema::TjzField* field = nullptr;
    if (const auto found = known.constFind(name); found != known.constEnd()) {
        field = *found;
    } else {
        field = destination.FindField(table, {}, 0, value);
        if (!field)
            return nullptr;
        known.insert(name, field);
    }
    if (byText_.size() >= 4096) // names made anew for each value would only fill it
        byText_.clear();
    byText_.insert_or_assign({&table, name.constData()}, std::pair(name, field));
    return field;
}

schema::TjzTable& storageTable(TgxXMLProcessDestination& destination, const TgxXMLProcessSessionItem& item) {
    schema::TjzSchema* dictionary = destination.Manager() ? destination.Manager()->GetSchema() : nullptr;
    const QString name = tableOf(item.ItemPartType);
    schema::TjzTable* table = dictionary ? dictionary->TableByBaseName(name) : nullptr;
    if (!table)
        throw EgxCommonException(Format("В словаре хранилища нет таблицы %s.", name));
    return *table;
}

void forEachStorageValue(TgxXMLProcessDestination& destination, TgxXMLProcessSessionItem& item, schema::TjzTable& table,
                         PartFields& fields,
                         const std::function<void(const schema::TjzField& field, const Variant& value)>& take) {
    for (int index = 0; index < item.Values.Count(); ++index) {
        const TgxXMLProcessSessionItemValue& value = item.Values.GetItems(index);
        // Parts are found by number: a constant formula carries the path of the formula before it.
        schema::TjzField* field =
            value.PartType >= 0 ? fields.find(table, value.PartType) : fields.named(destination, table, value);
        if (field)
            take(*field, value.Value());
    }
}

StorageRow storageRow(TgxXMLProcessDestination& destination, TgxXMLProcessSessionItem& item, PartFields& fields) {
    schema::TjzTable& table = storageTable(destination, item);
    StorageRow row{tableOf(item.ItemPartType), {}};
    forEachStorageValue(destination, item, table, fields, [&](const schema::TjzField& field, const Variant& value) {
        row.values.emplace_back(field.GetBaseName(), value);
    });
    return row;
}

std::vector<std::pair<QString, QString>> storageTables() {
    std::vector<std::pair<QString, QString>> tables;
    for (int part = 0; part < partCount; ++part)
        if (part != static_cast<int>(TgxXMLPart::rrpSurvProj))
            tables.emplace_back(TABNAMES[part], TABCAPTIONS[part]);
    tables.emplace_back(pointsTable, pointsCaption);
    return tables;
}

TgxMapinfoTable& TgxStoreDestination::tableFor(schema::TjzTable& table) {
    std::unique_ptr<TgxMapinfoTable>& writer = tables_[table.GetBaseName()];
    if (!writer) {
        writer = std::make_unique<TgxMapinfoTable>();
        writer->CoordSysString = coordSysOf(Config()); // set again at the commit, with the bounds
        TgxMapinfoTableFields columns;
        for (int index = 0; index < table.FieldCount(); ++index)
            if (auto* field = static_cast<schema::TjzField*>(table.Fields().GetItem(index)))
                columns.push_back(columnOf(*field));
        writer->CreateTable(columns);
    }
    return *writer;
}

std::pair<schema::TjzTable*, TgxMapinfoTable*> TgxStoreDestination::tablesOf(const TgxXMLProcessSessionItem& item) {
    if (const auto known = tablesOfPart_.find(item.ItemPartType); known != tablesOfPart_.end())
        return known->second;
    schema::TjzTable& table = storageTable(*this, item);
    return tablesOfPart_[item.ItemPartType] = {&table, &tableFor(table)};
}

bool TgxStoreDestination::CommitSession(TgxXMLProcessSessionItem& item, bool) {
    const auto [dictionaryTable, quarterTable] = tablesOf(item);
    schema::TjzTable& table = *dictionaryTable;
    checkCoordinates(item.Geometry);
    // The row is set into its table at once, on the conversion's thread, while the item is still in its cache: handed
    // to a thread of its own, the rows cost more processor time than that thread saved.
    TgxMapinfoTable& writer = *quarterTable;
    writer.CreateFeature();
    if (!item.Geometry.IsClearCoord())
        writer.WriteGeometry(item.Geometry);
    QString number;
    std::vector<std::pair<const schema::TjzField*, int>> cut; // the text's length in the table's characters
    const auto take = [&](const schema::TjzField& field, const Variant& value) {
        const auto [known, added] = columnOfField_.try_emplace(&field);
        if (added) {
            const TgxMapinfoTableField column = columnOf(field);
            known->second = {quarterTable->ColumnIndex(field.GetBaseName()),
                             column.FieldType == TabFieldType::Char ? column.width : 0,
                             column.FieldName == storageNumberColumn};
        }
        const Column& column = known->second;
        if (column.number)
            number = V2S(value);
        // The table's field holds a text only as far as its width: the rest is cut, and told.
        if (const QString* text = value.get<QString>(); text && column.width > 0 && text->size() > column.width)
            if (const int length = tableLength(*text); length > column.width)
                cut.emplace_back(&field, length);
        writer.SetFieldValue(value, column.index);
    };
    // Given by a single reference, which the function object holds in place: a row pays no allocation for it.
    forEachStorageValue(*this, item, table, fields_,
                        [&take](const schema::TjzField& field, const Variant& value) { take(field, value); });
    writer.WriteActiveFeature();
    for (const auto& [field, length] : cut)
        shortened_ << Format("%s, %s: текст поля «%s» (знаков: %d) сокращён в хранилище до %d знаков: столько "
                             "вмещает поле таблицы MapInfo.",
                             captionOf(item.ItemPartType), number.isEmpty() ? "без кадастрового номера" : number,
                             field->GetBaseName(), length, columnOf(*field).width);
    if (item.ItemPartType == static_cast<int>(TgxXMLPart::rrpKvartal)) {
        quarter_ = V2S(item.Values.GetValue(0));
        outline_.Assign(item.Geometry);
    }
    // The item goes once it is committed, without its geometry, which the table holds now.
    if (!item.Geometry.IsClearCoord()) {
        const TgxGeometry taken = std::move(item.Geometry);
    }
    return true;
}

void TgxStoreDestination::writeQuarter(const QString& folder) {
    schema::TjzSchema& dictionary = *Manager()->GetSchema();
    const TgxXMLProcessDestinationConfig& config = Config();
    const QString coordSys = coordSysOf(config);
    std::vector<TgxMapinfoTable*> writers;
    for (const auto& [name, caption] : storageTables()) {
        schema::TjzTable* table = dictionary.TableByBaseName(name);
        if (!table)
            continue;
        TgxMapinfoTable& writer = tableFor(*table);
        writer.FileName = joinPath(folder, caption + ".tab");
        writer.CoordSysString = coordSys;
        writer.Bounds = config.ActiveBounds();
        writers.push_back(&writer);
    }
    // Each table writes its own files in the staging folder; the folder is exchanged only after all are done.
    closeTablesTogether(writers);
    if (TgxFileProcess* process = GetProcess())
        process->WriteFileXML(joinPath(folder, "conversion.inf"));
}

void TgxStoreDestination::writeQuarterTable(const QString& store, const QString& path) const {
    const QString existingPath = storageQuartersFile(store);
    std::vector<std::pair<QString, TgxGeometry>> quarters;
    if (FileExists(existingPath)) {
        TmitabDataSet existing(existingPath);
        for (existing.First(); !existing.Eof(); existing.Next()) {
            const QString number = V2S(existing.FieldByName(storageNumberColumn));
            if (number == quarter_)
                continue; // replaced by the new outline
            std::optional<TgxGeometry> geometry = existing.GetGeometryObject(false);
            quarters.emplace_back(number, geometry ? std::move(*geometry) : TgxGeometry());
        }
    }
    TgxGeometry outline;
    outline.Assign(outline_);
    quarters.emplace_back(quarter_, std::move(outline));
    TgxMapinfoTable writer;
    writer.FileName = path;
    const TgxXMLProcessDestinationConfig& config = Config();
    writer.CoordSysString = coordSysOf(config);
    writer.Bounds = config.ActiveBounds();
    writer.CreateTable({{.FieldName = storageNumberColumn, .width = 40, .indexed = true}});
    for (const auto& [number, geometry] : quarters) {
        writer.CreateFeature();
        if (!geometry.IsClearCoord())
            writer.WriteGeometry(geometry);
        writer.SetFieldValue(number, storageNumberColumn);
        writer.WriteActiveFeature();
    }
    writer.CloseTable();
}

void TgxStoreDestination::CommitTransaction() {
    warnings_.clear();
    const QString store = Config().FileName;
    if (store.isEmpty())
        throw EgxCommonException("Не настроенно хранилище XML");
    if (quarter_.isEmpty())
        throw EgxCommonException("В файле не найден кадастровый квартал: в хранилище ничего не записано.");
    abandonHeld();
    // An exchange that still waits for a database is given up: this quarter replaces what it would have.
    if (finishStoreExchange(store) == ExchangeOutcome::waiting) {
        if (const std::optional<FileExchange> waiting = FileExchange::read(storageJournal(store)))
            waiting->abandon();
        finishStoreExchange(store);
    }
    const QString target = layerFolder(store, quarter_);
    const QString key = QDir(target).dirName();
    const QString staging = joinPath(store, '.' + key + ".new");
    const QString quarters = joinPath(store, '.' + key + ".bl");
    const QString previous = joinPath(store, '.' + key + ".old");
    FileExchange exchange(storageJournal(store));
    try {
        ForceDirectories(staging);
        ForceDirectories(quarters);
        writeQuarter(staging);
        const QFileInfo quartersFile(storageQuartersFile(store));
        writeQuarterTable(store, joinPath(quarters, quartersFile.fileName()));
        discardTables();
        // The new row of the table of quarters comes with the quarter's folder, the header of the table last.
        addTableExchange(exchange, joinPath(quarters, quartersFile.completeBaseName()), quartersFile);
        if (DirectoryExists(target)) {
            exchange.move(target, previous);
            exchange.remove(previous);
        }
        exchange.move(staging, target);
        exchange.remove(quarters);
        exchange.staged(staging);
        exchange.staged(quarters);
    } catch (const EgxException& error) {
        discardTables();
        removePath(staging);
        removePath(quarters);
        // The tables are written aside, under names the user never sees: the reason is what counts.
        throw EgxCommonException(
            Format("Квартал %s не записан в хранилище %s, прежние таблицы квартала сохранены.\n\n%s", quarter_, store,
                   error.message().section("\n\n", -1)));
    } catch (...) {
        discardTables();
        removePath(staging);
        removePath(quarters);
        throw;
    }
    committed_ = quarter_;
    warnings_ = std::exchange(shortened_, {});
    if (holdExchange) {
        held_ = std::move(exchange);
    } else {
        exchange.write();
        runExchange(exchange, store, quarter_);
    }
    BeginTransaction();
}

void runExchange(const FileExchange& exchange, const QString& store, const QString& quarter) {
    try {
        exchange.run();
    } catch (const EgxException& error) {
        throw EgxCommonException(Format("Квартал %s записан в хранилище %s не до конца: замена его таблиц будет "
                                        "завершена при следующем открытии хранилища.\n\n%s",
                                        quarter, store, error.message()));
    }
}

std::optional<FileExchange> TgxStoreDestination::takeHeld() {
    return std::exchange(held_, std::nullopt);
}

void TgxStoreDestination::abandonHeld() {
    if (const std::optional<FileExchange> held = takeHeld())
        held->abandon();
}

} // namespace kivo
