#include "framework/schema/files/xml_provider.h"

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

XmlNode addCData(XmlNode parent, const QString& name, const QByteArray& value) {
    if (name.isEmpty() || value.isEmpty())
        return {};
    XmlNode element = parent.addChild(name);
    element.raw().append_child(pugi::node_cdata).set_value(value.constData());
    return element;
}

QString describe(const TjzObject& object) {
    const QString id = V2S(object.ID());
    const QString name = object.GetBaseName();
    return Format("%s%s%s", object.InternalClassName(), id.isEmpty() ? QString() : " ID=" + id,
                  name.isEmpty() ? QString() : " \"" + name + '"');
}

/// Whether a file's root holds a comment with the marker of the first version. Comments are read only here, and
/// only when the text holds the marker at all.
bool firstVersionMarked(const QByteArray& bytes) {
    if (!bytes.toUpper().contains("VRMANAGER"))
        return false;
    QString text;
    static const QRegularExpression declaration(R"(^\s*<\?xml[^>]*encoding\s*=\s*["']([^"']+)["'])");
    const QString encoding = declaration.match(QString::fromLatin1(bytes.left(200))).captured(1);
    if (const QTextCodec* codec = encoding.isEmpty() ? nullptr : QTextCodec::codecForName(encoding.toLatin1()))
        text = codec->toUnicode(bytes);
    else
        text = decodeText(bytes);
    const QByteArray utf8 = text.toUtf8();
    pugi::xml_document document;
    if (!document.load_buffer(utf8.constData(), utf8.size(), pugi::parse_default | pugi::parse_comments,
                              pugi::encoding_utf8))
        return false;
    bool old = false;
    for (pugi::xml_node node = document.document_element().first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_comment) {
            old = false;
            continue;
        }
        if (QByteArray(node.value()).toUpper().contains("VRMANAGER"))
            return true;
    }
    return old;
}

} // namespace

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
    if (property.kind == PropertyKind::Text && V2S(value).contains('\n'))
        return QString(V2S(value)).replace("\r\n", "\n").replace("\n", "\r\n");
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
    for (const XmlNode child : section.children()) {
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
    for (const XmlNode child : section.children()) {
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

// The section handlers.

namespace {

template <const ClassDescriptor& (*ObjectClass)(), const ClassDescriptor& (*ObjectsClass)()>
std::any servesClasses() {
    return HandlerClassInfo{ObjectClass, ObjectsClass};
}

#define KIVO_XML_HANDLER(Name, Section)                                                                                \
    const ClassDescriptor& descriptor() const override {                                                               \
        return staticDescriptor();                                                                                     \
    }                                                                                                                  \
    QString GetSectionName() const override {                                                                          \
        return Section;                                                                                                \
    }                                                                                                                  \
    static const ClassDescriptor& staticDescriptor();

class TjzXMLTableHandler : public TjzXMLCustomHandler {
public:
    KIVO_XML_HANDLER(TjzXMLTableHandler, "tables")

    void RefreshReplaceProperties() override {
        TjzXMLCustomHandler::RefreshReplaceProperties();
        if (XmlProvider().IsOldXML())
            for (const auto& [property, storage] : {std::pair{"Title", "Name"},
                                                    {"Remarka", "comment"},
                                                    {"Glyph", "tableglyph"},
                                                    {"aspectid", "aspect_id"}})
                SetRepaceProperty(property, storage);
    }

    void Load(TjzObjects& objects) override;

    void ReadXmlProperties(TjzObject& object, XmlNode node) override {
        TjzXMLCustomHandler::ReadXmlProperties(object, node);
        if (!XmlProvider().IsOldXML() || !node.hasAttr("outer") || !V2B(node.attr("outer")))
            return;
        auto& table = static_cast<TjzTable&>(object);
        const QString name = node.attr("outersource");
        TjzSchema* schema = table.Schema();
        TjzObjects& sources = schema->OuterDataSources();
        if (!sources.GetItemByBaseName(name)) {
            ObjectPtr source = sources.GetNewObject(XmlProvider().ObjectMode());
            source->SetBaseName(name);
            sources.Add(*source);
        }
        table.SetOuterSourceName(name);
    }
};

class TjzXMLFieldHandler : public TjzXMLCustomHandler {
public:
    KIVO_XML_HANDLER(TjzXMLFieldHandler, "fields")

    void RefreshReplaceProperties() override {
        TjzXMLCustomHandler::RefreshReplaceProperties();
        if (XmlProvider().IsOldXML())
            for (const auto& [property, storage] : {std::pair{"Title", "Name"},
                                                    {"Remarka", "comment"},
                                                    {"Glyph", "fieldglyph"},
                                                    {"TableID", "table_id"},
                                                    {"FieldModeID", "fieldmode"}})
                SetRepaceProperty(property, storage);
    }

    void Load(TjzObjects& objects) override {
        const XmlNode section = GetSectionNode();
        if (!section)
            return;
        for (const XmlNode child : section.children()) {
            const bool field =
                (XmlProvider().IsOldXML() && child.name() == "field") || EqualText(child.name(), "TjzField");
            if (!field)
                continue;
            ObjectPtr object = readObject(TjzField::staticDescriptor(), child);
            objects.Add(*object);
        }
    }

    Variant ReplaceValue(const Property& property, const Variant& value) override {
        const Variant base = TjzXMLCustomHandler::ReplaceValue(property, value);
        if (XmlProvider().IsOldXML() && CText(property.name, "DataType"))
            return OldStrToStrFieldType(V2S(base));
        return base;
    }
};

class TjzXMLFieldModeHandler : public TjzXMLCustomHandler {
public:
    KIVO_XML_HANDLER(TjzXMLFieldModeHandler, "fieldmodes")

    void RefreshReplaceProperties() override {
        TjzXMLCustomHandler::RefreshReplaceProperties();
        if (XmlProvider().IsOldXML())
            for (const auto& [property, storage] :
                 {std::pair{"representation", "represent"}, {"BaseName", "name"}, {"Title", "displaylabel"}})
                SetRepaceProperty(property, storage);
    }

    void Load(TjzObjects& objects) override {
        const XmlNode section = GetSectionNode();
        for (const XmlNode child : section.children())
            objects.Add(*readObject(TjzFieldMode::staticDescriptor(), child));
    }

    Variant ReplaceValue(const Property& property, const Variant& value) override {
        Variant base = TjzXMLCustomHandler::ReplaceValue(property, value);
        const QString text = V2S(base);
        if (CText(text, "True") || CText(text, "False"))
            base = CText(text, "True");
        if (!XmlProvider().IsOldXML())
            return base;
        if (CText(property.name, {"BackColor", "TextColor"})) {
            const std::optional<int> colour = colourOfText(text);
            if (!colour)
                throw EConvertError(Format("\"%s\" не является цветом", text));
            return *colour;
        }
        if (CText(property.name, "Alignment"))
            return OldStrToAlignment(text);
        return base;
    }
};

class TjzXMLRelationHandler : public TjzXMLCustomHandler {
public:
    KIVO_XML_HANDLER(TjzXMLRelationHandler, "relations")

    void RefreshReplaceProperties() override {
        TjzXMLCustomHandler::RefreshReplaceProperties();
        if (XmlProvider().IsOldXML())
            for (const auto& [property, storage] : {std::pair{"Title", "Name"},
                                                    {"RelationType", "type"},
                                                    {"ParentFieldID", "parent"},
                                                    {"ChildFieldID", "child"},
                                                    {"ModuleID", "module"},
                                                    {"QueryID", "query"},
                                                    {"FormID", "dynamicform"},
                                                    {"ChildDisplayFieldID", "childdisplay"},
                                                    {"ParentDisplayFieldID", "parentdisplay"}})
                SetRepaceProperty(property, storage);
    }

    void Load(TjzObjects& objects) override { CustomLoad(objects); }

    Variant ReplaceValue(const Property& property, const Variant& value) override {
        const Variant base = TjzXMLCustomHandler::ReplaceValue(property, value);
        if (!XmlProvider().IsOldXML())
            return base;
        const QString text = V2S(base);
        const auto raise = [](const char* message) -> Variant { throw EjzXMLProviderException(message); };
        if (CText(property.name, "DeleteRole")) {
            const auto role = OldStrToDeleteRole(text);
            return role ? Variant(static_cast<int>(*role)) : raise("Неизвестная роль удаления");
        }
        if (CText(property.name, "ActionType")) {
            const auto action = OldStrToActionType(text);
            return action ? Variant(static_cast<int>(*action)) : raise("Неизвестный объект");
        }
        if (CText(property.name, "RelationType")) {
            const auto type = OldStrToRelationType(text);
            return type ? Variant(static_cast<int>(*type)) : raise("Неизвестная реляция");
        }
        return base;
    }
};

class TjzXMLIndexHandler : public TjzXMLCustomHandler {
public:
    KIVO_XML_HANDLER(TjzXMLIndexHandler, "Indices")

    void RefreshReplaceProperties() override {
        TjzXMLCustomHandler::RefreshReplaceProperties();
        SetRepaceProperty("BaseName", "Name");
    }

    QString GetReplaceStorageName(const QString& property) const override {
        return TjzCustomHandler::GetReplaceStorageName(property);
    }

    void Load(TjzObjects& objects) override {
        if (XmlProvider().IsOldXML())
            return;
        const XmlNode section = GetSectionNode();
        for (const XmlNode child : section.children()) {
            ObjectPtr made = readObject(TjzIndex::staticDescriptor(), child);
            auto& index = static_cast<TjzIndex&>(*made);
            for (const XmlNode field : child.children()) {
                const int order = sortOrderNames.indexOf(
                    QRegularExpression('^' + QRegularExpression::escape(field.attr("order")) + '$',
                                       QRegularExpression::CaseInsensitiveOption));
                index.AddIndexField(keyOfText(field.attr("id")),
                                    order < 0 ? TjzSortOrder::soAsc : static_cast<TjzSortOrder>(order));
            }
            objects.Add(index);
        }
    }

    /// The indices of a first-version table element.
    void LoadOld(TjzTable& table) {
        const XmlNode element = GetSectionNode();
        if (!element)
            return;
        for (const XmlNode child : element.children("index")) {
            ObjectPtr made = readObject(TjzIndex::staticDescriptor(), child);
            auto& index = static_cast<TjzIndex&>(*made);
            index.SetIndexType(GetTypeIndex(child.attr("type")));
            // Field keys are read as the integers they are, so that the table finds its primary key.
            for (const XmlNode field : child.children())
                index.AddIndexField(keyOfText(field.attr("id")), StrToSortOrder(field.attr("order")));
            index.SetTableID(table.ID());
            table.Indices().Add(index);
        }
    }

    void WriteXmlProperties(TjzObject& object, XmlNode node) override {
        TjzXMLCustomHandler::WriteXmlProperties(object, node);
        const auto& index = static_cast<TjzIndex&>(object);
        for (int i = 0; i < index.IndexFieldCount(); ++i) {
            const TjzIndexField& field = index.GetIndexField(i);
            node.addChild("fld")
                .setAttr("id", V2S(field.FieldID()))
                .setAttr("order", sortOrderNames.value(static_cast<int>(field.SortOrder())));
        }
    }
};

class TjzXMLSettingHandler : public TjzXMLCustomHandler {
public:
    KIVO_XML_HANDLER(TjzXMLSettingHandler, "Settings")

    void Load(TjzObjects& objects) override {
        CustomLoad(objects);
        auto& settings = static_cast<TjzSettings&>(objects);
        settings.Edit();
        settings.SetDBCalcSetting("FileName", "System", XmlProvider().DocumentFileName());
        settings.Post();
    }
};

class TjzXMLOuterSourceHandler : public TjzXMLCustomHandler {
public:
    KIVO_XML_HANDLER(TjzXMLOuterSourceHandler, "OuterSource")

    void Load(TjzObjects& objects) override { CustomLoad(objects); }

    void ReadXmlProperties(TjzObject& object, XmlNode node) override {
        TjzXMLCustomHandler::ReadXmlProperties(object, node);
        auto& source = static_cast<TjzOuterDataSource&>(object);
        for (const XmlNode child : node.child("OuterGraphSchemas").children()) {
            auto graph = TjzObject::create<TjzOuterGraphSchema>(GetSchema(), XmlProvider().ObjectMode());
            graph->SetExternalSchemaName(child.attr("ExternalSchemaName"));
            graph->SetGraphSchemaID(StrToInt(child.attr("GraphSchemaID")));
            graph->SetSchemaParams(child.attr("SchemaParams"));
            graph->SetOuterDataSource(&source);
            source.OuterGraphSchemas().Add(*graph);
        }
    }

    void WriteXmlProperties(TjzObject& object, XmlNode node) override {
        TjzXMLCustomHandler::WriteXmlProperties(object, node);
        auto& source = static_cast<TjzOuterDataSource&>(object);
        const XmlNode list = node.addChild("OuterGraphSchemas");
        for (int i = 0; i < source.OuterGraphSchemas().GetCount(); ++i)
            if (const TjzOuterGraphSchema* graph = source.OuterGraphSchemas().GetItems(i))
                list.addChild("OuterGraphSchema")
                    .setAttr("ExternalSchemaName", graph->ExternalSchemaName())
                    .setAttr("OuterDataSourceID", QString::number(graph->OuterDataSourceID()))
                    .setAttr("GraphSchemaID", QString::number(graph->GraphSchemaID()))
                    .setAttr("SchemaParams", graph->SchemaParams());
    }
};

class TjzXMLGraphSchemaHandler : public TjzXMLCustomHandler {
public:
    KIVO_XML_HANDLER(TjzXMLGraphSchemaHandler, "GraphSchemas")
    void Load(TjzObjects& objects) override { CustomLoad(objects); }
};

class TjzXMLKlassHandler : public TjzXMLCustomHandler {
public:
    KIVO_XML_HANDLER(TjzXMLKlassHandler, "Klasses")

    void Load(TjzObjects& objects) override { CustomLoad(objects); }

    void ReadXmlProperties(TjzObject& object, XmlNode node) override {
        TjzXMLCustomHandler::ReadXmlProperties(object, node);
        auto& klass = static_cast<TjzKlass&>(object);
        for (const XmlNode child : node.child("KlassElements").children()) {
            auto element = TjzObject::create<TjzKlassElement>(GetSchema(), XmlProvider().ObjectMode());
            element->SetBaseName(child.attr("BaseName"));
            element->SetID(keyOfText(child.attr("ID")));
            const std::optional<qint64> code = TryStrToInt64(child.attr("IDK"));
            if (!code)
                throw EConvertError(Format("Раздел Klasses, %s: код элемента \"%s\" не является числом",
                                           describe(klass), child.attr("IDK")));
            element->SetIDK(*code);
            element->SetKlass(&klass);
            element->SetKlassID(keyOfText(child.attr("KlassID")));
            element->SetParentID(keyOfText(child.attr("ParentID")));
            element->SetShortName(child.attr("ShortName"));
            klass.KlassElements().Add(*element);
        }
    }

    void WriteXmlProperties(TjzObject& object, XmlNode node) override {
        TjzXMLCustomHandler::WriteXmlProperties(object, node);
        auto& klass = static_cast<TjzKlass&>(object);
        const XmlNode list = node.addChild("KlassElements");
        for (int i = 0; i < klass.KlassElements().GetCount(); ++i)
            if (const TjzKlassElement* element = klass.KlassElements().GetItem(i))
                list.addChild("KlassElement")
                    .setAttr("BaseName", element->GetBaseName())
                    .setAttr("ID", V2S(element->ID()))
                    .setAttr("IDK", QString::number(element->IDK()))
                    .setAttr("KlassID", V2S(element->KlassID()))
                    .setAttr("ParentID", V2S(element->GetParentID()))
                    .setAttr("ShortName", element->ShortName());
    }
};

class TjzXMLUserHandler : public TjzXMLCustomHandler {
public:
    KIVO_XML_HANDLER(TjzXMLUserHandler, "users")
    void Load(TjzObjects& objects) override { CustomLoad(objects); }
};

class TjzXMLCoordSystemHandler : public TjzXMLCustomHandler {
public:
    KIVO_XML_HANDLER(TjzXMLCoordSystemHandler, "CoordSystems")

    void Load(TjzObjects& objects) override {
        const XmlNode section = GetSectionNode();
        if (!section)
            return;
        auto& systems = static_cast<TjzCoordSystems&>(objects);
        if (section.hasAttr("MapinfoSupport"))
            systems.SetMapinfoSupport(V2B(section.attr("MapinfoSupport")));
        if (section.hasAttr("GeomediaSupport"))
            systems.SetGeomediaSupport(V2B(section.attr("GeomediaSupport")));
        const std::pair<const char*, std::pair<TjzObjects*, const ClassDescriptor*>> lists[] = {
            {"MapinfoCoordsystems", {&systems.MapinfoCoordSystems(), &TjzMapinfoCoordSystem::staticDescriptor()}},
            {"GeomediaCordsystems", {&systems.GeomediaCoordSystems(), &TjzGeomediaCoordSystem::staticDescriptor()}},
            {"WKTCordsystems", {&systems.WKTCoordSystems(), &TjzWKTCoordSystem::staticDescriptor()}},
            {"CordsystemSets", {&systems.CoordSysSet(), &TjzCoordSystemSet::staticDescriptor()}},
        };
        for (const auto& [name, target] : lists)
            for (const XmlNode child : section.child(name).children())
                target.first->Add(*readObject(*target.second, child));
        // The entries of the tables are read too, so that opening and saving keeps them.
        for (const XmlNode child : section.children(TjzTableCoordSystem::staticDescriptor().name()))
            systems.Add(*readObject(TjzTableCoordSystem::staticDescriptor(), child));
    }

    void Save(TjzObjects& objects) override {
        TjzXMLCustomHandler::Save(objects);
        auto& systems = static_cast<TjzCoordSystems&>(objects);
        const XmlNode section = XmlProvider().GetHandlerNode(GetSectionName());
        section.setAttr("MapinfoSupport", systems.MapinfoSupport() ? "true" : "false");
        section.setAttr("GeomediaSupport", systems.GeomediaSupport() ? "true" : "false");
        const std::pair<const char*, std::pair<const char*, TjzObjects*>> lists[] = {
            {"MapinfoCoordsystems", {"MapinfoCoordsystem", &systems.MapinfoCoordSystems()}},
            {"GeomediaCordsystems", {"GeomediaCordsystem", &systems.GeomediaCoordSystems()}},
            {"WKTCordsystems", {"WKTCordsystem", &systems.WKTCoordSystems()}},
            {"CordsystemSets", {"CordsystemSet", &systems.CoordSysSet()}},
        };
        for (const auto& [listName, content] : lists) {
            const XmlNode list = section.addChild(listName);
            TjzObjects& items = *content.second;
            for (int i = 0; i < items.GetCount(); ++i)
                if (TjzObject* item = items.GetItem(i); item && item->ObjectMode() == XmlProvider().ObjectMode())
                    WriteXmlProperties(*item, list.addChild(content.first));
        }
    }
};

class TjzXMLRuleHandler : public TjzXMLCustomHandler {
public:
    KIVO_XML_HANDLER(TjzXMLRuleHandler, "Roles")
    void Load(TjzObjects& objects) override { CustomLoad(objects); }
    Variant ReplaceValue(const Property&, const Variant& value) override { return value; }
};

void TjzXMLTableHandler::Load(TjzObjects& objects) {
    const XmlNode section = GetSectionNode();
    if (!section)
        return;
    TjzXMLProvider& provider = XmlProvider();
    TjzSchema* schema = dictionaryOf(*objects.TempObject());
    for (const XmlNode child : section.children()) {
        ObjectPtr made = readObject(TjzTable::staticDescriptor(), child);
        auto& table = static_cast<TjzTable&>(*made);
        if (provider.IsOldXML() && schema) {
            auto* fields = dynamic_cast<TjzXMLFieldHandler*>(provider.GetHandlerByObjects(schema->Fields()));
            auto* indices = dynamic_cast<TjzXMLIndexHandler*>(provider.GetHandlerByObjects(schema->Indices()));
            const auto borrowed = [&](TjzXMLCustomHandler* handler, const std::function<void()>& load) {
                handler->setCachedNode(child);
                try {
                    load();
                } catch (...) {
                    handler->clearCachedNode();
                    throw;
                }
                handler->clearCachedNode();
            };
            borrowed(fields, [&] { fields->Load(table.Fields()); });
            borrowed(indices, [&] { indices->LoadOld(table); });
        }
        objects.Add(table);
    }
}

#define KIVO_XML_HANDLER_DESCRIPTOR(Name, Object, Objects)                                                             \
    const ClassDescriptor& Name::staticDescriptor() {                                                                  \
        static const ClassDescriptor descriptor(                                                                       \
            #Name, &TjzXMLCustomHandler::staticDescriptor(), maker<Name>(), {},                                        \
            servesClasses<&Object::staticDescriptor, &Objects::staticDescriptor>());                                   \
        return descriptor;                                                                                             \
    }

KIVO_XML_HANDLER_DESCRIPTOR(TjzXMLTableHandler, TjzTable, TjzTables)
KIVO_XML_HANDLER_DESCRIPTOR(TjzXMLFieldHandler, TjzField, TjzFields)
KIVO_XML_HANDLER_DESCRIPTOR(TjzXMLFieldModeHandler, TjzFieldMode, TjzFieldModes)
KIVO_XML_HANDLER_DESCRIPTOR(TjzXMLRelationHandler, TjzRelation, TjzRelations)
KIVO_XML_HANDLER_DESCRIPTOR(TjzXMLIndexHandler, TjzIndex, TjzIndices)
KIVO_XML_HANDLER_DESCRIPTOR(TjzXMLSettingHandler, TjzSetting, TjzSettings)
KIVO_XML_HANDLER_DESCRIPTOR(TjzXMLOuterSourceHandler, TjzOuterDataSource, TjzOuterDataSources)
KIVO_XML_HANDLER_DESCRIPTOR(TjzXMLGraphSchemaHandler, TjzGraphSchema, TjzGraphSchemas)
KIVO_XML_HANDLER_DESCRIPTOR(TjzXMLKlassHandler, TjzKlass, TjzKlasses)
KIVO_XML_HANDLER_DESCRIPTOR(TjzXMLUserHandler, TjzUser, TjzUsers)
KIVO_XML_HANDLER_DESCRIPTOR(TjzXMLCoordSystemHandler, TjzTableCoordSystem, TjzCoordSystems)
KIVO_XML_HANDLER_DESCRIPTOR(TjzXMLRuleHandler, TjzRole, TjzRoles)

} // namespace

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
            const QByteArray bytes = readFile(name);
            document_ = XmlDocument::parse(bytes, name);
            oldXml_ = firstVersionMarked(bytes);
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
    for (const ClassDescriptor* handler :
         {&TjzXMLTableHandler::staticDescriptor(), &TjzXMLFieldHandler::staticDescriptor(),
          &TjzXMLFieldModeHandler::staticDescriptor(), &TjzXMLRelationHandler::staticDescriptor(),
          &TjzXMLIndexHandler::staticDescriptor(), &TjzXMLSettingHandler::staticDescriptor(),
          &TjzXMLOuterSourceHandler::staticDescriptor(), &TjzXMLGraphSchemaHandler::staticDescriptor(),
          &TjzXMLKlassHandler::staticDescriptor(), &TjzXMLUserHandler::staticDescriptor(),
          &TjzXMLCoordSystemHandler::staticDescriptor(), &TjzXMLRuleHandler::staticDescriptor()})
        manager.RegisterHandlerClass(*handler, provider);
}

} // namespace kivo::schema
