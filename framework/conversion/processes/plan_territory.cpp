#include "framework/conversion/processes/plan_territory.h"

#include "framework/conversion/processes/extract_values.h"
#include "framework/conversion/processes/record_digest.h"
#include "framework/conversion/processes/rings.h"

#include "framework/conversion/core/manager.h"
#include "framework/core/dates.h"
#include "framework/core/errors.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "framework/core/xml_skim.h"
#include "framework/geometry/coordsys/catalogue_entry.h"
#include "framework/xml/xml_paths.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace kivo::conversion {
namespace {

using territory::anyOf;
using territory::eitherNumber;
using territory::Kind;
using territory::lastNumberPiece;
using territory::localNameIs;
using territory::numberOf;
using territory::plainKind;
using territory::plainLocalName;
using territory::sameName;
using xsd::TgxXMLValueDataType;

const QString planRoot = "extract_cadastral_plan_territory";
const QString blockPath = "/extract_cadastral_plan_territory/cadastral_blocks/cadastral_block";
const QString quarterNumberPath = blockPath + "/cadastral_number";
const QString quarterSpatialPath = blockPath + "/spatial_data";
const QString quarterAreaPath = blockPath + "/area_quarter";
// Real plans of this version also spell the quarter's area so; the area is the same.
const QString quarterAreaMisspeltPath = blockPath + "/area_qurter";

bool isQuarterArea(const QString& xpath) {
    return xpath == quarterAreaPath || xpath == quarterAreaMisspeltPath;
}
constexpr auto styleSheet = "http://localhost/XSL/GKN/KPT/11/common.xsl";

// The formulas of each row, by part number; an empty one leaves its part unset.
constexpr const char* parcelFormulas[] = {
    "object/common_data/cad_number",
    "cad_links/common_land/common_land_cad_number/cad_number",
    "",
    "@State",
    "@DateCreated",
    "params/area/value",
    "object/subtype/value&=, &object/common_data/type/value",
    "address_location/address/address_fias/level_settlement/okato",
    "address_location/address/address_fias/level_settlement/kladr",
    "address_location/address/address_fias/level_settlement/region/value",
    "address_location/address/address_fias/level_settlement/district/type_district&=, "
    "&address_location/address/address_fias/level_settlement/district/name_district",
    "Location/Address/Other",
    "address_location/address/readable_address",
    "params/category/type/value",
    "params/permitted_use/permitted_use_established/land_use/value",
    "params/permitted_use/permitted_use_established/by_document",
    "",
    "cost/value",
    "=рубль",
    "",
    "",
    "SpecialNote",
    "",
};

#define KIVO_LEVEL(level, kind) "address_location/address/address_fias/" level "/" kind

/// The formulas of a building record, of a construction's, or of an object under construction's.
std::array<const char*, 49> buildFormulas(int kind) {
    std::array<const char*, 49> formulas{};
    formulas.fill("");
    formulas[0] = std::array{"=Здание", "=Сооружение", "=Объект незавершенного строительства"}[kind];
    formulas[1] = "cost/value";
    formulas[2] = std::array{"params/area", "params/base_parameters/base_parameter/area", "params/area"}[kind];
    formulas[3] = kind == 0 ? "params/purpose/value" : "params/purpose";
    formulas[4] = "object/common_data/cad_number";
    formulas[5] = "object/common_data/type/value";
    formulas[7] = KIVO_LEVEL("level_settlement", "okato");
    formulas[8] = KIVO_LEVEL("level_settlement", "kladr");
    formulas[9] = "address_location/address/readable_address";
    formulas[10] = "address_location/address/note";
    formulas[11] = KIVO_LEVEL("level_settlement", "oktmo");
    formulas[12] = KIVO_LEVEL("level_settlement", "postal_code");
    formulas[13] = KIVO_LEVEL("level_settlement", "region/value");
    formulas[14] = KIVO_LEVEL("level_settlement", "district/type_district") "&= &" KIVO_LEVEL("level_settlement",
                                                                                              "district/name_district");
    formulas[15] =
        KIVO_LEVEL("level_settlement", "city/type_city") "&= &" KIVO_LEVEL("level_settlement", "city/name_city");
    formulas[16] = KIVO_LEVEL("level_settlement", "urban_district/type_urban_district") "&= &" KIVO_LEVEL(
        "level_settlement", "urban_district/name_urban_district");
    formulas[17] = KIVO_LEVEL("level_settlement", "soviet_village/type_soviet_village") "&= &" KIVO_LEVEL(
        "level_settlement", "soviet_village/name__soviet_village");
    formulas[18] = KIVO_LEVEL("level_settlement", "locality/type_locality") "&= &" KIVO_LEVEL("level_settlement",
                                                                                              "locality/name_locality");
    formulas[19] =
        KIVO_LEVEL("detailed_level", "street/type_street") "&= &" KIVO_LEVEL("detailed_level", "street/name_street");
    formulas[20] =
        KIVO_LEVEL("detailed_level", "level1/type_level1") "&= &" KIVO_LEVEL("detailed_level", "level1/name_level1");
    formulas[21] =
        KIVO_LEVEL("detailed_level", "level2/type_level2") "&= &" KIVO_LEVEL("detailed_level", "level2/name_level2");
    formulas[22] =
        KIVO_LEVEL("detailed_level", "level3/type_level3") "&= &" KIVO_LEVEL("detailed_level", "level3/name_level3");
    formulas[23] = KIVO_LEVEL("detailed_level", "apartment");
    formulas[31] = "cad_links/united_cad_number/cad_number";
    formulas[41] = "params/permitted_uses/permitted_use/name";
    formulas[42] = KIVO_LEVEL("level_settlement", "fias");
    if (kind == 1) {
        // The registry writes these under "params", as it does the area; the bare path is still tried.
        formulas[43] =
            "params/base_parameters/base_parameter/built_up_area|base_parameters/base_parameter/built_up_area";
        formulas[44] = "params/base_parameters/base_parameter/extension|base_parameters/base_parameter/extension";
        formulas[45] = "params/base_parameters/base_parameter/depth|base_parameters/base_parameter/depth";
        formulas[46] =
            "params/base_parameters/base_parameter/occurence_depth|base_parameters/base_parameter/occurence_depth";
        formulas[47] = "params/base_parameters/base_parameter/volume|base_parameters/base_parameter/volume";
        formulas[48] = "params/base_parameters/base_parameter/height|base_parameters/base_parameter/height";
    }
    return formulas;
}

#undef KIVO_LEVEL

struct BoundKind {
    const char* record;
    std::array<const char*, 6> formulas;
};

const BoundKind boundKinds[] = {
    {"municipal_boundary_record",
     {"b_object_municipal_boundary/description", "b_object_municipal_boundary/b_object/reg_numb_border",
      "record_info/registration_date", "b_object_municipal_boundary/b_object/reg_numb_border",
      "b_object_municipal_boundary/b_object/type_boundary/value", "b_object_municipal_boundary/address/name"}},
    {"subject_boundary_record",
     {"b_object_subject_boundary/description", "b_object_subject_boundary/b_object/reg_numb_border",
      "record_info/registration_date", "b_object_subject_boundary/b_object/reg_numb_border",
      "b_object_subject_boundary/b_object/type_boundary/value",
      "b_object_subject_boundary/neighbour_regions/neighbour_region/name_neighbour_region/value"}},
    {"inhabited_locality_boundary_record",
     {"b_object_inhabited_locality_boundary/description",
      "b_object_inhabited_locality_boundary/b_object/reg_numb_border", "record_info/registration_date",
      "b_object_inhabited_locality_boundary/b_object/reg_numb_border",
      "b_object_inhabited_locality_boundary/b_object/type_boundary/value",
      "b_object_inhabited_locality_boundary/address/name"}},
    {"coastline_record",
     {"b_object_coastline/water/water_object_type/value&= &b_object_coastline/water/water_object_name ",
      "b_object_coastline/b_object/reg_numb_border", "record_info/registration_date",
      "b_object_coastline/b_object/reg_numb_border", "b_object_coastline/b_object/type_boundary/value", ""}},
    {"surveying_project_record",
     {"b_object_surveying_project/survey_project_num&= &b_object_surveying_project/type_boundary/value ",
      "b_object_surveying_project/b_object/reg_numb_border", "record_info/registration_date",
      "b_object_surveying_project/survey_project_num", "b_object_surveying_project/type_boundary/value", ""}},
};

constexpr const char* zoneFormulas[] = {
    "b_object_zones_and_territories/description&= &b_object_zones_and_territories/other&= "
    "&b_object_zones_and_territories/name_by_doc&= &b_object_zones_and_territories/index",
    "b_object_zones_and_territories/b_object/reg_numb_border&= &b_object_zones_and_territories/b_object/type_boundary/"
    "value",
    "b_object_zones_and_territories/type_zone/value|b_object_zones_and_territories/b_object/type_boundary/value",
    "",
    "record_info/registration_date",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
};

const QStringList wholeRecords = {"land_record",
                                  "build_record",
                                  "construction_record",
                                  "object_under_construction_record",
                                  "municipal_boundary_record",
                                  "zones_and_territories_record",
                                  "inhabited_locality_boundary_record",
                                  "coastline_record",
                                  "surveying_project_record",
                                  "subject_boundary_record",
                                  "oms_point"};

/// The records that are read whole, and what the analysis counts, looked up once for each element.
const QHash<QString, Kind>& kinds() {
    static const QHash<QString, Kind> table = [] {
        QHash<QString, Kind> kinds;
        for (const QString& record : wholeRecords)
            kinds.insert(record, Kind::record);
        kinds.insert("cadastral_number", Kind::number);
        kinds.insert("cad_number", Kind::number);
        kinds.insert(planRoot, Kind::planRoot);
        kinds.insert("date_formation", Kind::dateFormation);
        kinds.insert("registration_number", Kind::registrationNumber);
        kinds.insert("spatial_element", Kind::spatialElement);
        kinds.insert("sk_id", Kind::skId);
        return kinds;
    }();
    return table;
}

Kind kindOf(const QString& localName) {
    // Files write their names in lower case: those are looked up without a lowered copy.
    const QHash<QString, Kind>& table = kinds();
    if (const auto found = table.constFind(localName); found != table.constEnd())
        return *found;
    return localName.isLower() ? Kind::none : table.value(localName.toLower(), Kind::none);
}

/// The names of the kinds as bytes, by their length: most elements are told apart by length alone, the rest by
/// comparing with the one or two names of their length.
struct KindBytes {
    struct Named {
        std::string name;
        Kind kind;
    };
    std::array<std::vector<Named>, 64> byLength;
};

} // namespace

