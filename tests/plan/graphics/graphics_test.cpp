#include "framework/core/settings.h"
#include "framework/core/text.h"
#include "framework/ui/table_view.h"
#include "plan/graphics/graphics.h"
#include "platform/office/libre_office.h"
#include "tests/plan/form/test_form.h"
#include "tests/support/parcels.h"
#include "tests/support/printed.h"

#include <QScopeGuard>
#include <QScreen>
#include <QTreeWidget>

#include <map>

namespace kivo::test {
namespace {

HostFeature featureOf(const Corners& corners, const QString& number = {}) {
    HostShape shape{HostShape::Kind::Polygon, {{}}};
    for (TPointSimple point : contourOf({corners}).rings[0].points())
        shape.rings[0].emplace_back(point.x, point.y);
    return {{{"КадастровыйНомер", number}}, {shape}};
}

class Graphics : public FormTest {
protected:
    explicit Graphics(const QString& kindPath = "MP/MPFormParcels.xml") : FormTest(kindPath) {
        FormExtensions extensions;
        addGraphics(extensions, [this] { return selection; });
        open(R"(<Item Caption="Графика" ControlType="ctGraphic" GraphicName="NewParcel" XPath="/new" Height="420"/>
                <Item Caption="Графика" ControlType="ctGraphic" GraphicName="ExistParcel" XPath="/old"/>
                <Item Caption="Графика" ControlType="ctGraphic" GraphicName="CadastralBlocks" XPath="/blocks"/>)",
             extensions);
    }

    void take(const QString& path, std::vector<HostFeature> features) {
        selection.features = std::move(features);
        click(editor(path), "takeSelection");
    }
    std::vector<Parcel>& formed() { return doc["/new"].geometry()->parcels; }
    TableView& view(const QString& name) { return control<TableView>(editor("/new"), name); }
    QString cell(const QString& name, int row, int column) {
        return view(name).model()->index(row, column).data().toString();
    }
    void typeCell(const QString& name, int row, int column, const QString& text) {
        activate(*form);
        view(name).setFocus();
        view(name).setCurrentIndex(view(name).model()->index(row, column));
        type(*form, text);
        form->commitEdits();
    }
    void navigate(const std::function<void(QDialog&, QTreeWidget&)>& steps) {
        inDialog([&] { click(editor("/new"), "navigator"); },
                 [&](QDialog& dialog) { steps(dialog, control<QTreeWidget>(dialog, "tree")); });
    }

