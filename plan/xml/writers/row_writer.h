#pragma once

#include "plan/document/families.h"
#include "plan/xml/engine/run.h"

#include <array>

// What the writers of tables, choices and clients share: a column's path says where its cell goes.

namespace kivo {

/// Writes a value down a relative path under the element `group`, sharing elements that are already there.
/// `isPicked` says that the value is a pick list's "code=name". A blank value writes nothing.
void WriteValue(const TObjXML& run, XmlNode group, const QString& path, const QString& value, bool isPicked = false);

/// The cell as a document wants it: the column's constant, the item's value, the classifier's code, the ISO date.
QString columnValue(const TGridRecord& column, const Cell& cell);

/// A picked "code=name" as the attributes id and name when `split`, otherwise as the element's text.
void writeIdAndName(XmlNode element, const QString& value, bool split);

/// A family's part in writing values, in plan/xml/<family>/values.cpp. Every member may stay empty.
struct FamilyValues {
    /// Writes a classifier's "code=name" into its element as the family's format wants; false leaves it to the engine,
    /// which writes the text (the name alone when `split`).
    bool (*writeClassifier)(const Document& document, XmlNode element, const QString& value, bool split) = nullptr;
    /// Whether a name typed without a code goes into the text of the element at `step` rather than its "name".
    bool (*namesAsText)(const Document& document, const QString& step) = nullptr;
    /// Writes the value at `step` below `parent` itself, or leaves it out; false leaves it to the engine.
    bool (*writeValue)(XmlNode parent, const QString& step, const QString& value, bool split) = nullptr;
};

/// The families' parts, each in its own folder, as they registered them.
FamilyRegistry<const FamilyValues*>& familyValues();

/// Whether the column is a picker of that kind.
bool isPicker(const TGridRecord& column, ColumnPicker kind);

/// Where a column goes in the document.
const QString& outputPath(const TGridRecord& column);

/// Of alternative groups of columns ("CheckGroup"), lets only the first one with data in the row be written.
class AlternativeColumns {
public:
    /// Ask once for each column, in order.
    bool admits(const TGridRecord& column, bool hasData);

private:
    int written_ = 0;
};

/// The group elements of one row. The first step of a column's path below the section names its group element, which
/// the following columns with that step share.
class RowGroups {
public:
    /// Makes an element of that name under the row; by default a plain child.
    using Opener = std::function<XmlNode(const QString& name)>;

    RowGroups(XmlNode row, const QString& sectionPath, Opener openFirst = {});

    /// Opens or closes a group as the path demands, and returns the path below the group, or below the row without one.
    QString enter(const QString& path);
    /// The same path, but no group is opened or closed.
    QString peek(const QString& path) const;
    /// Whether the path lies in the open group.
    bool holds(const QString& path) const { return group_ && !groupPath_.isEmpty() && path.contains(groupPath_); }

    /// Null while no group is open.
    XmlNode group() const { return group_; }
    /// The following columns of the open group go into this element instead.
    void replaceGroup(XmlNode element) { group_ = element; }

    /// The element that takes a nested table or an address at `path` below the open group.
    XmlNode nestedTarget(const QString& path) const;

private:
    XmlNode row_;
    QString sectionPath_;
    Opener openFirst_;
    XmlNode group_;
    QString groupPath_;
};

} // namespace kivo
