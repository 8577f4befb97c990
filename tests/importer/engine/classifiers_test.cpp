#include "framework/core/paths.h"
#include "importer/engine/classifiers.h"
#include "tests/support/scripted_ui.h"

#include <gtest/gtest.h>

namespace kivo::test {
namespace {

TEST(Classifiers, AllTwelveShipWithTheProduct) {
    ScriptedUi ui;
    TClassList classes;
    classes.Execute(productPath("XSDSchemes"), ui);
    EXPECT_EQ(ui.messages, QStringList());
    EXPECT_EQ(classes.GetKlassString("категории земель", "003005000000"), "Земли лесного фонда");
    EXPECT_EQ(classes.GetKlassString("Цели АИС", "142001010000"), "Для индивидуальной жилой застройки");
    EXPECT_NE(classes.GetKlassString("Вид межевого плана", "1"), "");
    EXPECT_EQ(classes.GetKlassString("Права АИС", "003005000000"), "");
}

TEST(Classifiers, OnlyAFolderNamedMpRedirects) {
    for (const auto& [schemas, wanted] : {std::pair("/p/MP/XSDSchemes", "/p/XSD/KPT/KPT_v09/"),
                                          {"/p/MPEG/XSDSchemes", "/p/MPEG/XSDSchemes/KPT_v09/"},
                                          {"/p/Apps64/XSDSchemes", "/p/XSDSchemes/KPT_v09/"}}) {
        ScriptedUi ui;
        TClassList().Execute(schemas, ui);
        EXPECT_EQ(ui.messages.size(), 11);
        EXPECT_TRUE(ui.said(QString("Не найден классификатор \"") + wanted)) << schemas;
    }
}

} // namespace
} // namespace kivo::test
