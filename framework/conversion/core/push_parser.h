#pragma once

#include "framework/conversion/core/seq_parser.h"

#include <QString>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

namespace kivo::conversion {

/// libxml2's push parser as the reader and the check run it: the reader's options, the encoding that the file is read
/// in, and the handlers of `State` for what the reader's rules ask about. Null when libxml2 cannot make one.
template <class State>
xmlParserCtxtPtr createPushParser(State* state, const char* encoding, const QString& origin) {
    xmlSAXHandler handler{};
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = &State::startElement;
    handler.endElementNs = &State::endElement;
    handler.characters = &State::characters;
    handler.ignorableWhitespace = &State::characters;
    handler.cdataBlock = &State::characters;
    handler.comment = &State::comment;
    handler.processingInstruction = &State::instruction;
    handler.internalSubset = &State::doctype;
    handler.reference = &State::reference;
    handler.serror = &State::error;
    xmlParserCtxtPtr parser = xmlCreatePushParserCtxt(&handler, state, nullptr, 0, origin.toUtf8().constData());
    if (!parser)
        return nullptr;
    xmlCtxtUseOptions(parser, xmlReadOptions);
    if (encoding)
        if (xmlCharEncodingHandlerPtr recoder = xmlFindCharEncodingHandler(encoding))
            xmlSwitchToEncoding(parser, recoder);
    return parser;
}

} // namespace kivo::conversion
