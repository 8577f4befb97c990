#include "framework/xml/xsd_library.h"

#include "framework/core/errors.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "framework/xml/schema_files.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <cstring>

namespace kivo::xsd {
namespace {

constexpr const char* schemaNamespace = "http://www.w3.org/2001/XMLSchema";
constexpr qint64 slowLoad = 1000;

/// The prefix of a qualified name and its local part.
std::pair<QString, QString> splitName(const QString& name) {
    const int colon = name.indexOf(':');
    return colon < 0 ? std::pair{QString(), name} : std::pair{name.left(colon), name.mid(colon + 1)};
}

QString prefixOf(XmlNode node) {
    const QString name = node.name();
    return name.contains(':') ? textBefore(name, ":") : QString();
}

/// Collects the candidates of a look-up by path step among the declarations below an element.
struct PathMatch {
    TXSDObject* found = nullptr;
    bool direct = false;
};

TXSDObject* firstWithPath(const TXSDObjectCollection& items, const QString& path) {
    for (int index = 0; index < items.GetCount(); ++index)
        if (auto* object = dynamic_cast<TXSDObject*>(items.GetItems(index)); object && object->GetXPath() == path)
            return object;
    return nullptr;
}

TXSDObject* findChild(TXSDElement& element, const QString& path, int depth = 0) {
    if (CText(element.GetXPath(), path))
        return &element;
    if (depth > 200)
        return nullptr; // far deeper than any schema: a guard against a tree that loops
    TXSDElementCollection& children = element.ChildElements();
    for (int index = 0; index < children.GetCount(); ++index)
        if (TXSDObject* found = findChild(*children.GetElement(index), path, depth + 1))
            return found;
    return nullptr;
}

} // namespace

QString GetXSDPath(const QString& parentPath, const QString& location) {
    if (IsUrl(parentPath)) {
        if (IsUrl(location))
            return location;
        return QUrl(ExtractURLPath(parentPath)).resolved(QUrl(QString(location).replace('\\', '/'))).toString();
    }
    const QString local = importedFile(parentPath, location);
    if (IsUrl(location) && !QFileInfo(local).isFile())
        return location;
    return local;
}

// ---- the include collection

int TXSDIncludeCollection::GetCount() const {
    return TXSDObjectCollection::GetCount() + static_cast<int>(linked_.size());
}

TXSDCustomObject* TXSDIncludeCollection::GetItems(int index) const {
    const int own = TXSDObjectCollection::GetCount();
    return index < own ? TXSDObjectCollection::GetItems(index) : linked_.at(index - own);
}

TXSDLibrary* TXSDIncludeCollection::GetLibrary(int index) const {
    return static_cast<TXSDLibrary*>(GetItems(index));
}

void TXSDIncludeCollection::Clear() {
    TXSDObjectCollection::Clear();
}

void TXSDIncludeCollection::LoadObject(XmlNode node) {
    TXSDObjectCollection::LoadObject(node);
    TXSDLibrary& including = *ownerLibrary();
    for (XmlNode child = node.firstChild(); child; child = child.nextSibling()) {
        const QString kind = child.localName();
        TXSDLibrarySubType subType;
        if (CText(kind, QString("include")))
            subType = TXSDLibrarySubType::stInclude;
        else if (CText(kind, QString("redefine")))
            subType = TXSDLibrarySubType::stRedefine;
        else if (CText(kind, QString("import")))
            subType = TXSDLibrarySubType::stImport;
        else
            continue;

        auto library = std::make_unique<TXSDLibrary>(&including, this);
        library->LibrarySubType = subType;
        if (subType == TXSDLibrarySubType::stImport)
            library->NameSpace = child.attr("namespace");
        library->LoadNameObject(child);
        // Resolved and normalised before the registry is asked, so that a file is one entry however it is named.
        library->xsdFileName_ = GetXSDPath(including.XSDFileName(), child.attr("schemaLocation"));
        TXSDLibrary* known = nullptr;
        for (TXSDLibrary* loaded : including.GetLoadedLibs())
            if (loaded->XSDFileName() == library->XSDFileName()) {
                known = loaded;
                break;
            }
        if (known) {
            addLinked(known);
            continue;
        }
        TXSDLibrary* loading = library.get();
        Add(std::move(library));
        loading->LoadXSD();
        if (subType != TXSDLibrarySubType::stInclude)
            loading->LoadInternalObject(child, false);
    }
}

// ---- the library

TXSDLibrary::TXSDLibrary(TXSDLibrary* library, TXSDCustomObject* parent)
    : TXSDObject(library, parent), include_(std::make_unique<TXSDIncludeCollection>(this, this)),
      elements_(std::make_unique<TXSDElementObjectCollection>(this, this)),
      annotations_(std::make_unique<TXSDAnnotationCollection>(this, this)),
      complexTypes_(std::make_unique<TXSDComplexTypeCollection>(this, this)),
      typedObjs_(std::make_unique<TXSDTypedCollection>(this, this)),
      simpleTypes_(std::make_unique<TXSDSimpleTypeCollection>(this, this)),
      attributeGroups_(std::make_unique<TXSDAttributeGroupCollection>(this, this)) {
    if (!library)
        loadedLibs_.push_back(this);
}

TXSDLibrary::~TXSDLibrary() {
    // Elements first: they refer to the types and to the included libraries' objects only by pointer.
    elements_.reset();
    include_.reset();
}

void TXSDLibrary::SetXSDFileName(const QString& value) {
    if (!value.isEmpty())
        xsdFileName_ = value;
}

std::vector<TXSDLibrary*>& TXSDLibrary::GetLoadedLibs() {
    return ownerLibrary() ? ownerLibrary()->GetLoadedLibs() : loadedLibs_;
}

TXSDLibrary* TXSDLibrary::root() {
    TXSDLibrary* library = this;
    while (library->ownerLibrary())
        library = library->ownerLibrary();
    return library;
}

void TXSDLibrary::Clear() {
    include_->Clear();
    elements_->Clear();
    annotations_->Clear();
    // The objects still to be typed, and the answers kept, point into the declarations just freed.
    typedObjs_->Clear();
    pathCache_.clear();
    belowCache_.clear();
    lastBelow_ = nullptr;
}

QByteArray TXSDLibrary::download(const QString& url) {
    gxPrint("TXSDLibrary.LoadXSD Download XSD --" + url);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!DownloadFile(url, buffer, root()->downloadEvent_))
        throw EgxCommonException(Format("Загрузка файла схемы не завершена.\n\nИсточник: '%s'.", url));
    return buffer.data();
}

