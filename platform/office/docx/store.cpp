#include "platform/office/docx/store.h"

#include "framework/core/archive.h"
#include "framework/core/errors.h"
#include "framework/core/text.h"
#include "framework/core/xml.h"
#include "platform/office/docx/runs.h"

#include <QSet>
#include <string_view>

namespace kivo::docx {

namespace {

const QString contentTypesPart = "[Content_Types].xml";
const QString relationKinds = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
constexpr const char* documentType = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";

QString folderOf(const QString& part) {
    return part.left(part.lastIndexOf('/') + 1);
}

QString relationshipsOf(const QString& part) {
    return folderOf(part) + "_rels/" + part.mid(part.lastIndexOf('/') + 1) + ".rels";
}

const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

QByteArray bytesOf(Node root) {
    struct Writer : pugi::xml_writer {
        QByteArray bytes = declaration;
        void write(const void* data, size_t size) override { bytes.append(static_cast<const char*>(data), int(size)); }
    } writer;
    root.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return writer.bytes;
}

/// The same compressed as it is written: the markup of a long text is never held whole in memory.
std::shared_ptr<const DeflatedContent> deflatedOf(Node root) {
    constexpr size_t piece = 1 << 16;
    struct Writer : pugi::xml_writer {
        ZipDeflater deflater;
        std::vector<char> pending;
        void write(const void* data, size_t size) override {
            const auto* bytes = static_cast<const char*>(data);
            pending.insert(pending.end(), bytes, bytes + size);
            if (pending.size() >= piece)
                flush();
        }
        void flush() {
            deflater.add(QByteArray::fromRawData(pending.data(), int(pending.size())));
            pending.clear();
        }
    } writer;
    writer.pending.reserve(piece + 4096);
    writer.deflater.add(declaration);
    root.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
    writer.flush();
    return std::make_shared<const DeflatedContent>(writer.deflater.finish());
}

template <class Visit>
void forEachBelow(Node parent, const Visit& visit) {
    for (Node child = parent.first_child(); child; child = child.next_sibling()) {
        visit(child);
        forEachBelow(child, visit);
    }
}

Nodes bookmarkEndsIn(Node node) {
    Nodes found;
    if (isBookmarkEnd(node))
        found.push_back(node);
    forEachBelow(node, [&](Node each) {
        if (isBookmarkEnd(each))
            found.push_back(each);
    });
    return found;
}

int idOf(Node bookmarkEnd) {
    return bookmarkEnd.attribute("w:id").as_int() % 1'000'000'000; // leaves room for the numbers of new ones
}
QString keyOf(Node bookmarkStart) {
    return QString::fromUtf8(bookmarkStart.attribute("w:name").value()).toUpper();
}

// Word also puts bookmark ends between paragraphs, cells and rows; inside a paragraph they mean the same place.
void moveBookmarksIntoParagraphs(Node parent, Node& lastParagraph, Nodes& waiting) {
    for (const Node child : Nodes(parent.begin(), parent.end())) {
        if (is(child, "w:p")) {
            const Caret start = startOf(child);
            for (const Node end : std::exchange(waiting, {}))
                moveChild(child, end, start.before);
            lastParagraph = child;
        } else if (is(child, "w:bookmarkEnd") && waiting.empty() && lastParagraph) {
            lastParagraph.append_move(child);
        } else if (isBookmarkEnd(child)) {
            waiting.push_back(child);
        } else {
            moveBookmarksIntoParagraphs(child, lastParagraph, waiting);
        }
    }
}

QByteArray withPortableFonts(QByteArray xml) {
    for (int at = xml.indexOf(" Cyr\""); at >= 0; at = xml.indexOf(" Cyr\"", at + 1)) {
        if (xml.mid(xml.lastIndexOf('<', at), 9) == "<w:rFonts")
            xml.remove(at, 4);
    }
    return xml;
}

} // namespace

Store::Store(Parts parts) : parts_(std::move(parts)) {
    pugi::xml_document package;
    parse(package, "_rels/.rels");
    for (const Node relation : package.document_element().children()) {
        if (QString(relation.attribute("Type").value()).endsWith("/officeDocument"))
            mainPart_ = relation.attribute("Target").value();
    }
    if (mainPart_.startsWith('/'))
        mainPart_.remove(0, 1);
    for (auto& [name, bytes] : parts_) {
        if (name.endsWith(".xml"))
            bytes = withPortableFonts(bytes);
    }
    parts_.try_emplace(relationshipsOf(mainPart_),
                       "<Relationships xmlns='http://schemas.openxmlformats.org/package/2006/relationships'/>");
    parse(text_, mainPart_);
    parse(relationships_, relationshipsOf(mainPart_));
    parse(contentTypes_, contentTypesPart);
    body_ = text_.child("w:document").child("w:body");
    if (!body_)
        throw EgxCommonException("В файле нет текста документа Word.");
    attic_ = text_.append_child("attic");
    // Only names that lie in a buffer of the document itself are shared by its copies; set ones are copied.
    constexpr std::string_view common = "<w:tr/><w:tc/><w:p/><w:r/><w:t xml:space='preserve'/>";
    Node shapes = attic_.append_child("common");
    shapes.append_buffer(common.data(), common.size());
    std::copy(shapes.begin(), shapes.end(), common_.begin());

    // A template becomes a document.
    Node type = contentTypes_.document_element().find_child_by_attribute("PartName", qUtf8Printable('/' + mainPart_));
    if (std::strstr(type.attribute("ContentType").value(), "template.main"))
        setAttribute(type, "ContentType", documentType);

    const Node section = body_.child("w:sectPr") ? body_.child("w:sectPr") : body_.append_child("w:sectPr");
    Node last = section.previous_sibling();
    while (isBookmarkEnd(last))
        last = last.previous_sibling();
    if (!is(last, "w:p") || last.child("w:pPr").child("w:sectPr"))
        body_.insert_child_before("w:p", section);
    indexBookmarks();
}

void Store::parse(pugi::xml_document& document, const QString& part) const {
    const auto found = parts_.find(part);
    if (found == parts_.end())
        throw EgxCommonException(QString("Части \"%1\" в документе нет.").arg(part));
    if (const QString fault = parseJudged(document, found->second, pugi::parse_default | pugi::parse_ws_pcdata_single);
        !fault.isEmpty())
        throw EgxCommonException(QString("Часть \"%1\" документа не является правильным XML. %2").arg(part, fault));
}

void Store::indexBookmarks() {
    Node lastParagraph;
    Nodes waiting;
    moveBookmarksIntoParagraphs(body_, lastParagraph, waiting);
    for (const Node end : waiting)
        lastParagraph.append_move(end);

    for (const Node end : bookmarkEndsIn(body_)) {
        nextBookmarkId_ = std::max(nextBookmarkId_, idOf(end) + 1);
        if (is(end, "w:bookmarkStart")) {
            bookmarks_[idOf(end)] = {end, end};
            bookmarkIds_.insert(keyOf(end), idOf(end));
        } else if (const auto found = bookmarks_.find(idOf(end)); found != bookmarks_.end()) {
            found->second.end = end;
        }
    }
}

std::vector<ZipEntry> Store::serialize() const {
    QSet<QByteArray> usedRelations;
    int drawingId = 0;
    // Names are tested by their first letters before they are compared: this runs for every element and attribute.
    forEachBelow(body_, [&](Node node) {
        if (const char* name = node.name(); name[0] == 'w' && name[1] == 'p' && !std::strcmp(name, "wp:docPr"))
            setAttribute(node, "id", ++drawingId); // pasted drawings must not share an id
        for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
             attribute = attribute.next_attribute()) {
            const char* name = attribute.name();
            if ((name[0] == 'r' && name[1] == ':') || (name[0] == 'o' && !std::strcmp(name, "o:relid")))
                usedRelations.insert(attribute.value());
        }
    });

