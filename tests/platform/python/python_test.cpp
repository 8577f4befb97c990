#include "framework/core/quoting.h"
#include "platform/python/host.h"
#include "platform/python/host_selection.h"
#include "platform/python/module_entry.h"
#include "platform/python/python_bridge.h"
#include "tests/support/test.h"

#include "platform/python/python_api.h"

#include <ogr_geometry.h>

namespace kivo {
namespace {

using test::errorOf;

class Python : public testing::Test {
protected:
    /// The older entry starts the interpreter.
    static void SetUpTestSuite() {
        runLegacyEntry({"legacy"}, [] { ExecuteString("opened = 'legacy' in __import__('sys').modules"); });
    }
};

TEST_F(Python, ScriptsShareTheMainNamespaceAndKeepAnyText) {
    EXPECT_EQ(EvaluateString("opened"), "True");
    const QString hostile = "Участок \"1\" '; import os \\\n%s №𝄞";
    ExecuteStrings({"def same(text):", "   return text"});
    pyDo("name = same(%s)", pythonString(hostile));
    EXPECT_EQ(EvaluateString("name"), hostile);
}

TEST_F(Python, ErrorsReachTheCallerAndLeaveTheHostRunning) {
    EXPECT_THAT(errorOf([] { ExecuteString("raise ValueError('нет слоя')"); }), HasText("ValueError: нет слоя"));
    EXPECT_THAT(errorOf([] { EvaluateString("1 +"); }), HasText("SyntaxError"));
    EXPECT_THAT(errorOf([] { pyDo("raise SystemExit(3)"); }), HasText("SystemExit"));
    EXPECT_EQ(EvaluateString("1 + 1"), "2");
}

TEST_F(Python, ModuleFunctionsReturnZeroSetTheGisKindAndReportFailures) {
    static QStringList shown;
    const PyGILState_STATE state = PyGILState_Ensure();
    PyObject* module = createModule({"sample",
                                     {{"Fail", [] { ExecuteString("1 / 0"); }}, {"Cancel", [] { throw EAbort(); }}},
                                     [](const QString& message) { shown << message; }});
    PyModule_AddObject(PyImport_AddModule("__main__"), "sample", module);
    PyGILState_Release(state);

    setGisType(TGisType::gtNone);
    EXPECT_EQ(EvaluateString("sample.Fail(1, x=2), sample.Fail.__doc__"), "(0, 'Fail')");
    EXPECT_EQ(gisType(), TGisType::gtDadezu);
    qputenv("KIVO_GIS", "mapinfo");
    EXPECT_EQ(EvaluateString("sample.Cancel()"), "0");
    qunsetenv("KIVO_GIS");
    EXPECT_EQ(gisType(), TGisType::gtMapInfo);
    EXPECT_THAT(shown, testing::ElementsAre(HasText("ZeroDivisionError")));
}

std::vector<HostShape> shapesOf(const char* wkt) {
    OGRGeometry* parsed = nullptr;
    OGRGeometryFactory::createFromWkt(wkt, nullptr, &parsed);
    const OGRGeometryUniquePtr geometry(parsed);
    QByteArray wkb(int(geometry->WkbSize()), 0);
    geometry->exportToWkb(wkbNDR, reinterpret_cast<unsigned char*>(wkb.data()), wkbVariantIso);
    return shapesFromWkb(wkb);
}

TEST(HostShapes, KeepHolesAndRecogniseCircles) {
    const auto shapes = shapesOf("GEOMETRYCOLLECTION(MULTIPOLYGON(((0 0,9 0,9 9,0 0),(5 1,8 1,8 4,5 1))),POINT(3 4),"
                                 "CURVEPOLYGON(CIRCULARSTRING(95 200,105 200,95 200)))");
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_EQ(shapes[0].kind, HostShape::Kind::Polygon);
    EXPECT_EQ(shapes[0].rings.at(1).at(2), QPointF(8, 4));
    EXPECT_EQ(shapes[1].kind, HostShape::Kind::Point);
    EXPECT_EQ(shapes[2].kind, HostShape::Kind::Circle);
    EXPECT_NEAR(shapes[2].radius, 5, 1e-6);
    EXPECT_NEAR(shapes[2].rings[0][0].x(), 100, 1e-6);
}

} // namespace
} // namespace kivo