void TXSDLibrary::LoadXSD(const QString& file) {
    if (!file.isEmpty())
        SetXSDFileName(IsUrl(file) ? file : resolvePath(normalPath(QFileInfo(file).absoluteFilePath())));
    std::vector<TXSDLibrary*>& registry = GetLoadedLibs();
    if (std::find(registry.begin(), registry.end(), this) == registry.end())
        registry.push_back(this); // before any content is read: a file that includes itself finds itself
    QElapsedTimer started;
    started.start();
    QByteArray bytes;
    if (IsUrl(xsdFileName_)) {
        bytes = download(xsdFileName_);
    } else {
        QFile input(xsdFileName_);
        if (!QFileInfo(xsdFileName_).isFile() || !input.open(QIODevice::ReadOnly))
            throw EgxCommonException("Отсутствует файл схемы: " + xsdFileName_);
        bytes = input.readAll();
    }
    parse(bytes, xsdFileName_);
    if (started.elapsed() > slowLoad)
        gxPrint(Format("!LoadXSD --%s %d", xsdFileName_, started.elapsed()));
}

void TXSDLibrary::LoadXSDFromBytes(const QByteArray& bytes, const QString& name) {
    SetXSDFileName(name);
    parse(bytes, name);
}

void TXSDLibrary::LoadXSDFromResource(const QString& resourceName) {
    QFile resource(resourceName);
    if (!resource.open(QIODevice::ReadOnly))
        throw EgxCommonException("Отсутствует файл схемы: " + resourceName);
    LoadXSDFromBytes(resource.readAll(), resourceName);
}

