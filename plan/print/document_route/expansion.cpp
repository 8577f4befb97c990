#include "framework/core/errors.h"
#include "framework/core/text.h"
#include "plan/print/document_route/document_route.h"

namespace kivo {

namespace {

/// Tables `first` to `last` of a section, which ends with `footers` tables that are not repeated.
struct Bounds {
    explicit Bounds(XmlNode element)
        : section(intAttribute(element, "Section")), first(intAttribute(element, "Start")),
          last(intAttribute(element, "End")), footers(intAttribute(element, "FooterCount")) {}

    int section;
    int first;
    int last;
    int footers;
};

docx::Table tableNumber(const std::vector<docx::Table>& tables, int number, int section) {
    if (number < 1 || number > int(tables.size()))
        throw EgxException(Format("В разделе %d шаблона нет таблицы %d.", section, number));
    return tables[size_t(number - 1)];
}

int recordCount(const TComplexControl* control) {
    if (control && control->ovg)
        return control->ovg->recordCount();
    return control && control->type_ == TControlType::ctGrid ? control->table()->rowCount() : 0;
}

/// One "Item" of an "Expand".
class Expansion {
public:
    Expansion(TObjPrint& print, XmlNode item) : print_(print), word_(print.word()), item_(item) {}

    void run() {
        const TComplexControl* control = print_.form.ControlByXSDPath(item_.attr("Source"));
        std::optional<RecordCursor> cursor;
        if (control && control->ovg)
            cursor.emplace(*control->ovg);
        for (int record = 0; record < recordCount(control); ++record) {
            if (cursor)
                cursor->moveTo(record);
            for (const XmlNode child : item_.children()) {
                if (EqualText(child.name(), "Bounds"))
                    repeatBlock(Bounds(child), record);
                else if (EqualText(child.name(), "Item") && section_ > 0)
                    repeatInnerBlocks(child, record);
            }
            print_.Progress.Next(0);
        }
        if (pattern_ && !EqualText(item_.attr("Delete"), "false") && item_.attr("NoDelete").isEmpty())
            pattern_->remove();
    }

private:
    // Every position is counted from the start of the document, so with hundreds of records the tables and the
    // patterns are looked up once and then followed by their handles.
    struct OpenSection {
        std::vector<docx::Table> tables;
        docx::Paragraph last;
    };
    struct Pattern {
        docx::Table first;
        docx::Table last;
        docx::Range range;
        docx::Fragment copy;
    };

    OpenSection& opened(int number) {
        if (!sections_.contains(number)) {
            const docx::Section section = word_.section(number);
            sections_.emplace(number, OpenSection{section.tables(), section.lastParagraph()});
        }
        return sections_.at(number);
    }

    /// Whether an empty paragraph ends at the position, one that only parts two tables or a table from the section's
    /// edge; the section's closing mark does not count.
    bool emptyParagraphAt(int position, const docx::Range& section) const {
        if (position < section.start() || position >= section.end() - 1 ||
            word_.range(position, position + 1).text() != "\r")
            return false;
        const QString before = position == section.start() ? QString() : word_.range(position - 1, position).text();
        return before.isEmpty() || before.endsWith('\r') || before.endsWith('\a') || before == "\f";
    }

    /// The tables with the empty paragraphs that part them from their neighbours; never a character of a paragraph
    /// that holds text, nor a section break.
    Pattern patternOf(const Bounds& bounds, int record) {
        const docx::Table first = tableNumber(opened(bounds.section).tables, bounds.first, bounds.section);
        const docx::Table last = tableNumber(opened(bounds.section).tables, bounds.last, bounds.section);
        for (const Pattern& known : patterns_) {
            if (known.first == first && known.last == last)
                return known;
        }
        const docx::Range section = word_.section(bounds.section).range();
        // Of the empty paragraphs around the tables the pattern takes one, so that when it goes the paragraph on the
        // other side still parts its neighbours: two tables that touch are one.
        const int start = first.range().start(), end = last.range().end();
        const bool takesAfter = emptyParagraphAt(end, section);
        const docx::Range range = word_.range(!takesAfter && emptyParagraphAt(start - 1, section) ? start - 1 : start,
                                              takesAfter ? end + 1 : end);
        const Pattern pattern{first, last, range, range.copy()};
        // The first copy may give a pattern that ends its section a closing mark of its own, and copies in another
        // section would move it.
        if (record > 0 && sections_.size() == 1)
            patterns_.push_back(pattern);
        return pattern;
    }

    /// Pastes so that the last `tablesAfter` tables of the section stay behind the copy.
    void paste(const Pattern& pattern, int tablesAfter) {
        auto& [tables, place] = opened(section_);
        const int before = int(tables.size()) - std::max(tablesAfter, 0);
        docx::Paragraph target = tablesAfter > 0 ? tableNumber(tables, before + 1, section_).paragraphAbove() : place;
        const std::vector<docx::Table> copies = target.paste(pattern.copy);
        tables.insert(tables.begin() + before, copies.begin(), copies.end());
    }

