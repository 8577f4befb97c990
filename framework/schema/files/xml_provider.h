#pragma once

#include "framework/schema/core/schema.h"

#include "framework/core/xml.h"

/// The schema file: a whole data dictionary in one XML file, one section per root collection. Files of the first
/// version, written by an older schema manager, are read too; saving always writes the current version.
namespace kivo::schema {

class TjzXMLProvider;

/// An older value that the first version of the file holds and that names nothing.
class EjzXMLProviderException : public EjzSchemaException {
public:
    using EjzSchemaException::EjzSchemaException;
};

/// Marks the handler of every collection without a handler of its own.
class IjzXMLDefaultHandler {
public:
    virtual ~IjzXMLDefaultHandler() = default;
};

/// The connection string of the schema-file provider for a file; a quote in the name is doubled.
/// A property's value as stored files and the database's metadata tables keep it: Booleans 1/0, floats with ".".
QString storedText(const Property& property, const Variant& value);
/// A connection string with the value of each password parameter passed through `change` (protect or unprotect).
QString withPasswords(const QString& connectStr, const std::function<QString(const QString&)>& change);

QString GenXmlConnectionStr(const QString& fileName);

/// The base of the section handlers.
class TjzXMLCustomHandler : public TjzCustomHandler {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }

    TjzXMLProvider& XmlProvider() const;
    /// The cached section element, or the root's child of the section name; null when the file has none.
    XmlNode GetSectionNode();
    void setCachedNode(XmlNode node) { node_ = node; }
    void clearCachedNode() { node_ = {}; }

    void Load(TjzObjects& objects) override;
    void Save(TjzObjects& objects) override;
    void Save(TjzObject& object, bool recursive) override;
    /// Reads an element's attributes and child elements into the object's published properties. A value that does not
    /// fit is logged and left; other errors raise.
    virtual void ReadXmlProperties(TjzObject& object, XmlNode node);
    virtual void WriteXmlProperties(TjzObject& object, XmlNode node);
    /// The value to assign for an attribute that did not read as an integer.
    virtual Variant ReplaceValue(const Property& property, const Variant& value);
    QString GetReplaceStorageName(const QString& property) const override;

    QString GetSectionName() const override;

protected:
    /// The generic loop: one object of the handler's class per child of the section, added even when reading fails.
    void CustomLoad(TjzObjects& objects, bool addWhenFailing = true);
    /// One object read from a node, in the provider's object mode.
    ObjectPtr readObject(const ClassDescriptor& objectClass, XmlNode node);

private:
    XmlNode node_;
};

/// The handler of every collection that has no handler of its own; its sections are named after the collection class.
class TjzXMLDefaultHandler : public TjzXMLCustomHandler, public IjzXMLDefaultHandler {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    /// The collection's class name without "Tjz".
    static QString sectionOf(const TjzObjects& objects);

    void Load(TjzObjects& objects) override;
    void Save(TjzObjects& objects) override;
    void Save(TjzObject& object, bool recursive) override;
    void WriteXmlProperties(TjzObject& object, XmlNode node) override;

private:
    void writeCollectionProperties(TjzObjects& objects, XmlNode node);
};

class TjzXMLProvider : public TjzFileCustomProvider {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    ~TjzXMLProvider() override;

    XmlDocument& GetXMLDocument();
    bool IsOldXML() const { return oldXml_; }
    const QString& FileName() const { return fileName_; }
    /// The file that was read; empty when the file did not exist.
    const QString& DocumentFileName() const { return documentFileName_; }
    TjzXMLDefaultHandler& DefaultHandler() const { return *defaultHandler_; }
    /// The section element for writing, appended when missing.
    XmlNode GetHandlerNode(const QString& sectionName);
    void ClearHandlersNode();
    /// Errors that reading logged, each with its section, object and property: the check command lists them.
    QStringList& ReadErrors() { return readErrors_; }
    void logReadError(const QString& message);

    void SetActive(bool value) override;
    QString GetStatusString() const override { return GetActive() ? documentFileName_ : QString(); }
    TjzCustomHandler* GetHandlerByObject(const TjzCustomObject& object) const override;
    TjzCustomHandler* GetHandlerByObjects(const TjzObjects& objects) const override;
    void BeforeSave() override;
    void SaveSchema(TjzCustomSchema& schema) override;
    /// Writes the document to the file of the last activation, only when every section was written.
    bool Commit() override;
    void SaveObjects(TjzObjects& objects) override;

    /// The section of the collection being saved, for saving one collection into an existing file: its old objects
    /// of the same key are replaced.
    void replaceStoredObjects(XmlNode section, TjzObject& object);

protected:
    void Create(TjzCustomSchema* schema) override;

private:
    XmlDocument document_;
    bool oldXml_ = false;
    bool savingObjects_ = false;
    QString fileName_;
    QString documentFileName_;
    std::unique_ptr<TjzXMLDefaultHandler> defaultHandler_;
    QStringList saveErrors_;
    QStringList readErrors_;
};

/// Registers the provider and its twelve section handlers with the provider manager.
void registerXmlProvider();

} // namespace kivo::schema
