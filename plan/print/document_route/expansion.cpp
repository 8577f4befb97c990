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

const docx::Table& tableNumber(const std::vector<docx::Table>& tables, int number, int section) {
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
    /// The tables with the paragraph marks around them, but never a section break.
    docx::Range blockOf(const Bounds& bounds) const {
        const docx::Range section = word_.section(bounds.section).range();
        const std::vector<docx::Table> tables = section.tables();
        const int start = tableNumber(tables, bounds.first, bounds.section).range().start() - 1;
        const int end = tableNumber(tables, bounds.last, bounds.section).range().end() + 1;
        return word_.range(std::max(start, section.start()), std::min(end, section.end() - 1));
    }

    /// Pastes so that the last `tablesAfter` tables of the section stay behind the copy.
    void paste(const docx::Range& block, int tablesAfter) {
        const docx::Range section = word_.section(section_).range();
        int position = section.end() - 1;
        if (tablesAfter > 0) {
            const std::vector<docx::Table> tables = section.tables();
            position = tableNumber(tables, int(tables.size()) - tablesAfter + 1, section_).range().start() - 1;
        }
        word_.range(position, position).paste(block.copy());
    }

    void markCopy(const Bounds& bounds, const QString& suffix) {
        const std::vector<docx::Table> tables = word_.section(section_).tables();
        const int shift = int(tables.size()) - bounds.footers - bounds.last;
        for (int number = bounds.first; number <= bounds.last; ++number) {
            word_.addBookmark(
                Format("%sТаблица_раздел%d_%d_запись%s", item_.attr("BMPrefix"), section_, number, suffix),
                tableNumber(tables, number + shift, section_).cell(1, 1).firstParagraph());
        }
    }

    void repeatBlock(Bounds bounds, int record) {
        section_ = bounds.section;
        const int count = int(word_.section(section_).tables().size());
        if (record == 0)
            templateTables_ = count;
        if (CText(item_.attr("Delete"), {"true", "false"})) {
            bounds.first = count - bounds.first;
            bounds.last = count - bounds.last;
        }
        pattern_ = blockOf(bounds);
        paste(*pattern_, bounds.footers);
        markCopy(bounds, QString::number(record));
    }

    void repeatInnerBlocks(XmlNode inner, int record) {
        const int count = recordCount(print_.form.ControlByXSDPath(inner.attr("Source")));
        for (const XmlNode element : childrenNamed(inner, "Bounds")) {
            const Bounds bounds(element);
            for (int row = 0; row < count; ++row) {
                if (row > 0)
                    paste(blockOf(bounds), templateTables_ - bounds.last);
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
};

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
    for (size_t index = 0; index < tables.size(); ++index) {
        dashEmptyCells(tables[index]);
        if (index > 0 && !(print.form.settings.fChkBreak && tables[index].startsAfterSectionBreak()))
            tables[index].joinToPrevious();
        print.Progress.Next(0);
    }
}

} // namespace kivo