namespace territory {

Kind plainKind(std::string_view local) {
    static const KindBytes table = [] {
        KindBytes bytes;
        for (auto kind = kinds().constBegin(); kind != kinds().constEnd(); ++kind) {
            const std::string name = kind.key().toStdString();
            if (name.size() < bytes.byLength.size())
                bytes.byLength[name.size()].push_back({name, kind.value()});
        }
        return bytes;
    }();
    if (local.size() >= table.byLength.size())
        return Kind::none;
    for (const KindBytes::Named& named : table.byLength[local.size()])
        if (std::memcmp(named.name.data(), local.data(), local.size()) == 0)
            return named.kind;
    return Kind::none;
}

} // namespace territory

namespace {

/// The kind of an element, told from the bytes of its name; other names go the way of the text.
Kind kindOf(XmlNode node) {
    const std::string_view local = plainLocalName(node);
    return local.data() ? plainKind(local) : kindOf(node.localName());
}

/// The element is none that the process treats, for certain: its name is lower-case ASCII and no kind's.
bool surelyNone(XmlNode node) {
    return plainLocalName(node).data() && kindOf(node) == Kind::none;
}

} // namespace

void gxIncBounds(TgxGeometryBounds& bounds, double by) {
    bounds.XMax += by;
    bounds.YMax += by;
    bounds.XMin -= by;
    bounds.YMin -= by;
}

