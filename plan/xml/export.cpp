#include "plan/xml/export.h"

#include "framework/core/archive.h"
#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "plan/document/lookup.h"
#include "plan/xml/engine/part_stream.h"
#include "plan/xml/engine/value_sources.h"
#include "plan/xml/engine/walker.h"
#include "plan/xml/finishing/finishing_passes.h"
#include "plan/xml/package/zip_arc.h"
#include "plan/xml/validation/export_check.h"
#include "plan/xml/validation/streamed_bytes.h"
#include "plan/xml/validation/xsd_validator.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QUuid>

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <deque>
#include <future>
#include <memory>

namespace kivo {
namespace {

/// A document's file, written while the document is built, and its content compressed for the package.
struct Kept {
    std::unique_ptr<PendingFile> file;
    std::shared_ptr<const DeflatedContent> packed;
};

/// What the schema holds against a document: one finding a line, and each as libxml2 gave it where it could.
struct Verdict {
    QString text; ///< empty when the document is valid
    std::vector<SchemaFinding> found;
};

/// One document of the run, from its tree to its checked file.
struct Output {
    XmlDocument content;
    QString file;
    QString schema;
    QString checkingStatus;
    /// What is saved, checked against the schema while it is written.
    std::unique_ptr<StreamedBytes> bytes = std::make_unique<StreamedBytes>();
    /// What the schema holds against the bytes, one finding a line; empty when they are valid.
    std::shared_future<Verdict> findings;
    std::future<Kept> kept;
    std::shared_ptr<const DeflatedContent> packed; ///< once saved
    /// The files that the document names.
    QStringList named;
};

/// Lists the files that an export is about to make, until their package is whole; a killed export leaves it behind.
const QString pendingList = QStringLiteral(".vrKivo-export.txt");
/// Where a whole export puts the packages that earlier exports of the document made.
const QString earlierPackagesFolder = QStringLiteral("Прежние пакеты");

/// The files that an unfinished export left in the work folder, as the list names them; only those of a package.
QStringList leftovers(const QString& workFolder) {
    QStringList found;
    for (const QString& name : readLines(workFolder + pendingList)) {
        const std::optional<QString> file = confinedPath(workFolder, Trim(name));
        static const QRegularExpression ours(R"(\.(xml|zip)(\.sig)?$)", QRegularExpression::CaseInsensitiveOption);
        if (file && ours.match(*file).hasMatch() && FileExists(*file))
            found << *file;
    }
    return found;
}

/// Offers to remove what an export that never ended left beside the earlier, signed packages.
void offerToRemoveLeftovers(const QString& workFolder, Ui& ui) {
    if (workFolder.isEmpty() || !FileExists(workFolder + pendingList))
        return;
    const QStringList files = leftovers(workFolder);
    QStringList names;
    for (const QString& file : files)
        names << ExtractFileName(file);
    if (!files.isEmpty() &&
        ui.Ask("Предыдущее формирование XML не было завершено: в рабочей папке остались его файлы, которые не "
               "подписаны или не упакованы:\n" +
               names.join('\n') + "\nУдалить их?"))
        for (const QString& file : files)
            removeFile(file);
    removeFile(workFolder + pendingList);
}

QString newGuid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

/// Adds the path of every element and attribute of the document: local names in lower case, without numbers.
void addWrittenPaths(const QByteArray& document, std::set<QString>& paths) {
    pugi::xml_document tree;
    if (!tree.load_buffer(document.constData(), std::size_t(document.size())))
        return;
    const auto local = [](const char* name) {
        const char* colon = std::strrchr(name, ':');
        return QString::fromUtf8(colon ? colon + 1 : name).toLower();
    };
    const std::function<void(pugi::xml_node, const QString&)> walk = [&](pugi::xml_node node, const QString& above) {
        const QString path = above + '/' + local(node.name());
        paths.insert(path);
        for (const pugi::xml_attribute attribute : node.attributes())
            if (std::strncmp(attribute.name(), "xmlns", 5) != 0)
                paths.insert(path + "/@" + local(attribute.name()));
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
            if (child.type() == pugi::node_element)
                walk(child, path);
    };
    walk(tree.document_element(), QString());
}

class Export {
public:
    Export(const Document& document, const ExportOptions& options, Ui& ui, ExportResult& result)
        : run_(document, ui, options), description_(document.description().Xde), options_(options), result_(result) {}

