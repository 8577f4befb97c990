// A DOCX document edited in place: markup that this model does not know is saved as it was loaded.
//
// Rows, columns, tables and sections count from 1. Positions count from 0, one for each character, picture,
// paragraph mark (which may be a section break or a cell end) and row end. In written text CR, LF and CR LF start a
// paragraph, VT breaks the line, FF the page; other control characters but the tab are dropped.
// Table, Cell, Paragraph, Picture and Bookmark are cheap handles that follow edits and live as long as the document;
// a Range is two numbers and a Section is one, so they do not. Every failure throws EgxCommonException.
#pragma once

#include "platform/office/docx/formats.h"

#include <QSizeF>
#include <QStringList>
#include <memory>
#include <pugixml.hpp>
#include <vector>

namespace kivo::docx {

class Store;
class Fragment;
class Range;
class Table;

/// What the handles share: an element of a document.
class Handle {
public:
    Handle(Store* store, pugi::xml_node node) : store_(store), node_(node) {}
    bool operator==(const Handle& other) const { return node_ == other.node_; }
    Range range() const;

protected:
    friend class Document;
    Store* store_;
    pugi::xml_node node_;
};

/// A picture that stands in the text.
class Picture : public Handle {
public:
    using Handle::Handle;
    QSizeF size() const;
    void setSize(double width, double height);
    /// Shows another file in the same place at the same size.
    void replace(const QString& file);
    void remove();
};

class Paragraph : public Handle {
public:
    using Handle::Handle;
    QString text() const; ///< without the mark
    void append(const QString& text, const Font& font = {});
    /// An empty bookmark at the end; text put there later takes `font`.
    void addBookmark(const QString& name, const Font& font = {});
    /// A field such as "PAGE" or "NUMPAGES"; `shown` stands until a word processor computes it.
    void addField(const QString& code, const QString& shown, const Font& font = {});
    Picture addPicture(const QString& file);
    /// Pastes before the paragraph's mark, which the handle goes on naming. Gives the pasted tables.
    std::vector<Table> paste(const Fragment& fragment);
    void setFont(const Font& font);
    void setFormat(const ParagraphFormat& format);
};

class Cell : public Handle {
public:
    using Handle::Handle;
    QString text() const;      ///< ends with the end-of-cell mark "\r\a"
    QString plainText() const; ///< without it
    /// Whether it shows nothing: no text but white space, no picture and no shape.
    bool isBlank() const;
    /// Replaces the content; bookmarks and the formatting of the first character stay.
    void setText(const QString& text);
    int rowIndex() const;
    int columnIndex() const;
    Table table() const;
    /// Merges the rectangle between the two cells and joins its texts. Cells to the right of a horizontal merge are
    /// renumbered; the cells that a vertical merge covers keep their numbers and can no longer be reached.
    void merge(const Cell& other);

    Paragraph firstParagraph() const;
    Paragraph appendParagraph();
    /// At the start of the cell, shrunk to the cell's width.
    Picture addPicture(const QString& file);
    void addShape(const Shape& shape);

    double width() const;
    void setWidth(double width);
    void setFont(const Font& font);
    void setFormat(const ParagraphFormat& format);
    void setVerticalAlignment(VerticalAlignment alignment);
    void setBorder(Side side, bool drawn);
    void setShading(unsigned color);
    /// Turns the text to run from bottom to top.
    void setUpright();
};

class Table : public Handle {
public:
    using Handle::Handle;
    int rowCount() const;
    int columnCount() const; ///< of the row with the most cells
    int cellCount(int row) const;
    /// Nothing for a cell outside the table or covered by a vertical merge.
    std::optional<Cell> findCell(int row, int column) const;
    Cell cell(int row, int column) const;
    /// Every reachable cell, row by row.
    std::vector<Cell> cells() const;

    /// New rows are empty and have the shape and formatting of the last row, or of the row they are put above.
    void addRows(int count = 1);
    void insertRows(int aboveRow, int count = 1);
    /// Bookmarks of the row move to its neighbour. The table goes with its last row.
    void deleteRow(int row);

    /// The table before this one in the same text, however far.
    std::optional<Table> previous() const;
    /// Whether a section break lies between `previous()` and this table.
    bool startsAfterSectionBreak() const;
    /// Deletes everything between `previous()` and this table, whose rows join it; the handle is then spent.
    void joinToPrevious();
    /// The same to the eye, but a hairline paragraph keeps the two tables apart.
    void closeUpToPrevious();
    /// The paragraph right above the table; one is made when there is none.
    Paragraph paragraphAbove();

