#pragma once

#include <QString>

namespace kivo {

struct ForestKind;
struct KindProfile;

/// What the forestry family's code asks of a kind. A path may name more than one of them (a cutting area's taxation
/// description kept with the declaration), so each is a flag of its own.
struct ForestryProfile {
    bool developmentProject = false;     ///< "ForestDevelopmentProject"
    bool plotDesign = false;             ///< "ForestPlotDesignDocumentation"
    bool declaration = false;            ///< "ForestDeclaration"
    bool cuttingAreaDescription = false; ///< "ForestTaxationDescriptionCuttingArea"
    bool usageReport = false;            ///< "ForestUsageReport"
    /// The report-rate type of its lines: 1 fire security, 2 protection, 3 reproduction; 0 when it is no such report.
    int reportKind = 0;
    /// The folder of the kind's forestry lists ("forestry.xml", "subforestry.xml") below its schema folder; empty when
    /// the kind has none.
    QString listFolder;
    /// The prefix of the agency's common types: "ct:", "ns1:" or none.
    QString tablePrefix;
    /// Its row of the forestry kinds (`forestKinds()`); null for a path of the family that no row names.
    const ForestKind* row = nullptr;
};

/// The forestry family's profile of a kind; null when the kind is of another family.
const ForestryProfile* forestryProfile(const KindProfile& kind);
/// The same, or a profile with every flag false for a kind of another family.
const ForestryProfile& forestryOf(const KindProfile& kind);
/// The family's table of kinds: fills the profile and gives true when the path names "Forest".
bool resolveForestryKind(const QString& kindPath, KindProfile& profile);

} // namespace kivo
