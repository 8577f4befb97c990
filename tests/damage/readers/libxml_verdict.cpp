#include "tests/damage/readers/libxml_verdict.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <memory>

namespace kivo::test {
namespace {

using Context = std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)>;
using Tree = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

constexpr int options = XML_PARSE_NONET;

/// Keeps the first fault that libxml2 reports (namespaces are the schema's matter) and libxml2's own report quiet.
class FirstFault {
public:
    explicit FirstFault(LibxmlVerdict& verdict) {
        xmlSetStructuredErrorFunc(&verdict, [](void* into, xmlErrorPtr error) {
            auto& verdict = *static_cast<LibxmlVerdict*>(into);
            if (error->level >= XML_ERR_ERROR && error->domain != XML_FROM_NAMESPACE && verdict.message.isEmpty()) {
                verdict.line = error->line;
                verdict.message = QString::fromUtf8(error->message).trimmed();
            }
        });
    }
    ~FirstFault() { xmlSetStructuredErrorFunc(nullptr, nullptr); }
};

/// The push parser's verdict on the same bytes, given in one piece.
bool pushedWellFormed(const QByteArray& bytes) {
    LibxmlVerdict ignored;
    const FirstFault quiet(ignored);
    // The first bytes go with the context, which tells the encoding by them.
    const int head = int(std::min<qsizetype>(bytes.size(), 4));
    const Context context(xmlCreatePushParserCtxt(nullptr, nullptr, bytes.constData(), head, "document.xml"),
                          &xmlFreeParserCtxt);
    xmlCtxtUseOptions(context.get(), options);
    xmlParseChunk(context.get(), bytes.constData() + head, int(bytes.size()) - head, 1);
    const Tree document(context->myDoc, &xmlFreeDoc);
    return context->wellFormed && document;
}

} // namespace

LibxmlVerdict libxmlVerdict(const QByteArray& bytes) {
    static const bool initialised = (xmlInitParser(), true);
    (void)initialised;
    LibxmlVerdict verdict;
    {
        const FirstFault first(verdict);
        const Context context(xmlNewParserCtxt(), &xmlFreeParserCtxt);
        const Tree document(
            xmlCtxtReadMemory(context.get(), bytes.constData(), int(bytes.size()), "document.xml", nullptr, options),
            &xmlFreeDoc);
        verdict.wellFormed = document && context->wellFormed;
        verdict.doctype = document && (document->intSubset || document->extSubset);
    }
    verdict.disputed = verdict.wellFormed != pushedWellFormed(bytes);
    if (verdict.wellFormed) {
        verdict.line = 0;
        verdict.message.clear();
    }
    return verdict;
}

} // namespace kivo::test