    /// Both documents are built before either is saved, so a cancel or a failure leaves the old pair alone. Each is
    /// checked against its schema while it is built: none of the checks, the saving and the packing needs the
    /// others, and a document that its schema rejects is packed all the same. The findings come before what saving
    /// and packing found.
    void Execute() {
        if (run_.WorkPath.isEmpty() || !DirectoryExists(run_.WorkPath))
            throw EgxException("Не определена рабочая папка.");
        buildAll();
        if (outputs_.empty())
            return; // the description holds no document, which the errors say
        gxPrint("перед сохранением");
        options_.status(outputs_.front().checkingStatus);
        const qsizetype errorsBefore = run_.fErrors.size();
        save();
        gxPrint("Сохранили outDoc");
        pack();
        report(errorsBefore);
        gxPrint("проверили");
        if (run_.fSecondDe) {
            options_.log(outputs_.back().schema);
            options_.log(outputs_.back().file);
        }
    }

    /// Builds the documents in memory only, and gives what their schemas hold against them.
    Rehearsal Rehearse() {
        rehearsal_ = true;
        buildAll();
        Rehearsal rehearsal;
        for (const Output& output : outputs_) {
            TXSDValidator validator;
            if (!validator.AddXsdFile(output.schema)) {
                rehearsal.stops.push_back(
                    {nullptr, CombineStr(Format("Схема %s не загружается, документ не проверен:", output.schema), " ",
                                         validator.Errors().join(QChar(' ')))});
                continue;
            }
            if (!validator.ParseXmlBytes(output.bytes->whole()))
                rehearsal.stops.push_back(
                    {nullptr, "Документ XML не прочитан: " + validator.Errors().join(QChar(' '))});
            else if (!validator.Valid())
                rehearsal.found.insert(rehearsal.found.end(), validator.Found().begin(), validator.Found().end());
        }
        // The form holds the cells of both documents, so what the writers filled in counts in each of them.
        if (!rehearsal.found.empty())
            for (const Output& output : outputs_)
                addWrittenPaths(output.bytes->whole(), rehearsal.written);
        return rehearsal;
    }

    const QStringList& errors() const { return run_.fErrors; }
    const QString& workFolder() const { return run_.WorkPath; }

private:
    void buildAll() {
        const DocumentSchemas schemas = chosenSchemas(run_.document);
        run_.fPrimaryXSDFile = schemas.primary;
        gxPrint("fPrimaryXSDFile:" + run_.fPrimaryXSDFile);
        run_.fPrimaryXSDNodeName =
            requiredAttribute("PrimaryXSDNodeName", "Не определено название корневого узла XML.").remove('/');
        const QString prefix = requiredAttribute("MainFilePrefix", "Не определен префикс имени файла.");
        try {
            buildFirst(prefix);
            if (!attribute("SecondXSDFile").isEmpty())
                buildSecond(schemas.second);
        } catch (...) {
            // The checks stop at once, so that the export never waits for them in vain.
            for (Output& output : outputs_)
                output.bytes->abandon();
            throw;
        }
    }

    QString attribute(const char* name) const { return FindNodeWithAttribute(description_, name).attr(name); }

    QString requiredAttribute(const char* name, const QString& whenMissing) const {
        if (!FindNodeWithAttribute(description_, name))
            throw EgxException(whenMissing);
        return attribute(name);
    }

    QString fileName(const QString& prefix, const QString& guid, const QString& quarter) const {
        return prefix + (attribute("AddToFileNameGuid") == "1" ? guid : QString()) +
               (quarter.isEmpty() ? QString() : '_' + safeFileName(quarter)) + ".xml";
    }

    /// A new document of the run, whose check begins at once.
    Output& addOutput(const QString& root, const QString& name, const QString& schema, const QString& status) {
        const QString schemaFile = resolvePath(run_.document.description().fSchemaPath, schema);
        Output& output = outputs_.emplace_back(XmlDocument(root), run_.WorkPath + name, schemaFile, status);
        if (!rehearsal_) {
            check(output);
            keep(output);
        }
        return output;
    }

    /// Writes the bytes into a file beside the document's and compresses them for the package as they come, on a
    /// thread of its own. The file takes the document's name once the run is whole.
    static void keep(Output& output) {
        output.kept = std::async(std::launch::async, [target = output.file, bytes = output.bytes.get()] {
            Kept kept{std::make_unique<PendingFile>(target), nullptr};
            ZipDeflater packed;
            bytes->read([&](const QByteArray& piece) {
                kept.file->write(piece);
                packed.add(piece);
            });
            if (bytes->abandoned())
                return kept;
            kept.file->sync();
            kept.packed = std::make_shared<const DeflatedContent>(packed.finish());
            return kept;
        });
    }

