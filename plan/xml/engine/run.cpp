#include "plan/xml/engine/run.h"

#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "plan/document/lookup.h"
#include "plan/xml/engine/part_stream.h"

namespace kivo {
namespace {

/// The first value that the form has for a property of the coordinate system, in whichever kind of document.
QString coordSystemValue(const Document& document, const char* inSchemas, const char* inPlans, bool shownText) {
    QStringList paths{QString("/SchemaParcels/Coord_Systems/Coord_System/") + inSchemas};
    for (const char* root : {"MapPlan", "TerritoryToGKN", "MapPlanTerritory", "MP", "TP"})
        paths << Format("/%s/CoordSystems/CoordSystem/%s", root, inPlans);
    for (const QString& path : paths)
        if (const QString value = document.GetValueByXSDPath(path, shownText); !value.isEmpty())
            return value;
    return {};
}

} // namespace

TObjXML::TObjXML(const Document& document, Ui& ui, const ExportOptions& options)
    : document(document), ui(ui), progress(ui), log(options.log),
      constants(FindNodeByName(document.description().Xde, "Consts").children()), WorkPath(document.workFolder()),
      fSelQuart(options.quarter), fCoordSys(coordSystemValue(document, "@Name", "@Name", true)),
      fCsId(coordSystemValue(document, "@Cs_Id", "@CsId", true)),
      fCsType(StrToIntDef(coordSystemValue(document, "Cs_Type", "CsType", false), 0)),
      writesAllSections_(document.kind().writesAllSections) {
    if (fCsId.isEmpty())
        fCsId = document.GetValueByXSDPath("/MP/CoordSystems/CoordSystem/@CsCode", true);
}

void TObjXML::AddError(const QString& text) {
    if (!fErrors.contains(text))
        fErrors << text;
}

void TObjXML::partsDone(XmlNode element) const {
    if (stream && heldParts == 0)
        stream->partsDone(element);
}

void TObjXML::note(const QString& text) {
    if (notes_.contains(text))
        return;
    notes_ << text;
    ui.Note(text);
}

const TComplexControl* TObjXML::control(const QString& path) const {
    const TComplexControl* found = path.isEmpty() ? nullptr : document.ControlByXSDPath(path);
    return writesAllSections_ || isTicked(found) ? found : nullptr;
}

const Table* TObjXML::table(const QString& path) const {
    const TComplexControl* found = control(path);
    return found ? found->table() : nullptr;
}

const Table* TObjXML::shownTable(const QString& path) const {
    const Table* found = table(path);
    return found && document.isPageVisible(found->owner().PageNumber) ? found : nullptr;
}

bool TObjXML::isTicked(const TComplexControl* control) const {
    const TGroupControl* group = control ? document.GroupByIndex(control->GroupNumber) : nullptr;
    return group && group->checked();
}

QString TObjXML::text(const QString& path) const {
    const TComplexControl* found = control(path);
    return found ? Trim(found->text()) : QString();
}

void TObjXML::writeNested(const QString& text, XmlNode column, XmlNode out, bool combined) const {
    TVirtualGridXML(document, text, column, out, combined, names, WorkPath);
}

void TObjXML::writeNested(const QString& text, const NestedLayout& layout, XmlNode out, bool combined) const {
    TVirtualGridXML(document, text, layout, out, combined, names, WorkPath);
}

} // namespace kivo
