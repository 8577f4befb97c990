#include "tests/damage/readers/libxml_verdict.h"

#include "framework/core/xml_judge.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <QRegularExpression>

#include <algorithm>
#include <memory>

namespace kivo::test {
namespace {

using Context = std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)>;
using Tree = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

constexpr int options = XML_PARSE_NONET;

void quiet(void*, const char*, ...) {}

/// Keeps the first fault that libxml2 reports (namespaces are the schema's matter) and libxml2's own report quiet.
class FirstFault {
public:
    explicit FirstFault(LibxmlVerdict& verdict) {
        xmlSetGenericErrorFunc(nullptr, &quiet);
        xmlSetStructuredErrorFunc(&verdict, [](void* into, xmlErrorPtr error) {
            auto& verdict = *static_cast<LibxmlVerdict*>(into);
            if (error->level >= XML_ERR_ERROR && error->domain != XML_FROM_NAMESPACE && verdict.message.isEmpty()) {
                verdict.line = error->line;
                verdict.message = QString::fromUtf8(error->message).trimmed();
            }
        });
    }
    ~FirstFault() {
        xmlSetStructuredErrorFunc(nullptr, nullptr);
        xmlSetGenericErrorFunc(nullptr, nullptr);
    }
};

/// The push parser's verdict on the same bytes, given in one piece; `line` gets the line of its first fault.
bool pushedWellFormed(const QByteArray& bytes, int& line) {
    LibxmlVerdict pushed;
    const FirstFault first(pushed);
    // The first bytes go with the context, which tells the encoding by them.
    const int head = int(std::min<qsizetype>(bytes.size(), 4));
    const Context context(xmlCreatePushParserCtxt(nullptr, nullptr, bytes.constData(), head, "document.xml"),
                          &xmlFreeParserCtxt);
    xmlCtxtUseOptions(context.get(), options);
    const int fault = xmlParseChunk(context.get(), bytes.constData() + head, int(bytes.size()) - head, 1);
    const Tree document(context->myDoc, &xmlFreeDoc);
    line = pushed.line;
    return fault == 0 && context->wellFormed && document;
}

/// The deepest nesting of elements below `node`, and the longest text, value, comment or instruction.
void measure(const xmlNode* node, int depth, int& deepest, qsizetype& longest) {
    for (; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE) {
            deepest = std::max(deepest, depth);
            for (const xmlAttr* attribute = node->properties; attribute; attribute = attribute->next)
                if (attribute->children && attribute->children->content)
                    longest = std::max<qsizetype>(longest,
                                                  qstrlen(reinterpret_cast<const char*>(attribute->children->content)));
            measure(node->children, depth + 1, deepest, longest);
        } else if (node->content) {
            longest = std::max<qsizetype>(longest, qstrlen(reinterpret_cast<const char*>(node->content)));
        }
    }
}

/// Which of our lower limits a document that libxml2 takes passes.
QString overLimit(const xmlDoc* document) {
    int deepest = 0;
    qsizetype longest = 0;
    measure(document->children, 0, deepest, longest); // the root at 0: levels below it
    if (deepest > XmlLimits::depth)
        return QString::number(XmlLimits::depth);
    if (longest > XmlLimits::text)
        return QString::number(XmlLimits::text);
    return {};
}

/// libxml2's reading of whole bytes, in the encoding given or else the one that they tell.
struct Reading {
    Tree document{nullptr, &xmlFreeDoc};
    bool wellFormed = false;
};

Reading readWhole(const QByteArray& bytes, const char* encoding) {
    const Context context(xmlNewParserCtxt(), &xmlFreeParserCtxt);
    Reading reading;
    reading.document.reset(
        xmlCtxtReadMemory(context.get(), bytes.constData(), int(bytes.size()), "document.xml", encoding, options));
    reading.wellFormed = reading.document && context->wellFormed;
    return reading;
}

/// Whether libxml2 takes the bytes when it is told their encoding.
bool wellFormedIn(const QByteArray& bytes, const char* encoding) {
    LibxmlVerdict ignored;
    const FirstFault quiet(ignored);
    return readWhole(bytes, encoding).wellFormed;
}

/// Neither a byte order mark nor an encoding in the declaration.
bool undeclared(const QByteArray& bytes) {
    static const QRegularExpression declared(R"(^<\?xml[^>]*encoding)");
    return !bytes.startsWith("\xEF\xBB\xBF") && !bytes.startsWith("\xFF\xFE") && !bytes.startsWith("\xFE\xFF") &&
           !QString::fromLatin1(bytes.left(200)).contains(declared);
}

} // namespace

LibxmlVerdict libxmlVerdict(const QByteArray& bytes) {
    static const bool initialised = (xmlInitParser(), true);
    (void)initialised;
    LibxmlVerdict verdict;
    {
        const FirstFault first(verdict);
        const Reading reading = readWhole(bytes, nullptr);
        const xmlDoc* document = reading.document.get();
        verdict.wellFormed = reading.wellFormed;
        verdict.doctype = document && (document->intSubset || document->extSubset);
        if (document)
            verdict.overLimit = overLimit(document);
    }
    verdict.disputed = verdict.wellFormed != pushedWellFormed(bytes, verdict.pushedLine);
    verdict.wellFormedAsCp1251 = !verdict.wellFormed && undeclared(bytes) && wellFormedIn(bytes, "windows-1251");
    if (verdict.wellFormed) {
        verdict.line = verdict.pushedLine = 0;
        verdict.message.clear();
    }
    return verdict;
}

} // namespace kivo::test
