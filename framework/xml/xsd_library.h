#pragma once

#include "framework/xml/net.h"
#include "framework/xml/xsd_content.h"

#include <QHash>

#include <unordered_map>

/// One loaded XML Schema file with the files it includes, redefines and imports, and the look-up of declarations by
/// the paths of a document's nodes.
namespace kivo::xsd {

enum class TXSDLibrarySubType { stInclude, stRedefine, stImport };

/// The libraries named by a file's include, redefine and import declarations: those loaded for it, then those that
/// were already loaded elsewhere in the tree and are only linked.
class TXSDIncludeCollection : public TXSDObjectCollection {
    KIVO_XSD_CLASS(TXSDIncludeCollection)
public:
    TXSDIncludeCollection(TXSDLibrary* library, TXSDCustomObject* parent, bool ownsItems = true)
        : TXSDObjectCollection(library, parent, ownsItems) {}

    void LoadObject(XmlNode node) override;
    int GetCount() const override;
    TXSDCustomObject* GetItems(int index) const override;
    TXSDLibrary* GetLibrary(int index) const;
    void addLinked(TXSDLibrary* library) { linked_.push_back(library); }
    /// The own items only; the linked ones stay.
    void Clear() override;

private:
    std::vector<TXSDLibrary*> linked_;
};

class TXSDLibrary : public TXSDObject {
    KIVO_XSD_CLASS(TXSDLibrary)
public:
    /// A root library has no owner library and no parent.
    explicit TXSDLibrary(TXSDLibrary* library = nullptr, TXSDCustomObject* parent = nullptr);
    ~TXSDLibrary() override;

    /// Loads a file or a web address with everything it names, then types it. Raises EgxCommonException: a missing
    /// file, a failed download, a file that is no XML. An empty argument loads XSDFileName.
    void LoadXSD(const QString& file = {});
    /// Loads a schema from memory; its includes are resolved against `name`.
    void LoadXSDFromBytes(const QByteArray& bytes, const QString& name);
    /// Loads a schema kept among the program's resources, such as ":/schemas/a.xsd".
    void LoadXSDFromResource(const QString& resourceName);
    /// Empties the includes, elements and annotations.
    void Clear();

    /// The element or attribute declaration at a path such as "/Doc/Part/@id"; a step that no declaration has is
    /// skipped. Null when nothing is found. Answers, misses included, are kept by the path in any letter case.
    TXSDObject* GetXSDElementByXPath(const QString& xpath);
    /// The same for the path of `relative` below `base`, one slash between them, and that path: kept for each pair,
    /// as a conversion asks the same few of every record.
    const std::pair<TXSDObject*, QString>& GetXSDElementBelow(const QString& base, const QString& relative);
    /// The declaration of a node of a document, by the node's names as they stand; `attribute` names an attribute of
    /// the node. Null when nothing is found.
    TXSDObject* GetXSDElementByXMLNode(XmlNode node, const QString& attribute = {});

    TXSDCustomObject* GetTypeByName(const QString& name, TXSDLibraries* visited = nullptr);
    /// The top-level declaration or attribute group of that name and exactly the class of `asking`.
    TXSDCustomObject* GetRefByName(const QString& name, const TXSDCustomObject& asking,
                                   TXSDLibraries* visited = nullptr);
    TXSDLibrary* GetLibraryByAlias(const QString& alias);
    void ApplyTypedObjects(TXSDLibraries* visited = nullptr);
    /// Every library of the tree whose loading has begun, in that order.
    std::vector<TXSDLibrary*>& GetLoadedLibs();

    void LoadObject(XmlNode node) override;
    void Afterload() override;
    QString GetXS_PREF() const override { return XSDPref; }
    QString GetAnnotationText() const override;

    QString GetXSDPref() const { return XSDPref; }
    const QString& XSDFileName() const { return xsdFileName_; }
    void SetXSDFileName(const QString& value);
    bool Loaded() const { return loaded_; }

    TXSDIncludeCollection& Include() const { return *include_; }
    TXSDElementObjectCollection& Elements() const { return *elements_; }
    TXSDAnnotationCollection& Annotations() const { return *annotations_; }
    TXSDComplexTypeCollection& ComplexTypes() const { return *complexTypes_; }
    TXSDTypedCollection& TypedObjs() const { return *typedObjs_; }
    TXSDSimpleTypeCollection& SimpleTypes() const { return *simpleTypes_; }
    TXSDAttributeGroupCollection& AttributeGroups() const { return *attributeGroups_; }
    TXSDLibraryNameSpaceAliasList& AliasList() { return aliasList_; }

    /// Told of the downloads of the whole tree; false to a dtDownload cancels the load.
    void setDownloadEvent(TgxDownloadEvent event) { downloadEvent_ = std::move(event); }

    QString GlobalNameSpace;
    QString targetNamespace;
    QString NameSpace;
    TXSDLibrarySubType LibrarySubType = TXSDLibrarySubType::stInclude;
    /// The prefix of the XML Schema namespace in this file: "xs" until the file says otherwise, empty as default.
    QString XSDPref = "xs";

private:
    friend class TXSDIncludeCollection;
    void parse(const QByteArray& bytes, const QString& origin);
    void LoadNameObject(XmlNode node);
    /// The file's collections; a redefine or import adds its own children to those of the file it names.
    void LoadInternalObject(XmlNode node, bool ownRoot);
    void LoadAlias(XmlNode node);
    QByteArray download(const QString& url);
    TXSDLibrary* root();
    TXSDObject* lenientDescent(const QStringList& steps);
    TXSDObject* exactWalk(const QStringList& steps);
    /// The last top-level declaration of exactly that path.
    TXSDObject* lastTopLevelWithPath(const QString& path) const;

    QString xsdFileName_;
    bool loaded_ = false;
    std::unique_ptr<TXSDIncludeCollection> include_;
    std::unique_ptr<TXSDElementObjectCollection> elements_;
    std::unique_ptr<TXSDAnnotationCollection> annotations_;
    std::unique_ptr<TXSDComplexTypeCollection> complexTypes_;
    std::unique_ptr<TXSDTypedCollection> typedObjs_;
    std::unique_ptr<TXSDSimpleTypeCollection> simpleTypes_;
    std::unique_ptr<TXSDAttributeGroupCollection> attributeGroups_;
    TXSDLibraryNameSpaceAliasList aliasList_;
    std::vector<TXSDLibrary*> loadedLibs_;
    QHash<QString, TXSDObject*> pathCache_; // keys case-folded
    /// The answers below one base, by relative path; they stay where they are. The formulas' paths are kept texts,
    /// so most questions come with the very string of an earlier one: those are found by where the text lies,
    /// without reading or hashing it. An entry holds its string, so no other text can lie there while it is kept.
    struct Below {
        std::unordered_map<QString, std::pair<TXSDObject*, QString>> byPath;
        std::unordered_map<const void*, std::pair<QString, const std::pair<TXSDObject*, QString>*>> byText;
    };
    std::unordered_map<QString, Below> belowCache_; // by base
    QString lastBase_; // the base asked last, and its answers: a record's formulas share one
    Below* lastBelow_ = nullptr;
    QHash<QString, TXSDCustomObject*> typeIndex_; // named types by their case-folded name, first one wins
    int typeIndexSize_ = -1;
    TgxDownloadEvent downloadEvent_;
};

/// The schema folder's location for a schemaLocation: a web address stands for the file of that name beside the
/// including schema, and is downloaded only when there is none; other locations are resolved and normalised.
QString GetXSDPath(const QString& parentPath, const QString& location);

} // namespace kivo::xsd
