#include "plan/document/defaults/control_defaults.h"

#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "plan/document/description/keywords.h"
#include "plan/document/document.h"
#include "plan/document/lookup.h"
#include "plan/document/storage/cells.h"

namespace kivo {
namespace {

using enum TControlType;

/// The store's element for controls of this kind; null for a kind that has no defaults.
const char* kindElement(const TComplexControl& control) {
    switch (control.type_) {
    case ctGrid:
        return "ctGrid";
    case ctChoice:
        return "ctChoice";
    case ctComboBox:
        return control.isFreeText() ? "ctTextEdit" : "ctComboBox";
    case ctCheckText:
        return "ctTextEdit";
    case ctOpenDialog:
        return "ctOpenDialog";
    case ctButtonEdit:
        return "ctPopupGrid";
    case ctMemo:
        return "ctMemo";
    case ctCheckBox:
        return "ctCheckBox";
    default:
        return nullptr;
    }
}

bool isFixedList(const TComplexControl& control) {
    return control.type_ == ctComboBox && !control.isFreeText();
}

bool keepsCollection(const TComplexControl& control) {
    return control.loadstyle != 0 && control.XSDgr;
}

XmlNode findEntry(const TFieldPrompts& store, const TComplexControl& control) {
    const char* name = kindElement(control);
    for (const XmlNode& kind : store.XRoot().children()) {
        if (!name ||
            !(EqualText(kind.name(), name) || (control.type_ == ctButtonEdit && EqualText(kind.name(), "ctKlass"))))
            continue;
        for (const XmlNode& entry : childrenNamed(kind, "Item")) {
            if (EqualText(entry.attr("XSDPath"), control.XSDPath))
                return entry;
        }
    }
    return {};
}

/// The table to which a record belongs: that of its alternative in a choice.
template <typename Control>
auto* tableOf(Control& section, XmlNode record) {
    return section.table(section.type_ == ctChoice ? StrToIntDef(record.attr("Choice"), -1) : 0);
}

std::vector<int> keyColumns(const TComplexControl& section) {
    std::vector<int> keys;
    for (const QString& key : StrToList(section.loadcols, ",", true))
        keys.push_back(StrToInt(key));
    return keys;
}

/// Null cells are not stored, so an item is found by its column's path and never by its position.
QString storedKey(const TComplexControl& section, XmlNode record, int column) {
    const Table* table = tableOf(section, record);
    if (!table || column < 0 || column >= table->columnCount())
        return {};
    const XmlNode item = FindNodeByXSDPath(record, table->column(column).XSDPath);
    return item.attr("Text", item.attr("Date"));
}

bool SameRecordKeys(const Table& table, int row, XmlNode record) {
    return !record.firstChild() || std::ranges::all_of(keyColumns(table.owner()), [&](int key) {
        return EqualText(Trim(table.text(row, key)), Trim(storedKey(table.owner(), record, key)));
    });
}

bool isTextColumn(const TGridRecord& column) {
    return column.type_ == ctTextEdit || column.type_ == ctComboBox;
}

XmlNode addRecord(XmlNode entry, const Table* table, int row) {
    if (table && keepsCollection(table->owner())) {
        for (const XmlNode& stored : childrenNamed(entry, "Record")) {
            if (SameRecordKeys(*table, row, stored))
                stored.remove();
        }
    }
    const XmlNode record = entry.addChild("Record");
    if (!table || row >= table->rowCount())
        return record;
    Row cells = table->rows()[row];
    for (int column = 0; column < table->columnCount(); ++column) {
        if (cells[column].isText() && isTextColumn(table->column(column)))
            cells[column] = Trim(V2S(cells[column]));
    }
    RecordCells(*table).write(cells, record);
    return record;
}

Row rowFrom(XmlNode record, const Table& table) {
    Row cells = RecordCells(table).read(record);
    for (int index = 0; index < table.columnCount(); ++index) {
        const TGridRecord& column = table.column(index);
        if (!cells[index].isNothing() && isTextColumn(column) && !column.constvalue.isEmpty())
            cells[index] = column.constvalue;
    }
    return cells;
}

QString singleValue(const TComplexControl& control) {
    if (isFixedList(control))
        return QString::number(control.itemIndex());
    if (control.type_ == ctCheckBox)
        return boolText(control.checked());
    return control.type_ == ctMemo ? oneLine(control.text(), "$$") : control.text();
}

void setSingleValue(TComplexControl& control, QString value) {
    if (isFixedList(control)) {
        if (const int index = StrToIntDef(value, -1); index >= 0 && index < control.items.size())
            control.setItemIndex(index);
    } else if (control.type_ == ctCheckBox) {
        control.setChecked(EqualText(value, "true"));
    } else {
        control.setText(control.type_ == ctMemo ? value.replace("$$", "\n") : value);
    }
}

void storeDefault(TFieldPrompts& store, const TComplexControl& control) {
    const char* name = kindElement(control);
    if (!name)
        return;
    XmlNode entry = findEntry(store, control);
    if (!entry || control.loadstyle == 0) {
        entry.remove();
        const auto kinds = childrenNamed(store.XRoot(), name);
        entry = (kinds.empty() ? store.XRoot().addChild(name) : kinds.back()).addChild("Item");
        entry.setAttr("XSDPath", control.XSDPath);
        if (!control.XSDgr)
            entry.setAttr("Value", singleValue(control));
    }
    if (control.type_ == ctChoice)
        addRecord(entry, control.table(), 0).setAttr("Choice", QString::number(control.itemIndex()));
    for (int row = 0; control.type_ == ctGrid && row < control.table()->rowCount(); ++row)
        addRecord(entry, control.table(), row);
}

XmlNode markedRecord(XmlNode entry) {
    const auto records = entry.children();
    const auto marked = std::ranges::find_if(records, [](const XmlNode& record) { return record.hasAttr("Marked"); });
    return marked == records.end() ? XmlNode() : *marked;
}

} // namespace

void SaveControlDefault(TFieldPrompts& store, const TComplexControl& control) {
    storeDefault(store, control);
    store.Save();
}

void LoadControlDefaults(const TFieldPrompts& store, TComplexControl& control) {
    const XmlNode entry = findEntry(store, control);
    if (!entry || control.loadstyle != 0)
        return;
    if (!control.XSDgr)
        setSingleValue(control, entry.attr("Value"));
    else if (control.type_ == ctGrid && !entry.firstChild())
        control.table()->setRowCount(0);
    else
        loadRecords(control, childrenNamed(entry, "Record"));
}

std::vector<XmlNode> storedRecords(const TFieldPrompts& store, const TComplexControl& section) {
    std::vector<XmlNode> records = childrenNamed(findEntry(store, section), "Record");
    std::erase_if(records, [](const XmlNode& record) { return !record.firstChild(); });
    return records;
}

QString RecordCaption(const TComplexControl& section, XmlNode record) {
    QString caption;
    for (int key : keyColumns(section))
        caption = CombineStr(caption, " ", storedKey(section, record, key));
    return caption;
}

void markRecord(XmlNode record) {
    for (const XmlNode& other : record.parent().children())
        other.removeAttr("Marked");
    record.setAttr("Marked", "true");
}

void loadRecords(TComplexControl& section, const std::vector<XmlNode>& records) {
    Table* table = records.empty() ? nullptr : tableOf(section, records.front());
    if (!table)
        return;
    std::vector<Row> rows;
    for (const XmlNode& record : records)
        rows.push_back(rowFrom(record, *table));
    if (section.type_ == ctChoice) {
        rows.resize(1);
        section.setItemIndex(table->alternative());
    }
    table->setRows(std::move(rows));
}

AutoLoadState CanControlAutoLoad(const TFieldPrompts& store, const TComplexControl& control) {
    const XmlNode entry = findEntry(store, control);
    if (!entry)
        return AutoLoadState::NothingSaved;
    return keepsCollection(control) && !markedRecord(entry) ? AutoLoadState::NothingMarked : AutoLoadState::Allowed;
}

bool IsControlAutoLoad(const TFieldPrompts& store, const TComplexControl& control) {
    return V2B(findEntry(store, control).attr("Checked"));
}

void SetControlAutoLoad(TFieldPrompts& store, const TComplexControl& control, bool on) {
    findEntry(store, control).setAttr("Checked", boolText(on));
}

void loadAutomaticDefaults(const TFieldPrompts& store, Document& document) {
    const Document::Batch batch(document);
    std::set<TVirtualGrid*> filledLists;
    for (TComplexControl* control : document.controls()) {
        const bool byDescription = control->type_ == ctCheckBox || control->type_ == ctOpenDialog;
        if (!(byDescription ? control->autoLoad : IsControlAutoLoad(store, *control)))
            continue;
        if (!keepsCollection(*control))
            LoadControlDefaults(store, *control);
        else if (const XmlNode marked = markedRecord(findEntry(store, *control)))
            loadRecords(*control, {marked});
        if (control->list)
            filledLists.insert(control->list);
    }
    for (TVirtualGrid* list : filledLists)
        list->takeBlankRecord();
}

void saveAutomaticDefaults(TFieldPrompts& store, const Document& document) {
    for (const TComplexControl* control : document.controls()) {
        if (control->type_ == ctCheckBox || (control->type_ == ctOpenDialog && !control->text().isEmpty()))
            storeDefault(store, *control);
    }
    store.Save();
}

} // namespace kivo
