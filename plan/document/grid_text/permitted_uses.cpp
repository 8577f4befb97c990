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
    XmlNode mainUse, limits;
    const auto addUse = [&](const QStringList& row) {
        if (mainUse)
            return mainUse.addChild("Zon1:PermitedAncillary");
        // A first row of no stated kind is the main use all the same: the others need one to belong to.
        const bool conditional = CText(row.last(), "Условно разрешенный вид разрешенного использования");
        return mainUse = out.addChild(conditional ? "Zon1:PermitedConditionally" : "Zon1:PermitedPrimary");
    };
    for (int row = 0; row < int(source.rows.size()); ++row) {
        std::optional<UseWriter> use;
        for (int col = 0; col < int(source.columns.size()); ++col) {
            const XmlNode column = source.columns[col];
            QString path = column.attr("FilePath");
            if (source.rows[row][col].isEmpty() || column.hasAttr("NoXML") || !IsNodeValid(column, names) ||
                (row > 0 && isLimit(path)))
                continue;
            if (!use)
                use.emplace(source, addUse(source.rows[row]));
            use->write(path.remove(basePath), cells.emplace_back(source.cell(row, col)).value);
        }
        if (const XmlNode step = use ? use->finish() : XmlNode())
            limits = step;
    }
    if (limits && source.rows.size() > 1)
        moveToEnd(mainUse, limits);
    return cells;
}

} // namespace kivo::grid_text
