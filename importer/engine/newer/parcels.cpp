#include "importer/engine/newer/readers.h"

#include "framework/core/numbers.h"
#include "importer/engine/output/rows.h"

namespace kivo::extract {
namespace {

Text GetLastPartKn(Text number) {
    return number.substr(number.rfind(':') == Text::npos ? 0 : number.rfind(':'));
}

void readFias(const Element& address, bool withText, Location& location) {
    const auto add = [&](const Element& step, Text first, Text second) {
        if (withText)
            append(location.Place, ", ", words({step.value(first), step.value(second)}));
    };
    for (const Element& step : address.child("level_settlement")) {
        if (step.has("okato"))
            location.OKATO = step.text();
        else if (step.has("kladr"))
            location.KLADR = step.text();
        else if (step.has("district"))
            add(step, "name_district", "type_district");
        else if (step.has("locality"))
            add(step, "type_locality", "name_locality");
    }
    for (const Element& step : address.child("detailed_level"))
        if (withText && step.has("city", "street", "level1", "level2", "level3"))
            add(step, "type_" + std::string(step.name()), "name_" + std::string(step.name()));
}

Location Read_NewLocation(const Element& element) {
    const Element address = element.child("address");
    Location location{.Place = std::string(address.value("readable_address"))};
    readFias(address.child("address_fias"), location.Place.empty(), location);
    return location;
}

Text permittedUse(const Element& established) {
    Text use = established.value("by_document");
    for (const Text name : {"land_use_mer", "land_use"})
        if (use.empty())
            for (const Element& child : established)
                if (child.has(name) && !child.value("value").empty())
                    use = child.value("value");
    return use;
}

void Read_Params(const Element& params, TXMLParcel& parcel) {
    for (const Element& child : params) {
        if (child.is("category")) {
            for (const Element& type : child) {
                if (type.has("type")) {
                    parcel.Katzem = StrToIntDef(toQString(type.value("code")), 0);
                    parcel.Category = type.value("value");
                }
            }
        } else if (child.is("permitted_use")) {
            for (const Element& use : child)
                if (use.has("permitted_use_established"))
                    parcel.Mean = permittedUse(use);
        } else if (child.is("area")) {
            parcel.areas = {numberOrZero(child.value("value"))};
        }
    }
}

std::string holderName(const Element& holder) {
    const auto find = [&](Text name) { return holder.GetNodeValueWhile(name); };
    if (holder.is("individual"))
        return words({find("surname"), find("name"), find("patronymic")});
    if (holder.is("public_formation"))
        return std::string(find("value"));
    if (holder.is("legal_entity") && !find("full_name").empty())
        return std::string(find("full_name"));
    return std::string(holder.is("legal_entity", "another") ? find("name") : "");
}

void Read_right_records(const Element& records, TXMLParcel& parcel) {
    records.each({"right_record"}, [&](const Element& record) {
        const Element data = record.child("right_data");
        TXMLRight right{.Kind = data.child("right_type").value("value"),
                        .Register1 = data.value("right_number"),
                        .DateReg1 = XMLStr2Date(record.child("record_info").value("registration_date"))};
        record.each({"right_holders", "right_holder"}, [&](const Element& entry) {
            for (const Element& holder : entry)
                if (const std::string name = holderName(holder); !name.empty())
                    append(right.Owner, ", ", name);
        });
        parcel.rights.push_back(std::move(right));
    });
}

void Read_NewSubParcels(Run& run, const Element& parts, TXMLParcel& parcel) {
    parts.each({"object_part"}, [&](const Element& part) {
        parcel.parts.push_back({.Obj = Read_NewContours(run, part, Rings::Open, parcel.Number, Steps::Off),
                                .CalcNumber = part.child("part_number").text(),
                                .date = XMLStr2Date(part.child("entry_date").text()),
                                .areas = {numberOrZero(part.child("area").value("value"))}});
    });
}

void readIdentity(Run& run, const Element& object, TXMLParcel& parcel) {
    const Element common = object.child("common_data");
    parcel.Name_ = common.child("type").child("value").text();
    parcel.Number = run.lastParcel = common.child("cad_number").text();
    parcel.shortNumber = GetLastPartKn(parcel.Number);
    parcel.Kind = object.child("subtype").child("value").text();
    if (const Element quarter = common.child("quarter_cad_number"))
        run.Block = quarter.text();
}

} // namespace

void Read_NewParcels(Run& run, const Element& record) {
    run.protocol("Read_NewParcels");
    run.startParcel();
    TXMLParcel parcel{
        .Status = run.status, .Date1 = run.XMLSert.date, .Date2 = run.XMLSert.date, .ownersInRights = true};
    readIdentity(run, record.child("object"), parcel);
    run.protocol(parcel.Number);
    run.showObject(parcel.Number);
    if (!run.isListed(parcel.Number))
        return;
    for (const Element& child : record) {
        run.protocol(child.name());
        if (child.is("cad_links"))
            child.each({"common_land", "common_land_cad_number", "cad_number"},
                       [&](const Element& number) { parcel.NumberEZ = number.text(); });
        else if (child.is("address_location"))
            parcel.location = Read_NewLocation(child);
        else if (child.is("params"))
            Read_Params(child, parcel);
        else if (child.has("contours_location"))
            addContours(parcel.Obj, Read_NewContours(run, child, Rings::Closed, parcel.Number));
        else if (child.is("cost"))
            parcel.Ks = {numberOrZero(child.value("value")), "руб."};
        else if (child.is("object_parts"))
            Read_NewSubParcels(run, child, parcel);
    }
    if (const Element root = record.parent(); root.is("extract_about_property_land"))
        Read_right_records(root.child("right_records"), parcel);
    writeParcel(run, parcel);
}

} // namespace kivo::extract
