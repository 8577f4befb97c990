#include "plan/xml/forestry/contract_taxation.h"

#include "framework/core/code_name.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/document/lists/value_list.h"
#include "plan/xml/engine/value_sources.h"
#include "plan/xml/forestry/cutting_area.h"
#include "plan/xml/forestry/inspector_applicant.h"
#include "plan/xml/forestry/schemes_attachments.h"
#include "plan/xml/forestry/section_table.h"

#include <QUuid>

namespace kivo::forest {

void WriteContractUsageTypes(TObjXML& run, XmlNode node, XmlNode out) {
    const SectionTable table(run, node.attr("Source"), Pages::All);
    XmlNode element = out;
    for (int row = 0; row < table.rowCount(); ++row) {
        const QString kind = table.text(row, 0);
        if (kind.isEmpty())
            continue;
        if (element.hasAttr("name"))
            element = out.parent().insertChild(out.name(), element.nextSibling());
        const CodeName value(kind);
        if (value.paired() && !isBlank(value.code()))
            element.setAttr("id", value.code());
        element.setAttr("name", value.nameOrText());
    }
}

void WriteContractFgis(TObjXML& run, XmlNode node, XmlNode out) {
    const SectionTable table(run, node.attr("Source"), Pages::All);
    for (int row = 0; row < table.rowCount(); ++row) {
        textElement(out, "comR:type", CodeName(table.text(row, "type")).code());
        textElement(out, "comR:number", table.text(row, "number"));
        xsdDateElement(table, row, table.column("date"), out, "comR:date");
        textElement(out, "comR:registrationNumber", table.text(row, "registrationNumber"));
    }
}

void WriteAttachExtended(TObjXML& run, XmlNode node, XmlNode out) {
    const SectionTable table(run, node.attr("Source"), Pages::All);
    for (int row = 0; row < table.rowCount(); ++row) {
        const XmlNode attachment = out.addChild("attach:attachExtended");
        attachment.addChild("id", "ID" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLower());
        textElement(attachment, "desc", table.text(row, "attachExtended/desc"));
        if (const QString path = table.text(row, "attachExtended/file"); !path.isEmpty()) {
            const QString file = resolvePath(joinPath(run.WorkPath, path));
            if (FileExists(file)) {
                const XmlNode element = attachment.addChild("file");
                element.addChild("fileURI", relativeToWorkFolder(run, file));
                element.addChild("md5sum", GetFileMD5(file));
            } else
                run.AddError(Format("Таблица «%s», строка %d: не найден прилагаемый файл «%s».", table.caption(),
                                    row + 1, path));
        }
        textElement(attachment, "scale", table.text(row, "attachExtended/scale"));
    }
}

void WriteTaxObjectsFgis(TObjXML& run, XmlNode node, XmlNode out) {
    const SectionTable table(run, node.attr("Source"), Pages::All);
    for (int row = 0; row < table.rowCount(); ++row) {
        const XmlNode object = out.addChild("object");
        const QString key = table.text(row, "number");
        textElement(object, "number", key);
        textElement(object, "name", CodeName(table.text(row, "name")).code());
        textElement(object, "value", table.text(row, "value"));
        textElement(object, "event", table.text(row, "event"));
        WriteCuttingCoordTable(run, key, object.addChild("coordinateObject"));
    }
}

} // namespace kivo::forest
