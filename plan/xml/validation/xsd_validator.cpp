#include "plan/xml/validation/xsd_validator.h"

#include "framework/core/paths.h"
#include "framework/xml/schema_files.h"
#include "plan/xml/validation/streamed_bytes.h"
#include "plan/xml/validation/validation_messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <functional>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/schemasInternals.h>
#include <libxml/xmlschemas.h>
#include <vector>

namespace kivo {
namespace {

template <auto release>
struct Release {
    void operator()(auto* pointer) const { release(pointer); }
};
using Tree = std::unique_ptr<xmlDoc, Release<xmlFreeDoc>>;
using Schema = std::unique_ptr<xmlSchema, Release<xmlSchemaFree>>;
using SchemaParser = std::unique_ptr<xmlSchemaParserCtxt, Release<xmlSchemaFreeParserCtxt>>;

constexpr int parseOptions = XML_PARSE_NONET | XML_PARSE_BIG_LINES | XML_PARSE_COMPACT;
constexpr int mostFindingsShown = 30;

QString fromXml(const void* text) {
    return QString::fromUtf8(static_cast<const char*>(text));
}

QByteArray fileUrl(const QString& path) {
    return QUrl::fromLocalFile(path).toEncoded(QUrl::FullyEncoded).replace('&', "%26").replace('\'', "%27");
}

/// The schema's bytes with every schemaLocation turned into the address of a local file.
QByteArray withLocalImports(const QByteArray& schema, const QString& path) {
    static const QRegularExpression attribute(R"(\sschemaLocation\s*=\s*(["'])(.*?)\1)");
    QByteArray result;
    int copied = 0;
    // Read as Latin-1, positions in the text are positions in the bytes whatever the file's encoding.
    for (auto matches = attribute.globalMatch(QString::fromLatin1(schema)); matches.hasNext();) {
        const QRegularExpressionMatch match = matches.next();
        const QString location = QString::fromUtf8(match.captured(2).toLatin1());
        result += schema.mid(copied, match.capturedStart(2) - copied) + fileUrl(importedFile(path, location));
        copied = match.capturedEnd(2);
    }
    return result + schema.mid(copied);
}

/// Routes libxml2's file loading and errors to us. Both hooks belong to the whole process, and so to the host:
/// they are put back as soon as the work is done.
class Libxml2Session {
public:
    explicit Libxml2Session(bool loadSchemas)
        : loader_(xmlGetExternalEntityLoader()), handler_(xmlStructuredError), handlerData_(xmlStructuredErrorContext) {
        current_ = this;
        loadSchemas_ = loadSchemas;
        xmlSetExternalEntityLoader(load);
        xmlSetStructuredErrorFunc(this, record);
    }
    ~Libxml2Session() {
        current_ = nullptr;
        xmlSetExternalEntityLoader(loader_);
        xmlSetStructuredErrorFunc(handlerData_, handler_);
    }
    Libxml2Session(const Libxml2Session&) = delete;
    Libxml2Session& operator=(const Libxml2Session&) = delete;

    const std::vector<SchemaFinding>& found() const { return found_; }

    QStringList findings() const {
        if (total_ <= findings_.size())
            return findings_;
        return findings_ + QStringList{QString("И другие ошибки: %1.").arg(total_ - findings_.size())};
    }

    static void record(void* session, xmlError* error) {
        if (error->level >= XML_ERR_ERROR)
            static_cast<Libxml2Session*>(session)->add(*error);
    }

private:
    void add(const xmlError& error) {
        if (++total_ > mostFindingsShown)
            return;
        auto* node = static_cast<xmlNode*>(error.node);
        if (error.domain == XML_FROM_SCHEMASV && node) {
            const QString message = fromXml(error.message).trimmed();
            static const QRegularExpression attribute(R"(^Element '[^']*', attribute '(?:\{[^}]*\})?([^']*)')");
            found_.push_back(
                {int(xmlGetLineNo(node)), elementPath(node), attribute.match(message).captured(1), message});
            findings_ << QString("Строка %1, %2: %3")
                             .arg(QString::number(xmlGetLineNo(node)), elementPath(node),
                                  explainValidityError(fromXml(error.message)));
        } else
            findings_ << QString("Строка %1: %2").arg(QString::number(error.line), fromXml(error.message).trimmed());
    }

    /// "/MP/Package/NewParcel[2]/Area": local names, numbered where a name repeats.
    static QString elementPath(const xmlNode* node) {
        QString path;
        for (; node && node->parent; node = node->parent) {
            if (node->type != XML_ELEMENT_NODE)
                continue;
            int position = 0, namesakes = 0;
            for (const xmlNode* sibling = node->parent->children; sibling; sibling = sibling->next) {
                if (sibling->type == XML_ELEMENT_NODE && xmlStrEqual(sibling->name, node->name))
                    ++namesakes;
                if (sibling == node)
                    position = namesakes;
            }
            path.prepend('/' + fromXml(node->name) + (namesakes > 1 ? QString("[%1]").arg(position) : QString()));
        }
        return path;
    }

    static xmlParserInput* load(const char* url, const char* id, xmlParserCtxt* parser) {
        if (!current_) // another thread of the host
            return xmlNoNetExternalEntityLoader(url, id, parser);
        const bool isEntity = parser && parser->inputNr > 0;
        if (!current_->loadSchemas_ || isEntity)
            return nullptr;
        const QString path = QUrl::fromEncoded(url).toLocalFile();
        QFile file(path);
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
            current_->findings_ << QString("Не найден файл схемы (%1).").arg(path);
            ++current_->total_;
            return nullptr;
        }
        const QByteArray bytes = withLocalImports(file.readAll(), path);
        xmlParserInput* input = xmlNewIOInputStream(
            parser, xmlParserInputBufferCreateMem(bytes.constData(), bytes.size(), XML_CHAR_ENCODING_NONE),
            XML_CHAR_ENCODING_NONE);
        if (input)
            input->filename = reinterpret_cast<char*>(xmlCharStrdup(url));
        return input;
    }

    static inline thread_local Libxml2Session* current_ = nullptr;
    xmlExternalEntityLoader loader_;
    xmlStructuredErrorFunc handler_;
    void* handlerData_;
    bool loadSchemas_ = false;
    QStringList findings_;
    std::vector<SchemaFinding> found_;
    int total_ = 0;
};

} // namespace

struct TXSDValidator::State {
    std::vector<Schema> schemas;
    Tree document;

