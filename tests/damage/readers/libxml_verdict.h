#pragma once

#include <QByteArray>
#include <QString>

namespace kivo::test {

/// What libxml2 says of bytes as a whole document: network off, no entity expanded, no DTD loaded, its own limits.
struct LibxmlVerdict {
    bool wellFormed = false;
    /// Its reading of whole bytes and its push parser disagree (a U+0000 after the root, say): libxml2 has no verdict.
    bool disputed = false;
    bool doctype = false; ///< it has a DOCTYPE, which our readers refuse
    /// The limit of ours, lower than libxml2's, that a document it takes passes (XmlLimits'), as the message names it;
    /// empty when none.
    QString overLimit;
    /// Undeclared and no UTF-8, it is well-formed when read as windows-1251, as a reader that guesses reads it.
    bool wellFormedAsCp1251 = false;
    int line = 0;       ///< of the first fault
    int pushedLine = 0; ///< of the first fault that the push parser finds, which may stop where a construct began
    QString message;    ///< libxml2's own words for it
};

LibxmlVerdict libxmlVerdict(const QByteArray& bytes);

} // namespace kivo::test
