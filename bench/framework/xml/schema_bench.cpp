#include "bench/support/measure.h"
#include "framework/xml/xsd_library.h"

using namespace kivo;

KIVO_BENCHMARK(extractSchema) {
    const QString schema =
        test::agencyPath("xsd/egrn_extracts_v01/Commons/extract_v01/extract_cadastral_plan_territory_v01.xsd");
    if (!QFileInfo::exists(schema))
        return;
    test::TempFolder folder;
    const QString instance = folder.write("empty.xml", "<x/>");
    const double ours = bench::seconds([&] {
        xsd::TXSDLibrary library;
        library.LoadXSD(schema);
    });
    // xmllint compiles the schema and then rejects the empty document, which costs it nothing.
    const double xmllint = bench::seconds([&] { test::runTool("xmllint", {"--noout", "--schema", schema, instance}); });
    bench::reportRatio("the registry's extract schema with its imports / xmllint --schema", ours, xmllint, 2);
}
