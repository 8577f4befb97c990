#include "platform/office/docx/sections.h"

#include "framework/core/errors.h"
#include "platform/office/docx/document.h"
#include "platform/office/docx/runs.h"

namespace kivo::docx {

namespace {

constexpr int a4Width = 11906;
constexpr int a4Height = 16838;
constexpr int a3Height = 23811;

/// The section break in a block. Only a paragraph holds one, so a table, whose rows may be thousands, is not searched.
Node breakIn(Node block) {
    if (is(block, "w:sectPr"))
        return block;
    return is(block, "w:p") ? block.child("w:pPr").child("w:sectPr") : Node();
}

Node propertiesAt(const Store& store, int number) {
    const Nodes all = sectionProperties(store);
    if (number < 1 || number > int(all.size()))
        throw EgxCommonException(QString("В документе нет раздела %1.").arg(number));
    return all[size_t(number - 1)];
}

/// The block that closes a section: its break, or for the last one its properties.
Node closingBlock(Node properties) {
    return is(properties.parent(), "w:pPr") ? properties.parent().parent() : properties;
}

QSizeF pageSizeOf(Node section) {
    const Node size = section.child("w:pgSz");
    return {points(measureOf(size.attribute("w:w"), a4Width)), points(measureOf(size.attribute("w:h"), a4Height))};
}

} // namespace

Nodes sectionProperties(const Store& store) {
    Nodes all;
    for (Node block = store.body().first_child(); block; block = block.next_sibling()) {
        if (const Node properties = breakIn(block))
            all.push_back(properties);
    }
    return all;
}

Node sectionOf(Node node) {
    while (node && !is(node.parent(), "w:body"))
        node = node.parent();
    while (node && !breakIn(node))
        node = node.next_sibling();
    return breakIn(node);
}

QSizeF textAreaOf(Node section) {
    const auto margin = [&](const char* side) {
        return points(std::abs(measureOf(section.child("w:pgMar").attribute(side), 1440)));
    };
    return pageSizeOf(section) - QSizeF(margin("w:left") + margin("w:right"), margin("w:top") + margin("w:bottom"));
}

void handOverHeaders(Node block) {
    const Node own = breakIn(block);
    if (!own)
        return;
    Node next = sectionOf(block.next_sibling());
    for (const char* name : {"w:headerReference", "w:footerReference"}) {
        for (const Node reference : own.children(name)) {
            if (!next.find_child_by_attribute(name, "w:type", reference.attribute("w:type").value()))
                next.prepend_copy(reference);
        }
    }
}

Range Section::range() const {
    const auto endOf = [&](int number) {
        const Node block = closingBlock(propertiesAt(*store_, number));
        return store_->positionOf(block) + store_->length(block);
    };
    return {store_, number_ == 1 ? 0 : endOf(number_ - 1), endOf(number_)};
}

Paragraph Section::lastParagraph() const {
    const Node closing = closingBlock(propertiesAt(*store_, number_));
    return {store_, is(closing, "w:p") ? closing : closing.previous_sibling("w:p")};
}

void Section::remove() {
    const Node closing = closingBlock(propertiesAt(*store_, number_));
    const Node previous = number_ > 1 ? propertiesAt(*store_, number_ - 1) : Node();
    Node body = store_->body();
    Nodes blocks;
    for (Node block = previous ? closingBlock(previous).next_sibling() : body.first_child(); block != closing;
         block = block.next_sibling())
        blocks.push_back(block);

    const bool isLast = is(closing, "w:sectPr");
    if (isLast && !previous) {
        body.insert_child_before("w:p", closing);
    } else {
        handOverHeaders(closing);
        blocks.push_back(closing);
    }
    store_->discard(blocks);
    if (isLast && previous)
        body.append_move(previous); // the previous break becomes the document's closing mark: no blank page stays
}

QSizeF Section::pageSize() const {
    return pageSizeOf(propertiesAt(*store_, number_));
}
double Section::textWidth() const {
    return textAreaOf(propertiesAt(*store_, number_)).width();
}

void Section::setPage(Paper paper, Orientation orientation) {
    const int shorter = paper == Paper::A4 ? a4Width : a4Height;
    const int longer = paper == Paper::A4 ? a4Height : a3Height;
    const bool landscape = orientation == Orientation::Landscape;
    Node size = property(propertiesAt(*store_, number_), "w:pgSz");
    size.remove_attribute("w:code");
    setAttribute(size, "w:w", landscape ? longer : shorter);
    setAttribute(size, "w:h", landscape ? shorter : longer);
    setAttribute(size, "w:orient", landscape ? "landscape" : "portrait");
}

void Section::setMargins(const Margins& margins) {
    const Node node = property(propertiesAt(*store_, number_), "w:pgMar");
    setAttribute(node, "w:left", twips(margins.left));
    setAttribute(node, "w:top", twips(margins.top));
    setAttribute(node, "w:right", twips(margins.right));
    setAttribute(node, "w:bottom", twips(margins.bottom));
}

int Document::sectionCount() const {
    return int(sectionProperties(*store_).size());
}

Section Document::section(int number) const {
    propertiesAt(*store_, number);
    return {store_.get(), number};
}

Section Document::addSection() {
    Node body = store_->body();
    Node last = body.child("w:sectPr");
    Node closing = last.previous_sibling("w:p");
    Node properties = propertiesOf(closing);
    const Node place = property(properties, "w:sectPr");
    properties.insert_copy_before(last, place);
    properties.remove_child(place);
    body.insert_child_before("w:p", last);
    for (const char* name : {"w:type", "w:titlePg"})
        last.remove_child(name);
    last.child("w:pgNumType").remove_attribute("w:start");
    return {store_.get(), sectionCount()};
}

void Document::addPageNumbers(const QString& prefix) {
    const QString run = "<w:r><w:rPr><w:sz w:val='20'/></w:rPr>%1</w:r>";
    const QString header = "<w:hdr xmlns:w='http://schemas.openxmlformats.org/wordprocessingml/2006/main'><w:p><w:pPr>"
                           "<w:jc w:val='right'/></w:pPr>" +
                           run.arg("<w:t xml:space='preserve'>" + prefix.toHtmlEscaped() + "</w:t>") +
                           run.arg("<w:fldChar w:fldCharType='begin'/>") + run.arg("<w:instrText>PAGE</w:instrText>") +
                           run.arg("<w:fldChar w:fldCharType='separate'/>") + run.arg("<w:t>2</w:t>") +
                           run.arg("<w:fldChar w:fldCharType='end'/>") + "</w:p></w:hdr>";
    const QString id = store_->addPart("header", "xml", header.toUtf8(), "header",
                                       "application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml");
    const Nodes all = sectionProperties(*store_);
    for (Node section : all) {
        section.remove_child(section.find_child_by_attribute("w:headerReference", "w:type", "default"));
        section.prepend_move(appendMarkup(
            section, QString("<w:headerReference w:type='default' r:id='%1' "
                             "xmlns:r='http://schemas.openxmlformats.org/officeDocument/2006/relationships'/>")
                         .arg(id)));
    }
    property(all.front(), "w:titlePg");
}

} // namespace kivo::docx
