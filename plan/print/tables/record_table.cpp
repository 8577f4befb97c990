#include "framework/core/text.h"
#include "plan/print/form_values.h"
#include "plan/print/tables/cell_text.h"
#include "plan/print/tables/search_values.h"
#include "plan/print/tables/tables.h"

namespace kivo {

namespace {

QString withLineFeeds(QString text) {
    return text.replace("Chr(10)", "\n");
}

/// Prints the form's current record, again and again.
class RecordWriter {
public:
    RecordWriter(TObjPrint& print, XmlNode element)
        : print_(print), element_(element), type_(intAttribute(element, "Type", 1)),
          sectionPath_(element.attr("TableSource")) {}

    int filledRows = 0; ///< of the current table, by earlier records

    QString bookmarkOf(int record) const { return element_.attr("Bookmark").replace("%Rec1", QString::number(record)); }

    std::optional<docx::Table> tableAt(const QString& name) const {
        const std::optional<docx::Bookmark> bookmark = print_.word().findBookmark(name);
        return bookmark ? std::optional(bookmark->table()) : std::nullopt;
    }

    void write(int record) {
        const Table* section = sectionPath_.isEmpty() ? nullptr : gridAt(print_.form, sectionPath_);
        const bool searches = type_ == 2 || type_ == 3;
        if (type_ == 1 && section) {
            writeRows(bookmarkOf(record), *section);
        } else if (searches && sectionPath_.isEmpty()) {
            writeRecordTable(bookmarkOf(record));
        } else if (searches && section) {
            for (int row = 0; row < section->rowCount(); ++row)
                writeRowTable(bookmarkOf(record).replace("%Rec2", QString::number(row)), *section, row);
        }
        print_.Progress.Next(0);
    }

private:
    void writeRows(const QString& bookmark, const Table& section) {
        std::optional<docx::Table> target = tableAt(bookmark);
        if (!target)
            return;
        target->addRows(std::max(section.rowCount(), 1) - (filledRows == 0 ? 1 : 0));
        const std::vector<PrintColumn> columns = numberedColumns(element_);
        for (int row = 0; row < section.rowCount(); ++row) {
            const CellRow source{print_.form, CellBranch::RecordRows, &section, row, ++filledRows};
            for (const PrintColumn& column : columns)
                target->cell(filledRows, column.number).setText(withLineFeeds(composeCell(source, column)));
        }
    }

    void writeRecordTable(const QString& bookmark) {
        const std::optional<docx::Table> target = tableAt(bookmark);
        if (!target)
            return;
        for (const XmlNode element : childrenNamed(element_, "Column")) {
            column_.read(element);
            const QString prefix = EqualText(element.attr("Prefix"), "Chr(10)") ? "\n" : element.attr("Prefix");
            if (const QString value = recordValue(print_.form, column_); !value.isEmpty())
                putBesideCaption(*target, prefix + value, false);
        }
    }

    void writeRowTable(const QString& bookmark, const Table& section, int row) {
        const std::optional<docx::Table> target = tableAt(bookmark);
        if (!target)
            return;
        for (const XmlNode element : childrenNamed(element_, "Column")) {
            column_.read(element);
            if (const QString value = sectionRowValue(print_.form, column_, section, row); !value.isEmpty())
                putBesideCaption(*target, value, !element.hasAttr("TableColumn"));
        }
    }

    /// With `once`, only in the first found cell that does not show the value yet.
    void putBesideCaption(const docx::Table& target, const QString& value, bool once) const {
        const QString& search = column_.search;
        bool done = false;
        forEachCellWith(target, search, [&](docx::Cell& cell, std::optional<docx::Cell> right) {
            QString text = Trim(cell.text());
            if (once && (done || text.contains(value)))
                return;
            if (type_ == 2)
                cell.setText(withLineFeeds(text.replace(search, search + ' ' + value)));
            else if (right)
                right->setText(withLineFeeds(Trim(right->text()) + value));
            done = type_ == 2 || right;
        });
    }

    TObjPrint& print_;
    XmlNode element_;
    int type_;
    QString sectionPath_;
    SearchColumn column_;
};

} // namespace

void FillVirtualGridTable(TObjPrint& print, XmlNode table) {
    const QString source = table.attr("Source");
    const QString combine = table.attr("Combine", "true");
    if (source.isEmpty() || table.attr("Bookmark").isEmpty())
        return;
    RecordWriter writer(print, table);
    if (EqualText(source, "NoGrid")) {
        const std::optional<docx::Table> target = writer.tableAt(writer.bookmarkOf(0));
        if (target && EqualText(combine, "true"))
            writer.filledRows = target->rowCount();
        writer.write(0);
        return;
    }
    const TComplexControl* list = print.form.ControlByXSDPath(source);
    if (!list || !list->ovg)
        return;
    for (RecordCursor cursor(*list->ovg); cursor.next();) {
        if (EqualText(combine, "false"))
            writer.filledRows = 0;
        writer.write(cursor.index());
    }
}

} // namespace kivo
