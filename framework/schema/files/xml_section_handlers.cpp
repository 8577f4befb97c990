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
#include "framework/schema/files/xml_provider.h"
#include "framework/schema/files/xml_provider_rules.h"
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

using detail::colourOfText;
using detail::describe;
using detail::keyOfText;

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
        const std::vector<XmlNode> children = section.children();
        objects.ReserveItems(int(children.size()));
        for (const XmlNode child : children) {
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
        // The first version stored the representation as "represent"; dropped, every field mode would come out
        // as plain text and the look-ups of its fields would be lost on the next save.
        if (XmlProvider().IsOldXML())
            for (const auto& [property, storage] :
                 {std::pair{"Represent", "represent"}, {"BaseName", "name"}, {"Title", "displaylabel"}})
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

/// The sort order of an index field as written, in any letter case; ascending for a name not known.
TjzSortOrder sortOrderOf(const QString& name) {
    for (int i = 0; i < sortOrderNames.size(); ++i)
        if (CText(sortOrderNames[i], name))
            return static_cast<TjzSortOrder>(i);
    return TjzSortOrder::soAsc;
}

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
        const std::vector<XmlNode> children = section.children();
        objects.ReserveItems(int(children.size()));
        for (const XmlNode child : children) {
            ObjectPtr made = readObject(TjzIndex::staticDescriptor(), child);
            auto& index = static_cast<TjzIndex&>(*made);
            for (const XmlNode field : child.children())
                index.AddIndexField(keyOfText(field.attr("id")), sortOrderOf(field.attr("order")));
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
    const std::vector<XmlNode> children = section.children();
    objects.ReserveItems(int(children.size()));
    for (const XmlNode child : children) {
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

std::vector<const ClassDescriptor*> detail::xmlSectionHandlers() {
    return {&TjzXMLTableHandler::staticDescriptor(),       &TjzXMLFieldHandler::staticDescriptor(),
            &TjzXMLFieldModeHandler::staticDescriptor(),   &TjzXMLRelationHandler::staticDescriptor(),
            &TjzXMLIndexHandler::staticDescriptor(),       &TjzXMLSettingHandler::staticDescriptor(),
            &TjzXMLOuterSourceHandler::staticDescriptor(), &TjzXMLGraphSchemaHandler::staticDescriptor(),
            &TjzXMLKlassHandler::staticDescriptor(),       &TjzXMLUserHandler::staticDescriptor(),
            &TjzXMLCoordSystemHandler::staticDescriptor(), &TjzXMLRuleHandler::staticDescriptor()};
}

} // namespace kivo::schema
