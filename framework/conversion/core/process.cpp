#include "framework/conversion/core/process.h"

#include "framework/conversion/core/manager.h"
#include "framework/conversion/processes/plan_territory.h"
#include "framework/core/errors.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/xml/xml_paths.h"

#include <QFileInfo>
#include <QHash>

#include <cstring>
#include <unordered_map>

namespace kivo::conversion {
namespace {

const QStringList partNames = {"rrpKvartal", "rrpParsel",   "rrpParselContur", "rrpRealty",
                               "rrpZone",    "rrpOMSPoint", "rrpBound",        "rrpSurvProj"};

QString partsText(const TgxXMLParts& parts) {
    QStringList names;
    for (int part = 0; part < partCount; ++part)
        if (parts.contains(static_cast<TgxXMLPart>(part)))
            names << partNames[part];
    return '[' + names.join(',') + ']';
}

TgxXMLParts partsFrom(const QString& text) {
    TgxXMLParts parts;
    for (const QString& name : QString(text).remove('[').remove(']').split(',', Qt::SkipEmptyParts))
        if (const int part = partNames.indexOf(name.trimmed()); part >= 0)
            parts.include(static_cast<TgxXMLPart>(part));
    return parts;
}

} // namespace

TgxFileProcess::TgxFileProcess(TgxConvertManager* manager) : manager_(manager) {}

TgxFileProcess::~TgxFileProcess() = default;

const ClassDescriptor& TgxFileProcess::staticDescriptor() {
    using Self = TgxFileProcess;
    static const ClassDescriptor descriptor(
        "TgxFileProcess", &TgxInfo::staticDescriptor(), nullptr,
        {
            {"XMLParts", PropertyKind::Text,
             [](const TgxPropertyObject& of) { return Variant(partsText(static_cast<const Self&>(of).XMLParts)); },
             [](TgxPropertyObject& of, const Variant& to) { static_cast<Self&>(of).XMLParts = partsFrom(V2S(to)); }},
            {.name = "XmlInfo",
             .kind = PropertyKind::Object,
             .object = [](TgxPropertyObject& of) -> TgxPropertyObject* {
                 return &static_cast<Self&>(of).GetXmlInfo();
             }},
            property("FileName", &Self::FileName),
            {"DestinationClass", PropertyKind::Text,
             [](const TgxPropertyObject& of) { return Variant(static_cast<const Self&>(of).GetDestinationClass()); }},
        });
    return descriptor;
}

bool TgxFileProcess::CheckProcess(QString&) {
    return true;
}

void TgxFileProcess::UpdateStringInfo(NameValueList& lines) {
    lines.set("Ключевой номер", GetXmlInfo().KeyString);
}

bool TgxFileProcess::ProcessXmlFile(TgxXMLProcessController& session, TgxXMLFileAnalizer& source) {
    source.CleanUp();
    if (manager_)
        manager_->DoStatusProcedure({}, source.StreamSize(), TgxStatusType::stSetMax);
    bool cancel = false;
    try {
        XmlNode node;
        bool open = false;
        while (!source.Eof()) {
            if (!source.ReadNextChildElementHeader(node, open))
                continue;
            const QString path = source.ActiveNodePath();
            if (ProcessXmlReadAllNode(session, node, path))
                node = source.ReadAllChildNodes(node);
            ProcessXmlNode(session, node, path);
            cancel = false;
            if (manager_)
                manager_->DoStatusProcedure({}, source.StreamPosition(), TgxStatusType::stSetPos, cancel);
            if (cancel)
                break;
        }
    } catch (const EAbort&) {
        if (manager_)
            manager_->DoStatusProcedure({}, 0, TgxStatusType::stSetPos, cancel);
        throw;
    } catch (...) {
        if (manager_)
            manager_->DoStatusProcedure({}, 0, TgxStatusType::stSetPos, cancel);
        // A file that is no XML is refused as such, wherever the failure came.
        source.RaiseRefusal();
        throw;
    }
    if (manager_)
        manager_->DoStatusProcedure({}, 0, TgxStatusType::stSetPos, cancel);
    return !cancel;
}

bool TgxFileProcess::ProcessSessionFind(TgxXMLProcessController& session, TgxXMLProcessSessionItem& item, XmlNode node,
                                        const QString& xpath) {
    TgxXMLProcessDestination* destination = GetDestination();
    return destination && destination->FindSession(session, item, node, xpath);
}

void TgxFileProcess::AfterUpdateFullInfo() {
    TgxXMLInfo& info = GetXmlInfo();
    info.KeyValues.set("KEY", info.KeyString);
    info.KeyValuesNames.set("KEY", "Ключевой ИД");
}

std::unique_ptr<TgxXMLInfo> TgxFileProcess::NewXmlInfo() const {
    return std::make_unique<TgxXMLInfo>();
}

TgxXMLInfo& TgxFileProcess::GetXmlInfo() {
    if (manager_)
        return manager_->XmlInfo();
    if (!ownInfo_)
        ownInfo_ = NewXmlInfo();
    return *ownInfo_;
}

TgxXMLProcessDestination* TgxFileProcess::GetDestination() const {
    return manager_ ? manager_->ActiveDestination : nullptr;
}

QString TgxFileProcess::GetDestinationClass() const {
    TgxXMLProcessDestination* destination = GetDestination();
    return destination ? destination->ClassName() : QString();
}

void TgxXMLFileProcess::Initialize(bool cleanLastInfo) {
    TgxFileProcess::Initialize(cleanLastInfo);
    if (GetXSDFileName().isEmpty() || !Manager())
        return;
    const QString file = resolvePath(joinPath(Manager()->XSDDir, GetXSDFileName()));
    if (XSDLib && file == loadedSchema_)
        return; // the schema of the document kind is read once for each file
    XSDLib = std::make_unique<xsd::TXSDLibrary>();
    loadedSchema_.clear();
    if (!QFileInfo(file).isFile())
        throw EgxCommonException("Файл XSD не найден: " + file);
    XSDLib->Clear();
    XSDLib->LoadXSD(file);
    loadedSchema_ = file;
}

void TgxXMLFileProcess::AfterUpdateFullInfo() {
    TgxFileProcess::AfterUpdateFullInfo();
    if (GetXSDFileName().isEmpty())
        return;
    GetXmlInfo().KeyValues.set("XSDPATH", GetXSDFileName());
    GetXmlInfo().KeyValuesNames.set("XSDPATH", "XSD Путь");
}

namespace {

/// The steps of a relative path, and their bytes, split once: the formulas ask for the same few paths in every
/// record.
struct RelativeSteps {
    QStringList names;
    std::vector<QByteArray> bytes;
    std::vector<char> attribute; // whether the step names an attribute: "@name"
};

/// The elements that the first steps of the paths last walked from a node reached, while SharedWalks lives: only
/// steps to elements, from the first one on, the element reached after each.
struct Walked {
    bool shared = false;
    pugi::xml_node from;
    // The steps' bytes where the kept steps of their paths hold them, which stay there until a path is added: a step
    // is compared by where it lies first, and by its bytes only when it lies elsewhere.
    std::vector<const QByteArray*> steps;
    std::vector<pugi::xml_node> reached;

