#include "framework/core/archive.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "plan/document/description/kinds.h"
#include "plan/document/edit/field_rules.h"
#include "plan/document/storage/catalog.h"
#include "plan/document/storage/save.h"
#include "plan/document/storage/snapshot.h"
#include "plan/parcels/plan_geometry.h"
#include "tests/support/document_state.h"
#include "tests/support/test.h"
#include "tests/support/test_document.h"

namespace kivo::test {
namespace {

const QString everyKind =
    TestDocument::package(R"(
<Item Caption="Общие">
  <Item Caption="Поля">
    <Item Caption="Папка" ControlType="ctOpenDialog" ControlName="WorkPath" XPath="/d/work"/>
    <Item Caption="Текст" ControlType="ctTextEdit" XPath="/d/@text" Default="по умолчанию"/>
    <Item Caption="Список" ControlType="ctComboBox" XPath="/d/list">
      <Item Value="01" Name_="один"/><Item Value="02" Name_="два"/><Item Value="02" Name_="пара"/></Item>
    <Item Caption="Дата" ControlType="ctDateEdit" XPath="/d/date"/>
    <Item Caption="Примечание" ControlType="ctMemo" XPath="/d/memo"/>
    <Item Caption="Флажок" ControlType="ctCheckBox" XPath="/d/table"/>
    <Item Caption="С текстом" ControlType="ctCheckText" XPath="/d/checkText"/>
    <Item Caption="Разделы" ControlType="ctSelectSection" XPath="/d/pages"><Section Caption="Участки"/></Item>
    <Item Caption="Графика" ControlType="ctGraphic" GraphicName="NewParcel" XPath="/d/graphic"/>
  </Item>
  <Item Caption="Таблицы" SectionPrompt="false">
    <Item Caption="Таблица" ControlType="ctGrid" XPath="/d/table" IsNumberedTable="" Number="1">
      <Column XPath="/d/table/a"/><Column Caption="Отметка" XPath="/d/table/b" ControlType="ctCheckBox"/><Column XPath="/d/table/c" Sum=""/>
      <Column XPath="/d/table/d" ControlType="ctComboBox"><Item Value="01" Name_="один"/></Column>
    </Item>
    <Item Caption="Выбор" ControlType="ctChoice" XPath="/d/choice">
      <Choice Caption="Лицо"><Column XPath="/d/choice/name"/></Choice>
      <Choice Caption="Фирма"><Column XPath="/d/choice/name"/><Column Caption="Дата" XPath="/d/choice/date" ControlType="ctDateEdit"/></Choice>
      <Choice Caption="Никто"><Column XPath="/d/choice/none"/></Choice>
    </Item>
  </Item>
  <Item Caption="Описание структуры документа" SectionPrompt="false">
    <Item Caption="Структура" ControlType="ctTextEdit" XPath="/d/structure"/>
  </Item>
</Item>
<Item Caption="Участки"><Item Caption=".">
  <Item Caption="Участки" ControlType="ctVirtualGrid" ControlName="Участки 1" XPath="/d/parcel">
    <Item Caption="Участок" SectionPrompt="false">
      <Item Caption="Имя" ControlType="ctTextEdit" XPath="/d/parcel/name"/>
      <Item Caption="Дата" ControlType="ctDateEdit" XPath="/d/parcel/date"/>
      <Item Caption="Части" ControlType="ctVirtualGrid" ControlName="Parts" XPath="/d/parcel/part"><Item Caption=".">
        <Item Caption="Точки" ControlType="ctGrid" XPath="/d/parcel/part/points"><Column XPath="/d/parcel/part/points/n"/></Item>
      </Item></Item>
    </Item>
  </Item>
</Item></Item>)",
                          R"(<TavoCaption Item1="/d/@text" Other="/d/memo" Item2="/d/choice/name"/>)");

void reopen(TestDocument& from, TestDocument& into) {
    ASSERT_TRUE(LoadFromXML(*into, from.folder.write("work/Данные.xml", WriteToXML(*from)), into.ui));
}

TEST(DataFile, EveryKindOfValueSurvivesSaveAndReopen) {
    TestDocument doc(everyKind);
    const QString awkward = " <a> & \"b\"\t$$ ";
    const std::vector<Row> rows{
        {awkward, true, 2.5, "один"}, {"", Variant::null(), 3.0, "своё"}, {7, false, Variant::null(), Variant::null()}};
    const std::vector<TrecElem> elements{{0, "до$$таблицы", ""},
                                         {1, "", "/a/b.png", 1.5, 2, 3, "0.7"},
                                         {.style = 1, .path = "/a/scan", .extension = "tif"}};
    doc->setValue("/d/@text", "");
    doc->setValue("/d/list", "пара");
    doc->setValue("/d/date", "1.2.2024");
    doc->setValue("/d/memo", awkward + "\r\nвторая");
    doc->setValue("/d/table", "true");
    doc->setValue("/d/checkText", "да");
    doc["/d/pages"].oss->SetValue(0, true);
    doc->geometryByName("NewParcel")->parcels.emplace_back().setAttr("Definition", ":ЗУ1");
    doc->GroupByCaption("Таблицы")->setChecked(true);
    TComplexControl& grid = *doc->firstOfType(TControlType::ctGrid);
    grid.table()->setRows(rows);
    grid.XSDgr->setNumText("2.1");
    grid.XSDgr->setElementsAfter(elements);
    doc->setCell("/d/choice/name", 0, "Анна");
    doc->setValue("/d/choice", "Фирма");
    doc->setCell("/d/choice/date", 0, "03.04.2020");
    doc["/d/choice"].table(2)->setRowCount(0);
    doc->settings.fK0 = 3.5;
    doc->settings.fSignFile = false;

    TestDocument copy(everyKind);
    reopen(doc, copy);
    EXPECT_FALSE(copy->isModified());
    EXPECT_EQ(copy["/d/@text"].text(), "");
    EXPECT_EQ(copy["/d/list"].text(), "пара");
    EXPECT_EQ(copy["/d/date"].text(), "01.02.2024");
    EXPECT_EQ(copy["/d/memo"].text(), awkward + "\nвторая");
    EXPECT_TRUE(copy["/d/table"].checked() && copy["/d/checkText"].checked() && copy->isPageVisible(1));
    EXPECT_TRUE(copy->GroupByCaption("Таблицы")->checked());
    EXPECT_TRUE(*copy->geometryByName("NewParcel") == *doc->geometryByName("NewParcel"));
    const TComplexControl& gridCopy = *copy->firstOfType(TControlType::ctGrid);
    EXPECT_TRUE(gridCopy.table()->rows() == rows);
    EXPECT_EQ(gridCopy.XSDgr->NumText(), "2.1");
    EXPECT_TRUE(gridCopy.XSDgr->frecArrayAfter() == elements);
    EXPECT_EQ(copy["/d/choice"].table(0)->text(0, 0), "Анна");
    EXPECT_EQ(copy["/d/choice"].table(2)->rowCount(), 0);
    EXPECT_EQ(copy->GetCellByXSDPath("/d/choice/name", 0), "");
    EXPECT_EQ(copy->GetCellByXSDPath("/d/choice/date", 0), "2020-04-03");
    EXPECT_TRUE(copy->settings == doc->settings);
    EXPECT_EQ(runTool("xmllint", {"--noout", copy->dataFile}).exitCode, 0);
}

TEST(DataFile, PickedValuesAndTheirFollowersSurviveSaveAndReopen) {
    const QString form = R"(
        <Item Caption="Цвет" ControlType="ctColorComboBox" XPath="/d/color"/>
        <Item Caption="Адрес" ControlType="ctAddress" XPath="/d/address"/>
        <Item Caption="Категория" ControlType="ctKlass" XPath="/d/category"/>
        <Item Caption="КЛАДР" ControlType="ctKladr" XPath="/d/place/KLADR"/>
        <Item Caption="ОКАТО" ControlType="ctTextEdit" XPath="/d/place/OKATO"/>
        <Item Caption="Чужой индекс" ControlType="ctTextEdit" XPath="/d/PostalCode"/>
        <Item Caption="Индекс" ControlType="ctTextEdit" XPath="/d/place/PostalCode"/>)";
    TestDocument doc(form), copy(form);
    doc->setValue("/d/color", "255");
    doc->setValue("/d/address", "50## Луговая#");
    doc->setValue("/d/category", "003002000000=Земли населённых пунктов");
    applyKladrChoice(doc["/d/place/KLADR"], "5000000100000", "46200000000", "141000");

