#include "importer/engine/older/readers.h"

#include "framework/core/numbers.h"
#include "framework/core/ui.h"
#include "importer/engine/output/rows.h"

namespace kivo::extract {
namespace {

constexpr std::pair<Text, Text> boundaryKinds[] = {
    {"StateBorderRF", "Участок государственной границы Российской Федерации"},
    {"SubjectsBoundary", "Границы между субъектами Российской Федерации"},
    {"MunicipalBoundary", "Граница муниципального образования"},
    {"InhabitedLocalityBoundary", "Граница населенного пункта"},
};

bool isParcel(const Element& element) {
    return element.is("Parcel", "NewParcel", "ExistParcel");
}

Decision readDecision(Run& run, const Element& document, bool withDateAndOrgan) {
    Decision decision;
    for (const Element& field : document) {
        if (field.has("Code_Document", "CodeDocument")) {
            const Text kind = run.GetKlassString("ДокументыАИС", field.text());
            decision.DocType = kind.empty() ? "Иной документ" : kind;
        } else if (field.has("Name")) {
            decision.DocName = field.text();
        } else if (field.has("Number")) {
            decision.DocNumber = field.text();
        } else if (withDateAndOrgan && field.has("Date")) {
            decision.DocDate = XMLStr2Date(field.text());
        } else if (withDateAndOrgan && field.has("IssueOrgan")) {
            decision.DocOrgan = field.text();
        }
    }
    return decision;
}

/// What a boundary and a zone have in common.
TXMLBound readNumberAndDecisions(Run& run, const Element& element, bool withDateAndOrgan) {
    TXMLBound bound{.UchNum = element.child("AccountNumber").text()};
    run.showObject(bound.UchNum);
    auto& decisions = bound.decisions.emplace();
    size_t slot = 0;
    element.each({"Documents", "Document"}, [&](const Element& document) {
        if (slot < decisions.size())
            decisions[slot++] = readDecision(run, document, withDateAndOrgan);
    });
    return bound;
}

TXMLBound Read_XMLBound(Run& run, const Element& element) {
    TXMLBound bound = readNumberAndDecisions(run, element, true);
    element.each({"Boundaries", "Boundary"}, [&](const Element& boundary) {
        for (const Element& entity : boundary)
            if (isEntitySpatial(entity))
                addContours(bound.Obj, Read_ES(run, entity));
    });
    for (const auto& [name, kind] : boundaryKinds) {
        if (const Element details = element.child(name)) {
            bound.BType = kind;
            bound.BName = details.begin().is("Name") ? details.begin().text() : "";
        }
    }
    return bound;
}

TXMLBound Read_XMLZone(Run& run, const Element& element) {
    TXMLBound zone = readNumberAndDecisions(run, element, false);
    for (const Element& entity : element)
        if (isEntitySpatial(entity))
            addContours(zone.Obj, BuildAnyObjectEx(Read_ES(run, entity)));
    element.each({"SpecialZone", "ContentRestrictions"}, [&](const Element& content) { zone.BName = content.text(); });
    return zone;
}

void readSurveyPoints(Run& run, const Element& list) {
    list.each({"OMSPoint"}, [&](const Element& point) {
        writeSurveyPoint(run, {point.child("PNmb").text(),
                               point.child("PName").text(),
                               point.child("PKlass").text(),
                               {point.child("OrdY").number(), point.child("OrdX").number()}});
    });
}

TGrParcel readQuarterBoundary(Run& run, const Element& data) {
    run.context.progress.SetText({}, "Импортируем границу квартала");
    for (const Element& entity : data)
        if (isEntitySpatial(entity))
            return Read_Entity_Spatial(run, entity, {});
    return {};
}

void readObjectList(Run& run, const Element& list) {
    if (list.is("Parcels") && run.options.WriteParcels) {
        run.readList(
            list, "Загрузка участков...", "Загрузка участка: %d из %d, Номер: ",
            [&](const Element& parcel) {
                if (isParcel(parcel))
                    Read_Parcels(run, parcel);
            },
            olderContourPath);
    } else if (list.is("Bounds") && run.options.WriteBounds) {
        run.readList(list, "Импортируем границы", "", [&](const Element& bound) {
            if (bound.is("Bound"))
                writeBound(run, Read_XMLBound(run, bound));
        });
    } else if (list.is("Zones") && run.options.WriteZones) {
        run.readList(list, "Импортируем зоны", "", [&](const Element& zone) {
            if (zone.is("Zone"))
                writeZone(run, Read_XMLZone(run, zone));
        });
    } else if (list.is("ObjectsRealty") && run.options.WriteObj) {
        Read_ObjectsRealty(run, list);
    }
}

void Read_CB(Run& run, const Element& block) {
    run.foundContent = true;
    run.Block = block.attribute("CadastralNumber");
    Quarter quarter;
    for (const Element& child : block) {
        if (child.is("NewParcel", "ExistParcel")) {
            Read_Parcels(run, child);
        } else if (child.is("Area")) {
            // Attributes up to version 8, elements since.
            const Element total = child.child("Total");
            quarter.area = numberOrZero(total ? total.text() : child.attribute("Total"));
            quarter.unit = total ? child.child("Unit").text() : child.attribute("Units");
        } else if (child.is("OMSPoints")) {
            readSurveyPoints(run, child);
        } else if (child.is("SpatialData")) {
            quarter.boundary = readQuarterBoundary(run, child);
        } else if (child.is("Note")) {
            quarter.note = child.text();
        } else {
            readObjectList(run, child);
        }
    }
    writeQuarter(run, quarter);
}

} // namespace

int Read_eDocument(Run& run, const Element& envelope) {
    run.XMLeDoc.SenderDate = XMLStr2Date(envelope.child("Sender").attribute("Date_Upload"));
    run.XMLeDoc.Recipient = envelope.child("Recipient").attribute("Name");
    return StrToInt(toQString(envelope.attribute("CodeType")));
}

void Read_Certification_Doc(Run& run, const Element& certification) {
    for (const Element& field : certification) {
        if (field.has("Date"))
            run.XMLSert.date = XMLStr2Date(field.text());
        else if (field.has("Number"))
            run.XMLSert.Number = field.text();
    }
}

void Read_Package(Run& run, const Element& package) {
    package.each({"Certification_Doc"}, [&](const Element& data) { Read_Certification_Doc(run, data); });
    for (const Element& child : package)
        Read_ParcelInfo(run, child);
}

void Read_ParcelInfo(Run& run, const Element& level) {
    for (const Element& child : level) {
        if (child.is("Cadastral_Block", "CadastralBlock"))
            Read_CB(run, child);
        else if (isParcel(child))
            Read_Parcels(run, child);
        else if (child.is("Cadastral_Blocks", "Federal", "Cadastral_Regions", "Cadastral_Region", "Cadastral_Districts",
                          "Cadastral_District"))
            Read_ParcelInfo(run, child);
    }
}

} // namespace kivo::extract
