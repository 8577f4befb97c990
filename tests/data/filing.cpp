#include "tests/data/filing.h"

#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "plan/document/check/check.h"
#include "plan/parcels/editing.h"
#include "plan/parcels/measure.h"

namespace kivo::test {
namespace {

std::vector<std::string> shippedSchemas() {
    prepareProcess();
    std::vector<std::string> names;
    const auto kinds = DocumentKinds::shipped();
    for (const DocumentKind& kind : kinds.all())
        names.push_back(QFileInfo(kind.file).completeBaseName().toStdString());
    return names;
}

/// The forestry agency's schemas with their imports written with "/", which xmllint needs; made once.
QString forestrySchemas() {
    static const TempFolder copy;
    static const bool made = [] {
        const QString from = agencyPath("forestry/xsd");
        for (const QString& file : listFiles(from, ".xsd", true))
            copy.write(file.mid(from.size() + 1), QString::fromUtf8(readFile(file)).replace('\\', '/').toUtf8());
        return true;
    }();
    return made ? copy.path() : QString();
}

/// The agency's file of one of our schemas, below "XSDSchemes": the registry's, or the forestry agency's.
QString officialSchema(const QString& ours) {
    const QString below = pathBelow(ours, "XSDSchemes");
    const QString forest = "/Forest/xsd/";
    if (below.startsWith(forest) && DirectoryExists(agencyPath("forestry/xsd")))
        return joinPath(forestrySchemas(), below.mid(forest.size()));
    return agencyPath("xsd" + below);
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Shipped, EveryKind, testing::ValuesIn(shippedSchemas()),
                         [](const auto& test) { return test.param; });

QStringList Filing::check() {
    return TestControls(*document_).lines();
}

ExportResult Filing::write() {
    return exportDocument(*document_, {}, ui);
}

QString Filing::complaints(const ExportResult& result) const {
    const TStorage& description = document_->description();
    QString said;
    for (const auto& [attribute, file] :
         {std::pair{"PrimaryXSDFile", result.document}, std::pair{"SecondXSDFile", result.secondDocument}}) {
        if (!description.Xde.hasAttr(attribute))
            continue;
        const QString ours = normalPath(joinPath(description.fSchemaPath, description.Xde.attr(attribute)));
        const QString official = officialSchema(ours);
        for (const QString& xsd : FileExists(official) ? QStringList{ours, official} : QStringList{ours}) {
            const ProcessResult verdict = runTool("xmllint", {"--noout", "--nonet", "--schema", xsd, file});
            if (verdict.exitCode != 0)
                said += xsd + ":\n" + QString::fromUtf8(verdict.errors).remove(file);
        }
    }
    return said;
}

Parcel makeParcel(const std::vector<QStringList>& contours) {
    Parcel parcel;
    for (const QStringList& rings : contours) {
        Contour& contour = parcel.contours.emplace_back();
        contour.setAttr("NumberRecord", QString::number(parcel.contours.size()));
        for (const QString& points : rings) {
            EntitySpatial& ring = contour.rings.emplace_back();
            ring.setAttr("BoundType", contour.rings.size() == 1 ? parcel_text::outerRing : parcel_text::innerRing);
            for (const QString& point : points.split(", "))
                ring.ordinates.push_back(
                    makeOrdinate({point.section(' ', 0, 0).toDouble(), point.section(' ', 1).toDouble()}, 0.1));
            ring.ordinates.push_back(ring.ordinates.front());
        }
    }
    measureParcel(parcel);
    return parcel;
}

} // namespace kivo::test
