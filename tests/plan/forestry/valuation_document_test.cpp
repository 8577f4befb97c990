#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/settings.h"
#include "plan/document/description/builder.h"
#include "plan/document/document.h"
#include "plan/forestry/valuation/calculation.h"
#include "plan/forestry/valuation/mdo_control.h"
#include "plan/parcels/plan_geometry.h"
#include "platform/mapbasic/mapinfo.h"
#include "tests/support/environment.h"
#include "tests/support/scripted_ui.h"

#include <QDir>
#include <QFile>
#include <QRectF>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace kivo::forest {
namespace {

using test::runTool;

/// The shipped valuation kind over the shipped sample stands, with parcels in a work folder of its own.
class ValuationDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString file = productPath("Apps64") + "/Valuation/Valuation.xml";
        if (!QFile::exists(file))
            GTEST_SKIP() << "the product has no valuation kind";
        registerValuationProgram();
        setGisType(TGisType::gtMapInfo);
        document = makeDocument(file, {}, ui);
        document->setWorkFolder(work.path());
        document->setValue("/DovoToGKN/MdoPath", productPath("XSDSchemes") + "/Valuation/МДО/mdo.mbx");
        document->ControlByXSDPath("/DovoToGKN/Title/CalcStyle")->setItemIndex(0);
        control.WorkPath = work.path();
    }
    void TearDown() override { setGisType(TGisType::gtQGIS); }

    /// Parcels as rectangles in the stands' plane, each named and numbered.
    void parcels(const std::vector<std::tuple<int, QString, QRectF>>& boxes) {
        PlanGeometry& geometry = *document->geometryByName("NewParcel");
        geometry.setAttr("CoordSys", "CoordSys Earth Projection 8, 104, \"m\", 39, 0, 0.9996, 500000, 0");
        for (const auto& [id, name, box] : boxes) {
            Parcel parcel;
            parcel.setAttr("CadastralNumber", QString::number(id));
            parcel.setAttr("Definition", name);
            EntitySpatial ring;
            for (const QPointF corner : {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()})
                ring.ordinates.push_back({QString(), {corner.x(), corner.y()}});
            parcel.contours.push_back({{}, {ring}});
            geometry.parcels.push_back(parcel);
        }
        writeParcelGraphics(geometry, work.path(), mi);
    }

    CalculationContext context() {
        return {
            *document, &control, mi, ui, [this] { ++saved; }, [this](const QStringList& lines) { messages = lines; }};
    }

    QString sql(const QString& table, const QString& query) const {
        return QString::fromUtf8(
            runTool("ogrinfo", {"-ro", "-q", "-dialect", "SQLite", "-sql", query, work.path(table)}).output);
    }

    test::ScriptedUi ui;
    test::TempFolder work;
    MapInfo mi{startMapInfoServer(false)};
    MdoControl control{mi};
    std::unique_ptr<Document> document;
    QStringList messages;
    int saved = 0;
};

TEST_F(ValuationDocumentTest, AParcelsHoleIsLeftOutOfItsStands) {
    parcels({{1, "Участок", QRectF(1330500, 475300, 200, 200)}});
    PlanGeometry& geometry = *document->geometryByName("NewParcel");
    EntitySpatial hole;
    hole.setAttr("BoundType", parcel_text::innerRing);
    for (const QPointF corner :
         {QPointF(1330550, 475350), QPointF(1330650, 475350), QPointF(1330650, 475450), QPointF(1330550, 475450)})
        hole.ordinates.push_back({QString(), {corner.x(), corner.y()}});
    geometry.parcels[0].contours[0].rings.push_back(hole);
    writeParcelGraphics(geometry, work.path(), mi);
    ASSERT_TRUE(CalcMdo(context())) << ui.messages.join('\n').toStdString();
    const QString areas = sql("Lots.tab", "SELECT ROUND(SUM(Vydel_Area), 4) AS a FROM Lots");
    EXPECT_TRUE(areas.contains("a (Real) = 3")) << areas.toStdString();
}

