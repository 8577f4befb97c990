#include "framework/core/errors.h"
#include "platform/office/docx/drawing.h"
#include "platform/office/docx/grid.h"
#include "platform/office/docx/runs.h"
#include "platform/office/docx/sections.h"

namespace kivo::docx {

namespace {

/// A child that a range touches, with the range in the child's own positions.
struct Touched {
    Node node;
    int length;
    int from;
    int to;
    bool whole() const { return from == 0 && to == length; }
};

std::vector<Touched> touchedChildren(const Store& store, Node parent, int from, int to) {
    std::vector<Touched> touched;
    int position = 0;
    for (Node child = parent.first_child(); child && position < to; child = child.next_sibling()) {
        const int length = store.length(child);
        if (length > 0 && position + length > from)
            touched.push_back({child, length, std::max(0, from - position), std::min(length, to - position)});
        position += length;
    }
    return touched;
}

template <class Visit>
void forEachParagraph(const Store& store, Node parent, int from, int to, const Visit& visit) {
    for (const Touched& child : touchedChildren(store, parent, from, to)) {
        if (is(child.node, "w:p"))
            visit(child);
        else
            forEachParagraph(store, child.node, child.from, child.to, visit);
    }
}

/// The children of a paragraph that make up the touched characters.
Nodes runsOf(const Touched& paragraph) {
    const Node first = caretAt(paragraph.node, paragraph.from).before;
    const Node last = caretAt(paragraph.node, paragraph.to).before;
    Nodes runs;
    for (Node child = first; child != last; child = child.next_sibling())
        runs.push_back(child);
    while (!runs.empty() && isBookmarkEnd(runs.back()))
        runs.pop_back();
    return runs;
}

Node nextBlock(Node block) {
    do
        block = block.next_sibling();
    while (block && !is(block, "w:p") && !is(block, "w:tbl") && !is(block, "w:sdt"));
    return block;
}

/// Text that meets an empty paragraph keeps its own look; the section break, if any, stays with the mark.
void takeLook(Node paragraph, Node from) {
    const Node old = propertiesOf(paragraph);
    Node properties = paragraph.insert_copy_before(propertiesOf(from), old);
    properties.remove_child("w:sectPr");
    properties.append_move(old.child("w:sectPr"));
    paragraph.remove_child(old);
}

/// Deletes a paragraph mark. The mark before a table, and the last one of a text, cannot go.
void runInto(Store& store, Node paragraph) {
    const Node next = nextBlock(paragraph);
    if (!is(next, "w:p"))
        return;
    if (measure(next) == 1)
        takeLook(next, paragraph);
    const Caret start = startOf(next);
    for (const Node child : contentBefore({paragraph, {}}))
        moveChild(next, child, start.before);
    store.changed(next);
    handOverHeaders(paragraph);
    store.discard({paragraph});
}

void eraseIn(Store& store, Node parent, int from, int to) {
    const std::vector<Touched> touched = touchedChildren(store, parent, from, to);
    if (touched.empty())
        return;
    const Node previous = touched.front().node.previous_sibling();
    Nodes doomed;
    Node cut;
    for (const Touched& child : touched) {
        const bool isParagraph = is(child.node, "w:p");
        const bool mustStay = is(child.node, "w:tc") || (isParagraph && !nextBlock(child.node));
        if (child.whole() && !mustStay) {
            handOverHeaders(child.node);
            doomed.push_back(child.node);
        } else if (isParagraph) {
            for (const Node run : child.whole() ? contentBefore({child.node, {}}) : runsOf(child))
                doomed.push_back(run);
            if (child.to == child.length && !mustStay)
                cut = child.node;
        } else {
            eraseIn(store, child.node, child.from, child.to);
        }
    }
    store.discard(doomed);
    if (is(parent, "w:tbl"))
        store.forgetRows(parent);
    if (cut)
        runInto(store, cut);

    const Node upper = is(touched.front().node, "w:tbl") && !touched.front().whole() ? touched.front().node : previous;
    if (is(upper, "w:tbl") && is(upper.next_sibling(), "w:tbl"))
        joinTables(store, upper, upper.next_sibling());
}

Nodes tablesIn(Node block) {
    return is(block, "w:tbl") ? Nodes{block} : childrenNamed(block, "w:tbl");
}

void stripFromCopy(Node copy) {
    for (const char* name : {"w:bookmarkStart", "w:bookmarkEnd", "w:sectPr"}) {
        for (const Node node : descendants(copy, name))
            node.parent().remove_child(node);
    }
}

/// Makes the caret a place between blocks where a table may stand without touching the one before.
void makeRoomForTable(Store& store, Caret caret) {
    const Nodes before = contentBefore(caret);
    const bool hasText = std::any_of(before.begin(), before.end(), [](Node node) { return measure(node) > 0; });
    if (hasText)
        splitParagraph(store, caret);
    else if (is(caret.paragraph.previous_sibling(), "w:tbl"))
        caret.paragraph.parent().insert_child_before("w:p", caret.paragraph);
}

} // namespace

QString Range::text() const {
    QString text;
    for (const Touched& block : touchedChildren(*store_, store_->body(), start_, end_))
        readText(block.node, block.from, block.to, text);
    return text;
}

void Range::setText(const QString& text) {
    const Caret first = caretAt(*store_, start_);
    const bool replaces = end_ > start_ && is(first.before, "w:r");
    const Node format = replaces ? first.before.child("w:rPr") : formatAt(first);
    remove();
    end_ += writeText(*store_, caretAt(*store_, start_), text, format);
}

void Range::insertAfter(const QString& text) {
    const Caret caret = caretAt(*store_, end_);
    end_ += writeText(*store_, caret, text, formatAt(caret));
}

void Range::remove() {
    if (end_ > start_)
        eraseIn(*store_, store_->body(), start_, end_);
    end_ = start_;
}

Fragment Range::copy() const {
    Fragment fragment;
    fragment.blocks_ = store_->scratch();
    for (const Touched& block : touchedChildren(*store_, store_->body(), start_, end_)) {
        if (block.whole() || !is(block.node, "w:p")) {
            fragment.blocks_.append_copy(block.node);
            continue;
        }
        Node part = fragment.blocks_.append_child("w:p");
        part.append_copy(block.node.child("w:pPr"));
        for (const Node run : runsOf(block))
            part.append_copy(run);
        fragment.endsInsideParagraph_ = block.to < block.length;
    }
    stripFromCopy(fragment.blocks_);
    return fragment;
}

std::vector<Table> Fragment::pasteAt(Store& store, Node paragraph, Node before) const {
    const Caret caret{paragraph, before};
    std::vector<Table> tables;
    for (const Node block : blocks_.children()) {
        const bool isFirst = !block.previous_sibling();
        const bool isOpen = !block.next_sibling() && endsInsideParagraph_;
        if (is(block, "w:p") && (isFirst || isOpen)) {
            for (const Node run : contentBefore({block, {}}))
                moveChild(paragraph, paragraph.append_copy(run), caret.before);
            if (!isOpen) {
                const bool wasEmpty = measure(paragraph) == measure(block);
                const Node head = splitParagraph(store, caret);
                if (wasEmpty)
                    takeLook(head, block);
            }
            continue;
        }
        if (isFirst)
            makeRoomForTable(store, caret);
        for (const Node table : tablesIn(paragraph.parent().insert_copy_before(block, paragraph)))
            tables.emplace_back(&store, table);
    }
    store.changed(paragraph);
    return tables;
}

void Range::paste(const Fragment& fragment) {
    const Caret caret = caretAt(*store_, start_);
    fragment.pasteAt(*store_, caret.paragraph, caret.before);
}

std::vector<Table> Paragraph::paste(const Fragment& fragment) {
    return fragment.pasteAt(*store_, node_, {});
}

Picture Range::addPicture(const QString& file) {
    return {store_, insertPicture(*store_, caretAt(*store_, start_), file)};
}

Table Range::addTable(int rows, int columns) {
    if (rows < 1 || columns < 1)
        throw EgxCommonException("В таблице должны быть хотя бы одна строка и один столбец.");
    const Caret caret = caretAt(*store_, start_);
    makeRoomForTable(*store_, caret);
    const Node outerCell = ancestor(caret.paragraph, "w:tc");
    const int width = outerCell ? textWidthOf(outerCell) : twips(textAreaOf(sectionOf(caret.paragraph)).width());
    const Node table =
        makeTable(caret.paragraph.parent(), caret.paragraph, rows, std::vector(size_t(columns), width / columns));
    store_->changed(table);
    return {store_, table};
}

std::optional<Cell> Range::cell() const {
    const Node found = ancestor(store_->locate(start_).first, "w:tc");
    return found ? std::optional(Cell(store_, found)) : std::nullopt;
}

std::vector<Table> Range::tables() const {
    std::vector<Table> found;
    for (const Touched& block : touchedChildren(*store_, store_->body(), start_, std::max(end_, start_ + 1))) {
        for (const Node table : tablesIn(block.node))
            found.emplace_back(store_, table);
    }
    return found;
}

std::vector<Picture> Range::pictures() const {
    std::vector<Picture> found;
    forEachParagraph(*store_, store_->body(), start_, end_, [&](const Touched& paragraph) {
        for (const Node run : runsOf(paragraph)) {
            for (const Picture& picture : picturesBelow(store_, run))
                found.push_back(picture);
        }
    });
    return found;
}

int Range::sectionNumber() const {
    const Nodes all = sectionProperties(*store_);
    const Node own = sectionOf(store_->locate(std::max(start_, end_ - 1)).first);
    return int(std::find(all.begin(), all.end(), own) - all.begin()) + 1;
}

void Range::setFont(const Font& font) {
    forEachParagraph(*store_, store_->body(), start_, end_, [&](const Touched& paragraph) {
        for (const Node run : runsOf(paragraph))
            applyFontBelow(run, font);
        if (paragraph.to == paragraph.length)
            applyFont(property(propertiesOf(paragraph.node), "w:rPr"), font);
    });
}

void Range::setFormat(const ParagraphFormat& format) {
    forEachParagraph(*store_, store_->body(), start_, std::max(end_, start_ + 1),
                     [&](const Touched& paragraph) { applyFormat(paragraph.node, format); });
}

} // namespace kivo::docx