    reopen(doc, copy);
    QStringList texts;
    for (const TComplexControl* control : copy->controls())
        texts << control->text();
    EXPECT_EQ(texts.join('|'),
              "255|50## Луговая#|003002000000=Земли населённых пунктов|5000000100000|46200000000||141000");
}

TEST(DataFile, RecordsWithinRecordsKeepTheirOwnValuesAndTicks) {
    TestDocument doc(everyKind);
    for (int parcel = 0; parcel < 3; ++parcel) {
        doc["/d/parcel"].ovg->appendRecord();
        doc->setValue("/d/parcel/name", QString::number(parcel));
        doc->GroupByCaption("Участок")->setChecked(parcel == 1);
        for (int part = 0; part < parcel; ++part) {
            doc["/d/parcel/part"].ovg->appendRecord();
            doc->setCell("/d/parcel/part/points/n", 0, QString::number(parcel * 10 + part));
        }
    }
    TestDocument copy(everyKind);
    reopen(doc, copy);
    QString seen;
    for (RecordCursor parcels(*copy["/d/parcel"].ovg); parcels.next();) {
        seen += copy["/d/parcel/name"].text() + (copy->GroupByCaption("Участок")->checked() ? "+(" : "-(");
        for (RecordCursor parts(*copy["/d/parcel/part"].ovg); parts.next();)
            seen += copy->GetCellByXSDPath("/d/parcel/part/points/n", 0) + ' ';
        seen += ')';
    }
    EXPECT_EQ(seen, "0-()1+(10 )2-(20 21 )");
    EXPECT_EQ(doc["/d/parcel"].ovg->fCurRec(), 2) << "saving must not move the user's record";
}

