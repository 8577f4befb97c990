#include "importer/engine/older/readers.h"

#include "framework/core/numbers.h"
#include "importer/engine/output/rows.h"

namespace kivo::extract {
namespace {

/// Visits an item that stands alone, or each item of its list, whose name is the item's with "s".
void eachItem(const Element& element, Text item, const auto& visit) {
    if (element.is(item))
        visit(element);
    else
        element.each({item}, visit);
}

void Read_Areas(const Element& element, std::vector<double>& areas) {
    eachItem(element, "Area", [&](const Element& area) { areas.push_back(area.child("Area").number()); });
}

void Read_Category(Run& run, const Element& element, TXMLParcel& parcel) {
    const Text code = element.attribute("Category").empty() ? trimmed(element.text()) : element.attribute("Category");
    const int digit = code.size() > 5 ? StrToInt(toQString(code.substr(5, 1))) : 0;
    parcel.Katzem = digit >= 1 && digit <= 8 ? digit : 8;
    parcel.Category = code.size() > 5 ? run.GetKlassString("Категории земель", code) : "Категория не установлена";
}

/// Plans of territory from version 9 on give the code in "Utilization" instead of "Kind".
Text Read_Utilization(Run& run, const Element& element) {
    const Text classified = run.GetKlassString("Цели АИС", element.attribute("Kind", "Utilization"));
    return classified.empty() ? trimmed(element.attribute("ByDoc")) : classified;
}

std::string Read_Owner(const Element& owner) {
    std::string name;
    for (const Element& holder : owner) {
        if (holder.is("Organization", "Governance"))
            name = holder.child("Name").text();
        else if (holder.is("Person"))
            for (const Element& part : holder.child("FIO") ? holder.child("FIO") : holder)
                if (part.is("Surname", "FamilyName", "First", "FirstName", "Patronymic"))
                    append(name, " ", part.text());
    }
    return name;
}

/// Only the first document's registration reaches the table; it ends where the next one with a code begins.
void Read_Documents(const Element& documents, TXMLRight& right) {
    bool hasFirst = false, inFirst = true;
    documents.each({"Document"}, [&](const Element& document) {
        for (const Element& field : document) {
            if (field.is("Code_Document"))
                inFirst = !std::exchange(hasFirst, true);
            else if (field.is("Name"))
                hasFirst = true;
            else if (inFirst && field.is("Register"))
                right.Register1 = field.text();
            else if (inFirst && field.is("DateReg"))
                right.DateReg1 = XMLStr2Date(field.text());
        }
    });
}

TXMLRight readRight(Run& run, const Element& element) {
    TXMLRight right;
    for (const Element& child : element) {
        if (child.is("Type")) {
            right.Kind = run.GetKlassString("Права АИС", child.text());
        } else if (child.is("Owner", "Owners")) {
            eachItem(child, "Owner", [&](const Element& owner) {
                if (const std::string name = Read_Owner(owner); !name.empty())
                    append(right.Owner, ", ", name);
            });
        } else if (child.is("Registration")) {
            right.Register1 = child.child("RegNumber").text();
            right.DateReg1 = XMLStr2Date(child.child("RegDate").text());
        } else if (child.is("Documents")) {
            Read_Documents(child, right);
        }
    }
    return right;
}

TXMLSubParcel readPart(Run& run, const Element& element, Text parcelNumber) {
    TXMLSubParcel part{.CadastralNumber = element.attribute("Number_PP", "Number_Record", "NumberPP", "NumberRecord"),
                       .CalcNumber = element.attribute("NumberRecord"),
                       .date = XMLStr2Date(element.attribute("DateCreated")),
                       .Mean = std::string(trimmed(element.attribute("Definition")))};
    for (const Element& child : element) {
        if (child.is("Areas", "Area")) {
            Read_Areas(child, part.areas);
        } else if (child.is("Encumbrances", "Encumbrance")) {
            eachItem(child, "Encumbrance", [&](const Element& encumbrance) {
                encumbrance.each({"Name"}, [&](const Element& name) { append(part.Mean, ". ", name.text()); });
                if (const Element type = encumbrance.child("Type"))
                    part.Encumbrance = run.GetKlassString("Ограничения АИС", type.text());
            });
        } else if (isEntitySpatial(child)) {
            addContours(part.Obj, Read_Entity_Spatial(run, child, parcelNumber));
        } else if (child.is("Object_Entry", "ObjectEntry")) {
            if (const Text number = element.attribute("CadastralNumber"); !number.empty())
                part.CadastralNumber = number;
            if (const Text type = element.attribute("Type"); type.size() > 6)
                part.Mean = run.GetKlassString("ВидыОб", type);
        }
    }
    return part;
}

TXMlEntryParcel readMember(Run& run, const Element& element, Text parcelNumber) {
    TXMlEntryParcel member{.Number = element.attribute("CadastralNumber"),
                           .Status = run.GetKlassString("Статус участка", element.attribute("State"))};
    for (const Element& child : element) {
        if (child.has("Area"))
            member.Area = child.child("Area").number();
        else if (child.has("EntitySpatial"))
            addContours(member.Obj, Read_Entity_Spatial(run, child, parcelNumber));
    }
    return member;
}

Cost readCost(Run& run, const Element& element) {
    return {element.number() != 0 ? element.number() : numberOrZero(element.attribute("Value")),
            run.GetKlassString("Единицы измерения АИС", element.attribute("Unit")),
            XMLStr2Date(element.attribute("Date"))};
}

/// Of the economic characteristics only the cadastral cost has a column.
void Read_GroundPayments(Run& run, const Element& payments, TXMLParcel& parcel) {
    payments.each({"Ground_Payment"}, [&](const Element& payment) {
        if (const Text kind = payment.attribute("Kind"); kind.size() >= 6 && kind.substr(1, 5) == "16010")
            parcel.Ks = readCost(run, payment);
    });
}

std::vector<Text> numbersIn(const Element& list) {
    std::vector<Text> numbers;
    for (const Element& item : list)
        if (item.has("CadastralNumber"))
            numbers.push_back(item.text());
    return numbers;
}

/// The children that tie the parcel to others.
void readLinks(Run& run, const Element& child, TXMLParcel& parcel) {
    if (child.is("CadastralBlock")) {
        run.Block = child.text();
    } else if (child.is("ParcelNeighbours")) {
        for (const Element& item : child)
            if (item.has("ParcelNeighbour"))
                parcel.NeiDefs.push_back(
                    {item.attribute("CadastralNumber"), item.value("ContactAddress"), item.value("Email")});
    } else if (child.is("AllOffspringParcel")) {
        parcel.NewKns = numbersIn(child);
    } else if (child.is("Prev_CadastralNumbers", "PrevCadastralNumbers")) {
        parcel.OldKns = numbersIn(child);
    } else if (child.is("ParentCadastralNumbers")) {
        child.each({"CadastralNumber"}, [&](const Element& number) { parcel.NumberEZ = number.text(); });
    } else if (child.is("Unified_Land_Unit")) {
        parcel.NumberEZ = child.child("Preceding_Land_Unit").text();
    } else if (child.is("CompositionEZ")) {
        for (const Element& item : child)
            if (item.has("EntryParcel"))
                parcel.EntryParcel.push_back(readMember(run, item, parcel.Number));
    } else if (child.is("SpecZones")) {
        child.each({"SpecZone"}, [&](const Element& zone) { run.XMLSpecZones.push_back(zone.text()); });
    } else if (child.is("Contactor")) {
        run.ContDate = XMLStr2Date(child.attribute("Date"));
        child.each({"GUID_FL"}, [&](const Element& guid) { run.ContGUID = guid.text(); });
    }
}

void readChild(Run& run, const Element& child, TXMLParcel& parcel) {
    if (child.is("Name"))
        parcel.Name_ = run.GetKlassString("Наименования участков", child.text());
    else if (child.is("Areas", "Area"))
        Read_Areas(child, parcel.areas);
    else if (child.is("Location"))
        parcel.location = Read_Location(child);
    else if (child.is("Category"))
        Read_Category(run, child, parcel);
    else if (child.is("Utilization"))
        parcel.Mean = Read_Utilization(run, child);
    else if (child.is("Rights"))
        child.each({"Right"}, [&](const Element& right) { parcel.rights.push_back(readRight(run, right)); });
    else if (child.is("SubParcels"))
        child.each({"SubParcel"},
                   [&](const Element& part) { parcel.parts.push_back(readPart(run, part, parcel.Number)); });
    else if (isEntitySpatial(child))
        addContours(parcel.Obj, Read_Entity_Spatial(run, child, parcel.Number));
    else if (child.is("Contours"))
        addContours(parcel.Obj, Read_Contours(run, child, parcel.Number));
    else if (child.is("CadastralCost"))
        parcel.Ks = readCost(run, child);
    else if (child.is("Ground_Payments"))
        Read_GroundPayments(run, child, parcel);
    else if (child.is("Encumbrances", "Encumbrance"))
        eachItem(child, "Encumbrance", [&](const Element& encumbrance) {
            encumbrance.each({"Name"}, [&](const Element& name) { parcel.Encs.push_back(name.text()); });
        });
    else if (child.is("SpecialNote"))
        parcel.SpecialNote = child.text();
    else
        readLinks(run, child, parcel);
}

} // namespace

void Read_Parcels(Run& run, const Element& element) {
    run.startParcel();
    const TXMLeDoc& kind = run.XMLeDoc;
    if (trimmed(run.Block).empty() || (kind.DocStyle == 0 ? kind.CodeType == 114 : kind.SchemaType == 2))
        run.Block = element.attribute("CadastralBlock");

    TXMLParcel parcel;
    parcel.Number = trimmed(element.attribute("CadastralNumber"));
    if (parcel.Number.empty())
        parcel.Number = element.attribute("Definition");
    run.lastParcel = parcel.Number;
    run.showObject(parcel.Number);
    parcel.Name_ = element.attribute("AdditionalName");
    parcel.Kind = run.GetKlassString("Наименования участков", element.attribute("Name"));
    parcel.Remarka = run.GetKlassString("Вид межевого плана", element.attribute("Method"));
    parcel.Status = run.GetKlassString("Статус участка", element.attribute("State"));
    parcel.Date1 = XMLStr2Date(element.attribute("DateCreated"));
    parcel.Date2 = XMLStr2Date(element.attribute("DateCreatedDoc"));
    for (const Element& child : element)
        readChild(run, child, parcel);
    writeParcel(run, parcel);
}

} // namespace kivo::extract
