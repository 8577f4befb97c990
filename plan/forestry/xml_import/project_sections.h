#pragma once

#include "framework/core/xml.h"
#include "plan/forestry/xml_import/xml_import.h"

#include <QString>

// The sections of a forest document by their names: each section of the file has its reader, which the walk of the
// form's layout beside the file calls with the control that the layout names for it; the groups of a project (its
// general information, its measures and its forest use) hand each of their sections to its reader.

namespace kivo {
class Document;
class TComplexControl;
} // namespace kivo

namespace kivo::forest {

/// The kinds of forest use, in the order of the form's list of them.
inline constexpr const char* ForestUseKinds[] = {
    "woodHarvesting",
    "resinHarvesting",
    "nonTimberResourcesHarvesting",
    "foodForestrResourcesHarvesting",
    "hunting",
    "agriculture",
    "fishing",
    "researchActivities",
    "recreation",
    "forestPlantations",
    "forestNurseries",
    "plantGrowing",
    "geology",
    "hydrology",
    "linearObjects",
    "timberProcessing",
    "surveyWork",
};

/// One section of the file as the walk meets it: the control that the layout names for it, the style in which its
/// writer wrote it, and its element.
struct SectionRead {
    ImportContext& context;
    Document& document;
    TComplexControl& control;
    const QString& style;
    XmlNode element;
};

/// A section's reader; returns whether the section got values.
using SectionReader = bool (*)(SectionRead& section);

/// The frame that every section reader runs: the section read by the style that its writer wrote it in (a grid
/// by its columns, a writer's column table by its columns, a grouped table by its own reader, a field by its value).
bool readByWriter(SectionRead& section);

/// What the group readers ask of the walk of the form's layout beside the file.
class SectionWalk {
public:
    /// Reads the element of the file into the control that the node of the layout names, by `reader`, or by its
    /// writer's style when there is none.
    virtual void readSection(XmlNode layout, XmlNode element, SectionReader reader) = 0;
    /// A part of the layout that holds further parts and sections, walked beside its element.
    virtual void walk(XmlNode layout, XmlNode element) = 0;
    /// The kind of forest use whose sections the node of the layout holds is ticked and its page shown.
    virtual void tickKind(XmlNode layout) = 0;

protected:
    ~SectionWalk() = default;
};

/// A reader of a part of the document that holds sections: the node of the layout that names the part, and its
/// element of the file.
using PartReader = void (*)(SectionWalk& walk, XmlNode layout, XmlNode element);

/// The reader of the part of the document that the node of the layout names (the preamble, the contract, the
/// general information, the measures, the forest use), null for one that the layout's own walk reads.
PartReader partReaderOf(XmlNode layout);
/// The reader of a section that the node of the layout names outside the groups (a partner, a signer), null for one
/// that its writer's style reads.
SectionReader sectionReaderOf(XmlNode layout);

/// A project's preamble: its fields, and its contract by the contract's reader.
void ReadPreamble(SectionWalk& walk, XmlNode layout, XmlNode preamble);
/// A contract, of a project or a declaration: its type, given by code, gets its name from the contract types.
void ReadContract(SectionWalk& walk, XmlNode layout, XmlNode contract);
/// The general information of a project: each section by its reader, in the order of the file.
void ReadGeneralSections(SectionWalk& walk, XmlNode layout, XmlNode info);
/// The measures of a project: each section by its reader, in the order of the file; the reforestation plan of the
/// older layout by its two parts.
void ReadMeasuresSections(SectionWalk& walk, XmlNode layout, XmlNode measures);
/// The forest use of a project: each kind that the file holds is ticked, and each of its sections read by its reader.
void ReadForestUseSections(SectionWalk& walk, XmlNode layout, XmlNode forestUse);

} // namespace kivo::forest