TEST(DataFile, ASnapshotPutsBackEveryValueTickAndVisibility) {
    TestDocument doc(everyKind);
    doc->setValue("/d/list", "пара");
    doc->setValue("/d/memo", "было");
    doc["/d/pages"].oss->SetValue(0, true);
    doc->geometryByName("NewParcel")->parcels.emplace_back().setAttr("Definition", ":ЗУ1");
    doc->GroupByCaption("Таблицы")->setChecked(true);
    doc->firstOfType(TControlType::ctGrid)->table()->setRows({{"a", true, 2.5, "один"}, {"b"}});
    doc->firstOfType(TControlType::ctGrid)->XSDgr->setElementsBefore({{0, "до", ""}});
    for (int parcel = 0; parcel < 2; ++parcel) {
        doc["/d/parcel"].ovg->appendRecord();
        doc->setValue("/d/parcel/name", QString::number(parcel));
        doc["/d/parcel/part"].ovg->appendRecord();
        doc->setCell("/d/parcel/part/points/n", 0, QString::number(parcel * 10));
    }
    doc->setModified(false);
    const QString before = documentState(*doc);

    DocumentSnapshot snapshot(*doc);
    int told = 0;
    auto view = std::make_unique<QObject>();
    doc->subscribe(view.get(), [&](const Change&) { ++told; });
    doc->ShowEmptyControls();
    doc->setValue("/d/memo", "стало");
    doc["/d/pages"].oss->SetValue(0, false);
    doc->setPageVisible(0, false);
    doc->geometryByName("NewParcel")->parcels.front().setAttr("Definition", ":ЗУ2");
    doc->GroupByCaption("Таблицы")->setChecked(false);
    doc->GroupByCaption("Поля")->setVisible(false);
    Table& table = *doc->firstOfType(TControlType::ctGrid)->table();
    table.setColumnCaption(0, "другая");
    table.setColumnVisible(1, false);
    doc->firstOfType(TControlType::ctGrid)->XSDgr->setElementsBefore({});
    doc["/d/parcel"].ovg->appendRecord();
    doc->setValue("/d/parcel/name", "лишний");
    ASSERT_NE(documentState(*doc), before);

    told = 0;
    snapshot.restore(*doc);
    EXPECT_EQ(documentState(*doc), before);
    EXPECT_EQ(doc->geometryByName("NewParcel")->parcels.front().attr("Definition"), ":ЗУ1");
    EXPECT_GT(told, 0) << "the views must hear of the values put back";
}

