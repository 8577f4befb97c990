#include "plan/print/content/object_texts.h"

#include "framework/core/text.h"
#include "plan/document/grid_text/grid_text.h"
#include "plan/document/lookup.h"
#include "plan/print/form_values.h"

namespace kivo {

namespace {

/// The texts that `describe` gives for the rows of a section, without the empty ones.
template <typename Describe>
QString joinRows(const Document& form, const QString& path, const QString& separator, const Describe& describe) {
    const Table* table = form.tableByXSDPath(path);
    QString text;
    for (int row = 0; table && row < table->rowCount(); ++row)
        text = CombineStr(text, separator, describe(*table, row));
    return text;
}

QString prefixed(const QString& prefix, const QString& value) {
    return value.isEmpty() ? value : prefix + value;
}

QString levelLines(const Document& form, const Table& table, int row) {
    const int column = GridColumnIndexByPathPart(table.owner(), "/PositionInObject/Levels");
    if (column < 0)
        return {};
    const XmlDocument written("ROOT");
    const TVirtualGridXML levels(form, table.text(row, column), table.column(column).xnode, written.root(), true);
    QString lines;
    int index = 0;
    for (const XmlNode level : written.root().children()) {
        if (EqualText(level.localName(), "Level")) {
            lines += '\n' + levels.GetText(index, 1) + " №" + levels.GetText(index, 0);
            for (const XmlNode position : childrenNamed(level, "Position"))
                lines += prefixed(" номер на плане:", position.attr("NumberOnPlan"));
        }
        ++index;
    }
    return lines;
}

} // namespace

QString RealtyTableText(const Document& form, const QString& path) {
    return joinRows(form, path, "\n", [&](const Table& table, int row) {
        QString line = V2B(table.cell(row, 3)) ? "Многоквартирный дом " : "";
        line += prefixed("КН ", Trim(table.text(row, 0))) + prefixed(" ", Trim(table.text(row, 2)));
        if (const QString numbers = table.text(row, 1); !numbers.isEmpty())
            line += prefixed(" ", nestedLines(form, numbers, table.column(1)).join('\n'));
        return line;
    });
}

QString PreviousNumbersText(const Document& form, const QString& path) {
    return joinRows(form, path, "\n", [](const Table& table, int row) -> QString {
        return ClassifierValueText(Trim(table.text(row, 0))) + prefixed(" ", Trim(table.text(row, 1)));
    });
}

QString GridColumnAsList(const Document& form, const QString& path, int column) {
    return joinRows(form, path, ",", [&](const Table& table, int row) { return Trim(table.text(row, column)); });
}

QString GridAsList(const Document& form, const QString& path) {
    return joinRows(form, path, ",", [](const Table& table, int row) {
        QString cells;
        for (int column = 0; column < table.columnCount(); ++column)
            cells = CombineStr(cells, ",", Trim(table.text(row, column)));
        return cells;
    });
}

QString SubObjectCharacteristicsText(const Document& form, int row, const QString& path, bool existing,
                                     const QString& kind) {
    const QString naming = existing ? "/ExistSub" + kind + "/@NumberRecord" : "/NewSub" + kind + "/@Definition";
    const Table* table = form.tableByXSDPath(QString(path).remove(naming));
    if (!table || row >= table->rowCount())
        return {};
    const auto cell = [&](const QString& part) {
        return table->text(row, GridColumnIndexByPathPart(table->owner(), part));
    };
    const bool isBuilding = EqualText(kind, "Building");
    const bool isDrawn = cell("TypeFloors") == "Описывается графически";
    if (!isBuilding && isDrawn)
        return {};

    QString text = isBuilding ? "Площадь: " + cell("/Area")
                              : ClassifierValueText(cell("/KeyParameterSubObject/@Type")) + ": " +
                                    cell("/KeyParameterSubObject/@Value");
    if (isDrawn || cell("TypeFloors") == objectHasFloors)
        text += levelLines(form, *table, row);
    else
        text += prefixed("\nНомер на плане: ", cell("/PositionInObject/Position/@NumberOnPlan"));
    if (isBuilding)
        text += prefixed("\n", cell("/Encumbrance")) + prefixed("\n", cell("/Description"));
    return text;
}

QString BuildingYearsText(const Document& form, const QString& path) {
    const QString years =
        CombineStr(Trim(comboText(form, path + "/@YearBuilt")), ", ", Trim(comboText(form, path + "/@YearUsed")));
    return years.isEmpty() ? "-" : years;
}

} // namespace kivo
