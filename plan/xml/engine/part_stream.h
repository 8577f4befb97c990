#pragma once

#include "framework/core/xml.h"
#include "plan/xml/finishing/namespaces.h"

#include <string>
#include <vector>

// A document that is written out while it is built: the check and the packing read its first rows while the writers
// build the rest, and what is written out leaves memory.

namespace kivo {

class PartFinishing;

/// What reads a document's finished parts as they are written out, as it would read the whole finished document.
class PartReader {
public:
    virtual ~PartReader() = default;
    /// Whether the element can be read before its content is whole.
    virtual bool opens(XmlNode element) const = 0;
    /// A finished part, its parent open; the whole root when the document was never opened.
    virtual void read(XmlNode part) = 0;
};

/// Finishes, writes out and drops the parts of a document as its writers hand them on, in document order. The bytes
/// are those that finishDocument() and a compact XmlDocument::write() give for the whole document. An element is
/// opened, its start tag written, once some of its content is written, and closed once what follows it is.
class PartStream {
public:
    /// The bytes go to `sink`, the declaration first. `keptWhole` is the run's: its elements go with their parts.
    PartStream(XmlNode root, const PartFinishing& finishing, pugi::xml_writer& sink, PartReader& reader,
               KeptWhole& keptWhole);

    /// The children of `element` built so far are whole, and so is all that comes before them in the document: none
    /// of it is looked at or changed again, nor are the names and attributes of `element` and of the elements above
    /// it. More children may follow. They are written out as soon as finishing can tell what becomes of them and of
    /// the elements above them; until then they wait for a later call. Nothing is done unless `element` ends the
    /// document built so far.
    void partsDone(XmlNode element);
    /// The document is whole: the rest is written out.
    void end();

private:
    struct Open {
        pugi::xml_node element;
        std::string prefix;   ///< that its children inherit
        std::string startTag; ///< as it was written
    };

    /// Writes out and drops the children of `parent` that stand before `end`, all of them when that is null.
    void writeRun(pugi::xml_node parent, pugi::xml_node end);
    void open(pugi::xml_node element, std::string prefix);
    void close();
    void write(const std::string& text);

    const pugi::xml_node root_;
    const PartFinishing& finishing_;
    pugi::xml_writer& sink_;
    PartReader& reader_;
    KeptWhole& keptWhole_;
    std::vector<Open> open_;            ///< from the root down
    std::vector<pugi::xml_node> line_;  ///< from the root down to the element handed on
    std::vector<std::string> prefixes_; ///< of the line's elements
};

} // namespace kivo
