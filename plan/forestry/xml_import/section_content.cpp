#include "plan/forestry/xml_import/section_content.h"

#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/document/document.h"
#include "plan/forestry/xml_import/section_readers.h"

#include <QDir>
#include <QHash>

namespace kivo::forest {
namespace {

using enum TControlType;

/// The path of a picture that the file names, or nothing, with a message, for a name that leads out of the work
/// folder and of the imported file's folder. `inFiles`: a name holding a "files" folder is taken from the work
/// folder's; otherwise a relative name is kept as it stands (the content's way) or put below the work folder (the
/// document structure's).
QString picturePath(ImportContext& context, const QString& workFolder, const QString& name, bool content) {
    const QString slashed = QString(name).replace('\\', '/');
    const auto refuse = [&] {
        context.messages
            << QString::fromUtf8("Имя рисунка «%1» ведёт за пределы рабочей папки; рисунок не взят.").arg(name);
        return QString();
    };
    if (slashed.split('/').contains(".."))
        return refuse();
    if (content)
        if (const int at = slashed.indexOf("files/"); at >= 0)
            return workFolder + slashed.mid(at);
    if (QDir::isAbsolutePath(slashed) || (slashed.size() > 1 && slashed[1] == ':')) {
        for (const QString& folder : {workFolder, context.ImportFolder})
            if (!folder.isEmpty() && confinedPath(folder, slashed))
                return slashed;
        return refuse();
    }
    return content ? name : workFolder + slashed;
}

/// A picture's name, and the extension beside a name that has none: that is kept beside the name, which is filed as it
/// was read (a name that has one files its own). Its id is made anew from the name; a signature of the picture is not
/// kept.
void readPicture(ImportContext& context, const QString& workFolder, XmlNode image, TrecElem& entry, bool content) {
    QString name, extension;
    for (XmlNode part = image.firstChild(); part; part = part.nextSibling())
        if (content ? hasLocalName(part, "name") : part.localName().contains("name")) {
            name = textOf(part);
            entry.path = picturePath(context, workFolder, name, content);
        } else if (hasLocalName(part, "extension")) {
            extension = Trim(textOf(part));
            markRead(part);
        } else if (hasLocalName(part, "id"))
            markRead(part);
    entry.extension = entry.path.isEmpty() || !ExtractFileExt(name).remove('.').isEmpty() ? QString() : extension;
}

/// The rows of a content block, a text or a picture each, after the entries already in `into`.
void readEntries(ImportContext& context, const QString& workFolder, XmlNode block, std::vector<TrecElem>& into,
                 bool content) {
    for (XmlNode row = block.firstChild(); row; row = row.nextSibling()) {
        if (!hasLocalName(row, "row"))
            continue;
        TrecElem& entry = into.emplace_back();
        for (XmlNode part = row.firstChild(); part; part = part.nextSibling()) {
            if (hasLocalName(part, "text")) {
                if (hasElementChildren(part))
                    refuseElement(context, part, QString::fromUtf8("ожидался текст, а не вложенные элементы"));
                entry.style = 0;
                entry.text = textOf(part);
                if (content)
                    entry.path.clear();
            } else if (hasLocalName(part, "image")) {
                entry.style = 1;
                if (content)
                    entry.text.clear();
                readPicture(context, workFolder, part, entry, content);
            }
        }
    }
}

/// What goes before and after a table, from the blocks below `holder`.
void readBlocks(ImportContext& context, const QString& workFolder, TComplexControl& section, XmlNode holder,
                bool content) {
    std::vector<TrecElem> before, after;
    for (XmlNode block = holder.firstChild(); block; block = block.nextSibling()) {
        if (hasLocalName(block, "contentBeforeTable"))
            readEntries(context, workFolder, block, before, content);
        else if (hasLocalName(block, "contentAfterTable"))
            readEntries(context, workFolder, block, after, content);
    }
    section.XSDgr->setElementsBefore(std::move(before));
    section.XSDgr->setElementsAfter(std::move(after));
}

} // namespace

void ReadSectionContent(ImportContext& context, Document& document, TComplexControl& section, XmlNode content) {
    if (!section.XSDgr)
        return;
    readBlocks(context, document.workFolder(), section, content, true);
}

bool ReadTextRows(ImportContext& context, Document& document, TComplexControl& section, XmlNode block) {
    Table* table = section.table();
    if (!table || table->columnCount() < 3)
        return false;
    std::vector<TrecElem> entries;
    readEntries(context, document.workFolder(), block, entries, false);
    std::vector<Row> rows;
    for (const TrecElem& entry : entries) {
        Row& row = rows.emplace_back(table->columnCount());
        if (entry.style == 0) {
            row[0] = QString::fromUtf8("Текстовое содержимое");
            row[1] = entry.text;
        } else {
            row[0] = QString::fromUtf8("Ссылка на файл");
            row[2] = entry.path;
            if (!entry.extension.isEmpty() && table->columnCount() > 3)
                row[3] = entry.extension;
        }
    }
    const bool filled = !rows.empty();
    table->setRows(std::move(rows));
    return filled;
}

void ReadDocumentStructure(ImportContext& context, Document& document, XmlNode documentStructure) {
    const QString workFolder = document.workFolder();
    QHash<std::pair<QString, QString>, std::vector<TComplexControl*>> grids;
    for (XmlNode row = documentStructure.firstChild(); row; row = row.nextSibling()) {
        if (!hasLocalName(row, "row"))
            continue;
        // A row that names no table of the form stays unread, and the message counts it.
        const XmlNode tableElement = childByLocalName(row, "table"), idElement = childByLocalName(row, "id");
        const QString table = tableElement.text(), id = idElement.text();
        if (table.isEmpty() || id.isEmpty())
            continue;
        // The form's grids that a table and an id name, sought once for each pair that the rows give.
        auto named = grids.find({table, id});
        if (named == grids.end()) {
            named = grids.insert({table, id}, {});
            for (TComplexControl* control : document.controls())
                if (control->type_ == ctGrid && control->XSDgr && control->XSDPath.contains(table) &&
                    EqualText(control->Section, id))
                    named->push_back(control);
        }
        for (TComplexControl* control : *named) {
            readBlocks(context, workFolder, *control, row, false);
            // The table's caption, which the writer takes from the form, as it does the table's names.
            for (const XmlNode& part : {tableElement, idElement, childByLocalName(row, "name")})
                markRead(part);
        }
    }
}

} // namespace kivo::forest
