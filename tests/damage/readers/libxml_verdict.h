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
    int line = 0;         ///< of the first fault
    QString message;      ///< libxml2's own words for it
};

LibxmlVerdict libxmlVerdict(const QByteArray& bytes);

} // namespace kivo::test
