#include "framework/conversion/core/seq_parser.h"

#include "framework/core/errors.h"
#include "framework/core/text.h"

#include <QFile>
#include <QFileInfo>
#include <libxml/xmlreader.h>

#include <string>

namespace kivo::conversion {
namespace {

constexpr int readerOptions = XML_PARSE_NONET | XML_PARSE_COMPACT | XML_PARSE_NOCDATA;
constexpr qint64 sniffSize = 1 << 16;

QString fromXml(const xmlChar* text) {
    return QString::fromUtf8(reinterpret_cast<const char*>(text));
}

/// The encoding to read a file in when it declares none that it keeps: windows-1251 for bytes that are no UTF-8.
const char* encodingOf(const QByteArray& head) {
    if (head.startsWith("\xEF\xBB\xBF") || head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF"))
        return nullptr;
    const int declarationEnd = head.indexOf("?>");
    if (head.startsWith("<?xml") && declarationEnd > 0 && head.left(declarationEnd).contains("encoding"))
        return nullptr;
    // A multi-byte character cut at the end of the sample is no fault of the file.
    QByteArray sample = head;
    while (!sample.isEmpty() && (static_cast<unsigned char>(sample.back()) & 0xC0) == 0x80)
        sample.chop(1);
    if (!sample.isEmpty() && static_cast<unsigned char>(sample.back()) >= 0xC0)
        sample.chop(1);
    QString decoded;
    const QByteArray reencoded = QString::fromUtf8(sample).toUtf8();
    return reencoded == sample ? nullptr : "windows-1251";
}

bool isBlankText(const xmlChar* text) {
    for (; text && *text; ++text)
        if (*text > ' ')
            return false;
    return true;
}

/// The name with its prefix, "prefix:name"; the name itself, without a copy, when it has none.
const char* qualifiedName(const xmlChar* name, const xmlNs* ns, std::string& buffer) {
    if (!ns || !ns->prefix)
        return reinterpret_cast<const char*>(name);
    buffer.assign(reinterpret_cast<const char*>(ns->prefix));
    buffer += ':';
    buffer += reinterpret_cast<const char*>(name);
    return buffer.c_str();
}

/// Copies libxml2's nodes below `from` into the pugixml element `to`: elements, attributes and texts.
void copyContent(const xmlNode* from, pugi::xml_node to) {
    std::string buffer;
    for (const xmlNode* child = from->children; child; child = child->next) {
        switch (child->type) {
        case XML_ELEMENT_NODE: {
            pugi::xml_node element = to.append_child(qualifiedName(child->name, child->ns, buffer));
            for (const xmlNs* ns = child->nsDef; ns; ns = ns->next) {
                const QByteArray declaration =
                    ns->prefix ? "xmlns:" + QByteArray(reinterpret_cast<const char*>(ns->prefix)) : "xmlns";
                element.append_attribute(declaration.constData()) = reinterpret_cast<const char*>(ns->href);
            }
            for (const xmlAttr* attribute = child->properties; attribute; attribute = attribute->next) {
                xmlChar* value = xmlNodeListGetString(child->doc, attribute->children, 1);
                element.append_attribute(qualifiedName(attribute->name, attribute->ns, buffer)) =
                    value ? reinterpret_cast<const char*>(value) : "";
                xmlFree(value);
            }
            copyContent(child, element);
            break;
        }
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
            if (!isBlankText(child->content))
                to.append_child(pugi::node_pcdata).set_value(reinterpret_cast<const char*>(child->content));
            break;
        case XML_ENTITY_REF_NODE:
            throw EgxCommonException("В документе есть ссылка на сущность XML: такие документы не обрабатываются.");
        default:
            break; // comments and processing instructions
        }
    }
}

} // namespace

struct TgxXMLSeqParser::State {
    xmlTextReaderPtr reader = nullptr;
    QByteArray bytes; // the document, when it was given in memory
    XmlDocument scratch;
    quint64 headers = 0;
    QString lastError;

