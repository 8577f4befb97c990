#pragma once

#include <QStringList>

#include <functional>
#include <set>
#include <vector>

namespace kivo {

class Document;
class Ui;

/// Signs one file into "<file>.sig"; false when it was not signed.
using SignFunction = std::function<bool(const QString& file)>;
using LineSink = std::function<void(const QString& line)>;

struct ExportOptions {
    /// The value of the split table that this run is for; it ends the document's name. Empty for one document.
    QString quarter;
    /// Called for every packed file and for the archive: always in a cadastral document, and in a forest document when
    /// its setting asks for it. Without one nothing is signed.
    SignFunction signer;
    LineSink log = [](const QString&) {};    ///< the document's message list
    LineSink status = [](const QString&) {}; ///< the status bar
};

struct ExportResult {
    QStringList errors;        ///< empty only when everything was written, valid, packed and signed
    bool cancelled = false;    ///< by the user, which is also among the errors; further quarters should not be run
    int schemaFindings = 0;    ///< what the schemas hold against the written documents, which are packed all the same
    QStringList schemaReports; ///< those findings as they stand among the errors, a block for each document
    // The files written; each is empty when the run did not get that far.
    QString document;
    QString secondDocument;
    QString archive;

    static constexpr const char* cancelMessage = "Формирование XML прервано пользователем.";

    /// What the user is told after the run: a cancelled one says only that.
    QString message() const;
};

struct SchemaFinding;
class TComplexControl;

/// What the export would find if it ran now: what the schemas hold against the documents, and what keeps a document
/// from being written or checked at all.
struct Rehearsal {
    std::vector<SchemaFinding> found;
    /// Once a document is refused, every element and attribute of each of them, by its path of local names in lower
    /// case, without numbers: what a writer filled in itself is not asked of the user.
    std::set<QString> written;
    struct Stop {
        const TComplexControl* control = nullptr; ///< the value that its writer cannot write; null for the document
        QString text;
    };
    /// A value that cannot be written, a schema that cannot be read, a description that lacks what the export needs.
    std::vector<Stop> stops;
};

/// The documents that an export writes now, built in memory only and judged by their schemas. Nothing is written.
Rehearsal rehearseExport(const Document& document, Ui& ui);

/// Writes, validates, packs and signs the document in its work folder; the previous files survive any failure.
/// A document that its schema rejects is packed and signed all the same. Failures are returned, not thrown.
ExportResult exportDocument(const Document& document, const ExportOptions& options, Ui& ui);

} // namespace kivo