TEST_F(ValuationDocumentTest, CalculatesTheStandsOfTwoParcelsIntoTheWorkFolder) {
    // Parcel 1 lies over four stands; parcel 2, named with quotes and a line break, inside one.
    parcels({{1, "Участок \"Северный\"", QRectF(1330500, 475300, 200, 200)},
             {2, "Участок\nЮжный", QRectF(1331020, 475620, 100, 100)}});
    ASSERT_TRUE(CalcMdo(context())) << ui.messages.join('\n').toStdString();
    EXPECT_EQ(saved, 1);
    EXPECT_TRUE(messages.join('\n').contains(sampleRatesNotice)) << messages.join('\n').toStdString();
    ASSERT_EQ(control.stands().records.size(), 5u);
    EXPECT_FALSE(control.species().records.empty());
    EXPECT_THAT(ui.messages.last().toStdString(),
                testing::StartsWith("Расчет МДО выполнен: выделов в таблице насаждений — 5"));

    // Cyrillic and every column come back through GDAL; the pieces add up to the parcels.
    const QString areas =
        sql("Lots.tab", "SELECT Parcel_Id, ROUND(SUM(Vydel_Area), 4) AS a FROM Lots GROUP BY Parcel_Id");
    EXPECT_TRUE(areas.contains("a (Real) = 4")) << areas.toStdString();
    EXPECT_TRUE(areas.contains("a (Real) = 1")) << areas.toStdString();
    const QString columns = QString::fromUtf8(runTool("ogrinfo", {"-ro", "-so", "-al", work.path("Lots.tab")}).output);
    for (const MdoField& field : standFields())
        if (QString(field.name) != "Parcel_Name") {
            EXPECT_TRUE(columns.contains(QString(field.name) + ": ")) << field.name;
        }
    const QString wrong =
        sql("Lots_structure.tab", "SELECT COUNT(*) AS n FROM Lots_structure WHERE DREV_DELOV <> "
                                  "DREV_KRUP + DREV_SRED + DREV_MELK OR DREV_LIKVID <> DREV_DELOV + DREV_DROVA");
    EXPECT_TRUE(wrong.contains("n (Integer) = 0")) << wrong.toStdString();
    mi.miCloseTable("Участки");
    const QString names = sql("Участки.tab", "SELECT Name FROM Участки WHERE Id = 1");
    EXPECT_TRUE(names.contains("Участок \"Северный\"")) << names.toStdString();
}

TEST_F(ValuationDocumentTest, RefusalsSayWhyAndKeepThePreviousTables) {
    parcels({{1, "Участок", QRectF(1330500, 475300, 200, 200)}});
    ASSERT_TRUE(CalcMdo(context()));
    const QByteArray before = readFile(work.path("Lots.dat"));

    setGisType(TGisType::gtQGIS);
    EXPECT_FALSE(CalcMdo(context()));
    EXPECT_TRUE(ui.said("запустите Киво командой «kivo --gis mapinfo»"));
    setGisType(TGisType::gtMapInfo);

    document->ControlByXSDPath("/DovoToGKN/Title/CalcStyle")->setItemIndex(-1);
    EXPECT_FALSE(CalcMdo(context()));
    EXPECT_TRUE(ui.said("Не выбран тип расчета."));
    document->ControlByXSDPath("/DovoToGKN/Title/CalcStyle")->setItemIndex(0);

    document->geometryByName("NewParcel")->setAttr("CoordSys", "CoordSys Earth\"\nClose All");
    EXPECT_FALSE(CalcMdo(context()));
    EXPECT_TRUE(ui.said("Система координат графики не распознана."));
    document->geometryByName("NewParcel")->setAttr("CoordSys", "");

    // A parcel without graphics is named, the run fails, and the old tables stay.
    document->geometryByName("NewParcel")->parcels[0].contours.clear();
    EXPECT_FALSE(CalcMdo(context()));
    EXPECT_TRUE(ui.said("Не найден GUID графики для участка Участок."));
    EXPECT_TRUE(ui.messages.last().startsWith("Расчет МДО не выполнен")) << ui.messages.last().toStdString();
    EXPECT_EQ(readFile(work.path("Lots.dat")), before);
}

