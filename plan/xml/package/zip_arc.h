#pragma once

#include "framework/core/archive.h"
#include "framework/core/xml.h"
#include "plan/xml/engine/part_stream.h"
#include "plan/xml/export.h"
#include "plan/xml/finishing/namespaces.h"

#include <QStringList>

#include <map>
#include <memory>

namespace kivo {

/// The files that a document names, in its order; the elements in `kept`, nor any below them, name none.
QStringList namedFiles(XmlNode root, const KeptWhole& kept = {});

/// The same gathered part by part, as the document is written out.
class NamedFiles : public PartReader {
public:
    explicit NamedFiles(const KeptWhole& kept);

    /// An element that names a file is read whole.
    bool opens(XmlNode element) const override;
    void read(XmlNode part) override;
    const QStringList& names() const { return names_; }

private:
    const KeptWhole& kept_;
    QStringList names_;
};

/// The archive that is filed: the documents of one run, the files they name, and the signature of each.
class TZipArc {
public:
    /// `secondXml` is the accompanying document, or empty. The archive is named after the last of the two.
    TZipArc(const QString& workFolder, const QString& firstXml, const QString& secondXml);

    /// Further files that the form lists, by their paths.
    QStringList listedFiles;
    /// Without one the package is not signed.
    SignFunction signer;
    LineSink log = [](const QString&) {};

    /// Signs and packs, and returns the archive's path. A package that would be incomplete is not written, so the
    /// previous one survives: the result is then empty and errors() tells why.
    QString Execute();
    const QStringList& errors() const { return errors_; }

    /// Spares reading a document again: `names` are the files that the document saved as `xmlFile` names, as
    /// namedFiles() gives them.
    void setNamedFiles(const QString& xmlFile, QStringList names) { namedFiles_[xmlFile] = std::move(names); }
    /// Spares compressing a document again: the content of the file `xmlFile` as it was compressed while written.
    void setPackedContent(const QString& xmlFile, std::shared_ptr<const DeflatedContent> packed);

private:
    struct Member {
        QString file;
        QString entry;
    };
    void collect();
    void addMember(const QString& name);
    bool signMembers();
    void write(const QString& archive) const;

    QString workFolder_;
    QStringList documents_; ///< in packing order
    std::map<QString, QStringList> namedFiles_;
    std::map<QString, std::shared_ptr<const DeflatedContent>> packed_; ///< by the path of the file
    std::vector<Member> members_;
    QStringList errors_;
};

} // namespace kivo
