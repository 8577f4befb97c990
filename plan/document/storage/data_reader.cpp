#include "plan/document/storage/cells.h"
#include "plan/document/storage/data_file.h"
#include "plan/document/storage/data_scope.h"
#include "plan/document/storage/local_settings.h"

#include "framework/core/dates.h"
#include "framework/core/files.h"
#include "framework/core/numbers.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/ui.h"
#include "plan/document/description/keywords.h"
#include "plan/document/lookup.h"
#include "plan/document/storage/attachments.h"
#include "plan/parcels/plan_geometry.h"

#include <QFileInfo>

#include <map>

namespace kivo {
namespace {

using enum TControlType;

bool holdsRecords(const TComplexControl& control) {
    return control.XSDgr || control.ovg;
}

/// Takes out of `unused` the control that a stored element belongs to: the first with its path and kind, else the first
/// with its path whose value has the same shape, as when a text field has since become a memo.
TComplexControl* takeControl(std::vector<TComplexControl*>& unused, XmlNode element) {
    const int type = StrToIntDef(element.attr("Type_"), -1);
    const bool hasRecords = bool(element.child("Record"));
    auto found = std::ranges::find_if(unused, [&](auto* control) { return ControlTypeToInt(control->type_) == type; });
    if (found == unused.end())
        found = std::ranges::find_if(unused, [&](auto* control) { return holdsRecords(*control) == hasRecords; });
    if (found == unused.end() && !hasRecords && !element.hasAttr("Text") && type < 0)
        found = unused.begin();
    if (found == unused.end())
        return nullptr;
    TComplexControl* control = *found;
    unused.erase(found);
    return control;
}

std::vector<TrecElem> readElements(XmlNode section, const char* name) {
    std::vector<TrecElem> elements;
    for (XmlNode node : section.children(name))
        elements.push_back({StrToIntDef(node.attr("Style"), 0), node.attr("Text"), node.attr("FilePath"),
                            StrToFloatDef(node.attr("Zud"), 0), StrToFloatDef(node.attr("Zapas"), 0),
                            StrToIntDef(node.attr("Height"), 0), node.attr("Polnota"), node.attr("Extension")});
    return elements;
}

/// A cell that its column could not take, with its table and row.
struct RefusedCell {
    const Table* table;
    int row;
    RecordCells::Refused cell;
};

std::vector<RefusedCell> readRows(Table& table, const std::vector<XmlNode>& records) {
    const RecordCells cells(table);
    std::vector<Row> rows;
    std::vector<CarriedElements> carried(records.size());
    std::vector<RecordCells::Refused> refused;
    std::vector<RefusedCell> named;
    rows.reserve(records.size());
    for (XmlNode record : records) {
        rows.push_back(cells.read(record, &carried[rows.size()], &refused));
        for (RecordCells::Refused& cell : refused)
            named.push_back({&table, static_cast<int>(rows.size()) - 1, std::move(cell)});
        refused.clear();
    }
    table.setRows(std::move(rows));
    table.owner().storage().tables[table.alternative()].carried = std::move(carried);
    return named;
}

std::vector<RefusedCell> readChoice(TComplexControl& choice, XmlNode element) {
    if (const auto index = TryStrToInt(element.attr("ItemIndex")))
        choice.setItemIndex(*index);
    else if (element.hasAttr("Text"))
        choice.setText(element.attr("Text"));

    std::map<int, std::vector<XmlNode>> records;
    for (XmlNode node : element.children()) {
        const int alternative = StrToIntDef(node.attr("Choice"), choice.itemIndex());
        if (node.is("Record") && !choice.table(alternative))
            choice.storage().carried << node.markup();
        else if (node.is("Record"))
            records[alternative].push_back(node);
        else if (node.is("Empty") && choice.table(alternative))
            records[alternative];
    }
    std::vector<RefusedCell> refused;
    for (const auto& [alternative, rows] : records)
        std::ranges::move(readRows(*choice.table(alternative), rows), std::back_inserter(refused));
    return refused;
}

/// Whether the list took the stored item; what it did not take is kept, as the classifier may only be missing on this
/// computer.
bool readListItem(TComplexControl& list, XmlNode element) {
    if (!element.hasAttr("Code") && !element.hasAttr("Text"))
        return true;
    const QString text = element.attr("Text");
    const QString code = element.attr("Code");
    const int item = list.findItem(code, text);
    list.setItemIndex(item >= 0 ? item : text.isEmpty() ? -1 : list.cbValues.indexOf(text));
    if (list.itemIndex() >= 0 || (code.isEmpty() && text.isEmpty()))
        return true;
    list.storage().text = code.isEmpty() ? text : code;
    return list.items.isEmpty();
}

/// A stored mark: "true" or "false", whatever the case; anything else is told by `refuse` and reads as false.
template <typename Refuse>
bool readMark(XmlNode element, const char* name, Refuse refuse) {
    const QString text = element.attr(name);
    if (!isMarkText(text))
        refuse(text, markWritten);
    return EqualText(text, boolText(true));
}

template <typename Refuse>
void readSections(TComplexControl& selector, XmlNode element, Refuse refuse) {
    const auto& sections = selector.oss->sections;
    std::vector<bool> taken(sections.size());
    for (XmlNode node : element.children("Section")) {
        size_t row = 0;
        while (row < sections.size() && (taken[row] || !EqualText(sections[row].Caption, node.attr("Caption"))))
            ++row;
        if (row == sections.size()) {
            selector.storage().carried << node.markup();
            continue;
        }
        taken[row] = true;
        selector.oss->SetValue(static_cast<int>(row), readMark(node, "Checked", [&](const QString& text, auto why) {
                                   refuse(sections[row].Caption, text, why);
                               }));
    }
}

QString storedWorkFolder(const Document& document, XmlNode root) {
    const TComplexControl* control = document.ControlByControlName("WorkPath");
    return control ? ExtractFilePath(FindNodeByXSDPath(root, control->XSDPath).attr("FilePath")) : QString();
}

class DataReader {
public:
    /// Whatever can fail is read here, before the document is touched.
    DataReader(Document& document, XmlNode root) : document_(document), root_(root) {
        readGeometries(root.child("Controls"));
    }

