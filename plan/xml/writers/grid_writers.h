#pragma once

#include "plan/xml/engine/run.h"
#include "plan/xml/writers/row_writer.h"

#include <array>
#include <optional>

namespace kivo {

/// "stGrid": the table at the node's "Source", then the one at its "AddSource".
void WriteGrid(TObjXML& run, XmlNode node, XmlNode out);
/// The same with another table in place of "Source".
void writeGridFrom(TObjXML& run, XmlNode node, const QString& source, XmlNode out);

/// The rows of the table at `source`, each wrapped in an element `caption` unless that is empty. `node` may be null.
void WriteGridControl(TObjXML& run, XmlNode node, const QString& source, XmlNode out, const QString& caption = {},
                      const QString& groupPrefix = {});

/// "stPopupGrid": the item picked in a field, as the attributes id and name.
void WritePopupGrid(TObjXML& run, XmlNode node, XmlNode out);

/// A family's part in writing table sections, in plan/xml/<family>/grids.cpp. Every member may stay empty.
struct FamilyGrids {
    /// The element that will hold the rows of the section at `out`: `out` itself, another that the family's format
    /// wraps them in, or a null node when the section is not written at all.
    XmlNode (*openTable)(TObjXML& run, const TComplexControl& section, XmlNode out) = nullptr;
    /// Whether the section's first two columns are written the other way round.
    bool (*swapsFirstColumns)(const QString& source) = nullptr;
    /// Whether only the section's first row is written.
    bool (*writesFirstRowOnly)(const QString& source) = nullptr;
    /// Whether a pick list's field is written as the picked name alone, in the text of `out`.
    bool (*writesPickedName)(const TObjXML& run, XmlNode out) = nullptr;
    /// Writes a picked cell ("code=name", with a code) of the row itself, as the family's format wants; gives what is
    /// left for the engine to write, or nothing to leave the whole cell to it.
    std::optional<QString> (*pickedCell)(const TGridRecord& column, const QString& text, XmlNode row,
                                         RowGroups& groups) = nullptr;
    /// The same as `pickedCell` for a cell that holds a nested list.
    std::optional<QString> (*nestedCell)(const TGridRecord& column, const QString& text, XmlNode row,
                                         RowGroups& groups) = nullptr;
    /// A column that is written as an empty element when its cell is empty: the last step of its path.
    const char* writtenEmpty = nullptr;
};

/// The families' parts, each in its own folder, as they registered them.
FamilyRegistry<const FamilyGrids*>& familyGrids();

} // namespace kivo