TEST(DataFile, WhatTheFormLacksIsWrittenBack) {
    TestDocument full(everyKind, "Test/Test.xml", {.checkPol = true});
    full->setValue("/d/structure", "глава 1");
    full->GroupByCaption("Описание структуры документа")->setChecked(true);
    full->setValue("/d/list", "01");
    full->setCell("/d/table/a", 1, "вторая");
    full->setValue("/d/parcel/name", "ЗУ1");

    TestDocument other(QString(everyKind)
                           .replace("/d/table/a", "/d/table/z")
                           .replace("/d/parcel/name", "/d/parcel/title")
                           .replace(R"(<Item Value="01" Name_="один"/><Item)", "<Item"));
    reopen(full, other);
    ASSERT_EQ(other->ControlByXSDPath("/d/structure"), nullptr);
    other->firstOfType(TControlType::ctGrid)->table()->removeRow(0);

    TestDocument again(everyKind, "Test/Test.xml", {.checkPol = true});
    reopen(other, again);
    EXPECT_EQ(again["/d/structure"].text(), "глава 1");
    EXPECT_TRUE(again->GroupByCaption("Описание структуры документа")->checked());
    EXPECT_EQ(again["/d/list"].value(), "01");
    EXPECT_EQ(again->GetCellByXSDPath("/d/table/a", 0), "вторая");
    EXPECT_EQ(again["/d/parcel/name"].text(), "ЗУ1");
}

TEST(DataFile, AHandWrittenFileNeedsOnlyPathsAndTexts) {
    TestDocument doc(everyKind);
    doc.fill(R"(<Item XSDPath="/D/LIST" Code="02"/><Item XSDPath="/d/date" Text="05.06.2021"/>
        <Item XSDPath="/d/table"><Record><Item XSDPath="/d/table/d" Code="01"/><Item XSDPath="/d/table/b" Text="true"/></Record></Item>
        <Item XSDPath="/d/choice" ItemIndex="1"><Record><Item XSDPath="/d/choice/name" Text="Луч"/></Record></Item>)");
    EXPECT_TRUE(doc->carriedControls.isEmpty());
    EXPECT_EQ(doc["/d/@text"].text(), "по умолчанию");
    EXPECT_EQ(doc["/d/list"].text(), "два");
    EXPECT_EQ(doc["/d/date"].date(), QDate(2021, 6, 5));
    EXPECT_EQ(doc->GetCellByXSDPath("/d/table/d", 0), "один");
    EXPECT_EQ(doc->GetCellByXSDPath("/d/choice/name", 0), "Луч");
}

