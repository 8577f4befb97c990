#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace kivo {

class StreamedBytes;

/// One complaint of the schema about an element of a document, as libxml2 words it.
struct SchemaFinding {
    int line = 0;
    QString path;      ///< "/MP/Package/NewParcel[2]/Area": local names, numbered where a name repeats
    QString attribute; ///< the attribute it is about, or empty
    QString message;   ///< libxml2's words, namespaces included
};

/// Validates one XML document against XSD schemas, with the network and external entities off.
class TXSDValidator {
public:
    TXSDValidator();
    ~TXSDValidator();

    /// Adds a schema under its target namespace. Its imports may be written with backslashes and in any letter case.
    bool AddXsdFile(const QString& fileName);
    bool AddXsd(const QString& text);

    /// Loads the document; false only when it cannot be read or is not well formed.
    bool ParseXmlFile(const QString& fileName);
    bool ParseXml(const QString& text);
    /// The file's bytes, in the encoding that they declare.
    bool ParseXmlBytes(const QByteArray& bytes);

    /// Checks the loaded document against the schema of its root's namespace.
    bool Valid();

    /// Reads and checks the file in one pass, building no tree, against the one schema added. True only when the file
    /// is well formed and valid; it records no findings, for which ParseXmlFile and Valid are run.
    bool ValidStream(const QString& fileName);
    bool ValidStreamBytes(const QByteArray& bytes);
    /// The same for bytes that are still being written: it begins with the first of them.
    bool ValidStreamBytes(const StreamedBytes& bytes);

    /// The findings for the document's bytes against the schema added, one a line; empty when it is valid. The
    /// schema may have been added on another thread: libxml2 is then set up there, as it must be before any thread
    /// uses it.
    QString Findings(const QByteArray& document);
    QString Findings(const StreamedBytes& document);

    /// The findings of the last Valid() that failed, each as it came.
    const std::vector<SchemaFinding>& Found() const { return found_; }

    /// What the last failure was, one finding a line; a later success does not clear it.
    QString Error() const { return errors_.join('\n'); }
    const QStringList& Errors() const { return errors_; }

private:
    struct State;
    std::unique_ptr<State> state_;
    QStringList errors_;
    std::vector<SchemaFinding> found_;
};

/// The findings for the file `xmlName` under the schema file `schema`; empty when the file is valid.
QString XMLValidator(const QString& schema, const QString& xmlName);
/// The same for the bytes of a file that was just written, so that they are not read again.
QString XMLValidator(const QString& schema, const QByteArray& document);

} // namespace kivo