QString gxOXMLGetSubNodeValue(XmlNode node, XmlName name) {
    return node.child(name).text();
}

// ---- the plan of territory

TgxRosReestrKadPlNew::TgxRosReestrKadPlNew(TgxConvertManager* manager) : TgxRosReestrKadNew(manager) {
    XMLParts = TgxXMLParts::range(TgxXMLPart::rrpKvartal, TgxXMLPart::rrpBound);
}

const ClassDescriptor& TgxRosReestrKadPlNew::staticDescriptor() {
    static const ClassDescriptor descriptor(
        "TgxRosReestrKadPlNew", &TgxFileProcess::staticDescriptor(),
        [] { return std::unique_ptr<TgxPropertyObject>(std::make_unique<TgxRosReestrKadPlNew>(nullptr)); },
        {property("LastKadNum", &TgxRosReestrKadPlNew::LastKadNum)});
    return descriptor;
}

bool TgxRosReestrKadPlNew::SupportClass(const TgxXMLInfo& info) {
    return info.RootNodeName == GetRootNodeName();
}

void TgxRosReestrKadPlNew::Clean(bool cleanLastInfo) {
    TgxRosReestrKadNew::Clean(cleanLastInfo);
    if (!cleanLastInfo)
        return;
    LastKadNum.clear();
    KadNumList.clear();
    lastCoordSysId_.clear();
    areaHeld_ = false;
    Stat = {};
    GetXmlInfo().Statistic.Clean();
}