    // Pictures that were deleted or replaced do not stay hidden in the file.
    Parts parts = parts_;
    pugi::xml_document relationships;
    Node kept = relationships.append_copy(relationships_.document_element());
    QByteArray otherReferences;
    QStringList orphans;
    for (const Node relation : Nodes(kept.begin(), kept.end())) {
        if (relation.attribute("Type").value() == relationKinds + "image" &&
            !usedRelations.contains(relation.attribute("Id").value())) {
            orphans << relation.attribute("Target").value();
            kept.remove_child(relation);
        }
    }
    parts[relationshipsOf(mainPart_)] = bytesOf(kept);
    for (const auto& [name, bytes] : parts) {
        if (name.endsWith(".rels"))
            otherReferences += bytes;
    }
    pugi::xml_document contentTypes;
    Node types = contentTypes.append_copy(contentTypes_.document_element());
    for (const QString& target : orphans) {
        const QString name = folderOf(mainPart_) + target;
        if (!otherReferences.contains(target.toUtf8()) && parts.erase(name))
            types.remove_child(types.find_child_by_attribute("PartName", qUtf8Printable('/' + name)));
    }
    parts[contentTypesPart] = bytesOf(types);
    parts[mainPart_] = {};
    std::vector<ZipEntry> entries;
    for (auto& [name, bytes] : parts) {
        entries.push_back(
            {.name = name, .content = std::move(bytes), .sourceFile = {}, .stored = name.contains("/media/")});
        if (name == mainPart_)
            entries.back().deflated = deflatedOf(body_.parent());
    }
    return entries;
}