// A value that the form cannot take is named with its field, or its table's row and column, and the record of a list
// that holds it, and why, and the rest of the file is read; the field then holds nothing that the file did not, not
// even the value that it had before.
TEST(DataFile, AValueThatCannotBeTakenIsNamedAndTheRestRead) {
    TestDocument doc(everyKind);
    doc["/d/date"].setText("01.01.2020");
    doc["/d/list"].setText("один");
    const QString file = doc.folder.write("work/Данные.xml", R"(<EditorDataGeo><Controls>
        <Item XSDPath="/d/@text" Text="принят"/><Item XSDPath="/d/list" Code="ZZ9"/>
        <Item XSDPath="/d/date" Date="31.02.2024"/><Item XSDPath="/d/table" Text="да"/>
        <Item XSDPath="/d/table"><Record><Item XSDPath="/d/table/a" Text="первая"/></Record>
          <Record><Item XSDPath="/d/table/a" Text="вторая"/><Item XSDPath="/d/table/b" Text="да"/></Record></Item>
        <Item XSDPath="/d/choice" ItemIndex="1"><Record Choice="1"><Item XSDPath="/d/choice/name" Text="Луч"/>
          <Item XSDPath="/d/choice/date" Date="31.02.2024"/></Record></Item>
        <Item XSDPath="/d/checkText" Text="с текстом" Checked="да"/>
        <Item XSDPath="/d/pages"><Section Caption="Участки" Checked="да"/></Item>
        <Item XSDPath="/d/parcel"><Record><Item XSDPath="/d/parcel/name" Text="1"/></Record>
          <Record><Item XSDPath="/d/parcel/date" Date="30.02.2023"/></Record></Item></Controls>
        <Groups><Group Page="Общие" Title="Таблицы" Checked="да"/></Groups></EditorDataGeo>)");
    ASSERT_TRUE(LoadFromXML(*doc, file, doc.ui));
    EXPECT_EQ(doc["/d/@text"].text(), "принят");
    EXPECT_EQ(doc["/d/list"].itemIndex(), -1);
    EXPECT_EQ(doc["/d/date"].text(), "");
    EXPECT_EQ(doc->ControlByXSDPath("/d/table")->text(), "false");
    const Table& table = *doc->firstOfType(TControlType::ctGrid)->table();
    ASSERT_EQ(table.rowCount(), 2);
    EXPECT_EQ(table.cell(1, 0), "вторая");
    EXPECT_EQ(table.cell(1, 1), false);
    EXPECT_EQ(doc->GetCellByXSDPath("/d/choice/name", 0), "Луч");
    EXPECT_EQ(doc->GetCellByXSDPath("/d/choice/date", 0), "");
    EXPECT_FALSE(doc["/d/checkText"].checked() || doc->isPageVisible(1) || doc->GroupByCaption("Таблицы")->checked());
    ASSERT_EQ(doc.ui.messages.size(), 1);
    const QStringList lines = doc.ui.messages.front().split('\n');
    const std::pair<const char*, const char*> named[] = {
        {"Общие → Список: «ZZ9»", "нет в списке"},
        {"Общие → Дата: «31.02.2024»", "даты нет"},
        {"Общие → Флажок: «да»", "true или false"},
        {"Общие → Таблица, строка 2, колонка \"Отметка\": «да»", "true или false"},
        {"Общие → Выбор, строка 1, колонка \"Дата\": «31.02.2024»", "даты нет"},
        {"Общие → С текстом: «да»", "true или false"},
        {"Общие → Разделы: «да» — Участки", "true или false"},
        {"Общие → Таблицы: «да»", "true или false"},
        {"Участки → Участки, запись 2 → Дата: «30.02.2023»", "даты нет"}};
    for (const auto& [field, why] : named)
        EXPECT_EQ(std::ranges::count_if(
                      lines, [&](const QString& line) { return line.contains(field) && line.contains(why); }),
                  1)
            << field << "\n"
            << doc.ui.messages.front().toStdString();
    EXPECT_EQ(lines.size(), std::ssize(named) + 1) << doc.ui.messages.front().toStdString();

    // An alternative that the choice does not have leaves none chosen, and its rows are kept as they were read.
    doc.ui.messages.clear();
    ASSERT_TRUE(LoadFromXML(*doc, doc.folder.write("work/Данные.xml", R"(<EditorDataGeo><Controls>
        <Item XSDPath="/d/choice" ItemIndex="5"><Record Choice="5"><Item XSDPath="/d/choice/name" Text="Луч"/></Record>
        </Item></Controls></EditorDataGeo>)"),
                            doc.ui));
    EXPECT_EQ(doc["/d/choice"].itemIndex(), -1);
    ASSERT_EQ(doc.ui.messages.size(), 1);
    EXPECT_THAT(doc.ui.messages.front(), HasText("Общие → Выбор: «5» — такого варианта нет"));
    EXPECT_THAT(QString::fromUtf8(WriteToXML(*doc)), HasText("Луч"));
}