    bool addSchema(const SchemaParser& parser, const QString& name, QStringList& errors) {
        Libxml2Session session(true);
        xmlSchemaSetParserStructuredErrors(parser.get(), Libxml2Session::record, &session);
        Schema schema(xmlSchemaParse(parser.get()));
        if (!schema) {
            errors = QStringList{QString("Не удалось загрузить схему XSD (%1).").arg(name)} + session.findings();
            return false;
        }
        schemas.push_back(std::move(schema));
        return true;
    }

    bool parse(const QByteArray& bytes, const char* encoding, QStringList& errors) {
        Libxml2Session session(false);
        document.reset(xmlReadMemory(bytes.constData(), bytes.size(), nullptr, encoding, parseOptions));
        // An undeclared prefix still gives a tree, but no receiver would accept the file.
        if (document && session.findings().isEmpty())
            return true;
        document.reset();
        errors = QStringList{"Документ не является правильным XML."} + session.findings();
        return false;
    }

    /// Reads the document with `parse`, checking it against the one schema as it is read. With no handler of the
    /// parser's own behind the schema's, no tree is built.
    bool validWhileRead(xmlParserCtxt* parser, const std::function<void()>& parse) const {
        if (schemas.size() != 1)
            return false;
        Libxml2Session session(false);
        const std::unique_ptr<xmlSchemaValidCtxt, Release<xmlSchemaFreeValidCtxt>> check(
            xmlSchemaNewValidCtxt(schemas.front().get()));
        if (!check || !parser)
            return false;
        xmlSchemaSetValidStructuredErrors(check.get(), Libxml2Session::record, &session);
        xmlCtxtUseOptions(parser, parseOptions);
        xmlSAXHandler* const builder = parser->sax;
        parser->sax = nullptr;
        const xmlSchemaSAXPlugPtr plug = xmlSchemaSAXPlug(check.get(), &parser->sax, &parser->userData);
        if (plug) {
            parse();
            xmlSchemaSAXUnplug(plug);
        }
        parser->sax = builder;
        return plug && parser->wellFormed && xmlSchemaIsValid(check.get()) == 1 && session.findings().isEmpty();
    }