void TXSDLibrary::parse(const QByteArray& bytes, const QString& origin) {
    const XmlDocument document = XmlDocument::parse(bytes, origin);
    pathCache_.clear(); // a miss may be found now
    belowCache_.clear();
    lastBelow_ = nullptr;
    LoadObject(document.root());
    loaded_ = true;
    Afterload();
}

void TXSDLibrary::LoadObject(XmlNode node) {
    TXSDObject::LoadObject(node);
    LoadNameObject(node);
    LoadInternalObject(node, true);
}

void TXSDLibrary::LoadNameObject(XmlNode node) {
    GlobalNameSpace = prefixOf(node);
    targetNamespace = GetStringAttribute(node, "targetNamespace", targetNamespace);
    if (const QString location = node.attr("schemaLocation"); !location.isEmpty())
        SetXSDFileName(location);
    for (const XmlAttribute& attribute : node.attributes()) {
        if (attribute.value != schemaNamespace)
            continue;
        if (attribute.name.startsWith("xmlns:")) {
            XSDPref = attribute.name.mid(6);
            break;
        }
        if (attribute.name == "xmlns") {
            XSDPref.clear();
            break;
        }
    }
}

void TXSDLibrary::LoadInternalObject(XmlNode node, bool ownRoot) {
    if (ownRoot)
        LoadAlias(node);
    else
        LoadNameSpace(node); // a redefine or import adds its prefixes to those of the file
    include_->LoadObject(node);
    elements_->LoadObject(node);
    complexTypes_->LoadObject(node);
    simpleTypes_->LoadObject(node);
    annotations_->LoadObject(node);
    attributeGroups_->LoadObject(node);
}

void TXSDLibrary::LoadAlias(XmlNode node) {
    aliasList_.Clear();
    for (const XmlAttribute& attribute : node.attributes())
        if (attribute.name.startsWith("xmlns:"))
            aliasList_.Add(attribute.name.mid(6), attribute.value);
}

void TXSDLibrary::Afterload() {
    TXSDObject::Afterload();
    ApplyTypedObjects();
    if (!ownerLibrary())
        elements_->Afterload();
}

void TXSDLibrary::ApplyTypedObjects(TXSDLibraries* visited) {
    if (visited && visited->contains(this))
        return;
    TXSDLibraries own;
    TXSDLibraries& list = visited ? *visited : own;
    list.Add(this);
    for (int index = 0; index < include_->GetCount(); ++index)
        include_->GetLibrary(index)->ApplyTypedObjects(&list);
    for (int index = 0; index < complexTypes_->GetCount(); ++index)
        complexTypes_->GetItems(index)->AssignTyped();
    const int typed = typedObjs_->GetCount(); // objects registered while typing are typed by their owners
    for (int index = 0; index < typed; ++index)
        typedObjs_->GetItems(index)->AssignTyped();
    for (int index = 0; index < simpleTypes_->GetCount(); ++index)
        simpleTypes_->GetItems(index)->AssignTyped();
    for (int index = 0; index < elements_->GetCount(); ++index)
        elements_->GetItems(index)->AssignTyped();
}

QString TXSDLibrary::GetAnnotationText() const {
    return annotations_->GetAnnotationText();
}

// ---- name resolution

TXSDLibrary* TXSDLibrary::GetLibraryByAlias(const QString& alias) {
    TXSDLibrary* result = nullptr;
    for (int index = 0; index < aliasList_.GetCount(); ++index) {
        const TXSDLibraryNameSpaceAlias& item = aliasList_.GetItem(index);
        if (item.Name != alias)
            continue;
        for (int library = 0; library < include_->GetCount(); ++library)
            if (include_->GetLibrary(library)->NameSpace == item.Value)
                return include_->GetLibrary(library);
        if (item.Value == targetNamespace)
            result = this;
    }
    return result;
}

