#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "framework/geometry/tab/tab_dataset.h"
#include "importer/engine/classifiers.h"
#include "importer/engine/import_engine.h"
#include "tests/support/test.h"

namespace kivo::test {
namespace {

using testing::ElementsAre;

/// "1,2 3,4" as the ordinates of a spatial element; a third number is a radius.
QString newerElement(const QString& points) {
    QString text;
    for (const QString& point : points.split(' '))
        text += Format("<ordinate><x>%s</x><y>%s</y><r>%s</r></ordinate>", point.section(',', 0, 0),
                       point.section(',', 1, 1), point.section(',', 2));
    return "<spatial_element><ordinates>" + text + "</ordinates></spatial_element>";
}

QString newerContours(const QStringList& elements) {
    QString lists;
    for (const QString& points : elements)
        lists += "<spatials_elements>" + newerElement(points) + "</spatials_elements>";
    return "<contours><contour><entity_spatial>" + lists + "</entity_spatial></contour></contours>";
}

QString olderEntity(const QStringList& elements) {
    QString text;
    for (const QString& points : elements) {
        text += "<s:SpatialElement>";
        for (int number = 0; const QString& point : points.split(' '))
            text += Format(R"(<s:SpelementUnit TypeUnit="Точка" SuNmb="%d"><s:Ordinate X="%s" Y="%s" OrdNmb="1"/>)"
                           "</s:SpelementUnit>",
                           ++number, point.section(',', 0, 0), point.section(',', 1));
        text += "</s:SpatialElement>";
    }
    return "<EntitySpatial>" + text + "</EntitySpatial>";
}

class Readers : public testing::Test {
protected:
    ImportResult run(const QString& xml) { return runBytes(xml.toUtf8()); }

    ImportResult runBytes(const QByteArray& xml) {
        options.XMLName = folder.write("extract.xml", xml);
        options.OutputFile = folder.path();
        ScriptedUi ui;
        TClassList classifiers;
        classifiers.Execute(productPath("XSDSchemes"), ui);
        TgxProgress progress(ui);
        TgxTrace protocol;
        return importExtract(options,
                             {classifiers, progress, protocol, [&](const QString& line) { messages << line; }});
    }

    /// Each row's values in these columns, as GDAL reads them, joined by "|".
    QStringList rows(const QString& table, const QString& columns) {
        QStringList found;
        for (TmitabDataSet data(folder.path(table + ".mif")); !data.Eof(); data.Next()) {
            QStringList values;
            for (const QString& column : columns.split(' '))
                values << V2S(data.FieldByName(column));
            found << values.join('|');
        }
        return found;
    }

    QString objects(const QString& table) {
        return Trim(oneLine(textAfter(readText(folder.path(table + ".mif")), "\nData")));
    }

