#include "plan/xml/cadastral/control_values.h"

#include "framework/core/dates.h"
#include "framework/core/text.h"
#include "plan/document/description/cadastral/profile.h"
#include "plan/document/lookup.h"
#include "plan/xml/writers/choice_writers.h"
#include "plan/xml/writers/grid_writers.h"

namespace kivo {
namespace {

std::optional<QString> unlessEmpty(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

/// Nothing for an empty field; a chosen item may have an empty value.
std::optional<QString> fieldValue(const TComplexControl* field) {
    if (!field)
        return std::nullopt;
    const QString text = Trim(field->text());
    if (field->isFreeText())
        return unlessEmpty(text);
    switch (field->type_) {
    case TControlType::ctTextEdit:
    case TControlType::ctMemo:
        return unlessEmpty(text);
    case TControlType::ctDateEdit:
        return unlessEmpty(DateToXSD(text));
    case TControlType::ctButtonEdit:
        return unlessEmpty(field->subtype == FieldPicker::Klass ? classifierCode(text) : text);
    case TControlType::ctComboBox:
        if (field->itemIndex() >= 0 && field->itemIndex() < field->cbValues.size())
            return field->cbValues[field->itemIndex()];
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

void WriteAddressLevel(const TObjXML& run, const QString& base, const QString& level, bool numbered, XmlNode out) {
    const QString name = run.text(base + '/' + level + "/@Name");
    const std::optional<QString> type = fieldValue(run.control(base + '/' + level + "/@Type"));
    if (name.isEmpty() || !type)
        return;
    if (numbered)
        out.addChild(level).setAttr("Type", *type).setAttr("Value", name);
    else
        out.addChild(level).setAttr("Name", name).setAttr("Type", *type);
}

} // namespace

void WriteControlElement(TObjXML& run, const QString& base, const QString& name, XmlNode out) {
    const bool isAttribute = name.contains('@');
    const QString bare = isAttribute ? textAfter(name, "@") : name;
    const QString path = base + '/' + bare;
    const TComplexControl* control = run.control(path);
    if (!control)
        return;
    if (control->type_ == TControlType::ctGrid)
        WriteGridControl(run, {}, path, out.addChild(bare));
    else if (control->type_ == TControlType::ctChoice)
        writeChoiceFrom(run, control->xnode, path, out.addChild(bare));
    else if (const std::optional<QString> value = fieldValue(control); value && isAttribute)
        out.setAttr(bare, *value);
    else if (value)
        out.addChild(bare, *value);
}

void WriteMapPlanAddress(TObjXML& run, XmlNode node, XmlNode out) {
    const QString base = node.attr("Source");
    for (const char* name : {"OKATO", "KLADR", "OKTMO", "PostalCode"})
        WriteControlElement(run, base, name, out);
    out.addChild("RussianFederation", "Российская Федерация");
    WriteControlElement(run, base, "Region", out);
    for (const char* level : {"District", "City", "UrbanDistrict", "SovietVillage", "Locality", "Street"})
        WriteAddressLevel(run, base, level, false, out);
    for (const char* level : {"Level1", "Level2", "Level3", "Apartment"})
        WriteAddressLevel(run, base, level, true, out);
    for (const char* name : {"Other", "Note", "@AddressOrLocation"})
        WriteControlElement(run, base, name, out);
}

void WriteStructAddress(TObjXML& run, XmlNode node, XmlNode out) {
    const QString value = run.text(node.attr("Source"));
    if (value.isEmpty())
        return;
    writeAddress(run, value, out, true);
    if (!cadastralOf(run.document.kind()).technicalPlan) // a technical plan's form has a field for it
        out.setAttr("AddressOrLocation", "0");
}

void WriteExplanatoryNote(TObjXML& run, XmlNode node, XmlNode out) {
    const QString base = node.attr("Source");
    const auto table = [&](const char* name) { WriteGridControl(run, node, base + '/' + name, out.addChild(name)); };
    table("CadastralBlocks");
    WriteGridControl(run, node, base + "/Client/Governance", out.addChild("Client"), "Governance");
    WriteControlElement(run, base, "ApprovalDocument", out);
    table("Contractors");
    WriteControlElement(run, base, "UnderlyingDocument", out);
    for (const char* name : {"Documents", "GeodesicBases", "MeansSurvey", "ExplanationsSections"})
        table(name);
    WriteControlElement(run, base, "@DateCadastral", out);
}

void WriteAppliedFilePDF(TObjXML& run, XmlNode node, XmlNode out) {
    const TComplexControl* file = run.source(node);
    if (file && !isBlank(file->text().remove(run.WorkPath)))
        setValueAttribute(out, "Name", file->text(), run.WorkPath, true);
}

void WriteMenuToBool(TObjXML& run, XmlNode node, XmlNode out) {
    if (const TComplexControl* menu = run.source(node))
        out.setText(menu->itemIndex() == 0 ? "true" : "false");
}

} // namespace kivo
