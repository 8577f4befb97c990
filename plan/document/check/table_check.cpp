#include "plan/document/check/table_check.h"

#include "framework/core/text.h"
#include "plan/document/check/nested_check.h"
#include "plan/document/check/required.h"
#include "plan/document/check/rules.h"
#include "plan/document/check/schema_rules.h"
#include "plan/document/document.h"
#include "plan/document/lookup.h"

#include <map>

namespace kivo {
namespace {

void appendLine(QString& text, const QString& line) {
    if (!text.isEmpty())
        text += '\n';
    text += line;
}

QString coordinationsFault(const Document& document) {
    const TComplexControl* byName = document.ControlByXSDPath("/MapPlan/Coordinations/ByName");
    const TComplexControl* byLetter = document.ControlByXSDPath("/MapPlan/Coordinations/Document");
    if (!byName)
        return "В схеме не определен обязательный элемент согласования с организацией.";
    if (!byLetter)
        return "В схеме не определен обязательный элемент согласования в виде письма.";
    const auto isEmptyTable = [](const TComplexControl* control) {
        return control->type_ == TControlType::ctGrid && control->table()->rowCount() == 0;
    };
    if (isEmptyTable(byName) && isEmptyTable(byLetter))
        return "Должно быть описано хотя бы одно согласование (с организацией или в виде письма).";
    return {};
}

/// The lines of a nested list's faults as one: "a; b.".
QString oneLine(const QString& lines) {
    QStringList parts = lines.split('\n', Qt::SkipEmptyParts);
    for (qsizetype part = 0; part + 1 < parts.size(); ++part)
        if (parts[part].endsWith('.'))
            parts[part].chop(1);
    return parts.join("; ");
}

/// A fault of the section as a whole; its cells are then not looked at.
QString sectionFault(const Table& table) {
    const TComplexControl& section = table.owner();
    if (table.rowCount() == 0 && (EqualText(section.required, "true") || SchemaRequires(section)))
        return noRecordsMessage;
    if (table.rowCount() > 1 && EqualText(section.XSDPattern, "special:oneRecord"))
        return "Должна быть только одна запись.";
    return EqualText(section.XSDPattern, "special:Coordinations") ? coordinationsFault(section.document()) : QString();
}

/// Checks the rows of one table, cell by cell.
class RowsCheck {
public:
    explicit RowsCheck(Table& table);
    QString run();

private:
    struct Column {
        const TGridRecord* record;
        ValueCheck check;
        std::unique_ptr<NestedListCheck> nested;
        bool inVersion;
        CellRequirement schema;

        bool required(const Table& table, int row) const {
            return IsRequiredInGrid(table, record->required, row) || schema.holds(table, row);
        }
    };

    bool isSkipped(int row) const;
    /// A fault of the whole row, after which its cells are not looked at.
    QString rowFault(int row) const;
    std::map<int, bool> spoiledGroups(int row) const;
    QString nestedFault(const Column& column, int row) const;
    void checkCell(const Column& column, int row);

    Table& table_;
    const Document& document_;
    std::vector<Column> columns_;
    std::vector<int> keyColumns_; ///< a row that leaves one of them blank is not checked
    bool hasGroups_ = false;
    QString messages_;
};

RowsCheck::RowsCheck(Table& table) : table_(table), document_(table.owner().document()) {
    const TComplexControl& section = table.owner();
    if (section.XSDPattern.contains("notEmpty:"))
        keyColumns_.push_back(GridColumnIndexByPathPart(section, textAfter(section.XSDPattern, ":")));
    for (const FamilyCheck* family : familyChecks())
        if (family->keyColumn)
            keyColumns_.push_back(family->keyColumn(section));
    std::erase(keyColumns_, -1);

    const QString version = document_.GetVersion();
    for (int i = 0; i < table.columnCount(); ++i) {
        const TGridRecord& record = table.column(i);
        columns_.push_back(
            {&record, ValueCheck(document_, record),
             record.subtype == ColumnPicker::Grid ? std::make_unique<NestedListCheck>(document_, record) : nullptr,
             record.version.isEmpty() || version.isEmpty() || record.version.contains(version),
             SchemaCellRequirement(table, i)});
        hasGroups_ |= record.CheckGroup > 0 && document_.kind().checkGroups;
    }
}

bool RowsCheck::isSkipped(int row) const {
    return std::ranges::any_of(keyColumns_, [&](int column) { return isBlank(table_.text(row, column)); });
}

QString RowsCheck::rowFault(int row) const {
    for (const FamilyCheck* family : familyChecks())
        if (const QString fault = family->rowFault ? family->rowFault(table_, row) : QString(); !fault.isEmpty())
            return fault;
    return {};
}

QString RowsCheck::nestedFault(const Column& column, int row) const {
    return column.nested->TestControlsFromGrid(table_.text(row, column.record->index),
                                               IsRequiredInTableRecord(table_, column.record->required, row));
}

/// For each check group of the row, whether it has an error.
std::map<int, bool> RowsCheck::spoiledGroups(int row) const {
    std::map<int, bool> groups;
    for (const Column& column : columns_) {
        const TGridRecord& record = *column.record;
        if (record.CheckGroup > 0 && column.nested)
            groups[record.CheckGroup] |= !nestedFault(column, row).isEmpty();
        else if (record.CheckGroup > 0 && column.check.hasChecks())
            groups[record.CheckGroup] |=
                column.check.spoilsGroup(table_.text(row, record.index), column.required(table_, row));
    }
    return groups;
}

void RowsCheck::checkCell(const Column& column, int row) {
    const TGridRecord& record = *column.record;
    QString text;
    for (const FamilyCheck* family : familyChecks()) {
        if (const QString fault = family->cellFault ? family->cellFault(table_, row, record.index) : QString();
            !fault.isEmpty()) {
            table_.AddError(row, record.index);
            appendLine(text, fault);
        }
    }
    if (column.nested) {
        if (const QString fault = nestedFault(column, row); !fault.isEmpty())
            appendLine(text,
                       Format("Строка %d колонка %s: %s", row + 1, record.Caption, oneLine(textAfter(fault, ":\n"))));
    }
    for (const Fault& fault : column.check.faults(table_.text(row, record.index), column.required(table_, row))) {
        const QString message = Format("Строка %d колонка %s: %s", row + 1, record.Caption, fault.text);
        if (fault.kind == Fault::Kind::Remark) {
            text += text.isEmpty() || text.endsWith('\n') ? message : ' ' + message;
            continue;
        }
        if (fault.kind != Fault::Kind::Address)
            table_.AddError(row, record.index);
        appendLine(text, message);
    }
    if (!text.isEmpty())
        appendLine(messages_, text);
}

QString RowsCheck::run() {
    for (int row = 0; row < table_.rowCount(); ++row) {
        if (isSkipped(row))
            continue;
        if (const QString fault = rowFault(row); !fault.isEmpty()) {
            appendLine(messages_, fault);
            continue;
        }
        const std::map<int, bool> groups = hasGroups_ ? spoiledGroups(row) : std::map<int, bool>();
        for (const Column& column : columns_)
            if (column.inVersion && !yieldsToAnotherGroup(column.record->CheckGroup, groups))
                checkCell(column, row);
    }
    return messages_;
}

} // namespace

bool yieldsToAnotherGroup(int group, const std::map<int, bool>& spoiled) {
    return group > 0 &&
           std::ranges::any_of(spoiled, [group](const auto& other) { return other.first != group && !other.second; });
}

QString checkTable(Table& table) {
    const QString fault = sectionFault(table);
    return fault.isEmpty() ? RowsCheck(table).run() : fault;
}

} // namespace kivo