    void markCopy(const Bounds& bounds, const QString& suffix) {
        const std::vector<docx::Table>& tables = opened(section_).tables;
        const int shift = int(tables.size()) - bounds.footers - bounds.last;
        for (int number = bounds.first; number <= bounds.last; ++number) {
            word_.addBookmark(
                Format("%sТаблица_раздел%d_%d_запись%s", item_.attr("BMPrefix"), section_, number, suffix),
                tableNumber(tables, number + shift, section_).cell(1, 1).firstParagraph());
        }
    }

    void repeatBlock(Bounds bounds, int record) {
        section_ = bounds.section;
        const int count = int(opened(section_).tables.size());
        if (record == 0)
            templateTables_ = count;
        if (CText(item_.attr("Delete"), {"true", "false"})) {
            bounds.first = count - bounds.first;
            bounds.last = count - bounds.last;
        }
        const Pattern pattern = patternOf(bounds, record);
        pattern_ = pattern.range;
        paste(pattern, bounds.footers);
        markCopy(bounds, QString::number(record));
    }

    void repeatInnerBlocks(XmlNode inner, int record) {
        const int count = recordCount(print_.form.ControlByXSDPath(inner.attr("Source")));
        for (const XmlNode element : childrenNamed(inner, "Bounds")) {
            const Bounds bounds(element);
            for (int row = 0; row < count; ++row) {
                if (row > 0)
                    paste(patternOf(bounds, record), templateTables_ - bounds.last);
                markCopy(bounds, Format("%d_%d", record, row));
            }
        }
    }

    TObjPrint& print_;
    docx::Document& word_;
    XmlNode item_;
    int section_ = 0;
    int templateTables_ = 0;
    std::optional<docx::Range> pattern_;
    std::map<int, OpenSection> sections_;
    std::vector<Pattern> patterns_;
};

/// A word processor repeats only the first rows of a table, and over the whole of it. So with `repeatHeadings` a table
/// of nothing but repeated rows takes the one table below it, and the two stay apart from their neighbours.
void joinTables(TObjPrint& print, std::vector<docx::Table>& tables, bool repeatHeadings) {
    bool belowHeading = false;
    bool belowItsRows = false;
    for (docx::Table& table : tables) {
        dashEmptyCells(table);
        const bool isHeading = repeatHeadings && table.headerRows() == table.rowCount();
        const bool staysApart = !belowHeading && (isHeading || belowItsRows);
        if (table != tables.front() && !(print.form.settings.fChkBreak && table.startsAfterSectionBreak())) {
            if (staysApart)
                table.closeUpToPrevious();
            else
                table.joinToPrevious();
        }
        belowItsRows = std::exchange(belowHeading, isHeading);
        print.Progress.Next(0);
    }
}

} // namespace

void ExpandTables(TObjPrint& print, XmlNode item) {
    for (const XmlNode expand : childrenNamed(item, "Expand")) {
        for (const XmlNode expansion : childrenNamed(expand, "Item"))
            Expansion(print, expansion).run();
    }
}

void dashEmptyCells(const docx::Table& table) {
    for (docx::Cell& cell : table.cells()) {
        if (cell.isBlank())
            cell.setText("-");
    }
}

void CollapseTables(TObjPrint& print, XmlNode item) {
    const std::vector<XmlNode> all = childrenNamed(item, "Collapse");
    if (all.empty())
        return;
    const XmlNode collapse = all.front();
    docx::Document& word = print.word();
    const std::optional<docx::Bookmark> start = word.findBookmark(collapse.attr("Start"));
    const std::optional<docx::Bookmark> end = word.findBookmark(collapse.attr("End"));
    std::vector<docx::Table> tables;
    if (start && end)
        tables = word.range(start->range().start(), end->range().end()).tables();

    // Sections go first: joining tables may merge a marked section with those that must stay.
    const std::vector<XmlNode> lists = childrenNamed(collapse, "DeleteSections");
    for (const XmlNode name : childrenNamed(lists.empty() ? XmlNode() : lists.front(), "Bookmark")) {
        const std::optional<docx::Bookmark> bookmark = word.findBookmark(Trim(name.text()));
        if (!bookmark)
            continue;
        const int position = bookmark->range().start();
        docx::Section section = word.section(word.range(position, position).sectionNumber());
        for (const docx::Table& table : section.tables())
            std::erase(tables, table);
        section.remove();
    }
    joinTables(print, tables, collapse.hasAttr("RepeatHeadings"));
}

} // namespace kivo
