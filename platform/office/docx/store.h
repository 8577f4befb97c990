// The parts of a DOCX package and the indexes over its main text; private to the DOCX model.
#pragma once

#include "framework/core/archive.h"
#include "platform/office/docx/markup.h"

#include <QByteArray>
#include <QHash>
#include <array>
#include <map>
#include <unordered_map>

namespace kivo::docx {

using Parts = std::map<QString, QByteArray>;

/// A place in a paragraph: `before` is the child that follows it, null at the paragraph's end.
struct Caret {
    Node paragraph;
    Node before;
};

struct BookmarkEnds {
    Node start;
    Node end;
};

class Store {
public:
    explicit Store(Parts parts);
    /// The package's files in the order of their names.
    std::vector<ZipEntry> serialize() const;

    Node body() const { return body_; }
    /// A new element outside the text, for copies.
    Node scratch() { return attic_.append_child("scratch"); }
    /// The elements that every row and every text is made of.
    enum class Common { Row, Cell, Paragraph, Run, Text };
    /// Makes an empty element of that kind before `before` (at the end of `parent` when null); a text comes with
    /// `xml:space="preserve"`. It shares its name with one kept aside instead of holding a copy of it: a table of many
    /// rows would otherwise hold the same few names hundreds of thousands of times.
    Node insert(Node parent, Common kind, Node before);

    /// Adds a part beside the main text and gives the id of the relationship to it.
    QString addPart(const QString& stem, const QString& extension, const QByteArray& bytes, const QString& relation,
                    const QString& contentType);

    /// The number of positions that a node takes.
    int length(Node node) const;
    int positionOf(Node node) const;
    /// The paragraph that holds a position, and the offset in it. A row end counts as the end of its last cell.
    std::pair<Node, int> locate(int position) const;
    /// Must follow every change of the text below `node`.
    void changed(Node node);

    /// Takes nodes out of the text. A bookmark goes when both its ends do, and collapses when one does.
    void discard(const Nodes& nodes);
    /// Moves the bookmark ends below `node` to a safe place.
    void rescueBookmarks(Node node, Caret to);
    const BookmarkEnds* findBookmark(const QString& name) const;
    BookmarkEnds addBookmark(const QString& name, Caret start, Caret end);

    /// The rows of a table, kept so that reaching a cell takes constant time. Whoever changes the rows updates it.
    Nodes& rows(Node table);
    void forgetRows(Node table) { rows_.erase(table.internal_object()); }

private:
    void parse(pugi::xml_document& document, const QString& part) const;
    void indexBookmarks();
    bool inText(Node node) const;

    Parts parts_;
    QString mainPart_;
    pugi::xml_document text_;
    pugi::xml_document relationships_;
    pugi::xml_document contentTypes_;
    Node body_;
    Node attic_;                 // discarded nodes stay allocated here, so that no handle or index ever dangles
    std::array<Node, 5> common_; // what insert() copies, parsed into the document's own memory
    QHash<QString, int> bookmarkIds_;
    std::unordered_map<int, BookmarkEnds> bookmarks_;
    int nextBookmarkId_ = 0;
    mutable std::unordered_map<const void*, int> blockLengths_;
    std::unordered_map<const void*, Nodes> rows_;
};

/// The parts of an empty document.
Parts blankParts();

} // namespace kivo::docx