TXSDCustomObject* TXSDLibrary::GetTypeByName(const QString& name, TXSDLibraries* visited) {
    if (visited && visited->contains(this))
        return nullptr;
    const auto [prefix, local] = splitName(name);
    if (!prefix.isEmpty()) {
        TXSDLibrary* library = GetLibraryByAlias(prefix);
        return library ? library->GetTypeByName(local, visited) : nullptr;
    }
    if (typeIndexSize_ != complexTypes_->GetCount() + simpleTypes_->GetCount()) {
        typeIndex_.clear();
        for (int index = simpleTypes_->GetCount() - 1; index >= 0; --index)
            typeIndex_.insert(simpleTypes_->GetSimpleType(index)->NameForSearch().toCaseFolded(),
                              simpleTypes_->GetItems(index));
        for (int index = complexTypes_->GetCount() - 1; index >= 0; --index)
            typeIndex_.insert(complexTypes_->GetComplexType(index)->NameForSearch().toCaseFolded(),
                              complexTypes_->GetItems(index));
        typeIndexSize_ = complexTypes_->GetCount() + simpleTypes_->GetCount();
    }
    if (TXSDCustomObject* found = typeIndex_.value(name.toCaseFolded()))
        return found;
    TXSDLibraries own;
    TXSDLibraries& list = visited ? *visited : own;
    list.Add(this);
    for (int index = 0; index < include_->GetCount(); ++index)
        if (TXSDCustomObject* found = include_->GetLibrary(index)->GetTypeByName(name, &list))
            return found;
    return nullptr;
}

TXSDCustomObject* TXSDLibrary::GetRefByName(const QString& name, const TXSDCustomObject& asking,
                                            TXSDLibraries* visited) {
    if (visited && visited->contains(this))
        return nullptr;
    const auto [prefix, local] = splitName(name);
    if (!prefix.isEmpty()) {
        TXSDLibrary* library = GetLibraryByAlias(prefix);
        return library ? library->GetRefByName(local, asking, visited) : nullptr;
    }
    const auto sameClass = [&](const TXSDCustomObject* item) {
        return std::strcmp(item->ClassName(), asking.ClassName()) == 0 && CText(item->Name, name);
    };
    for (int index = 0; index < elements_->GetCount(); ++index)
        if (sameClass(elements_->GetItems(index)))
            return elements_->GetItems(index);
    for (int index = 0; index < attributeGroups_->GetCount(); ++index)
        if (sameClass(attributeGroups_->GetItems(index)))
            return attributeGroups_->GetItems(index);
    TXSDLibraries own;
    TXSDLibraries& list = visited ? *visited : own;
    list.Add(this);
    for (int index = 0; index < include_->GetCount(); ++index)
        if (TXSDCustomObject* found = include_->GetLibrary(index)->GetRefByName(name, asking, &list))
            return found;
    return nullptr;
}

// ---- look-up by path

TXSDObject* TXSDLibrary::lenientDescent(const QStringList& steps) {
    TXSDObjectCollection* current = elements_.get();
    TXSDObject* found = nullptr;
    for (const QString& step : steps) {
        found = nullptr;
        for (int index = 0; index < current->GetCount(); ++index)
            if (auto* element = dynamic_cast<TXSDElement*>(current->GetItems(index));
                element && CText(element->Name, step)) {
                found = element;
                current = &element->ChildElements();
                break;
            }
    }
    return found;
}

TXSDObject* TXSDLibrary::lastTopLevelWithPath(const QString& path) const {
    TXSDObject* found = nullptr;
    for (int index = 0; index < elements_->GetCount(); ++index)
        if (auto* object = dynamic_cast<TXSDObject*>(elements_->GetItems(index)); object && object->GetXPath() == path)
            found = object;
    return found;
}

TXSDObject* TXSDLibrary::exactWalk(const QStringList& steps) {
    QString path;
    TXSDObject* current = nullptr;
    for (const QString& step : steps) {
        path += '/' + step;
        if (!current) {
            current = lastTopLevelWithPath(path);
        } else if (auto* element = dynamic_cast<TXSDElement*>(current)) {
            TXSDObject* match = firstWithPath(element->ChildElements(), path);
            if (!match)
                match = firstWithPath(element->complexType().ComplexContent().Extension().Collection(), path);
            if (!match)
                match = firstWithPath(element->Attributes(), path);
            if (match)
                current = match;
        }
    }
    return current && current->GetXPath() == path ? current : nullptr;
}

