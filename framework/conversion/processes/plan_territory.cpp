#include "framework/conversion/processes/plan_territory.h"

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

/// What the analysis and the conversion do with an element, by its local name in lower case.
enum class Kind { none, record, number, planRoot, dateFormation, registrationNumber, spatialElement, skId };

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

/// The element's name after its prefix, when it is lower-case ASCII, as files write their names; else empty, with
/// a null data. One pass over the name finds its prefix's end and tells its case.
std::string_view plainLocalName(XmlNode node) {
    const char* full = node.raw().name();
    const char* local = full;
    bool plain = true;
    const char* c = full;
    for (; *c; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        if (byte == ':' && local == full) {
            local = c + 1;
            plain = true; // the prefix's case does not count
        } else if (static_cast<unsigned char>(byte - 'A') < 26 || byte >= 0x80) {
            plain = false;
        }
    }
    return plain ? std::string_view(local, static_cast<size_t>(c - local)) : std::string_view();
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

/// The kind of a plain local name: lower-case ASCII, as plainLocalName gives it.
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

/// The kind of an element, told from the bytes of its name; other names go the way of the text.
Kind kindOf(XmlNode node) {
    const std::string_view local = plainLocalName(node);
    return local.data() ? plainKind(local) : kindOf(node.localName());
}

/// The element is none that the process treats, for certain: its name is lower-case ASCII and no kind's.
bool surelyNone(XmlNode node) {
    return plainLocalName(node).data() && kindOf(node) == Kind::none;
}

/// What the analysis reads of a record, made from the record's bytes without parsing all of them: the elements that
/// it reads whole within the record, in document order, as the record's children; of each spatial element, its
/// points with the first "x" and the first "y" of each, which are all that it reads of them. The bytes are those that
/// the scanner found the record's end in and checked the references of. It gives up, for the record to be parsed
/// whole, at what is neither element nor text, at a name that the analysis would not tell for certain by its bytes,
/// and at what the parse refuses of the tags: a name it does not take, attributes it does not read, an end tag of
/// another element.
class RecordDigest {
public:
    explicit RecordDigest(std::string_view bytes) : begin_(bytes.data()), end_(bytes.data() + bytes.size()) {}

    bool make(pugi::xml_node parent) {
        if (end_ - begin_ < 2 || *begin_ != '<')
            return false;
        const Name name = nameAt(begin_ + 1);
        if (!name.plain || plainKind(name.bytes) != Kind::record)
            return false;
        const char* at = startTagEnd(begin_, name.bytes);
        if (!at || at[-2] == '/')
            return false;
        record_ = parent.append_child(named(name.bytes));
        if (walk(at, name.bytes))
            return true;
        parent.remove_child(record_);
        return false;
    }

private:
    /// What is made of an open element, by where it lies.
    enum class Role {
        through, // of the record's elements that the analysis looks into
        taken,   // taken whole
        inside,  // within what is taken or passed over
        spatial, // a spatial element, its groups of points, a point
        points,
        point,
    };
    struct Open {
        std::string_view name;
        Role role;
        pugi::xml_node node;
        const char* start;
        bool x = false, y = false; // of a point: its first of each is taken
    };
    struct Name {
        std::string_view bytes; // empty when the parse would not take it as a name
        bool plain = false;     // lower-case ASCII without a prefix, which the analysis tells by its bytes
    };

    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    /// What a byte is to a name, as the parse reads names; `unplain` is added for one that the analysis reads only
    /// as text: a capital, a prefix's colon, a byte beyond ASCII.
    enum Symbol : unsigned char {
        foreign, // none that a name holds, nor one that ends it
        ending,  // white space or markup after a name
        inner,   // a digit, '-' or '.': in a name, never its first
        first,   // any other byte of a name
        unplain = 4,
    };
    static constexpr std::array<unsigned char, 256> symbols = [] {
        std::array<unsigned char, 256> of{};
        for (int byte = 0; byte < 256; ++byte) {
            const bool capital = byte >= 'A' && byte <= 'Z';
            if ((byte >= 'a' && byte <= 'z') || byte == '_')
                of[byte] = first;
            else if (capital || byte == ':' || byte >= 0x80)
                of[byte] = first | unplain;
            else if ((byte >= '0' && byte <= '9') || byte == '-' || byte == '.')
                of[byte] = inner;
        }
        for (const char c : {' ', '\t', '\n', '\r', '>', '/', '"', '\'', '<', '='})
            of[static_cast<unsigned char>(c)] = ending;
        return of;
    }();
    static unsigned char symbol(char c) { return symbols[static_cast<unsigned char>(c)]; }

    Name nameAt(const char* at) const {
        if (at >= end_ || (symbol(*at) & 3) != first)
            return {};
        unsigned char seen = symbol(*at);
        const char* stop = at + 1;
        for (; stop < end_; ++stop) {
            const unsigned char of = symbol(*stop);
            if ((of & 3) < inner)
                break;
            seen |= of;
        }
        if (stop < end_ && symbol(*stop) != ending)
            return {};
        return {{at, static_cast<size_t>(stop - at)}, !(seen & unplain)};
    }

    const char* named(std::string_view name) {
        name_.assign(name);
        return name_.c_str();
    }

    /// After the start tag at `at`, when its attributes are written as the parse reads them; else null.
    const char* startTagEnd(const char* at, std::string_view name) const {
        // Most tags are the name alone.
        const char* const after = at + 1 + name.size();
        if (!name.empty() && after < end_ && *after == '>')
            return after + 1;
        const Skimmed tag = skimTag(at, end_, [](const char*, const char*) {});
        if (name.empty() || tag.how != Skimmed::Passed)
            return nullptr;
        const char* i = after;
        const char* const last = tag.after - (tag.empty ? 2 : 1);
        for (;;) {
            const char* const before = i;
            while (i < last && isSpace(*i))
                ++i;
            if (i >= last)
                return tag.after;
            if (i == before)
                return nullptr; // no space before the attribute
            const char* const attribute = i;
            while (i < last && !isSpace(*i) && *i != '=')
                ++i;
            if (i == attribute)
                return nullptr;
            while (i < last && isSpace(*i))
                ++i;
            if (i >= last || *i != '=')
                return nullptr;
            ++i;
            while (i < last && isSpace(*i))
                ++i;
            if (i >= last || (*i != '"' && *i != '\''))
                return nullptr;
            const char* const close =
                static_cast<const char*>(std::memchr(i + 1, *i, static_cast<size_t>(last - i - 1)));
            if (!close)
                return nullptr;
            i = close + 1;
        }
    }

    /// After the end tag of `name` that begins at `at`, written as the name alone; else null.
    const char* plainEndTag(const char* at, std::string_view name) const {
        const char* const after = at + 2 + name.size();
        return after < end_ && at[1] == '/' && *after == '>' && std::memcmp(at + 2, name.data(), name.size()) == 0
                   ? after + 1
                   : nullptr;
    }

    /// Appends the element in [from, to) to `parent` as the parse makes it. One that holds a plain text alone, as a
    /// coordinate or a number does, is made at once: a text of white space alone is none to the parse.
    bool take(pugi::xml_node parent, const char* from, const char* to, std::string_view name) {
        const auto length = static_cast<std::ptrdiff_t>(name.size());
        const char* const content = from + length + 2; // after "<name>"
        const char* const close = to - length - 3;     // at "</name>"
        const auto holds = [&](char c) { return std::memchr(content, c, static_cast<size_t>(close - content)); };
        if (close < content || content[-1] != '>' || std::memcmp(close, "</", 2) != 0 || close[length + 2] != '>' ||
            holds('<') || holds('&') || holds('\r')) {
            return parent.append_buffer(from, static_cast<size_t>(to - from), pugi::parse_default,
                                        pugi::encoding_utf8) &&
                   parent.last_child().type() == pugi::node_element;
        }
        pugi::xml_node element = parent.append_child(named(name));
        const std::string_view value(content, static_cast<size_t>(close - content));
        if (std::ranges::any_of(value, [](char c) { return !isSpace(c); }))
            element.append_child(pugi::node_pcdata).set_value(value.data(), value.size());
        return true;
    }

    /// What is made of an element that opens in an element of the role, or null when the digest gives up.
    std::optional<Open> opened(std::string_view name, bool plain, const char* at) {
        Open* const parent = open_.empty() ? nullptr : &open_.back();
        switch (parent ? parent->role : Role::through) {
        case Role::through:
            if (!plain)
                return std::nullopt; // a name that the analysis tells by its text
            switch (plainKind(name)) {
            case Kind::none:
                return Open{name, Role::through, {}, at};
            case Kind::number:
            case Kind::skId:
            case Kind::dateFormation:
            case Kind::registrationNumber:
                return Open{name, Role::taken, record_, at};
            case Kind::spatialElement:
                return Open{name, Role::spatial, record_.append_child(named(name)), at};
            default:
                return std::nullopt; // a record within a record, or the plan's root
            }
        case Role::spatial:
        case Role::points:
            return Open{name, parent->role == Role::spatial ? Role::points : Role::point,
                        parent->node.append_child(named(name)), at};
        case Role::point:
            if ((name == "x" && !parent->x) || (name == "y" && !parent->y)) {
                (name == "x" ? parent->x : parent->y) = true;
                return Open{name, Role::taken, parent->node, at};
            }
            return Open{name, Role::inside, {}, at};
        default:
            return Open{name, Role::inside, {}, at};
        }
    }

    /// Ends the element open last at `after`, its end tag.
    bool closed(const char* after) {
        const Open& closing = open_.back();
        if (closing.role == Role::taken && !take(closing.node, closing.start, after, closing.name))
            return false;
        open_.pop_back();
        return true;
    }

    bool walk(const char* at, std::string_view recordName) {
        open_.clear();
        for (;;) {
            const char* const lt = static_cast<const char*>(std::memchr(at, '<', static_cast<size_t>(end_ - at)));
            if (!lt || end_ - lt < 2 || lt[1] == '!' || lt[1] == '?')
                return false;
            if (lt[1] == '/') {
                // Most end tags close what is open with its very name.
                if (!open_.empty()) {
                    if (const char* const after = plainEndTag(lt, open_.back().name)) {
                        at = after;
                        if (!closed(at))
                            return false;
                        continue;
                    }
                }
                const std::string_view name = nameAt(lt + 2).bytes;
                const char* close = lt + 2 + name.size();
                while (close < end_ && isSpace(*close))
                    ++close;
                if (name.empty() || close >= end_ || *close != '>')
                    return false;
                at = close + 1;
                if (!open_.empty() && open_.back().name == name) {
                    if (!closed(at))
                        return false;
                    continue;
                }
                return open_.empty() && name == recordName && at == end_; // else another element's end
            }
            const Name name = nameAt(lt + 1);
            at = startTagEnd(lt, name.bytes);
            if (!at)
                return false;
            std::optional<Open> made = opened(name.bytes, name.plain, lt);
            if (!made)
                return false;
            open_.push_back(*made);
            if (at[-2] == '/') {
                if (!closed(at))
                    return false;
                continue;
            }
            // Most elements hold a text alone: their end follows at the next tag.
            const char* const next = static_cast<const char*>(std::memchr(at, '<', static_cast<size_t>(end_ - at)));
            if (next) {
                if (const char* const after = plainEndTag(next, name.bytes)) {
                    at = after;
                    if (!closed(at))
                        return false;
                }
            }
        }
    }

    const char* const begin_;
    const char* const end_;
    pugi::xml_node record_;
    std::string name_;
    std::vector<Open> open_;
};

/// The two names are one in any letter case. Only names of one length can be, and most that are have the same
/// bytes: those are told apart without folding either.
bool sameName(const QString& name, const QString& other) {
    return name.size() == other.size() && (name == other || CText(name, other));
}

bool anyOf(const QString& name, const QStringList& names) {
    return std::ranges::any_of(names, [&](const QString& one) { return sameName(name, one); });
}

/// The element's name after its prefix is `name`, a lower-case ASCII one, in any letter case. A name as files write
/// it is compared in place; only another is made a text.
bool localNameIs(XmlNode node, const char* name) {
    const std::string_view local = plainLocalName(node);
    return local.data() ? local == name : CText(node.localName(), QString::fromLatin1(name));
}

std::optional<double> number(const QString& text) {
    return TryStrToFloat(Trim(text));
}

/// The last piece of a cadastral number, as StrToList(number, ":", true) would give it, without the others; none for
/// a blank number.
std::optional<QString> lastNumberPiece(const QString& number) {
    const QString whole = Trim(number);
    if (whole.isEmpty())
        return std::nullopt;
    if (const int colon = whole.lastIndexOf(':'); colon < whole.size() - 1)
        return Trim(whole.mid(colon + 1));
    return StrToList(whole, ":", true).last(); // a trailing colon gives no piece after it
}

/// The number that an element holds, as `number` reads its text; read from the bytes of its one text when that is
/// plain ASCII, as coordinates are.
std::optional<double> numberOf(XmlNode element) {
    const pugi::xml_node text = element.raw().first_child();
    if (text && text.type() == pugi::node_pcdata && !text.next_sibling() && !*element.raw().value()) {
        std::string_view bytes = text.value();
        while (!bytes.empty() && static_cast<unsigned char>(bytes.front()) <= ' ')
            bytes.remove_prefix(1);
        while (!bytes.empty() && static_cast<unsigned char>(bytes.back()) <= ' ')
            bytes.remove_suffix(1);
        if (bytes.size() > 1 && bytes[0] == '+' && bytes[1] != '-')
            bytes.remove_prefix(1);
        if (bytes.size() > 400)
            return number(element.text());
        double value = 0;
        const auto [stop, error] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), value);
        if (!bytes.empty() && error == std::errc() && stop == bytes.data() + bytes.size() && std::isfinite(value))
            return value;
        if (std::ranges::none_of(bytes, [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
            return std::nullopt; // ASCII that is no number is none as text either
    }
    return number(element.text());
}

/// The number of the first child of either name.
std::optional<double> eitherNumber(XmlNode node, const char* name, const char* other) {
    if (const XmlNode child = node.child(name))
        return numberOf(child);
    return numberOf(node.child(other));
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

// ---- object extracts

bool TgxRosReestrKadNew::FullAnalizeSeqReadAllNode(XmlNode node, const QString&) {
    return anyOf(node.name(), {"entity_spatial", "date_formation", "registration_number", "object", "right_records",
                               "restrict_records", "ExtractObjectRight"});
}

bool TgxRosReestrKadNew::FullAnalizeNode(XmlNode node, const QString&) {
    TgxXMLInfo& info = GetXmlInfo();
    const QString name = node.localName();
    if (CText(name, QString("right_records")) || CText(name, QString("restrict_records"))) {
        const bool rights = CText(name, QString("right_records"));
        info.KeyValues.set(rights ? "RIGHT_COUNT" : "RESTRICT_COUNT", QString::number(node.childCount()));
        info.KeyValuesNames.set(rights ? "RIGHT_COUNT" : "RESTRICT_COUNT",
                                rights ? "Количество прав" : "Количество ограничений");
        return false;
    }
    if (CText(name, QString("date_formation"))) {
        const QDate date = readYearFirstDate(node.text());
        info.HasDateDocument = date.isValid();
        info.DateDocument = date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
        return true;
    }
    if (CText(name, QString("registration_number"))) {
        info.Number = node.text();
        return true;
    }
    if (CText(name, QString("object"))) {
        KadNum = GetValueByXpath(node, "common_data/cad_number");
        info.KeyString = KadNum;
        return true;
    }
    if (CText(name, QString("entity_spatial")))
        return readSpatialInfo(node);
    return false;
}

bool TgxRosReestrKadNew::readSpatialInfo(XmlNode node) {
    TgxXMLInfo& info = GetXmlInfo();
    QString code = GetValueByXpath(node, "sk_code/code"), systemName = GetValueByXpath(node, "sk_code/value");
    if (code.isEmpty())
        code = GetValueByXpath(node, "sk_id");
    if (systemName.isEmpty())
        systemName = code;
    info.CoordSysDocName = systemName;
    TgxGeometryBounds extent;
    bool changed = false;
    for (XmlNode element = node.child("spatials_elements").firstChild(); element; element = element.nextSibling())
        for (XmlNode ordinates = element.firstChild(); ordinates; ordinates = ordinates.nextSibling())
            for (XmlNode ordinate = ordinates.firstChild(); ordinate; ordinate = ordinate.nextSibling()) {
                const auto x = eitherNumber(ordinate, "x", "_x"), y = eitherNumber(ordinate, "y", "_y");
                if (x && y)
                    changed |= extent.widen(*x, *y);
            }
    const TgxCoordSystem* found = Manager() ? Manager()->UpdateXmlInfoCoordSystem(KadNum, extent, info) : nullptr;
    if (found) {
        info.MainGeometry.CoordSystem = found;
        info.CoordSystemsInfo.SetCoordSystemInfo(code, found, extent);
    } else if (!systemName.isEmpty()) {
        info.CoordSystemsInfo.SetCoordSystemInfo(code, nullptr, extent);
    }
    return changed;
}

void TgxRosReestrKadNew::FillSpatialElementNew(TgxXMLProcessController* session, int tag, const QString& key,
                                               XmlNode element, TgxCustomGeometry& ring,
                                               TgxXMLProcessSessionItem* objectRow) {
    static const QString keyName = "key", numberName = "num", xName = "X", yName = "Y", fixingName = "Zacrep",
                         deltaName = "Delta";
    const bool pointRows = session && objectRow && GetDestination() && GetDestination()->Config().ProcessCoord;
    for (XmlNode child = element.firstChild(); child; child = child.nextSibling()) {
        SetStatusMessage({});
        if (!localNameIs(child, "ordinates"))
            continue;
        bool firstPoint = true;
        const TgxCoordSystem* system = nullptr;
        QString source; // the path of the points, the same for those of one name under one parent
        QByteArray sourceName;
        size_t points = 0;
        for (XmlNode ordinate = child.firstChild(); ordinate; ordinate = ordinate.nextSibling())
            ++points;
        ring.Coords.reserve(ring.Coords.size() + points); // a ring's points grow it once, and to its size
        for (XmlNode ordinate = child.firstChild(); ordinate; ordinate = ordinate.nextSibling()) {
            QString pointNumber = gxOXMLGetSubNodeValue(ordinate, "num_geopoint");
            if (pointNumber.isEmpty())
                pointNumber = gxOXMLGetSubNodeValue(ordinate, "ord_nmb");
            const auto x = eitherNumber(ordinate, "x", "_x"), y = eitherNumber(ordinate, "y", "_y");
            if (!x || !y)
                continue;
            ring.AddCoord(*x, *y, pointNumber);
            if (!pointRows)
                continue;
            // A point belongs to its object, whatever row was opened last.
            TgxXMLProcessSessionItem& point = session->OpenSessionItem(tag + pointPartOffset, true, objectRow);
            TgxCustomGeometry& vertex = point.Geometry.AddGeometryObject();
            vertex.AddCoord(*x, *y, pointNumber);
            vertex.SetGeometryType(gtPoint);
            point.Geometry.UpdateBounds();
            if (source.isEmpty() || sourceName != ordinate.raw().name()) {
                source = ordinate.path();
                sourceName = ordinate.raw().name();
            }
            // A fresh row: each of its values is added, none replaced.
            point.AddValue(source, keyName, key, TgxXMLValueDataType::dtString);
            point.AddValue(source, numberName, pointNumber, TgxXMLValueDataType::dtString);
            point.AddValue(source, xName, *x, TgxXMLValueDataType::dtFloat);
            point.AddValue(source, yName, *y, TgxXMLValueDataType::dtFloat);
            point.AddValue(source, fixingName, gxOXMLGetSubNodeValue(ordinate, "geopoint_zacrep"),
                           TgxXMLValueDataType::dtString);
            if (const auto delta = numberOf(ordinate.child("delta_geopoint")))
                point.AddValue(source, deltaName, *delta, TgxXMLValueDataType::dtFloat);
            if (firstPoint && Manager())
                system = Manager()->UpdateXmlInfoCoordSystem(key, point.Geometry.Bounds, GetXmlInfo());
            firstPoint = false;
            point.Geometry.CoordSystem = system;
        }
    }
    ring.SetGeometryType(ring.CalcGeometryType());
}

void TgxRosReestrKadNew::FillSpatialDataNew(TgxXMLProcessController* session, int tag, const QString& key, XmlNode node,
                                            TgxGeometry& geometry, TgxXMLProcessSessionItem* objectRow) {
    XmlNode elements = node.find("entity_spatial/spatials_elements");
    if (!elements) {
        const XmlPathNode found = gxOXMLGetNodeByXPath(node, "entity_spatial/spatials_elements", false);
        elements = found && !found.isAttribute() ? found.element : XmlNode();
    }
    if (!elements)
        return;
    const size_t first = geometry.Collection.size();
    for (XmlNode element = elements.firstChild(); element; element = element.nextSibling()) {
        if (!localNameIs(element, "spatial_element"))
            continue;
        SetStatusMessage({});
        FillSpatialElementNew(session, tag, key, element, geometry.AddGeometryObject(), objectRow);
    }
    arrangeRings(geometry, first);
    geometry.UpdateBounds();
    TgxXMLInfo& info = GetXmlInfo();
    if (const TgxCoordSystem* system =
            Manager() ? Manager()->UpdateXmlInfoCoordSystem(key, geometry.Bounds, info) : nullptr) {
        geometry.CoordSystem = system;
        geometry.CoordSystemID = system->ID;
    }
    if (!geometry.CoordSystem) {
        static const QString systemPath = "entity_spatial/sk_id"; // a relative path, walked as the XPath look-up would
        info.CoordSystemsInfo.SetHasUnknownCRS(key, GetValueByXpath(node, systemPath), geometry.Bounds);
    }
}

int TgxRosReestrKadNew::FillSpatialDataNewContours(TgxXMLProcessController* session, int tag, const QString& key,
                                                   XmlNode node, TgxGeometry& geometry,
                                                   TgxXMLProcessSessionItem* objectRow) {
    int count = 0;
    for (XmlNode contour = node.firstChild(); contour; contour = contour.nextSibling(), ++count)
        FillSpatialDataNew(session, tag, key, contour, geometry, objectRow);
    return count;
}

void TgxRosReestrKadNew::ProcessConturParcelNew(TgxXMLProcessController& session, TgxXMLProcessSessionItem& parcel,
                                                XmlNode contours, const QString& parentNumber, const QString& xpath) {
    for (XmlNode contour = contours.firstChild(); contour; contour = contour.nextSibling()) {
        TgxXMLProcessSessionItem& row =
            session.OpenSessionItem(static_cast<int>(TgxXMLPart::rrpParselContur), true, &parcel);
        const QString contourNumber = contour.child("number_pp").text();
        QString name = contour.child("cad_number").text();
        if (name.isEmpty())
            name = parentNumber + " (" + contourNumber + ")";
        row.KeyString = name;
        row.AddValue({}, 2, contourNumber.isEmpty() ? Variant::null() : Variant(V2I(Variant(contourNumber))),
                     TgxXMLValueDataType::dtInteger);
        row.AddValue({}, 0, "Контур", TgxXMLValueDataType::dtString);
        row.AddValue({}, 1, name, TgxXMLValueDataType::dtString);
        SetChildKeyValue(session, parcel, row, xpath, (xpath.endsWith('/') ? xpath : xpath + '/') + contour.localName(),
                         contour);
        FillSpatialDataNew(&session, static_cast<int>(TgxXMLPart::rrpParselContur), parentNumber, contour, row.Geometry,
                           &row);
    }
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
    return [](std::string_view bytes, pugi::xml_node parent) { return RecordDigest(bytes).make(parent); };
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
