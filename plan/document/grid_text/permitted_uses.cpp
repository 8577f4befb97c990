#include "plan/document/grid_text/grid_modes.h"

#include "framework/core/text.h"

#include <optional>

namespace kivo::grid_text {
namespace {

void moveToEnd(XmlNode parent, XmlNode element) {
    parent.raw().append_move(element.raw());
}

/// One row: a use with its fields and, under a step of their own, its limits.
class UseWriter {
public:
    UseWriter(const Source& source, XmlNode use) : source_(source), use_(use) {}

    void write(const QString& path, const QString& value) {
        QStringList steps = path.split('/');
        const QString first = steps.takeFirst();
        if (steps.isEmpty()) {
            if (!EqualText(current_.name(), first))
                current_ = use_.addChild(first);
            current_.setText(value);
            return;
        }
        if (!step_)
            current_ = step_ = use_.addChild(first);
        const XmlNode leaf = placeBySteps(source_, steps.size() == 1 ? current_ : use_, steps, value);
        leaf.setText(value);
        if (leaf && steps.size() == 1)
            (steps.first().contains("Min") ? minimum_ : otherLeaf_) = leaf;
    }

    /// The schema wants the maximum first. Returns the row's step element, if it has one.
    XmlNode finish() const {
        if (step_ && minimum_ && otherLeaf_)
            moveToEnd(step_, minimum_);
        return step_;
    }

private:
    const Source& source_;
    XmlNode use_, current_, step_, minimum_, otherLeaf_;
};

bool isLimit(const QString& path) {
    return path.contains("LimitSize") || path.contains("Min") || path.contains("Max");
}

} // namespace

bool IsNodeValid(XmlNode column, const OutputNames& names) {
    for (const XmlNode& filter : column.children()) {
        if (!EqualText(filter.name(), "SchemeFilter"))
            continue;
        bool admitted = false;
        for (const XmlNode& item : filter.children()) {
            if (!EqualText(item.name(), "Item") || !item.hasAttr("SearchString"))
                continue;
            if (item.attr("Order") == "1")
                admitted = names.fSecondName.isEmpty() && containsText(names.fOutName, item.attr("SearchString"));
            else if (item.attr("Order") == "2")
                admitted = containsText(names.fSecondName, item.attr("SearchString"));
        }
        return admitted;
    }
    return true;
}

std::vector<TVirtualGridCell> writePermittedUses(const Source& source, XmlNode out, const OutputNames& names) {
    const QString basePath = source.description.attr("FilePath") + '/';
    std::vector<TVirtualGridCell> cells;
    // Each main or conditional use opens a group of its own; an ancillary use belongs to the group above it.
    struct Group {
        XmlNode use, limits;
    };
    std::vector<Group> groups;
    XmlNode holder = out;
    const auto opensGroup = [&](const QStringList& row) {
        // A first row of no stated kind is the main use all the same: the others need one to belong to.
        return groups.empty() || CText(row.last(), "Основной вид разрешенного использования") ||
               CText(row.last(), "Условно разрешенный вид разрешенного использования");
    };
    const auto addUse = [&](const QStringList& row, bool opens) {
        if (!opens)
            return groups.back().use.addChild("Zon1:PermitedAncillary");
        if (!groups.empty())
            holder = holder.parent().insertChild(out.name(), holder.nextSibling());
        const bool conditional = CText(row.last(), "Условно разрешенный вид разрешенного использования");
        groups.push_back({holder.addChild(conditional ? "Zon1:PermitedConditionally" : "Zon1:PermitedPrimary"), {}});
        return groups.back().use;
    };
    for (int row = 0; row < int(source.rows.size()); ++row) {
        std::optional<UseWriter> use;
        const bool opens = opensGroup(source.rows[row]);
        for (int col = 0; col < int(source.columns.size()); ++col) {
            const XmlNode column = source.columns[col];
            QString path = column.attr("FilePath");
            if (source.rows[row][col].isEmpty() || column.hasAttr("NoXML") || !IsNodeValid(column, names) ||
                (!opens && isLimit(path)))
                continue;
            if (!use)
                use.emplace(source, addUse(source.rows[row], opens));
            use->write(path.remove(basePath), cells.emplace_back(source.cell(row, col)).value);
        }
        if (const XmlNode step = use && opens ? use->finish() : XmlNode())
            groups.back().limits = step;
    }
    // The schema wants a group's limits after its ancillary uses.
    for (const Group& group : groups)
        if (group.limits)
            moveToEnd(group.use, group.limits);
    return cells;
}

} // namespace kivo::grid_text