TXSDObject* TXSDLibrary::GetXSDElementByXPath(const QString& xpath) {
    const QString key = xpath.toCaseFolded();
    if (const auto cached = pathCache_.constFind(key); cached != pathCache_.constEnd())
        return *cached;
    QStringList steps;
    for (const QString& step : StrToList(xpath, "/", true))
        if (!step.isEmpty())
            steps << step;

    TXSDObject* result = lenientDescent(steps);
    if (!result) {
        for (int index = 0; index < elements_->GetCount(); ++index)
            if (auto* element = dynamic_cast<TXSDElement*>(elements_->GetItems(index)))
                if (TXSDObject* found = findChild(*element, xpath)) {
                    pathCache_.insert(key, found);
                    return found;
                }
    }
    if (TXSDObject* exact = exactWalk(steps))
        result = exact;
    // A miss is kept too: the declarations do not change once loaded, and a conversion asks for the same paths in
    // every record.
    pathCache_.insert(key, result);
    return result;
}

const std::pair<TXSDObject*, QString>& TXSDLibrary::GetXSDElementBelow(const QString& base, const QString& relative) {
    // The base is kept even when it reads the same, so that the next question with this string compares no text.
    if (!lastBelow_ || !base.isSharedWith(lastBase_)) {
        if (!lastBelow_ || base != lastBase_)
            lastBelow_ = &belowCache_[base];
        lastBase_ = base;
    }
    Below& below = *lastBelow_;
    if (const auto known = below.byText.find(relative.constData());
        known != below.byText.end() && known->second.first.isSharedWith(relative))
        return *known->second.second;
    auto cached = below.byPath.find(relative);
    if (cached == below.byPath.end()) {
        const QString path = (base.endsWith('/') ? base : base + '/') + relative;
        TXSDObject* found = GetXSDElementByXPath(path);
        cached = below.byPath.emplace(relative, std::pair(found, path)).first;
    }
    // Paths made anew for each question would only fill it: it starts again when it grows large.
    if (below.byText.size() >= 4096)
        below.byText.clear();
    below.byText.insert_or_assign(relative.constData(), std::pair(relative, &cached->second));
    return cached->second;
}

TXSDObject* TXSDLibrary::GetXSDElementByXMLNode(XmlNode node, const QString& attribute) {
    QStringList names;
    for (XmlNode step = node; step; step = step.parent())
        names.prepend(step.name());
    if (!attribute.isEmpty())
        names << '@' + attribute;

    QString path;
    TXSDObject* current = nullptr;
    for (const QString& name : names) {
        path += '/' + name;
        if (!current) {
            current = lastTopLevelWithPath(path);
            continue;
        }
        auto* element = dynamic_cast<TXSDElement*>(current);
        if (!element)
            continue;
        // The own content model first, one compositor deep; a direct match there ends the search.
        PathMatch match;
        TXSDElementObjectCollection& content = element->complexType().Collection();
        for (int index = 0; index < content.GetCount() && !match.direct; ++index) {
            TXSDCustomObject* item = content.GetItems(index);
            if (auto* nested = dynamic_cast<TXSDElementObjectCollection*>(item)) {
                if (TXSDObject* inner = firstWithPath(*nested, path))
                    match.found = inner;
            } else if (auto* object = dynamic_cast<TXSDObject*>(item); object && object->GetXPath() == path) {
                match = {object, true};
            }
        }
        if (!match.found)
            match.found = firstWithPath(element->complexType().ComplexContent().Extension().Collection(), path);
        if (!match.found)
            match.found = firstWithPath(element->Attributes(), path);
        if (match.found)
            current = match.found;
    }
    return current && current->GetXPath() == path ? current : nullptr;
}

} // namespace kivo::xsd
