#include "plan/document/storage/cells.h"
#include "plan/document/storage/data_file.h"
#include "plan/document/storage/data_scope.h"
#include "plan/document/storage/local_settings.h"

#include "framework/core/numbers.h"
#include "plan/document/description/keywords.h"
#include "plan/parcels/plan_geometry.h"

#include <QRegularExpression>

namespace kivo {
namespace {

using enum TControlType;

void writeControls(const Document& document, const TVirtualGrid* list, XmlNode parent);

void writeCarried(const CarriedElements& elements, XmlNode parent) {
    for (const QString& markup : elements)
        parent.addCopy(XmlDocument::parse(markup.toUtf8()).root());
}

void writeGroups(const Document& document, const TVirtualGrid* list, XmlNode parent) {
    for (const TGroupControl* group : storedGroups(document, list))
        parent.addChild("Group")
            .setAttr("Page", document.pages()[group->PageNumber].caption)
            .setAttr("Title", group->Title)
            .setAttr("Checked", boolText(group->checked()));
}

void writeElements(const std::vector<TrecElem>& elements, const char* name, XmlNode parent) {
    for (const TrecElem& element : elements) {
        const XmlNode node = parent.addChild(name);
        node.setAttr("Style", QString::number(element.style))
            .setAttr("Text", element.text)
            .setAttr("FilePath", element.path);
        if (element.zud != 0 || element.zapas != 0 || element.height != 0 || !element.polnota.isEmpty())
            node.setAttr("Zud", FloatToStr(element.zud))
                .setAttr("Zapas", FloatToStr(element.zapas))
                .setAttr("Height", QString::number(element.height))
                .setAttr("Polnota", element.polnota);
        if (!element.extension.isEmpty())
            node.setAttr("Extension", element.extension);
    }
}

void writeSection(const TComplexControl& section, XmlNode element) {
    if (section.type_ == ctChoice)
        element.setAttr("ItemIndex", section.value()).setAttr("Text", section.text());
    // A table that the form does not number keeps the number that a file gave it.
    if (section.IsNumberedTable || !section.XSDgr->NumText().isEmpty())
        element.setAttr("Number", section.XSDgr->NumText());
    writeElements(section.XSDgr->frecArrayBefore(), "Before", element);
    for (const Table& table : section.XSDgr->tables()) {
        const RecordCells cells(table);
        const auto& carried = section.storage().tables[table.alternative()].carried;
        for (int row = 0; row < table.rowCount(); ++row) {
            const XmlNode record = element.addChild("Record");
            if (section.type_ == ctChoice)
                record.setAttr("Choice", QString::number(table.alternative()));
            cells.write(table.rows()[row], record);
            if (row < std::ssize(carried))
                writeCarried(carried[row], record);
        }
        if (section.type_ == ctChoice && table.rowCount() == 0)
            element.addChild("Empty").setAttr("Choice", QString::number(table.alternative()));
    }
    writeElements(section.XSDgr->frecArrayAfter(), "After", element);
}

void writeRecords(const TVirtualGrid& list, XmlNode element) {
    const Document& document = list.owner().document();
    for (RecordCursor cursor(list); cursor.next();) {
        const XmlNode record = element.addChild("Record");
        writeControls(document, &list, record);
        writeGroups(document, &list, record);
        writeCarried(list.carried(), record);
    }
}

void writeValue(const TComplexControl& control, XmlNode element) {
    switch (control.type_) {
    case ctGrid:
    case ctChoice:
        return writeSection(control, element);
    case ctVirtualGrid:
        return writeRecords(*control.ovg, element);
    case ctGraphic:
        return control.geometry()->write(element.addChild("PlanGeometry"));
    case ctSelectSection:
        for (int row = 0; row < control.oss->GetCount(); ++row)
            element.addChild("Section")
                .setAttr("Caption", control.oss->sections[row].Caption)
                .setAttr("Checked", boolText(control.oss->GetValue(row)));
        return;
    case ctOpenDialog:
        element.setAttr("FilePath", control.text());
        return;
    case ctDateEdit:
        element.setAttr("Date", control.text());
        return;
    case ctCheckText:
        element.setAttr("Checked", boolText(control.checked()));
        break;
    default:
        if (control.hasFixedList())
            element.setAttr("Code", control.itemIndex() < 0 ? control.storage().text : control.value());
    }
    element.setAttr("Text", control.text());
}

void writeControls(const Document& document, const TVirtualGrid* list, XmlNode parent) {
    static const QRegularExpression plainName("^[A-Za-z_][A-Za-z0-9_]*\\z");
    for (const TComplexControl* control : storedControls(document, list)) {
        const XmlNode element =
            parent.addChild(plainName.match(control->ControlName).hasMatch() ? control->ControlName : QString("Item"));
        element.setAttr("Type_", QString::number(ControlTypeToInt(control->type_)))
            .setAttr("XSDPath", control->XSDPath);
        writeValue(*control, element);
        writeCarried(control->storage().carried, element);
    }
}

} // namespace

QByteArray WriteToXML(const Document& document) {
    const XmlDocument data("EditorDataGeo");
    const XmlNode root = data.root();
    root.setAttr("Schema", document.description().fileName())
        .setAttr("Description", "Файл данных редактора планов Норвикс");

    const XmlNode controls = root.addChild("Controls");
    writeControls(document, nullptr, controls);
    writeCarried(document.carriedControls, controls);
    const XmlNode groups = root.addChild("Groups");
    writeGroups(document, nullptr, groups);
    writeCarried(document.carriedGroups, groups);
    writeLocalSettings(document.settings, root.addChild("LocalSettings"));
    return data.toBytes();
}

} // namespace kivo
