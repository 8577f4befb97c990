#include "framework/core/code_name.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/document/description/forestry/profile.h"
#include "plan/document/document.h"
#include "plan/forestry/printed_view/printed_view.h"
#include "plan/forestry/xml_import/section_readers.h"

#include <QHash>

#include <algorithm>
#include <map>

// The sections of a file that the form has no table for are not left off the paper: each is printed after the
// template's own tables, as a plain table of its rows, the columns by what the rows hold.

namespace kivo::forest_print {
namespace {

bool hasElementChild(XmlNode element) {
    for (XmlNode child = element.firstChild(); child; child = child.nextSibling())
        if (child.raw().type() == pugi::node_element)
            return true;
    return false;
}

/// The value of an element without elements below it: its text, or a reference's "id=name".
QString leafValue(XmlNode element) {
    if (const QString text = element.text().trimmed(); !text.isEmpty())
        return text;
    const QString id = element.attr("id").trimmed(), name = referenceName(element).trimmed();
    return id.isEmpty() ? name : CodeName::join(id, name);
}

/// The rows of a section: the elements "row" that hold no further rows; the section itself where it has none.
void leafRows(XmlNode element, std::vector<XmlNode>& rows) {
    for (XmlNode child = element.firstChild(); child; child = child.nextSibling()) {
        if (child.raw().type() != pugi::node_element)
            continue;
        const size_t before = rows.size();
        leafRows(child, rows);
        if (rows.size() == before && named(child, "row"))
            rows.push_back(child);
    }
}

/// The values of a row by the path of local names below it; those of the groups between it and the section, by theirs,
/// come first. Nothing above the section is the row's: a section that is its own row has no groups.
void rowValues(XmlNode section, XmlNode row, std::vector<std::pair<QString, QString>>& values) {
    std::vector<XmlNode> groups;
    if (!(row == section)) {
        XmlNode up = row.parent();
        for (; up && !(up == section); up = up.parent())
            groups.insert(groups.begin(), up);
        if (!up)
            groups.clear();
    }
    for (const XmlNode& group : groups)
        for (XmlNode child = group.firstChild(); child; child = child.nextSibling())
            if (child.raw().type() == pugi::node_element && !hasElementChild(child))
                if (const QString value = leafValue(child); !value.isEmpty())
                    values.emplace_back(child.localName(), value);
    const std::function<void(XmlNode, const QString&)> walk = [&](XmlNode element, const QString& path) {
        for (XmlNode child = element.firstChild(); child; child = child.nextSibling()) {
            if (child.raw().type() != pugi::node_element)
                continue;
            const QString below = path.isEmpty() ? child.localName() : path + '/' + child.localName();
            if (hasElementChild(child))
                walk(child, below);
            else if (const QString value = leafValue(child); !value.isEmpty())
                values.emplace_back(below, value);
        }
    };
    if (hasElementChild(row))
        walk(row, {});
    else if (const QString value = leafValue(row); !value.isEmpty())
        values.emplace_back(row.localName(), value);
}

QString captionOf(const QHash<QString, QString>& captions, const QString& path) {
    const QString last = path.section('/', -1);
    return captions.value(last, last);
}

} // namespace

bool holdsValue(XmlNode element) {
    if (!element.text().trimmed().isEmpty() && !element.firstChild().firstChild())
        return true;
    for (const XmlAttribute& attribute : element.attributes())
        if (!attribute.name.startsWith("xmlns") && !attribute.value.trimmed().isEmpty())
            return true;
    for (XmlNode child = element.firstChild(); child; child = child.nextSibling())
        if (holdsValue(child))
            return true;
    return false;
}

const QHash<QString, QString>& schemaCaptions(PrintRun& run) {
    if (run.captions)
        return *run.captions;
    QHash<QString, QString>& captions = run.captions.emplace();
    const QString folder = forestryOf(run.form.kind()).listFolder;
    if (folder.isEmpty() || run.xmlVer.isEmpty())
        return captions;
    const QString schema = resolvePath(
        run.form.description().fSchemaPath,
        joinPath(folder, "forestDevelopmentProject/" + run.xmlVer.trimmed() + "/forestDevelopmentProject.xsd"));
    if (!FileExists(schema))
        return captions;
    try {
        const XmlDocument xsd = XmlDocument::load(schema);
        for (const XmlNode& element : xsd.root().select("//*[local-name()='element'][@name]")) {
            const QString name = element.attr("name");
            if (captions.contains(name))
                continue;
            const std::vector<XmlNode> notes =
                element.select("*[local-name()='annotation']/*[local-name()='documentation']");
            if (!notes.empty())
                if (const QString text = notes.front().text().simplified(); !text.isEmpty())
                    captions.insert(name, text);
        }
    } catch (const EgxException&) {
        // A damaged schema leaves the elements' own names.
    }
    return captions;
}

bool keepForPlainTable(PrintRun& run, XmlNode section, PrintRun::FileSection::Why why, const QString& formTitle) {
    if (!holdsValue(section))
        return false;
    if (std::none_of(run.fromFile.begin(), run.fromFile.end(),
                     [&](const PrintRun::FileSection& kept) { return kept.section == section; }))
        run.fromFile.push_back({section, why, formTitle});
    return true;
}

void printFileSections(PrintRun& run) {
    if (run.fromFile.empty())
        return;
    const QHash<QString, QString>& captions = schemaCaptions(run);
    using Why = PrintRun::FileSection::Why;
    std::map<Why, QStringList> named;
    run.word.appendParagraph("Разделы файла, напечатанные по файлу", {.size = 12, .bold = true});
    for (const auto& [section, why, formTitle] : run.fromFile) {
        std::vector<XmlNode> rows;
        leafRows(section, rows);
        if (rows.empty())
            rows.push_back(section);
        std::vector<std::vector<std::pair<QString, QString>>> records;
        QStringList columns;
        for (const XmlNode& row : rows) {
            auto& values = records.emplace_back();
            rowValues(section, row, values);
            for (const auto& [path, value] : values)
                if (!columns.contains(path))
                    columns << path;
        }
        if (columns.isEmpty())
            continue;
        const QString title = formTitle.isEmpty() ? captionOf(captions, section.localName()) : formTitle;
        named[why] << QString("«%1»").arg(title);
        run.word.appendParagraph(title, {.bold = true}, {.keepWithNext = true});
        const double width = run.word.section(run.word.sectionCount()).textWidth() / double(columns.size());
        docx::Table table = run.word.appendTable(int(records.size()) + 1, std::vector<double>(columns.size(), width));
        table.setFont({.size = 8});
        table.setPadding(1, 1);
        for (int column = 0; column < columns.size(); ++column)
            table.cell(1, column + 1).setText(captionOf(captions, columns[column]));
        table.setHeaderRows(1);
        for (int record = 0; record < int(records.size()); ++record) {
            // A path that a row holds twice (the parts of a location) shows its values one below another.
            std::map<int, QStringList> cells;
            for (const auto& [path, value] : records[size_t(record)])
                cells[int(columns.indexOf(path))] << value;
            for (const auto& [column, texts] : cells)
                table.cell(record + 2, column + 1).setText(texts.join('\n'));
        }
        fitColumnsToWords(table, 1, int(columns.size()));
    }
    static const std::pair<Why, const char*> reasons[] = {
        {Why::NoTable, "Разделы, для которых в форме нет таблицы"},
        {Why::NoPlace, "Разделы, для таблиц которых в шаблоне печатного вида нет места"},
        {Why::OtherRows, "Разделы, строки которых записаны в файле не так, как их читает таблица формы"}};
    for (const auto& [why, sections] : reasons)
        if (const QStringList& titles = named[why]; !titles.isEmpty())
            run.messages << QString("%1, напечатаны по файлу простыми таблицами в конце документа: %2.")
                                .arg(QString::fromUtf8(sections), titles.join(", "));
}

} // namespace kivo::forest_print