    void clear() {
        from = {};
        steps.clear();
        reached.clear();
    }
};

Walked& walked() {
    thread_local Walked known;
    return known;
}

const RelativeSteps& relativeSteps(const QString& xpath) {
    thread_local QHash<QString, RelativeSteps> known;
    // The formulas' paths are kept texts: a path asked again with the very string is found by where its text lies. An
    // entry holds its string, so no other text can lie there while it is kept.
    thread_local std::unordered_map<const void*, std::pair<QString, const RelativeSteps*>> byText;
    if (const auto same = byText.find(xpath.constData());
        same != byText.end() && same->second.first.isSharedWith(xpath))
        return *same->second.second;
    auto found = known.find(xpath);
    if (found == known.end()) {
        RelativeSteps steps{gxOXMLGetXPathStrList(xpath, false), {}};
        for (const QString& step : steps.names) {
            steps.bytes.push_back(step.toUtf8());
            steps.attribute.push_back(step.startsWith('@'));
        }
        found = known.insert(xpath, steps);
        byText.clear();   // an insertion may move the entries
        walked().clear(); // which the steps walked last point into
    }
    // Paths made anew for each question would only fill it: it starts again when it grows large.
    if (byText.size() >= 4096)
        byText.clear();
    byText.insert_or_assign(xpath.constData(), std::pair(xpath, &*found));
    return *found;
}

/// The element's name after its prefix is `name`, compared as the bytes that the document holds.
bool hasLocalName(pugi::xml_node node, const QByteArray& name) {
    const char* full = node.name();
    const char* colon = std::strchr(full, ':');
    return std::strcmp(colon ? colon + 1 : full, name.constData()) == 0;
}

bool hasLocalName(XmlNode node, const QByteArray& name) {
    return hasLocalName(node.raw(), name);
}

/// gxOXMLGetNodeByXPath for a relative path that creates nothing: a step that is not found is skipped, and the node
/// reached counts when its name is the last step's.
QString relativeValue(XmlNode node, const QString& xpath) {
    const RelativeSteps& split = relativeSteps(xpath);
    const QStringList& steps = split.names;
    if (steps.isEmpty())
        return {};
    XmlNode current = node;
    QString attribute;
    int index = 0;
    Walked& known = walked();
    if (known.shared) {
        // A step walks from where the one before it ended, so the steps that this path shares with the one before,
        // from the first on, reach the same element.
        if (known.from != node.raw()) {
            known.clear();
            known.from = node.raw();
        }
        size_t same = 0;
        while (same < known.steps.size() && same < split.bytes.size() &&
               (known.steps[same] == &split.bytes[same] || *known.steps[same] == split.bytes[same]))
            ++same;
        known.steps.resize(same);
        known.reached.resize(same);
        if (same > 0) {
            current = XmlNode(known.reached[same - 1]);
            index = static_cast<int>(same);
        }
    }
    for (; index < steps.size(); ++index) {
        if (!attribute.isEmpty())
            continue;
        if (split.attribute[size_t(index)]) {
            const QString name = steps[index].mid(1);
            for (const XmlAttribute& candidate : current.attributes())
                if ((candidate.name.contains(':') ? textAfter(candidate.name, ":") : candidate.name) == name) {
                    attribute = candidate.name;
                    break;
                }
            continue;
        }
        const QByteArray& name = split.bytes[index];
        for (pugi::xml_node child = current.raw().first_child(); child; child = child.next_sibling())
            if (child.type() == pugi::node_element && hasLocalName(child, name)) {
                current = XmlNode(child);
                break;
            }
        if (known.shared && known.steps.size() == static_cast<size_t>(index)) {
            known.steps.push_back(&name);
            known.reached.push_back(current.raw());
        }
    }
    if (split.attribute.back())
        return attribute.isEmpty() ? QString() : current.attr(attribute);
    return hasLocalName(current, split.bytes.back()) ? current.text() : QString();
}

} // namespace

TgxXMLFileProcess::SharedWalks::SharedWalks() {
    walked().clear();
    walked().shared = true;
}

TgxXMLFileProcess::SharedWalks::~SharedWalks() {
    walked().clear();
    walked().shared = false;
}

QString TgxXMLFileProcess::GetValueByXpath(XmlNode node, const QString& xpath, bool force) {
    if (!force && !xpath.startsWith('/') && node)
        return relativeValue(node, xpath);
    const XmlPathNode found = gxOXMLGetNodeByXPath(node, xpath, force);
    return found ? found.value() : QString();
}

// ---- registries

const TgxXMLProcessClass* TgxXMLProcessInfoManager::FindClass(const TgxXMLInfo& info) const {
    for (const TgxXMLProcessClass& processClass : classes_)
        if (processClass.SupportClass(info))
            return &processClass;
    return nullptr;
}

const TgxXMLProcessClass* TgxXMLProcessInfoManager::ClassByName(const QString& name) const {
    for (const TgxXMLProcessClass& processClass : classes_)
        if (CText(processClass.name, name))
            return &processClass;
    return nullptr;
}

TgxXMLProcessInfoManager& gxXMLProcessInfoManager() {
    static TgxXMLProcessInfoManager* registry = [] {
        static TgxXMLProcessInfoManager classes;
        registerPlanOfTerritoryProcess(classes);
        return &classes;
    }();
    return *registry;
}

void TgxXMLProcessDestinationInfoManager::RegisterInfoClass(TgxXMLProcessDestinationClass destinationClass) {
    if (!ClassByName(destinationClass.name))
        classes_.push_back(std::move(destinationClass));
}

const TgxXMLProcessDestinationClass* TgxXMLProcessDestinationInfoManager::ClassByName(const QString& name) const {
    for (const TgxXMLProcessDestinationClass& destinationClass : classes_)
        if (destinationClass.name == name)
            return &destinationClass;
    return nullptr;
}

TgxXMLProcessDestinationInfoManager& gxXMLDestinationManager() {
    static TgxXMLProcessDestinationInfoManager classes;
    return classes;
}

} // namespace kivo::conversion
