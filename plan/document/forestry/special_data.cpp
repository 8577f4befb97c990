#include "plan/document/forestry/special_data.h"

#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "plan/document/defaults/field_prompts.h"
#include "plan/document/document.h"
#include "plan/document/forestry/family.h"

namespace kivo {
namespace {

/// A stored row: its element, and the attribute of each column in order.
struct StoredRow {
    const char* element;
    const char* attributes;
};

constexpr StoredRow partnerKinds[] = {
    {"juridicalPerson", "name inn"},
    {"physicalPerson", "first_name last_name patronimic_name identity_document_name identity_document_series "
                       "identity_document_number inn"},
    {"individualEntrepreneur", "first_name last_name patronimic_name inn ogrn"},
};
constexpr StoredRow developerKinds[] = {
    {"juridicalPerson", "name inn address contactInformation"},
    {"individualEntrepreneur", "first_name last_name patronimic_name inn ogrn address contactInformation"},
};
constexpr const char* signerAttributes =
    "last_name first_name patronimic_name post basisAutority number date1 phone date2 organization";

constexpr const char* partnerPath = "/forestDevelopmentProject/general/partner";
constexpr const char* partnerSignerPath = "/forestDevelopmentProject/partner/signerData";
constexpr const char* developerSignerPath = "/forestDevelopmentProject/general/signerData";
constexpr const char* developerPath = "/forestDevelopmentProject/developer";

XmlNode firstNamed(XmlNode parent, const char* name) {
    const auto children = childrenNamed(parent, name);
    return children.empty() ? XmlNode() : children.front();
}

bool hasRow(const TComplexControl* section) {
    return section && section->table() && section->table()->rowCount() > 0;
}

bool isTicked(const TComplexControl* section) {
    const TGroupControl* group = section ? section->document().GroupByIndex(section->GroupNumber) : nullptr;
    return group && group->checked();
}

void setTicked(TComplexControl& section, bool ticked) {
    if (TGroupControl* group = section.document().GroupByIndex(section.GroupNumber))
        group->setChecked(ticked);
}

XmlNode saveRow(XmlNode parent, const StoredRow& stored, const TComplexControl* section) {
    const XmlNode element = parent.addChild(stored.element);
    const QStringList attributes = StrToList(stored.attributes, " ");
    for (int column = 0; hasRow(section) && column < attributes.size(); ++column)
        element.setAttr(attributes[column], section->table()->text(0, column));
    return element;
}

/// Returns the element of the chosen alternative; null when there is none.
XmlNode saveChoice(XmlNode element, std::span<const StoredRow> kinds, const TComplexControl& choice) {
    const int index = choice.itemIndex();
    element.setAttr("ItemIndex", QString::number(index));
    return hasRow(&choice) && index >= 0 && index < std::ssize(kinds) ? saveRow(element, kinds[index], &choice)
                                                                      : XmlNode();
}

void loadRow(Table* table, XmlNode element, const char* attributeList) {
    if (!table)
        return;
    table->setRowCount(1);
    const QStringList attributes = StrToList(attributeList, " ");
    for (int column = 0; element && column < std::min(attributes.size(), table->columnCount()); ++column)
        table->setCell(0, column, element.attr(attributes[column]));
}

/// False when the stored alternative is none of the choice's.
bool loadChoice(TComplexControl& choice, XmlNode element, std::span<const StoredRow> kinds) {
    const int index = StrToIntDef(element.attr("ItemIndex", "0"), -1);
    if (index < 0 || index >= std::ssize(kinds) || index >= choice.cntChoice())
        return false;
    choice.setItemIndex(index);
    loadRow(choice.table(), firstNamed(element, kinds[index].element), kinds[index].attributes);
    return true;
}

void loadPartner(Document& document, XmlNode stored) {
    TComplexControl* partner = document.ControlByXSDPathSub(partnerPath);
    if (!stored || !partner || !loadChoice(*partner, stored, partnerKinds))
        return;
    if (TComplexControl* signer = document.ControlByXSDPathSub(partnerSignerPath)) {
        const XmlNode signerData = firstNamed(stored.firstChild(), "signerData");
        setTicked(*signer, bool(signerData));
        loadRow(signer->table(), signerData, signerAttributes);
    }
}

void loadDeveloper(Document& document, XmlNode stored) {
    TComplexControl* signer = document.ControlByXSDPathSub(developerSignerPath);
    if (!stored || !signer)
        return;
    loadRow(signer->table(), stored, signerAttributes);
    if (TComplexControl* organization = document.ControlByXSDPathSub(developerPath)) {
        const XmlNode element = firstNamed(stored, "developerOrganization");
        setTicked(*organization, bool(element));
        if (element)
            loadChoice(*organization, element, developerKinds);
    }
}

} // namespace

void SaveSpecialData(TFieldPrompts& store, const Document& document) {
    firstNamed(store.XRoot(), "SpecialData").remove();
    const XmlNode special = store.XRoot().addChild("SpecialData");

    if (const TComplexControl* partner = document.ControlByXSDPathSub(partnerPath)) {
        const XmlNode person = saveChoice(special.addChild("partner"), partnerKinds, *partner);
        if (const TComplexControl* signer = document.ControlByXSDPathSub(partnerSignerPath); isTicked(signer))
            saveRow(person, {"signerData", signerAttributes}, signer);
    }
    if (const TComplexControl* signer = document.ControlByXSDPathSub(developerSignerPath); hasRow(signer)) {
        const XmlNode developer = saveRow(special, {"developer", signerAttributes}, signer);
        if (const TComplexControl* organization = document.ControlByXSDPathSub(developerPath); isTicked(organization))
            saveChoice(developer.addChild("developerOrganization"), developerKinds, *organization);
    }
    store.Save();
}

void LoadSpecialData(const TFieldPrompts& store, Document& document) {
    const Document::Batch batch(document);
    const XmlNode special = firstNamed(store.XRoot(), "SpecialData");
    loadPartner(document, firstNamed(special, "partner"));
    loadDeveloper(document, firstNamed(special, "developer"));
}

QString forestrySharedStore(const QString& descriptionName) {
    // Every version of the forest development project shares one store.
    return descriptionName.contains("ForestDevelopmentProject") ? QString("ForestDevelopmentProject.xml") : QString();
}

} // namespace kivo
