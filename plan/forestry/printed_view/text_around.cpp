// The texts and pictures that a section places before and after its table.
#include "framework/core/files.h"
#include "framework/core/text.h"
#include "plan/forestry/printed_view/printed_view.h"

#include <QDir>

namespace kivo::forest_print {
namespace {

template <class Write>
void eachItem(PrintRun& run, XmlNode row, Write write) {
    for (XmlNode item : row.children()) {
        if (named(item, "text"))
            write(item.text(), QString());
        else if (named(item, "image"))
            for (XmlNode name : item.children())
                if (named(name, "name"))
                    if (const QString file = pictureFile(run, name.text()); !file.isEmpty())
                        write(QString(), file);
    }
}

void printBlock(PrintRun& run, docx::Table& table, const QString& title, XmlNode block) {
    if (!block.firstChild())
        return;
    std::vector<XmlNode> rows;
    for (XmlNode row : block.children())
        if (named(row, "row"))
            rows.push_back(row);
    if (named(block, "contentBeforeTable")) {
        docx::Paragraph above = table.paragraphAbove();
        bool first = true;
        for (XmlNode row : rows)
            eachItem(run, row, [&](const QString& text, const QString& picture) {
                if (!picture.isEmpty()) {
                    above.addPicture(picture);
                    return;
                }
                above.append((first ? title + "\r\n" : QString()) + text + "\r\n\r\n");
                first = false;
            });
    } else {
        for (auto row = rows.rbegin(); row != rows.rend(); ++row)
            eachItem(run, *row, [&](const QString& text, const QString& picture) {
                const int end = table.range().end();
                if (picture.isEmpty())
                    run.word.range(end, end).insertAfter(text + "\r\n\r\n");
                else
                    run.word.range(end, end).addPicture(picture);
            });
    }
}

} // namespace

QString pictureFile(PrintRun& run, const QString& name) {
    const QString clean = QDir::cleanPath(QString(name).replace('\\', '/'));
    if (clean.isEmpty() || QDir::isAbsolutePath(clean) || clean == ".." || clean.startsWith("../") ||
        clean.contains(':')) {
        run.messages << "Рисунок «" + name + "» пропущен: он должен лежать в рабочей папке.";
        return {};
    }
    const QString file = run.workFolder + clean;
    if (!FileExists(file))
        return {};
    run.pictures << name;
    return file;
}

void PrintTextAroundTable(PrintRun& run, docx::Table& table, const QString& title, XmlNode section, XmlNode content) {
    std::vector<XmlNode> blocks;
    if (run.newLayout()) {
        if (content)
            blocks = content.children();
    } else {
        const QString own = LocalName(section.name());
        const QString parent = LocalName(section.parent().name());
        for (XmlNode structure : run.root.children())
            if (named(structure, "documentStructure"))
                for (XmlNode row : structure.children()) {
                    if (!named(row, "row"))
                        continue;
                    QString id;
                    for (XmlNode child : row.children()) {
                        if (named(child, "id"))
                            id = child.text();
                        else if (named(child, "table") && EqualText(child.text(), own) && EqualText(id, parent))
                            blocks = row.children();
                    }
                }
    }
    for (XmlNode block : blocks)
        if (named(block, "contentBeforeTable") || named(block, "contentAfterTable"))
            printBlock(run, table, title, block);
}

} // namespace kivo::forest_print
