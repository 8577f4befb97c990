#include "framework/schema/files/xml_provider.h"
#include "framework/schema/files/xml_provider_rules.h"

#include "framework/core/files.h"
#include "framework/core/numbers.h"
#include "framework/core/parameters.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "framework/schema/application/coord_systems.h"
#include "framework/schema/application/klasses.h"
#include "framework/schema/application/settings.h"
#include "framework/schema/files/cp1251.h"
#include "framework/schema/files/first_version.h"
#include "framework/schema/files/hex_coding.h"
#include "framework/schema/objects/field_modes.h"
#include "framework/schema/objects/fields.h"
#include "framework/schema/objects/graph_schemas.h"
#include "framework/schema/objects/indices.h"
#include "framework/schema/objects/relations.h"
#include "framework/schema/objects/schema.h"
#include "framework/schema/objects/tables.h"
#include "framework/schema/objects/users.h"
#include "platform/crypto/secret_store.h"

#include <QTextCodec>

namespace kivo::schema {
namespace {

constexpr char providerName[] = "jzXMLProvider";
constexpr char versionComment[] = "Source version schema class: 0.7";

/// The connection-string parameters that hold a password.
bool isPasswordParameter(const QString& name) {
    return CText(name, {"Password", "PWD", "UserPassword", "Pass"});
}

/// Names as the descriptors spell them.
bool isConnectionProperty(const QString& name) {
    return name == QLatin1String("ConnectionStr") || name == QLatin1String("ConnectionString");
}

/// The text of a value as the file stores it: numbers with "." and 15 significant digits, Booleans as 1 and 0.
} // namespace

QString withPasswords(const QString& connectStr, const std::function<QString(const QString&)>& change) {
    QStringList pieces = StrToList(connectStr, ";", true, true);
    for (QString& piece : pieces) {
        const int equals = piece.indexOf('=');
        if (equals < 0 || !isPasswordParameter(Trim(piece.left(equals))))
            continue;
        const QString value = unquoteParameter(Trim(piece.mid(equals + 1)));
        piece = piece.left(equals + 1) + quoteParameter(change(value));
    }
    return pieces.join(';');
}

QString storedText(const Property& property, const Variant& value) {
    if (property.kind == PropertyKind::Boolean)
        return V2B(value) ? "1" : "0";
    if (const double* number = value.get<double>())
        return FloatToStr(*number);
    return V2S(value);
}

namespace {

/// A derived attribute that a file also holds in its stored form: read only when the stored one is absent.
bool derivedWithStoredForm(const TjzObject& object, const QString& property, XmlNode node) {
    if (property == QLatin1String("Visible") && dynamic_cast<const TjzTable*>(&object))
        return node.hasAttr("AspectID");
    if (property == QLatin1String("ExternalAuthentication") && dynamic_cast<const TjzUser*>(&object))
        return node.hasAttr("AuthenticationType");
    return false;
}

XmlNode addCData(XmlNode parent, const QString& name, const QByteArray& value) {
    if (name.isEmpty() || value.isEmpty())
        return {};
    XmlNode element = parent.addChild(name);
    element.raw().append_child(pugi::node_cdata).set_value(value.constData());
    return element;
}

/// Whether the root holds a comment with the marker of the first version: walked in order, a comment with the
/// marker decides, any other node clears what a comment before it said. The comments then leave the tree, so that
/// a schema saved from it is of the current version.
bool firstVersionMarked(const XmlDocument& document) {
    bool old = false;
    for (pugi::xml_node node = document.raw().document_element().first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_comment) {
            old = false;
            continue;
        }
        if (QByteArray(node.value()).toUpper().contains("VRMANAGER")) {
            old = true;
            break;
        }
    }
    struct Comments : pugi::xml_tree_walker {
        std::vector<pugi::xml_node> found;
        bool for_each(pugi::xml_node& node) override {
            if (node.type() == pugi::node_comment)
                found.push_back(node);
            return true;
        }
    } comments;
    document.raw().traverse(comments);
    for (pugi::xml_node comment : comments.found)
        comment.parent().remove_child(comment);
    return old;
}

} // namespace

