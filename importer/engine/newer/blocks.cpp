#include "importer/engine/newer/readers.h"

#include "framework/core/ui.h"
#include "framework/core/variant.h"
#include "importer/engine/output/rows.h"

namespace kivo::extract {
namespace {

struct RecordGroup {
    Text name;
    Text record;
    bool ImportOptions::*wanted;
    void (*read)(Run&, const Element&);
    const char* message;
    const char* caption;
    std::span<const Text> contours = {};
};

constexpr RecordGroup recordGroups[] = {
    {"land_records", "land_record", &ImportOptions::WriteParcels, Read_NewParcels, "Загрузка участков...",
     "Загрузка участка: %d из %d, Номер: ", newerContourPath},
    {"build_records", "build_record", &ImportOptions::WriteObj, Read_NewBuildings, "Загрузка зданий...",
     "Загрузка здания: %d из %d, Номер: "},
    {"construction_records", "construction_record", &ImportOptions::WriteObj, Read_NewBuildings,
     "Загрузка сооружений...", "Загрузка сооружения: %d из %d, Номер: "},
    {"object_under_construction_records", "object_under_construction_record", &ImportOptions::WriteObj,
     Read_NewBuildings, "Загрузка объектов незавершенного строительства...", "Загрузка ОНС: %d из %d, Номер: "},
};

void readRecords(Run& run, const Element& data) {
    for (const Element& list : data)
        for (const RecordGroup& group : recordGroups)
            if (list.is(group.name) && run.options.*group.wanted)
                run.readList(
                    list, group.message, group.caption,
                    [&](const Element& record) {
                        if (record.is(group.record))
                            group.read(run, record);
                    },
                    group.contours);
}

/// The number and the lines of a boundary or zone of a quarter.
TXMLBound readBoundaryShape(Run& run, const Element& record, const Element& description) {
    TXMLBound bound{.UchNum = description.child("b_object").value("reg_numb_border")};
    run.showObject(bound.UchNum);
    bound.Obj = Read_NewContours(run, record.child("b_contours_location"), Rings::Open, {});
    return bound;
}

Text boundaryKind(const Element& description) {
    return description.child("b_object").child("type_boundary").value("value");
}

TXMLBound Read_NewXMLBound(Run& run, const Element& record) {
    Element description;
    for (const Element& child : record)
        if (child.has("b_object_"))
            description = child;
    TXMLBound bound = readBoundaryShape(run, record, description);
    bound.BType = boundaryKind(description);
    description.each({"water", "water_object_type"},
                     [&](const Element& type) { append(bound.BName, " ", type.value("value")); });
    description.each({"water", "water_object_name"},
                     [&](const Element& name) { append(bound.BName, " ", name.text()); });
    return bound;
}

TXMLBound Read_NewXMLZone(Run& run, const Element& record) {
    const Element description = record.child("b_object_zones_and_territories");
    TXMLBound zone = readBoundaryShape(run, record, description);
    zone.BType = description.child("type_zone").value("value");
    zone.BName = words({boundaryKind(description), description.child("number").text()});
    return zone;
}

void readBoundaries(Run& run, const Element& list) {
    if (isBoundaryGroup(list) && run.options.WriteBounds) {
        run.readList(list, "Импортируем границы", "Загрузка границы: %d из %d, Номер: ", [&](const Element& record) {
            if (record.is("subject_boundary_record", "municipal_boundary_record", "inhabited_locality_boundary_record",
                          "coastline_record"))
                writeBound(run, Read_NewXMLBound(run, record));
        });
    } else if (list.is("zones_and_territories_boundaries") && run.options.WriteZones) {
        run.readList(list, "Импортируем зоны", "Загрузка зоны: %d из %d, Номер: ", [&](const Element& record) {
            if (record.is("zones_and_territories_record"))
                writeZone(run, Read_NewXMLZone(run, record));
        });
    }
}

TGrParcel readQuarterBoundary(Run& run, const Element& data) {
    run.context.progress.SetText({}, "Импортируем границу квартала");
    const int count = data.childCount();
    for (int position = 1; const Element& entity : data) {
        if (entity.has("entity_spatial")) {
            run.showStep("Загрузка квартала: %d из %d", position, count, run.Block);
            TGrParcel boundary = BuildAnyObjectEx(Read_NewEntity_Spatial(run, entity, Rings::Closed, {}));
            run.endStep();
            return boundary;
        }
        ++position;
    }
    return {};
}

SurveyPoint readSurveyPoint(const Element& point) {
    const TPointSimple place{point.child("ord_y").number(), point.child("ord_x").number()};
    return {point.child("p_nmb").text(), point.child("p_name").text(), point.child("p_klass").text(), place};
}

Decision readDecision(const Element& document) {
    return {.DocType = document.child("document_code").value("value"),
            .DocName = document.value("document_name"),
            .DocNumber = document.value("document_number"),
            .DocOrgan = document.value("document_issuer"),
            .DocDate = XMLStr2Date(document.value("document_date"))};
}

} // namespace

void Read_details_statement(Run& run, const Element& statement) {
    const Element requisites = statement.child("group_top_requisites");
    run.ContDate = run.XMLSert.date = XMLStr2Date(requisites.value("date_formation"));
    run.ContGUID = run.XMLSert.Number = requisites.value("registration_number");
}

void Read_NewSchemaBlocks(Run& run, const Element& blocks) {
    run.protocol("Read_NewSchemaBlocks");
    for (const Element& child : blocks) {
        run.protocol(child.name());
        if (child.is("cadastral_block"))
            Read_NewBlock(run, child);
    }
}

void Read_NewBlock(Run& run, const Element& block) {
    constexpr double squareMetresInHectare = 10'000;
    run.protocol("Read_NewBlock");
    run.foundContent = true;
    Quarter quarter;
    for (const Element& child : block) {
        run.protocol(child.name());
        if (child.is("cadastral_number")) {
            run.Block = child.text();
        } else if (child.is("area_quarter") || child.is("area_qurter")) { // real plans spell it both ways
            quarter.area = V2D(toQString(child.child("area").text())) * squareMetresInHectare;
            quarter.unit = "059";
        } else if (child.is("record_data")) {
            child.each({"base_data"}, [&](const Element& data) { readRecords(run, data); });
        } else if (child.is("oms_points")) {
            child.each({"oms_point"}, [&](const Element& point) { writeSurveyPoint(run, readSurveyPoint(point)); });
        } else if (child.is("spatial_data")) {
            quarter.boundary = readQuarterBoundary(run, child);
        } else if (child.is("Note")) {
            quarter.note = child.text();
        } else {
            readBoundaries(run, child);
        }
    }
    writeQuarter(run, quarter);
}

void Read_ExtraZone(Run& run, const Element& element) {
    element.each({"zones_and_territories"}, [&](const Element& record) {
        run.foundContent = true;
        const Element object = record.child("object");
        const Element kind = object.child("type_zone") ? object.child("type_zone") : record.child("type_boundary");
        TXMLBound zone{.UchNum = record.value("reg_numb_border"),
                       .BType = kind.value("value"),
                       .BName = std::string(object.value("name_by_doc"))};
        run.showObject(zone.UchNum);
        zone.Obj = Read_NewContours(run, record.child("contours_location"), Rings::Closed, {});
        auto& decisions = zone.decisions.emplace();
        size_t slot = 0;
        record.each({"decisions_requisites", "decision_requisites"}, [&](const Element& document) {
            if (slot < decisions.size())
                decisions[slot++] = readDecision(document);
        });
        writeZone(run, zone);
    });
}

} // namespace kivo::extract
