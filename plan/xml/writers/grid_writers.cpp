#include "plan/xml/writers/grid_writers.h"

#include "framework/core/code_name.h"
#include "framework/core/text.h"
#include "plan/document/lookup.h"
#include "plan/xml/engine/value_sources.h"
#include "plan/xml/engine/walker.h"
#include "plan/xml/spatial/plan_spatial.h"
#include "plan/xml/writers/row_writer.h"

namespace kivo {

FamilyRegistry<const FamilyGrids*>& familyGrids() {
    static FamilyRegistry<const FamilyGrids*> registry;
    return registry;
}
namespace {

/// A table and how its rows are to be written.
struct GridJob {
    TObjXML& run;
    XmlNode node;
    const Table& table;
    QString source;
    QString caption;
    QString groupPrefix;
};

std::vector<const TGridRecord*> writtenColumns(const GridJob& job) {
    std::vector<const TGridRecord*> columns;
    for (int index = 0; index < job.table.columnCount(); ++index)
        columns.push_back(&job.table.column(index));
    const auto swaps = [&](const FamilyGrids* family) {
        return family->swapsFirstColumns && family->swapsFirstColumns(job.source);
    };
    if (columns.size() > 1 && std::ranges::any_of(familyGrids(), swaps))
        std::swap(columns[0], columns[1]);
    std::erase_if(columns, [version = job.run.document.GetVersion()](const TGridRecord* column) {
        return column->NoXML || column->version > version;
    });
    return columns;
}

class GridRow {
public:
    GridRow(const GridJob& job, XmlNode element)
        : job_(job), element_(element), groups_(element, job.source, [this](const QString& name) {
              return addInNamespace(job_.run, job_.node, element_, CombineStr(job_.groupPrefix, ":", name));
          }) {}

    void write(const TGridRecord& column, const Cell& cell) {
        const QString& path = outputPath(column);
        const auto keptEmpty = [&](const FamilyGrids* family) {
            return family->writtenEmpty && path.contains(family->writtenEmpty);
        };
        const bool hasData =
            !cell.isNothing() || !column.constvalue.isEmpty() || std::ranges::any_of(familyGrids(), keptEmpty);
        if (!alternatives_.admits(column, hasData))
            return;
        if (column.type_ == TControlType::ctCheckBox && !groups_.holds(path))
            return writeAtRowLevel(groups_.peek(path), columnValue(column, cell));

        const QString relative = groups_.enter(path);
        const QString value = valueOf(column, cell, relative);
        if (groups_.group())
            lastGroup_ = groups_.group();
        const auto emptyHere = [&](const FamilyGrids* family) {
            return family->writtenEmpty && relative == family->writtenEmpty;
        };
        if (value.isEmpty() && std::ranges::any_of(familyGrids(), emptyHere))
            (groups_.group() ? groups_.group() : element_).addChild(relative);
        else if (groups_.group())
            WriteValue(job_.run, groups_.group(), relative, value, isPicker(column, ColumnPicker::PopupGrid));
        else
            writeAtRowLevel(relative, value);
    }

    /// What stands for the row's object: its last group element, or else the row's own.
    XmlNode objectElement() const { return lastGroup_ ? lastGroup_ : element_; }

private:
    void writeAtRowLevel(QString path, QString value) const {
        if (value.isEmpty())
            return;
        if (path.contains('/'))
            WriteValue(job_.run, element_, path, value);
        else if (path.contains('@'))
            setValueAttribute(element_, path.remove('@'), value, job_.run.WorkPath, false);
        else
            element_.addChild(CombineStr(job_.groupPrefix, ":", path), value.remove("$name:", Qt::CaseInsensitive));
    }

    QString valueOf(const TGridRecord& column, const Cell& cell, const QString& relative) {
        if (isPicker(column, ColumnPicker::PopupGrid))
            return pickedValue(column, V2S(cell));
        if (!isPicker(column, ColumnPicker::Grid))
            return columnValue(column, cell);
        for (const FamilyGrids* family : familyGrids())
            if (const auto written =
                    family->nestedCell ? family->nestedCell(column, V2S(cell), element_, groups_) : std::nullopt)
                return *written;
        if (groups_.group())
            job_.run.writeNested(V2S(cell), column.xnode, groups_.nestedTarget(relative));
        return {};
    }