    /// Checks the document on a thread of its own, which reads the schema and then the bytes as they are written.
    /// It runs after the check of the document before, as libxml2's hooks belong to the whole process.
    void check(Output& output) {
        const std::shared_future<Verdict> before =
            outputs_.size() > 1 ? outputs_[outputs_.size() - 2].findings : std::shared_future<Verdict>();
        auto validator = std::make_shared<TXSDValidator>(); // libxml2 is set up here, before its thread uses it
        output.findings =
            std::async(std::launch::async, [before, validator, schema = output.schema, bytes = output.bytes.get()] {
                if (before.valid())
                    before.wait();
                if (!validator->AddXsdFile(schema))
                    return Verdict{validator->Error(), {}};
                const QString text = validator->Findings(*bytes);
                return Verdict{text, text.isEmpty() ? std::vector<SchemaFinding>() : validator->Found()};
            }).share();
    }

    /// Builds the document, which is finished and written out part by part as its writers hand them on, and so is
    /// checked while the rest is built. Finishing spares the elements in `kept`.
    void build(Output& output, const std::function<void()>& write, const ConstantSource* constant,
               const KeptWhole& kept, bool streamed) {
        const PartFinishing finishing(run_.document, constant, kept);
        NamedFiles named(run_.keptWhole);
        PartStream stream(output.content.root(), finishing, *output.bytes, named, run_.keptWhole);
        run_.stream = streamed ? &stream : nullptr;
        const auto unhook = qScopeGuard([this] { run_.stream = nullptr; });
        write();
        stream.end();
        output.bytes->finish();
        output.named = named.names();
    }

    void buildFirst(const QString& prefix) {
        run_.fGUID = newGuid();
        const XmlNode tree = FindNodeByName(description_, "XMLDocument");
        if (!tree.firstChild())
            return run_.AddError("В схеме не описан XML документ.");
        run_.names.fOutName = fileName(prefix, run_.fGUID, options_.quarter);
        gxPrint("fOutName:" + run_.names.fOutName);
        options_.status("Формируем XML...");
        Output& output = addOutput(run_.fPrimaryXSDNodeName, run_.names.fOutName, run_.fPrimaryXSDFile,
                                   "Проверяем XML на соответствие схеме...");
        gxPrint("Создали outDoc");
        const ConstantSource constant = [this](const QString& xpath) { return GetConst(run_, xpath); };
        build(
            output, [&] { BuildDocument(run_, tree, output.content.root()); }, &constant, run_.keptWhole, true);
    }

    /// The accompanying document reads what it wrote before, and so is kept whole until it is.
    void buildSecond(const QString& schema) {
        run_.fSecondGUID = newGuid();
        const XmlNode tree = FindNodeByName(description_, "SecondXMLDocument");
        if (!tree.firstChild())
            return run_.AddError("В схеме не описан второй XML документ.");
        run_.names.fSecondName = fileName(attribute("SecondFilePrefix"), run_.fSecondGUID, {});
        options_.status("Формируем второй XML...");
        Output& output = addOutput(attribute("SecondXSDNodeName").remove('/'), run_.names.fSecondName, schema,
                                   "Проверяем второй XML на соответствие схеме...");
        run_.fSecondDe = output.content.root();
        const KeptWhole none;
        build(
            output, [&] { BuildSecondDocument(run_, tree, run_.fSecondDe); }, nullptr, none, false);
    }

    /// The package files of this document, for this quarter, that earlier exports left in the work folder. Only a
    /// name with a guid tells one export from another.
    QStringList earlierPackages() const {
        if (attribute("AddToFileNameGuid") != "1")
            return {};
        QStringList patterns;
        for (const QString& prefix : {attribute("MainFilePrefix"), attribute("SecondFilePrefix")})
            if (!prefix.isEmpty())
                patterns << QRegularExpression::escape(prefix) + "[0-9a-fA-F]{8}(-[0-9a-fA-F]{4}){3}-[0-9a-fA-F]{12}" +
                                QRegularExpression::escape(
                                    options_.quarter.isEmpty() ? QString() : '_' + safeFileName(options_.quarter));
        const QRegularExpression ours("^(" + patterns.join('|') + R"()\.(xml|zip)(\.sig)?$)",
                                      QRegularExpression::CaseInsensitiveOption);
        QStringList found;
        for (const QString& file : listFiles(run_.WorkPath))
            if (!patterns.isEmpty() && ours.match(ExtractFileName(file)).hasMatch())
                found << file;
        return found;
    }

