#include "plan/document/grid_text/grid_text.h"

#include "framework/core/code_name.h"
#include "framework/core/dates.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/document/document.h"
#include "plan/document/edit/nested_list.h"
#include "plan/document/grid_text/grid_modes.h"
#include "plan/document/lookup.h"

namespace kivo {

FamilyRegistry<const FamilyNestedLists*>& familyNestedLists() {
    static FamilyRegistry<const FamilyNestedLists*> registry;
    return registry;
}
namespace {

using grid_text::nameOf;
using grid_text::Source;

/// Where a nested table or its column goes in the document.
QString outputPath(XmlNode node, const QString& ending = {}) {
    if (!node.hasAttr("FilePath"))
        return node.attr("XPath") + ending;
    QString path = node.attr("FilePath") + ending;
    for (const QString location : {"characteristicWaterObjects/row/location/", "rarePlantsAnimals/row/location/"})
        path.replace(location + "#row/", location).replace(location + "row/", location);
    return path;
}

void writePickedItem(XmlNode element, const QString& value, bool asText) {
    if (asText) {
        element.setText(nameOf(value));
        return;
    }
    const CodeName picked(value);
    if (picked.paired())
        element.setAttr("id", picked.code());
    element.setAttr("name", picked.nameOrText());
}

bool takesPickedItemsAsText(const Document& document, XmlNode out) {
    return std::ranges::any_of(familyNestedLists(), [&](const FamilyNestedLists* family) {
        return family->pickedAsText && family->pickedAsText(document, out);
    });
}

std::vector<TVirtualGridCell> writeRows(const Source& source, const NestedLayout& layout, XmlNode out, bool combined) {
    const bool shareRowElement = combined && !out.name().contains("identity_document");
    const bool pickedAsText = takesPickedItemsAsText(source.document, out);
    std::vector<TVirtualGridCell> cells;
    XmlNode rowElement;
    for (int row = 0; row < int(source.rows.size()); ++row) {
        bool rowIsOpen = false;
        for (int col = 0; col < int(source.columns.size()); ++col) {
            const NestedLayout::Placed& column = layout.placed[col];
            if (source.rows[row][col].isEmpty() || !column.written)
                continue;
            if (!rowIsOpen && !column.joinsLastElement) {
                rowElement = out.addChild(column.rowName);
                rowIsOpen = shareRowElement;
            }
            if (!rowElement)
                continue;

            const TVirtualGridCell& cell = cells.emplace_back(
                grid_text::cellOf(row, col, source.rows[row][col], column.controlType, column.caption));
            const XmlNode target = placeBySteps(source, rowElement, column.steps, cell.value);
            if (column.picked)
                writePickedItem(target, cell.value, pickedAsText);
            else
                target.setText(cell.value);
        }
    }
    return cells;
}

QString plainPiece(const TVirtualGridCell& cell) {
    return cell.text;
}

QString joinCells(const std::vector<TVirtualGridCell>& cells, int columnCount, const char* betweenCells,
                  const char* betweenRows, QString (*piece)(const TVirtualGridCell&)) {
    QString result;
    int lastRow = -1;
    for (const TVirtualGridCell& cell : cells) {
        if (cell.text.isEmpty() || EqualText(cell.text, "true") || EqualText(cell.text, "false") ||
            (columnCount != 0 && cell.col >= columnCount))
            continue;
        if (lastRow >= 0)
            result += cell.row == lastRow ? betweenCells : betweenRows;
        result += piece(cell);
        lastRow = cell.row;
    }
    return result;
}

} // namespace

QString grid_text::nameOf(const QString& value) {
    return CodeName(value).nameOrText();
}

TVirtualGridCell Source::cell(int row, int col) const {
    return cellOf(row, col, rows[row][col], columns[col].attr("ControlType"), columns[col].attr("Caption"));
}

TVirtualGridCell grid_text::cellOf(int row, int col, const QString& stored, const QString& type,
                                   const QString& caption) {
    TVirtualGridCell cell{row, col, stored, caption, stored};
    if (EqualText(type, "ctDateEdit")) {
        cell.value = DateToXSD(stored);
    } else if (EqualText(type, "ctKlass")) {
        cell.value = classifierCode(stored);
        cell.text = nameOf(stored);
    } else if (EqualText(type, "ctOpenDialog")) {
        // The file as the package names it, not the folder on the user's disk that it was picked from.
        cell.text = ExtractFileName(stored);
    }
    return cell;
}

XmlNode grid_text::placeBySteps(const Source& source, XmlNode start, const QStringList& steps, const QString& value) {
    if (steps.isEmpty())
        return start;
    for (qsizetype step = 0; step + 1 < steps.size(); ++step)
        start = findOrAddBranch(start, steps[step]);
    if (!steps.last().contains('@'))
        return start.addChild(steps.last());
    setValueAttribute(start, steps.last().mid(1), value, source.workFolder, start.name().contains("AppliedFile"));
    return {};
}

void setValueAttribute(XmlNode element, const QString& name, QString value, const QString& workFolder,
                       bool isAttachment) {
    if (isAttachment && !element.hasAttr("Kind"))
        element.setAttr("Kind", "01");
    element.setAttr(name, value.remove(workFolder));
}

XmlNode findOrAddBranch(XmlNode parent, const QString& name) {
    const XmlNode found = FindNodeByName(parent, name);
    return found ? found : parent.addChild(name);
}

NestedLayout::NestedLayout(XmlNode description)
    : description(description), columns(childrenNamed(description, "Column")) {
    const QString basePath = outputPath(description, "/");
    for (const XmlNode& column : columns) {
        const QString path = outputPath(column).remove(basePath);
        QStringList steps = path.split('/');
        const bool joinsLastElement = steps.size() > 1 && path.contains('#');
        const QString rowName = steps.takeFirst();
        const QString type = column.attr("ControlType");
        placed.push_back({rowName, steps, joinsLastElement, !column.hasAttr("NoXML"), EqualText(type, "ctPopupGrid"),
                          column.attr("Caption"), type});
    }
}

TVirtualGridXML::TVirtualGridXML(const Document& document, const QString& text, XmlNode description, XmlNode out,
                                 bool combined, const OutputNames& names, const std::optional<QString>& workFolder)
    : TVirtualGridXML(document, text, NestedLayout(description), out, combined, names,
                      workFolder ? *workFolder : document.workFolder()) {}

TVirtualGridXML::TVirtualGridXML(const Document& document, const QString& text, const NestedLayout& layout, XmlNode out,
                                 bool combined, const OutputNames& names, const QString& workFolder) {
    Source source{document, layout.description, layout.columns, {}, workFolder};
    source.rows = parseNestedList(Trim(text), int(source.columns.size()));
    if (EqualText(out.name(), "Zon1:PermittedUses")) {
        cells_ = writePermittedUses(source, out, names);
        return;
    }
    cells_ = writeRows(source, layout, out, combined);
    for (const FamilyNestedLists* family : familyNestedLists())
        if (family->written)
            family->written(document, out);
}

TVirtualGridXML::TVirtualGridXML(const Document& document, const QString& text, XmlNode description)
    : TVirtualGridXML(document, text, description, XmlDocument("ROOT").root(), true) {}

const TVirtualGridCell* TVirtualGridXML::find(int row, int col) const {
    for (const TVirtualGridCell& cell : cells_)
        if (cell.row == row && cell.col == col)
            return &cell;
    return nullptr;
}

QString TVirtualGridXML::Get(int row, int col) const {
    const TVirtualGridCell* cell = find(row, col);
    return cell ? cell->value : QString();
}

QString TVirtualGridXML::GetText(int row, int col) const {
    const TVirtualGridCell* cell = find(row, col);
    return cell ? cell->text : QString();
}

QString TVirtualGridXML::GetPrintText(int columnCount) const {
    return joinCells(cells_, columnCount, "\n", "\n", plainPiece);
}

QString TVirtualGridXML::GetPrintText2(int columnCount) const {
    return joinCells(cells_, columnCount, " ", ", ", plainPiece);
}

QString TVirtualGridXML::joinText(int columnCount, const char* betweenCells, const char* betweenRows,
                                  QString (*piece)(const TVirtualGridCell&)) const {
    return joinCells(cells_, columnCount, betweenCells, betweenRows, piece);
}

} // namespace kivo
