#include "importer/engine/classifiers.h"

#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/ui.h"
#include "framework/core/xml.h"

namespace kivo {
namespace {

struct ClassifierFile {
    const char* name;
    const char* family; ///< its folder where the schemas are kept by family
    const char* path;
    bool required = true;
};

constexpr ClassifierFile classifierFiles[] = {
    {"ВидыОб", "KPT", "KPT_v09/SchemaCommon/dRealty_v02.xsd"},
    {"Назначение зданий", "KPT", "KPT_v09/SchemaCommon/dAssBuilding_v01.xsd"},
    {"Единицы измерения АИС", "KPT", "KPT_v09/SchemaCommon/dUnit_v01.xsd"},
    {"Тип основного параметра", "KPT", "KPT_v09/SchemaCommon/dTypeParameter_v01.xsd"},
    {"ДокументыАИС", "KPT", "KPT_v09/SchemaCommon/dAllDocumentsOut_v02.xsd"},
    {"Наименования участков", "KPT", "KPT_v09/SchemaCommon/dParcels_v01.xsd"},
    {"Вид межевого плана", "KPT", "MP_v06/dMethod_v02.xsd", false},
    {"Статус участка", "KPT", "KPT_v09/SchemaCommon/dStates_v01.xsd"},
    {"Цели АИС", "KPT", "KPT_v09/SchemaCommon/dUtilizations_v01.xsd"},
    {"Права АИС", "KVZU", "KVZU_v06/SchemaCommon/dRights_v01.xsd"},
    {"Категории земель", "KVZU", "KVZU_v06/SchemaCommon/dCategories_v01.xsd"},
    {"Ограничения АИС", "KVZU", "KVZU_v06/SchemaCommon/dEncumbrances_v02.xsd"},
};

/// A product installed in a folder "MP" shares the schemas of the folder "XSD" beside it.
QString familyFolder(const QString& schemaFolder, const QString& family) {
    QStringList steps = normalPath(schemaFolder).split('/');
    steps.removeAll("Apps64");
    QStringList owner = steps;
    if (owner.endsWith("XSDSchemes"))
        owner.removeLast();
    if (!owner.isEmpty() && EqualText(owner.last(), "MP"))
        return normalPath(owner.join('/') + "/../XSD/" + family);
    if (FileExists(schemaFolder + "arm1.MBX"))
        return schemaFolder + "XSDSchemes";
    return steps.join('/');
}

XmlNode firstRestriction(XmlNode schema) {
    if (schema.is("xs:schema"))
        for (XmlNode type : schema.children("xs:simpleType"))
            if (XmlNode restriction = type.child("xs:restriction"))
                return restriction;
    return {};
}

} // namespace

TRRClass::TRRClass(const QString& name, const QString& file) : name_(name) {
    const XmlDocument schema = XmlDocument::load(file);
    for (XmlNode value : firstRestriction(schema.root()).children("xs:enumeration"))
        if (XmlNode text = value.child("xs:annotation").child("xs:documentation"))
            Add(text.text(), value.attr("value"));
}

void TRRClass::Add(const QString& text, const QString& code) {
    if (!texts_.contains(code))
        texts_.insert(code, text);
}

void TClassList::Execute(const QString& XSDPath, Ui& ui) {
    for (const ClassifierFile& classifier : classifierFiles) {
        const QString file = joinPath(familyFolder(XSDPath, classifier.family), classifier.path);
        if (!Add(classifier.name, file) && classifier.required)
            ui.Note(Format("Не найден классификатор \"%s\".", file));
    }
}

bool TClassList::Add(const QString& name, const QString& file) {
    if (!FileExists(file))
        return false;
    classes_.emplace_back(name, file);
    return true;
}

QString TClassList::GetKlassString(const QString& name, const QString& code) const {
    for (const TRRClass& classifier : classes_)
        if (classifier.classname().size() == name.size() && CText(classifier.classname(), name))
            return classifier.GetByValue(code);
    return {};
}

} // namespace kivo