namespace detail {

/// The colour constants of older files, by name, and numbers in decimal or "$" hexadecimal.
std::optional<int> colourOfText(const QString& text) {
    static const QHash<QString, quint32> named{{"CLBLACK", 0x000000},
                                               {"CLMAROON", 0x000080},
                                               {"CLGREEN", 0x008000},
                                               {"CLOLIVE", 0x008080},
                                               {"CLNAVY", 0x800000},
                                               {"CLPURPLE", 0x800080},
                                               {"CLTEAL", 0x808000},
                                               {"CLGRAY", 0x808080},
                                               {"CLSILVER", 0xC0C0C0},
                                               {"CLRED", 0x0000FF},
                                               {"CLLIME", 0x00FF00},
                                               {"CLYELLOW", 0x00FFFF},
                                               {"CLBLUE", 0xFF0000},
                                               {"CLFUCHSIA", 0xFF00FF},
                                               {"CLAQUA", 0xFFFF00},
                                               {"CLWHITE", 0xFFFFFF},
                                               {"CLMONEYGREEN", 0xC0DCC0},
                                               {"CLSKYBLUE", 0xF0CAA6},
                                               {"CLCREAM", 0xF0FBFF},
                                               {"CLMEDGRAY", 0xA4A0A0},
                                               {"CLNONE", 0x1FFFFFFF},
                                               {"CLDEFAULT", 0x20000000},
                                               {"CLSCROLLBAR", 0xFF000000},
                                               {"CLBACKGROUND", 0xFF000001},
                                               {"CLACTIVECAPTION", 0xFF000002},
                                               {"CLMENU", 0xFF000004},
                                               {"CLWINDOW", 0xFF000005},
                                               {"CLWINDOWFRAME", 0xFF000006},
                                               {"CLMENUTEXT", 0xFF000007},
                                               {"CLWINDOWTEXT", 0xFF000008},
                                               {"CLCAPTIONTEXT", 0xFF000009},
                                               {"CLBTNFACE", 0xFF00000F},
                                               {"CLBTNSHADOW", 0xFF000010},
                                               {"CLGRAYTEXT", 0xFF000011},
                                               {"CLBTNTEXT", 0xFF000012},
                                               {"CLHIGHLIGHT", 0xFF00000D},
                                               {"CLHIGHLIGHTTEXT", 0xFF00000E},
                                               {"CLINFOBK", 0xFF000018},
                                               {"CLINFOTEXT", 0xFF000017}};
    const QString upper = UpperCase(Trim(text));
    if (const auto found = named.find(upper); found != named.end())
        return static_cast<int>(*found);
    bool ok = false;
    const qint64 number = upper.startsWith('$') ? upper.mid(1).toLongLong(&ok, 16) : upper.toLongLong(&ok);
    return ok ? std::optional(static_cast<int>(static_cast<quint32>(number))) : std::nullopt;
}

/// A text that is the integer it reads as, written back the same: "007" stays text.
std::optional<int> exactInteger(const QString& text) {
    const std::optional<int> number = TryStrToInt(text);
    return number && QString::number(*number) == text ? number : std::nullopt;
}

/// A key as files hold it: an integer when its text is one, else the text.
Variant keyOfText(const QString& text) {
    if (const std::optional<int> number = exactInteger(text))
        return *number;
    return text;
}

QString describe(const TjzObject& object) {
    const QString id = V2S(object.ID());
    const QString name = object.GetBaseName();
    return Format("%s%s%s", object.InternalClassName(), id.isEmpty() ? QString() : " ID=" + id,
                  name.isEmpty() ? QString() : " \"" + name + '"');
}

} // namespace detail

using detail::describe;
using detail::exactInteger;
using detail::keyOfText;

QString GenXmlConnectionStr(const QString& fileName) {
    return Format("jzProvider=%s;FileName=\"%s\"", providerName, QString(fileName).replace("\"", "\"\""));
}

// The base handler.

const ClassDescriptor& TjzXMLCustomHandler::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzXMLCustomHandler", &TjzCustomHandler::staticDescriptor(), nullptr, {});
    return descriptor;
}

TjzXMLProvider& TjzXMLCustomHandler::XmlProvider() const {
    return static_cast<TjzXMLProvider&>(Provider());
}

QString TjzXMLCustomHandler::GetSectionName() const {
    return {};
}

