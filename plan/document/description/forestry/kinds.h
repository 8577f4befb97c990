#pragma once

#include <QString>

#include <deque>
#include <vector>

namespace kivo {

struct ForestryProfile;

/// The prefixes that a kind's elements take, for one format version.
struct ForestPrefixes {
    QString version;     ///< the version that the description's path names ("44", "46"); empty: any other
    QString table;       ///< the agency's common types: "ct:", "ns1:" or none
    QString attachments; ///< the elements of an attached file
    QString structure;   ///< the elements of the document structure
    QString rows;        ///< the location parts of the tables of declarations and reports
};

/// One forestry kind: all that the engines and the family's tools learn of it. To add a kind, add a row here (or, in a
/// test, with `ForestKindRow`) and its description in `data/kinds`; nothing else tests words in paths.
struct ForestKind {
    QString word;                          ///< what its description's path holds, in exact case
    QString root;                          ///< its document's root element
    bool ForestryProfile::*flag = nullptr; ///< the profile's flag that it sets; null for a report of rates
    /// The "reportRateTypeId" of its report lines ("reportRate.xml"); 0 when it is no report of rates.
    int rateType = 0;
    bool hasLists = false; ///< its forestry lists lie in a folder named by `word` below the schema folder
    /// Per version, the first whose version the path names or that names none.
    std::vector<ForestPrefixes> prefixes;
    QString subjectPath;         ///< the control that holds the subject, "code=name"; empty when it has none
    QString workbookTable;       ///< the table that a workbook's sheet of report rates fills; empty when none
    bool takesWorkbooks = false; ///< "Загрузить данные из книги Excel" is offered
    /// The root element of the file that "Загрузить ... из XML" reads into it; empty when it reads none.
    QString importRoot;
    // Reports of rates alone.
    bool ratesByTree = false; ///< a line names a tree and has a note

    /// The prefixes for the version that the description's path names.
    const ForestPrefixes& prefixesFor(const QString& version) const;
    /// The namespace of its root in a version of the agency's format ("4.6").
    QString namespaceFor(const QString& version) const;
};

/// The rows, in the order in which a description's path is tried against them: the first found names the kind.
const std::deque<ForestKind>& forestKinds();
/// The row whose root is this element's name (without a prefix); null when none is.
const ForestKind* forestKindByRoot(const QString& root);
/// The row of the root that a path of the form ("/forestDeclaration/header/subject") begins with; null when none.
const ForestKind* forestKindOfPath(const QString& path);

/// Adds a row for as long as it lives; the newest is tried first. For a kind that lies in a test's data.
class ForestKindRow {
public:
    explicit ForestKindRow(ForestKind kind);
    ~ForestKindRow();
    ForestKindRow(const ForestKindRow&) = delete;
    ForestKindRow& operator=(const ForestKindRow&) = delete;
};

} // namespace kivo
