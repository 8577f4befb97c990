#include "platform/mapbasic/session/catalog.h"

#include "framework/core/errors.h"
#include "framework/core/paths.h"
#include "framework/core/quoting.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "platform/map/model/table_file.h"
#include "platform/mapbasic/language/tokens.h"

#include <QCoreApplication>

namespace kivo::mapbasic {
namespace {

std::set<Catalog*>& allCatalogs() {
    static auto& catalogs = *new std::set<Catalog*>; // outlives a static instance
    return catalogs;
}

/// ".tab" may be left out.
QString tableFile(const QString& path) {
    static const QStringList extensions = {".tab", ".mif", ".shp", ".gpkg"};
    const bool complete = extensions.contains(ExtractFileExt(path), Qt::CaseInsensitive);
    return resolvePath(complete ? path : path + ".tab");
}

/// A table whose folder the user has removed goes with it; otherwise it could never be closed.
void writeOut(gis::Table& table) {
    if (table.needsWriting() && QFileInfo::exists(ExtractFilePath(table.path)))
        gis::flushTable(table);
}

/// For where nobody can be told: what could not be written is tried again, and reported, when the table is closed.
void flushQuietly(Catalog& catalog) {
    try {
        catalog.flush();
    } catch (const std::exception& error) {
        gxPrint(errorText(error));
    }
}

} // namespace

QString tableNameOf(const QString& path) {
    const QString file = ExtractFileName(path);
    return mapBasicName(file.contains('.') ? ChangeFileExt(file, "") : file).left(31);
}

void requireWritable(const gis::Table& table) {
    if (!EqualText(ExtractFileExt(table.path), ".tab") || !QFileInfo(table.path).isWritable() ||
        !QFileInfo(ExtractFilePath(table.path)).isWritable())
        fail(Format("Таблица %s открыта только для чтения.", table.name));
}

std::set<gis::RowId> OpenTable::baseRows() const {
    std::set<gis::RowId> rows;
    for (const gis::Row& row : data->rows()) {
        gis::RowId id = row.id;
        for (const OpenTable* table = this; table->source; table = table->source.get())
            id = table->sourceRows.contains(id) ? table->sourceRows.at(id) : 0;
        if (id)
            rows.insert(id);
    }
    return rows;
}

void OpenTable::update(size_t index, const gis::Row& row) {
    if (source) {
        const gis::Row& before = data->rows()[index];
        const auto link = sourceRows.find(before.id);
        const auto original = link == sourceRows.end() ? std::nullopt : source->data->findRow(link->second);
        if (!original)
            fail(Format("Таблицу %s нельзя изменить.", name));
        gis::Row changed = source->data->rows()[*original];
        for (size_t i = 0; i < row.values.size(); ++i) {
            if (row.values[i] == before.values[i])
                continue;
            const auto column = source->data->findColumn(data->columns()[i].name);
            if (!column)
                fail(Format("Колонку %s нельзя изменить.", data->columns()[i].name));
            changed.values[*column] = row.values[i];
        }
        if (&row.geometry.ogr() != &before.geometry.ogr() || row.style != before.style)
            std::tie(changed.geometry, changed.style) = std::tie(row.geometry, row.style);
        source->update(*original, changed);
    }
    data->update(index, row);
}

void OpenTable::remove(const std::set<gis::RowId>& rows) {
    if (source) {
        std::set<gis::RowId> originals;
        for (const gis::RowId id : rows) {
            if (!sourceRows.contains(id))
                fail(Format("Таблицу %s нельзя изменить.", name));
            originals.insert(sourceRows.at(id));
        }
        source->remove(originals);
    }
    data->removeIf([&](const gis::Row& row) { return rows.contains(row.id); });
}

Catalog::Catalog() {
    allCatalogs().insert(this);
    idle_.setSingleShot(true);
    idle_.setInterval(500);
    QObject::connect(&idle_, &QTimer::timeout, [this] { flushQuietly(*this); });
}

Catalog::~Catalog() {
    flushQuietly(*this);
    allCatalogs().erase(this);
}

TablePtr Catalog::find(const QString& name) {
    if (EqualText(name, "Selection"))
        return selectedRows();
    const auto found = std::ranges::find_if(tables_, [&](const TablePtr& table) { return CText(table->name, name); });
    return found == tables_.end() ? nullptr : *found;
}

TablePtr Catalog::get(const QString& name) {
    const TablePtr table = find(name);
    if (!table)
        fail(Format("Таблица %s не открыта.", name));
    return table;
}

TablePtr Catalog::last() const {
    if (const TablePtr table = last_.lock(); table && std::ranges::count(tables_, table))
        return table;
    if (tables_.empty())
        fail("Нет открытых таблиц.");
    return tables_.back();
}

TablePtr Catalog::findFile(const QString& path) const {
    const auto found = std::ranges::find(tables_, path, [](const TablePtr& table) { return table->data->path; });
    return found == tables_.end() ? nullptr : *found;
}

TablePtr Catalog::selectedRows() {
    const auto owner = std::ranges::find(tables_, selection_->table, &OpenTable::data);
    if (owner == tables_.end() || selection_->rows.empty())
        return selected_ = nullptr;
    const gis::Table& data = *selection_->table;
    const auto same = [&] {
        return std::ranges::equal(selected_->sourceRows, selection_->rows, {}, [](auto link) { return link.second; });
    };
    if (selected_ && selectedRevision_ == data.revision() && same())
        return selected_; // with its cursor
    selected_ = std::make_shared<OpenTable>();
    selected_->name = "Selection";
    selected_->data = std::make_shared<gis::Table>((*owner)->name, data.columns(), data.coordSys());
    selected_->source = *owner;
    selectedRevision_ = data.revision();
    for (const gis::RowId id : selection_->rows) {
        if (const auto index = data.findRow(id))
            selected_->sourceRows[selected_->data->append(data.rows()[*index])] = id;
    }
    return selected_;
}

TablePtr Catalog::add(TablePtr table) {
    last_ = table;
    return tables_.emplace_back(std::move(table));
}

TablePtr Catalog::open(const QString& path, const QString& alias) {
    const QString file = tableFile(path);
    const TablePtr sameFile = findFile(file);
    if (const TablePtr known = alias.isEmpty() ? sameFile : find(alias)) {
        if (known->data->path != file)
            fail(Format("Таблица %s уже открыта.", alias));
        last_ = known;
        return known;
    }
    QString name = alias.isEmpty() ? tableNameOf(file) : alias;
    for (int suffix = 2; find(name) || EqualText(name, "Selection"); ++suffix)
        name = Format("%s_%d", tableNameOf(file), suffix);
    if (sameFile)
        return add(std::make_shared<OpenTable>(OpenTable{name, sameFile->data}));

    for (const Catalog* catalog : allCatalogs()) {
        if (const TablePtr elsewhere = catalog->findFile(file))
            gis::flushTable(*elsewhere->data);
    }
    if (!QFileInfo(file).isFile())
        fail(Format("Не найден файл таблицы %s.", file));
    const auto data = gis::openTable(file);
    data->name = name;
    return add(std::make_shared<OpenTable>(OpenTable{name, data}));
}

void Catalog::prepareToReplace(const QString& path) const {
    if (const TablePtr table = findFile(path))
        fail(Format("Файл %s занят открытой таблицей %s.", path, table->name));
    for (const Catalog* catalog : allCatalogs()) {
        if (const TablePtr elsewhere = catalog->findFile(path))
            elsewhere->data->markWritten(); // or it would later overwrite the new file
    }
}

TablePtr Catalog::create(const QString& name, std::vector<gis::Column> columns, const QString& path) {
    if (find(name))
        fail(Format("Таблица %s уже открыта.", name));
    const auto data = std::make_shared<gis::Table>(name, std::move(columns));
    data->path = tableFile(path);
    prepareToReplace(data->path);
    gis::flushTable(*data); // a folder that cannot be written is reported now
    return add(std::make_shared<OpenTable>(OpenTable{name, data}));
}

void Catalog::addQuery(TablePtr query) {
    if (const TablePtr earlier = find(query->name)) {
        if (!earlier->source)
            fail(Format("Таблица %s уже открыта.", query->name));
        std::erase(tables_, earlier);
        closed(*earlier->data);
    }
    add(std::move(query));
}

void Catalog::close(TablePtr table) {
    if (table == selected_) {
        *selection_ = {};
        return;
    }
    writeOut(*table->data);
    std::erase(tables_, table);
    for (const TablePtr& query : std::vector(tables_)) {
        if (query->source && &query->base() == table.get())
            close(query);
    }
    if (std::ranges::count(tables_, table->data, &OpenTable::data))
        return;
    if (selection_->table == table->data)
        *selection_ = {};
    closed(*table->data);
}

void Catalog::commit(OpenTable& table) {
    gis::Table& data = *table.base().data;
    if (data.hasUncommittedChanges() && !data.needsWriting())
        requireWritable(data);
    data.commit();
    if (QCoreApplication::instance())
        idle_.start();
}

void Catalog::saveAs(const gis::Table& rows, const QString& path, const std::optional<CoordSys>& coordSys) {
    prepareToReplace(tableFile(path));
    gis::saveTableAs(rows, tableFile(path), coordSys);
}

void Catalog::flush() {
    std::exception_ptr failure;
    for (const TablePtr& table : tables_) {
        try {
            writeOut(*table->data);
        } catch (const std::exception&) {
            failure = std::current_exception(); // the other tables are still written
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace kivo::mapbasic
