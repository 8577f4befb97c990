#include "plan/xml/writers/choice_writers.h"

#include "framework/core/text.h"
#include "plan/address/address.h"
#include "plan/xml/engine/value_sources.h"
#include "plan/xml/engine/walker.h"
#include "plan/xml/finishing/namespaces.h"
#include "plan/xml/writers/row_writer.h"

namespace kivo {
namespace {

bool hasData(const TGridRecord& column, const Cell& cell) {
    return !cell.isNothing() || !column.constvalue.isEmpty();
}

/// The cell is the name, the series and the number, with "#" between them.
void writeIdentityDocument(const QString& text, XmlNode out) {
    out.addChild("ns1:name", text.section('#', 0, 0));
    out.addChild("ns1:series", text.section('#', 1, 1));
    out.addChild("ns1:number", textBefore(text.section('#', 2), ";"));
}

/// A zone's account number belongs to the accompanying document alone, and to that document's own namespace.
void writeAccountNumber(const TObjXML& run, const QString& value, XmlNode out) {
    if (!run.fSecondDe)
        return;
    const bool mapPlan = EqualText(run.fPrimaryXSDNodeName, "MapPlan");
    declareNamespace(out.addChild("AccountNumber", value),
                     GetConst(run, mapPlan ? "/MapPlan/@xmlns:Zon5" : "/TerritoryToGKN/@xmlns:Zon5"));
}

void writeDirectly(const TObjXML& run, QString path, const QString& value, XmlNode out) {
    if (value.isEmpty())
        return;
    if (path.contains('@'))
        out.setAttr(path.remove('@'), value);
    else if (EqualText(path, "Zon1:AccountNumber"))
        writeAccountNumber(run, value, out);
    else
        out.addChild(path, value);
}

void writeChoiceField(TObjXML& run, XmlNode node, RowGroups& groups, const TGridRecord& column, const Cell& cell,
                      XmlNode out) {
    const QString path = groups.enter(outputPath(column));
    const bool nested = isPicker(column, ColumnPicker::Grid), address = isPicker(column, ColumnPicker::Address);
    if (!groups.group()) {
        if (!nested && !address)
            writeDirectly(run, path, columnValue(column, cell), out);
    } else if (address) {
        writeAddress(run, V2S(cell), groups.nestedTarget(path), false, node.attr("OldPrefix2"));
    } else if (!nested) {
        WriteValue(run, groups.group(), path, columnValue(column, cell));
    } else if (const XmlNode target = groups.nestedTarget(path); EqualText(target.name(), "ns1:identity_document")) {
        writeIdentityDocument(V2S(cell), target);
    } else {
        run.writeNested(V2S(cell), column.xnode, target);
    }
}

void writeClient(TObjXML& run, const Table& table, int row, const QString& itemPath, XmlNode item) {
    RowGroups groups(item, itemPath);
    AlternativeColumns alternatives;
    for (int index = 0; index < table.columnCount(); ++index) {
        const TGridRecord& column = table.column(index);
        const Cell& cell = table.cell(row, index);
        if (column.NoXML || column.type_ == TControlType::ctCheckBox ||
            !alternatives.admits(column, hasData(column, cell) && cell != Cell("")))
            continue;
        if (QString name = groups.peek(outputPath(column)); !groups.holds(outputPath(column)) && !name.contains('/')) {
            if (const QString value = columnValue(column, cell); !value.isEmpty())
                item.setAttr(name.remove('@'), value);
            continue;
        }
        const QString path = groups.enter(outputPath(column));
        if (isPicker(column, ColumnPicker::Address)) {
            const XmlNode address = groups.nestedTarget(path);
            writeAddress(run, V2S(cell), address, true);
            address.child("Note").remove(); // a person's address has no free description
        } else if (isPicker(column, ColumnPicker::Grid)) {
            run.writeNested(V2S(cell), column.xnode, groups.nestedTarget(path), false);
        } else {
            WriteValue(run, groups.group(), path, columnValue(column, cell));
        }
    }
}

} // namespace

void writeAddress(const TObjXML& run, const QString& value, XmlNode out, bool whole, const QString& prefix) {
    TPlanAddress(run.document.description().fSchemaPath).WriteStructAdr(value, out, whole ? 0 : 1, prefix, true);
}

void writeChoiceFrom(TObjXML& run, XmlNode node, const QString& source, XmlNode out) {
    const Table* table = run.table(source);
    if (!table)
        return;
    RowGroups groups(out, source);
    QString switchedOff; // the path of a cleared check box: the fields below it are left out
    for (int index = 0; index < table->columnCount(); ++index) {
        const TGridRecord& column = table->column(index);
        const Cell& cell = table->cell(0, index);
        if (column.NoXML || containsText(column.XSDPath, switchedOff))
            continue;
        if (column.type_ == TControlType::ctCheckBox)
            switchedOff = V2B(cell) ? QString() : column.XSDPath;
        else if (hasData(column, cell))
            writeChoiceField(run, node, groups, column, cell, out);
    }
}

void WriteChoice(TObjXML& run, XmlNode node, XmlNode out) {
    writeChoiceFrom(run, node, node.attr("Source"), out);
}

void WriteMapPlanClients(TObjXML& run, XmlNode node, XmlNode out, const QString& itemName) {
    const Table* table = run.table(node.attr("Source"));
    for (int row = 0; table && row < table->rowCount(); ++row)
        writeClient(run, *table, row, node.attr("Source") + '/' + itemName, addInNamespace(run, node, out, itemName));
}

} // namespace kivo
