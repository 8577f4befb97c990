#include "plan/xml/forestry/section_table.h"

#include "framework/core/errors.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "plan/document/lookup.h"
#include "plan/xml/engine/value_sources.h"
#include "plan/xml/forestry/table_writer.h"

namespace kivo::forest {
namespace {

const Table* tableOf(const TComplexControl* control) {
    return control ? control->table() : nullptr;
}

} // namespace

SectionTable::SectionTable(TObjXML& run, const QString& source, Pages pages)
    : run(run), source(source), control(run.control(source)), table(tableOf(control)) {
    if (table && (pages == Pages::All || run.document.isPageVisible(control->PageNumber)))
        rows_ = table->rowCount();
}

QString SectionTable::caption() const {
    return tableCaption(control, source);
}

void SectionTable::missing(const QString& column) const {
    missingColumn(caption(), column);
}

int SectionTable::find(const QString& part) const {
    return control ? GridColumnIndexByPathPart(*control, part) : -1;
}

int SectionTable::column(const QString& part) const {
    const int found = find(part);
    if (found < 0)
        missing(part);
    return found;
}

int SectionTable::optionalColumn(const QString& part) const {
    const int found = find(part);
    return found >= 1 ? found : -1;
}

QString SectionTable::text(int row, int column) const {
    return table && column >= 0 ? Trim(table->text(row, column)) : QString();
}

bool SectionTable::flag(int row, int column) const {
    return table && column >= 0 && V2B(table->cell(row, column));
}

std::optional<double> SectionTable::number(int row, int column) const {
    const QString typed = text(row, column);
    if (typed.isEmpty())
        return std::nullopt;
    const std::optional<double> value = TryStrToFloat(typed);
    if (!value)
        noNumber(run, caption(), row, columnCaption(table->column(column)), typed);
    return value;
}

std::optional<QString> headerForestry(const TObjXML& run, const QString& path) {
    if (!run.control(path))
        return std::nullopt;
    return run.text(path);
}

Place placeOf(const SectionTable& table, int row, const ForestrySource& forestry) {
    Place place;
    if (table.flag(row, table.optionalColumn("noForest"))) {
        place.outsideForest = true;
        place.cadastralNumber = table.text(row, "cadastralNumber");
        return place;
    }
    place.forestry = forestry.header;
    place.subforestry = table.text(row, "subforestry");
    place.tract = table.text(row, "tract");
    place.quarter = table.text(row, "quarter");
    place.taxationUnit = table.text(row, "taxationUnit");
    place.cuttingArea = table.text(row, table.find("cuttingArea"));
    return place;
}

LocationForm locationForm(const SectionTable& table, const ForestrySource& forestry) {
    LocationForm form;
    form.prefix = declarationPrefix(table.run, table.source);
    form.forestry = forestry.ofSubforestry ? ForestryFrom::Subforestry : ForestryFrom::Place;
    return form;
}

QString declarationPrefix(const TObjXML& run) {
    return run.document.kind().version == "44" ? "ns1:" : "ct:";
}

QString declarationPrefix(const TObjXML& run, const QString& source) {
    return locationPrefix(run.document, source);
}

} // namespace kivo::forest