XmlNode TjzXMLCustomHandler::GetSectionNode() {
    if (node_)
        return node_;
    node_ = XmlProvider().GetXMLDocument().root().child(GetSectionName());
    return node_;
}

QString TjzXMLCustomHandler::GetReplaceStorageName(const QString& property) const {
    return XmlProvider().IsOldXML() ? TjzCustomHandler::GetReplaceStorageName(property) : property;
}

Variant TjzXMLCustomHandler::ReplaceValue(const Property& property, const Variant& value) {
    // A text keeps its line breaks as they were stored: turning a line feed into CR LF would change every such
    // value at the first save.
    (void)property;
    return value;
}

ObjectPtr TjzXMLCustomHandler::readObject(const ClassDescriptor& objectClass, XmlNode node) {
    ObjectPtr object = TjzObject::createOf(objectClass, GetSchema(), XmlProvider().ObjectMode());
    ReadXmlProperties(*object, node);
    return object;
}

void TjzXMLCustomHandler::ReadXmlProperties(TjzObject& object, XmlNode node) {
    TjzXMLProvider& provider = XmlProvider();
    for (pugi::xml_attribute raw = node.raw().first_attribute(); raw; raw = raw.next_attribute()) {
        const QString attributeName = QString::fromUtf8(raw.name());
        const int index = object.descriptor().propertyIndex(GetReplacePropertyName(attributeName));
        if (index < 0)
            continue;
        const Property* property = &object.descriptor().properties()[index];
        if (derivedWithStoredForm(object, property->name, node))
            continue;
        const QString value = QString::fromUtf8(raw.value());
        try {
            if (property->holdsStream()) {
                if (!value.isEmpty())
                    if (StreamProperty* stream = property->stream(object))
                        stream->setContent(HexToStream(value.toLatin1()));
                continue;
            }
            if (property->holdsObject() || !property->writable())
                continue;
            QString text = value;
            if (property->secret)
                text = unprotectSecret(text);
            else if (isConnectionProperty(property->name))
                text = withPasswords(text, unprotectSecret);
            if (property->kind != PropertyKind::Text) {
                const std::optional<int> number =
                    property->kind == PropertyKind::Variant ? exactInteger(text) : TryStrToInt(text);
                if (number) {
                    object.SetPropertyValueByIndex(index, *number);
                    continue;
                }
            }
            if (property->kind == PropertyKind::Float)
                text.replace(',', '.');
            object.SetPropertyValueByIndex(index, ReplaceValue(*property, text));
        } catch (const EgxException& error) {
            provider.logReadError(Format("Раздел %s, %s: ", node.parent().name(), describe(object)) +
                                  Format("Ошибка чтения свойства %s - %s", property->name, error.message()));
        }
    }
    for (const XmlNode child : node.children()) {
        const Property* property = object.PropertyByName(GetReplacePropertyName(child.name()));
        if (!property)
            continue;
        if (property->holdsStream()) {
            if (StreamProperty* stream = property->stream(object); stream && !child.text().isEmpty())
                stream->setContent(HexToStream(child.text().toLatin1()));
        } else if (!property->holdsObject() && property->writable() && !child.text().isEmpty()) {
            object.SetPropertyValueByName(property->name, child.text());
        }
    }
}

void TjzXMLCustomHandler::WriteXmlProperties(TjzObject& object, XmlNode node) {
    for (const Property& property : object.descriptor().properties()) {
        if (property.holdsStream()) {
            try {
                if (StreamProperty* stream = property.stream(object))
                    addCData(node, property.name, StreamToHex(stream->content()));
            } catch (const std::exception& error) {
                gxPrint("Error TjzXMLCustomHandler.WriteXmlProperties: " + errorText(error));
                // Saved without it, the file would lose the picture or stream for good: the save fails instead.
                throw EgxException(
                    Format("%s: свойство %s не записано: %s", describe(object), property.name, errorText(error)));
            }
            continue;
        }
        if (property.holdsObject() || !property.writable())
            continue;
        if (property.name == "Name") {
            node.setAttr("Name", QString());
            continue;
        }
        if (!property.readable())
            continue;
        const Variant value = property.get(object);
        if (value.isNull())
            continue;
        QString text = storedText(property, value);
        if (property.secret)
            text = protectSecret(text);
        else if (isConnectionProperty(property.name))
            text = withPasswords(text, protectSecret);
        node.setAttr(property.name, text);
    }
}