TEST(DataFile, ADamagedOrForeignFileChangesNothing) {
    TestDocument doc(everyKind);
    const QByteArray start = R"(<Controls><Item XSDPath="/d/memo" Text="новое"/>)";
    const std::pair<QByteArray, QString> cases[] = {
        {"<EditorDataGeo>" + start + "\n<Item", "2"},
        {"<MP/>", "не является файлом данных"},
        {"<EditorDataGeo>" + start +
             R"(<Item XSDPath="/d/graphic"><PlanGeometry><Parcel><Contour><EntitySpatial><Ordinates>
          <Ordinate Number="н5" X1="abc" Y1="1"/></Ordinates></EntitySpatial></Contour></Parcel></PlanGeometry></Item>
          </Controls></EditorDataGeo>)",
         "н5"},
    };
    for (const auto& [content, place] : cases) {
        const QString file = doc.folder.write("bad.xml", content);
        const QString error = errorOf([&] { LoadFromXML(*doc, file, doc.ui); });
        EXPECT_THAT(error, HasText(file));
        EXPECT_THAT(QString(error).remove(file), HasText(place));
    }
    const QString foreign =
        doc.folder.write("a.xml", R"(<EditorDataGeo Schema="TP.xml">)" + start + "</Controls></EditorDataGeo>");
    EXPECT_FALSE(LoadFromXML(*doc, foreign, doc.ui));
    EXPECT_EQ(doc["/d/memo"].text(), "");
    EXPECT_TRUE(doc->dataFile.isEmpty());
}

TEST(DataFile, OnlyAListedKindIsOpened) {
    const TempFolder folder;
    folder.write(
        "Apps64/VRSchemes.xml",
        R"(<Schemes><Group Caption="Кадастр"><Item Caption="План" File="MP\v08\MP.xml" Example="e.xml"/></Group></Schemes>)");
    const auto kinds = DocumentKinds::load(folder.path("Apps64"));
    const DocumentKind kind = kinds.ofDataFile(folder.write("a.xml", R"(<EditorDataGeo Schema="MP.xml"/>)"));
    EXPECT_EQ(kind.file, folder.path("Apps64/MP/v08/MP.xml"));
    EXPECT_EQ(kind.example, folder.path("Apps64/MP/v08/e.xml"));
    const QString hostile = folder.write("b.xml", R"(<EditorDataGeo Schema="../MP.xml"/>)");
    EXPECT_THAT(errorOf([&] { kinds.ofDataFile(hostile); }), HasText("неизвестного вида"));
}

TEST(Saving, ACopiedFolderIsSavedInItsOwnPlace) {
    TestDocument original(everyKind);
    original->setWorkFolder(original.folder.path());
    ASSERT_TRUE(SaveData(*original, original.ui));
    const QByteArray saved = readFile(original->dataFile);

    TestDocument copy(everyKind);
    LoadFromXML(*copy, copy.folder.write("copy/Данные.xml", saved), copy.ui);
    copy->setValue("/d/memo", "правка");
    ASSERT_TRUE(SaveData(*copy, copy.ui));
    EXPECT_TRUE(copy.ui.messages.isEmpty());
    EXPECT_FALSE(copy->isModified());
    EXPECT_EQ(readFile(original->dataFile), saved);
    EXPECT_THAT(readText(copy.folder.path("copy/Данные.xml")), HasText("правка"));
}

TEST(Saving, ACopiedFolderFilesItsOwnAttachments) {
    const QString form = R"(
        <Item Caption="Папка" ControlType="ctOpenDialog" ControlName="WorkPath" XPath="/d/work"/>
        <Item Caption="Схема" ControlType="ctOpenDialog" ControlName="Scheme" XPath="/d/scheme"/>
        <Item Caption="Приложения" ControlType="ctGrid" XPath="/d/t"><Column XPath="/d/t/file" ControlType="ctOpenDialog"/>
          <Column XPath="/d/t/list" ControlType="ctGrid"><Column XPath="/d/t/list/name"/><Column XPath="/d/t/list/file"/></Column>
        </Item>)";
    TestDocument original(form), copy(form);
    const QString from = original.folder.path("work") + '/', to = copy.folder.path("work") + '/';
    original->setWorkFolder(from);
    original->setValue("/d/scheme", from + "схема #1.pdf");
    original->setCell("/d/t/file", 0, from + "не скопирован.pdf");
    original->setCell("/d/t/list", 0, "акт#" + from + "сканы/акт.pdf;пусто#;");
    copy.folder.write("work/схема #1.pdf", "pdf");
    copy.folder.write("work/сканы/акт.pdf", "pdf");

    LoadFromXML(*copy, copy.folder.write("work/Данные.xml", WriteToXML(*original)), copy.ui);
    EXPECT_EQ(copy["/d/scheme"].text(), to + "схема #1.pdf");
    EXPECT_EQ(copy->GetCellByXSDPath("/d/t/file", 0), from + "не скопирован.pdf");
    EXPECT_EQ(copy->GetCellByXSDPath("/d/t/list", 0), "акт#" + to + "сканы/акт.pdf;пусто#;");
}

