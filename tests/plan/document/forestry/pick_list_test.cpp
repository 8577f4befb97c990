#include "framework/core/files.h"
#include "plan/document/forestry/lists.h"
#include "tests/support/test.h"

namespace kivo::test {
namespace {

QString ids(const std::vector<QStringList>& rows) {
    QStringList first;
    for (const QStringList& row : rows)
        first << row.value(0) + "=" + row.value(1);
    return first.join(' ');
}

TEST(ForestPickList, AReportIsOfferedOnlyTheRatesOfItsOwnKind) {
    const TempFolder folder;
    const QString rates = folder.write("reportRate.xml", "<SimpleTable>"
                                                         "<Row id='1' name='Пожар' reportRateTypeId='1'/>"
                                                         "<Row id='2' name='Защита' reportRateTypeId=' 2 '/>"
                                                         "<Row id='3' name='Посадка' reportRateTypeId='3'/>"
                                                         "<Row id='4' name='Посев' reportRateTypeId='3'/>"
                                                         "</SimpleTable>");
    const XmlDocument definition = XmlDocument::parse("<Item><Column XPath='id'/><Column XPath='@name'/></Item>");
    const XmlNode columns = definition.root();
    const std::pair<int, const char*> cases[] = {
        {1, "1=Пожар"}, {2, "2=Защита"}, {3, "3=Посадка 4=Посев"}, {0, "1=Пожар 2=Защита 3=Посадка 4=Посев"}};
    for (const auto& [kind, offered] : cases)
        EXPECT_EQ(ids(readPickList(rates, columns, {}, {}, kind)), offered) << kind;
    // A list that names no kind is offered whole, and a field's filter still applies.
    const QString trees = folder.write("tree.xml", "<T><Row id='5' name='Сосна' g='a'/><Row id='6' name='Ель'/></T>");
    EXPECT_EQ(ids(readPickList(trees, columns, {}, {}, 3)), "5=Сосна 6=Ель");
    EXPECT_EQ(ids(readPickList(rates, columns, "name", "Посев", 3)), "4=Посев");
}

} // namespace
} // namespace kivo::test