void TgxRosReestrKadPlNew::InitXMLInfo(TgxXMLInfo& info) {
    TgxRosReestrKadNew::InitXMLInfo(info);
    info.StyleSheetHref = styleSheet;
    info.FileTypeString = "KPT";
    if (auto* registry = dynamic_cast<TgxXmlInfoRosReestr*>(&info))
        registry->FileType = TgxXmlInfoRosReestrFileType::rrKPT;
}

bool TgxRosReestrKadPlNew::FullAnalizeSeqReadAllNode(XmlNode node, const QString& xpath) {
    return analysedWhole(node, xpath);
}

std::function<bool(XmlNode, const QString&)> TgxRosReestrKadPlNew::FullAnalizeSeqReadAllRule() const {
    return &analysedWhole;
}

std::function<bool(std::string_view, pugi::xml_node)> TgxRosReestrKadPlNew::FullAnalizeSeqDigest() const {
    // The records, the most of the file, are not parsed whole: analyseRecord meets in the digest what it reads.
    return [](std::string_view bytes, pugi::xml_node parent) { return territory::digestRecord(bytes, parent); };
}

bool TgxRosReestrKadPlNew::analysedWhole(XmlNode node, const QString& xpath) {
    // A record is parsed whole at once, rather than its elements read one by one: see analyseRecord.
    return kindOf(node) == Kind::record || readWholeAlone(node, xpath);
}

bool TgxRosReestrKadPlNew::readWholeAlone(XmlNode node, const QString& xpath) {
    static const QStringList readWhole = {"date_formation", "registration_number", "spatial_element"};
    static const QStringList quarterPaths = {quarterNumberPath, quarterSpatialPath, quarterAreaPath,
                                             quarterAreaMisspeltPath};
    switch (kindOf(node)) {
    case Kind::dateFormation:
    case Kind::registrationNumber:
    case Kind::spatialElement:
        return anyOf(node.name(), readWhole);
    case Kind::skId:
    case Kind::number:
        return true;
    default:
        return anyOf(xpath, quarterPaths) && xpath.startsWith(blockPath); // most paths fail on their length
    }
}

