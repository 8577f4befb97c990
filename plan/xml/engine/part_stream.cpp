#include "plan/xml/engine/part_stream.h"

#include "framework/core/errors.h"
#include "framework/core/text.h"
#include "plan/xml/finishing/finishing_passes.h"

#include <algorithm>

namespace kivo {

PartStream::PartStream(XmlNode root, const PartFinishing& finishing, pugi::xml_writer& sink, PartReader& reader,
                       KeptWhole& keptWhole)
    : root_(root.raw()), finishing_(finishing), sink_(sink), reader_(reader), keptWhole_(keptWhole) {
    XmlDocument::writeDeclaration(sink_);
}

void PartStream::partsDone(XmlNode element) {
    line_.clear();
    for (pugi::xml_node at = element.raw(); at.type() == pugi::node_element; at = at.parent())
        line_.push_back(at);
    std::reverse(line_.begin(), line_.end());
    if (line_.empty() || line_.front() != root_)
        return;
    // Something after an element of the line would still be in the making.
    for (std::size_t level = 1; level < line_.size(); ++level)
        if (line_[level] != line_[level - 1].last_child())
            return;
    std::size_t common = 0;
    while (common < open_.size() && common < line_.size() && open_[common].element == line_[common])
        ++common;

    // Nothing is written unless everything can be: the elements of the line open, and no whole part waits for what
    // follows it. What is open below the common line is whole, and is closed.
    prefixes_.resize(line_.size());
    for (std::size_t level = 0; level < line_.size(); ++level) {
        if (level < common) {
            prefixes_[level] = open_[level].prefix;
            continue;
        }
        prefixes_[level] = finishing_.name(XmlNode(line_[level]), level ? prefixes_[level - 1] : std::string());
        if (!finishing_.opens(XmlNode(line_[level])) || !reader_.opens(XmlNode(line_[level])))
            return;
    }
    const std::size_t first = common ? common - 1 : 0;
    const auto endOf = [&](std::size_t level) {
        return level + 1 < line_.size() ? line_[level + 1] : pugi::xml_node();
    };
    for (std::size_t level = first; level < line_.size(); ++level) {
        const pugi::xml_node closing =
            level + 1 == common && common < open_.size() ? open_[common].element : pugi::xml_node();
        for (pugi::xml_node child = line_[level].first_child(); child != endOf(level); child = child.next_sibling())
            if (child.type() == pugi::node_element && child != closing && finishing_.waitsForSiblings(XmlNode(child)))
                return;
    }

    while (open_.size() > common)
        close();
    std::size_t deepest = line_.size();
    for (std::size_t level = first; level < line_.size(); ++level) {
        finishing_.finish(XmlNode(line_[level]), prefixes_[level], endOf(level));
        if (line_[level].first_child() != endOf(level))
            deepest = level;
    }
    if (deepest < line_.size())
        for (std::size_t level = first; level <= deepest; ++level) {
            if (level == open_.size())
                open(line_[level], prefixes_[level]);
            writeRun(line_[level], endOf(level));
        }
    // All that the run's list named is written out or gone: only the open line is left.
    keptWhole_.clear();
}

void PartStream::end() {
    const bool streamed = !open_.empty();
    while (!open_.empty())
        close();
    if (!streamed) {
        const std::string prefix = finishing_.name(XmlNode(root_), {});
        finishing_.finish(XmlNode(root_), prefix, {});
        finishing_.open(XmlNode(root_));
        for (XmlNode child = XmlNode(root_).firstChild(); child; child = child.nextSibling())
            finishing_.settle(child);
        XmlNode(root_).write(sink_);
        reader_.read(XmlNode(root_));
    }
    keptWhole_.clear();
}

void PartStream::writeRun(pugi::xml_node parent, pugi::xml_node end) {
    for (pugi::xml_node child = parent.first_child(), next; child != end; child = next) {
        next = child.next_sibling();
        const bool element = child.type() == pugi::node_element;
        if (element)
            finishing_.settle(XmlNode(child));
        XmlNode(child).write(sink_);
        if (element)
            reader_.read(XmlNode(child));
        parent.remove_child(child);
    }
}

void PartStream::open(pugi::xml_node element, std::string prefix) {
    finishing_.open(XmlNode(element));
    Open& opened = open_.emplace_back(Open{element, std::move(prefix), XmlNode(element).startTag()});
    write(opened.startTag);
}

void PartStream::close() {
    const Open closing = std::move(open_.back());
    finishing_.finish(XmlNode(closing.element), closing.prefix, {});
    writeRun(closing.element, {});
    // A writer that changed an element above the parts that it handed on would have the start tag written wrongly.
    if (XmlNode(closing.element).startTag() != closing.startTag)
        throw EgxException(Format("XML не сформирован: элемент %s изменён после того, как записан.",
                                  QString::fromUtf8(closing.element.name())));
    write(XmlNode(closing.element).endTag());
    open_.pop_back();
    if (closing.element.parent().type() == pugi::node_element)
        closing.element.parent().remove_child(closing.element);
}

void PartStream::write(const std::string& text) {
    sink_.write(text.data(), text.size());
}

} // namespace kivo
