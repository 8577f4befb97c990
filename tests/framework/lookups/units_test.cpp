#include "framework/database/dataset.h"
#include "framework/lookups/units.h"
#include "framework/schema/objects/field_modes.h"
#include "framework/schema/objects/fields.h"
#include "framework/schema/objects/schema.h"
#include "framework/schema/objects/tables.h"
#include "tests/support/test.h"

#include <QLocale>

namespace kivo::lookups {
namespace {

/// The Russian notation's group separator, as the units write numbers.
QString grouped(const QString& text) {
    return QString(text).replace(' ', QLocale(QLocale::Russian, QLocale::Russia).groupSeparator());
}

TEST(Units, ValuesAreShownAndStoredInTheUnitsOwnScale) {
    TgxUnits units(nullptr);
    TgxUnit& hectares = units.Add("га", 10000, 2, true);
    EXPECT_EQ(units.FormatValue(0, 123456.7, false), "12,35");
    EXPECT_EQ(units.FormatValue(0, 1234567890.0, true), grouped("123 456,79"));
    EXPECT_EQ(V2D(hectares.DecalcValue(1.5)), 15000);
    EXPECT_EQ(V2D(hectares.DecalcValue("1,5")), 15000);
    EXPECT_EQ(hectares.GetDisplayFormat(true), "#,##0.00");
    EXPECT_EQ(hectares.GetDisplayFormat(false), "0.00");
    EXPECT_EQ(V2D(hectares.CalcValue(Variant::null())), 0);

    units.Add("м²", 1, -1, false);
    EXPECT_EQ(units.FormatValue(1, 1.25, true), "1,25");
    EXPECT_EQ(units.FormatValue(1, 3.0, true), "3");
    EXPECT_EQ(units.GetDisplayFormat(1, true), "0.###############");
    // Text holding group separators reads as the number; text that is no number stays as it is; nothing is empty.
    EXPECT_EQ(units.FormatValue(0, grouped("1 234 567,8"), false), "123,46");
    EXPECT_EQ(units.FormatValue(0, "около гектара", false), "около гектара");
    EXPECT_EQ(units.FormatValue(0, Variant::null(), false), "");

    // No unit: the value as it is.
    EXPECT_EQ(V2D(units.CalcValue(-1, 12.5)), 12.5);
    EXPECT_EQ(units.GetDisplayFormat(-1, true), "#,##0.##");
    db::DataField bare{.name = "AREA", .caption = "Площадь"};
    EXPECT_EQ(units.FindByField(bare), -1);
    EXPECT_EQ(units.GetDisplayLabel(bare), "");
    EXPECT_EQ(units.GetDisplayFormat(bare), "");
    QStringList names;
    units.FillNames(names);
    EXPECT_EQ(names, QStringList({"га", "м²"}));
}

TEST(Units, AreaFieldsOfTheSchemaShowTheirUnitWhileTheListLives) {
    schema::registerDictionary();
    auto dictionary = schema::TjzSchema::createSchema(schema::TjzSchemaWorkMode::wmSystem);
    dictionary->OpenFile(test::sourcePath("dictionary/examples/Реестр участков.xml"));
    schema::TjzTable& parcels = *dictionary->TableByBaseName("PARCELS");
    schema::TjzField* area = nullptr;
    for (int i = 0; i < parcels.Fields().GetCount(); ++i)
        if (auto* field = static_cast<schema::TjzField*>(parcels.Fields().GetItem(i));
            field->FieldMode() && field->FieldMode()->Represent() == schema::TjzRepresentation::rpArea)
            area = field;
    ASSERT_NE(area, nullptr);
    schema::TjzFieldMode& mode = *area->FieldMode();
    mode.Edit();
    mode.SetClassChapter(2);
    mode.Post();
    {
        TgxUnits units(dictionary.get());
        addAreaUnits(units);
        ASSERT_TRUE(dictionary->OnAreaFieldGetText);
        EXPECT_EQ(dictionary->OnAreaFieldGetText(*area, 12500.0), "1,2500");
        db::DataField shown{.name = area->GetBaseName(), .caption = "Площадь", .tag = area};
        EXPECT_EQ(units.GetDisplayLabel(shown), "Площадь, га");
        EXPECT_EQ(units.GetDisplayFormat(shown), "#,##0.0000");
    }
    // The list has gone: the schema keeps no handler of it.
    EXPECT_FALSE(dictionary->OnAreaFieldGetText);
}

} // namespace
} // namespace kivo::lookups