namespace {

/// Counts a record of the plan by its name; false when it is none of those counted.
bool countRecord(const QString& name, TgxRosReestrStat& stat) {
    static const std::pair<QString, int TgxRosReestrStat::*> counted[] = {
        {"land_record", &TgxRosReestrStat::ParselCount},
        {"build_record", &TgxRosReestrStat::BuildCount},
        {"construction_record", &TgxRosReestrStat::ConstructionCount},
        {"object_under_construction_record", &TgxRosReestrStat::Under_ConstructionCount},
        {"municipal_boundary_record", &TgxRosReestrStat::Municipal_Boundary_RecordCount},
        {"subject_boundary_record", &TgxRosReestrStat::Municipal_Boundary_RecordCount},
        {"inhabited_locality_boundary_record", &TgxRosReestrStat::Inhabited_Locality_Boundary_RecordCount},
        {"coastline_record", &TgxRosReestrStat::Coastline_RecordCount},
        {"surveying_project_record", &TgxRosReestrStat::Surveying_Project_RecordCount},
        {"zones_and_territories_record", &TgxRosReestrStat::Zones_and_territories_recordCount},
        {"oms_point", &TgxRosReestrStat::Oms_PointCount},
    };
    for (const auto& [record, counter] : counted)
        if (sameName(name, record)) {
            ++(stat.*counter);
            return true;
        }
    return false;
}

} // namespace

// Over 60 lines: the analysis of each kind of element the pre-scan reads, told apart in one switch.
bool TgxRosReestrKadPlNew::FullAnalizeNode(XmlNode node, const QString& xpath) {
    // Most elements are coordinates and parts of records, which the analysis passes over; the others are told apart
    // by their kind first, then by their names as they were always compared.
    const Kind kind = kindOf(node);
    if (kind == Kind::none && xpath != quarterSpatialPath && !isQuarterArea(xpath))
        return false;
    const QString name = node.localName();
    TgxXMLInfo& info = GetXmlInfo();
    switch (kind) {
    case Kind::number:
        LastKadNum = node.text();
        KadNumList << LastKadNum;
        if (sameName(xpath, quarterNumberPath)) {
            KadNum = LastKadNum;
            info.KeyString = KadNum;
            return true;
        }
        return false;
    case Kind::planRoot:
        return true;
    case Kind::dateFormation:
        if (name == "date_formation") {
            const QDate date = readYearFirstDate(node.text());
            info.HasDateDocument = date.isValid();
            info.DateDocument = date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
        }
        return false;
    case Kind::registrationNumber:
        if (name == "registration_number")
            info.Number = node.text();
        return false;
    case Kind::record:
        break;
    default:
        if (sameName(xpath, quarterNumberPath)) {
            KadNum = node.text();
            info.KeyString = KadNum;
            return true;
        }
        break;
    }
    if (kind == Kind::record) {
        analyseRecord(node);
        if (countRecord(name, Stat))
            return true;
    }
    if (name == "spatial_element")
        return analyseSpatialElement(node, info);
    if (name == "sk_id") {
        lastCoordSysId_ = node.text();
        if (info.CoordSysDocName.isEmpty())
            info.CoordSysDocName = node.text();
        if (info.CoordSysDocID.isEmpty())
            info.CoordSysDocID = node.text();
        return true;
    }
    if (xpath == quarterSpatialPath) {
        if (const QString system = GetValueByXpath(node, "entity_spatial/sk_id"); !system.isEmpty())
            info.CoordSysDocName = system;
        info.MainGeometry.Clear();
        FillSpatialDataNew(nullptr, 0, LastKadNum, node, info.MainGeometry, nullptr);
        info.MainGeometry.CoordSystem =
            Manager() ? Manager()->UpdateXmlInfoCoordSystem(info.KeyString, info.MainGeometry.Bounds, info) : nullptr;
        return false;
    }
    if (isQuarterArea(xpath)) {
        // An area the file holds is stored as it is or the file is refused: never a 0 in its place.
        Area = ProcessArea(node);
        if (Area < 0)
            throw EgxException(Format("Кадастровый квартал %s: в элементе %s нет числа площади («%s»).", KadNum,
                                      node.localName(),
                                      Trim(node.child("area") ? node.child("area").text() : node.text())));
        areaHeld_ = true;
        return false;
    }
    return false;
}