QString Store::addPart(const QString& stem, const QString& extension, const QByteArray& bytes, const QString& relation,
                       const QString& contentType) {
    Node relations = relationships_.document_element();
    QString target;
    QString id;
    for (size_t number = parts_.size();; ++number) {
        target = QString("%1%2.%3").arg(stem).arg(number).arg(extension);
        id = QString("rIdK%1").arg(number);
        if (!parts_.count(folderOf(mainPart_) + target) && !relations.find_child_by_attribute("Id", qUtf8Printable(id)))
            break;
    }
    const QString name = folderOf(mainPart_) + target;
    parts_[name] = bytes;
    appendMarkup(relations,
                 QString("<Relationship Id='%1' Type='%2' Target='%3'/>").arg(id, relationKinds + relation, target));
    appendMarkup(contentTypes_.document_element(),
                 QString("<Override PartName='/%1' ContentType='%2'/>").arg(name, contentType));
    return id;
}

Node Store::insert(Node parent, Common kind, Node before) {
    const Node shape = common_[size_t(kind)];
    return before ? parent.insert_copy_before(shape, before) : parent.append_copy(shape);
}

int Store::length(Node node) const {
    if (node == body_) {
        int sum = 0;
        for (Node block = node.first_child(); block; block = block.next_sibling())
            sum += length(block);
        return sum;
    }
    if (node.parent() != body_)
        return measure(node);
    const auto [entry, isNew] = blockLengths_.try_emplace(node.internal_object(), 0);
    if (isNew)
        entry->second = measure(node);
    return entry->second;
}

bool Store::inText(Node node) const {
    while (node && node != body_)
        node = node.parent();
    return bool(node);
}

int Store::positionOf(Node node) const {
    if (!inText(node))
        throw EgxCommonException("Эта часть документа уже удалена.");
    int position = 0;
    for (; node != body_; node = node.parent()) {
        for (Node earlier = node.previous_sibling(); earlier; earlier = earlier.previous_sibling())
            position += length(earlier);
    }
    return position;
}

std::pair<Node, int> Store::locate(int position) const {
    Node node = body_;
    while (!is(node, "w:p")) {
        Node holder;
        int offset = 0;
        for (Node child = node.first_child(); child && position >= 0; child = child.next_sibling()) {
            if (const int size = length(child); size > 0) {
                holder = child;
                offset = std::min(position, size - 1);
                position -= size;
            }
        }
        if (!holder)
            throw EgxCommonException("В документе нет такой позиции.");
        node = holder;
        position = offset;
    }
    return {node, position};
}

void Store::changed(Node node) {
    while (node && node.parent() != body_)
        node = node.parent();
    blockLengths_.erase(node.internal_object());
}

void Store::discard(const Nodes& nodes) {
    Nodes ends;
    for (const Node node : nodes) {
        changed(node);
        attic_.append_move(node);
        for (const Node end : bookmarkEndsIn(node))
            ends.push_back(end);
    }
    for (const Node end : ends) {
        const auto found = bookmarks_.find(idOf(end));
        if (found == bookmarks_.end())
            continue;
        const auto [first, last] = found->second;
        if (inText(first) && !inText(last)) {
            first.parent().insert_move_after(last, first);
        } else if (inText(last) && !inText(first)) {
            last.parent().insert_move_before(first, last);
        } else if (!inText(first)) {
            bookmarkIds_.remove(keyOf(first));
            bookmarks_.erase(found);
        }
    }
}

