#include "platform/office/docx/runs.h"

#include <climits>

namespace kivo::docx {

namespace {

constexpr int container = -1;
constexpr int invisible = 0;

/// The character that an element stands for, or one of the two values above.
int characterOf(Node node) {
    if (is(node, "w:r") || is(node, "w:p") || is(node, "w:tc") || is(node, "w:tr"))
        return container;
    if (isProperties(node) || is(node, "w:del") || is(node, "w:moveFrom") || is(node, "mc:AlternateContent"))
        return invisible;
    if (is(node, "w:br") || is(node, "w:cr"))
        return std::strcmp(node.attribute("w:type").value(), "page") ? '\v' : '\f';
    if (is(node, "w:drawing"))
        return node.child("wp:inline") ? 1 : invisible;
    static constexpr std::pair<const char*, int> atoms[] = {{"w:tab", '\t'},        {"w:noBreakHyphen", 0x2011},
                                                            {"w:softHyphen", 0xAD}, {"w:sym", '('},
                                                            {"w:pict", 1},          {"w:object", 1}};
    for (const auto& [name, character] : atoms) {
        if (is(node, name))
            return character;
    }
    return container;
}

int utf16Length(const char* utf8) {
    int length = 0;
    for (; *utf8; ++utf8) {
        const auto byte = static_cast<unsigned char>(*utf8);
        length += ((byte & 0xC0) != 0x80) + (byte >= 0xF0);
    }
    return length;
}

void fillText(Node element, const QString& text) {
    if (!element.attribute("xml:space"))
        element.append_attribute("xml:space") = "preserve";
    element.text().set(text.toUtf8().constData());
}

Node withProperties(Node run, Node runProperties) {
    if (runProperties)
        run.append_copy(runProperties);
    return run;
}

QString markOf(Node node) {
    if (is(node, "w:tr") || (is(node.parent(), "w:tc") && !node.next_sibling()))
        return "\r\a";
    return node.child("w:pPr").child("w:sectPr") ? "\f" : "\r";
}

/// Gives the child of `parent` that starts at the offset, splitting the one that spans it.
Node splitChildren(Node parent, int offset) {
    for (Node child = parent.first_child(); child; child = child.next_sibling()) {
        const int length = measure(child);
        if (offset >= length) {
            offset -= length;
            continue;
        }
        if (offset == 0)
            return child;
        Node tail = parent.insert_child_after(child.name(), child);
        for (const pugi::xml_attribute attribute : child.attributes())
            tail.append_copy(attribute);
        if (is(child, "w:t")) {
            const QString text = QString::fromUtf8(child.child_value());
            fillText(child, text.left(offset));
            fillText(tail, text.mid(offset));
            return tail;
        }
        if (isProperties(child.first_child()))
            tail.append_copy(child.first_child());
        for (Node moved = splitChildren(child, offset); moved;)
            tail.append_move(std::exchange(moved, moved.next_sibling()));
        return tail;
    }
    return {};
}

} // namespace

int measure(Node node) {
    if (is(node, "w:t"))
        return utf16Length(node.child_value());
    if (const int character = characterOf(node); character != container)
        return character == invisible ? 0 : 1;
    int length = is(node, "w:p") || is(node, "w:tr") ? 1 : 0;
    for (Node child = node.first_child(); child; child = child.next_sibling())
        length += measure(child);
    return length;
}

namespace {

void read(Node node, int& position, int from, int to, QString& text) {
    const auto emitOne = [&](const QString& shown) {
        if (position >= from && position < to)
            text += shown;
        ++position;
    };
    if (is(node, "w:t")) {
        const QString own = QString::fromUtf8(node.child_value());
        const int skipped = std::max(0, from - position);
        text += own.mid(skipped, std::max(0, to - position - skipped));
        position += own.size();
    } else if (const int character = characterOf(node); character == container) {
        for (Node child = node.first_child(); child && position < to; child = child.next_sibling())
            read(child, position, from, to, text);
        if (is(node, "w:p") || is(node, "w:tr"))
            emitOne(markOf(node));
    } else if (character != invisible) {
        emitOne(QChar(character));
    }
}

} // namespace

void readText(Node node, int from, int to, QString& text) {
    int position = 0;
    read(node, position, from, to, text);
}

QString textOf(Node node) {
    QString text;
    readText(node, 0, INT_MAX, text);
    return text;
}

Caret startOf(Node paragraph) {
    const Node first = paragraph.first_child();
    return {paragraph, is(first, "w:pPr") ? first.next_sibling() : first};
}

Caret behind(Node inlineNode) {
    while (inlineNode && !is(inlineNode.parent(), "w:p"))
        inlineNode = inlineNode.parent();
    return {inlineNode.parent(), inlineNode.next_sibling()};
}

Caret caretAt(Node paragraph, int offset) {
    return {paragraph, splitChildren(paragraph, offset)};
}

Caret caretAt(const Store& store, int position) {
    const auto [paragraph, offset] = store.locate(position);
    return caretAt(paragraph, offset);
}

Nodes contentBefore(Caret caret) {
    Nodes content;
    for (Node child = startOf(caret.paragraph).before; child != caret.before; child = child.next_sibling())
        content.push_back(child);
    return content;
}

Node formatAt(Caret caret) {
    const Node last = caret.before ? caret.before.previous_sibling() : caret.paragraph.last_child();
    Node run = is(last, "w:r") ? last : last.previous_sibling("w:r");
    if (!run)
        run = caret.paragraph.child("w:r");
    return run ? run.child("w:rPr") : caret.paragraph.child("w:pPr").child("w:rPr");
}

Node splitParagraph(Store& store, Caret caret) {
    Node head = caret.paragraph.parent().insert_child_before("w:p", caret.paragraph);
    if (Node properties = caret.paragraph.child("w:pPr")) {
        head.append_copy(properties).remove_child("w:sectPr");
        properties.remove_child("w:pageBreakBefore");
    }
    for (const Node child : contentBefore(caret))
        head.append_move(child);
    store.changed(caret.paragraph);
    return head;
}

Node insertRun(Caret caret, Node runProperties) {
    return withProperties(insertChild(caret.paragraph, "w:r", caret.before), runProperties);
}

int writeText(Store& store, Caret caret, const QString& text, Node runProperties) {
    int written = 0;
    Node run;
    QString pending;
    const auto currentRun = [&] {
        if (!run)
            run = withProperties(store.insert(caret.paragraph, Store::Common::Run, caret.before), runProperties);
        return run;
    };
    const auto flush = [&] {
        written += pending.size();
        if (!pending.isEmpty())
            fillText(store.insert(currentRun(), Store::Common::Text, {}), std::exchange(pending, {}));
    };
    for (int i = 0; i < text.size(); ++i) {
        const ushort code = text[i].unicode();
        if (code >= ' ' && code < 0xFFFE) {
            pending += text[i];
        } else if (code == '\r' || (code == '\n' && (i == 0 || text[i - 1] != '\r'))) {
            flush();
            splitParagraph(store, caret);
            run = {};
            ++written;
        } else if (code == '\t' || code == '\v' || code == '\f') {
            flush();
            const Node element = currentRun().append_child(code == '\t' ? "w:tab" : "w:br");
            if (code == '\f')
                setAttribute(element, "w:type", "page");
            ++written;
        }
    }
    flush();
    store.changed(caret.paragraph);
    return written;
}

} // namespace kivo::docx