    /// The new files, named before the first of them is written; those of an earlier package are never listed.
    void announceFiles() {
        earlier_ = earlierPackages();
        QStringList names;
        for (const Output& output : outputs_)
            names << ExtractFileName(output.file) << ExtractFileName(output.file) + ".sig";
        const QString archive = ChangeFileExt(ExtractFileName(outputs_.back().file), ".zip");
        names << archive << archive + ".sig";
        names.erase(std::remove_if(names.begin(), names.end(),
                                   [this](const QString& name) { return FileExists(run_.WorkPath + name); }),
                    names.end());
        try {
            if (!names.isEmpty())
                writeFile(run_.WorkPath + pendingList, names.join('\n').toUtf8());
        } catch (const std::exception&) {
            // A full disk is then told by the document's own file, which names what the user filed.
        }
    }

    /// A name without a guid is that of the earlier package too: its files are copied aside before they are replaced,
    /// so that an export that makes no package can put them back.
    void keepEarlierFiles() {
        if (attribute("AddToFileNameGuid") == "1")
            return;
        QStringList names;
        for (const Output& output : outputs_)
            names << output.file;
        names << ChangeFileExt(outputs_.back().file, ".zip");
        for (const QString& name : QStringList(names))
            names << name + ".sig";
        for (const QString& file : names) {
            const QString copy = ExtractFilePath(file) + "." + ExtractFileName(file) + ".earlier";
            removeFile(copy);
            if (FileExists(file) && QFile::copy(file, copy))
                kept_.emplace_back(file, copy);
        }
    }

public:
    /// After an export without a package the earlier one is whole again; after one with a package its copies go.
    void settleEarlierFiles() {
        for (const auto& [file, copy] : kept_) {
            if (!packaged_) {
                removeFile(file);
                if (QFile::rename(copy, file))
                    continue;
            }
            removeFile(copy);
        }
        kept_.clear();
    }

private:
    void save() {
        announceFiles();
        keepEarlierFiles();
        std::vector<Kept> files;
        for (Output& output : outputs_)
            files.push_back(output.kept.get());
        for (std::size_t index = 0; index < files.size(); ++index) {
            files[index].file->commit();
            outputs_[index].packed = files[index].packed;
        }
        if (!run_.names.fOutName.isEmpty())
            result_.document = outputs_.front().file;
        if (run_.fSecondDe)
            result_.secondDocument = outputs_.back().file;
    }

    /// The findings, each told on the form's field that holds it, before whatever the packing found.
    void report(qsizetype before) {
        QStringList errors;
        for (std::size_t index = 0; index < outputs_.size(); ++index) {
            const Verdict verdict = outputs_[index].findings.get();
            if (verdict.text.isEmpty())
                continue;
            QStringList named;
            if (verdict.found.empty())
                named = verdict.text.split('\n');
            for (const CheckFinding& finding : schemaFindingsByCaption(run_.document, verdict.found))
                named << finding.where() + ": " + finding.text;
            result_.schemaFindings += int(named.size());
            errors << Format("Проверка файла %s по схеме:\n%s", ExtractFileName(outputs_[index].file),
                             named.join('\n'));
        }
        errors.removeDuplicates();
        result_.schemaReports = errors;
        for (const QString& error : errors)
            if (!run_.fErrors.contains(error))
                run_.fErrors.insert(before++, error);
    }

    void pack() {
        const Document& document = run_.document;
        TZipArc package(run_.WorkPath, result_.document, result_.secondDocument);
        package.log = options_.log;
        if (document.kind().signsEveryArchive || document.settings.fSignFile)
            package.signer = options_.signer;
        for (const Output& output : outputs_) {
            QStringList named = output.named;
            named.erase(std::remove_if(named.begin(), named.end(),
                                       [&](const QString& name) { return run_.attachedFiles.contains(name); }),
                        named.end());
            package.setNamedFiles(output.file, named);
            package.setPackedContent(output.file, output.packed);
        }
        if (const Table* files = document.tableByXSDPath("/AnyScheme/AppliedFiles"))
            for (int row = 0; row < files->rowCount(); ++row)
                package.listedFiles << Trim(files->text(row, 0));
        for (const auto& [name, path] : run_.attachedFiles)
            package.listedFiles << path;

        gxPrint("Перед упаковкой");
        result_.archive = package.Execute();
        gxPrint("Упаковали");
        run_.fErrors += package.errors();
        if (!result_.archive.isEmpty() && package.signer && !package.signer(result_.archive))
            run_.AddError(Format("Архив (%s) не подписан.", result_.archive));
        else
            packaged_ = !result_.archive.isEmpty();
    }

public:
    /// The archive was made and, where the document signs it, signed.
    bool packaged() const { return packaged_; }

