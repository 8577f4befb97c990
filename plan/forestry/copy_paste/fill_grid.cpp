#include "plan/forestry/copy_paste/fill_grid.h"

#include "framework/core/code_name.h"
#include "framework/core/dates.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "framework/core/ui.h"
#include "plan/document/check/check.h"
#include "plan/document/document.h"
#include "plan/document/lookup.h"
#include "plan/forestry/session/classifiers.h"
#include "plan/forestry/workbook/import.h"
#include "platform/office/xlsx/workbook.h"

#include <QRegularExpression>

namespace kivo::forest {
namespace {

const char* const locationCaptions[] = {"Лесничество", "Участковое лесничество", "Урочище", "Квартал", "Выдел"};

bool endsWithLocation(const QString& path) {
    return path.size() >= 9 && EqualText(path.right(8), "location");
}

bool isLocationBlock(const TGridRecord& column) {
    return endsWithLocation(column.XSDPath) && column.type_ == TControlType::ctButtonEdit;
}

/// The classifier that names a location part by the column's caption; null for none.
const char* classifierOfCaption(const QString& caption) {
    if (caption.contains("Участковое лесничество") || caption.contains("Наименование участкового лесничества"))
        return "subforestry";
    if (caption.contains("Лесничество"))
        return "forestry";
    if (caption.contains("Урочище") || caption.contains("Наименование урочища"))
        return "tract";
    return nullptr;
}

/// Whether the pattern rule lets the value pass, given the verdict of the length rule.
bool passesPattern(const TGridRecord& column, const QString& value, bool lengthOk) {
    if (column.XSDPattern.isEmpty())
        return lengthOk;
    if (column.XSDPattern.contains("special:"))
        return !TestSpecialType(value, column.XSDPattern);
    const QRegularExpressionMatch match = QRegularExpression(column.XSDPattern).match(value);
    return lengthOk && match.hasMatch() && !match.captured(0).isEmpty();
}

bool lengthFits(const TGridRecord& column, const QString& value) {
    return !(column.XSDMinLength > 0 && value.size() < column.XSDMinLength) &&
           !(column.XSDMaxLength > 0 && value.size() > column.XSDMaxLength);
}

/// The cell's valid text: the same, a classifier value in its place, or empty.
QString checked(const TGridRecord& column, const QString& caption, const QString& cell,
                const ClassifierCache& classifiers) {
    const QString value = Trim(cell);
    if (value.isEmpty())
        return cell;
    using enum ColumnPicker;
    const bool plain = column.type_ == TControlType::ctTextEdit || column.type_ == TControlType::ctComboBox ||
                       column.subtype == Kladr || column.subtype == Klass || column.subtype == File ||
                       column.subtype == Memo;
    if (plain) {
        bool valid = passesPattern(column, value, lengthFits(column, value));
        if (const CodeName picked(value); valid && column.subtype == Klass)
            valid = picked.paired() && column.xdoc && column.xdoc->FindItemByCode(picked.code());
        return valid ? cell : QString();
    }
    if (column.type_ == TControlType::ctDateEdit)
        return parseDate(value).isValid() ? cell : QString();
    if (column.subtype == Grid || column.subtype == PopupGrid) {
        bool named = column.Editable;
        for (const char* known : {"Лесничество", "Участковое лесничество", "Урочище", "Квартал", "Выдел",
                                  "Наименование участкового лесничества", "Наименование урочища"})
            named = named || caption.contains(known);
        const CodeName picked(value);
        const bool valid = named || (picked.paired() && !isBlank(picked.code()) && !isBlank(picked.name()));
        if (!passesPattern(column, value, valid))
            return {};
        const QString name = picked.paired() ? Trim(picked.name()) : value;
        if (const char* classifier = classifierOfCaption(caption)) {
            const QString found = classifiers.GetClassifierValue(classifier, name);
            return found.isEmpty() ? cell : found;
        }
        return cell;
    }
    return cell;
}

/// A location field as a record takes it: its own separators would split or shift the record.
QString locationField(const QString& text) {
    return Trim(text).replace(';', ',').replace('#', QStringLiteral("№"));
}

} // namespace

QStringList SplitText(const QString& text, QChar separator) {
    return text.isEmpty() ? QStringList() : text.split(separator);
}

FillGrid::FillGrid(const TComplexControl& section) {
    columns_.push_back({"№ строки", {}});
    if (section.XSDgr)
        for (const TGridRecord& column : section.XSDgr->columns()) {
            if (column.viewindex != 0)
                continue;
            if (isLocationBlock(column))
                for (const char* caption : locationCaptions)
                    columns_.push_back({caption, column.XSDPath});
            else
                columns_.push_back({column.Caption, column.XSDPath});
        }
    setRowCount(100);
}

void FillGrid::setRowCount(int count) {
    rows_.resize(size_t(std::max(count, 0)));
    for (size_t row = 0; row < rows_.size(); ++row) {
        QStringList& cells = rows_[row];
        while (cells.size() < columnCount())
            cells << QString();
        cells[0] = QString::number(row + 1);
    }
}

int FillGrid::FilledRowCount() const {
    for (int row = 0; row < rowCount(); ++row) {
        bool blank = true;
        for (int column = 1; column < columnCount() && blank; ++column)
            blank = isBlank(rows_[size_t(row)][column]);
        if (blank)
            return row;
    }
    return rowCount();
}

QString FillGrid::paste(int row, int column, const QString& text) {
    if (row < 0 || row >= rowCount())
        return "Выбрана недозволенная строка.";
    if (column <= 0 || column >= columnCount())
        return "Выбрана недозволенная колонка.";
    QStringList lines = splitLines(text);
    if (row + lines.size() > rowCount())
        setRowCount(row + int(lines.size()));
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList parts = SplitText(lines[i], '\t');
        for (int p = 0; p < parts.size() && column + p < columnCount(); ++p)
            rows_[size_t(row + i)][column + p] = parts[p];
    }
    return {};
}

