#include "framework/core/code_name.h"
#include "framework/core/text.h"
#include "plan/print/content/value_styles.h"
#include "plan/print/form_values.h"

namespace kivo {

namespace {

/// The "Column" that asks for values after the captions instead of marks.
constexpr int annotatedColumn = 100;

QString mark(bool chosen) {
    return chosen ? "√" : "-";
}

/// The rows below a bookmark's own, counted from 1.
class RowsBelow {
public:
    explicit RowsBelow(const BookmarkJob& job)
        : header_(job.print.word().bookmark(job.markName).cell()), headerRow_(header_.rowIndex()) {}

    docx::Cell cell(int row, int column) const { return header_.table().cell(headerRow_ + row, column); }

    void annotate(int row, const QString& appendix) const {
        docx::Cell caption = cell(row, 1);
        caption.setText(oneLine(caption.plainText(), {}) + appendix);
    }

private:
    docx::Cell header_;
    int headerRow_;
};

/// Each code is closed by a comma.
QStringList codesOf(XmlNode item) {
    QStringList codes = GetAttrText(item, "Value").split(',');
    codes.removeLast();
    return codes;
}

/// "$221A" is the character with that code.
void writeConstant(docx::Cell cell, const QString& value) {
    bool isCode = false;
    const ushort code = value.startsWith('$') ? value.mid(1).toUShort(&isCode, 16) : 0;
    if (isCode || !value.contains('$'))
        cell.setText(isCode ? QString(QChar(code)) : value);
}

void writeMarks(const BookmarkJob& job, const RowsBelow& rows, const TComplexControl* control, int column) {
    const bool isList = control && control->type_ == TControlType::ctComboBox;
    QString selection = control && control->type_ == TControlType::ctButtonEdit ? control->text() : QString();
    if (control && control->subtype == FieldPicker::Klass)
        selection = CodeName(selection).codeOrText();

    int row = 0;
    int otherwiseRow = 0;
    bool anyMatched = false;
    for (const XmlNode item : childrenNamed(job.element, "Item")) {
        ++row;
        const QString value = GetAttrText(item, "Value");
        if (!item.hasAttr("Value"))
            continue;
        if (job.source.isEmpty()) {
            writeConstant(rows.cell(row, column), value);
        } else if (isList) {
            rows.cell(row, column).setText(mark(row == control->itemIndex() + 1));
        } else if (!selection.isEmpty() && EqualText(value, "else")) {
            otherwiseRow = row;
        } else {
            const bool matched =
                std::ranges::any_of(codesOf(item), [&](const QString& code) { return containsText(selection, code); });
            rows.cell(row, column).setText(mark(matched));
            anyMatched = anyMatched || matched;
        }
    }
    if (otherwiseRow > 0)
        rows.cell(otherwiseRow, column).setText(mark(!anyMatched));
}

QString valueForCodes(const Table& table, const QStringList& codes) {
    for (const QString& code : codes) {
        for (int row = 0; row < table.rowCount(); ++row) {
            if (const CodeName value(table.text(row, 0)); value.paired() && EqualText(value.code(), code))
                return table.text(row, 1);
        }
    }
    return "-";
}

} // namespace

void fillDeclarationTable(const BookmarkJob& job) {
    const RowsBelow rows(job);
    const TComplexControl* control = job.source.isEmpty() ? nullptr : job.print.form.ControlByXSDPath(job.source);
    const int column = intAttribute(job.element, "Column", 2);
    if (column > 0 && column < annotatedColumn)
        writeMarks(job, rows, control, column);
    if (column != annotatedColumn)
        return;
    const Table* table = control ? control->table() : nullptr;
    int row = 0;
    for (const XmlNode item : childrenNamed(job.element, "Item")) {
        ++row;
        if (!table)
            rows.annotate(row, "  -");
        else if (item.hasAttr("Value") && table->rowCount() > 0)
            rows.annotate(row, ' ' + valueForCodes(*table, codesOf(item)));
    }
}

void fillGovernanceTable(const BookmarkJob& job) {
    static const QStringList kinds = {"6.3.1. Российская Федерация", "6.3.2. Субъект Российской Федерации",
                                      "6.3.3. Муниципальное образование", "6.3.4. Иностранное государство"};
    const QString kind = job.print.form.GetCellByXSDPath(job.source + "/Kind", 0);
    const QString name = Trim(job.print.form.GetCellByXSDPath(job.source + "/Name", 0));
    const auto found = std::ranges::find_if(kinds, [&](const QString& each) { return CText(each, kind); });
    const int chosen = found == kinds.end() ? 0 : int(found - kinds.begin());

    // The Federation takes one row; each other kind a row for its mark and one for its name.
    const RowsBelow rows(job);
    rows.cell(1, 2).setText(mark(chosen == 0));
    for (int index = 1; index < kinds.size(); ++index) {
        rows.cell(2 * index, 2).setText(mark(chosen == index));
        rows.annotate(2 * index + 1, chosen == index && !name.isEmpty() ? ' ' + name : " -");
    }
}

void fillVerticalTable(const BookmarkJob& job) {
    docx::Table target = job.print.word().bookmark(job.markName).table();
    const Table* source = gridAt(job.print.form, job.source);
    if (!source)
        return;
    target.addRows(source->rowCount() * source->columnCount() - 1);
    int line = 0;
    for (int row = 0; row < source->rowCount(); ++row) {
        for (int column = 0; column < source->columnCount(); ++column) {
            const QString text = source->column(column).Caption + ": " + source->text(row, column);
            if (++line; column == 0) {
                target.cell(line, 1).merge(target.cell(line, 2));
                target.cell(line, 1).setText("  " + text);
            } else {
                target.cell(line, 2).setText(text);
            }
        }
    }
}

void placeSignatureStamp(const BookmarkJob& job) {
    if (job.print.form.settings.fSignFile && !job.print.stampPath.isEmpty())
        job.print.word().bookmark(job.markName).cell().addPicture(job.print.stampPath);
}

} // namespace kivo
