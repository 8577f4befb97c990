#include "plan/document/description/storage.h"

#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/document/description/keywords.h"
#include "plan/document/lookup.h"

namespace kivo {
namespace {

/// The folder of the same name below "XSDSchemes"; a description outside "Apps64" keeps its files beside it.
QString schemaFolder(const QString& appsFolder) {
    const QString apps = "/Apps64/";
    const int at = appsFolder.lastIndexOf(apps, -1, Qt::CaseInsensitive);
    if (at < 0)
        return appsFolder;
    return AddSlash(resolvePath(appsFolder.left(at) + "/XSDSchemes/" + appsFolder.mid(at + apps.size())));
}

QStringList itemCaptions(XmlNode root, const QString& listName) {
    QStringList captions;
    for (XmlNode item : childrenNamed(FindNodeByName(root, listName), "Item"))
        if (item.hasAttr("Caption"))
            captions << item.attr("Caption");
    return captions;
}

void ReadInterface(TStorage& store) {
    const XmlNode root = store.Xde;
    store.Caption = requiredKeyword(root, "Caption");
    store.PrimaryXSDFile = resolvePath(store.fSchemaPath, requiredKeyword(root, "PrimaryXSDFile"));
    store.XSDPath = ExtractFilePath(store.PrimaryXSDFile);
    store.PrintHeader = root.attr("PrintHeader");
    if (const QString name = root.attr("Template"); !name.isEmpty())
        store.Template = resolvePath(store.fAppsPath, name + ".xml");
    store.Interface = GetNodeByPath(root, "/Package/Designer/Interface");
    if (!store.Interface)
        failAt(root, "Нет элемента /Package/Designer/Interface.");

    for (XmlNode item : childrenNamed(FindNodeByName(root, "AddActions"), "Item"))
        if (item.hasAttr("MenuItem") && item.hasAttr("Action") && item.hasAttr("Caption"))
            store.AddActions.push_back({item.attr("MenuItem"), item.attr("Action"), item.attr("Caption")});
    store.HideActions = itemCaptions(root, "HideActions");
    store.AddSheets = itemCaptions(root, "AddSheets");
    store.HideSheets = itemCaptions(root, "HideSheets");
    store.fNodeSm = FindNodeByName(root, "SelectionMenu");
}

} // namespace

std::shared_ptr<const TStorage> TStorage::LoadFromFile(const QString& fileName) {
    return fromDocument(XmlDocument::load(fileName), fileName);
}

std::shared_ptr<const TStorage> TStorage::fromText(const QString& xml, const QString& fileName) {
    return fromDocument(XmlDocument::parse(xml.toUtf8(), fileName), fileName);
}

std::shared_ptr<const TStorage> TStorage::fromDocument(XmlDocument document, const QString& fileName) {
    auto store = std::make_shared<TStorage>();
    store->XSchema = std::move(document);
    store->Xde = store->XSchema.root();
    store->fFileSchema = resolvePath(fileName);
    store->kindPath = pathBelow(store->fFileSchema, "Apps64").replace('/', '\\');
    store->profile = resolveKindProfile(store->kindPath);
    store->fAppsPath = ExtractFilePath(store->fFileSchema);
    store->fSchemaPath = schemaFolder(store->fAppsPath);
    try {
        ReadInterface(*store);
    } catch (const EConvertError& error) {
        throw store->damaged(error.message());
    }
    if (const QString defaults = store->fSchemaPath + "Defaults.xml"; FileExists(defaults)) {
        store->fDefDoc = XmlDocument::load(defaults);
        store->fDefRoot = store->fDefDoc.root();
    }
    return store;
}

QString TStorage::fileName() const {
    return ExtractFileName(fFileSchema);
}

EgxException TStorage::damaged(const QString& problem) const {
    return EgxException(Format("Ошибка в описании формы %s.\n%s", fFileSchema, problem));
}

} // namespace kivo
