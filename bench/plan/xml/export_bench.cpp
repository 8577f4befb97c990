#include "bench/plan/xml/export_stages.h"
#include "bench/support/measure.h"
#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "plan/document/description/builder.h"
#include "plan/document/description/kinds.h"
#include "plan/document/lookup.h"
#include "plan/document/storage/data_file.h"
#include "plan/parcels/measure.h"
#include "plan/xml/export.h"
#include "tests/support/scripted_ui.h"

#include <numbers>

namespace kivo {
namespace {

constexpr int parcelCount = 500;
constexpr int pointsInParcel = 100;

QString designation(int number) {
    return ":ЗУ" + QString::number(number + 1);
}

/// The example's first parcel, repeated under other designations.
void repeatRecord(XmlNode data) {
    const XmlNode list = data.select("Controls/*[@XSDPath='/MP/FormParcels']").front();
    const std::vector<XmlNode> records = list.children("Record");
    for (int number = 0; number < parcelCount; ++number)
        list.addCopy(records.front())
            .select("*[@XSDPath='/MP/NewParcel/@Definition']")
            .front()
            .setAttr("Text", designation(number));
    for (const XmlNode& record : records)
        record.remove();
}

Parcel roundParcel(const Parcel& sample, int number) {
    Parcel parcel = sample;
    parcel.setAttr("Definition", designation(number));
    EntitySpatial& ring = parcel.contours.front().rings.front();
    ring.ordinates.assign(pointsInParcel + 1, Ordinate(ring.ordinates.front()));
    for (int index = 0; index <= pointsInParcel; ++index) {
        const double angle = 2 * std::numbers::pi * (index % pointsInParcel) / pointsInParcel;
        ring.ordinates[index].Number = "н" + QString::number(number * pointsInParcel + index % pointsInParcel + 1);
        ring.ordinates[index].at = {1330400 + 100 * number + 40 * std::cos(angle), 475200 + 40 * std::sin(angle)};
    }
    rebuildBounds(ring);
    return parcel;
}

} // namespace

KIVO_BENCHMARK(BoundaryPlanExport) {
    test::ScriptedUi ui;
    const test::TempFolder work;
    const DocumentKind kind = DocumentKinds::shipped().bySchema("MPFormParcels_v08.xml").value();
    const std::unique_ptr<Document> document = makeDocument(kind.file, {}, ui);
    const XmlDocument data = loadDataFile(kind.example);
    repeatRecord(data.root());
    readData(*document, data.root());
    document->setWorkFolder(work.path());
    for (const QString& file : listFiles(ExtractFilePath(kind.example) + "Files"))
        copyFile(file, work.path(ExtractFileName(file)));
    std::vector<Parcel>& parcels = document->geometryByName(newParcelsControl)->parcels;
    const Parcel sample = parcels.front();
    parcels.clear();
    for (int number = 0; number < parcelCount; ++number)
        parcels.push_back(roundParcel(sample, number));

    // The stages of the fastest run: the document is built, then checked against its schema while it is written out,
    // saved and packed.
    ExportResult result;
    bench::ExportStages stages;
    const double ours = bench::seconds([&] { result = stages.run(*document, ui); });
    if (!result.errors.isEmpty() || readFile(result.document).count("<Ordinate ") < parcelCount * pointsInParcel)
        throw EgxException("The plan was not written in full. " + result.message());
    // A change to the writers must leave the written document as it was: kept where this names, it can be compared
    // byte for byte with the one written before the change.
    if (const QString kept = qEnvironmentVariable("KIVO_BENCH_DOCUMENT"); !kept.isEmpty())
        writeFile(kept, readFile(result.document));
    const QString schema = resolvePath(document->description().fSchemaPath, chosenSchemas(*document).primary);
    stages.print(schema, result.document);
    bench::reportValidated("boundary plan of 500 parcels and 50,000 points, validated and packed", schema,
                           result.document, ours);
}

} // namespace kivo