    /// After a whole export the earlier packages of the document go into a sub-folder, so that beside the document
    /// lies only what is to be filed. Nothing is deleted; a file that cannot be moved stays where it was.
    void moveEarlierPackages() const {
        if (earlier_.isEmpty())
            return;
        const QString folder = run_.WorkPath + earlierPackagesFolder + '/';
        try {
            ForceDirectories(folder);
        } catch (const std::exception&) {
            return;
        }
        for (const QString& file : earlier_) {
            QString target = folder + ExtractFileName(file);
            for (int number = 2; FileExists(target); ++number)
                target = folder + Format("%s (%d)", ExtractFileName(file), number);
            if (FileExists(file) && QFile::rename(file, target))
                options_.log(
                    Format("Прежний файл %s перенесен в папку «%s».", ExtractFileName(file), earlierPackagesFolder));
        }
    }

private:
    TObjXML run_;
    XmlNode description_;
    const ExportOptions& options_;
    ExportResult& result_;
    std::deque<Output> outputs_;
    QStringList earlier_;
    std::vector<std::pair<QString, QString>> kept_; ///< an earlier package's file and its copy
    bool packaged_ = false;
    bool rehearsal_ = false;
};

} // namespace

QString ExportResult::message() const {
    if (cancelled)
        return cancelMessage;
    if (errors.isEmpty())
        return "Экспорт в XML успешно завершен.";
    // Such a package is made, and signed, all the same: the user must not take it for one that can be filed.
    const QString invalid =
        schemaFindings > 0 && !archive.isEmpty()
            ? Format("Архив %s сформирован, но документ в нём не соответствует схеме (ошибок: %d). Такой архив "
                     "не будет принят.\n",
                     ExtractFileName(archive), schemaFindings)
            : QString();
    return "Обнаружены ошибки при формировании XML.\n" + invalid + errors.join('\n');
}

Rehearsal rehearseExport(const Document& document, Ui& ui) {
    if (!document.description().Xde.child("XMLDocument"))
        return {}; // a kind that is only printed
    ExportResult result;
    const ExportOptions options;
    Export run(document, options, ui, result);
    try {
        return run.Rehearse();
    } catch (const EAbort&) {
        throw;
    } catch (const EValueNotWritten& error) {
        Rehearsal stopped;
        stopped.stops.push_back({error.control, error.why});
        return stopped;
    } catch (const std::exception& error) {
        Rehearsal stopped;
        stopped.stops.push_back({nullptr, errorText(error)});
        return stopped;
    }
}

ExportResult exportDocument(const Document& document, const ExportOptions& options, Ui& ui) {
    ExportResult result;
    Export run(document, options, ui, result);
    try {
        offerToRemoveLeftovers(run.workFolder(), ui);
        run.Execute();
    } catch (const EAbort&) {
        result.cancelled = true;
        result.errors << ExportResult::cancelMessage;
    } catch (const std::exception& error) {
        result.errors << errorText(error);
    }
    // Whatever ended here was told to the user; only a killed export leaves its list for the next one. An export
    // that made no whole package takes its new files away again, so that none lies beside the signed ones.
    if (!run.workFolder().isEmpty()) {
        if (!run.packaged() && FileExists(run.workFolder() + pendingList)) {
            for (const QString& file : leftovers(run.workFolder()))
                removeFile(file);
        }
        if (!run.packaged()) {
            for (QString* file : {&result.document, &result.secondDocument, &result.archive})
                if (!FileExists(*file))
                    file->clear();
        }
        removeFile(run.workFolder() + pendingList);
    }
    run.settleEarlierFiles();
    result.errors = run.errors() + result.errors;
    if (run.packaged() && result.errors.isEmpty())
        run.moveEarlierPackages();
    return result;
}

} // namespace kivo
