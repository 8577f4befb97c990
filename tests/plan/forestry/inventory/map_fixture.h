// A small forest-inventory map made by ogr2ogr from invented GeoJSON, and forms that the map fill can fill.
#pragma once

#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/text.h"
#include "plan/document/description/kinds.h"
#include "plan/document/description/storage.h"
#include "tests/support/environment.h"

#include <QFileInfo>
#include <QMap>
#include <QRectF>

namespace kivo::test {

/// The project's table of all taxation units, which the fill writes and the totals read.
inline const QString units = "/forestDevelopmentProject/allTaxationUnits";

/// Gauss-Krüger zone 7 on Pulkovo 1942, in which the border of the sample map is drawn.
inline const QString borderSystem = "EPSG:28407";

/// One taxation unit: a rectangle in the border's metres and its attributes.
struct MapUnit {
    QRectF box;
    QMap<QString, QString> values;
};

/// The attributes of a unit with every element column the fill reads; `elements` are {species, storey, share, stock,
/// age}, the rest stay empty.
inline QMap<QString, QString> unitValues(const QString& quarter, const QString& unit,
                                         const std::vector<QStringList>& elements,
                                         const QMap<QString, QString>& more = {}) {
    QMap<QString, QString> values{{"Kv", quarter}, {"Sknr", unit},   {"Vmr", ""}, {"Mk", "200000"},
                                  {"Bon", "2"},    {"Skal1", "0.7"}, {"Zk", "1"}, {"Площадь", "0"}};
    for (int i = 1; i <= 10; ++i) {
        const QStringList e = size_t(i) <= elements.size() ? elements[size_t(i - 1)] : QStringList{"", "", "", "", ""};
        const QString n = QString::number(i);
        values["Mr" + n] = e[0], values["Ard" + n] = e[1], values["Kf" + n] = e[2], values["Tur1H" + n] = e[3];
        values["Amz" + n] = e[4], values["D" + n] = "", values["H" + n] = "", values["Psp" + n] = "";
    }
    if (!elements.empty())
        values["Vmr"] = elements.front()[0];
    for (auto i = more.begin(); i != more.end(); ++i)
        values[i.key()] = i.value();
    return values;
}

inline QByteArray geoJson(const std::vector<MapUnit>& units) {
    QStringList features;
    for (const MapUnit& unit : units) {
        const QRectF& b = unit.box;
        QStringList properties;
        for (auto i = unit.values.begin(); i != unit.values.end(); ++i)
            properties << QString("\"%1\": \"%2\"").arg(i.key(), i.value());
        features << QString(R"({"type": "Feature", "properties": {%1}, "geometry": {"type": "Polygon", "coordinates":
            [[[%2, %3], [%4, %3], [%4, %5], [%2, %5], [%2, %3]]]}})")
                        .arg(properties.join(", "))
                        .arg(b.left(), 0, 'f', 3)
                        .arg(b.top(), 0, 'f', 3)
                        .arg(b.right(), 0, 'f', 3)
                        .arg(b.bottom(), 0, 'f', 3);
    }
    return QString(R"({"type": "FeatureCollection", "crs": {"type": "name", "properties": {"name":
        "urn:ogc:def:crs:EPSG::28407"}}, "features": [%1]})")
        .arg(features.join(",\n"))
        .toUtf8();
}

/// A MapInfo table of the units made by ogr2ogr, in `system` (the border's by default).
inline QString writeLayer(const TempFolder& folder, const QString& name, const std::vector<MapUnit>& units,
                          const QString& system = borderSystem) {
    const QString json = folder.write(name + ".geojson", geoJson(units));
    const QString tab = folder.path(name + ".tab");
    const ProcessResult made =
        runTool("ogr2ogr", {"-f", "MapInfo File", "-lco", "ENCODING=CP1251", "-t_srs", system, tab, json});
    if (made.exitCode != 0)
        throw EgxException("ogr2ogr: " + QString::fromUtf8(made.output));
    return tab;
}

/// The area of each unit of the layer inside the border, in hectares by unit number, as SQLite measures them on
/// copies of both in the border's system.
inline QMap<QString, double> areasByOgr(const TempFolder& folder, const QString& border, const QString& layer) {
    const QString package = folder.path(QFileInfo(layer).completeBaseName() + "_check.gpkg");
    QFile::remove(package);
    for (const auto& [source, name] : {std::pair{border, QString("border")}, std::pair{layer, QString("units")}})
        if (runTool("ogr2ogr",
                    {"-f", "GPKG", "-update", "-append", "-t_srs", borderSystem, "-nln", name, package, source})
                .exitCode != 0)
            throw EgxException("ogr2ogr cannot copy " + source);
    const ProcessResult result = runTool(
        "ogrinfo",
        {"-q", "-dialect", "SQLite", "-sql",
         "SELECT u.Kv || '/' || u.Sknr AS unit, ST_Area(ST_Intersection(u.geom, (SELECT ST_Union(geom) FROM border))) "
         "/ 10000 AS hectares FROM units u",
         package});
    QMap<QString, double> areas;
    QString unit;
    for (const QString& line : splitLines(QString::fromUtf8(result.output))) {
        if (line.contains("unit (String) = "))
            unit = textAfter(line, "= ");
        else if (line.contains("hectares (Real) = "))
            areas[unit] = textAfter(line, "= ").toDouble();
    }
    return areas;
}

