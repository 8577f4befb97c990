#include "plan/forestry/xml_import/project_sections.h"

#include "framework/core/text.h"
#include "plan/document/document.h"
#include "plan/forestry/xml_import/classifiers.h"
#include "plan/forestry/xml_import/grouped_rows.h"
#include "plan/forestry/xml_import/reader_rows.h"
#include "plan/forestry/xml_import/section_content.h"
#include "plan/forestry/xml_import/section_readers.h"
#include "plan/xml/forestry/cuttings.h"
#include "plan/xml/forestry/distribution.h"
#include "plan/xml/forestry/fire_classes.h"
#include "plan/xml/forestry/measures.h"

#include <algorithm>
#include <iterator>

namespace kivo::forest {
namespace {

using enum TControlType;

/// The readers of the sections that their writers group or nest, by the writers' styles; all but the forest user read
/// a table.
struct GroupedReader {
    const char* style;
    bool (*read)(ImportContext& context, TComplexControl& control, XmlNode element);
    bool anyControl = false;
};
constexpr GroupedReader groupedReaders[] = {
    {"stATR", ReadAverageTaxationRates},
    {"stObjectsForestType", ReadLocationObject},
    {"stForestUser", ReadForestUser, true},
};

/// From 4.6 the reforestation plan's average annual volumes follow its totals, by the columns of its methods in a
/// table of their own.
void readPlanAverageVolumes(ImportContext& context, TComplexControl& control, XmlNode element) {
    TComplexControl* averages =
        control.document().ControlByXSDPath(context.ImportRootPath + "measures/reforestationPlan/averageAnnualVolumes");
    Table* annual = averages ? averages->table() : nullptr;
    if (!annual || context.ImportVersion < QLatin1String("4.6"))
        return;
    std::vector<Row> given;
    if (const XmlNode volumes = childByLocalName(rowContainer(element), "averageAnnualVolumes"))
        PlaceReader(*annual, writerPlaces(*annual, reforestationGroups.flat.subspan(1), {}, context.ImportVersion))
            .read(volumes, given.emplace_back(annual->columnCount()));
    annual->setRows(std::move(given));
}

/// The tables that their writers declare as a grouping, read back by the same declaration; `more` reads what the
/// section holds beside its grouping.
struct GroupedStyle {
    const char* style;
    const Grouping* spec;
    void (*more)(ImportContext& context, TComplexControl& control, XmlNode element) = nullptr;
};
constexpr GroupedStyle groupedStyles[] = {
    {"stDSP", &distributionGroups},
    {"stCharacteristicFireClasses", &fireClassGroups},
    {"stVolumeCuttingsWood", &volumeCuttingsGroups},
    {"stLocationCuttings", &locationCuttingsGroups},
    {"stPrevention", &preventionGroups},
    {"stSanitaryRecreationalMeasures", &sanitaryGroups},
    {"stAreaForestCare", &careGroups},
    {"stReforestationPlan", &reforestationGroups, readPlanAverageVolumes},
};

/// Tables whose writers put each cell under the path of its column, the location's parts included.
bool readsAsGrid(const QString& style) {
    return EqualText(style, "stGrid") || EqualText(style, "stUsePeriod");
}

/// The child of a node of the layout that names an element of this local name; a constant names none.
XmlNode layoutChild(XmlNode layout, const QString& name) {
    for (XmlNode node = layout.firstChild(); node; node = node.nextSibling())
        if (node.attr("Const") != "true" && EqualText(node.localName(), name))
            return node;
    return {};
}

/// Whether a node of the layout only holds further nodes, with no control of its own.
bool holdsParts(XmlNode layout) {
    return !layout.hasAttr("Style") && !layout.hasAttr("Source");
}

/// A section of a group, by its element's local name: its reader. A section that the group does not list is read by
/// its writer's style: a writer's column table by the same table (an older form's plain grid by that grid), a grouped
/// table by its grouping.
struct GroupSection {
    const char* element;
    SectionReader read;
};

/// A grid whose cells lie below each row under the paths of the form's columns, whatever its style.
bool readColumns(SectionRead& at) {
    return at.control.type_ == ctGrid && readGrid(at.context, at.control, at.element);
}

// The general information.

/// The taxation units; a project names its subject only through its places, and the first unit whose subforestry
/// a subject's list holds gives it.
bool ReadListQuartersTaxationUnit(SectionRead& at) {
    const bool filled = readByWriter(at);
    TComplexControl* subject = at.document.ControlByXSDPath(at.context.ImportRootPath + "general/subject");
    if (!subject || !subject->text().isEmpty())
        return filled;
    SubjectOfSubforestry subjectOf(at.document, *subject);
    for (const XmlNode& row : rowsOf(at.element, "row")) {
        const XmlNode subforestry = findLocal(row, "location/subforestry");
        if (!subforestry || !subforestry.hasAttr("id"))
            continue;
        if (const QString found = subjectOf.of(subforestry.attr("id")); !found.isEmpty()) {
            subject->setText(found);
            break;
        }
    }
    return filled;
}

constexpr GroupSection generalSections[] = {
    {"listQuartersTaxationUnit", ReadListQuartersTaxationUnit},
    {"surveys", readColumns},
    {"encumbrances", readColumns},
};

// The measures.

constexpr GroupSection measuresSections[] = {
    {"fireEquipment", readColumns},
};

// The forest use.

/// A section of a kind of use, by the kind's element and its own, with its reader (null for one that its writer's
/// style reads); `sameAs` is the element under which a form may know the same section (the agricultural places are
/// "locationResource" up to 4.5 and "volumeMeasure" from 4.6, and either form takes a file of the other). The places
/// of objects, the timber cut for them and the survey work's characteristics are read by their writers' tables; the
/// other kinds' characteristics of the planned work (its kind, characteristic and volume) lie in columns below each
/// row.
struct UseSection {
    const char* kind;
    const char* element;
    SectionReader read;
    const char* sameAs = nullptr;
};
constexpr UseSection forestUseSections[] = {
    {"agriculture", "locationResource", nullptr, "volumeMeasure"},
    {"agriculture", "volumeMeasure", nullptr, "locationResource"},
    {"recreation", "treeRegister", readColumns},
    {"geology", "characteristicsWork", readColumns},
    {"linearObjects", "characteristicsWork", readColumns},
    {"timberProcessing", "characteristicsWork", readColumns},
};

/// Each child of a group's element, in the order of the file, by the node of the layout that names it and the reader
/// that the group gives it; a child that the layout does not name is left to be named as not read.
template <typename ReaderOf>
void readGroup(SectionWalk& walk, XmlNode layout, XmlNode element, ReaderOf readerOf) {
    for (XmlNode child = element.firstChild(); child; child = child.nextSibling()) {
        const QString name = child.localName();
        const XmlNode node = layoutChild(layout, name);
        if (!node)
            continue;
        if (holdsParts(node))
            walk.walk(node, child);
        else
            walk.readSection(node, child, readerOf(name));
    }
}

template <std::size_t size>
SectionReader readerIn(const GroupSection (&sections)[size], const QString& name) {
    const auto found =
        std::ranges::find_if(sections, [&](const GroupSection& section) { return EqualText(name, section.element); });
    return found == std::end(sections) ? nullptr : found->read;
}

/// The type of a contract, given by its code, with its name from the contract types.
bool readContractType(SectionRead& at) {
    if (at.control.XSDgr || hasElementChildren(at.element) || at.element.hasAttr("id"))
        return readByWriter(at);
    return readField(at.context, at.control, at.element, codeWithName(at.control, textOf(at.element).trimmed()));
}

/// One of the kinds of use that an older contract names, each an element of its own: a row of the contract's table of
/// them, in the file's order (the first in place of the empty row that the emptied form shows).
bool readContractUsageType(SectionRead& at) {
    Table* table = at.control.table();
    if (!table || table->columnCount() == 0 || !at.element.hasAttr("name"))
        return false;
    const int rows = table->rowCount();
    const int row = rows == 1 && table->text(0, 0).isEmpty() ? 0 : table->appendRow();
    table->setCell(row, 0, Cell(elementValue(at.element)));
    return true;
}

bool readPartner(SectionRead& at) {
    return at.control.type_ == ctChoice && ReadPartner(at.control, at.element);
}

bool readSigner(SectionRead& at) {
    return at.control.type_ == ctGrid && ReadSignerData(at.context, at.control, at.element);
}

} // namespace

bool readByWriter(SectionRead& at) {
    ImportContext& context = at.context;
    TComplexControl& control = at.control;
    const QString& style = at.style;
    const XmlNode element = at.element;
    const auto grouped = std::ranges::find_if(groupedReaders, [&](const GroupedReader& reader) {
        return EqualText(style, reader.style) && (control.type_ == ctGrid || reader.anyControl);
    });
    bool filled = false;
    if (readsAsGrid(style) && control.type_ == ctGrid)
        return readGrid(context, control, element);
    if (grouped != std::end(groupedReaders))
        return grouped->read(context, control, element);
    const auto declared =
        std::ranges::find_if(groupedStyles, [&](const GroupedStyle& one) { return EqualText(style, one.style); });
    if (declared != std::end(groupedStyles) && control.type_ == ctGrid) {
        const bool read = readGrouping(context, control, element, *declared->spec);
        if (declared->more)
            declared->more(context, control, element);
        return read;
    }
    if (EqualText(style, "stChoice") && control.type_ == ctChoice)
        return ReadPartner(control, element);
    if (EqualText(style, "stContent") && control.type_ == ctGrid)
        return ReadTextRows(context, at.document, control, element);
    if (readFlatSection(context, control, style, element, filled))
        return filled;
    if (EqualText(style, "stKlass") && !control.XSDgr && !hasElementChildren(element))
        return readField(context, control, element, codeWithName(control, textOf(element).trimmed()));
    if (style.isEmpty() || EqualText(style, "stDate") || EqualText(style, "stPopupGrid"))
        return !control.XSDgr && readField(context, control, element);
    return false;
}

void ReadPreamble(SectionWalk& walk, XmlNode layout, XmlNode preamble) {
    // Its fields are read as the layout names them; the contract by its own reader.
    walk.walk(layout, preamble);
}

void ReadContract(SectionWalk& walk, XmlNode layout, XmlNode contract) {
    readGroup(walk, layout, contract, [](const QString& name) {
        return EqualText(name, "type")        ? readContractType
               : EqualText(name, "usageType") ? readContractUsageType
                                              : SectionReader();
    });
}

void ReadGeneralSections(SectionWalk& walk, XmlNode layout, XmlNode info) {
    readGroup(walk, layout, info, [](const QString& name) { return readerIn(generalSections, name); });
}

void ReadMeasuresSections(SectionWalk& walk, XmlNode layout, XmlNode measures) {
    for (XmlNode child = measures.firstChild(); child; child = child.nextSibling()) {
        const QString name = child.localName();
        const XmlNode node = layoutChild(layout, name);
        if (!node)
            continue;
        // The older layout's plan holds its table by land category and its average annual volumes; the newer one's
        // reader takes the plan whole.
        if (EqualText(name, "reforestationPlan") && holdsParts(node))
            readGroup(walk, node, child, [](const QString& part) {
                return EqualText(part, "averageAnnualVolumes") ? readColumns : SectionReader();
            });
        else if (holdsParts(node))
            walk.walk(node, child);
        else
            walk.readSection(node, child, readerIn(measuresSections, name));
    }
}

void ReadForestUseSections(SectionWalk& walk, XmlNode layout, XmlNode forestUse) {
    for (XmlNode kind = forestUse.firstChild(); kind; kind = kind.nextSibling()) {
        const QString name = kind.localName();
        // An element that names no kind of use is left to be named as not read.
        if (std::ranges::none_of(ForestUseKinds, [&](const char* known) { return EqualText(name, known); }))
            continue;
        const XmlNode node = layoutChild(layout, name);
        if (!node)
            continue;
        // A kind that the file names is ticked, whether or not its tables hold rows.
        walk.tickKind(node);
        for (XmlNode child = kind.firstChild(); child; child = child.nextSibling()) {
            const QString element = child.localName();
            const auto section = std::ranges::find_if(forestUseSections, [&](const UseSection& use) {
                return EqualText(name, use.kind) && EqualText(element, use.element);
            });
            const bool known = section != std::end(forestUseSections);
            XmlNode part = layoutChild(node, element);
            if (!part && known && section->sameAs)
                part = layoutChild(node, QString::fromUtf8(section->sameAs));
            if (!part)
                continue;
            if (holdsParts(part))
                walk.walk(part, child);
            else
                walk.readSection(part, child, known ? section->read : nullptr);
        }
    }
}

PartReader partReaderOf(XmlNode layout) {
    if (!holdsParts(layout))
        return nullptr;
    const XmlNode parent = layout.parent();
    const auto is = [](XmlNode node, const char* name) { return node && EqualText(node.localName(), name); };
    if (is(layout, "preamble"))
        return ReadPreamble;
    if (is(layout, "contract"))
        return ReadContract;
    if (is(layout, "info") && is(parent, "general"))
        return ReadGeneralSections;
    if (is(layout, "measures") && is(parent, "general"))
        return ReadMeasuresSections;
    if (is(layout, "forestUse"))
        return ReadForestUseSections;
    return nullptr;
}

SectionReader sectionReaderOf(XmlNode layout) {
    const QString style = layout.attr("Style");
    if (EqualText(style, "stChoice"))
        return readPartner;
    if (EqualText(style, "stGrid") && layout.attr("Source").endsWith("/signerData", Qt::CaseInsensitive))
        return readSigner;
    return nullptr;
}

} // namespace kivo::forest
