#pragma once

#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/parcels/plan_geometry.h"
#include "plan/print/print.h"
#include "tests/support/printed.h"
#include "tests/support/test_document.h"

namespace kivo::test {

/// A document with a work folder, two pages and one printed form "Форма", whose template is `layout`.
class PrintedForm : public TestDocument {
public:
    /// `controls` go on the page "Страница"; the page "Скрытая" is hidden. `item` is the content of the document item.
    PrintedForm(const QString& controls, const QString& item, const QString& attributes = "Style='styleNew'",
                const QString& kindPath = "Test/Test.xml")
        : TestDocument(
              package("<Item Caption='Страница'><Item Caption='Раздел'>"
                      "<Item Caption='Поле' ControlType='ctOpenDialog' ControlName='WorkPath' XPath='/work'/>"
                      "<Item Caption='Поле' ControlType='ctGraphic' GraphicName='NewParcel' XPath='/graphic'/>" +
                          controls + "</Item></Item><Item Caption='Скрытая'/>",
                      "<Designer><PrintDocument><PrintMenu><Item Caption='Меню' Link='Форма'/></PrintMenu>"
                      "<Documents><Item Caption='Форма' " +
                          attributes + ">" + item + "</Item></Documents></PrintDocument></Designer>"),
              kindPath) {
        ForceDirectories(folder.path("work"));
        (*this)->setWorkFolder(folder.path("work"));
        (*this)->setPageVisible(1, false);
    }

    void setRows(const QString& path, std::vector<Row> rows) { (*this)[path].table()->setRows(std::move(rows)); }
    /// As setRows, each row made as long as the grid is wide.
    void setFullRows(const QString& path, std::vector<Row> rows, qsizetype columns) {
        for (Row& row : rows)
            row.resize(size_t(columns));
        setRows(path, std::move(rows));
    }

    /// A grid at `path` whose columns are `rowPath` + "/" + each part.
    static QString gridOf(const QString& path, const QString& rowPath, const QStringList& parts) {
        QString xml = "<Item Caption='Поле' ControlType='ctGrid' XPath='" + path + "'>";
        for (const QString& part : parts)
            xml += "<Column Caption='к' XPath='" + rowPath + "/" + part + "'/>";
        return xml + "</Item>";
    }

    /// A parcel for each text: contours parted by "|", rings by "/", points "number:x:y" by blanks.
    void addParcel(const QString& designation, const QString& outline, const QString& type = "Земельный участок") {
        Parcel& parcel = (*this)["/graphic"].geometry()->parcels.emplace_back();
        parcel.setAttr("ObjectType", type);
        parcel.setAttr("Definition", designation);
        for (const QString& rings : outline.split('|')) {
            Contour& contour = parcel.contours.emplace_back();
            contour.setAttr("NumberRecord", QString::number(parcel.contours.size()));
            for (const QString& points : rings.split('/')) {
                EntitySpatial& ring = contour.rings.emplace_back();
                for (const QString& text : points.split(' ')) {
                    Ordinate& point = ring.ordinates.emplace_back();
                    point.Number = text.section(':', 0, 0);
                    point.at = {text.section(':', 1, 1).toDouble(), text.section(':', 2, 2).toDouble()};
                }
            }
        }
    }

    void saveTemplate() { layout.save(schemaFile("Шаблоны/Форма.dot", {})); }

    /// Prints as a user who agrees to replace the files of an earlier print.
    void run(const QStringList& quarters = {}) {
        ui.picks = {0};
        ui.withAnswer(Button::Yes, [&] { PrintSession(**this, ui, extensions).print(quarters); });
    }

    /// Prints and reads the saved document back.
    docx::Document print(const QString& quarter = {}) {
        saveTemplate();
        run(quarter.isEmpty() ? QStringList() : QStringList(quarter));
        return docx::Document::load(ui.opened.value(0));
    }

    docx::Document layout;
    PrintExtensions extensions;
};

/// "<Column Number><Item1 Source/></Column>" for each source, numbered from 1; a source may go on with more attributes.
inline QString columns(const QStringList& sources) {
    QString xml;
    for (int index = 0; index < sources.size(); ++index) {
        const QString source = sources[index].section(' ', 0, 0);
        xml += Format("<Column Number='%d'><Item1 Source='%s' %s/></Column>", index + 1, source,
                      sources[index].section(' ', 1));
    }
    return xml;
}

inline QString definition(const QString& bookmarks, const QString& tables, const QString& rest = {}) {
    return "<Definition><Bookmarks>" + bookmarks + "</Bookmarks><Tables Count='1'>" + tables + "</Tables>" + rest +
           "</Definition>";
}

/// A hand-off file with "|" for its line ends.
inline QString handOff(const QString& name) {
    return fromAnsi(readFile(GetTempPath2() + name)).replace("\r\n", "|");
}

} // namespace kivo::test
