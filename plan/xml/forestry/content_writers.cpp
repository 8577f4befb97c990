#include "plan/xml/forestry/content_writers.h"

#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/document/description/forestry/profile.h"

namespace kivo {
namespace {

/// A picture by its file; `extension` is filed for a name that has none.
void writeImage(const TObjXML& run, const QString& file, const QString& extension, XmlNode image) {
    if (isBlank(file))
        return;
    const QString name = Trim(file).remove(run.WorkPath, Qt::CaseInsensitive);
    const QString own = ExtractFileExt(name).remove('.');
    image.addChild("ns0:id", QString(name).remove('.' + own, Qt::CaseInsensitive));
    image.addChild("ns0:name", name);
    image.addChild("ns0:extension", own.isEmpty() ? Trim(extension) : own);
}

void writeEntries(const TObjXML& run, const std::vector<TrecElem>& entries, XmlNode out) {
    for (const TrecElem& entry : entries) {
        const XmlNode row = out.addChild("row");
        if (entry.style == 0)
            row.addChild("text", entry.text);
        else if (entry.style == 1)
            writeImage(run, entry.path, entry.extension, row.addChild("image"));
    }
}

} // namespace

void WriteSectionContent(TObjXML& run, const QString& path, XmlNode out, const QString& prefix) {
    const TComplexControl* section = run.document.ControlByXSDPath(path);
    if (!section || !section->XSDgr)
        return;
    const TGroupControl* group = run.document.GroupByIndex(section->GroupNumber);
    const XmlNode content = out.addChild(prefix + "content");
    const XmlNode description = content.addChild("ns1:description");
    description.addChild("ns1:number", QString::number(++run.tabNumber));
    description.addChild("ns1:name", group ? group->caption() : QString());
    writeEntries(run, section->XSDgr->frecArrayBefore(), content.addChild("ns1:contentBeforeTable"));
    writeEntries(run, section->XSDgr->frecArrayAfter(), content.addChild("ns1:contentAfterTable"));
}

void WriteTableNumber(const TObjXML& run, const TComplexControl& section, XmlNode out) {
    // The tree register of a recreation is the one numbered table that the older formats give no number. A table that
    // the form does not number files the number that it kept from a file.
    if (!section.XSDgr || !section.XSDPath.contains("forestDevelopmentProject") ||
        !(run.document.GetVersion() < "4.6") || section.XSDPath.endsWith("/treeRegister"))
        return;
    if (const QString number = Trim(section.XSDgr->NumText()); !number.isEmpty())
        out.setAttr("number", number);
}

void WriteContent(TObjXML& run, XmlNode node, XmlNode out) {
    const QString prefix = forestryOf(run.document.kind()).developmentProject ? "ns1:" : "ns3:";
    const Table* table = run.table(node.attr("Source"));
    for (int index = 0; table && index < table->rowCount(); ++index) {
        const XmlNode row = out.addChild("row");
        if (table->text(index, 0) == "Текстовое содержимое")
            row.addChild(prefix + "text", Trim(table->text(index, 1)));
        else if (table->text(index, 0) == "Ссылка на файл")
            writeImage(run, table->text(index, 2), table->text(index, 3), row.addChild(prefix + "image"));
    }
}

} // namespace kivo
