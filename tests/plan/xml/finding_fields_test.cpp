// A finding of the schema check says which field of the form holds the element, then where it lies in the file.

#include "plan/xml/export.h"
#include "plan/xml/validation/finding_fields.h"
#include "tests/support/example.h"

namespace kivo::test {
namespace {

TEST(Findings, NameThePageAndTheFieldBeforeThePath) {
    Example example("MPFormParcels_v08");
    const Document& form = example.document();
    const QString engineer = "Общие сведения: Кадастровый инженер, столбец «СНИЛС (11 цифр)»";
    const QString finished = "Общие сведения: Дата завершения работ";
    const QString client = "Общие сведения: Заказчики, столбец «Фамилия»";
    const struct {
        QString finding, expected;
    } cases[] = {
        {"Строка 7, /MP/GeneralCadastralWorks/Contractor/SNILS: значение «12» не подходит.",
         "Строка 7, " + engineer + ", /MP/GeneralCadastralWorks/Contractor/SNILS: значение «12» не подходит."},
        {"Строка 3, /MP/GeneralCadastralWorks: атрибут DateCadastral: значение «x» не является допустимым.",
         "Строка 3, " + finished +
             ", /MP/GeneralCadastralWorks: атрибут DateCadastral: значение «x» не является "
             "допустимым."},
        {"Строка 9, /MP/GeneralCadastralWorks/Clients/Client[2]/Person/FamilyName: длина значения (0) меньше.",
         "Строка 9, " + client +
             ", /MP/GeneralCadastralWorks/Clients/Client[2]/Person/FamilyName: длина значения "
             "(0) меньше."},
        {"Строка 4, /MP/Nothing/Here: элемент не ожидается.", "Строка 4, /MP/Nothing/Here: элемент не ожидается."},
        {"Строка 1: файл не прочитан.", "Строка 1: файл не прочитан."},
    };
    for (const auto& [finding, expected] : cases)
        EXPECT_EQ(namedFinding(form, finding), expected);

    // And so the export tells it.
    example.document().setCell("/MP/GeneralCadastralWorks/Contractor/SNILS", 0, Cell("12"));
    const ExportResult result = exportDocument(example.document(), {}, example.ui);
    EXPECT_TRUE(result.errors.join('\n').contains(engineer + ", /MP/GeneralCadastralWorks/Contractor/SNILS: "))
        << result.errors.join('\n').toStdString();
}

} // namespace
} // namespace kivo::test