void TjzXMLCustomHandler::CustomLoad(TjzObjects& objects, bool addWhenFailing) {
    const XmlNode section = GetSectionNode();
    if (!section)
        return;
    const ClassDescriptor* objectClass = GetObjectClass();
    const std::vector<XmlNode> children = section.children();
    objects.ReserveItems(int(children.size()));
    for (const XmlNode child : children) {
        ObjectPtr object = TjzObject::createOf(*objectClass, GetSchema(), XmlProvider().ObjectMode());
        try {
            ReadXmlProperties(*object, child);
        } catch (...) {
            if (addWhenFailing)
                objects.Add(*object);
            throw;
        }
        objects.Add(*object);
    }
}

void TjzXMLCustomHandler::Load(TjzObjects& objects) {
    CustomLoad(objects);
}

void TjzXMLCustomHandler::Save(TjzObjects& objects) {
    for (int i = 0; i < objects.GetCount(); ++i)
        if (TjzObject* item = objects.GetItem(i); item && item->ObjectMode() == XmlProvider().ObjectMode())
            Save(*item, false);
}

void TjzXMLCustomHandler::Save(TjzObject& object, bool) {
    if (object.ObjectMode() != XmlProvider().ObjectMode())
        return;
    const XmlNode section = XmlProvider().GetHandlerNode(GetSectionName());
    XmlProvider().replaceStoredObjects(section, object);
    WriteXmlProperties(object, section.addChild(object.InternalClassName()));
}

// The default handler.

const ClassDescriptor& TjzXMLDefaultHandler::staticDescriptor() {
    static const ClassDescriptor descriptor(
        "TjzXMLDefaultHandler", &TjzXMLCustomHandler::staticDescriptor(), maker<TjzXMLDefaultHandler>(), {},
        HandlerClassInfo{&TjzObject::staticDescriptor, &TjzObjects::staticDescriptor});
    return descriptor;
}

QString TjzXMLDefaultHandler::sectionOf(const TjzObjects& objects) {
    return QString(objects.descriptor().name()).remove("Tjz");
}

void TjzXMLDefaultHandler::Load(TjzObjects& objects) {
    const XmlNode section = XmlProvider().GetXMLDocument().root().child(sectionOf(objects));
    if (!section)
        return;
    const ClassDescriptor& objectClass = objects.GetObjectClass();
    const std::vector<XmlNode> children = section.children();
    objects.ReserveItems(int(children.size()));
    for (const XmlNode child : children) {
        ObjectPtr object = readObject(objectClass, child);
        objects.Add(*object);
    }
}

void TjzXMLDefaultHandler::writeCollectionProperties(TjzObjects& objects, XmlNode node) {
    for (const Property& property : objects.descriptor().properties()) {
        if (property.holdsObject() || property.holdsStream() || !property.readable())
            continue;
        const Variant value = property.get(objects);
        if (value.isNull() || V2S(value) == "0")
            continue;
        node.setAttr(property.name, storedText(property, value));
    }
}

void TjzXMLDefaultHandler::Save(TjzObjects& objects) {
    TjzCustomSchema* schema = GetSchema();
    if (!schema || schema->GetRootObjectsByObjects(objects) != &objects) {
        for (int i = 0; i < objects.GetCount(); ++i)
            if (TjzObject* item = objects.GetItem(i))
                Save(*item, false);
        return;
    }
    const XmlNode section = XmlProvider().GetHandlerNode(sectionOf(objects));
    writeCollectionProperties(objects, section);
    const QString itemName = objects.GetObjectClass().name();
    for (int i = 0; i < objects.GetCount(); ++i)
        if (TjzObject* item = objects.GetItem(i); item && item->ObjectMode() == XmlProvider().ObjectMode()) {
            XmlProvider().replaceStoredObjects(section, *item);
            WriteXmlProperties(*item, section.addChild(itemName));
        }
}

