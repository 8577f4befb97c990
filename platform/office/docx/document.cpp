#include "platform/office/docx/document.h"

#include "framework/core/archive.h"
#include "framework/core/errors.h"
#include "platform/office/docx/drawing.h"
#include "platform/office/docx/grid.h"
#include "platform/office/docx/runs.h"

namespace kivo::docx {

namespace {

/// The properties of a paragraph's mark with a font laid over them.
Node runFormat(Store& store, Node paragraph, const Font& font) {
    Node holder = store.scratch();
    const Node mark = paragraph.child("w:pPr").child("w:rPr");
    const Node properties = mark ? holder.append_copy(mark) : holder.append_child("w:rPr");
    applyFont(properties, font);
    return properties.first_child() ? properties : Node();
}

Node closingParagraph(const Store& store) {
    return store.body().last_child().previous_sibling("w:p");
}

/// The closing paragraph, empty: new blocks go before it.
Node placeAtEnd(Store& store) {
    const Node closing = closingParagraph(store);
    if (startOf(closing).before)
        splitParagraph(store, {closing, {}});
    return closing;
}

} // namespace

Range Handle::range() const {
    const int start = store_->positionOf(node_);
    return {store_, start, start + store_->length(node_)};
}

QString Paragraph::text() const {
    QString text;
    readText(node_, 0, measure(node_) - 1, text);
    return text;
}

void Paragraph::append(const QString& text, const Font& font) {
    writeText(*store_, {node_, {}}, text, runFormat(*store_, node_, font));
}

void Paragraph::addBookmark(const QString& name, const Font& font) {
    // The empty run only carries the format for what will be written here.
    const Node run = insertRun({node_, {}}, runFormat(*store_, node_, font));
    store_->addBookmark(name, {node_, run}, {node_, {}});
}

void Paragraph::addField(const QString& code, const QString& shown, const Font& font) {
    const Node format = runFormat(*store_, node_, font);
    const auto addMark = [&](const char* type) {
        setAttribute(insertRun({node_, {}}, format).append_child("w:fldChar"), "w:fldCharType", type);
    };
    addMark("begin");
    insertRun({node_, {}}, format).append_child("w:instrText").text().set(qUtf8Printable(code));
    addMark("separate");
    writeText(*store_, {node_, {}}, shown, format);
    addMark("end");
}

Picture Paragraph::addPicture(const QString& file) {
    return {store_, insertPicture(*store_, {node_, {}}, file)};
}
void Paragraph::setFont(const Font& font) {
    applyFontBelow(node_, font);
}
void Paragraph::setFormat(const ParagraphFormat& format) {
    applyFormat(node_, format);
}

QString Bookmark::name() const {
    return QString::fromUtf8(start_.attribute("w:name").value());
}
Range Bookmark::range() const {
    return {store_, store_->positionOf(start_), store_->positionOf(end_)};
}

void Bookmark::insertAfter(const QString& text) {
    const Caret caret = behind(end_);
    writeText(*store_, caret, text, formatAt(caret));
}

void Bookmark::setText(const QString& text) {
    Range enclosed = range();
    if (enclosed.start() == enclosed.end())
        insertAfter(text);
    else
        enclosed.setText(text);
}

Picture Bookmark::addPicture(const QString& file) {
    return {store_, insertPicture(*store_, behind(end_), file)};
}
bool Bookmark::inTable() const {
    return bool(ancestor(start_, "w:tc"));
}

Cell Bookmark::cell() const {
    if (!inTable())
        throw EgxCommonException(QString("Закладка \"%1\" шаблона находится вне таблицы.").arg(name()));
    return {store_, ancestor(start_, "w:tc")};
}

Table Bookmark::table() const {
    // A bookmark that begins before a table and reaches into it still names that table.
    if (!inTable()) {
        if (const std::vector<Table> touched = range().tables(); !touched.empty())
            return touched.front();
    }
    return cell().table();
}

Document::Document() : Document(std::make_unique<Store>(blankParts())) {}
Document::Document(std::unique_ptr<Store> store) : store_(std::move(store)) {}
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::~Document() = default;

Document Document::load(const QString& path) {
    try {
        Parts parts;
        for (ZipEntry& entry : readZip(path))
            parts[entry.name] = std::move(entry.content);
        return Document(std::make_unique<Store>(std::move(parts)));
    } catch (EgxException& error) {
        ReRaise(error, QString("Не удалось открыть документ \"%1\". Нужен файл в формате DOCX.").arg(path));
    }
}

void Document::save(const QString& path) const {
    writeZip(path, store_->serialize());
}

Range Document::content() const {
    return {store_.get(), 0, store_->length(store_->body())};
}

Range Document::range(int start, int end) const {
    const int length = store_->length(store_->body());
    start = std::clamp(start, 0, length);
    return {store_.get(), start, std::clamp(end, start, length)};
}

std::vector<Table> Document::tables() const {
    std::vector<Table> found;
    for (const Node table : childrenNamed(store_->body(), "w:tbl"))
        found.emplace_back(store_.get(), table);
    return found;
}

Table Document::table(int number) const {
    const std::vector<Table> all = tables();
    if (number < 1 || number > int(all.size()))
        throw EgxCommonException(QString("В документе нет таблицы %1.").arg(number));
    return all[size_t(number - 1)];
}

std::vector<Picture> Document::pictures() const {
    return picturesBelow(store_.get(), store_->body());
}

std::optional<Bookmark> Document::findBookmark(const QString& name) const {
    const BookmarkEnds* ends = store_->findBookmark(name);
    return ends ? std::optional(Bookmark(store_.get(), ends->start, ends->end)) : std::nullopt;
}

Bookmark Document::bookmark(const QString& name) const {
    if (const std::optional<Bookmark> found = findBookmark(name))
        return *found;
    throw EgxCommonException(QString("В документе не найдена закладка (%1).").arg(name));
}

QStringList Document::bookmarkNames() const {
    QStringList names;
    for (const Node start : descendants(store_->body(), "w:bookmarkStart"))
        names << QString::fromUtf8(start.attribute("w:name").value());
    return names;
}

Bookmark Document::addBookmark(const QString& name, const Range& range) {
    const Caret start = caretAt(*store_, range.start());
    const BookmarkEnds ends = store_->addBookmark(name, start, caretAt(*store_, range.end()));
    return {store_.get(), ends.start, ends.end};
}

Bookmark Document::addBookmark(const QString& name, const Paragraph& atStartOf) {
    const Caret start = startOf(atStartOf.node_);
    const BookmarkEnds ends = store_->addBookmark(name, start, start);
    return {store_.get(), ends.start, ends.end};
}

Paragraph Document::appendParagraph(const QString& text, const Font& font, const ParagraphFormat& format) {
    Paragraph paragraph(store_.get(), store_->body().insert_child_before("w:p", placeAtEnd(*store_)));
    paragraph.setFormat(format);
    paragraph.setFont(font);
    paragraph.append(text);
    return paragraph;
}

Table Document::appendTable(int rows, const std::vector<double>& columnWidths) {
    if (rows < 1 || columnWidths.empty())
        throw EgxCommonException("В таблице должны быть хотя бы одна строка и один столбец.");
    const Node closing = placeAtEnd(*store_);
    if (is(closing.previous_sibling(), "w:tbl"))
        store_->body().insert_child_before("w:p", closing);
    std::vector<int> widths;
    for (const double width : columnWidths)
        widths.push_back(twips(width));
    Table table(store_.get(), makeTable(store_->body(), closing, rows, widths));
    table.setBorders(true, true);
    table.setPadding(4, 4);
    return table;
}

void Document::appendTableOfContents() {
    appendParagraph().addField("TOC \\o \"1-3\" \\h \\u", "Оглавление");
}

bool Document::hasTableOfContents() const {
    return bool(store_->body().find_node([](Node node) {
        const char* code = is(node, "w:instrText") ? node.child_value() : node.attribute("w:instr").value();
        return *code && QByteArray(code).trimmed().startsWith("TOC");
    }));
}

} // namespace kivo::docx