void TgxRosReestrKadPlNew::analyseRecord(XmlNode record) {
    // Each element as the analysis would meet it read one by one, in document order: whole where readWholeAlone
    // reads it so, else its header alone and then what it holds. None of a record's elements lies on a path of the
    // quarter's own, so the path counts for none of them. The elements of no kind tell nothing.
    for (XmlNode element = record.firstChild(); element; element = element.nextSibling()) {
        if (kindOf(element) == Kind::none) {
            analyseRecord(element);
        } else if (readWholeAlone(element, {})) {
            FullAnalizeNode(element, {});
        } else {
            pugi::xml_document& scratch = header_.raw();
            scratch.reset();
            pugi::xml_node header = scratch.append_child(element.raw().name());
            for (const pugi::xml_attribute attribute : element.raw().attributes())
                header.append_attribute(attribute.name()).set_value(attribute.value());
            FullAnalizeNode(XmlNode(header), {});
            analyseRecord(element);
        }
    }
}

bool TgxRosReestrKadPlNew::analyseSpatialElement(XmlNode node, TgxXMLInfo& info) {
    TgxGeometryBounds extent;
    for (XmlNode ordinates = node.firstChild(); ordinates; ordinates = ordinates.nextSibling())
        for (XmlNode ordinate = ordinates.firstChild(); ordinate; ordinate = ordinate.nextSibling()) {
            const auto x = numberOf(ordinate.child("x")), y = numberOf(ordinate.child("y"));
            if (x && y)
                extent.widen(*x, *y);
        }
    const TgxCoordSystem* found = Manager() ? Manager()->UpdateXmlInfoCoordSystem(LastKadNum, extent, info) : nullptr;
    if (!found) {
        // Recorded once for each object and system; the total extent covers them too.
        info.CoordSystemsInfo.SetHasUnknownCRS(LastKadNum, lastCoordSysId_, extent);
        info.CoordSystemsInfo.AllBounds.MergeBound(extent);
    }
    return node.firstChild() ? true : false;
}

void TgxRosReestrKadPlNew::UpdateStringInfo(NameValueList& lines) {
    TgxRosReestrKadNew::UpdateStringInfo(lines);
    const TgxGeometry& main = GetXmlInfo().MainGeometry;
    if (main.IsClearCoord())
        return;
    lines.set("Квартал X макс.", FloatToStr(main.Bounds.XMax));
    lines.set("Квартал X мин.", FloatToStr(main.Bounds.XMin));
    lines.set("Квартал Y макс.", FloatToStr(main.Bounds.YMax));
    lines.set("Квартал Y мин.", FloatToStr(main.Bounds.YMin));
}

void TgxRosReestrKadPlNew::SetDistinationConfig(TgxXMLProcessDestination& destination) {
    TgxRosReestrKadNew::SetDistinationConfig(destination);
    TgxXMLProcessDestinationConfig& config = destination.Config();
    const TgxXMLInfo& info = GetXmlInfo();
    const TgxGeometryBounds& all = info.CoordSystemsInfo.AllBounds;
    if (!all.IsEmpty())
        config.AllObjectBounds = all;
    if (!info.MainGeometry.Bounds.IsEmpty())
        config.AutoBounds = info.MainGeometry.Bounds;
    else if (!all.IsEmpty())
        config.AutoBounds = all;
    gxIncBounds(config.AutoBounds, 1000);
    gxIncBounds(config.AllObjectBounds, 1000);
}

bool TgxRosReestrKadPlNew::ProcessXmlReadAllNode(TgxXMLProcessController&, XmlNode node, const QString&) {
    return kindOf(node) == Kind::record;
}

std::function<bool(XmlNode, const QString&)> TgxRosReestrKadPlNew::ProcessXmlReadAllRule() const {
    return [](XmlNode node, const QString&) { return kindOf(node) == Kind::record; }; // the records, by name alone
}