    void setBorders(bool outside, bool inside);
    void setPadding(double left, double right);
    void setFont(const Font& font);
    void setFormat(const ParagraphFormat& format);
    /// The first `count` rows are repeated on every page.
    void setHeaderRows(int count);
    int headerRows() const;
    void setRowHeight(int row, double atLeast);
    /// The first cells of the row get these widths (points), as each cell's `setWidth` would give them one by one.
    void setWidths(int row, const std::vector<double>& widths);
    /// Forbids a page break inside the row.
    void keepRowTogether(int row);
    std::vector<Picture> pictures() const;
};

/// A copy of a range without its bookmarks and section breaks; it can be pasted into the document it came from.
class Fragment {
    friend class Range;
    friend class Paragraph;
    std::vector<Table> pasteAt(Store& store, pugi::xml_node paragraph, pugi::xml_node before) const;

    pugi::xml_node blocks_;
    bool endsInsideParagraph_ = false;
};

class Range {
public:
    Range(Store* store, int start, int end) : store_(store), start_(start), end_(end) {}
    int start() const { return start_; }
    int end() const { return end_; }
    QString text() const;

    /// Both leave the range around the new text. Text put at a bookmark's start does not move the bookmark.
    void setText(const QString& text);
    void insertAfter(const QString& text);
    /// Bookmarks inside go too. Two tables that come to touch become one.
    void remove();
    /// A table that the range touches is copied whole.
    Fragment copy() const;

    /// These four act at the start of the range.
    void paste(const Fragment& fragment);
    /// Sized by the file's resolution and shrunk to the room on the page or in the cell.
    Picture addPicture(const QString& file);
    /// A table without borders, as wide as the text, with equal columns.
    Table addTable(int rows, int columns);
    std::optional<Cell> cell() const;

    /// The outermost tables that the range touches.
    std::vector<Table> tables() const;
    std::vector<Picture> pictures() const;
    /// The number of the section in which the range ends.
    int sectionNumber() const;
    void setFont(const Font& font);
    void setFormat(const ParagraphFormat& format);

private:
    Store* store_;
    int start_;
    int end_;
};

class Bookmark {
public:
    Bookmark(Store* store, pugi::xml_node start, pugi::xml_node end) : store_(store), start_(start), end_(end) {}
    QString name() const;
    Range range() const;
    /// Writes behind the bookmark, which stays where it is: of two texts the later comes first.
    void insertAfter(const QString& text);
    /// Replaces what the bookmark encloses.
    void setText(const QString& text);
    Picture addPicture(const QString& file);
    bool inTable() const;
    /// Both throw when the bookmark lies in no table.
    Cell cell() const;
    Table table() const;

private:
    Store* store_;
    pugi::xml_node start_;
    pugi::xml_node end_;
};

class Section {
public:
    Section(Store* store, int number) : store_(store), number_(number) {}
    int number() const { return number_; }
    Range range() const; ///< with the section's break
    std::vector<Table> tables() const { return range().tables(); }
    /// The paragraph whose mark closes the section.
    Paragraph lastParagraph() const;
    /// Deletes the section with its page; the only section of a document is emptied.
    void remove();

    QSizeF pageSize() const;
    double textWidth() const;
    void setPage(Paper paper, Orientation orientation);
    void setMargins(const Margins& margins);

private:
    Store* store_;
    int number_;
};

class Document {
public:
    /// An empty A4 document in Times New Roman 12.
    Document();
    /// Reads a document or a template, whatever its extension.
    static Document load(const QString& path);
    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;
    ~Document();
    /// The previous file survives any failure.
    void save(const QString& path) const;

    Range content() const;
    Range range(int start, int end) const; ///< clamped to the document
    QString text() const { return content().text(); }
    std::vector<Table> tables() const;
    Table table(int number) const;
    std::vector<Picture> pictures() const;

    /// Names are matched without regard to case.
    bool hasBookmark(const QString& name) const { return findBookmark(name).has_value(); }
    std::optional<Bookmark> findBookmark(const QString& name) const;
    Bookmark bookmark(const QString& name) const;
    QStringList bookmarkNames() const;
    /// A bookmark of the same name is moved.
    Bookmark addBookmark(const QString& name, const Range& range);
    Bookmark addBookmark(const QString& name, const Paragraph& atStartOf);

    int sectionCount() const;
    Section section(int number) const;
    /// Starts an empty section on a new page at the end, set up like the last one.
    Section addSection();

    /// Both write before the document's closing paragraph mark, so the last section grows.
    Paragraph appendParagraph(const QString& text = {}, const Font& font = {}, const ParagraphFormat& format = {});
    /// A ruled table. After another table an empty paragraph keeps the two apart.
    Table appendTable(int rows, const std::vector<double>& columnWidths);
    /// A table of contents over the headings of levels 1 to 3; refreshIndexes() fills it.
    void appendTableOfContents();
    bool hasTableOfContents() const;
    /// Puts "<prefix><page number>" at the top right of every page but the first.
    void addPageNumbers(const QString& prefix = {});

private:
    explicit Document(std::unique_ptr<Store> store);
    std::unique_ptr<Store> store_;
};

} // namespace kivo::docx