    HostSelection selection;
};

TEST_F(Graphics, TakesReplacesAndAddsParcelsAndNumbersThem) {
    // With nothing selected the window steps off the map, to the screen's right, for the user to select there.
    QWidget& window = *form->window();
    const QRect screen = window.screen()->availableGeometry();
    window.setGeometry(screen.adjusted(40, 40, -40, -40));
    take("/new", {});
    EXPECT_TRUE(doc.ui.said("не выбрано ни одного объекта"));
    EXPECT_LE(window.frameGeometry().width(), std::max(screen.width() / 3 + 2, window.minimumSizeHint().width() + 20));
    EXPECT_NEAR(window.frameGeometry().right(), screen.right(), 2);
    take("/new", {featureOf(box(20, 0, 40, 30))});
    EXPECT_EQ(labelsOf(formed().at(0)), "н1 н2 н3 н4 н1");
    take("/old", {featureOf(box(0, 0, 40, 30), "50:1:1:7")});
    EXPECT_EQ(cell("points", 1, 1) + " " + cell("points", 1, 2) + " " + cell("points", 1, 3), "2 537830.33 1345340.17");

    take("/new", {featureOf(box(0, 0, 20, 30))}); // cancelled
    EXPECT_EQ(formed().size(), 1U);
    doc.ui.answers = {Button::No};
    take("/new", {featureOf(box(0, 0, 20, 30))});
    EXPECT_EQ(labelsOf(formed().at(1)), "1 н1 н2 4 1");
    EXPECT_EQ(view("parcels").focusedRow(), 3);
    screenshot(*form, "graphics-field");
    doc.ui.answers = {Button::Yes};
    take("/new", {featureOf(box(0, 0, 10, 30))});
    EXPECT_EQ(cell("parcels", 0, 4) + " " + QString::number(view("parcels").model()->rowCount()), "300 3");

    const auto restore = qScopeGuard([before = gisType()] { setGisType(before); });
    setGisType(TGisType::gtGeomedia);
    take("/new", {featureOf(box(0, 0, 20, 30))});
    EXPECT_TRUE(doc.ui.said("GeoMedia"));
}

TEST_F(Graphics, HalvesLoseTheNumberOfTheirSourceAndAnotherSystemAsks) {
    selection.coordSysClause = R"(CoordSys NonEarth Units "m" Bounds (0,0) (9000000,9000000))";
    take("/new", {featureOf(box(0, 0, 20, 30), "50:1:1:7"), featureOf(box(20, 0, 40, 30), "50:1:1:7"),
                  featureOf(box(40, 0, 60, 30), "50:1:1:8")});
    EXPECT_EQ(cell("parcels", 0, 2) + cell("parcels", 3, 2) + cell("parcels", 6, 2), "50:1:1:8");

    selection.coordSysClause = R"(CoordSys NonEarth Units "m" Bounds (0,0) (8000000,8000000))";
    doc.ui.answers = {Button::No};
    take("/new", {featureOf(box(60, 0, 80, 30))});
    selection.coordSysClause = R"(CoordSys Earth Projection 8, 1001, "m", 39, 0, 1, 7500000, 0)";
    doc.ui.answers = {Button::No, Button::No};
    take("/new", {featureOf(box(80, 0, 90, 30))});
    EXPECT_TRUE(doc.ui.said("Система координат выбранных объектов отличается"));
    EXPECT_EQ(formed().size(), 4U);
}

/// The graphics of a forester's document: cutting areas.
class CuttingAreas : public Graphics {
protected:
    CuttingAreas() : Graphics("Forest/ForestTaxationDescriptionCuttingArea.xml") {}
};

TEST_F(CuttingAreas, SpeakOfCuttingAreasAndNotOfTheRegistry) {
    take("/new", {featureOf(box(0, 0, 20, 30))});
    const auto captions = [&](const QString& name) {
        QStringList shown;
        for (int column = 0; column < view(name).model()->columnCount(); ++column)
            shown << view(name).model()->headerData(column, Qt::Horizontal).toString();
        return shown;
    };
    EXPECT_EQ(cell("parcels", 0, 0), "Лесосека");
    EXPECT_EQ(formed()[0].attr("ObjectType"), "Лесосека");
    EXPECT_EQ(captions("parcels").join('|'), "Объект|Обозначение|Номер|Номер контура|Площадь");
    EXPECT_EQ(captions("points").join('|'), "Контур|Номер|X (север)|Y (восток)|Статус");
    navigate([](QDialog& dialog, QTreeWidget& tree) {
        EXPECT_THAT(tree.topLevelItem(0)->text(0), HasText("Лесосека"));
        dialog.reject();
    });
}

TEST_F(Graphics, CellsEditTheGeometry) {
    take("/new", {featureOf(box(0, 0, 20, 30))});
    doc->setModified(false);
    typeCell("parcels", 0, 1, ":ЗУ1");
    EXPECT_EQ(formed()[0].attr("Definition"), ":ЗУ1");
    EXPECT_TRUE(doc->isModified());

    typeCell("points", 0, 2, "537840,33"); // X is the northing; the closing point follows
    EXPECT_EQ(cell("parcels", 0, 4) + " " + cell("points", 4, 2) + " " + cell("bounds", 3, 3), "700 537840.33 40.00");
    const Parcel before = formed()[0];
    typeCell("points", 0, 2, "север");
    typeCell("points", 0, 1, "т1");
    EXPECT_TRUE(doc.ui.said("не является числом") && doc.ui.said("Номер точки") && formed()[0] == before);

    typeCell("points", 1, 5, "0,25");
    click(editor("/new"), "copyToAll");
    EXPECT_EQ(cell("points", 0, 5) + cell("points", 3, 5) + cell("points", 4, 5), "0.250.250.25");

    click(editor("/new"), "addPoint");
    EXPECT_EQ(labelsOf(formed()[0]) + " " + cell("points", 2, 2), "н1 н2 н3 н4 н5 н1 537815.33");
    doc.ui.answers = {Button::Yes, Button::Yes};
    click(editor("/new"), "deletePoint");
    EXPECT_EQ(cell("points", 2, 2), "537800.33");
    click(editor("/new"), "deleteParcel");
    EXPECT_EQ(view("points").model()->rowCount(), 0);
}

TEST_F(Graphics, TheNavigatorReordersAndNeverRevivesADeletedEntry) {
    formed() = {parcelOf(":ЗУ1", {box(0, 0, 20, 30), box(50, 0, 60, 10)}), parcelOf(":ЗУ2", {box(20, 0, 40, 30)}),
                parcelOf(":ЗУ3", {box(70, 0, 80, 30)})};
    doc["/new"].geometryChanged();
    const std::vector<Parcel> before = formed();
    const auto edit = [&](QDialog& dialog, QTreeWidget& tree) {
        const auto press = [&](QTreeWidgetItem* entry, const char* button) {
            tree.setCurrentItem(entry);
            doc.ui.answers = {Button::Yes};
            click(dialog, button);
        };
        EXPECT_EQ(tree.topLevelItem(0)->text(0), "Земельный участок Id: 0 :ЗУ1 площадь: 700 погрешность: 0");
        press(tree.topLevelItem(2), "BtnDel");
        press(tree.topLevelItem(1), "BtnAdd");
        EXPECT_EQ(tree.topLevelItem(2)->text(0), "Земельный участок Id: 2");
        QTreeWidgetItem* first = tree.topLevelItem(0);
        press(first->child(1)->child(0), "BtnDel"); // an outer ring takes its contour with it
        press(first->child(0), "BtnAddCHild");
        press(first->child(0)->child(1), "BtnUp");
        press(first->child(0)->child(0), "BtnDown");
        press(first->child(0)->child(0), "BtnAddCHild");
        press(first, "BtnDown");
        screenshot(dialog, "graphics-navigator");
    };
    navigate(edit);
    EXPECT_TRUE(formed() == before);
    navigate([&](QDialog& dialog, QTreeWidget& tree) {
        edit(dialog, tree);
        click(dialog, "ok");
    });

    EXPECT_TRUE(doc.ui.said("На этом уровне нельзя добавить вложенные строки."));
    ASSERT_EQ(formed().size(), 3U);
    EXPECT_EQ(formed()[1].attr("Definition") + " " + formed()[1].attr("Area"), ":ЗУ1 600");
    EXPECT_EQ(labelsOf(formed()[1]), "н1 н2 н3 н4 н1|");
    EXPECT_FALSE(formed()[1].contours[0].rings[1].isOuter());
    EXPECT_EQ(formed()[2].attr("Definition") + labelsOf(formed()[2]) + formed()[2].attr("Area"), "0");
    EXPECT_EQ(cell("parcels", view("parcels").focusedRow(), 1), ":ЗУ1");
}

TEST_F(Graphics, AFormulaIsChosenFromAContour) {
    formed() = {parcelOf(":ЗУ1", {box(0, 0, 20, 30)})};
    formed()[0].contours[0].setAttr("Formula", "?P=v600");
    for (const bool contour : {true, false}) {
        QString formula;
        inDialog([&] { formula = form->context().extensions.chooseFormula(form->context()); },
                 [&](QDialog& dialog) {
                     auto& tree = control<QTreeWidget>(dialog, "tree");
                     tree.setCurrentItem(contour ? tree.topLevelItem(0)->child(0) : tree.topLevelItem(0));
                     click(dialog, "ok");
                 });
        EXPECT_EQ(formula, contour ? "∆P=√600" : "");
        EXPECT_EQ(doc.ui.said("Формула не найдена."), !contour);
    }
}

TEST_F(Graphics, RecalculationAsksFirst) {
    formed() = {parcelOf(":ЗУ1", {box(0, 0, 20, 30)})};
    inDialog([&] { RecalcGeo(*doc, doc.ui); },
             [](QDialog& dialog) { EXPECT_FALSE(control(dialog, "chkSurvey").isEnabled()); });
    EXPECT_TRUE(doc.ui.messages.isEmpty() && !doc["/new"].geometry()->TestBounds());
    inDialog([&] { RecalcGeo(*doc, doc.ui); }, [](QDialog& dialog) { click(dialog, "ok"); });
    EXPECT_EQ(doc.ui.messages.join('|') + " " + cell("bounds", 0, 2),
              "Расчет завершен.\n\nОбразуемые участки: изменены номера или статус точек (4): без номера → н1, "
              "без номера → н2, без номера → н3, без номера → н4. н2");
}

TEST_F(Graphics, LibreOfficeOpensTheProtocolOfTheAnalysis) {
    GraphAnalitics(*doc, doc.ui);
    EXPECT_EQ(doc.ui.messages.join('|'), "Не найдена графика образуемых.");

    formed() = {parcelOf(":ЗУ1", {box(0, 0, 20, 30)}), parcelOf(":ЗУ2", {{{200, 0}, {210, 10}, {210, 0}, {200, 12}}})};
    take("/old", {featureOf(box(15, 10, 40, 40), "50:1:1:7")});
    take("/blocks", {featureOf(box(0, 0, 100, 100), "50:1:1")});
    GraphAnalitics(*doc, doc.ui);
    ASSERT_EQ(doc.ui.opened.size(), 1);
    // Its closing words count the checks that the protocol marks as failed.
    std::map<QString, int> verdicts;
    for (const docx::Table& table : docx::Document::load(doc.ui.opened[0]).tables())
        for (int row = 1; row <= table.rowCount(); ++row)
            if (const auto verdict = table.findCell(row, 2))
                ++verdicts[verdict->plainText()];
    ASSERT_GT(verdicts["с ошибками"], 0);
    EXPECT_EQ(doc.ui.messages.last(), Format("Проверка закончена: найдены ошибки (проверок с ошибками: %d). "
                                             "Предупреждений: %d. Подробности в протоколе анализа графики.",
                                             verdicts["с ошибками"], verdicts["предупреждение"]));
    EXPECT_THAT(tableText(docx::Document::load(doc.ui.opened[0]).table(1)),
                HasText("Объект №1 Земельный участок :ЗУ1 |/Площадь (кв.м): 600|/Проверка топологической корректности "
                        "объекта|/Проверка других образуемых|/"));

    const QString pdf = qEnvironmentVariable("KIVO_SCREENSHOTS", doc.folder.path()) + "/analysis.pdf";
    office::exportPdf(doc.ui.opened[0], pdf);
    const QStringList pages = pdfText(pdf).split('\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_THAT(pages[0].simplified(), HasText("Проверка частичного пересечения объектов с ошибками"));
    EXPECT_FALSE(pages[0].contains("предупреждение"));
    EXPECT_THAT(pages[1].simplified(), HasText("Проверка самопересечений с ошибками"));
    EXPECT_THAT(pages[1].simplified(), HasText("выходит за пределы"));
}

} // namespace
} // namespace kivo::test
