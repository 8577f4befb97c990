#include "plan/document/description/builder.h"
#include "plan/document/description/kinds.h"
#include "plan/document/document.h"
#include "plan/document/settings/editor_settings.h"
#include "plan/forestry/declaration/copy.h"
#include "tests/support/test.h"

using namespace kivo;
using namespace kivo::test;

namespace {

const QString tables[] = {"/forestDeclaration/harvestingWood", "/forestDeclaration/harvestingObject",
                          "/forestDeclaration/otherUsageTypes", "/forestDeclaration/otherUsageObjects"};

/// The meaning of a column by its path below "row/": cutting values of the wood table stand beside the location.
QString meaningOf(QString path) {
    if (path.contains("/row/"))
        path = path.mid(path.indexOf("/row/") + 5);
    if (path.startsWith("cutting/"))
        return path.mid(8);
    return path;
}

} // namespace

TEST(DeclarationCopy, EveryPairKeepsEachColumnsMeaning) {
    ScriptedUi ui;
    const DocumentKind kind = DocumentKinds::shipped().bySchema("ForestDeclaration.xml").value();
    for (int to = 0; to < 4; ++to)
        for (int from = 0; from < 4; ++from) {
            if (to == from)
                continue;
            std::unique_ptr<Document> document = makeDocument(kind.file, EditorSettings(), ui);
            Table& source = *document->tableByXSDPath(tables[from]);
            Table& target = *document->tableByXSDPath(tables[to]);
            target.setRowCount(3);
            target.setCell(2, 0, QString("stays?"));
            source.setRowCount(2);
            for (int row = 0; row < 2; ++row)
                for (int column = 0; column < source.columnCount(); ++column)
                    source.setCell(row, column, meaningOf(source.column(column).XSDPath) + QString::number(row));
            forest::CopyDeclarationTable(*document, to, from);
            ASSERT_EQ(target.rowCount(), 2) << to << "<" << from;
            const bool objects = (to == 1 || to == 3) && (from == 1 || from == 3);
            for (int row = 0; row < 2; ++row)
                for (int column = 0; column < target.columnCount(); ++column) {
                    const QString meaning = meaningOf(target.column(column).XSDPath);
                    const QString text = target.text(row, column);
                    if (meaning == "number") {
                        EXPECT_EQ(text, QString::number(row + 1));
                    } else if (to == 0 && meaning == "unitType") {
                        EXPECT_EQ(text, "113=Кубический метр");
                    } else if (!text.isEmpty()) { // whatever is written comes from the column of the same meaning
                        EXPECT_EQ(text, meaning + QString::number(row)) << to << "<" << from << " " << meaning;
                    }
                }
            // The location, the species and the cutting's volume always go across.
            for (const char* path : {"location/subforestry", "location/taxationUnit"})
                EXPECT_EQ(target.text(1, target.columnIndex(tables[to] + "/row/" + path)), meaningOf(path) + "1");
            const QString volume = tables[to] + (to == 0 ? "/row/volume" : "/row/cutting/volume");
            const QString tree = tables[to] + (to == 0 ? "/row/tree" : "/row/cutting/tree");
            EXPECT_EQ(target.text(0, target.columnIndex(volume)), "volume0") << to << "<" << from;
            EXPECT_EQ(target.text(0, target.columnIndex(tree)), "tree0") << to << "<" << from;
            const QString object = target.text(0, target.columnIndex(tables[to] + "/row/object"));
            EXPECT_EQ(object, objects ? "object0" : "") << to << "<" << from;
        }
}