    QString pickedValue(const TGridRecord& column, const QString& text) {
        const CodeName picked(text);
        if (!picked.paired())
            return column.Editable ? "$name:" + text : QString();
        const QString& code = picked.code();
        const QString& name = picked.name();
        if (isBlank(code) || Trim(code) == "0")
            return "$name:" + name;
        for (const FamilyGrids* family : familyGrids())
            if (const auto written =
                    family->pickedCell ? family->pickedCell(column, text, element_, groups_) : std::nullopt)
                return *written;
        const QString part = job_.node.attr("PopupGrid");
        return EqualText(part, "right") ? name : EqualText(part, "both") ? text : code;
    }

    const GridJob& job_;
    XmlNode element_;
    RowGroups groups_;
    AlternativeColumns alternatives_;
    XmlNode lastGroup_;
};

void writeRowSpatial(const GridJob& job, XmlNode spatial, XmlNode object, int row) {
    const XmlNode target =
        spatial.hasAttr("SearchString") ? FindNodeByName(object, spatial.attr("SearchString")) : object;
    const QString style = spatial.attr("Style");
    const SpatialStyle code = EqualText(style, "stMPSpatialNew")           ? SpatialStyle::NewPart
                              : EqualText(style, "stMPSpatialNewContours") ? SpatialStyle::ExistingPart
                                                                           : SpatialStyle::Existing;
    if (target)
        WriteMPSpatial(job.run, spatial, target, code, {&job.table, row});
}

void writeRows(const GridJob& job, XmlNode out) {
    const bool firstOnly = std::ranges::any_of(familyGrids(), [&](const FamilyGrids* family) {
        return family->writesFirstRowOnly && family->writesFirstRowOnly(job.source);
    });
    const int rowCount = firstOnly ? std::min(job.table.rowCount(), 1) : job.table.rowCount();
    const std::vector<const TGridRecord*> columns = writtenColumns(job);
    const std::vector<XmlNode> spatial = childrenNamed(job.node, "Spatial");
    for (int row = 0; row < rowCount; ++row) {
        const XmlNode element = job.caption.isEmpty() ? out : out.addChild(job.caption);
        if (job.caption.contains("AppliedFile") && job.run.document.kind().packsAppliedFiles)
            element.setAttr("Kind", "01");
        GridRow writer(job, element);
        for (const TGridRecord* column : columns)
            writer.write(*column, job.table.cell(row, column->index));
        if (!spatial.empty())
            writeRowSpatial(job, spatial.front(), writer.objectElement(), row);
    }
}

} // namespace

void WriteGridControl(TObjXML& run, XmlNode node, const QString& source, XmlNode out, const QString& caption,
                      const QString& groupPrefix) {
    const TComplexControl* control = run.control(source);
    if (!control)
        return;
    for (const FamilyGrids* family : familyGrids())
        if (family->openTable && !(out = family->openTable(run, *control, out)))
            return;
    if (const Table* table = run.shownTable(source))
        writeRows({run, node, *table, source, caption, groupPrefix}, out);
}

void writeGridFrom(TObjXML& run, XmlNode node, const QString& source, XmlNode out) {
    for (const QString& path : {source, node.attr("AddSource")})
        WriteGridControl(run, node, path, out, node.attr("Caption"), node.attr("GroupPrefix"));
}

void WriteGrid(TObjXML& run, XmlNode node, XmlNode out) {
    writeGridFrom(run, node, node.attr("Source"), out);
}

void WritePopupGrid(TObjXML& run, XmlNode node, XmlNode out) {
    const TComplexControl* field = run.source(node);
    // An empty pick is left out, not written as an element with empty attributes that the schema refuses.
    if (!field || field->type_ != TControlType::ctButtonEdit || isBlank(field->text()))
        return;
    const QString name = KlassPart(field->text(), 2);
    const auto writesName = [&](const FamilyGrids* family) {
        return family->writesPickedName && family->writesPickedName(run, out);
    };
    if (std::ranges::any_of(familyGrids(), writesName))
        out.setText(name);
    else
        out.setAttr("id", classifierCode(field->text())).setAttr("name", name);
}

} // namespace kivo