bool TgxRosReestrKadPlNew::ProcessXmlNode(TgxXMLProcessController& session, XmlNode node, const QString& xpath) {
    if (surelyNone(node))
        return false; // the elements between the records
    static const QStringList buildings = {"build_record", "construction_record", "object_under_construction_record"};
    static const QStringList bounds = {"municipal_boundary_record", "subject_boundary_record",
                                       "inhabited_locality_boundary_record", "coastline_record"};
    const QString name = node.localName();
    const TgxXMLParts& disabled = ProcessConfig.DisableParts;
    if (sameName(name, planRoot)) {
        TgxXMLProcessSessionItem& quarter =
            session.OpenSessionItem(static_cast<int>(TgxXMLPart::rrpKvartal), true, nullptr);
        quarter.KeyString = KadNum;
        quarter.Geometry.Assign(GetXmlInfo().MainGeometry);
        quarter.AddValue({}, 0, KadNum, TgxXMLValueDataType::dtString);
        // A plan without the quarter's area leaves it empty.
        quarter.AddValue({}, 1, areaHeld_ ? Variant(Area) : Variant::null(), TgxXMLValueDataType::dtFloat);
        XMLInfo().KvartalID = V2I(quarter.GetKey().Value());
        ProcessExternalValues(session, quarter, node, xpath);
        session.CommitAllSession(false, true);
    } else if (name == "land_record") {
        if (!disabled.contains(TgxXMLPart::rrpParsel))
            ProcessParcel(session, node, xpath);
    } else if (anyOf(name, buildings)) {
        if (!disabled.contains(TgxXMLPart::rrpRealty))
            ProcessBuildNew(session, node, xpath);
    } else if (name == "zones_and_territories_record") {
        if (!disabled.contains(TgxXMLPart::rrpZone))
            ProcessZone(session, node, xpath);
    } else if (name == "oms_point") {
        if (!disabled.contains(TgxXMLPart::rrpOMSPoint))
            ProcessOMSNew(session, node, xpath);
    } else if (anyOf(name, bounds) || name == "surveying_project_record") {
        if (!disabled.contains(TgxXMLPart::rrpBound))
            ProcessBound(session, node, xpath);
    }
    return false;
}

void TgxRosReestrKadPlNew::ProcessParcel(TgxXMLProcessController& session, XmlNode node, const QString& xpath) {
    const QString number = GetValueByXpath(node, "object/common_data/cad_number");
    SetStatusMessage("Обработка участка: " + number);
    session.PrintTrace("Обработка участка: " + number);
    TgxXMLProcessSessionItem& parcel = session.OpenSessionItem(static_cast<int>(TgxXMLPart::rrpParsel), true, nullptr);
    parcel.KeyString = number;
    FillSessionItemFormula(parcel, node, parcelFormulas, xpath);
    ProcessNullLevel(session, parcel, node, xpath);
    if (const std::optional<QString> last = lastNumberPiece(number))
        parcel.AddValue({}, 2, *last, TgxXMLValueDataType::dtString);
    if (const XmlNode contours = node.find("contours_location/contours")) {
        const int count = FillSpatialDataNewContours(&session, static_cast<int>(TgxXMLPart::rrpParsel), number,
                                                     contours, parcel.Geometry, &parcel);
        if (count > 1)
            ProcessConturParcelNew(session, parcel, contours, number, xpath);
    }
    session.CommitAllSession(true, true);
}

