#include "importer/engine/import_engine.h"

#include "framework/core/errors.h"
#include "framework/core/numbers.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "framework/core/ui.h"
#include "framework/core/xml.h"
#include "importer/engine/extents.h"
#include "importer/engine/long_lists.h"
#include "importer/engine/newer/readers.h"
#include "importer/engine/older/readers.h"
#include "importer/engine/output/rows.h"

#include <QFile>

#include <algorithm>

namespace kivo {
namespace {

using namespace extract;

const char* const wrongKind = "Недозволенный тип документа";
/// The envelope's types of the extracts that are imported.
constexpr int takenTypes[] = {14, 101, 114};

void recognise(const Element& root, TXMLeDoc& kind) {
    if (const Text code = root.attribute("CodeType"); !code.empty())
        kind = {.SchemaType = StrToInt(toQString(code)), .DocStyle = 0};
    else
        kind.SchemaType = root.is("KPT") ? 1 : root.is("KVZU") ? 2 : root.is("KPZU") ? 3 : 0;
    if (root.is("extract_cadastral_plan_territory"))
        kind = {.SchemaType = 1};
    else if (root.is("extract_about_property_land", "extract_about_zone"))
        kind = {.SchemaType = 2};
}

/// What every row needs, wherever it stands in the document. False for an envelope of another kind.
bool readHeading(Run& run, const Element& root) {
    for (const Element& child : root) {
        run.protocol(child.name());
        if (child.is("CertificationDoc")) {
            Read_Certification_Doc(run, child);
        } else if (child.is("details_statement")) {
            Read_details_statement(run, child);
        } else if (child.is("status")) {
            const size_t word = child.text().find("статус");
            run.status = child.text().substr(word == Text::npos ? 0 : word);
        } else if (child.is("eDocument")) {
            const int code = run.XMLeDoc.CodeType = Read_eDocument(run, child);
            if (std::ranges::find(takenTypes, code) == std::end(takenTypes))
                return false;
            run.foundContent = true;
        }
    }
    return true;
}

void readContent(Run& run, const Element& child) {
    run.protocol(child.name());
    if (child.is("Package"))
        Read_Package(run, child);
    else if (child.is("CadastralBlocks", "Parcels"))
        Read_ParcelInfo(run, child);
    else if (child.is("Parcel"))
        Read_Parcels(run, child);
    else if (child.is("land_record"))
        Read_NewParcels(run, child);
    else if (child.is("cadastral_blocks"))
        Read_NewSchemaBlocks(run, child);
    else if (child.is("zone_territory_coastline_surveying"))
        Read_ExtraZone(run, child);
}

/// `judged` waits for the judge of a file that it still reads, before anything is written.
ImportResult ParseRootNode(const Element& root, ImportOptions options, const ImportContext& context,
                           const std::function<void()>& judged) {
    Feedback feedback(context);
    const auto announce = [&](const char* step) {
        feedback.protocol(step);
        context.progress.SetText(step);
    };
    const auto refusal = [&](const QString& why) {
        return ImportResult{.error = QString(wrongKind) + ": " + why, .bounds = options.bounds};
    };
    if (options.chkBounds) {
        announce("Считаем экстремумы");
        options.bounds = TestCS(root, options, feedback).value_or(options.bounds);
        feedback.protocol("после TestCS");
    }
    judged();
    announce("Создаем таблицы");
    Run run(options, std::move(feedback));
    context.progress.SetText("Заполнение узла " + toQString(root.name()));
    recognise(root, run.XMLeDoc);
    run.protocol("1 цикл");
    if (!readHeading(run, root))
        return refusal(Format("в eDocument указан тип %d, а импортируются выписки типов %d, %d и %d.",
                              run.XMLeDoc.CodeType, takenTypes[0], takenTypes[1], takenTypes[2]));
    run.protocol("2 цикл");
    for (const Element& child : root)
        readContent(run, child);
    run.protocol("после 2 цикла");
    run.protocol("EndLbl");
    if (!run.foundContent)
        return refusal(Format("в «%s» нет ни кадастрового плана территории, ни выписки о земельном участке или зоне, "
                              "которые импортируются.",
                              toQString(root.name())));
    writeSummary(run);
    return {.blockCn = run.Block.empty() ? QString() : safeFileName(toQString(trimmed(run.Block)).left(50)),
            .bounds = options.bounds,
            .tables = run.tables.close(),
            .withoutBoundaries = run.withoutBoundaries};
}

ImportResult importRoot(const Element& root, const ImportOptions& options, const ImportContext& context,
                        const std::function<void()>& judged) {
    context.protocol.Print("Перед ParseRootNode");
    context.progress.SetText({}, "Заполнение данных");
    const ImportResult result = ParseRootNode(root, options, context, judged);
    context.protocol.Print("После ParseRootNode");
    writeLines(resultListPath(), result.tables, TextEncoding::Ansi);
    return result;
}

ImportResult importListed(ListedExtract& extract, const ImportOptions& options, const ImportContext& context) {
    const ListedExtract::Reading reading(extract);
    try {
        return importRoot(extract.root(), options, context, [&] { extract.awaitVerdict(); });
    } catch (const EAbort&) {
        extract.stopJudge();
        throw;
    } catch (...) {
        extract.awaitVerdict(); // the judge's words go first: the walk fails on what it refuses, if at all
        throw;
    }
}

/// Registry extracts come packed; a user may pick the archive itself.
bool isZipArchive(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(4) == QByteArray("PK\3\4", 4);
}

} // namespace

QString resultListPath() {
    return GetMyDocumentsPath() + "vrKivoImportRes.ini";
}

ImportResult importExtract(const ImportOptions& options, const ImportContext& context) {
    writeLines(resultListPath(), {}, TextEncoding::Ansi);
    context.progress.SetText({}, "Подготовка импорта XML");
    if (options.XMLName.isEmpty() || !FileExists(options.XMLName))
        return {.error = "Не найден файл XML для импорта", .bounds = options.bounds};
    if (isZipArchive(options.XMLName))
        return {.error = Format("Файл %s - архив ZIP, а не XML. Распакуйте его и импортируйте выписку из архива.",
                                options.XMLName),
                .bounds = options.bounds};
    context.progress.SetText("Открываем XML");
    // The judge refuses a file that is no XML, or has a document type, before anything is written.
    if (const std::unique_ptr<ListedExtract> listed = ListedExtract::load(options.XMLName)) {
        try {
            return importListed(*listed, options, context);
        } catch (const ListedExtract::ReadWhole&) {
        }
    }
    const XmlDocument document = XmlDocument::load(options.XMLName, XmlSpace::Packed);
    if (document.looksMisdeclared())
        context.ReText(Format("Файл %s объявлен в кодировке %s, но записан, по всей видимости, в UTF-8: русские буквы "
                              "прочитаны искажёнными. Исправьте объявление кодировки в первой строке файла и "
                              "импортируйте его снова.",
                              options.XMLName, document.encoding()));
    return importRoot(Element(document.root().raw()), options, context, [] {});
}

} // namespace kivo
