#include "plan/document/description/forestry/kinds.h"

#include "plan/document/description/forestry/profile.h"

namespace kivo {
namespace {

/// The prefixes of the declaration and of the projects before 4.6: the common types are "ns1:" in format 4.4 alone.
/// The declaration's tables take them too.
std::vector<ForestPrefixes> byFormat44(bool inRows) {
    return {{"44", "ns1:", "ns1:", "ns1:", inRows ? "ns1:" : ""}, {"", "ct:", "ct:", "ct:", inRows ? "ct:" : ""}};
}

/// The reports bind the agency's common types to "ns1:" in every version.
const std::vector<ForestPrefixes> reportPrefixes = {{"", "ns1:", "ns1:", "ns1:", "ns1:"}};

// The family's table of kinds, a row a kind: it is as long as the rows it holds.
std::deque<ForestKind>& rows() {
    using P = ForestryProfile;
    static std::deque<ForestKind> kinds = [] {
        // A description named for 4.7 keeps the older prefixes but for its files.
        std::vector<ForestPrefixes> project = byFormat44(false);
        project.insert(project.begin(), {{"46", "ns1:", "ns0:", "ns1:", ""}, {"47", "ct:", "ns0:", "ct:", ""}});
        const auto report = [](QString word, QString root, int rateType, QString table) {
            const QString header = '/' + root + "/header/subject";
            return ForestKind{.word = std::move(word),
                              .root = std::move(root),
                              .rateType = rateType,
                              .hasLists = true,
                              .prefixes = reportPrefixes,
                              .subjectPath = header,
                              .workbookTable = std::move(table),
                              .takesWorkbooks = true,
                              .importRoot = "forestDeclaration"};
        };
        const ForestKind fireSecurity =
            report("ForestFireSecurity", "forestFireSecurity", 1, "/forestFireSecurity/fireSecurity");
        ForestKind reproduction =
            report("ForestReproduction", "forestReproduction", 3, "/forestReproduction/reproduction");
        reproduction.ratesByTree = true;
        // In the order of the subject's look-up, which also tells a report of rates (fire security before protection
        // before reproduction) and the declaration before the cutting area's description kept with it.
        return std::deque<ForestKind>{
            {.word = "ForestDevelopmentProject",
             .root = "forestDevelopmentProject",
             .flag = &P::developmentProject,
             .hasLists = true,
             .prefixes = project,
             .subjectPath = "/forestDevelopmentProject/general/subject",
             .takesWorkbooks = true,
             .importRoot = "forestDevelopmentProject"},
            {.word = "ForestPlotDesignDocumentation",
             .root = "forestPlotDesignDocumentation",
             .flag = &P::plotDesign,
             .hasLists = true,
             .prefixes = {{"", "", "ns0:", "", ""}},
             .subjectPath = "/forestPlotDesignDocumentation/descriptionLocation/subject"},
            {.word = "ForestUsageReport",
             .root = "forestUsageReport",
             .flag = &P::usageReport,
             .hasLists = true,
             .prefixes = reportPrefixes,
             .subjectPath = "/forestUsageReport/header/subject",
             .takesWorkbooks = true,
             .importRoot = "forestDeclaration"},
            fireSecurity,
            {.word = "ForestDeclaration",
             .root = "forestDeclaration",
             .flag = &P::declaration,
             .hasLists = true,
             .prefixes = byFormat44(true),
             .subjectPath = "/forestDeclaration/header/subject",
             .takesWorkbooks = true,
             .importRoot = "forestDeclaration"},
            report("ForestProtection", "forestProtection", 2, "/forestProtection/protection"),
            reproduction,
            {.word = "ForestTaxationDescriptionCuttingArea",
             .root = "pilTaxationDescriptionCuttingArea",
             .flag = &P::cuttingAreaDescription,
             .prefixes = {{"", "", "", "", ""}}},
            // Its files take the declaration's prefix of common types.
            {.word = "ForestReforestation",
             .root = "forestReforestation",
             .prefixes = {{"44", "", "ns1:", "", ""}, {"", "", "ct:", "", ""}}},
        };
    }();
    return kinds;
}

} // namespace

const ForestPrefixes& ForestKind::prefixesFor(const QString& version) const {
    for (const ForestPrefixes& each : prefixes)
        if (each.version.isEmpty() || each.version == version)
            return each;
    static const ForestPrefixes none;
    return none;
}

QString ForestKind::namespaceFor(const QString& version) const {
    return "http://rosleshoz.gov.ru/xmlns/" + root + '/' + version;
}

const std::deque<ForestKind>& forestKinds() {
    return rows();
}

const ForestKind* forestKindByRoot(const QString& root) {
    for (const ForestKind& kind : rows())
        if (kind.root == root)
            return &kind;
    return nullptr;
}

const ForestKind* forestKindOfPath(const QString& path) {
    const QStringView rest = QStringView(path).mid(path.startsWith('/') ? 1 : 0);
    return forestKindByRoot(rest.left(rest.indexOf('/')).toString());
}

ForestKindRow::ForestKindRow(ForestKind kind) {
    rows().push_front(std::move(kind));
}

ForestKindRow::~ForestKindRow() {
    rows().pop_front();
}

} // namespace kivo