    void read() {
        document_.carriedControls = readControls(root_.child("Controls").children(), nullptr);
        document_.carriedGroups = readGroups(root_.child("Groups").children(), nullptr);
        readLocalSettings(document_.settings, root_.child("LocalSettings"));
    }

    const QStringList& refused() const { return refused_; }

private:
    void readGeometries(XmlNode parent);
    CarriedElements readControls(const std::vector<XmlNode>& elements, const TVirtualGrid* list);
    CarriedElements readGroups(const std::vector<XmlNode>& elements, const TVirtualGrid* list);
    void readValue(TComplexControl& control, XmlNode element);
    void readRecords(TVirtualGrid& list, XmlNode element);
    void refuse(const TComplexControl& control, const QString& value, const QString& why);
    void refuse(const TComplexControl& section, const std::vector<RefusedCell>& cells);

    /// Where a value is named: the page and the field, or the page and the section, with the record of each list that
    /// holds it.
    QString place(const QString& page, const QString& caption) const;

    Document& document_;
    QStringList refused_;
    QStringList records_; ///< "Участки, запись 2" of each list being read, outermost first
    XmlNode root_;
    std::map<pugi::xml_node, PlanGeometry> geometries_;
};

void DataReader::readGeometries(XmlNode parent) {
    for (pugi::xml_node node : parent.raw().children()) {
        if (XmlNode(node).is("PlanGeometry"))
            geometries_[parent.raw()] = PlanGeometry::read(XmlNode(node));
        else if (node.first_child())
            readGeometries(XmlNode(node));
    }
}

CarriedElements DataReader::readControls(const std::vector<XmlNode>& elements, const TVirtualGrid* list) {
    QHash<QString, std::vector<TComplexControl*>> unused;
    for (TComplexControl* control : storedControls(document_, list))
        unused[UpperCase(control->XSDPath)].push_back(control);
    CarriedElements carried;
    for (XmlNode element : elements) {
        if (TComplexControl* control = takeControl(unused[UpperCase(element.attr("XSDPath"))], element))
            readValue(*control, element);
        else
            carried << element.markup();
    }
    return carried;
}

CarriedElements DataReader::readGroups(const std::vector<XmlNode>& elements, const TVirtualGrid* list) {
    std::vector<TGroupControl*> unused = storedGroups(document_, list);
    CarriedElements carried;
    for (XmlNode element : elements) {
        const auto group = std::ranges::find_if(unused, [&](const TGroupControl* candidate) {
            const QString& page = document_.pages()[candidate->PageNumber].caption;
            return EqualText(candidate->Title, element.attr("Title")) && EqualText(page, element.attr("Page", page));
        });
        if (group == unused.end()) {
            carried << element.markup();
            continue;
        }
        (*group)->setChecked(readMark(element, "Checked", [&](const QString& text, const char* why) {
            refused_ << Format("%s: «%s» — %s", place(document_.pages()[(*group)->PageNumber].caption, (*group)->Title),
                               text, why);
        }));
        unused.erase(group);
    }
    return carried;
}

void DataReader::readRecords(TVirtualGrid& list, XmlNode element) {
    const std::vector<XmlNode> records = element.children("Record");
    list.setRecordCount(0);
    list.setRecordCount(static_cast<int>(records.size()));
    const TComplexControl& owner = list.owner();
    for (RecordCursor cursor(list); cursor.next();) {
        records_ << Format("%s, запись %d", owner.Caption.isEmpty() ? owner.ControlName : owner.Caption,
                           cursor.index() + 1);
        std::vector<XmlNode> controls, groups;
        for (XmlNode node : records[cursor.index()].children())
            (node.is("Group") && !node.hasAttr("XSDPath") ? groups : controls).push_back(node);
        const CarriedElements carried = readControls(controls, &list);
        list.carried() = carried + readGroups(groups, &list);
        records_.removeLast();
    }
}

void DataReader::readValue(TComplexControl& control, XmlNode element) {
    control.storage().carried.clear();
    switch (control.type_) {
    case ctGrid:
        refuse(control, readRows(*control.table(), element.children("Record")));
        control.XSDgr->setNumText(element.attr("Number", control.XSDgr->NumText()));
        control.XSDgr->setElementsBefore(readElements(element, "Before"));
        control.XSDgr->setElementsAfter(readElements(element, "After"));
        return;
    case ctChoice:
        if (const auto index = TryStrToInt(element.attr("ItemIndex"));
            index && (*index < -1 || *index >= control.cntChoice()))
            refuse(control, element.attr("ItemIndex"), "такого варианта нет");
        return refuse(control, readChoice(control, element));
    case ctVirtualGrid:
        return readRecords(*control.ovg, element);
    case ctSelectSection:
        return readSections(control, element, [&](const QString& section, const QString& text, const char* why) {
            refuse(control, text, Format("%s: %s", section, why));
        });
    case ctGraphic:
        *control.geometry() = std::move(geometries_[element.raw()]);
        return control.geometryChanged();
    case ctCheckText:
        control.setChecked(element.hasAttr("Checked")
                               ? readMark(element, "Checked",
                                          [&](const QString& text, const char* why) { refuse(control, text, why); })
                               : !element.attr("Text").isEmpty());
        break;
    case ctCheckBox:
        if (const QString text = element.attr("Text"); !isMarkText(text)) {
            refuse(control, text, markWritten);
            return control.setChecked(false);
        }
        break;
    case ctDateEdit:
        if (const QString date = element.attr("Date", element.attr("Text"));
            !isBlank(date) && !parseDate(date).isValid()) {
            refuse(control, date, noSuchDate);
            return control.setText({}); // the field stays empty, so the check asks for it
        }
        break;
    default:
        if (control.hasFixedList()) {
            if (!readListItem(control, element))
                refuse(control, control.storage().text, "такого значения нет в списке");
            return;
        }
    }
    control.setText(element.attr("Text", element.attr("Date", element.attr("FilePath", control.text()))));
}

QString DataReader::place(const QString& page, const QString& caption) const {
    QStringList steps = {page};
    steps << records_ << caption;
    steps.removeAll(QString());
    return steps.join(" → ");
}

void DataReader::refuse(const TComplexControl& control, const QString& value, const QString& why) {
    refused_ << Format("%s: «%s» — %s", place(control.currentpage, control.Caption), value, why);
}

void DataReader::refuse(const TComplexControl& section, const std::vector<RefusedCell>& cells) {
    for (const auto& [table, row, cell] : cells)
        refused_ << Format("%s, строка %d, колонка \"%s\": «%s» — %s", place(section.currentpage, section.Caption),
                           row + 1, table->column(cell.column).Caption, cell.value, cell.why);
}

} // namespace

XmlDocument loadDataFile(const QString& fileName) {
    XmlDocument data = XmlDocument::load(fileName);
    if (!EqualText(data.root().name(), "EditorDataGeo"))
        throw EgxException(Format("Файл %s не является файлом данных редактора: его корневой элемент - %s.", fileName,
                                  data.root().name()));
    return data;
}

QStringList readData(Document& document, XmlNode root) {
    DataReader reader(document, root);
    const Document::Batch batch(document);
    reader.read();
    document.applyLayoutRules();
    return reader.refused();
}

bool LoadFromXML(Document& document, const QString& fileName, Ui& ui, DataRole role) {
    const XmlDocument data = loadDataFile(fileName);
    const QString ownSchema = document.description().fileName();
    const QString schema = data.root().attr("Schema", ownSchema);
    if (!EqualText(schema, ownSchema) &&
        !ui.Ask(Format("Файл %s сохранен для другой формы (%s, а открыта %s). Загрузить из него подходящие данные?",
                       fileName, schema, ownSchema)))
        return false;

    const QString ownFile = resolvePath(QFileInfo(fileName).absoluteFilePath());
    if (role == DataRole::Own)
        relocateAttachments(data.root(), storedWorkFolder(document, data.root()), ExtractFilePath(ownFile));

    const Document::Batch batch(document);
    const QString workFolder = document.workFolder();
    QStringList refused;
    try {
        refused = readData(document, data.root());
    } catch (const EConvertError& error) {
        throw EgxException(Format("Ошибка в файле данных %s.\n%s", fileName, error.message()));
    }
    if (role == DataRole::Own) {
        document.dataFile = ownFile;
        // What a killed save of this document left beside it goes when the document is open again.
        removeLeftoverFiles(ExtractFilePath(ownFile));
    }
    // The stored work folder may be that of the original from which this folder was copied.
    document.setWorkFolder(role == DataRole::Own ? ExtractFilePath(document.dataFile) : workFolder);
    if (document.afterLoad)
        document.afterLoad();
    document.setModified(false);
    if (!refused.isEmpty())
        ui.Note(
            Format("В файле данных %s не приняты значения (остальное загружено):\n%s", fileName, refused.join('\n')),
            DialogType::Warning);
    return true;
}

void loadTemplate(Document& document, Ui& ui) {
    if (const QString& file = document.description().Template; !file.isEmpty() && FileExists(file))
        LoadFromXML(document, file, ui, DataRole::Sample);
}

} // namespace kivo
