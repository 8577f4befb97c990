#pragma once

#include <QStringList>

#include <functional>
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

/// What the schemas would hold against the documents that an export writes now, which are built in memory only.
/// Nothing is written; what would stop the export itself is left to the export to say.
std::vector<SchemaFinding> rehearseExport(const Document& document, Ui& ui);

/// Writes, validates, packs and signs the document in its work folder; the previous files survive any failure.
/// A document that its schema rejects is packed and signed all the same. Failures are returned, not thrown.
ExportResult exportDocument(const Document& document, const ExportOptions& options, Ui& ui);

} // namespace kivo