void TjzXMLDefaultHandler::Save(TjzObject& object, bool) {
    TjzCustomSchema* schema = GetSchema();
    TjzObjects* root = schema ? schema->GetRootObjectsByObject(object) : nullptr;
    if (!root)
        return;
    const XmlNode section = XmlProvider().GetHandlerNode(sectionOf(*root));
    writeCollectionProperties(*root, section);
    if (root->ObjectMode() == XmlProvider().ObjectMode()) {
        XmlProvider().replaceStoredObjects(section, object);
        WriteXmlProperties(object, section.addChild(object.InternalClassName()));
    }
}

void TjzXMLDefaultHandler::WriteXmlProperties(TjzObject& object, XmlNode node) {
    TjzXMLCustomHandler::WriteXmlProperties(object, node);
    for (const Property& property : object.descriptor().properties()) {
        if (!property.holdsObject())
            continue;
        TgxPropertyObject* held = property.object(object);
        if (auto* single = dynamic_cast<TjzObject*>(held)) {
            if (auto* handler = dynamic_cast<TjzXMLCustomHandler*>(XmlProvider().GetHandlerByObject(*single)))
                handler->WriteXmlProperties(*single, node.addChild(property.name));
        } else if (auto* collection = dynamic_cast<TjzObjects*>(held)) {
            const XmlNode element = node.addChild(property.name);
            writeCollectionProperties(*collection, element);
            auto* handler = dynamic_cast<TjzXMLCustomHandler*>(XmlProvider().GetHandlerByObjects(*collection));
            for (int i = 0; handler && i < collection->GetCount(); ++i)
                if (TjzObject* item = collection->GetItem(i))
                    handler->WriteXmlProperties(*item, element.addChild(collection->GetObjectClass().name()));
        }
    }
}

// The provider.

const ClassDescriptor& TjzXMLProvider::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzXMLProvider", &TjzFileCustomProvider::staticDescriptor(),
                                            maker<TjzXMLProvider>(), {},
                                            ProviderClassInfo{.providerName = providerName,
                                                              .visibleName = "XML файл (структура схемы)",
                                                              .fileExt = "xml",
                                                              .fileExtFilter = "Файлы схемы|*.xml",
                                                              .description = "Схема в файле XML.",
                                                              .providerType = TjzPoviderType::ptFile,
                                                              .supportsFile = [](const QString& fileName) {
                                                                  return CText(ExtractFileExt(fileName), ".xml");
                                                              }});
    return descriptor;
}

TjzXMLProvider::~TjzXMLProvider() = default;

void TjzXMLProvider::Create(TjzCustomSchema* schema) {
    TjzFileCustomProvider::Create(schema);
    std::unique_ptr<TjzCustomHandler> handler =
        TjzCustomHandler::createOf(TjzXMLDefaultHandler::staticDescriptor(), *this);
    defaultHandler_.reset(static_cast<TjzXMLDefaultHandler*>(handler.release()));
}

XmlDocument& TjzXMLProvider::GetXMLDocument() {
    if (!document_.root())
        document_.reset("schema");
    return document_;
}

XmlNode TjzXMLProvider::GetHandlerNode(const QString& sectionName) {
    const XmlNode root = GetXMLDocument().root();
    if (const XmlNode section = root.child(sectionName))
        return section;
    return root.addChild(sectionName);
}

void TjzXMLProvider::ClearHandlersNode() {
    for (int i = 0; i < GetHandlersCount(); ++i)
        if (auto* handler = dynamic_cast<TjzXMLCustomHandler*>(&GetHandlerByIndex(i)))
            handler->clearCachedNode();
    defaultHandler_->clearCachedNode();
}

void TjzXMLProvider::logReadError(const QString& message) {
    readErrors_ << message;
    if (TjzCustomSchema* schema = Schema())
        schema->Debug().Print(message, TjzDebugElementType::detError);
}

