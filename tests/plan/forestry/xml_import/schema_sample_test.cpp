#include "framework/core/numbers.h"
#include "framework/core/paths.h"
#include "plan/document/check/check.h"
#include "plan/document/description/builder.h"
#include "plan/document/description/kinds.h"
#include "plan/document/forestry/lists.h"
#include "plan/document/lookup.h"
#include "plan/document/storage/data_file.h"
#include "plan/forestry/xml_import/xml_import.h"
#include "plan/xml/export.h"
#include "tests/plan/forestry/xml_import/round_trip.h"
#include "tests/support/test.h"

#include <QRegularExpression>

#include <map>
#include <set>

// Files that we did not write: our schema-sample tool builds, from each schema that a forest form exports to, a
// document with every optional element and attribute, two rows of every table and each alternative of its choices
// in turn (flat rows and grouped ones where the schema allows both). Each is loaded into an empty form of its kind:
// every value it holds is written out again by the form, or belongs to a section that the closing message names.

namespace kivo::test {
namespace {

QString xsd(const QString& folder) {
    return productPath("XSDSchemes/Forest/xsd/" + folder);
}

/// The files that a declaration's or a report's sample names, by the paths of their names: the form takes them
/// from beside the sample, and the export, which needs them inside the work folder, is then whole.
const std::pair<const char*, const char*> namedFiles[] = {{"attachments/file/name", "plan.pdf"},
                                                          {"schemeHarvestingWood/row/fileID", "wood.png"},
                                                          {"schemeObject/row/fileID", "objects.png"},
                                                          {"mainScheme/row/fileID", "wood.png"},
                                                          {"objectScheme/row/fileID", "objects.png"}};
/// A rate of each report's classifier, which gives its lines' code and unit.
const std::pair<const char*, const char*> namedRates[] = {
    {"forestFireSecurity", "fireSecurity/row/reportRate/@id=103"},
    {"forestProtection", "protection/row/reportRate/@id=211"},
    {"forestReproduction", "reproduction/row/reportRate/@id=366"}};

/// Every value of a document: the texts of its elements without children and its attributes' values, each with the
/// path of local names that holds it ("@" before an attribute's name), namespace declarations left out.
std::vector<std::pair<QString, QString>> valuesOf(const XmlNode& element, const QString& path = {}) {
    std::vector<std::pair<QString, QString>> values;
    const QString here = path.isEmpty() ? element.localName() : path + "/" + element.localName();
    for (pugi::xml_attribute attribute = element.raw().first_attribute(); attribute;
         attribute = attribute.next_attribute())
        if (!QByteArray(attribute.name()).startsWith("xmlns") && *attribute.value())
            values.emplace_back(here + "/@" + QString::fromUtf8(attribute.name()),
                                QString::fromUtf8(attribute.value()));
    bool children = false;
    for (const XmlNode& child : element.children()) {
        children = true;
        for (auto& value : valuesOf(child, here))
            values.push_back(std::move(value));
    }
    if (!children && !element.text().trimmed().isEmpty())
        values.emplace_back(here, element.text().trimmed());
    return values;
}

/// A value as a comparison finds it: a number by its value, a text as it stands.
QString comparable(const QString& value) {
    if (const std::optional<double> number = TryStrToFloat(value))
        return QString::number(*number, 'g', 12);
    return value;
}

/// Whether the writers make the value anew from what the form holds, so that the form keeps no copy of it: a table's
/// number and caption in the newer layout (the older one's number is the form's own), a place's forestry (that of its
/// subforestry), a file's id and extension, a picture's id (its extension is kept where its name lacks it), the sums of
/// a group, an object's area (that of its places), a declaration's coordinate object's place (the declaration's) and
/// number, the kinds of use (ticked by the uses that the file holds), a report line's code and unit (those of its rate
/// in the rate classifier), the service block.
bool madeAnew(const QString& path) {
    static const QRegularExpression anew(
        "(^serviceInfo/|^preamble/usageType$|/content/description/|/location/forestry/|"
        "^(fireSecurity|protection|reproduction)/row/(codeLine$|unitType/)|"
        "/file/(id|extension)$|/image/id$|/resources/|/areaObject$|"
        "^locationInformation/row/(location/|(.*/)?objectNumber$)|"
        "/table/(volumes|percent|amount)/)");
    return anew.match(path).hasMatch();
}

/// The paths of the sample's values that the form's export does not hold again under the same name, made-anew ones
/// left out, a value a line.
QStringList notWrittenAgain(const QString& sampleFile, const QString& exported) {
    std::multiset<std::pair<QString, QString>> written;
    // An older row's volume of its cutting, which the form files in the row's cutting.
    const auto key = [](const QString& path, const QString& value) {
        const QString name = path.section('/', -1);
        return std::pair{name == "treeVolume" ? QString("volume") : name, comparable(value)};
    };
    for (const auto& [path, value] : valuesOf(XmlDocument::load(exported).root()))
        written.insert(key(path, value));
    QStringList lost;
    for (const auto& [path, value] : valuesOf(XmlDocument::load(sampleFile).root())) {
        const QString below = path.section('/', 1);
        if (madeAnew(below))
            continue;
        if (const auto found = written.find(key(path, value)); found != written.end())
            written.erase(found);
        else
            lost << below + "=" + value;
    }
    return lost;
}

/// The captions that the closing message names, in its order.
QStringList captionsNamed(const QStringList& messages) {
    static const QRegularExpression line(QString::fromUtf8("^«(.+)»( \\(.+\\))? — \\d+ знач"));
    QStringList captions;
    for (const QString& message : messages)
        for (const QString& text : message.split('\n'))
            if (const QRegularExpressionMatch match = line.match(text); match.hasMatch())
                captions << match.captured(1);
    return captions;
}

/// The local names of the elements that a schema's checker refuses, in their order by name.
QString refusedElements(const QByteArray& errors) {
    std::set<QString> refused;
    static const QRegularExpression element("Element '\\{[^}]*\\}([^']+)'");
    for (const QString& line : QString::fromUtf8(errors).split('\n'))
        if (const QRegularExpressionMatch match = element.match(line); match.hasMatch())
            refused.insert(match.captured(1));
    return QStringList(refused.begin(), refused.end()).join(' ');
}

struct Case {
    const char* form;
    const char* schema; // below the schema folder
    const char* root;
    QStringList named;           // the sections that the closing message names, in its order
    QStringList silent;          // what the form takes and does not give back: the last two steps of its paths
    bool agency = false;         // the schema is the forestry agency's published one, below its "forestry/xsd"
    const char* filed = nullptr; // the agency's schema of the version that the form files, where it is another
    const char* refused = "";    // what that schema refuses of the export, by local names: what the file lacks
};

TEST(ForestXmlImport, ASampleOfEverySchemaIsReadOrNamed) {
    // What the message names and what the form drops without a word are asserted whole, so that a reader that
    // starts to take a value, or stops, shows here.
    // A declaration's or a report's own sample: the descriptions of its references alone.
    const QStringList declaration43 = {QString::fromUtf8("Субъект Российской Федерации"),
                                       QString::fromUtf8("Лесничество"),
                                       QString::fromUtf8("Орган государственной власти"),
                                       QString::fromUtf8("Виды использования лесов"),
                                       QString::fromUtf8("Заготовка древесины"),
                                       QString::fromUtf8("Объекты лесной инфраструктуры"),
                                       QString::fromUtf8("Иные виды использования"),
                                       QString::fromUtf8("Иные объекты"),
                                       QString::fromUtf8("Схемы мест заготовки древесины"),
                                       QString::fromUtf8("Схемы размещения объектов"),
                                       QString::fromUtf8("Сведения о расположении лесосек и объектов")};
    // An attached file's signature in the agency's schemas is not kept: the package signs every file anew beside it,
    // and a signature of other bytes would be filed as the file's.
    const QStringList signatures = {QString::fromUtf8("Файлы вложений")};
    const QStringList usageReport = {QString::fromUtf8("Орган государственной власти"),
                                     QString::fromUtf8("Лесничество"), QString::fromUtf8("Заготовка древесины"),
                                     QString::fromUtf8("Заготовка недревесных ресурсов"),
                                     QString::fromUtf8("Мероприятия")};
    const QStringList rateReport = {QString::fromUtf8("Субъект Российской Федерации"),
                                    QString::fromUtf8("Лесничество"),
                                    QString::fromUtf8("Муниципальный район"),
                                    QString::fromUtf8("Орган государственной власти"),
                                    QString::fromUtf8("Виды использования лесов по договору"),
                                    QString::fromUtf8("Показатели отчёта")};
    // A declaration's parts that a form has no place for are named by their captions.
    const QStringList declarationParts = {
        QString::fromUtf8("Объем использования лесов в целях заготовки древесины и (или) живицы"),
        QString::fromUtf8("Создание (снос) объектов лесной инфраструктуры"),
        QString::fromUtf8("Объем использования лесов в целях, не связанных с заготовкой древесины и (или) живицы"),
        QString::fromUtf8("Создание (снос) объектов лесной, лесоперерабатывающей инфраструктуры и иных объектов"),
        QString::fromUtf8("Схемы мест заготовки древесины"),
        QString::fromUtf8("Схемы размещения объектов"),
        QString::fromUtf8("Сведения о расположении лесосек и объектов")};
    const QStringList headerAlone =
        QStringList{QString::fromUtf8("Номер декларации"),    QString::fromUtf8("Субъект Российской Федерации"),
                    QString::fromUtf8("Лесничество"),         QString::fromUtf8("Орган государственной власти"),
                    QString::fromUtf8("Подписант документа"), QString::fromUtf8("Общие сведения")} +
        declarationParts + QStringList{QString::fromUtf8("Файлы вложений")};
    // The sections named alike in projects 4.2 and 4.3.
    const QStringList named42 = {QString::fromUtf8("Лесопользователь"),
                                 QString::fromUtf8("Орган власти"),
                                 QString::fromUtf8("Перечень кварталов и лесотаксационных выделов"),
                                 QString::fromUtf8("Распределение площади по целевому назначению и категориям"),
                                 QString::fromUtf8("Таксационная характеристика лесных насаждений"),
                                 QString::fromUtf8("Загрязнение лесов"),
                                 QString::fromUtf8("Редкие и находящиеся под угрозой исчезновения виды"),
                                 QString::fromUtf8("Объекты лесной инфраструктуры"),
                                 QString::fromUtf8("Объём рубок при создании объектов"),
                                 QString::fromUtf8("Классы природной пожарной опасности"),
                                 QString::fromUtf8("Водные объекты"),
                                 QString::fromUtf8("Противопожарное обустройство"),
                                 QString::fromUtf8("Пожарная техника и оборудование"),
                                 QString::fromUtf8("Профилактика возникновения очагов вредных организмов"),
                                 QString::fromUtf8("Очаги вредных организмов"),
                                 QString::fromUtf8("Повреждение и гибель лесов"),
                                 QString::fromUtf8("Санитарно-оздоровительные мероприятия"),
                                 QString::fromUtf8("Зоны радиоактивного загрязнения"),
                                 QString::fromUtf8("Выделы в зонах радиоактивного загрязнения"),
                                 QString::fromUtf8("Земли, нуждающиеся в лесовосстановлении"),
                                 QString::fromUtf8("Плановые способы и объёмы лесовосстановления"),
                                 QString::fromUtf8("Средние ежегодные объёмы лесовосстановления"),
                                 QString::fromUtf8("Выделы, в которых планируется лесовосстановление"),
                                 QString::fromUtf8("Выделы, в которых планируется уход за лесами"),
                                 QString::fromUtf8("Площадь лесов, нуждающихся в уходе"),
                                 QString::fromUtf8("Выделы, в которых проектируются меры охраны"),
                                 QString::fromUtf8("Установленный объём заготовки древесины"),
                                 QString::fromUtf8("Выделы, в которых проектируется заготовка древесины"),
                                 QString::fromUtf8("Выделы для заготовки живицы"),
                                 QString::fromUtf8("Фонд ресурсов"),
                                 QString::fromUtf8("Выделы заготовки"),
                                 QString::fromUtf8("Объекты"),
                                 QString::fromUtf8("Мероприятия по выделам"),
                                 QString::fromUtf8("Параметры использования лесов"),
                                 QString::fromUtf8("Выделы, в которых проектируются работы"),
                                 QString::fromUtf8("Некапитальные строения"),
                                 QString::fromUtf8("Ведомость учёта деревьев"),
                                 QString::fromUtf8("Объекты капитального строительства"),
                                 QString::fromUtf8("Рекультивация нарушенных земель"),
                                 QString::fromUtf8("Изыскательские работы"),
                                 QString::fromUtf8("Структура документа"),
                                 QString::fromUtf8("Приложения")};
    // The oldest project has no document structure; else it names what 4.2 and 4.3 name.
    const auto without = [](QStringList names, const QString& name) {
        names.removeAll(name);
        return names;
    };
    // The sections named alike in projects 4.4 and 4.5.
    const QStringList named44 = {QString::fromUtf8("Лесопользователь"),
                                 QString::fromUtf8("Орган власти"),
                                 QString::fromUtf8("Перечень кварталов и лесотаксационных выделов"),
                                 QString::fromUtf8("Распределение площади по целевому назначению и категориям"),
                                 QString::fromUtf8("Таксационная характеристика лесных насаждений"),
                                 QString::fromUtf8("Загрязнение лесов"),
                                 QString::fromUtf8("Редкие и находящиеся под угрозой исчезновения виды"),
                                 QString::fromUtf8("Объекты лесной инфраструктуры"),
                                 QString::fromUtf8("Объём рубок при создании объектов"),
                                 QString::fromUtf8("Классы природной пожарной опасности"),
                                 QString::fromUtf8("Водные объекты"),
                                 QString::fromUtf8("Противопожарное обустройство"),
                                 QString::fromUtf8("Пожарная техника и оборудование"),
                                 QString::fromUtf8("Профилактика возникновения очагов вредных организмов"),
                                 QString::fromUtf8("Очаги вредных организмов"),
                                 QString::fromUtf8("Повреждение и гибель лесов"),
                                 QString::fromUtf8("Санитарно-оздоровительные мероприятия"),
                                 QString::fromUtf8("Зоны радиоактивного загрязнения"),
                                 QString::fromUtf8("Выделы в зонах радиоактивного загрязнения"),
                                 QString::fromUtf8("Земли, нуждающиеся в лесовосстановлении"),
                                 QString::fromUtf8("Плановые способы и объёмы лесовосстановления"),
                                 QString::fromUtf8("Средние ежегодные объёмы лесовосстановления"),
                                 QString::fromUtf8("Выделы, в которых планируется лесовосстановление"),
                                 QString::fromUtf8("Выделы, в которых планируется уход за лесами"),
                                 QString::fromUtf8("Площадь лесов, нуждающихся в уходе"),
                                 QString::fromUtf8("Выделы, в которых проектируются меры охраны"),
                                 QString::fromUtf8("Выделы, в которых проектируется заготовка древесины"),
                                 QString::fromUtf8("Выделы для заготовки живицы"),
                                 QString::fromUtf8("Фонд ресурсов"),
                                 QString::fromUtf8("Выделы заготовки"),
                                 QString::fromUtf8("Объекты"),
                                 QString::fromUtf8("Мероприятия по выделам"),
                                 QString::fromUtf8("Параметры использования лесов"),
                                 QString::fromUtf8("Выделы, в которых проектируются работы"),
                                 QString::fromUtf8("Некапитальные строения"),
                                 QString::fromUtf8("Ведомость учёта деревьев"),
                                 QString::fromUtf8("Объекты капитального строительства"),
                                 QString::fromUtf8("Рекультивация нарушенных земель"),
                                 QString::fromUtf8("Изыскательские работы"),
                                 QString::fromUtf8("Структура документа"),
                                 QString::fromUtf8("Приложения")};
    // The sections named alike in projects 4.6 and 4.7 (the introduction and the comments for their pictures'
    // signatures, which are not kept).
    const QStringList named46 = {QString::fromUtf8("Вид договора"),
                                 QString::fromUtf8("Орган власти"),
                                 QString::fromUtf8("Перечень кварталов и лесотаксационных выделов"),
                                 QString::fromUtf8("Распределение площади по целевому назначению и категориям"),
                                 QString::fromUtf8("Таксационная характеристика лесных насаждений"),
                                 QString::fromUtf8("Загрязнение лесов"),
                                 QString::fromUtf8("Редкие и находящиеся под угрозой исчезновения виды"),
                                 QString::fromUtf8("Объекты лесной инфраструктуры"),
                                 QString::fromUtf8("Объём рубок при создании объектов"),
                                 QString::fromUtf8("Классы природной пожарной опасности"),
                                 QString::fromUtf8("Водные объекты"),
                                 QString::fromUtf8("Противопожарное обустройство"),
                                 QString::fromUtf8("Пожарная техника и оборудование"),
                                 QString::fromUtf8("Профилактика возникновения очагов вредных организмов"),
                                 QString::fromUtf8("Очаги вредных организмов"),
                                 QString::fromUtf8("Повреждение и гибель лесов"),
                                 QString::fromUtf8("Санитарно-оздоровительные мероприятия"),
                                 QString::fromUtf8("Зоны радиоактивного загрязнения"),
                                 QString::fromUtf8("Выделы в зонах радиоактивного загрязнения"),
                                 QString::fromUtf8("Земли, нуждающиеся в лесовосстановлении"),
                                 QString::fromUtf8("Плановые способы и объёмы лесовосстановления"),
                                 QString::fromUtf8("Выделы, в которых планируется лесовосстановление"),
                                 QString::fromUtf8("Выделы, в которых планируется уход за лесами"),
                                 QString::fromUtf8("Площадь лесов, нуждающихся в уходе"),
                                 QString::fromUtf8("Выделы, в которых проектируются меры охраны"),
                                 QString::fromUtf8("Установленный объём заготовки древесины"),
                                 QString::fromUtf8("Выделы, в которых проектируется заготовка древесины"),
                                 QString::fromUtf8("Выделы для заготовки живицы"),
                                 QString::fromUtf8("Фонд ресурсов"),
                                 QString::fromUtf8("Выделы заготовки"),
                                 QString::fromUtf8("Мероприятия по выделам"),
                                 QString::fromUtf8("Параметры использования лесов"),
                                 QString::fromUtf8("Выделы, в которых проектируются мероприятия"),
                                 QString::fromUtf8("Некапитальные строения"),
                                 QString::fromUtf8("Ведомость учёта деревьев"),
                                 QString::fromUtf8("Объекты капитального строительства"),
                                 QString::fromUtf8("Выделы, в которых проектируются работы"),
                                 QString::fromUtf8("Объекты"),
                                 QString::fromUtf8("Рекультивация нарушенных земель"),
                                 QString::fromUtf8("Изыскательские работы"),
                                 QString::fromUtf8("Приложения"),
                                 QString::fromUtf8("Введение"),
                                 QString::fromUtf8("Сведения о лесопользователе"),
                                 QString::fromUtf8("Общие сведения"),
                                 QString::fromUtf8("Комментарии к общим сведениям"),
                                 QString::fromUtf8("Особо охраняемые природные территории"),
                                 QString::fromUtf8("Материалы специальных изысканий и обследований"),
                                 QString::fromUtf8("Обременения лесного участка"),
                                 QString::fromUtf8("Фонд заготовки живицы"),
                                 QString::fromUtf8("Характеристика проектируемых работ")};
    // The agency's older versions: the rows' elements that the newer layout has no place for, its signatures, and
    // in the oldest, the header's and the partner's further elements and the schemes of another layout.
    const QStringList declaration4 = {QString::fromUtf8("Заготовка древесины"),
                                      QString::fromUtf8("Объекты лесной инфраструктуры"),
                                      QString::fromUtf8("Иные виды использования"),
                                      QString::fromUtf8("Иные объекты"),
                                      QString::fromUtf8("Схемы мест заготовки древесины"),
                                      QString::fromUtf8("Схемы размещения объектов"),
                                      QString::fromUtf8("Файлы вложений")};
    const QStringList declaration30 = {QString::fromUtf8("Общие сведения"),
                                       QString::fromUtf8("Лесопользователь"),
                                       QString::fromUtf8("Заготовка древесины"),
                                       QString::fromUtf8("Объекты лесной инфраструктуры"),
                                       QString::fromUtf8("Иные виды использования"),
                                       QString::fromUtf8("Иные объекты"),
                                       QString::fromUtf8("Общая схема расположения мест проведения работ"),
                                       QString::fromUtf8("Схемы размещения лесосек и объектов"),
                                       QString::fromUtf8("Файлы вложений")};
    // The older reports' places keep the forestry that the sample gives, though the lists lack its subforestry.
    const QStringList usageReport30 = {QString::fromUtf8("Лесопользователь"), QString::fromUtf8("Файлы вложений")};
    const QStringList usageReport3 = {QString::fromUtf8("Орган государственной власти"),
                                      QString::fromUtf8("Лесничество"),
                                      QString::fromUtf8("Лесопользователь"),
                                      QString::fromUtf8("Заготовка древесины"),
                                      QString::fromUtf8("Заготовка недревесных ресурсов"),
                                      QString::fromUtf8("Мероприятия"),
                                      QString::fromUtf8("Файлы вложений")};
    const QStringList rateReport30 = {QString::fromUtf8("Файлы вложений")};
    const Case cases[] = {
        {"ForestDevelopmentProject",
         "forestDevelopmentProject/4.1/forestDevelopmentProject.xsd",
         "forestDevelopmentProject",
         without(named42, QString::fromUtf8("Структура документа")),
         {}},
        {"ForestDevelopmentProject",
         "forestDevelopmentProject/4.2/forestDevelopmentProject.xsd",
         "forestDevelopmentProject",
         named42,
         {}},
        {"ForestDevelopmentProject",
         "forestDevelopmentProject/4.3/forestDevelopmentProject.xsd",
         "forestDevelopmentProject",
         named42,
         {}},
        {"ForestDevelopmentProject",
         "forestDevelopmentProject/4.4/forestDevelopmentProject.xsd",
         "forestDevelopmentProject",
         named44,
         {}},
        {"ForestDevelopmentProject",
         "forestDevelopmentProject/4.5/forestDevelopmentProject.xsd",
         "forestDevelopmentProject",
         named44,
         {}},
        {"ForestDevelopmentProject46",
         "forestDevelopmentProject/4.6/forestDevelopmentProject.xsd",
         "forestDevelopmentProject",
         named46,
         {}},
        {"ForestDevelopmentProject46",
         "forestDevelopmentProject/4.7/forestDevelopmentProject.xsd",
         "forestDevelopmentProject",
         named46,
         {}},
        // Our schemas, as the agency's, let an attached file carry its signature, which is not kept either.
        {"ForestDeclaration",
         "forestDeclaration/4.3/forestDeclaration.xsd",
         "forestDeclaration",
         declaration43 + signatures,
         {}},
        // The format "44" names besides a structure whose rows name no table of the form.
        {"ForestDeclaration44",
         "forestDeclaration/44/forestDeclaration.xsd",
         "forestDeclaration",
         declaration43 + signatures + QStringList{QString::fromUtf8("Структура документа")},
         {}},
        // A usage report form takes a declaration's tables into its own, where three values go by other names (a
        // harvesting row's area and volume, an object's cutting volume: the report's area of the cutting site and its
        // value); what it has no place for is named by the declaration's elements.
        {"ForestUsageReport",
         "forestDeclaration/4.3/forestDeclaration.xsd",
         "forestDeclaration",
         QStringList{QString::fromUtf8("Номер декларации"), QString::fromUtf8("Дата декларации"),
                     QString::fromUtf8("Общие сведения"), QString::fromUtf8("Лесничество"),
                     QString::fromUtf8("Орган государственной власти")} +
             declarationParts + signatures,
         {"cutting/volume", "row/area", "row/volume"}},
        // Each report reads its own files.
        {"ForestUsageReport",
         "forestUsageReport/4.1/forestUsageReport.xsd",
         "forestUsageReport",
         usageReport + signatures,
         {}},
        {"ForestFireSecurity",
         "forestFireSecurity/3.1/forestFireSecurity.xsd",
         "forestFireSecurity",
         rateReport + signatures,
         {}},
        {"ForestProtection",
         "forestProtection/3.1/forestProtection.xsd",
         "forestProtection",
         rateReport + signatures,
         {}},
        {"ForestReproduction",
         "forestReproduction/3.1/forestReproduction.xsd",
         "forestReproduction",
         rateReport + signatures,
         {}},
        // A report of rates takes a declaration's header alone.
        {"ForestFireSecurity", "forestDeclaration/4.3/forestDeclaration.xsd", "forestDeclaration", headerAlone, {}},
        {"ForestProtection", "forestDeclaration/4.3/forestDeclaration.xsd", "forestDeclaration", headerAlone, {}},
        {"ForestReproduction", "forestDeclaration/4.3/forestDeclaration.xsd", "forestDeclaration", headerAlone, {}},
        // The agency's own schemas, where it publishes them: what they hold beyond ours is read as well, but the
        // signatures of attached files, which the package signs anew.
        {"ForestDeclaration",
         "forestDeclaration/4.3/forestDeclaration.xsd",
         "forestDeclaration",
         declaration43 + signatures,
         {},
         true},
        {"ForestUsageReport",
         "forestUsageReport/4.1/forestUsageReport.xsd",
         "forestUsageReport",
         usageReport + signatures,
         {},
         true},
        {"ForestFireSecurity",
         "forestFireSecurity/3.1/forestFireSecurity.xsd",
         "forestFireSecurity",
         rateReport + signatures,
         {},
         true},
        {"ForestProtection",
         "forestProtection/3.1/forestProtection.xsd",
         "forestProtection",
         rateReport + signatures,
         {},
         true},
        {"ForestReproduction",
         "forestReproduction/3.1/forestReproduction.xsd",
         "forestReproduction",
         rateReport + signatures,
         {},
         true},
        // The agency's older versions, which the forms file in their own: what the form has no place for is named by
        // its section; what the file lacks, the newer schema names (a cutting's area and farm).
        {"ForestDeclaration",
         "forestDeclaration/3.0/forestDeclaration.xsd",
         "forestDeclaration",
         declaration30,
         {},
         true,
         "forestDeclaration/4.3/forestDeclaration.xsd",
         "area tree"},
        {"ForestDeclaration",
         "forestDeclaration/4.0/forestDeclaration.xsd",
         "forestDeclaration",
         declaration4,
         {},
         true,
         "forestDeclaration/4.3/forestDeclaration.xsd"},
        {"ForestDeclaration",
         "forestDeclaration/4.1/forestDeclaration.xsd",
         "forestDeclaration",
         declaration4,
         {},
         true,
         "forestDeclaration/4.3/forestDeclaration.xsd"},
        {"ForestDeclaration",
         "forestDeclaration/4.2/forestDeclaration.xsd",
         "forestDeclaration",
         declaration4,
         {},
         true,
         "forestDeclaration/4.3/forestDeclaration.xsd"},
        {"ForestUsageReport",
         "forestUsageReport/3.0/forestUsageReport.xsd",
         "forestUsageReport",
         usageReport30,
         {},
         true,
         "forestUsageReport/4.1/forestUsageReport.xsd"},
        {"ForestUsageReport",
         "forestUsageReport/3.1/forestUsageReport.xsd",
         "forestUsageReport",
         usageReport3,
         {},
         true,
         "forestUsageReport/4.1/forestUsageReport.xsd"},
        {"ForestUsageReport",
         "forestUsageReport/3.2/forestUsageReport.xsd",
         "forestUsageReport",
         usageReport3,
         {},
         true,
         "forestUsageReport/4.1/forestUsageReport.xsd"},
        {"ForestFireSecurity",
         "forestFireSecurity/3.0/forestFireSecurity.xsd",
         "forestFireSecurity",
         rateReport30,
         {},
         true,
         "forestFireSecurity/3.1/forestFireSecurity.xsd"},
        {"ForestProtection",
         "forestProtection/3.0/forestProtection.xsd",
         "forestProtection",
         rateReport30,
         {},
         true,
         "forestProtection/3.1/forestProtection.xsd"},
        {"ForestReproduction",
         "forestReproduction/3.0/forestReproduction.xsd",
         "forestReproduction",
         rateReport30,
         {},
         true,
         "forestReproduction/3.1/forestReproduction.xsd"},
    };
    const TempFolder folder;
    const QString agency = agencyForestSchemas(folder);
    for (const Case& one : cases) {
        if (one.agency && agency.isEmpty())
            continue;
        // Over the layouts that the choices allow, in the order of the sections.
        QStringList named;
        std::set<QString> silent;
        QStringList lost; // the values themselves, for the failure's message
        for (int alternative = 0; alternative < 3; ++alternative) {
            const std::string where = std::string(one.schema) + " alternative " + std::to_string(alternative);
            // A project's version is the one of its schema's folder.
            const QString version =
                QString(one.root) == "forestDevelopmentProject" ? QString(one.schema).section('/', 1, 1) : QString();
            // The agency's samples lie in the work folder with the files that they name, are exported whole and
            // judged by its schema.
            const TempFolder work;
            QStringList files;
            if (one.agency) {
                for (const auto& [path, name] : namedFiles) {
                    work.write(name, "named by the sample\n");
                    files << QString(path) + "=" + name;
                }
                for (const auto& [root, rate] : namedRates)
                    if (QString(one.root) == root)
                        files << rate;
            }
            const QString file = one.agency
                                     ? sample(work, joinPath(agency, one.schema), one.root, alternative, {}, files)
                                     : sample(folder, xsd(one.schema), one.root, alternative, version);
            ScriptedUi ui;
            std::unique_ptr<Document> form = emptyForm(one.form, work, ui);
            const forest::ImportResult imported = forest::ImportForestXML(*form, file);
            EXPECT_TRUE(imported.imported) << where << imported.messages.join('\n').toStdString();
            if (!imported.imported)
                continue;
            for (const QString& caption : captionsNamed(imported.messages))
                if (!named.contains(caption))
                    named << caption;
            const ExportResult exported = exportDocument(*form, {}, ui);
            EXPECT_FALSE(exported.document.isEmpty()) << where << exported.errors.join('\n').toStdString();
            if (one.agency) {
                const ProcessResult valid =
                    runTool("xmllint", {"--noout", "--schema", joinPath(agency, one.filed ? one.filed : one.schema),
                                        exported.document});
                // A place whose subforestry the form's lists lack is filed without a forestry, which the form's
                // check names, and the schema refuses the subforestry that then stands first.
                QStringList refused = QString(one.refused).split(' ', Qt::SkipEmptyParts);
                for (const CheckFinding& finding : TestControls(*form).findings)
                    if (finding.text.contains(QString::fromUtf8("нет в списке лесничеств")) &&
                        !refused.contains("subforestry"))
                        refused << "subforestry";
                refused.sort();
                EXPECT_EQ(refusedElements(valid.errors), refused.join(' '))
                    << where << " exported: " << valid.errors.left(2000).toStdString();
            } else if (QString(one.root) == "forestDevelopmentProject") {
                // A project is judged by the schema of its version. What its schema then refuses is, by the local
                // names of the elements, what the form cannot hold: in the layout of 4.6 the lists of users and of
                // developers (the second alternative) give each row's contract a kind of its own, which the form
                // has no place for, and a developer of several persons, which it cannot hold at all.
                // A place whose subforestry the form's lists lack is filed without a forestry, as in the reports.
                const bool lists = alternative == 1 && QString(one.form) == "ForestDevelopmentProject46";
                QStringList refused;
                if (lists)
                    refused << "number"
                            << "yearForestManagement";
                if (std::ranges::any_of(TestControls(*form).findings, [](const CheckFinding& finding) {
                        return finding.text.contains(QString::fromUtf8("нет в списке лесничеств"));
                    }))
                    refused << "subforestry";
                refused.sort();
                const ProcessResult valid =
                    runTool("xmllint", {"--noout", "--schema", xsd(one.schema), exported.document});
                EXPECT_EQ(refusedElements(valid.errors), refused.join(' '))
                    << where << " exported: " << valid.errors.left(2000).toStdString();
            }
            // Our own export is read back whole and exported again into the same file.
            if (exported.document.isEmpty())
                continue;
            const QString first = work.path("first.xml");
            copyFile(exported.document, first);
            ScriptedUi again;
            std::unique_ptr<Document> reread = emptyForm(one.form, work, again);
            const forest::ImportResult read = forest::ImportForestXML(*reread, first);
            // Beside what the sample could not give (a subject of its own lists), it names nothing.
            QStringList told = read.messages.join('\n').split('\n');
            told = told.filter(QRegularExpression(QString::fromUtf8("^(?!.*файл не содержит)")));
            EXPECT_EQ(told.join('\n'), everythingRead) << where;
            const ExportResult second = exportDocument(*reread, {}, again);
            EXPECT_TRUE(FileExists(second.document)) << where << second.errors.join('\n').toStdString();
            if (FileExists(second.document)) {
                const QString a = canonicalWithoutGuid(first), b = canonicalWithoutGuid(second.document);
                EXPECT_EQ(b, a) << where << " exported again: " << firstDifference(a, b);
            }
            // Every value the form took comes out again; what does not is what the import counts as not read, or
            // a file that is not beside the sample, which a message of its own names.
            const QSet<QString> notRead(imported.notRead.begin(), imported.notRead.end());
            // A place's cutting area is kept wherever the schema has it, in each table of its own kind of file.
            for (const QString& path : notRead)
                EXPECT_FALSE(!one.filed && QString(one.form).startsWith(one.root, Qt::CaseInsensitive) &&
                             path.endsWith("location/cuttingArea"))
                    << where << " " << path.toStdString();
            const QString messages = imported.messages.join('\n');
            for (const QString& value : notWrittenAgain(file, first)) {
                const QString path = value.section('=', 0, 0);
                if (!notRead.contains(path) && !notRead.contains(path + "/text()") &&
                    !notRead.contains(path.section("/@", 0, 0)) &&
                    !messages.contains("«" + value.section('=', 1) + "»")) {
                    silent.insert(path.section('/', -2));
                    lost << value;
                }
            }
        }
        EXPECT_EQ(named.join(" | "), one.named.join(" | ")) << one.schema;
        EXPECT_EQ(QStringList(silent.begin(), silent.end()).join(" | "), one.silent.join(" | "))
            << one.schema << "\n"
            << lost.mid(0, 40).join('\n').toStdString();
    }
}

XmlNode firstLocal(const XmlDocument& document, const QString& path) {
    QStringList steps;
    for (const QString& step : path.split('/'))
        steps << QString("*[local-name()='%1']").arg(step);
    const std::vector<XmlNode> found = document.root().select("//" + steps.join('/'));
    return found.empty() ? XmlNode() : found.front();
}

// A project of the older layout, from our schema 4.2 and the agency's 4.4: its tables keep their numbers, a value
// that the file does not give becomes no 0 nobody typed, and a completeness that comes by its code alone gets the name
// of its code.
TEST(ForestXmlImport, AnOlderProjectKeepsItsTableNumbersAndWritesNoValueItWasNotGiven) {
    const TempFolder folder;
    const std::pair<QString, QString> schemas[] = {
        {"4.2", xsd("forestDevelopmentProject/4.2/forestDevelopmentProject.xsd")},
        {"4.4", agencyProjectSchema(folder, "4.4")}};
    for (const auto& [version, schema] : schemas) {
        if (schema.isEmpty())
            continue;
        const std::string where = version.toStdString();
        const QString file = sample(folder, schema, "forestDevelopmentProject", 0, version);
        XmlDocument edited = XmlDocument::load(file);
        // The first place of the prevention lacks two quantities and leaves a third empty.
        const XmlNode prevention = firstLocal(edited, "prevention/row");
        ASSERT_TRUE(prevention) << where;
        for (const char* lacking : {"treatmentTtrees", "sowingAnnual"})
            for (const XmlNode& element : prevention.children())
                if (element.localName() == lacking)
                    element.remove();
        for (const XmlNode& element : prevention.children())
            if (element.localName() == "fertilizerUse")
                element.setText({});
        const bool coded = version == "4.2"; // the agency's 4.4 gives a completeness as a figure
        if (coded) {
            const XmlNode completeness = firstLocal(edited, "averageTaxationRates/row/completeness");
            ASSERT_TRUE(completeness) << where;
            completeness.setAttr("id", "7").removeAttr("name");
        }
        edited.save(file);

        const TempFolder work;
        ScriptedUi ui;
        std::unique_ptr<Document> form = emptyForm("ForestDevelopmentProject", work, ui);
        const forest::ImportResult imported = forest::ImportForestXML(*form, file);
        ASSERT_TRUE(imported.imported) << where << imported.messages.join('\n').toStdString();
        const ExportResult exported = exportDocument(*form, {}, ui);
        ASSERT_FALSE(exported.document.isEmpty()) << where;

        // Every number comes back, also that of the average annual volumes, a table that our form does not number,
        // and it stays in the data file.
        const std::map<QString, QString> numbers = tableNumbers(file);
        const QString annual = "general/measures/reforestationPlan/averageAnnualVolumes";
        EXPECT_EQ(numbers.size(), 66u) << where;
        EXPECT_FALSE(imported.notRead.contains(annual + "/@number")) << where;
        EXPECT_EQ(numbersDiffer(tableNumbers(exported.document), numbers), "") << where;
        const QString saved = work.write("saved.xml", WriteToXML(*form));
        std::unique_ptr<Document> reopened = emptyForm("ForestDevelopmentProject", work, ui);
        LoadFromXML(*reopened, saved, ui, DataRole::Sample);
        EXPECT_EQ(numbersDiffer(tableNumbers(exportDocument(*reopened, {}, ui).document), numbers), "") << where;

        // The quantities that the file did not give are not filed: the schema names the first that it misses (its
        // checker stops at the first fault of a row), and nothing else.
        const XmlDocument written = XmlDocument::load(exported.document);
        const XmlNode filed = firstLocal(written, "prevention/row");
        ASSERT_TRUE(filed) << where;
        QStringList quantities;
        for (const XmlNode& element : filed.children())
            if (element.localName() != "specialPurpose" && element.localName() != "location")
                quantities << element.localName() + "=" + element.text();
        EXPECT_FALSE(quantities.join(' ').contains("=0 ")) << where << quantities.join(' ').toStdString();
        EXPECT_EQ(quantities.size(), 11) << where << quantities.join(' ').toStdString();
        // The sample's subforestries are none of the form's lists: each of their places is filed without a forestry,
        // which the check names, and the schema misses.
        const CheckReport check = TestControls(*form);
        const bool unlisted = std::ranges::any_of(check.findings, [](const CheckFinding& finding) {
            return finding.text.contains(QString::fromUtf8("нет в списке лесничеств"));
        });
        const ProcessResult valid = runTool("xmllint", {"--noout", "--schema", schema, exported.document});
        QStringList judged;
        for (const QString& line : QString::fromUtf8(valid.errors).split('\n'))
            if (line.contains("validity error"))
                judged << line.section("Expected is ( ", 1).section(" )", 0, 0).section('}', 1);
        EXPECT_EQ(judged.contains("forestry"), unlisted) << where;
        judged.removeAll("forestry");
        EXPECT_EQ(judged.join(' '), "treatmentTtrees") << where << valid.errors.toStdString();
        if (coded) {
            EXPECT_EQ(firstLocal(written, "averageTaxationRates/row/completeness").attr("name"), "0.7") << where;
        }
    }
}

/// The forestry and the subforestry of every place of a file, in the order of the places, by the local path of its
/// section (up to its table or rows, which the writer may group otherwise than the file):
/// "section forestry id=name subforestry id=name".
QStringList placesForestries(const QString& file) {
    QStringList found;
    const XmlDocument document = XmlDocument::load(file);
    for (const XmlNode& location : document.root().select("//*[local-name()='location']")) {
        QStringList place;
        for (const XmlNode& part : location.children())
            if (part.localName() == "forestry" || part.localName() == "subforestry")
                place << part.localName() + " " + part.attr("id") + "=" + part.attr("name");
        if (place.isEmpty())
            continue;
        QStringList steps;
        for (XmlNode step = location; step.parent(); step = step.parent())
            steps.prepend(step.localName());
        const auto rows =
            std::ranges::find_if(steps, [](const QString& step) { return step == "table" || step == "row"; });
        steps.erase(rows, steps.end());
        found << steps.join('/') + " " + place.join(' ');
    }
    return found;
}

// A project's places whose subforestries the form's lists lack keep the forestry that their file gives them, as a
// report's do: the export files it as the file had it, and so does the export of that export read again; the check
// then names none of them.
TEST(ForestXmlImport, AProjectsPlaceKeepsTheForestryOfItsFileThroughTheForm) {
    const TempFolder folder;
    const struct {
        const char* form;
        QString schema;
        const char* version;
    } cases[] = {
        {"ForestDevelopmentProject", xsd("forestDevelopmentProject/4.1/forestDevelopmentProject.xsd"), "4.1"},
        {"ForestDevelopmentProject", xsd("forestDevelopmentProject/4.2/forestDevelopmentProject.xsd"), "4.2"},
        {"ForestDevelopmentProject", agencyProjectSchema(folder, "4.4"), "4.4"},
        {"ForestDevelopmentProject", xsd("forestDevelopmentProject/4.5/forestDevelopmentProject.xsd"), "4.5"},
        {"ForestDevelopmentProject46", xsd("forestDevelopmentProject/4.6/forestDevelopmentProject.xsd"), "4.6"},
        {"ForestDevelopmentProject46", xsd("forestDevelopmentProject/4.7/forestDevelopmentProject.xsd"), "4.7"},
    };
    for (const auto& [kind, schema, version] : cases) {
        if (schema.isEmpty())
            continue;
        const std::string where = version;
        const QString file = sample(folder, schema, "forestDevelopmentProject", 0, version);
        const QStringList given = placesForestries(file);
        ASSERT_GT(given.size(), 10) << where;
        const TempFolder work;
        ScriptedUi ui;
        std::unique_ptr<Document> form = emptyForm(kind, work, ui);
        ASSERT_TRUE(forest::ImportForestXML(*form, file).imported) << where;
        const ExportResult first = exportDocument(*form, {}, ui);
        ASSERT_FALSE(first.document.isEmpty()) << where << first.errors.join('\n').toStdString();
        EXPECT_EQ(placesForestries(first.document).join('\n'), given.join('\n')) << where;
        EXPECT_FALSE(std::ranges::any_of(TestControls(*form).findings, [](const CheckFinding& finding) {
            return finding.text.contains(QString::fromUtf8("нет в списке лесничеств"));
        })) << where;

        const QString again = work.path("first.xml");
        copyFile(first.document, again);
        std::unique_ptr<Document> reread = emptyForm(kind, work, ui);
        ASSERT_TRUE(forest::ImportForestXML(*reread, again).imported) << where;
        const ExportResult second = exportDocument(*reread, {}, ui);
        ASSERT_FALSE(second.document.isEmpty()) << where;
        EXPECT_EQ(placesForestries(second.document).join('\n'), given.join('\n')) << where;
    }
}

// The forms that no reader fills from their own kind of file, or from a file of another report, say so, and stay as
// they were.
TEST(ForestXmlImport, ASampleOfAKindThatIsNotReadIsNamed) {
    const struct {
        const char* form;
        const char* schema;
        const char* root;
        const char* message;
    } cases[] = {
        {"ForestFireSecurity", "forestProtection/3.1/forestProtection.xsd", "forestProtection",
         "не является файлом лесной декларации"},
        {"ForestPlotDesignDocumentation", "forestPlotDesignDocumentation/4.4/forestPlotDesignDocumentation.xsd",
         "forestPlotDesignDocumentation", "не принимает лесные документы из XML"},
        {"ForestPlotDesignDocumentation", "forestPlotDesignDocumentation/4.3/forestPlotDesignDocumentation.xsd",
         "forestPlotDesignDocumentation", "не принимает лесные документы из XML"},
        {"ForestReforestation", "forestReforestation/4.1/forestReforestation.xsd", "forestReforestation",
         "не принимает лесные документы из XML"},
        {"ForestTaxationDescriptionCuttingArea",
         "pilTaxationDescriptionCuttingArea/1.0/pilTaxationDescriptionCuttingArea.xsd",
         "pilTaxationDescriptionCuttingArea", "не принимает лесные документы из XML"},
    };
    const TempFolder folder;
    for (const auto& [kind, schema, root, message] : cases) {
        const QString file = sample(folder, xsd(schema), root, 0);
        const TempFolder work;
        ScriptedUi ui;
        std::unique_ptr<Document> form = emptyForm(kind, work, ui);
        const QByteArray before = WriteToXML(*form);
        const forest::ImportResult imported = forest::ImportForestXML(*form, file);
        EXPECT_FALSE(imported.imported) << kind;
        EXPECT_THAT(imported.messages.join('\n'), HasText(message)) << kind;
        EXPECT_EQ(WriteToXML(*form), before) << kind;
    }
}

} // namespace
} // namespace kivo::test
