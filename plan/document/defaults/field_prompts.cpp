#include "plan/document/defaults/field_prompts.h"

#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "framework/core/ui.h"

namespace kivo {

FamilyRegistry<SharedStore>& familySharedStores() {
    static FamilyRegistry<SharedStore> registry;
    return registry;
}
namespace {

XmlNode FindValue(XmlNode field, const QString& value) {
    for (XmlNode child = field.firstChild(); child; child = child.nextSibling()) {
        if (EqualText(child.text().left(value.size()), value))
            return child;
    }
    return {};
}

} // namespace

TFieldPrompts::TFieldPrompts(const QString& earlierFolder, const QString& descriptionFile, Ui& ui) {
    QString name = ExtractFileName(descriptionFile);
    for (const SharedStore shared : familySharedStores())
        if (const QString store = shared(name); !store.isEmpty())
            name = store;
    const QString folder = GetIniPath() + "vrDefaults/";
    fPath = folder + name;
    gxPrint((DirectoryExists(folder) ? "Папка умолчаний существует " : "Папка не найдена создаем ") + folder);

    try {
        ForceDirectories(folder);
        if (!FileExists(fPath) && FileExists(joinPath(earlierFolder, name)))
            copyFile(joinPath(earlierFolder, name), fPath);
        if (FileExists(fPath))
            XDoc = XmlDocument::load(fPath);
    } catch (const EgxException& error) {
        const QString kept = setAside(fPath);
        if (!kept.isEmpty())
            runGuarded(ui, [this] { Save(); }); // or a damaged earlier copy would be taken again at every start
        ui.Note("Не удалось прочитать сохраненные умолчания, они начаты заново.\n\n" + error.message() +
                    (kept.isEmpty() ? QString() : Format("\n\nПрежний файл сохранен как \"%s\".", kept)),
                DialogType::Warning);
    }
}

void TFieldPrompts::Save() const {
    XDoc.save(fPath);
}

XmlNode TFieldPrompts::CheckXPath(const QString& xsdPath) const {
    for (const XmlNode& field : childrenNamed(XRoot(), "Field")) {
        if (field.hasAttr("XSDPath") && EqualText(field.attr("XSDPath"), xsdPath))
            return field;
    }
    return {};
}

void TFieldPrompts::CheckAndAdd(const QString& xsdPath, const QString& value) {
    if (isBlank(value))
        return;
    XmlNode field = CheckXPath(xsdPath);
    if (!field)
        field = XRoot().addChild("Field").setAttr("XSDPath", xsdPath);
    if (!FindValue(field, value))
        field.addChild("FieldValue", value);
}

QStringList TFieldPrompts::values(const QString& xsdPath) const {
    QStringList values;
    for (const XmlNode& value : childrenNamed(CheckXPath(xsdPath), "FieldValue"))
        values << value.text();
    return values;
}

void TFieldPrompts::forget(const QString& xsdPath, const QList<int>& positions) {
    int position = 0;
    for (const XmlNode& value : childrenNamed(CheckXPath(xsdPath), "FieldValue")) {
        if (positions.contains(position++))
            value.remove();
    }
}

void TFieldPrompts::forgetAll(const QString& xsdPath) {
    CheckXPath(xsdPath).removeChildren();
}

} // namespace kivo