    ~State() {
        if (reader)
            xmlFreeTextReader(reader);
    }
};

TgxXMLSeqParser::TgxXMLSeqParser() = default;
TgxXMLSeqParser::~TgxXMLSeqParser() = default;

static void recordError(void* state, xmlError* error) {
    auto* self = static_cast<QString*>(state);
    if (error && error->level >= XML_ERR_ERROR && self->isEmpty())
        *self = Format("Строка %d: %s", error->line, QString::fromUtf8(error->message).trimmed());
}

void TgxXMLSeqParser::open(const QString& path) {
    close();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EgxCommonException(Format("Не удаётся открыть файл %s.", path));
    const char* encoding = encodingOf(file.read(sniffSize));
    file.close();
    state_ = std::make_unique<State>();
    state_->reader = xmlReaderForFile(QFile::encodeName(path).constData(), encoding, readerOptions);
    if (!state_->reader)
        throw EgxCommonException(Format("Не удаётся открыть файл %s.", path));
    xmlTextReaderSetStructuredErrorHandler(
        state_->reader, [](void* state, xmlErrorPtr error) { recordError(state, error); }, &state_->lastError);
    size_ = QFileInfo(path).size();
    origin_ = path;
    eof_ = false;
    pending_ = false;
    path_.clear();
    lengths_.clear();
}

void TgxXMLSeqParser::openBytes(const QByteArray& bytes, const QString& origin) {
    close();
    state_ = std::make_unique<State>();
    state_->bytes = bytes;
    state_->reader = xmlReaderForMemory(state_->bytes.constData(), static_cast<int>(state_->bytes.size()),
                                        origin.toUtf8().constData(), encodingOf(bytes.left(sniffSize)), readerOptions);
    if (!state_->reader)
        throw EgxCommonException(Format("Не удаётся прочитать документ %s.", origin));
    xmlTextReaderSetStructuredErrorHandler(
        state_->reader, [](void* state, xmlErrorPtr error) { recordError(state, error); }, &state_->lastError);
    size_ = bytes.size();
    origin_ = origin;
    eof_ = false;
    pending_ = false;
    path_.clear();
    lengths_.clear();
}

void TgxXMLSeqParser::close() {
    state_.reset();
    path_.clear();
    lengths_.clear();
    eof_ = true;
    pending_ = false;
}

bool TgxXMLSeqParser::isOpen() const {
    return state_ != nullptr;
}

void TgxXMLSeqParser::fail(const QString& what) const {
    const QString where = state_ && !state_->lastError.isEmpty() ? state_->lastError : what;
    throw EgxCommonException(Format("Ошибка чтения XML в файле %s.\n\n%s", origin_, where));
}

bool TgxXMLSeqParser::advance() {
    if (pending_) {
        pending_ = false;
        return true;
    }
    const int result = xmlTextReaderRead(state_->reader);
    if (result < 0)
        fail("Документ XML повреждён или обрывается.");
    if (result == 0) {
        eof_ = true;
        return false;
    }
    return true;
}

XmlNode TgxXMLSeqParser::ReadRootElement(
    const std::function<void(const QString& target, const QString& content)>& instruction) {
    XmlNode node;
    bool open = false;
    while (state_ && !eof_) {
        if (!advance())
            return {};
        const int type = xmlTextReaderNodeType(state_->reader);
        if (type == XML_READER_TYPE_PROCESSING_INSTRUCTION && instruction) {
            instruction(fromXml(xmlTextReaderConstName(state_->reader)),
                        fromXml(xmlTextReaderConstValue(state_->reader)));
        } else if (type == XML_READER_TYPE_ELEMENT) {
            pending_ = true;
            ReadNextChildElementHeader(node, open);
            return node;
        } else if (type == XML_READER_TYPE_DOCUMENT_TYPE) {
            throw EgxCommonException("В документе есть объявление DOCTYPE: такие документы не обрабатываются.");
        }
    }
    return {};
}

bool TgxXMLSeqParser::ReadNextChildElementHeader(XmlNode& outNode, bool& outElementIsOpen) {
    while (state_ && !eof_) {
        if (!advance())
            return false;
        xmlTextReaderPtr reader = state_->reader;
        switch (xmlTextReaderNodeType(reader)) {
        case XML_READER_TYPE_ELEMENT: {
            const char* name = reinterpret_cast<const char*>(xmlTextReaderConstName(reader));
            // One element at a time is kept: it is emptied and renamed, and the document made afresh now and then,
            // so that its memory stays that of the largest record.
            pugi::xml_node raw = state_->scratch.raw().document_element();
            if (!raw || ++state_->headers % 512 == 0) {
                raw = state_->scratch.reset(name).raw();
            } else {
                raw.set_name(name);
                raw.remove_attributes();
                raw.remove_children();
            }
            outNode = XmlNode(raw);
            outElementIsOpen = !xmlTextReaderIsEmptyElement(reader);
            while (xmlTextReaderMoveToNextAttribute(reader) == 1)
                raw.append_attribute(reinterpret_cast<const char*>(xmlTextReaderConstName(reader))) =
                    reinterpret_cast<const char*>(xmlTextReaderConstValue(reader));
            xmlTextReaderMoveToElement(reader);
            if (outElementIsOpen)
                push(QString::fromUtf8(name));
            return true;
        }
        case XML_READER_TYPE_END_ELEMENT:
            pop();
            break;
        case XML_READER_TYPE_DOCUMENT_TYPE:
            throw EgxCommonException("В документе есть объявление DOCTYPE: такие документы не обрабатываются.");
        case XML_READER_TYPE_ENTITY_REFERENCE:
            throw EgxCommonException("В документе есть ссылка на сущность XML: такие документы не обрабатываются.");
        default:
            break;
        }
    }
    return false;
}

void TgxXMLSeqParser::ReadAllChildNodes(XmlNode node) {
    if (!state_ || eof_ || xmlTextReaderNodeType(state_->reader) != XML_READER_TYPE_ELEMENT ||
        xmlTextReaderIsEmptyElement(state_->reader))
        return;
    const xmlNode* expanded = xmlTextReaderExpand(state_->reader);
    if (!expanded)
        fail("Документ XML повреждён или обрывается.");
    copyContent(expanded, node.raw());
    // Past the element's end: its content is freed, and its end tag is never seen.
    const int result = xmlTextReaderNext(state_->reader);
    pop();
    if (result < 0)
        fail("Документ XML повреждён или обрывается.");
    if (result == 0)
        eof_ = true;
    else
        pending_ = true;
}

void TgxXMLSeqParser::push(const QString& name) {
    lengths_.push_back(static_cast<int>(path_.size()));
    path_ += '/';
    path_ += name;
}

void TgxXMLSeqParser::pop() {
    if (lengths_.empty())
        return;
    path_.truncate(lengths_.back());
    lengths_.pop_back();
}

QString TgxXMLSeqParser::NodePathAsString() const {
    return path_.isEmpty() ? QString("/") : path_;
}

qint64 TgxXMLSeqParser::StreamPosition() const {
    if (!state_ || !state_->reader)
        return 0;
    return qBound<qint64>(0, xmlTextReaderByteConsumed(state_->reader), size_);
}

} // namespace kivo::conversion
