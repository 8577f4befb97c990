#include "plan/document/description/builder.h"

#include "framework/core/text.h"
#include "framework/core/ui.h"
#include "plan/document/description/keywords.h"
#include "plan/document/description/value_reader.h"

namespace kivo {
namespace {

using enum TControlType;

void ReadRequiredSpatial(TComplexControl& control) {
    const auto elements = childrenNamed(control.xnode, "RequiredSpatial");
    if (elements.empty())
        return;
    const XmlNode rule = elements.front();
    control.RequiredSpatial = {rule.attr("required", "false"), rule.attr("Source"),     rule.attr("ObjectType"),
                               rule.attr("ParentField"),       rule.attr("ChildField"), rule.attr("ParentField2"),
                               rule.attr("ChildField2")};
}

void readGraphicLink(XmlNode control, const char* name, QString& list, QString& attrPath, QString& field) {
    for (XmlNode link : childrenNamed(control, name)) {
        list = link.attr("VirtualGrid", list);
        attrPath = link.attr("AttrPath", attrPath);
        field = link.attr("GraphicField", field);
    }
}

XmlNode firstWith(const std::vector<XmlNode>& elements, const char* attribute, const QString& value) {
    const auto found =
        std::ranges::find_if(elements, [&](XmlNode node) { return EqualText(node.attr(attribute), value); });
    return found == elements.end() ? XmlNode() : *found;
}

/// Walks the description's interface and enters its pages, sections and controls into the document.
class Builder {
public:
    Builder(Document& document, Ui& ui) : document_(document), ui_(ui), reader_(document.description(), &ui) {}

    void FillPage(XmlNode element);

private:
    /// How one "ControlType" keyword is built.
    struct Kind {
        const char* keyword;
        TControlType type;
        const char* namePrefix;  ///< of a generated name
        const char* nameKeyword; ///< the attribute that gives the name instead; required when there is no prefix
        void (Builder::*create)(TComplexControl&);
    };
    static const Kind* kindOf(const QString& keyword);

    TGroupControl& addGroup(XmlNode element, TVirtualGrid* list);
    void CreateControls(TGroupControl& group);
    void createControl(const Kind& kind, XmlNode element, TGroupControl& group);
    void readPresets(TComplexControl& control) const;

    void CreateComboBox(TComplexControl& control);
    void CreateTextEdit(TComplexControl& control);
    void CreateCheckText(TComplexControl& control);
    void CreateCheckBox(TComplexControl& control);
    void CreateDateEdit(TComplexControl& control);
    void CreateButtonEdit(TComplexControl& control);
    void CreateGrid(TComplexControl& control);
    void CreateChoice(TComplexControl& control);
    void CreateGraphic(TComplexControl& control);
    void CreateOpenDialog(TComplexControl& control);
    void CreateSelectSection(TComplexControl& control);
    void CreateVirtualGrid(TComplexControl& control);