    TempFolder folder;
    ImportOptions options{.WriteObj = true};
    QStringList messages;
};

TEST_F(Readers, OlderParcelWithItsRightsPartsAndLinksInWindows1251) {
    const ImportResult result = runBytes(toAnsi(R"(<?xml version="1.0" encoding="windows-1251"?>
<Cadastr CodeType="114"><eDocument CodeType="114"><Sender Date_Upload="2012-03-04"/></eDocument><Package><Parcels>
 <Parcel CadastralNumber="1:2:3:4" CadastralBlock="1:2/3" State="06" DateCreated="25.12.2010">
  <Areas><Area><Area>1500.5</Area></Area></Areas><Category Category="003002000000"/>
  <Location><Address><District Name="Южный" Type="р-н"/><Street Type="ул" Name="&quot;Мира&quot;"/></Address></Location>
  <Rights><Right><Type>001002000000</Type><Owners>
    <Owner><Person><FIO><Surname>Иванов</Surname><Patronymic>Ильич</Patronymic></FIO></Person></Owner>
    <Owner><Organization><Name>ООО Луг</Name></Organization></Owner></Owners>
    <Registration><RegNumber>R1</RegNumber><RegDate>2010-02-01</RegDate></Registration></Right>
   <Right><Type>001008000000</Type></Right></Rights>
  <SubParcels><SubParcel Number_PP="2"><Object_Entry/><Encumbrance><Name>Проход</Name></Encumbrance></SubParcel></SubParcels>
  <Ground_Payments><Ground_Payment Kind="016010000000" Value="99.5" Unit="383"/></Ground_Payments>
  <CompositionEZ><EntryParcel CadastralNumber="1:2:3:5"/></CompositionEZ>
  <SpecZones><SpecZone>Первая</SpecZone><SpecZone>Вторая</SpecZone></SpecZones>
 </Parcel></Parcels><Certification_Doc><Number>77</Number></Certification_Doc></Package></Cadastr>)"));

    EXPECT_EQ(result.blockCn, "1_2_3");
    EXPECT_EQ(readLines(resultListPath()), result.tables);
    EXPECT_THAT(rows("Участки", "TableId КадастровыйНомер НомерЕЗ СтатусУчастка Дата1 Дата2 Katzem Площадь1 ContGUID"),
                ElementsAre("1|1:2:3:4||Учтенный|25.12.2010||2|1500.5|77", "0|1:2:3:5|1:2:3:4||||0|0|77"));
    EXPECT_EQ(rows("Участки", "Местоположение Землепользователь ВидПрава КадастроваяСтоимость ЕИКС ДатаВыгрузки")[0],
              "Южный р-н, ул ''Мира''|Иванов Ильич, ООО Луг;|Долевая собственность R1 от 01.02.2010;Сервитут (право)|"
              "99.5|Рубль|04.03.2012");
    EXPECT_THAT(rows("ЧастиУчастка", "КодУчастка КадастровыйНомер Назначение"), ElementsAre("1|2|Проход"));
    EXPECT_THAT(rows("Спецзоны", "Название"), ElementsAre("Первая", "Вторая"));
    EXPECT_THAT(rows("Паспорт", "IsKpt iBlock iParcel"), ElementsAre("0|1:2/3|1:2:3:4"));
}

TEST_F(Readers, OlderQuarterKeepsEveryLineAndMeasuresThemAll) {
    options.chkBounds = true;
    options.IndPoints = PointsOption::All;
    const ImportResult result = run(
        "<KPT><CadastralBlocks><CadastralBlock CadastralNumber='1:2:3'><Parcels><Parcel CadastralNumber='1:2:3:4'>" +
        olderEntity({"0,100"}) + "</Parcel></Parcels><SpatialData>" + olderEntity({"1,101"}) +
        "</SpatialData><ObjectsRealty><ObjectRealty><Construction CadastralNumber='1:2:3:9'><KeyParameters>" +
        QString("<KeyParameter Type='01' Value='7'/>").repeated(6) + "</KeyParameters>" +
        olderEntity({"5,190 6,200", "7,190 8,195"}) + "</Construction></ObjectRealty></ObjectsRealty><Bounds><Bound>" +
        "<Boundaries><Boundary>" + olderEntity({"1,110 2,120", "9,130"}) + "</Boundary><Boundary>" +
        olderEntity({"3,130 4,140"}) +
        "</Boundary></Boundaries></Bound></Bounds></CadastralBlock></CadastralBlocks></KPT>");

    EXPECT_EQ(std::pair(result.bounds.MinX, result.bounds.MaxX), std::pair(95.0, 205.25));
    EXPECT_EQ(objects("Участки"), "none");
    EXPECT_EQ(objects("Границы"), "Pline Multiple 2 2 110 1 120 2 2 130 3 140 4 Pen (1,2,0)");
    EXPECT_EQ(objects("Объекты"), "Pline Multiple 2 2 190 5 200 6 2 190 7 195 8 Pen (1,2,0)");
    EXPECT_THAT(rows("Объекты", "ВидТекст ВидХ5 Характеристика5"), ElementsAre("Сооружение|Протяженность|7"));
    EXPECT_THAT(rows("Точки", "ПорядковыйНомер X Y iParcel"), ElementsAre("1|100|0|1:2:3:4", "1|101|1|"));
}

TEST_F(Readers, OlderCentresBecomePointsAndRingsWithoutAreaAreReported) {
    options.WriteObj = true;
    run("<KPT><CadastralBlocks><CadastralBlock><Parcels><Parcel CadastralNumber='p'>" + olderEntity({"1,1 2,2 1,1"}) +
        "</Parcel></Parcels><ObjectsRealty><ObjectRealty><Construction CadastralNumber='well'>" + olderEntity({"1,2"}) +
        "</Construction><Construction CadastralNumber='line'>" + olderEntity({"3,4 5,6", "7,8"}) +
        "</Construction></ObjectRealty></ObjectsRealty></CadastralBlock></CadastralBlocks></KPT>");

    EXPECT_EQ(objects("Объекты"), "Point 2 1 Symbol (35,0,12) Point 8 7 Symbol (35,0,12) Pline 2 4 3 6 5");
    EXPECT_THAT(rows("Объекты", "КадастровыйНомер IsGraphic"), ElementsAre("well|1", "line|1", "line|1"));
    EXPECT_THAT(messages, ElementsAre("p: контур без площади пропущен (точек: 3)"));
}

TEST_F(Readers, LaterSpellingsOfTheOlderFamilyAreRead) {
    run(R"(<KPT><CadastralBlocks><CadastralBlock><Area><Total>48.97</Total><Unit>059</Unit></Area><Parcels><Parcel>
<PrevCadastralNumbers><CadastralNumber>1:2:3:7</CadastralNumber></PrevCadastralNumbers>
<Utilization Utilization="142001010000"/><Rights><Right><Owners><Owner>
 <Person><FamilyName>Ким</FamilyName><FirstName>Ия</FirstName><Patronymic>Львовна</Patronymic></Person>
</Owner></Owners></Right></Rights></Parcel></Parcels></CadastralBlock></CadastralBlocks></KPT>)");

    EXPECT_THAT(rows("Квартал", "Площадь ЕдИзм"), ElementsAre("48.97|059"));
    EXPECT_THAT(rows("СтарыеКадНомера", "КадастровыйНомер"), ElementsAre("1:2:3:7"));
    EXPECT_THAT(rows("Участки", "Землепользователь РазрИспользование"),
                ElementsAre("Ким Ия Львовна|Для индивидуальной жилой застройки"));
}

TEST_F(Readers, TheNewerFamilysQuarterAreaIsReadUnderBothItsSpellings) {
    for (const char* name : {"area_quarter", "area_qurter"}) {
        SCOPED_TRACE(name);
        run(QString("<extract_cadastral_plan_territory><cadastral_blocks><cadastral_block><cadastral_number>1:2:3"
                    "</cadastral_number><%1><area>12.5</area><unit>059</unit></%1></cadastral_block>"
                    "</cadastral_blocks></extract_cadastral_plan_territory>")
                .arg(name));
        EXPECT_THAT(rows("Квартал", "Площадь ЕдИзм"), ElementsAre("125000|059"));
    }
}

TEST_F(Readers, ADateThatTheExtractDoesNotGiveStaysEmpty) {
    const std::pair<QString, QString> statements[] = {
        {"", ""},
        {"<details_statement><group_top_requisites></group_top_requisites></details_statement>", ""},
        {"<details_statement><group_top_requisites><date_formation>2021-05-06</date_formation>"
         "</group_top_requisites></details_statement>",
         "06.05.2021"},
    };
    for (const auto& [statement, date] : statements) {
        SCOPED_TRACE(statement.toStdString());
        run("<extract_cadastral_plan_territory>" + statement +
            "<cadastral_blocks><cadastral_block><cadastral_number>1:2:3</cadastral_number><oms_points><oms_point>"
            "<p_nmb>7</p_nmb><ord_x>1</ord_x><ord_y>2</ord_y></oms_point></oms_points></cadastral_block>"
            "</cadastral_blocks></extract_cadastral_plan_territory>");
        EXPECT_THAT(rows("Квартал", "КадастровыйНомер ContDate"), ElementsAre("1:2:3|" + date));
        EXPECT_THAT(rows("ТочкиОМС", "Номер ContDate"), ElementsAre("7|" + date));
    }
}

TEST_F(Readers, ARingInTheNotchOfAnotherIsNoHole) {
    const QString notched = "0,0 0,9 9,9 9,6 3,6 3,3 9,3 9,0 0,0";
    run("<KVZU><Parcels><Parcel>" + olderEntity({"1,3 1,6 2,6 1,3", "5,4 5,5 6,5 5,4", notched}) +
        "</Parcel></Parcels></KVZU>");
    EXPECT_THAT(objects("Участки"), HasText("Region 3 4 4 5 5 5 5 6 4 5 9 0 0"));
    EXPECT_THAT(objects("Участки"), HasText("4 3 1 6 1 6 2 3 1 Pen"));
}

TEST_F(Readers, NewerParcelPutsHolesLastDropsRepeatsAndReportsWhatItLeavesOut) {
    const QString outer = "0,0 0,9 9,9 9,0 0,0";
    run("<extract_about_property_land><land_record><object><common_data><cad_number>1:2:3:4</cad_number>"
        "<quarter_cad_number>1:2:3</quarter_cad_number></common_data></object><contours_location>" +
        newerContours({"1,1 1,2 2,2 1,1", outer, "20,20 21,нет 22,22", outer}) + R"(</contours_location></land_record>
<right_records><right_record><record_info><registration_date>2019-05-06T10:00:00</registration_date></record_info>
 <right_data><right_type><value>Собственность</value></right_type><right_number>N1</right_number></right_data>
 <right_holders><right_holder><individual><surname>Ким</surname><name>Ия</name></individual></right_holder>
  <right_holder><legal_entity><entity><name>АО Бор</name></entity></legal_entity></right_holder></right_holders>
</right_record></right_records><status>Сведения имеют статус "актуальные"</status></extract_about_property_land>)");

    EXPECT_THAT(objects("Участки"), HasText("Region 2 5 0 0 9 0 9 9 0 9 0 0 4 1 1 2 1 2 2 1 1 Pen"));
    EXPECT_THAT(rows("Участки", "КадастровыйБлок КНомер СтатусУчастка ВидПрава"),
                ElementsAre("1:2:3|:4|статус ''актуальные''|Ким Ия, АО Бор Собственность N1 от 06.05.2019"));
    EXPECT_THAT(messages, ElementsAre("Ошибка в координате X: нет Y: 21", HasText("1:2:3:4: незамкнутый контур")));
}

TEST_F(Readers, NewerBuildingOfSeveralKindsGivesARowForEach) {
    options.WriteCenter = true;
    run("<extract_cadastral_plan_territory><cadastral_blocks><cadastral_block><record_data><base_data>"
        "<construction_records><construction_record><params><purpose>Склад</purpose><base_parameters>"
        "<base_parameter><area>120.5</area></base_parameter><base_parameter><height>6</height></base_parameter>"
        "</base_parameters></params>" +
        newerContours({"0,0 0,1 1,1 0,0", "5,6,2", "1,2 3,4"}) +
        "</construction_record></construction_records></base_data></record_data></cadastral_block></cadastral_blocks>"
        "</extract_cadastral_plan_territory>");

    EXPECT_THAT(objects("Объекты").toStdString(),
                testing::MatchesRegex("Point 6 5 .* Ellipse 4 3 8 7 .* Pline 2 2 1 4 3 .* Region 1 4 0 0 .*"));
    EXPECT_EQ(rows("Объекты", "Назначение Площадь IsGraphic"),
              QVector<QString>(4, "Склад; площадь: 120.5кв.м; высота: 6м|120.5|1").toList());
}

TEST_F(Readers, ZoneExtract) {
    options.chkBounds = true;
    const ImportResult result =
        run("<extract_about_zone><zone_territory_coastline_surveying><zones_and_territories><reg_numb_border>1:2-6.7"
            "</reg_numb_border><object><name_by_doc>" +
            QString("я").repeated(300) +
            "</name_by_doc></object>"
            "<decisions_requisites><decision_requisites><document_date>2020-01-15</document_date></decision_requisites>"
            "</decisions_requisites><contours_location>" +
            newerContours({"0,32000000 0,32000100 9,32000100 0,32000000"}) +
            "</contours_location></zones_and_territories></zone_territory_coastline_surveying></extract_about_zone>");

    EXPECT_EQ(result.bounds.MinX, 31'999'995);
    EXPECT_THAT(rows("Зоны", "УчетныйНомер ДокДата1 ДокДата2 Содержание"),
                ElementsAre("1:2-6.7|15.01.2020||" + QString("я").repeated(190)));
}

} // namespace
} // namespace kivo::test
