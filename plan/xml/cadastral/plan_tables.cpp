#include "plan/xml/cadastral/plan_tables.h"

#include "framework/core/text.h"
#include "plan/document/edit/nested_list.h"
#include "plan/document/lookup.h"
#include "plan/xml/engine/value_sources.h"
#include "plan/xml/writers/table_row.h"

namespace kivo {
namespace {

enum RealtyColumn { InnerNumber, OldNumbers, ParcelNumber };
enum OwnerField { Name, Address, HasDocument, Kind, Number = 6, Date, IssueOrgan, OwnerFieldCount };

void writeRealty(const TObjXML& run, const Table& table, int firstRow, int rowCount, XmlNode object) {
    const XmlNode numbers = object.addChild("InnerCadastralNumbers");
    const XmlNode oldNumbers = object.addChild("OldNumbers");
    for (int row = firstRow; row < firstRow + rowCount; ++row) {
        addIfFilled(numbers, "CadastralNumber", Trim(table.text(row, InnerNumber)));
        if (const QString text = table.text(row, OldNumbers); !text.isEmpty())
            run.writeNested(text, table.column(OldNumbers).xnode, oldNumbers);
    }
}

void writeConditionOfSigns(const TableRow& row, XmlNode base) {
    const QString date = row.byPart("AsOfDate");
    XmlNode condition;
    for (const QString sign : {"OutdoorPoint", "CenterPoint", "Mark"}) {
        const QString state = row.byPart(sign + "/StateConservation"), network = row.byPart(sign + "/NetworkPoints");
        if (date.isEmpty() || (state.isEmpty() && network.isEmpty()))
            continue;
        if (!condition)
            condition = base.addChild("ConditionPoint").setAttr("AsOfDate", DateToXML(date));
        const XmlNode element = condition.addChild(sign);
        addIfFilled(element, "StateConservation", state);
        addIfFilled(element, "NetworkPoints", Trim(classifierCode(network)));
    }
}

void writeOwner(const TObjXML& run, const QStringList& fields, XmlNode owner) {
    owner.addChild("NameOwner", fields[Name]);
    (run.document.kind().version == "v08" ? owner.addChild("ContactOwner") : owner)
        .addChild("ContactAddress", fields[Address]);
    if (!EqualText(fields[HasDocument], "true"))
        return;
    const XmlNode document = owner.addChild("Documents").addChild("Document");
    addIfFilled(document, "CodeDocument", classifierCode(fields[Kind]));
    document.addChild("Number", fields[Number]);
    document.addChild("Date", DateToXML(fields[Date]));
    document.addChild("IssueOrgan", fields[IssueOrgan]);
}

/// A row of the access table gives a cadastral number, or else a designation, or else other information.
void writeAccessOfContour(const Table& access, const QString& contour, XmlNode out) {
    constexpr const char* elements[] = {"CadastralNumber", "Definition", "Other"};
    // Kind by kind, in the order of the schema.
    for (int kind = 0; kind < int(std::size(elements)); ++kind) {
        for (int row = 0; row < access.rowCount(); ++row) {
            bool belongs = EqualText(Trim(access.text(row, 0)), contour);
            for (int earlier = 0; earlier < kind; ++earlier)
                belongs &= isBlank(access.text(row, earlier + 1));
            if (belongs)
                addIfFilled(out, elements[kind], Trim(access.text(row, kind + 1)));
        }
    }
}

} // namespace

void writeRealtyByRow(TObjXML& run, XmlNode node, XmlNode out) {
    const Table* table = run.shownTable(node.attr("Source"));
    for (int row = 0; table && row < table->rowCount(); ++row) {
        const XmlNode object = out.addChild("ObjectRealty");
        writeRealty(run, *table, row, 1, object);
        addIfFilled(object, "CadastralNumberParcel", Trim(table->text(row, ParcelNumber)));
    }
}

void writeRealtyTogether(TObjXML& run, XmlNode node, XmlNode out) {
    if (const Table* table = run.shownTable(node.attr("Source")))
        writeRealty(run, *table, 0, table->rowCount(), out.addChild("ObjectRealty"));
}

void WriteGeodesicBases(TObjXML& run, XmlNode node, XmlNode out) {
    const Table* table = run.shownTable(node.attr("Source"));
    for (int index = 0; table && index < table->rowCount(); ++index) {
        const TableRow row(table, index);
        const XmlNode base = out.addChild("GeodesicBase");
        for (const char* name : {"PType", "PName", "PKind", "PKlass", "OrdX", "OrdY"})
            base.addChild(name, row.byPart(name));
        writeConditionOfSigns(row, base);
        // The formats that know no type of network know no coordinate system here either.
        if (GridColumnIndexByPathPart(table->owner(), "PType") >= 0)
            base.setAttr("CsCode", run.fCsId).setAttr("Name", run.fCoordSys);
    }
}

void WriteRelatedParcels(TObjXML& run, XmlNode node, XmlNode out) {
    const Table* table = run.shownTable(node.attr("Source"));
    const int ownersColumn = LastPartString(run.document, node.attr("Source"), "OwnerNeighbours");
    for (int index = 0; table && index < table->rowCount(); ++index) {
        const TableRow row(table, index);
        const XmlNode neighbours = out.addChild("ParcelNeighbours");
        neighbours.addChild("Definition", row.byPart("Definition"));
        const XmlNode parcel = neighbours.addChild("ParcelNeighbour");
        parcel.addChild("CadastralNumber", row.byPart("CadastralNumber"));
        const XmlNode owners = parcel.addChild("OwnerNeighbours");
        owners.addChild("NameRight", row.byPart("NameRight"));
        for (const QStringList& fields : parseNestedList(table->text(index, ownersColumn), OwnerFieldCount))
            writeOwner(run, fields, owners.addChild("OwnerNeighbour"));
    }
}

void WriteMPTransformationContours(TObjXML& run, XmlNode node, XmlNode out) {
    const Table* contours = run.table(node.attr("Source"));
    const Table* access =
        run.table("/MP/ChangeParcel/TransformationContours/TransformationContour/ProvidingPassCadastralNumbers");
    for (int row = 0; contours && row < contours->rowCount(); ++row) {
        const QString number = Trim(contours->text(row, 0));
        if (number.isEmpty())
            continue;
        const XmlNode contour = out.addChild("TransformationContour").setAttr("NumberRecord", number);
        if (access)
            writeAccessOfContour(*access, number, contour.addChild("ProvidingPassCadastralNumbers"));
    }
}

} // namespace kivo