void Store::rescueBookmarks(Node node, Caret to) {
    for (const Node end : bookmarkEndsIn(node))
        moveChild(to.paragraph, end, to.before);
}

const BookmarkEnds* Store::findBookmark(const QString& name) const {
    const auto found = bookmarks_.find(bookmarkIds_.value(name.toUpper(), -1));
    return found == bookmarks_.end() ? nullptr : &found->second;
}

BookmarkEnds Store::addBookmark(const QString& name, Caret start, Caret end) {
    const int id = nextBookmarkId_++;
    const BookmarkEnds ends{insertChild(start.paragraph, "w:bookmarkStart", start.before),
                            insertChild(end.paragraph, "w:bookmarkEnd", end.before)};
    setAttribute(ends.start, "w:id", id);
    setAttribute(ends.start, "w:name", qUtf8Printable(name));
    setAttribute(ends.end, "w:id", id);
    if (const BookmarkEnds* old = findBookmark(name))
        discard({old->start, old->end});
    bookmarkIds_.insert(name.toUpper(), id);
    return bookmarks_[id] = ends;
}

Nodes& Store::rows(Node table) {
    const auto [entry, isNew] = rows_.try_emplace(table.internal_object());
    if (isNew)
        entry->second = childrenNamed(table, "w:tr");
    return entry->second;
}

Parts blankParts() {
    const QByteArray w = "xmlns:w='http://schemas.openxmlformats.org/wordprocessingml/2006/main'";
    const auto relationship = [](const QByteArray& kind, const QByteArray& target) -> QByteArray {
        return "<Relationship Id='" + kind + "' Type='" + relationKinds.toUtf8() + kind + "' Target='" + target + "'/>";
    };
    const auto relationships = [](const QByteArray& list) -> QByteArray {
        return "<Relationships xmlns='http://schemas.openxmlformats.org/package/2006/relationships'>" + list +
               "</Relationships>";
    };
    const auto type = [](const QByteArray& part, const QByteArray& kind) -> QByteArray {
        return "<Override PartName='/word/" + part +
               ".xml' ContentType='application/vnd.openxmlformats-officedocument.wordprocessingml." + kind + "+xml'/>";
    };
    return {
        {contentTypesPart,
         "<Types xmlns='http://schemas.openxmlformats.org/package/2006/content-types'>"
         "<Default Extension='rels' ContentType='application/vnd.openxmlformats-package.relationships+xml'/>"
         "<Default Extension='xml' ContentType='application/xml'/>" +
             type("document", "document.main") + type("styles", "styles") + type("settings", "settings") + "</Types>"},
        {"_rels/.rels", relationships(relationship("officeDocument", "word/document.xml"))},
        {"word/_rels/document.xml.rels",
         relationships(relationship("styles", "styles.xml") + relationship("settings", "settings.xml"))},
        {"word/document.xml",
         "<w:document " + w +
             "><w:body><w:p/><w:sectPr><w:pgSz w:w='11906' w:h='16838'/><w:pgMar w:top='1134' w:right='850' "
             "w:bottom='1134' w:left='1134' w:header='567' w:footer='567' w:gutter='0'/></w:sectPr></w:body>"
             "</w:document>"},
        {"word/styles.xml",
         "<w:styles " + w +
             "><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii='Times New Roman' w:hAnsi='Times New Roman' "
             "w:cs='Times New Roman'/><w:sz w:val='24'/><w:lang w:val='ru-RU'/></w:rPr></w:rPrDefault><w:pPrDefault/>"
             "</w:docDefaults><w:style w:type='paragraph' w:default='1' w:styleId='Normal'><w:name w:val='Normal'/>"
             "</w:style></w:styles>"},
        {"word/settings.xml", "<w:settings " + w +
                                  "><w:compat><w:compatSetting w:name='compatibilityMode' "
                                  "w:uri='http://schemas.microsoft.com/office/word' w:val='15'/></w:compat>"
                                  "</w:settings>"},
    };
}

} // namespace kivo::docx