TEST(Saving, AsksForTheFolderAndBeforeReplacingAnotherDocument) {
    TestDocument doc(everyKind);
    const QString theirs = doc.folder.write("work/Данные.xml", "<EditorDataGeo/>");
    doc.ui.answers = {Button::Yes, Button::No};
    doc.ui.paths = {doc.folder.path("work/имя.xml")};
    EXPECT_FALSE(SaveData(*doc, doc.ui));
    EXPECT_EQ(readFile(theirs), "<EditorDataGeo/>");

    doc["/d/work"].setText(doc.folder.path("missing/Данные.xml"));
    EXPECT_FALSE(SaveData(*doc, doc.ui));
    EXPECT_TRUE(doc.ui.said("не найдена"));

    doc["/d/work"].setText(doc.folder.path("work"));
    doc.ui.answers = {Button::Yes};
    writeFile(Catalog::defaultFile(), "<damaged");
    EXPECT_TRUE(SaveData(*doc, doc.ui));
    EXPECT_TRUE(doc.ui.said("vrKivoCatalog.xml"));
    EXPECT_EQ(readFile(Catalog::defaultFile()), "<damaged");
    EXPECT_THAT(readText(theirs), HasText("по умолчанию"));
}

TEST(Saving, TheCatalogueKeepsOneEntryADocumentAndTenLastOnes) {
    TestDocument doc(everyKind);
    writeFile(Catalog::defaultFile(), R"(<vrKivoCatalog><Item Id="1"/><Item Id="5"/><Item Id="3"/></vrKivoCatalog>)");
    doc->setValue("/d/memo", "не подпись");
    doc->setCell("/d/choice/name", 0, "Анна");
    const auto file = [&](int number) { return doc.folder.path(QString::number(number) + ".xml"); };
    for (int number : {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 3})
        SaveNamedData(*doc, file(number), true);
    SaveNamedData(*doc, file(11), false);

    const Catalog catalog;
    ASSERT_EQ(catalog.items().size(), 14u);
    const CatalogItem first = catalog.items()[3];
    EXPECT_EQ(first.Id, 6);
    EXPECT_EQ(first.SchemaType, "Документ");
    EXPECT_EQ(first.values, (QStringList{"по умолчанию", "Анна"}));
    const QStringList last = catalog.lastDocuments();
    EXPECT_EQ(last.size(), 10);
    EXPECT_EQ(last.mid(0, 3), (QStringList{file(3), file(10), file(9)}));
    EXPECT_EQ(last.back(), file(1));
}

TEST(Saving, TheWorkFolderArchiveDoesNotHoldItsPredecessor) {
    TestDocument doc(everyKind);
    EXPECT_EQ(ZipWorkPath(*doc, doc.ui), "");
    EXPECT_TRUE(doc.ui.said("Не указана рабочая папка."));
    doc.folder.write("work/сканы/акт.pdf", "pdf");
    doc->setWorkFolder(doc.folder.path("work"));
    ZipWorkPath(*doc, doc.ui);
    const auto entries = readZip(ZipWorkPath(*doc, doc.ui));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "сканы/акт.pdf");

    QDir(doc.folder.path("work")).mkpath("a/empty");
    EXPECT_THAT(runTool("unzip", {"-Z1", ZipWorkPath(*doc, doc.ui)}).output, HasText("a/empty/"));
}

} // namespace
} // namespace kivo::test
