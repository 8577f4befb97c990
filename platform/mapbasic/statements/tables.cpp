#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/quoting.h"
#include "framework/core/text.h"
#include "platform/mapbasic/statements/statements.h"

namespace kivo::mapbasic {
namespace {

using Type = gis::Column::Type;

/// "Name Type"
void addColumn(Statement& s, std::vector<gis::Column>& columns) {
    static const std::map<QString, Type> types = {
        {"char", Type::Text},     {"integer", Type::Integer}, {"smallint", Type::Integer}, {"float", Type::Float},
        {"decimal", Type::Float}, {"date", Type::Date},       {"logical", Type::Logical},
    };
    gis::Column column{s.name()};
    const QString type = s.name();
    if (!types.contains(LowerCase(type)))
        fail(Format("Неизвестный тип %s.", type));
    column.type = types.at(LowerCase(type));
    if (s.sees("(")) {
        const auto sizes = parseArguments(s);
        if (column.type == Type::Text && !sizes.empty())
            column.width = Evaluator(s.session).evaluate(sizes[0]).integer();
    }
    if (std::ranges::any_of(columns, [&](const gis::Column& other) { return CText(other.name, column.name); }))
        fail(Format("Колонка %s уже есть в таблице.", column.name));
    columns.push_back(column);
}

gis::Table& fileTable(Statement& s) {
    const TablePtr table = s.table();
    if (table->source)
        fail(Format("Таблицу %s нельзя изменить.", table->name));
    return *table->data;
}

void skipOptions(Statement& s, std::initializer_list<QString> options) {
    while (s.peek().kind == Token::Kind::Word && CText(s.peek().text, options))
        s.take();
    s.expectEnd();
}

} // namespace

void createTable(Statement& s) {
    const QString name = s.tableName();
    std::vector<gis::Column> columns;
    s.expect("(");
    do
        addColumn(s, columns);
    while (s.accept(","));
    s.expect(")");
    s.expect("File");
    const QString path = s.path();
    s.expectEnd();
    s.session.catalog.create(name, columns, path);
}

void createMap(Statement& s) {
    const TablePtr table = s.table();
    const CoordSys coordSys = s.accept("CoordSys") ? s.coordSys() : s.session.coordSys;
    s.expectEnd();
    if (table->source || !table->data->bounds().isEmpty())
        fail(Format("У таблицы %s уже есть карта.", table->name));
    table->data->setCoordSys(coordSys);
    s.session.catalog.commit(*table);
}

void openTable(Statement& s) {
    const QString path = s.path();
    const QString alias = s.accept("As") ? s.tableName() : QString();
    skipOptions(s, {"Interactive", "Hide", "ReadOnly"});
    s.session.catalog.open(path, alias);
}

/// The table is a copy of the text, not a view of it, and all its columns are texts.
void registerTable(Statement& s) {
    const QString path = resolvePath(s.path());
    s.expect("Type");
    if (const QString type = s.take().text; !EqualText(type, "ASCII"))
        fail(Format("Файлы типа %s не поддерживаются.", type));
    const QString delimiter(QChar(s.accept("Delimiter") ? s.value().integer() & 0xff : '\t'));
    s.expect("Titles");
    s.expectEnd();
    QStringList lines = splitLines(decodeText(readFile(path)));
    if (lines.isEmpty())
        fail(Format("Файл %s пуст.", path));
    const auto fields = [&](const QString& line) {
        return line.split(delimiter).replaceInStrings(QRegularExpression("^\"(.*)\"$"), "\\1");
    };
    std::vector<gis::Column> columns;
    for (const QString& title : fields(lines.takeFirst()))
        columns.push_back({mapBasicName(Trim(title))});
    gis::Table table(tableNameOf(path), columns);
    for (const QString& line : lines) {
        const QStringList values = fields(line).mid(0, int(columns.size()));
        table.append({{values.begin(), values.end()}});
    }
    s.session.catalog.saveAs(table, ChangeFileExt(path, ".tab"), {});
}

void alterTable(Statement& s) {
    gis::Table& table = fileTable(s);
    std::vector<gis::Column> columns = table.columns();
    s.expect("( Add");
    do
        addColumn(s, columns);
    while (s.accept(","));
    s.expect(")");
    skipOptions(s, {"Interactive"});
    requireWritable(table);
    table.setColumns(columns);
    s.session.catalog.flush();
}

void closeTable(Statement& s) {
    const TablePtr table = s.table();
    skipOptions(s, {"Interactive"});
    s.session.catalog.close(table);
}

void closeAll(Statement& s) {
    skipOptions(s, {"Interactive"});
    Catalog& catalog = s.session.catalog;
    while (!catalog.tables().empty())
        catalog.close(catalog.tables().back());
}

void commitTable(Statement& s) {
    const TablePtr table = s.table();
    if (!s.accept("As")) {
        skipOptions(s, {"Interactive"});
        return s.session.catalog.commit(*table);
    }
    const QString path = s.path();
    const auto coordSys = s.accept("CoordSys") ? std::optional(s.coordSys()) : std::nullopt;
    skipOptions(s, {"Interactive"});
    s.session.catalog.saveAs(*table->data, path, coordSys);
}

void rollbackTable(Statement& s) {
    const TablePtr table = s.table();
    s.expectEnd();
    table->base().data->rollback();
}

/// Deleted rows leave no gaps here, so packing is only saving; an unchanged file is not touched.
void packTable(Statement& s) {
    const TablePtr table = s.table();
    skipOptions(s, {"Graphic", "Data", "Interactive"});
    s.session.catalog.commit(*table);
}

void setTable(Statement& s) {
    s.table();
    skipOptions(s, {"FastEdit", "UnDo", "On", "Off"});
}

} // namespace kivo::mapbasic
