#include "plan/xml/forestry/section_table.h"

#include "framework/core/code_name.h"
#include "framework/core/errors.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "plan/document/description/forestry/kinds.h"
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

void SectionTable::missing(const QString& column) const {
    throw EgxException(Format("В таблице \"%s\" нет столбца \"%s\".", source, column));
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

int SectionTable::ColumnIndexByXSDPath(const QString& path) const {
    const int found = table ? table->columnIndex(path) : -1;
    if (found < 0)
        missing(path);
    return found;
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
        noNumber(run, source, row, table->column(column).XSDPath, typed);
    return value;
}

void noNumber(TObjXML& run, const QString& table, int row, const QString& column, const QString& text) {
    run.AddError(Format("Таблица \"%s\", строка %d, столбец \"%s\": \"%s\" не число, в XML записан 0.", table, row + 1,
                        column, text));
}

void textElement(XmlNode parent, const QString& name, const QString& text) {
    if (!text.isEmpty())
        parent.addChild(name, text);
}

XmlNode keptText(XmlNode parent, const QString& name, const QString& text) {
    return parent.addChild(name, text);
}

XmlNode zeroDefault(XmlNode parent, const QString& name, const QString& text) {
    return parent.addChild(name, text.isEmpty() ? QStringLiteral("0") : text);
}

XmlNode classifierAlways(XmlNode parent, const QString& name, const QString& text) {
    const XmlNode element = parent.addChild(name);
    setCodeName(element, text);
    return element;
}

void classifier(XmlNode parent, const QString& name, const QString& text) {
    if (!text.isEmpty())
        classifierAlways(parent, name, text);
}

void namedClassifier(XmlNode parent, const QString& name, const QString& text, bool dash) {
    if (!text.isEmpty() || dash)
        setClassifier(parent.addChild(name), text.isEmpty() ? QStringLiteral("-") : text, false);
}

QString CapitalizeFirst(const QString& text) {
    return UCase(text.left(1)) + LCase(text.mid(1));
}

QString codeOf(const QString& text) {
    return CodeName(text).code();
}

QString objectNumber(const QString& text) {
    QString number = QString(text).replace('\n', ' ');
    if (number.size() <= 50)
        return number;
    const int blank = number.indexOf(' ');
    return (blank >= 0 ? number.left(blank) : number).left(50);
}

QString forestryOfSubforestry(const TObjXML& run, const QString& subforestry) {
    QString id, name;
    GetForestryOfSubForestry(run, subforestry, id, name);
    return id + '=' + name;
}

std::optional<QString> headerForestry(const TObjXML& run, const QString& path) {
    if (!run.control(path))
        return std::nullopt;
    return run.text(path);
}

bool writeLocation(const SectionTable& table, int row, XmlNode location, const QString& prefix,
                   const ForestrySource& forestry) {
    if (table.flag(row, table.optionalColumn("noForest"))) {
        textElement(location, prefix + "cadastralNumber", table.text(row, "cadastralNumber"));
        return false;
    }
    const QString subforestry = table.text(row, "subforestry");
    if (forestry.header)
        classifierAlways(location, prefix + "forestry", *forestry.header);
    else if (forestry.ofSubforestry && !subforestry.isEmpty())
        classifierAlways(location, prefix + "forestry", forestryOfSubforestry(table.run, subforestry));
    classifier(location, prefix + "subforestry", subforestry);
    classifier(location, prefix + "tract", table.text(row, "tract"));
    keptText(location, prefix + "quarter", table.text(row, "quarter"));
    keptText(location, prefix + "taxationUnit", table.text(row, "taxationUnit"));
    return true;
}

bool isFormat44(const TObjXML& run) {
    return run.document.kind().version == "44";
}

QString declarationPrefix(const TObjXML& run) {
    return isFormat44(run) ? "ns1:" : "ct:";
}

QString declarationPrefix(const TObjXML& run, const QString& source) {
    const ForestKind* kind = forestKindOfPath(source);
    return kind ? kind->prefixesFor(run.document.kind().version).rows : QString();
}

} // namespace kivo::forest
