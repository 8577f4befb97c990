#include "framework/core/files.h"
#include "plan/form/form.h"
#include "plan/parcels/plan_geometry.h"
#include "plan/xml/export.h"
#include "tests/plan/editor/editor_fixture.h"

#include <QTableView>

namespace kivo::test {
namespace {

/// What is entered into the columns that only some kinds have must reach an XML document that its schema accepts.
class GraphicsColumns : public Editor {
protected:
    void openExample(const QString& schema) {
        workspace.open({*DocumentKinds::shipped().bySchema(schema)});
        action("example").trigger();
    }

    TComplexControl& field() { return *editor().document().ControlByControlName(newParcelsControl); }

    void enter(const QString& table, int row, const QString& caption, const QString& text) {
        QAbstractItemModel& model = *control<QTableView>(*editor().form().editorOf(field()), table).model();
        int column = 0;
        while (column < model.columnCount() && model.headerData(column, Qt::Horizontal) != caption)
            ++column;
        EXPECT_TRUE(model.setData(model.index(row, column), text)) << caption.toStdString();
    }

    QString exported() {
        EXPECT_EQ(exportDocument(editor().document(), {}, ui).errors, QStringList());
        QString xml;
        for (const QString& file : listFiles(editor().document().workFolder(), ".xml", true))
            xml += readText(file);
        return xml;
    }
};

TEST_F(GraphicsColumns, ATechnicalPlanFilesTheLevelAndTheCircle) {
    openExample("TPConstruction.xml");
    field().geometry()->parcels.at(0).contours.at(0).rings.at(0).ordinates.resize(1);
    field().geometry()->parcels[0].contours[0].rings[0].bounds.clear();
    field().geometryChanged();
    enter("parcels", 1, "Тип контура", parcel_text::underground);
    enter("points", 0, "Тип элемента", parcel_text::circleUnit);
    enter("points", 0, "Радиус, м", "2,5");
    const QString xml = exported();
    EXPECT_THAT(xml, HasText("Underground=\"1\""));
    EXPECT_THAT(xml, HasText("TypeUnit=\"Окружность\""));
    EXPECT_THAT(xml, HasText("R>2.5<"));
}

TEST_F(GraphicsColumns, AMapPlanFilesTheAccessToEachContour) {
    openExample("MapPlanTerritory.xml");
    std::vector<Contour>& contours = field().geometry()->parcels.at(0).contours;
    contours = {contours.at(0), contours.at(0)};
    field().geometryChanged();
    enter("parcels", 3, "Номер контура", "2");
    enter("parcels", 3, "Сведения об обеспечении доступа", "50:99:0010203:777#;");
    EXPECT_THAT(exported(), HasText("50:99:0010203:777"));
}

} // namespace
} // namespace kivo::test