/// A form description of the shipped kind's folder, under another file name when `file` is given.
inline std::shared_ptr<const TStorage> formOfKind(const QString& xml, const QString& file) {
    const DocumentKind project = DocumentKinds::shipped().bySchema("ForestDevelopmentProject.xml").value();
    return TStorage::fromText(xml, QFileInfo(project.file).dir().filePath(file));
}

inline QString gridColumns(const QString& table, int count) {
    QString columns;
    for (int column = 0; column < count; ++column)
        columns +=
            QString(R"(<Column Caption="%1" ControlType="ctTextEdit" XPath="%2/row/c%1"/>)").arg(column).arg(table);
    return columns;
}

inline QString grid(const QString& caption, const QString& table, int count) {
    return QString(R"(<Item Caption="%1" ControlType="ctGrid" XPath="%2">%3</Item>)")
        .arg(caption, table, gridColumns(table, count));
}

/// The controls of the map under a kind's root, and the kind's name.
inline QString mapControls(const QString& root) {
    return QString(R"(<Item Caption="Наименование" ControlType="ctMemo" XPath="%1/name"/>
        <Item Caption="Граница проекта" ControlType="ctOpenDialog" XPath="%1/ProjectBorder" ControlName="ProjectBorder"/>
        <Item Caption="Вид информации" ControlType="ctComboBox" XPath="%1/GisType">
          <Item Value="1" Name_="Сильвагео"/><Item Value="2" Name_="Сильвагео текстовая выборка"/>
          <Item Value="3" Name_="Другая"/></Item>
        <Item Caption="Слои" ControlType="ctGrid" XPath="%1/GraphicData">
          <Column Caption="Участковое лесничество" ControlType="ctTextEdit" XPath="%1/GraphicData/row/subforestry"/>
          <Column Caption="Урочище" ControlType="ctTextEdit" XPath="%1/GraphicData/row/tract"/>
          <Column Caption="Таблица" ControlType="ctTextEdit" XPath="%1/GraphicData/row/path"/></Item>)")
        .arg(root);
}

inline QString package(const QString& primary, const QString& items) {
    return QString(R"(<Package Caption="Лесной документ" PrintHeader="Лесной документ" PrimaryXSDFile="%1">
        <Designer><Interface><Item Caption="Карта"><Item Caption="Все">%2</Item></Item></Interface></Designer>
        </Package>)")
        .arg(primary, items);
}

inline std::shared_ptr<const TStorage> projectForm() {
    const QString root = "/forestDevelopmentProject";
    return formOfKind(package("xsd/forestDevelopmentProject/4.5/forestDevelopmentProject.xsd",
                              mapControls(root) + grid("Все выдела", root + "/allTaxationUnits", 24)),
                      "ForestDevelopmentProject.xml");
}

inline std::shared_ptr<const TStorage> plotDesignForm() {
    const QString root = "/forestPlotDesignDocumentation";
    const QString location = root + "/descriptionLocation";
    const QString fields = QString(R"(<Item Caption="Площадь" ControlType="ctTextEdit" XPath="%1/totalArea"/>
        <Item Caption="Кварталы" ControlType="ctTextEdit" XPath="%1/location/quarter"/>
        <Item Caption="Выделы" ControlType="ctTextEdit" XPath="%1/location/taxationUnit"/>
        <Item Caption="Категории земель" ControlType="ctMemo" XPath="%1/landCategory"/>
        <Item Caption="Участковое лесничество" ControlType="ctTextEdit" XPath="%1/location/subforestry"/>
        <Item Caption="Урочище" ControlType="ctTextEdit" XPath="%1/location/tract"/>
        <Item Caption="Защитные леса" ControlType="ctMemo" XPath="%1/descriptionProtections"/>)")
                               .arg(location);
    return formOfKind(package("xsd/forestPlotDesignDocumentation/4.5/forestPlotDesignDocumentation.xsd",
                              mapControls(root) + fields + grid("Таксация", root + "/objectTaxationRates", 23) +
                                  grid("Насаждения", root + "/characteristics/plantingCharacteristics", 14) +
                                  grid("Средние", root + "/characteristics/averageTaxationRates", 10) +
                                  grid("Земли", root + "/characteristics/landDistribution", 13)),
                      "ForestPlotDesignDocumentation.xml");
}

} // namespace kivo::test