void TgxRosReestrKadPlNew::ProcessBuildNew(TgxXMLProcessController& session, XmlNode node, const QString& xpath) {
    const QString number = GetValueByXpath(node, "object/common_data/cad_number");
    SetStatusMessage("Обработка здания: " + number);
    session.PrintTrace("Обработка здания: " + number);
    TgxXMLProcessSessionItem& building =
        session.OpenSessionItem(static_cast<int>(TgxXMLPart::rrpRealty), true, nullptr);
    building.KeyString = number;
    const QString name = node.localName();
    const int kind = name == "build_record"                       ? 0
                     : name == "construction_record"              ? 1
                     : name == "object_under_construction_record" ? 2
                                                                  : -1;
    if (kind >= 0) {
        const std::array<const char*, 49> formulas = buildFormulas(kind);
        FillSessionItemFormula(building, node, formulas, xpath);
    }
    ProcessExternalValues(session, building, node, xpath);
    if (const XmlNode contours = node.child("contours"))
        FillSpatialDataNewContours(&session, static_cast<int>(TgxXMLPart::rrpRealty), number, contours,
                                   building.Geometry, &building);
    session.CommitAllSession(true, true);
}

void TgxRosReestrKadPlNew::ProcessZone(TgxXMLProcessController& session, XmlNode node, const QString& xpath) {
    TgxXMLProcessSessionItem& zone = session.OpenSessionItem(static_cast<int>(TgxXMLPart::rrpZone), true, nullptr);
    FillSessionItemFormula(zone, node, zoneFormulas, xpath);
    QString title;
    if (node.child("TerritorialZone")) {
        zone.SetValue({}, 2, "Территориальная зона", TgxXMLValueDataType::dtString);
        title = ": Территориальная зона";
    } else if (node.child("SpecialZone")) {
        zone.SetValue({}, 2, "Зона с особыми условиями использования территорий", TgxXMLValueDataType::dtString);
        title = ": Зона с особыми условиями использования территорий";
    }
    if (title.isEmpty())
        title = Str(zone.Values.GetValue(1));
    zone.KeyString = title;
    SetStatusMessage("Обработка зоны: " + title);
    session.PrintTrace("Обработка зоны: " + title);
    ProcessNullLevel(session, zone, node, xpath);
    if (const XmlNode contours = node.find("b_contours_location/contours"))
        FillSpatialDataNewContours(&session, static_cast<int>(TgxXMLPart::rrpZone), GetXmlInfo().KeyString, contours,
                                   zone.Geometry, &zone);
    session.CommitAllSession(true, true);
}

void TgxRosReestrKadPlNew::ProcessBound(TgxXMLProcessController& session, XmlNode node, const QString& xpath) {
    TgxXMLProcessSessionItem& bound = session.OpenSessionItem(static_cast<int>(TgxXMLPart::rrpBound), true, nullptr);
    const xsd::TXSDObject* declaration = XSDLib ? XSDLib->GetXSDElementByXPath(xpath) : nullptr;
    const QString title = declaration ? declaration->GetAnnotationText() : QString();
    bound.KeyString = title;
    SetStatusMessage("Обработка границы: " + title);
    session.PrintTrace("Обработка границы: " + title);
    const QString name = node.localName();
    for (const BoundKind& kind : boundKinds)
        if (sameName(name, QString(kind.record))) {
            FillSessionItemFormula(bound, node, kind.formulas, xpath);
            break;
        }
    if (!bound.Values.HasValue(4))
        bound.AddValue(xpath, 4, title, TgxXMLValueDataType::dtString);
    ProcessNullLevel(session, bound, node, xpath);
    if (const XmlNode contours = node.find("b_contours_location/contours"))
        FillSpatialDataNewContours(&session, static_cast<int>(TgxXMLPart::rrpBound), GetXmlInfo().KeyString, contours,
                                   bound.Geometry, &bound);
    processRelations(session, bound, node, xpath, KadNum, false);
    session.CommitAllSession(true, true);
}

void registerPlanOfTerritoryProcess(TgxXMLProcessInfoManager& registry) {
    registry.RegisterInfoClass(
        {"TgxRosReestrKadPlNew", &TgxRosReestrKadPlNew::SupportClass,
         [](TgxConvertManager* manager) -> std::unique_ptr<TgxFileProcess> {
             return std::make_unique<TgxRosReestrKadPlNew>(manager);
         },
         "выписка о кадастровом плане территории (" + TgxRosReestrKadPlNew::GetRootNodeName() + ")"});
}

} // namespace kivo::conversion