void FillGrid::clear(const std::vector<int>& rows) {
    for (const int row : rows)
        if (row >= 0 && row < rowCount())
            for (int column = 1; column < columnCount(); ++column)
                rows_[size_t(row)][column].clear();
}

void FillGrid::check(const TComplexControl& section, const ClassifierCache& classifiers) {
    if (!section.XSDgr)
        return;
    for (int column = 1; column < columnCount(); ++column) {
        const TGridRecord* record = section.XSDgr->ControlByXSDPath(columns_[size_t(column)].hint);
        if (!record || record->XSDPath != columns_[size_t(column)].hint)
            continue;
        for (QStringList& row : rows_)
            row[column] = checked(*record, columns_[size_t(column)].caption, row[column], classifiers);
    }
}

bool FillGrid::transfer(TComplexControl& section, const ClassifierCache& classifiers, Ui& ui) {
    Table* table = section.table();
    if (!table)
        return false;
    check(section, classifiers);
    const int count = FilledRowCount();
    if (count == 0)
        return false;
    const Document::Batch batch(section.document());
    table->setRowCount(count);
    TgxProgress progress(ui);
    progress.Open({}, {}, {}, "Заполнение данных", count);
    for (int row = 0; row < count; ++row) {
        const QStringList& cells = rows_[size_t(row)];
        int to = 0;
        for (int column = 1; column < columnCount() && to < table->columnCount(); ++to) {
            if (endsWithLocation(columns_[size_t(column)].hint)) {
                QString record;
                for (int part = 1; part <= 4 && column + part < columnCount(); ++part)
                    record += locationField(cells[column + part]) + '#';
                table->setCell(row, to, record + "#;");
                column += 5;
            } else {
                table->setCell(row, to, Trim(cells[column]));
                ++column;
            }
        }
        progress.Next(QString("%1 из %2").arg(row + 1).arg(count));
    }
    return true;
}

void FillGrid::loadCuttingTable(const xlsx::Workbook& book, const ClassifierCache& classifiers, Ui& ui) {
    if (book.sheetCount() < 1)
        return;
    const xlsx::Sheet& sheet = book.sheet(1);
    const std::optional<xlsx::Range> used = sheet.usedRange();
    const int firstColumn[] = {1};
    const LastRow last = CheckEmptyRows(sheet, sheet.name(), used ? used->bottom : 0, firstColumn);
    if (!last.message.isEmpty())
        ui.Note(last.message);
    const int count = last.row > 2 ? last.row - 2 : 0;
    rows_.clear();
    setRowCount(count);

    const auto classified = [&](const char* classifier, const QString& text, const QString& old) {
        const QString found = classifiers.GetClassifierValue(classifier, Trim(text));
        return found.isEmpty() ? old : found;
    };
    const auto rounded = [](const QString& text, double divisor, int decimals, const QString& old) {
        const std::optional<double> number = TryStrToFloat(Trim(text));
        return number ? plainDecimal(roundDecimals(*number / divisor, decimals)) : old;
    };
    TgxProgress progress(ui);
    progress.Open({}, {}, {}, "Импорт данных из Excel", count);
    for (int row = 0; row < count; ++row) {
        const int from = row + 3;
        QStringList& cells = rows_[size_t(row)];
        for (int column = 1; column < columnCount(); ++column) {
            const QString step = LastXPathPart(columns_[size_t(column)].hint);
            const QString& caption = columns_[size_t(column)].caption;
            QString& cell = cells[column];
            const auto sheetText = [&](int sheetColumn) { return sheet.text(from, sheetColumn); };
            if (EqualText(step, "/object"))
                cell = Trim(sheetText(1));
            else if (EqualText(step, "/location") && EqualText(caption, "Лесничество"))
                cell = classified("forestry", sheetText(2), cell);
            else if (EqualText(step, "/location") && EqualText(caption, "Участковое лесничество"))
                cell = classified("subforestry", sheetText(3), cell);
            else if (EqualText(step, "/location") && EqualText(caption, "Урочище"))
                cell = classified("tract", sheetText(4), cell);
            else if (EqualText(step, "/location") && EqualText(caption, "Квартал"))
                cell = Trim(sheetText(5));
            else if (EqualText(step, "/location") && EqualText(caption, "Выдел"))
                cell = Trim(sheetText(6));
            else if (EqualText(step, "/area"))
                cell = rounded(sheetText(7), 10000, 6, cell);
            else if (EqualText(step, "/rootVolume"))
                cell = rounded(sheetText(8), 1, 2, cell);
            else if (EqualText(step, "/rootConiferVolume"))
                cell = rounded(sheetText(9), 1, 2, cell);
            else if (EqualText(step, "/liquidVolume"))
                cell = rounded(sheetText(10), 1, 2, cell);
            else if (EqualText(step, "/liquidConiferVolume"))
                cell = rounded(sheetText(11), 1, 2, cell);
        }
        progress.Next(QString("%1 из %2").arg(row + 1).arg(count));
    }
}

} // namespace kivo::forest
