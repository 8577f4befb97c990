#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "plan/document/lookup.h"
#include "plan/print/form_values.h"
#include "plan/print/styles.h"
#include "plan/print/tables/cell_text.h"
#include "plan/print/tables/tables.h"

namespace kivo {

namespace {

constexpr int rowsWorthProgress = 100;

/// Where the rows of a table come from; nothing when it has no source.
std::optional<CellRow> rowSource(const Document& form, XmlNode table, bool forFile) {
    using enum CellBranch;
    const QString source = table.attr("Source");
    const int type = intAttribute(table, "Type", 1);
    if (source.isEmpty())
        return type == 2 || type == 3 ? std::optional(CellRow{form, forFile ? FileOneRow : WordOneRow}) : std::nullopt;
    const TComplexControl* control = form.ControlByXSDPath(source);
    if (!control || !control->table())
        return {};
    if (control->type_ == TControlType::ctChoice)
        return CellRow{form, forFile ? FileChoice : WordChoice, control->table()};
    return CellRow{form, forFile ? FileGrid : WordGrid, control->table()};
}

std::vector<int> numberList(const QString& text) {
    std::vector<int> numbers;
    for (const QString& piece : text.split(',')) {
        if (const std::optional<int> number = TryStrToInt(piece))
            numbers.push_back(*number);
    }
    return numbers;
}

void writeCaption(docx::Table& table, int row, const QString& caption) {
    if (caption.isEmpty())
        return;
    table.cell(row, 1).merge(table.cell(row, 2));
    table.cell(row, 1).setText(caption);
}

/// Writes the rows of a table section with their subtotals, totals and percentages.
class SectionWriter {
public:
    SectionWriter(TObjPrint& print, XmlNode element, const CellRow& source, docx::Table target)
        : print_(print), element_(element), source_(source), target_(target), columns_(numberedColumns(element)),
          groupBy_(StrToIntDef(element.attr("GroupBy"), 0)) {
        for (const int number : numberList(element.attr("Sum")))
            sums_.push_back({number, isAreaColumn(number)});
    }

    void write() {
        const int count = source_.table->rowCount();
        for (source_.row = 0; source_.row < count; ++source_.row) {
            source_.number = source_.row + 1;
            if (!passesQuarter())
                continue;
            ++row_;
            if (count > rowsWorthProgress)
                print_.Progress.Next({}, Format("строка %d из %d", row_, count), 0);
            writeRecord();
            for (const FamilyTables* family : familyTables())
                if (family->rowWritten)
                    family->rowWritten(element_, source_, target_, row_);
        }
        for (int unused = count + subtotals_; unused > row_; --unused)
            target_.deleteRow(unused);
        if (!sums_.empty() && row_ > 0) {
            writeTotals();
            writePercentages();
        }
    }

private:
    struct Sum {
        int column;
        bool isArea;
        double total = 0;
        double ofGroup = 0;

        QString text(double value) const {
            return isArea ? FormatFourDecimals(value) : FloatToStr(roundDecimals(value, 4));
        }
    };

    bool isAreaColumn(int number) const {
        bool isArea = false;
        for (const PrintColumn& column : columns_) {
            for (const XmlNode item : column.items) {
                if (column.number == number && item.hasAttr("Source"))
                    isArea = LowerCase(item.attr("Source")).contains("area");
            }
        }
        return isArea;
    }

    /// A quarter's block begins with a row that names it and ends at a blank row, which is printed.
    bool passesQuarter() {
        const QString& quarter = print_.fSelQuart;
        if (quarter.isEmpty())
            return true;
        const QString first = Trim(source_.table->text(source_.row, 0));
        if (EqualText(first, quarter) || first.startsWith(quarter + '('))
            inQuarter_ = true;
        else if (first.isEmpty() && isBlank(source_.table->text(source_.row, 1)) && std::exchange(inQuarter_, false))
            ++row_;
        return inQuarter_;
    }

    void writeRecord() {
        QStringList texts;
        for (const PrintColumn& column : columns_) {
            texts << composeCell(source_, column).replace("$$", "\r\n");
            if (groupBy_ != 0 && column.number == groupBy_)
                enterGroup(texts.last());
        }
        for (const PrintColumn& column : columns_) {
            QString text = texts.takeFirst();
            if (isBlank(text))
                text = column.element.attr("DefaultValue", text);
            target_.cell(row_, column.number).setText(text);
            for (Sum& sum : sums_) {
                const double value = sum.column == column.number ? StrToFloatDef(text, 0) : 0;
                sum.total += value;
                sum.ofGroup += value;
            }
        }
    }

    void enterGroup(const QString& name) {
        if (group_ && *group_ != name) {
            target_.insertRows(row_);
            writeSubtotal(row_++);
            ++subtotals_;
        }
        group_ = name;
    }

    void writeSubtotal(int row) {
        for (Sum& sum : sums_)
            target_.cell(row, sum.column).setText(sum.text(std::exchange(sum.ofGroup, 0)));
        writeCaption(target_, row, element_.attr("FooterGroupBy"));
    }