void TjzXMLProvider::SetActive(bool value) {
    TjzFileCustomProvider::SetActive(false);
    oldXml_ = false;
    if (value) {
        QString name = GetConnectParametr("FileName");
        // "%s" stands for the prefix of a schema opened through a server; without one a "%s" is part of the name.
        if (const QString prefix = Schema() ? Schema()->PrefixName() : QString();
            !prefix.isEmpty() && name.contains("%s"))
            name = Format(name, prefix);
        if (TjzCustomSchema* schema = Schema())
            schema->Debug().Print(Format("Файл XML - \"%s\"", name), TjzDebugElementType::detNote);
        readErrors_.clear();
        if (FileExists(name)) {
            document_ = XmlDocument::load(name, XmlReading{.comments = true});
            oldXml_ = firstVersionMarked(document_);
            documentFileName_ = name;
        } else {
            document_ = XmlDocument();
            documentFileName_.clear();
        }
        fileName_ = name;
        TjzFileCustomProvider::SetActive(true);
        if (oldXml_)
            if (TjzCustomSchema* schema = Schema())
                schema->Debug().Print("Схема сохранена в первой версии", TjzDebugElementType::detNote);
    }
    ClearHandlersNode();
}

TjzCustomHandler* TjzXMLProvider::GetHandlerByObject(const TjzCustomObject& object) const {
    if (TjzCustomHandler* handler = TjzFileCustomProvider::GetHandlerByObject(object))
        return handler;
    return defaultHandler_.get();
}

TjzCustomHandler* TjzXMLProvider::GetHandlerByObjects(const TjzObjects& objects) const {
    if (TjzCustomHandler* handler = TjzFileCustomProvider::GetHandlerByObjects(objects))
        return handler;
    auto& collection = const_cast<TjzObjects&>(objects);
    for (int i = 0; i < collection.GetCount(); ++i)
        if (const TjzObject* item = collection.GetItem(i); item && GetHandlerByObject(*item) != defaultHandler_.get())
            return nullptr;
    const TjzObject* sample = collection.TempObject();
    return !sample || GetHandlerByObject(*sample) == defaultHandler_.get() ? defaultHandler_.get() : nullptr;
}

void TjzXMLProvider::BeforeSave() {
    TjzFileCustomProvider::BeforeSave();
    ClearHandlersNode();
}

void TjzXMLProvider::SaveSchema(TjzCustomSchema& schema) {
    const XmlNode root = GetXMLDocument().root();
    root.removeChildren();
    root.raw().append_child(pugi::node_comment).set_value(versionComment);
    saveErrors_.clear();
    for (int i = 0; i < schema.GetRootObjectsCount(); ++i) {
        TjzObjects* objects = schema.GetRootObjectItem(i);
        schema.Debug().Print("Сохранение " + objects->descriptor().name(), TjzDebugElementType::detNote);
        try {
            Save(*objects);
        } catch (const EgxException& error) {
            const QString line = Format("Ошибка сохранения %s: %s", objects->descriptor().name(), error.message());
            schema.Debug().Print(line, TjzDebugElementType::detError);
            saveErrors_ << line;
        }
    }
}

bool TjzXMLProvider::Commit() {
    TjzFileCustomProvider::Commit();
    // A section that failed would be missing from the file: the old file stays rather than lose it.
    if (!saveErrors_.isEmpty()) {
        const QStringList errors = std::exchange(saveErrors_, {});
        throw EjzSchemaException(Format("Файл схемы \"%s\" не сохранён:\n%s", fileName_, errors.join('\n')));
    }
    writeFile(fileName_, cp1251Document(GetXMLDocument()));
    return true;
}

void TjzXMLProvider::SaveObjects(TjzObjects& objects) {
    savingObjects_ = true;
    try {
        TjzFileCustomProvider::SaveObjects(objects);
    } catch (...) {
        savingObjects_ = false;
        throw;
    }
    savingObjects_ = false;
}

void TjzXMLProvider::replaceStoredObjects(XmlNode section, TjzObject& object) {
    if (!savingObjects_ || object.GetKeyPropertyName().isEmpty())
        return;
    const QString id = V2S(object.ID());
    for (const XmlNode stored : section.children(object.InternalClassName()))
        if (stored.attr("ID") == id)
            stored.remove();
}

void registerXmlProvider() {
    TjzProviderManager& manager = jzProviderManager();
    const ClassDescriptor& provider = TjzXMLProvider::staticDescriptor();
    manager.RegisterProviderClass(provider);
    for (const ClassDescriptor* handler : detail::xmlSectionHandlers())
        manager.RegisterHandlerClass(*handler, provider);
}

} // namespace kivo::schema
