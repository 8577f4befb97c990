#include "framework/core/errors.h"
#include "framework/core/text.h"
#include "platform/office/docx/document.h"
#include "platform/office/docx/drawing.h"
#include "platform/office/docx/grid.h"
#include "platform/office/docx/runs.h"
#include "platform/office/docx/sections.h"

#include <algorithm>

namespace kivo::docx {

namespace {

Node rowAt(Store& store, Node table, int row) {
    const Nodes& rows = store.rows(table);
    if (row < 1 || row > int(rows.size()))
        throw EgxCommonException(QString("В таблице документа нет строки %1.").arg(row));
    return rows[size_t(row - 1)];
}

Node cellAtGridColumn(Node row, int column) {
    for (const Node cell : cellsOf(row)) {
        if (gridColumnOf(cell) == column)
            return cell;
    }
    return {};
}

/// Lets the paragraph mark remember a format, so that it outlives the text.
void setMarkFormat(Node paragraph, Node runProperties) {
    if (!runProperties || runProperties.parent() == paragraph.child("w:pPr"))
        return;
    Node properties = propertiesOf(paragraph);
    const Node old = property(properties, "w:rPr");
    properties.insert_copy_before(runProperties, old);
    properties.remove_child(old);
}

/// An empty row shaped and formatted as `pattern`, made in place before `before` (at the end of `parent` when null):
/// a pattern made aside would stay in memory for every row put in.
Node emptyRowLike(Store& store, Node parent, Node before, Node pattern) {
    Node row = store.insert(parent, Store::Common::Row, before);
    row.append_copy(pattern.child("w:tblPrEx"));
    row.append_copy(pattern.child("w:trPr")).remove_child("w:tblHeader");
    for (const Node patternCell : cellsOf(pattern)) {
        Node cell = store.insert(row, Store::Common::Cell, {});
        cell.append_copy(patternCell.child("w:tcPr")).remove_child("w:vMerge");
        const Node patternParagraph = firstParagraphIn(patternCell);
        Node paragraph = store.insert(cell, Store::Common::Paragraph, {});
        paragraph.append_copy(patternParagraph.child("w:pPr"));
        setMarkFormat(paragraph, patternParagraph.child("w:r").child("w:rPr"));
    }
    return row;
}

bool isEmptyCell(Node cell) {
    return measure(cell) <= 1 && !cell.child("w:p").child("w:r").child("mc:AlternateContent");
}

/// Moves the content of `from` to the end of `to` and leaves `from` empty.
void moveContent(Store& store, Node from, Node to) {
    if (isEmptyCell(from)) {
        store.rescueBookmarks(from, {childrenNamed(to, "w:p").back(), {}});
        return;
    }
    if (isEmptyCell(to)) {
        const Node paragraph = firstParagraphIn(to);
        store.rescueBookmarks(paragraph, startOf(firstParagraphIn(from)));
        store.discard({paragraph});
    }
    for (const Node block : Nodes(from.begin(), from.end())) {
        if (!isProperties(block))
            to.append_move(block);
    }
    from.append_child("w:p");
}

void setLine(Node borders, const char* side, bool drawn) {
    borders.remove_child(side);
    const Node line = property(borders, side);
    setAttribute(line, "w:val", drawn ? "single" : "nil");
    if (drawn) {
        setAttribute(line, "w:sz", 4);
        setAttribute(line, "w:space", 0);
        setAttribute(line, "w:color", "000000");
    }
}

/// Deletes what lies between a table and the one before it. Gives that one, if there is any.
Node clearUpToPrevious(Store& store, Node table) {
    const Node upper = table.previous_sibling("w:tbl");
    Nodes between;
    for (Node block = upper.next_sibling(); block && block != table; block = block.next_sibling()) {
        handOverHeaders(block);
        between.push_back(block);
    }
    store.discard(between);
    return upper;
}

constexpr const char* sideNames[] = {"w:top", "w:left", "w:bottom", "w:right"};

} // namespace

QString Cell::text() const {
    return textOf(node_);
}

QString Cell::plainText() const {
    QString plain = text();
    plain.chop(plain.endsWith('\a') ? 2 : 1);
    return plain;
}

bool Cell::isBlank() const {
    return Trim(text()).isEmpty() &&
           !node_.find_node([](Node each) { return is(each, "w:drawing") || is(each, "w:pict"); });
}

void Cell::setText(const QString& text) {
    Node paragraph = node_.child("w:p");
    if (!paragraph)
        paragraph = node_.append_child("w:p");
    if (startOf(paragraph).before || paragraph.next_sibling() || is(paragraph.previous_sibling(), "w:tbl")) {
        setMarkFormat(paragraph, formatAt(startOf(paragraph)));
        Nodes old = contentBefore({paragraph, {}});
        for (const Node block : node_.children()) {
            if (block != paragraph && !isProperties(block))
                old.push_back(block);
        }
        for (const Node each : old)
            store_->rescueBookmarks(each, {paragraph, {}});
        std::erase_if(old, isBookmarkEnd);
        store_->discard(old);
    }
    writeText(*store_, {paragraph, {}}, text, paragraph.child("w:pPr").child("w:rPr"));
}

int Cell::rowIndex() const {
    const Nodes& rows = store_->rows(ancestor(node_, "w:tbl"));
    return int(std::find(rows.begin(), rows.end(), ancestor(node_, "w:tr")) - rows.begin()) + 1;
}

int Cell::columnIndex() const {
    const Nodes cells = cellsOf(ancestor(node_, "w:tr"));
    return int(std::find(cells.begin(), cells.end(), node_) - cells.begin()) + 1;
}

Table Cell::table() const {
    return {store_, ancestor(node_, "w:tbl")};
}

void Cell::merge(const Cell& other) {
    const Node table = ancestor(node_, "w:tbl");
    if (!table || table != ancestor(other.node_, "w:tbl"))
        throw EgxCommonException("Нельзя объединить ячейки разных таблиц.");
    const int left = std::min(gridColumnOf(node_), gridColumnOf(other.node_));
    const int right = std::max(gridColumnOf(node_) + spanOf(node_), gridColumnOf(other.node_) + spanOf(other.node_));
    const int top = std::min(rowIndex(), other.rowIndex());
    int bottom = std::max(rowIndex(), other.rowIndex());
    const Nodes& rows = store_->rows(table);
    while (bottom < int(rows.size()) && isCovered(cellAtGridColumn(rows[size_t(bottom)], left)))
        ++bottom;

    Node merged;
    for (int row = top; row <= bottom; ++row) {
        Nodes cells = cellsOf(rows[size_t(row - 1)]);
        std::erase_if(cells, [&](Node cell) { return gridColumnOf(cell) < left || gridColumnOf(cell) >= right; });
        if (cells.empty())
            continue;
        if (!merged)
            merged = cells.front();
        int span = 0;
        int width = 0;
        for (const Node cell : cells) {
            span += spanOf(cell);
            width += widthOf(cell);
            if (cell != merged)
                moveContent(*store_, cell, merged);
        }
        setSpan(cells.front(), span);
        setCellWidth(cells.front(), width);
        if (top != bottom)
            setAttribute(property(propertiesOf(cells.front()), "w:vMerge"), "w:val",
                         cells.front() == merged ? "restart" : "continue");
        store_->discard({cells.begin() + 1, cells.end()});
    }
    node_ = merged;
    store_->changed(table);
}

Paragraph Cell::firstParagraph() const {
    return {store_, firstParagraphIn(node_)};
}

Paragraph Cell::appendParagraph() {
    const Node last = node_.last_child();
    Node paragraph = node_.append_child("w:p");
    paragraph.append_copy(last.child("w:pPr"));
    store_->changed(node_);
    return {store_, paragraph};
}

Picture Cell::addPicture(const QString& file) {
    return {store_, insertPicture(*store_, caretAt(firstParagraphIn(node_), 0), file)};
}

void Cell::addShape(const Shape& shape) {
    const Node paragraph = firstParagraphIn(node_);
    const QByteArray alignment = paragraph.child("w:pPr").child("w:jc").attribute("w:val").value();
    Shape placed = shape;
    if (alignment == "center")
        placed.x += points(textWidthOf(node_)) / 2;
    else if (alignment == "right" || alignment == "end")
        placed.x += points(textWidthOf(node_));
    anchorShape(paragraph, placed);
}

double Cell::width() const {
    return points(widthOf(node_));
}
void Cell::setWidth(double width) {
    resizeCell(*store_, node_, twips(width));
}
void Cell::setFont(const Font& font) {
    applyFontBelow(node_, font);
}
void Cell::setFormat(const ParagraphFormat& format) {
    applyFormatBelow(node_, format);
}

void Cell::setVerticalAlignment(VerticalAlignment alignment) {
    static constexpr const char* names[] = {"top", "center", "bottom"};
    setAttribute(property(propertiesOf(node_), "w:vAlign"), "w:val", names[int(alignment)]);
}

void Cell::setBorder(Side side, bool drawn) {
    setLine(property(propertiesOf(node_), "w:tcBorders"), sideNames[int(side)], drawn);
}

void Cell::setShading(unsigned color) {
    const Node shading = property(propertiesOf(node_), "w:shd");
    setAttribute(shading, "w:val", "clear");
    setAttribute(shading, "w:fill", colorText(color).constData());
}

void Cell::setUpright() {
    setAttribute(property(propertiesOf(node_), "w:textDirection"), "w:val", "btLr");
}

int Table::rowCount() const {
    return int(store_->rows(node_).size());
}

int Table::columnCount() const {
    size_t count = 0;
    for (const Node row : store_->rows(node_))
        count = std::max(count, cellsOf(row).size());
    return int(count);
}

int Table::cellCount(int row) const {
    return int(cellsOf(rowAt(*store_, node_, row)).size());
}

std::optional<Cell> Table::findCell(int row, int column) const {
    if (row < 1 || row > rowCount() || column < 1)
        return {};
    const Nodes cells = cellsOf(rowAt(*store_, node_, row));
    if (column > int(cells.size()) || isCovered(cells[size_t(column - 1)]))
        return {};
    return Cell(store_, cells[size_t(column - 1)]);
}

void Table::setWidths(int row, const std::vector<double>& widths) {
    Nodes cells;
    std::vector<int> twipsWide;
    for (size_t column = 0; column < widths.size(); ++column) {
        cell(row, int(column) + 1); // a cell that the row lacks, or that a merge covers, is refused as it would be
        cells.push_back(cellsOf(rowAt(*store_, node_, row))[column]);
        twipsWide.push_back(twips(widths[column]));
    }
    resizeCells(*store_, cells, twipsWide);
}

Cell Table::cell(int row, int column) const {
    if (const std::optional<Cell> found = findCell(row, column))
        return *found;
    throw EgxCommonException(QString("В таблице документа нет ячейки в строке %1, столбце %2.").arg(row).arg(column));
}

std::vector<Cell> Table::cells() const {
    std::vector<Cell> reachable;
    for (const Node row : store_->rows(node_)) {
        for (const Node cell : cellsOf(row)) {
            if (!isCovered(cell))
                reachable.emplace_back(store_, cell);
        }
    }
    return reachable;
}

void Table::addRows(int count) {
    if (count < 1)
        return;
    const Node first = emptyRowLike(*store_, node_, {}, rowAt(*store_, node_, rowCount()));
    Nodes& rows = store_->rows(node_);
    rows.push_back(first);
    for (int i = 1; i < count; ++i)
        rows.push_back(node_.append_copy(first));
    store_->changed(node_);
}

void Table::insertRows(int aboveRow, int count) {
    if (count < 1)
        return;
    const Node below = rowAt(*store_, node_, aboveRow);
    const Node first = emptyRowLike(*store_, below.parent(), below, below);
    // A row put into the middle of a vertical merge prolongs it.
    const Nodes belowCells = cellsOf(below);
    for (size_t i = 0; i < belowCells.size(); ++i) {
        if (isCovered(belowCells[i]))
            property(propertiesOf(cellsOf(first)[i]), "w:vMerge");
    }
    Nodes added{first};
    for (int i = 1; i < count; ++i)
        added.push_back(below.parent().insert_copy_before(first, below));
    Nodes& rows = store_->rows(node_);
    rows.insert(rows.begin() + aboveRow - 1, added.begin(), added.end());
    store_->changed(node_);
}

void Table::deleteRow(int row) {
    const Node doomed = rowAt(*store_, node_, row);
    Nodes& rows = store_->rows(node_);
    rows.erase(rows.begin() + row - 1);
    if (rows.empty()) {
        Node after = node_.next_sibling();
        if (!is(after, "w:p"))
            after = node_.parent().insert_child_after("w:p", node_);
        store_->rescueBookmarks(doomed, startOf(after));
        store_->discard({node_});
        return;
    }
    const bool wasLast = row > int(rows.size());
    const Node neighbour = wasLast ? rows.back() : rows[size_t(row - 1)];
    for (const Node cell : cellsOf(doomed)) {
        const Node heir = wasLast ? Node() : cellAtGridColumn(neighbour, gridColumnOf(cell));
        if (isCovered(heir) && !isCovered(cell)) {
            setAttribute(heir.child("w:tcPr").child("w:vMerge"), "w:val", "restart");
            moveContent(*store_, cell, heir);
        }
    }
    store_->rescueBookmarks(doomed, startOf(firstParagraphIn(neighbour)));
    store_->discard({doomed});
}

std::optional<Table> Table::previous() const {
    const Node found = node_.previous_sibling("w:tbl");
    return found ? std::optional(Table(store_, found)) : std::nullopt;
}

bool Table::startsAfterSectionBreak() const {
    for (Node block = node_.previous_sibling(); block && !is(block, "w:tbl"); block = block.previous_sibling()) {
        if (block.child("w:pPr").child("w:sectPr"))
            return true;
    }
    return false;
}

void Table::joinToPrevious() {
    if (const Node upper = clearUpToPrevious(*store_, node_))
        joinTables(*store_, upper, node_);
}

void Table::closeUpToPrevious() {
    if (clearUpToPrevious(*store_, node_))
        appendMarkup(node_.parent().insert_child_before("w:p", node_),
                     "<w:pPr><w:keepNext/><w:spacing w:before='0' w:after='0' w:line='2' w:lineRule='exact'/>"
                     "<w:rPr><w:sz w:val='2'/></w:rPr></w:pPr>");
}

Paragraph Table::paragraphAbove() {
    if (!is(node_.previous_sibling(), "w:p"))
        store_->changed(node_.parent().insert_child_before("w:p", node_));
    return {store_, node_.previous_sibling()};
}

void Table::setBorders(bool outside, bool inside) {
    const Node borders = property(propertiesOf(node_), "w:tblBorders");
    for (const char* side : sideNames)
        setLine(borders, side, outside);
    setLine(borders, "w:insideH", inside);
    setLine(borders, "w:insideV", inside);
}

void Table::setPadding(double left, double right) {
    const Node padding = property(propertiesOf(node_), "w:tblCellMar");
    for (const auto& [side, width] : {std::pair("w:left", left), std::pair("w:right", right)}) {
        setAttribute(property(padding, side), "w:w", twips(width));
        setAttribute(property(padding, side), "w:type", "dxa");
    }
}

void Table::setFont(const Font& font) {
    applyFontBelow(node_, font);
}
void Table::setFormat(const ParagraphFormat& format) {
    applyFormatBelow(node_, format);
}

void Table::setHeaderRows(int count) {
    for (int row = 1; row <= count; ++row)
        property(propertiesOf(rowAt(*store_, node_, row)), "w:tblHeader");
}

int Table::headerRows() const {
    const Nodes& rows = store_->rows(node_);
    const auto isRepeated = [](Node row) {
        const Node mark = row.child("w:trPr").child("w:tblHeader");
        return mark && mark.attribute("w:val").as_bool(true);
    };
    return int(std::ranges::find_if_not(rows, isRepeated) - rows.begin());
}

void Table::setRowHeight(int row, double atLeast) {
    const Node height = property(propertiesOf(rowAt(*store_, node_, row)), "w:trHeight");
    setAttribute(height, "w:val", twips(atLeast));
    setAttribute(height, "w:hRule", "atLeast");
}

void Table::keepRowTogether(int row) {
    property(propertiesOf(rowAt(*store_, node_, row)), "w:cantSplit");
}

std::vector<Picture> Table::pictures() const {
    return picturesBelow(store_, node_);
}

} // namespace kivo::docx