/// A copy of the shipped valuation folder, without the files that `leaveOut` names.
QString copyOfValuationFolder(const test::TempFolder& into, const QStringList& leaveOut) {
    const QString shipped = productPath("XSDSchemes") + "/Valuation/МДО/";
    for (const QString& file : listFiles(shipped, {}, true)) {
        const QString relative = QDir(shipped).relativeFilePath(file);
        if (!leaveOut.contains(QFileInfo(relative).completeBaseName()))
            into.write("МДО/" + relative, readFile(file));
    }
    return into.path("МДО/mdo.mbx");
}

TEST_F(ValuationDocumentTest, WhatIsMissingOrDamagedIsNamedTheDataFileSavedAndTheTablesKept) {
    parcels({{1, "Участок", QRectF(1330500, 475300, 200, 200)}});
    ASSERT_TRUE(CalcMdo(context()));
    const QByteArray lots = readFile(work.path("Lots.dat")), species = readFile(work.path("Lots_structure.dat"));
    const test::TempFolder copies;
    const QString withoutStands = copyOfValuationFolder(copies, {"Les_Vydel"});

    struct Case {
        const char* what;
        std::function<void()> prepare;
        QString said;
    };
    const std::vector<Case> cases = {
        {"a missing valuation folder",
         [&] { document->setValue("/DovoToGKN/MdoPath", copies.path("нет такой/mdo.mbx")); }, "Не найдена папка МДО"},
        {"a valuation folder without the stand layer", [&] { document->setValue("/DovoToGKN/MdoPath", withoutStands); },
         "Les_Vydel"},
        // Cancelling the choice of a work folder when the document is saved leaves it without one.
        {"no work folder", [&] { document->setWorkFolder({}); }, "Не задана рабочая папка документа"},
    };
    const QString shipped = document->GetValueByXSDPath("/DovoToGKN/MdoPath", true, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        ui.messages.clear();
        const int savedBefore = saved;
        EXPECT_FALSE(CalcMdo(context()));
        EXPECT_EQ(saved, savedBefore + 1);
        EXPECT_TRUE(ui.messages.join('\n').contains(c.said)) << ui.messages.join('\n').toStdString();
        EXPECT_EQ(readFile(work.path("Lots.dat")), lots);
        EXPECT_EQ(readFile(work.path("Lots_structure.dat")), species);
        document->setValue("/DovoToGKN/MdoPath", shipped);
        document->setWorkFolder(work.path());
    }

    // A damaged stand table is named when the grid loads it, shows nothing and is not written over.
    const QByteArray damaged = readFile(work.path("Lots.tab")).replace("Definition Table", "Definition Tab\x01le");
    writeFile(work.path("Lots.tab"), damaged);
    control.MdoPath = mdoFolder(*document);
    try {
        control.Load();
        ADD_FAILURE() << "a damaged Lots.tab loaded";
    } catch (const std::exception& error) {
        const QString text = errorText(error);
        EXPECT_TRUE(text.contains("Lots.tab")) << text.toStdString();
        EXPECT_TRUE(text.contains(QRegularExpression("[а-яА-Я]"))) << text.toStdString();
    }
    EXPECT_TRUE(control.stands().records.empty());
    EXPECT_TRUE(control.species().records.empty());
    EXPECT_EQ(readFile(work.path("Lots.tab")), damaged);
    EXPECT_EQ(readFile(work.path("Lots.dat")), lots);
}

} // namespace
} // namespace kivo::forest