    void writeTotals() {
        target_.addRows(groupBy_ != 0 ? 2 : 1);
        const int last = target_.rowCount();
        if (groupBy_ != 0)
            writeSubtotal(last - 1);
        for (const Sum& sum : sums_)
            target_.cell(last, sum.column).setText(sum.text(sum.total));
        QString footer = element_.attr("Footer");
        if (footer.contains('#'))
            target_.cell(last, 1).setText(footer.remove('#'));
        else
            writeCaption(target_, last, footer);
    }

    /// Columns are counted as they stand in the total row, that is, after its caption was merged.
    void writePercentages() {
        const std::vector<int> columns = numberList(element_.attr("Percent"));
        const int from = StrToIntDef(element_.attr("PercentFrom"), -1);
        if (columns.empty() || from < 0)
            return;
        const int totals = target_.rowCount();
        const double base = StrToFloatDef(target_.cell(totals, from).plainText(), 0);
        if (base <= 0)
            return;
        target_.addRows();
        for (const int column : columns) {
            if (const std::optional<double> value = TryStrToFloat(target_.cell(totals, column).plainText()))
                target_.cell(totals + 1, column).setText(fixedDecimal(*value * 100 / base, 2));
        }
        if (const QString caption = element_.attr("PercentText"); !caption.isEmpty())
            target_.cell(totals + 1, 1).setText(caption);
        target_.cell(totals + 1, from).setText("100");
    }

    TObjPrint& print_;
    XmlNode element_;
    CellRow source_;
    docx::Table target_;
    std::vector<PrintColumn> columns_;
    int groupBy_;
    std::vector<Sum> sums_;
    std::optional<QString> group_;
    int row_ = 0; // the last row written
    int subtotals_ = 0;
    bool inQuarter_ = false;
};

void fillRows(TObjPrint& print, XmlNode element, CellRow source, docx::Table target) {
    const std::vector<PrintColumn> columns = numberedColumns(element);
    if (!source.table) {
        for (const PrintColumn& column : columns)
            writeAtSearchText(target, column.element.attr("SearchString"), composeCell(source, column),
                              intAttribute(element, "Type"));
        return;
    }
    target.insertRows(target.rowCount(), source.table->rowCount() - 1);
    if (source.branch == CellBranch::WordGrid) {
        SectionWriter(print, element, source, target).write();
        return;
    }
    for (; source.row < source.table->rowCount(); source.number = ++source.row + 1) {
        for (const PrintColumn& column : columns)
            target.cell(source.row + 1, column.number).setText(composeCell(source, column));
    }
}

} // namespace

void forEachCellWith(const docx::Table& table, const QString& search,
                     const std::function<void(docx::Cell&, std::optional<docx::Cell>)>& visit) {
    for (docx::Cell& cell : table.cells()) {
        if (containsText(cell.plainText(), search))
            visit(cell, table.findCell(cell.rowIndex(), cell.columnIndex() + 1));
    }
}

void writeAtSearchText(const docx::Table& table, const QString& search, const QString& text, int type) {
    forEachCellWith(table, search, [&](docx::Cell& cell, std::optional<docx::Cell> right) {
        if (type == 2)
            cell.setText(cell.text() + text);
        else if (right)
            right->setText(text);
    });
}

void WriteQFTTableFile(TObjPrint& print, XmlNode table) {
    QStringList& lines = print.fileData;
    if (const QString page = table.attr("TableFilter"); !page.isEmpty() && !IsPageVisible(print.form, page)) {
        lines << "0,1";
        return;
    }
    std::optional<CellRow> source = rowSource(print.form, table, true);
    if (!source)
        return;
    const int count = source->table ? source->table->rowCount() : 1;
    lines << Format("%d,%d", count, intAttribute(table, "DataRow", 1));
    if (count == 0)
        return;
    const int type = intAttribute(table, "Type", 1);
    const std::vector<PrintColumn> columns = numberedColumns(table);
    lines << table.attr("Bookmark") << QString::number(type) << QString::number(columns.size());
    for (; source->row < count; source->number = ++source->row + 1) {
        for (const PrintColumn& column : columns) {
            QString text = composeCell(*source, column);
            if (source->table && !text.isEmpty())
                text.prepend(column.element.attr("Prefix"));
            lines << Format("%d#%s#%s#%d", column.number, text, column.element.attr("SearchString"), type);
        }
    }
}

void FillQFTTable(TObjPrint& print, XmlNode table) {
    const auto skips = [&](const FamilyTables* family) {
        return family->skipsTable && family->skipsTable(print, table);
    };
    if (std::ranges::any_of(familyTables(), skips))
        return;
    const std::optional<docx::Bookmark> bookmark = print.word().findBookmark(table.attr("Bookmark"));
    if (!bookmark)
        return;
    const std::optional<CellRow> source = rowSource(print.form, table, false);
    if (source && (!source->table || source->table->rowCount() > 0))
        fillRows(print, table, *source, bookmark->table());

    if (table.hasAttr("Lift") && bookmark->inTable())
        bookmark->table().joinToPrevious();
    for (const FamilyTables* family : familyTables())
        if (family->tableFilled)
            family->tableFilled(print, table);
}

} // namespace kivo