    Document& document_;
    Ui& ui_;
    ValueReader reader_;
};

const Builder::Kind* Builder::kindOf(const QString& keyword) {
    static constexpr Kind kinds[] = {
        {"ctComboBox", ctComboBox, "cxComboBox", "ControlName", &Builder::CreateComboBox},
        {"ctTextEdit", ctComboBox, "cxTextEdit", nullptr, &Builder::CreateTextEdit},
        {"ctCheckText", ctCheckText, "cxCheckText", nullptr, &Builder::CreateCheckText},
        {"ctCheckBox", ctCheckBox, "cxCheckBox", nullptr, &Builder::CreateCheckBox},
        {"ctMemo", ctMemo, "cxMemo", nullptr, nullptr},
        {"ctDateEdit", ctDateEdit, "cxDateEdit", nullptr, &Builder::CreateDateEdit},
        {"ctKladr", ctButtonEdit, "cxButtonEdit", nullptr, &Builder::CreateButtonEdit},
        {"ctKlass", ctButtonEdit, "cxButtonEdit", nullptr, &Builder::CreateButtonEdit},
        {"ctAddress", ctButtonEdit, "cxButtonEdit", nullptr, &Builder::CreateButtonEdit},
        {"ctPopupGrid", ctButtonEdit, "cxButtonEdit", nullptr, &Builder::CreateButtonEdit},
        {"ctColorComboBox", ctColorComboBox, "cxColorComboBox", nullptr, nullptr},
        {"ctGrid", ctGrid, "GridView", "ControlName", &Builder::CreateGrid},
        {"ctChoice", ctChoice, "cxComboBox", nullptr, &Builder::CreateChoice},
        {"ctGraphic", ctGraphic, nullptr, "GraphicName", &Builder::CreateGraphic},
        {"ctOpenDialog", ctOpenDialog, nullptr, "ControlName", &Builder::CreateOpenDialog},
        {"ctSelectSection", ctSelectSection, "SelectSection", nullptr, &Builder::CreateSelectSection},
        {"ctMdo", ctMdo, nullptr, "ControlName", nullptr},
        {"ctVirtualGrid", ctVirtualGrid, nullptr, "ControlName", &Builder::CreateVirtualGrid},
    };
    const auto found =
        std::ranges::find_if(kinds, [&](const Kind& kind) { return keyword == QLatin1String(kind.keyword); });
    return found == std::end(kinds) ? nullptr : found;
}

void Builder::FillPage(XmlNode element) {
    TPageDef& page = document_.addPage({.caption = requiredKeyword(element, "Caption"), .xnode = element});
    for (XmlNode tested : childrenNamed(element, "Tested"))
        page.testedpages << itemAttributes(tested);
    for (XmlNode section : childrenNamed(element, "Item")) {
        if (!document_.settings.checkPol && CText(section.attr("Caption"), "Описание структуры документа"))
            continue;
        TGroupControl& group = addGroup(section, nullptr);
        page.groups.push_back(&group);
        group.setChecked(trueKeyword(section, "SectionPrompt"));
        CreateControls(group);
    }
}

TGroupControl& Builder::addGroup(XmlNode element, TVirtualGrid* list) {
    auto group = std::make_unique<TGroupControl>(document_);
    const QString caption = requiredKeyword(element, "Caption");
    group->id = static_cast<int>(document_.groups().size()) + 1;
    group->xnode = element;
    group->Title = caption == "." ? QString() : caption;
    group->conditional = element.hasAttr("SectionPrompt");
    group->Align = EqualText(element.attr("Align"), "alClient") ? 1 : 0;
    group->PageNumber = static_cast<int>(document_.pages().size()) - 1;
    group->list = list;
    return document_.AddGroup(std::move(group));
}

void Builder::CreateControls(TGroupControl& group) {
    for (XmlNode element : group.xnode.children("Item")) {
        requiredKeyword(element, "Caption");
        integerKeyword(element, "Height");
        if (const Kind* kind = kindOf(requiredKeyword(element, "ControlType")))
            createControl(*kind, element, group);
    }
}

void Builder::createControl(const Kind& kind, XmlNode element, TGroupControl& group) {
    auto made = std::make_unique<TComplexControl>(document_);
    if (kind.type != ctGrid)
        requiredKeyword(element, "XPath");
    reader_.readCommon(*made, element);
    made->type_ = kind.type;
    if (kind.nameKeyword && (!kind.namePrefix || element.hasAttr(kind.nameKeyword)))
        made->ControlName = requiredKeyword(element, kind.nameKeyword);
    else
        made->ControlName = kind.type == ctSelectSection ? kind.namePrefix : document_.GetName(kind.namePrefix);

    TComplexControl& control = document_.Add(std::move(made));
    group.controls.push_back(&control);
    control.GroupNumber = group.id;
    control.PageNumber = group.PageNumber;
    control.currentpage = document_.pages().back().caption;
    if (group.list) {
        control.list = group.list;
        control.vgpath = group.list->owner().XSDPath;
        group.list->controls.push_back(&control);
    }
    const QString specProc = element.attr("SpecProc");
    control.specproc = EqualText(specProc, "spChangeCategory")   ? SpecProc::ChangeCategory
                       : EqualText(specProc, "spSelectCoordSys") ? SpecProc::SelectCoordSys
                                                                 : SpecProc::None;
    control.autoLoad = element.hasAttr("AutoLoad");
    control.loadstyle = EqualText(element.attr("LoadStyle"), "lsDatabase") ? 1 : 0;
    ReadRequiredSpatial(control);
    if (kind.create)
        (this->*kind.create)(control);
}

void Builder::readPresets(TComplexControl& control) const {
    const TStorage& description = document_.description();
    const XmlNode scheme = firstWith(childrenNamed(description.fDefRoot, "Scheme"), "Name", description.fileName());
    control.defnode = firstWith(scheme.children("Item"), "XPath", control.XSDPath);
    for (XmlNode preset : childrenNamed(control.defnode, "Item"))
        control.items << preset.attr("Caption");
    control.cbValues = control.items;
}

void Builder::CreateComboBox(TComplexControl& control) {
    control.version = control.xnode.attr("OnChange");
    reader_.readItems(control);
    control.setText(control.xnode.attr("Default"));
}

void Builder::CreateTextEdit(TComplexControl& control) {
    control.version.clear();
    readPresets(control);
    control.setText(control.xnode.attr("Default"));
}

void Builder::CreateCheckText(TComplexControl& control) {
    readPresets(control);
    CreateCheckBox(control);
}

void Builder::CreateCheckBox(TComplexControl& control) {
    control.setChecked(trueKeyword(control.xnode, "DefaultValue"));
}

void Builder::CreateDateEdit(TComplexControl& control) {
    if (EqualText(control.xnode.attr("Default"), "Current"))
        control.setDate(QDate::currentDate());
}

void Builder::CreateButtonEdit(TComplexControl& control) {
    control.subtype = control.keyword == "ctKladr"       ? FieldPicker::Kladr
                      : control.keyword == "ctAddress"   ? FieldPicker::Address
                      : control.keyword == "ctPopupGrid" ? FieldPicker::PopupGrid
                                                         : FieldPicker::Klass;
    reader_.readPicker(control, control.subtype != FieldPicker::PopupGrid);
}

void Builder::CreateGrid(TComplexControl& control) {
    const XmlNode element = control.xnode;
    if (!element.hasAttr("XPath"))
        ui_.Note("Не определен XPath в схеме для " + control.Caption);
    control.IsNumberedTable = element.hasAttr("IsNumberedTable");
    control.NumberTable = control.IsNumberedTable ? element.attr("Number") : QString();
    control.Section = element.attr("Section");
    control.loadcols = element.attr("LoadCols", "0");
    control.multiselect = element.hasAttr("Multiselect");
    control.XSDgr = std::make_unique<TXSDGridRec>(control, reader_.readColumns(element, ColumnPlace::Table), 1);
    control.XSDgr->setNumText(control.NumberTable);
    document_.indexColumns(control);
}

void Builder::CreateChoice(TComplexControl& control) {
    std::vector<TGridRecord> columns;
    for (XmlNode choice : childrenNamed(control.xnode, "Choice")) {
        for (TGridRecord& column : reader_.readColumns(choice, ColumnPlace::Choice, control.items.size()))
            columns.push_back(std::move(column));
        control.cbValues << QString::number(control.items.size());
        control.items << requiredKeyword(choice, "Caption");
    }
    control.XSDgr = std::make_unique<TXSDGridRec>(control, std::move(columns), control.items.size());
    document_.indexColumns(control);
    for (Table& table : control.XSDgr->tables())
        table.setRowCount(1);
    control.setItemIndex(isBlank(control.xnode.attr("DefaultValue")) ? 0
                                                                     : integerKeyword(control.xnode, "DefaultValue"));
}

void Builder::CreateGraphic(TComplexControl& control) {
    const XmlNode element = control.xnode;
    GraphicOptions& options = control.graphic;
    options.LevelsCount = isBlank(element.attr("LevelsCount", "4")) ? 0 : integerKeyword(element, "LevelsCount", 4);
    options.fUnits = element.attr("Units", options.fUnits);
    options.fGeomediaCoordSys = element.attr("GeomediaCoordSys");
    options.WorkSet = element.attr("WorkSet");
    readGraphicLink(element, "LinkParcel", options.ParcelVG, options.ParcelAttrPath, options.ParcelGraphicField);
    readGraphicLink(element, "LinkSubParcel", options.SubParcelVG, options.SubParcelAttrPath,
                    options.SubParcelGraphicField);
}

void Builder::CreateOpenDialog(TComplexControl& control) {
    control.fIsFolder = control.xnode.hasAttr("IsFolder") || EqualText(control.ControlName, "WorkPath");
}

void Builder::CreateSelectSection(TComplexControl& control) {
    std::vector<TSelectSection::Section> sections;
    for (XmlNode row : childrenNamed(control.xnode, "Section")) {
        const QString page = requiredKeyword(row, "Caption");
        sections.push_back({row.attr("Title", page), page});
        control.storage().ticks.push_back(trueKeyword(row, "DefaultValue"));
    }
    control.oss = std::make_unique<TSelectSection>(control, std::move(sections), trueKeyword(control.xnode, "Unique"));
}

void Builder::CreateVirtualGrid(TComplexControl& control) {
    control.required = control.xnode.hasAttr("required") ? "true" : "false";
    control.ovg = std::make_unique<TVirtualGrid>(control);
    TVirtualGrid& list = *control.ovg;
    for (XmlNode section : control.xnode.children("Item")) {
        list.groups.push_back(&addGroup(section, &list));
        CreateControls(*list.groups.back());
    }
    list.takeBlankRecord();

    for (XmlNode column : control.xnode.children("Column")) {
        const QString path = requiredKeyword(column, "XPath");
        const auto field = std::ranges::find_if(list.controls, [&](auto* c) { return EqualText(c->XSDPath, path); });
        if (field == list.controls.end())
            failAt(column, Format("В записи списка нет поля %s.", path));
        list.columns.push_back({column.attr("Caption", (*field)->Caption), *field});
    }
    if (list.columns.empty() && !list.controls.empty())
        list.columns.push_back({list.controls.front()->Caption, list.controls.front()});
}

} // namespace

std::unique_ptr<Document> makeDocument(std::shared_ptr<const TStorage> description, const EditorSettings& settings,
                                       Ui& ui) {
    auto document = std::make_unique<Document>(description, settings);
    try {
        Builder builder(*document, ui);
        for (XmlNode page : description->Interface.children("Item"))
            builder.FillPage(page);
    } catch (const EConvertError& error) {
        throw description->damaged(error.message());
    }
    document->applyLayoutRules();
    if (DocumentExtension* extension = document->extension())
        extension->built(*document);
    document->setModified(false);
    return document;
}

std::unique_ptr<Document> makeDocument(const QString& descriptionFile, const EditorSettings& settings, Ui& ui) {
    return makeDocument(TStorage::LoadFromFile(descriptionFile), settings, ui);
}

std::vector<TGridRecord> buildNestedColumns(const TStorage& description, XmlNode definition, Ui& ui) {
    try {
        return ValueReader(description, &ui).readColumns(definition, ColumnPlace::Nested);
    } catch (const EConvertError& error) {
        throw description.damaged(error.message());
    }
}

} // namespace kivo