    xmlSchema* schemaOfDocument() const {
        const xmlNs* space = xmlDocGetRootElement(document.get())->ns;
        for (const Schema& schema : schemas)
            if (fromXml(schema->targetNamespace) == fromXml(space ? space->href : nullptr))
                return schema.get();
        return schemas.front().get();
    }
};

TXSDValidator::TXSDValidator() : state_(std::make_unique<State>()) {
    xmlInitParser();
}

TXSDValidator::~TXSDValidator() = default;

bool TXSDValidator::AddXsdFile(const QString& fileName) {
    const QByteArray url = fileUrl(QFileInfo(resolvePath(fileName)).absoluteFilePath());
    return state_->addSchema(SchemaParser(xmlSchemaNewParserCtxt(url.constData())), fileName, errors_);
}

bool TXSDValidator::AddXsd(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return state_->addSchema(SchemaParser(xmlSchemaNewMemParserCtxt(bytes.constData(), bytes.size())), "текст",
                             errors_);
}

bool TXSDValidator::ParseXmlFile(const QString& fileName) {
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly))
        return state_->parse(file.readAll(), nullptr, errors_);
    state_->document.reset();
    errors_ = QStringList{QString("Не удалось прочитать файл (%1).").arg(fileName)};
    return false;
}

bool TXSDValidator::ParseXmlBytes(const QByteArray& bytes) {
    return state_->parse(bytes, nullptr, errors_);
}

bool TXSDValidator::ParseXml(const QString& text) {
    return state_->parse(text.toUtf8(), "UTF-8", errors_);
}

bool TXSDValidator::Valid() {
    if (!state_->document || state_->schemas.empty()) {
        if (errors_.isEmpty())
            errors_ << (state_->document ? "Не загружена схема XSD." : "Не загружен документ XML.");
        return false;
    }
    Libxml2Session session(false);
    const std::unique_ptr<xmlSchemaValidCtxt, Release<xmlSchemaFreeValidCtxt>> check(
        xmlSchemaNewValidCtxt(state_->schemaOfDocument()));
    xmlSchemaSetValidStructuredErrors(check.get(), Libxml2Session::record, &session);
    if (xmlSchemaValidateDoc(check.get(), state_->document.get()) == 0)
        return true;
    errors_ = session.findings();
    found_ = session.found();
    if (errors_.isEmpty())
        errors_ << "Не удалось проверить документ по схеме XSD.";
    return false;
}

bool TXSDValidator::ValidStream(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) && ValidStreamBytes(file.readAll());
}

bool TXSDValidator::ValidStreamBytes(const QByteArray& bytes) {
    const std::unique_ptr<xmlParserCtxt, Release<xmlFreeParserCtxt>> parser(
        xmlCreateMemoryParserCtxt(bytes.constData(), int(bytes.size())));
    return state_->validWhileRead(parser.get(), [&] { xmlParseDocument(parser.get()); });
}

bool TXSDValidator::ValidStreamBytes(const StreamedBytes& bytes) {
    const std::unique_ptr<xmlParserCtxt, Release<xmlFreeParserCtxt>> parser(
        xmlCreatePushParserCtxt(nullptr, nullptr, nullptr, 0, nullptr));
    return state_->validWhileRead(parser.get(), [&] {
        bytes.read(
            [&](const QByteArray& piece) { xmlParseChunk(parser.get(), piece.constData(), int(piece.size()), 0); });
        xmlParseChunk(parser.get(), nullptr, 0, 1);
    });
}

QString TXSDValidator::Findings(const QByteArray& document) {
    // Most files are valid: those are read once without a tree, and only the others again for their findings.
    if (ValidStreamBytes(document))
        return {};
    return ParseXmlBytes(document) && Valid() ? QString() : Error();
}

QString TXSDValidator::Findings(const StreamedBytes& document) {
    if (ValidStreamBytes(document) || document.abandoned())
        return {};
    return ParseXmlBytes(document.whole()) && Valid() ? QString() : Error();
}

QString XMLValidator(const QString& schema, const QString& xmlName) {
    TXSDValidator validator;
    if (!validator.AddXsdFile(schema))
        return validator.Error();
    QFile file(xmlName);
    if (!file.open(QIODevice::ReadOnly))
        return QString("Не удалось прочитать файл (%1).").arg(xmlName);
    return validator.Findings(file.readAll());
}

QString XMLValidator(const QString& schema, const QByteArray& document) {
    TXSDValidator validator;
    return validator.AddXsdFile(schema) ? validator.Findings(document) : validator.Error();
}

} // namespace kivo
