#include "bench/support/measure.h"
#include "framework/core/files.h"
#include "framework/core/text.h"
#include "framework/schema/files/xml_provider.h"
#include "framework/schema/objects/schema.h"
#include "framework/schema/objects/tables.h"

#include <QElapsedTimer>

#include <limits>
#include <malloc.h>

using namespace kivo;

namespace {

/// A schema file of `tables` tables of 20 fields, each with its primary index, a relation to the table before it, and
/// the rights of two roles on it and on one of its fields.
QString generatedSchema(const test::TempFolder& folder, int tables) {
    QString text = "<?xml version=\"1.0\" encoding=\"cp1251\"?>\n<schema>\n";
    QString fields = "<fields>\n";
    QString indices = "<Indices>\n";
    QString relations = "<relations>\n";
    QString rights = "<Rights>\n";
    text += "<tables>\n";
    int right = 0;
    for (int t = 1; t <= tables; ++t) {
        text += Format("<TjzTable Name=\"\" Tag=\"0\" PackageID=\"-1\" BaseName=\"T%d\" FullName=\"T%d\" ID=\"%d\" "
                       "Title=\"Таблица %d\" Logged=\"1\" Outer=\"0\" AspectID=\"1\" Visible=\"1\" "
                       "TreeFields=\"F%d_2\" DetailFields=\"F%d_2,F%d_3\"/>\n",
                       t, t, t, t, t, t, t);
        for (int f = 1; f <= 20; ++f) {
            const int id = (t - 1) * 20 + f;
            fields += Format("<TjzField Name=\"\" Tag=\"0\" ID=\"%d\" BaseName=\"F%d_%d\" Title=\"Поле %d\" "
                             "DataType=\"%s\" FieldModeID=\"0\" Precision=\"0\" Scale=\"0\" Length=\"%d\" "
                             "Allownull=\"%d\" TableID=\"%d\"/>\n",
                             id, t, f, f, f == 1 ? "fdInteger" : "fdString", f == 1 ? 4 : 100, f == 1 ? 0 : 1, t);
        }
        indices += Format("<TjzIndex Name=\"\" Tag=\"0\" ID=\"%d\" BaseName=\"T%d_pk\" TableID=\"%d\" "
                          "IndexType=\"itPrimary\" Unique=\"1\"><fld id=\"%d\" order=\"soAsc\"/></TjzIndex>\n",
                          t, t, t, (t - 1) * 20 + 1);
        if (t > 1)
            relations += Format("<TjzRelation Name=\"\" Tag=\"0\" ID=\"%d\" BaseName=\"R%d\" Title=\"Связь %d\" "
                                "RelationType=\"rtPhysical\" ParentFieldID=\"%d\" ChildFieldID=\"%d\" "
                                "ActionType=\"atNone\" DeleteRole=\"drRestrict\"/>\n",
                                t, t, t, (t - 2) * 20 + 1, (t - 1) * 20 + 2);
        for (int role = 1; role <= 2; ++role) {
            rights += Format("<TjzRight ID=\"%d\" RoleID=\"%d\" ObjectFullName=\"T%d\" RightType=\"rtGrantSelect\"/>\n",
                             ++right, role, t);
            rights += Format("<TjzRight ID=\"%d\" RoleID=\"%d\" ObjectFullName=\"T%d.F%d_3\" "
                             "RightType=\"rtGrantUpdate\"/>\n",
                             ++right, role, t, t);
        }
    }
    text += "</tables>\n" + fields + "</fields>\n" + indices + "</Indices>\n" + relations + "</relations>\n" + rights +
            "</Rights>\n<Roles><TjzRole ID=\"1\" BaseName=\"A\" Title=\"А\"/><TjzRole ID=\"2\" BaseName=\"B\" "
            "Title=\"Б\"/></Roles>\n</schema>\n";
    return folder.write(Format("%d.xml", tables), toAnsi(text));
}

std::shared_ptr<schema::TjzSchema> opened(const QString& file) {
    auto dictionary = schema::TjzSchema::createSchema(schema::TjzSchemaWorkMode::wmSystem);
    dictionary->OpenFile(file);
    if (!dictionary->LoadErrors().empty() || dictionary->Tables().GetCount() == 0)
        throw EgxException("Схема не открылась: " + file);
    return dictionary;
}

/// The shortest of three opens, each on fresh memory; the end of the schema, which its holder pays when it lets go,
/// is not timed.
double openSeconds(const QString& file) {
    double best = std::numeric_limits<double>::infinity();
    for (int run = 0; run < 3; ++run) {
        malloc_trim(0);
        QElapsedTimer timer;
        timer.start();
        auto dictionary = opened(file);
        best = std::min(best, timer.nsecsElapsed() / 1e9);
    }
    return best;
}

} // namespace

KIVO_BENCHMARK(SchemaFileOpenAndSave) {
    const test::TempFolder folder;
    const QString small = generatedSchema(folder, 500);
    const QString large = generatedSchema(folder, 5000);

    const double open = openSeconds(small);
    const double parse = bench::toolSeconds("xmllint", {"--noout", small});
    bench::reportRatio("schema of 500 tables of 20 fields, open / xmllint --noout", open, parse, 2);

    auto dictionary = opened(small);
    const QString copy = folder.path("copy.xml");
    const double save = bench::seconds([&] { dictionary->SaveAs(schema::GenXmlConnectionStr(copy), false); });
    const double rewrite = bench::toolSeconds("xmllint", {"--output", folder.path("rewritten.xml"), small});
    bench::reportRatio("schema of 500 tables, save / xmllint --output", save, rewrite, 2);

    const double openLarge = openSeconds(large);
    bench::reportRatio("schema of 5000 tables / 10 x 500 tables, open", openLarge, 10 * open, 1.1);
    auto largeDictionary = opened(large);
    const double saveLarge = bench::seconds([&] { largeDictionary->SaveAs(schema::GenXmlConnectionStr(copy), false); });
    bench::reportRatio("schema of 5000 tables / 10 x 500 tables, save", saveLarge, 10 * save, 1.1);
}
