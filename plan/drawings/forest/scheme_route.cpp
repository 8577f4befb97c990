#include "plan/drawings/forest/scheme_route.h"

#include "framework/core/files.h"
#include "framework/core/numbers.h"
#include "framework/core/paths.h"
#include "framework/core/quoting.h"
#include "framework/core/settings.h"
#include "framework/core/text.h"
#include "framework/geometry/coordsys/coord_sys.h"
#include "plan/document/settings/editor_settings.h"
#include "plan/drawings/layers.h"
#include "plan/drawings/mapinfo/mapinfo_backend.h"
#include "plan/drawings/script_backend.h"
#include "plan/parcels/coord_table.h"
#include "plan/parcels/zones.h"
#include "plan/print/content/party_texts.h"
#include "plan/print/content/work_path_files.h"
#include "plan/print/document_route/document_route.h"
#include "plan/print/form_values.h"
#include "plan/store/parcel_tables.h"
#include "platform/mapbasic/variables.h"
#include "platform/python/python_bridge.h"

namespace kivo {

namespace {

/// What the chosen menu item makes of the scheme.
struct SchemeVariant {
    bool outline = false; ///< of a cutting area, with its binding lines
    int areaColor = 16776960;
    int reportStyle = 2; ///< 0 the declaration's annex, 1 the outline, 2 no page
    double axWidth = -1, axHeight = -1;
};

SchemeVariant variantOf(const QString& menuCaption) {
    if (menuCaption.contains("Абрис лесосеки"))
        return {true, 255, 1, 18, 16.5};
    if (menuCaption.contains("Схема к лесной декларации"))
        return {false, 16776960, 0, 8.5, 12.5};
    return {};
}

QString monthNumberOf(const QString& date) {
    return date.mid(3, 2);
}

QString styledValue(const QString& style, const QString& value) {
    static const QStringList nominative = {"январь", "февраль", "март",     "апрель",  "май",    "июнь",
                                           "июль",   "август",  "сентябрь", "октябрь", "ноябрь", "декабрь"};
    if (EqualText(style, QString("stSNILS")))
        return snilsText(value);
    if (EqualText(style, QString("stKLASS")))
        return ClassifierValueText(value);
    if (EqualText(style, QString("stDateText"))) {
        const QString month = genitiveMonth(TryStrToInt(monthNumberOf(value)).value_or(0));
        return month.isEmpty() ? month : value.left(2) + ' ' + month + ' ' + value.mid(6, 4);
    }
    if (EqualText(style, QString("stMonthIm")))
        return nominative.value(TryStrToInt(monthNumberOf(value)).value_or(0) - 1);
    if (EqualText(style, QString("stEMPTY")))
        return isBlank(value) ? QString("Empty") : value;
    return value;
}

/// The rings of a parcel's contours as Python lists of points, the outer one first.
QString pythonRings(const Contour& contour) {
    QStringList rings;
    for (const EntitySpatial& ring : contour.rings)
        if (ring.ordinates.size() >= 3)
            rings << pythonRing(ring);
    return '[' + rings.join(", ") + ']';
}

std::vector<DrawnLine> bindingLines(const PlanGeometry& bindings) {
    std::vector<DrawnLine> lines;
    for (const Parcel& binding : bindings.parcels)
        for (const Contour& contour : binding.contours)
            for (const EntitySpatial& ring : contour.rings)
                for (size_t at = 1; at < ring.ordinates.size(); ++at)
                    lines.push_back({ring.ordinates[at - 1].at, ring.ordinates[at].at});
    return lines;
}

/// The line that makes a scheme table in the work folder and binds it to a Python variable.
QString CreateDadezuTable(const QString& variable, const QString& file, const QString& clause) {
    return Format("%s = drawing.createTable(%s, %s)", variable, pythonString(file), pythonString(clause));
}

/// The lines that insert a cutting area's contours as polygons with its number and name.
QStringList AxInsertRegions(const Parcel& area, int mid, const QString& fStyleString) {
    QStringList lines;
    for (const Contour& contour : area.contours)
        lines << Format("drawing.insertRegion(tuchr, %s, %d, %s, %s)", pythonString(fStyleString), mid,
                        pythonString(regionName(area)), pythonRings(contour));
    return lines;
}

/// The line that inserts the points of a cutting area that no earlier one has.
QString AxInsertPoints(PointRegister& points, const Parcel& area) {
    return Format("drawing.insertPoints(tnewp, 0, %s)", pythonList(points.take(area, std::nullopt)));
}

/// What the page of both GIS takes after its style: its file, the values of "Data.txt", the stamp and the legend.
QString pageArguments(const TObjPrint& print, const QStringList& values) {
    const QString legend = print.form.description().fSchemaPath + "Шаблоны/УсловныеОбозначенияЛес.tif";
    QStringList quoted;
    for (const QString& value : values)
        quoted << pythonString(value);
    return Format("%s, [%s], %s, %s", pythonString(print.WorkPath + "Отчет.pdf"), quoted.join(", "),
                  pythonString(print.stampPath), pythonString(FileExists(legend) ? legend : QString()));
}

/// The saved workspace that the drawings start from; empty when the settings ask for none or its file is gone.
QString savedWorkspace(const EditorSettings& settings) {
    return settings.checkWs && !settings.pathWs.isEmpty() && FileExists(settings.pathWs) ? settings.pathWs : QString();
}

/// Draws in a host with the axipy interface, on tables made anew in the work folder.
class DadezuScheme : public DadezuBackend {
public:
    using DadezuBackend::DadezuBackend;

    /// The scheme gets a map window of its own beside the user's, whose tables stay open; only the tables of an
    /// earlier scheme of this work folder are closed, as they are made again.
    bool drawWindow(const SchemeGeometry& scheme, XmlNode window, const SchemeVariant& variant,
                    const QStringList& values) {
        const QString& work = print.WorkPath;
        QStringList script = {"import axipy",
                              "axipy.init_dadezu()",
                              "from gxDadezu import drawing, forest_scheme, scheme",
                              Format("forest_scheme.closeSchemeTables(%s)", pythonString(work)),
                              CreateDadezuTable("tuchr", work + "Лесосеки.tab", scheme.clause),
                              CreateDadezuTable("tnewp", work + "Точки.tab", scheme.clause),
                              CreateDadezuTable("tbinding", work + "Привязки.tab", scheme.clause)};
        const QString fStyleString = Format("Pen (3, 2, %d) Brush (1, 0, -1)", variant.areaColor);
        PointRegister points;
        int mid = 0;
        for (const Parcel& area : scheme.areas.parcels)
            script << AxInsertRegions(area, ++mid, fStyleString) << AxInsertPoints(points, area);
        script << Format("drawing.insertLines(tbinding, %s)", pythonList(bindingLines(scheme.bindings)))
               << "tuchr.commit()"
               << "tnewp.commit()"
               << "tbinding.commit()"
               << Format("map_wnd, layr = forest_scheme.openScheme(%s, %s, %d, %d, %d, %s)", pythonString(work),
                         pythonString(window.attr("Caption")), intAttribute(window, "Width"),
                         intAttribute(window, "Height"), variant.areaColor,
                         pythonString(savedWorkspace(print.form.settings)));
        AddDadezuReportScript(script, variant, values);
        AddDadezuToolButtons(script);
        return run(script);
    }

private:
    /// The page of this drawing, with the values, the stamp and the legend of this print.
    void AddDadezuReportScript(QStringList& script, const SchemeVariant& variant, const QStringList& values) {
        script << Format("forest_scheme_report = forest_scheme.SchemeReport(scheme.Scheme(map_wnd, layr, %s, %s, "
                         "%s, %s), %d, %s)",
                         pythonString(print.WorkPath), pythonString(drawingUiFolder()), FloatToStr(variant.axWidth),
                         FloatToStr(variant.axHeight), variant.reportStyle, pageArguments(print, values));
    }

    static void AddDadezuToolButtons(QStringList& script) {
        script << Format("forest_scheme_buttons = forest_scheme.addToolButtons(forest_scheme_report, %s)",
                         pythonString(drawingIconsFolder()));
    }
};

/// The MapBasic drawing: the map window of the saved workspace or a new one, the tables in the work folder in the
/// scheme's styles, and the application, whose routine saves the window and writes the page "Отчет.pdf".
class MapInfoScheme : public MapInfoBackend {
public:
    using MapInfoBackend::MapInfoBackend;

    bool drawWindow(const SchemeGeometry& scheme, XmlNode window, const SchemeVariant& variant,
                    const QStringList& values) {
        MapInfo& mi = mapInfo();
        const QString workspace = savedWorkspace(print.form.settings);
        std::optional<MiMapWindow> map;
        if (!workspace.isEmpty()) {
            mi.miDo("Close All Interactive");
            mi.miDo("Run Application %s", mapBasicString(workspace));
            map.emplace(mi, mi.miEvalInt("FrontWindow()"));
        }
        // The workspace's map of parcels takes the cutting areas in the colour of the declaration and no lines.
        const bool shortStyles = !workspace.isEmpty() && scheme.fromParcels;
        MapBasicVariables styles(mi);
        styles.dim("BrushLes1", "Brush", "MakeBrush(1, 0, -1)");
        styles.dim("PenLes1", "Pen", MakePen(3, 2, shortStyles ? 16776960 : variant.areaColor));
        if (!shortStyles)
            styles.dim("PenBinding", "Pen", MakePen(2, 7, 16711935));
        styles.dim("FontNew", "Font", MakeFont(serifFont, 0, 8, 0));
        styles.dim("SymbolNew", "Symbol", MakeSymbol(40, 0, 4));
        const bool bindings = !scheme.fromParcels || (variant.outline && workspace.isEmpty());
        if (scheme.fromParcels)
            writeTables(mi, scheme, bindings);
        else
            writeCoordTables(mi, scheme);

        if (map)
            map->addLayer("Лесосеки");
        else
            map.emplace(MiMapWindow::open(mi, "Лесосеки"));
        map->setOutline("Лесосеки", "PenLes1", "BrushLes1");
        if (variant.outline && !scheme.fromParcels) {
            map->addLayer("Привязки");
            map->setGlobalStyle("Привязки", {"Line PenBinding"});
        }
        map->addGraphicLayer("Точки");
        map->setLabels("Точки", "FontNew");
        const QString caption = window.attr("Caption");
        map->arrange(centimetres(intAttribute(window, "Width"), intAttribute(window, "Height")), caption, "Точки");
        RunMapBasicApp(print, mi, host.isExternal,
                       [&](MapInfo&, const QString&) { writePage(*map, caption, variant, values); });
        return !print.fWasError;
    }

private:
    /// A run for one quarter draws the cutting areas whose "quarter(unit)" lies in it.
    bool inSelectedQuarter(const Parcel& area) const {
        return print.fSelQuart.isEmpty() || Trim(area.attr("CadastralNumber")).startsWith(print.fSelQuart + '(');
    }

    /// Makes the tables "Лесосеки", "Точки" and, with `bindings`, "Привязки" in the work folder and fills them.
    /// `ownSymbol`: the instance is not the one with the scheme's styles.
    void writeTables(MapInfo& mi, const SchemeGeometry& scheme, bool bindings, bool ownSymbol = false) {
        const CoordSys coordSys = CoordSys::fromClause(scheme.clause);
        for (const char* table : {"Лесосеки", "Точки", "Привязки"})
            if (bindings || QString(table) != "Привязки")
                CreateMiTable(mi, print.WorkPath, table, coordSys, "Id Integer, Number Char(50), X Float, Y Float");
        MapBasicVariables objects(mi);
        objects.dim("O1", "Object");
        objects.dim("O2", "Object");
        if (ownSymbol)
            objects.dim("SymbolNew", "Symbol", MakeSymbol(40, 0, 4));
        mi.miDo("Set %s", coordSys.text());
        PointRegister register_;
        int id = 0;
        for (const Parcel& area : scheme.areas.parcels) {
            ++id; // a parcel of another quarter keeps its number
            if (scheme.fromParcels && !inSelectedQuarter(area))
                continue;
            if (miBuildRegion(mi, area.contours, "O2")) {
                mi.miDo("Insert Into Лесосеки(Obj, Id) Values(O2, %d)", id);
                mi.miDo("Commit Table Лесосеки");
            }
            for (const DrawnPoint& point : register_.take(area, std::nullopt)) {
                mi.miDo("O1 = CreatePoint(%.8f,%.8f)", point.at.x, point.at.y);
                mi.miDo("Alter Object O1 Info 2, SymbolNew");
                mi.miDo("Insert Into Точки(Obj, Id, Number, X, Y) Values(O1, %d, %s, %f, %f)", point.id,
                        mapBasicString(point.number), point.at.x, point.at.y);
            }
            mi.miDo("Commit Table Точки");
        }
        if (!bindings)
            return;
        int line = 0;
        for (const DrawnLine& binding : bindingLines(scheme.bindings)) {
            mi.miDo("O1 = CreateLine(%.2f,%.2f,%.2f,%.2f)", binding.from.x, binding.from.y, binding.to.x, binding.to.y);
            mi.miDo("Insert Into Привязки(Obj, Id) Values(O1, %d)", ++line);
        }
        mi.miDo("Commit Table Привязки");
    }

    /// The tables of the coordinate table are made where the document's geometry lives; a drawing of its own instance,
    /// or a form beside the boundary-plan templates, reopens them there from their files.
    void writeCoordTables(MapInfo& mi, const SchemeGeometry& scheme) {
        MapInfo& document = host.isExternal ? mi : attachMapInfo();
        writeTables(document, scheme, true, &document != &mi);
        if (host.isExternal && !UpperCase(print.form.description().fSchemaPath).contains("TEMPLATES/MP"))
            return;
        for (const char* table : {"Лесосеки", "Точки", "Привязки"}) {
            document.miCloseTable(table);
            if (mi.miIsTableOpen(table))
                mi.miCloseTable(table);
            mi.miDo("Open Table %s As %s", mapBasicString(print.WorkPath + table), table);
        }
    }

    /// What our application makes of the drawing: its page, with a picture of the window at the frame's size.
    void writePage(const MiMapWindow& map, const QString& caption, const SchemeVariant& variant,
                   const QStringList& values) {
        if (variant.reportStyle == 2)
            return;
        const QString picture = drawingPicturePath(print, caption);
        map.savePicture(picture);
        host.runScript({"from gxDadezu import forest_scheme",
                        Format("forest_scheme.writeMapPicturePage(%d, %s, %s, %d)", variant.reportStyle,
                               pageArguments(print, values), pythonString(picture), map.scale())});
    }
};

/// The text of a line of "Data.txt" after its first comma; the whole line when it has none.
QString ReadDataValue(const QString& line) {
    return line.contains(',') ? textAfter(line, ",") : line;
}

/// The values of lines 2 to 6 of "Data.txt", each after its first comma.
QStringList pageValues(const QStringList& lines) {
    QStringList values;
    for (int line = 1; line <= 5; ++line) {
        values << ReadDataValue(lines.value(line));
    }
    return values;
}

} // namespace

QStringList schemeDataLines(const TObjPrint& print, XmlNode bookmarks) {
    QStringList lines;
    // Only what is written is counted: the reader takes the values by their place.
    for (const XmlNode child : bookmarks.children()) {
        if (!EqualText(child.name(), "Bookmark"))
            continue;
        const QString source = child.attr("Source");
        QString value = sourceValue(print.form, source);
        if (child.hasAttr("StyleSource"))
            value = styledValue(child.attr("StyleSource"), value);
        lines << child.attr("MarkName") + ',' + oneLine(value);
    }
    lines.prepend(QString::number(lines.size()));
    return lines;
}

namespace {

/// The cutting areas and their binding lines, without their plane; why there are none in `refusal`.
SchemeGeometry schemeAreas(const Document& form, QString& refusal) {
    SchemeGeometry scheme;
    const PlanGeometry* parcels = form.geometryByName("NewParcel");
    if (parcels && parcels->GetParcelCount() > 0) {
        scheme.areas = *parcels;
        scheme.fromParcels = true;
    } else {
        const Table* table = gridAt(form, "/forestDeclaration/coordTable");
        if (!table)
            table = gridAt(form, "/pilTaxationDescriptionCuttingArea/coordTable");
        if (!table) {
            refusal = "Не описана графика в пространственных данных.";
            return scheme;
        }
        std::vector<QStringList> rows;
        for (int row = 0; row < table->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < table->columnCount(); ++column)
                cells << table->text(row, column);
            rows.push_back(cells);
        }
        const QString binding = isBlank(form.settings.NumBinding) ? QString("0") : form.settings.NumBinding;
        CoordTableScheme drawn = FromCoordTable(rows, binding);
        scheme.areas = std::move(drawn.areas);
        scheme.bindings = std::move(drawn.bindings);
    }
    if (scheme.areas.parcels.empty())
        refusal = "Не заполнены сведения о расположении.";
    return scheme;
}

} // namespace

QString schemeRefusal(const TObjPrint& print, const QString& menuCaption) {
    if (variantOf(menuCaption).reportStyle == 2)
        return {};
    QString refusal;
    schemeAreas(print.form, refusal);
    return refusal;
}

std::optional<SchemeGeometry> schemeGeometry(TObjPrint& print) {
    QString refusal;
    SchemeGeometry scheme = schemeAreas(print.form, refusal);
    if (!refusal.isEmpty()) {
        print.ui.Note(refusal);
        return {};
    }
    // The areas and their binding lines go into one plane, so that both lie in the same zone.
    PlanGeometry all = scheme.areas;
    const size_t areaCount = all.parcels.size();
    all.parcels.insert(all.parcels.end(), scheme.bindings.parcels.begin(), scheme.bindings.parcels.end());
    if (all.isGeographic()) {
        const Extent box = all.extent();
        scheme.clause = "CoordSys Earth Projection " + GetZoneProjection(box.minX, box.minY);
    } else {
        scheme.clause = all.miCSClause();
        if (!scheme.clause.contains("Earth") || scheme.clause.contains("NonEarth")) {
            const Extent box = all.extent();
            scheme.clause = Format("CoordSys NonEarth Units \"m\" Bounds (%.2f,%.2f) (%.2f,%.2f)", box.minX - 10000,
                                   box.minY - 10000, box.maxX + 10000, box.maxY + 10000);
        } else if (!scheme.clause.startsWith("CoordSys")) {
            scheme.clause = "CoordSys " + scheme.clause;
        }
    }
    all = inPlane(all);
    scheme.areas.parcels.assign(all.parcels.begin(), all.parcels.begin() + long(areaCount));
    scheme.bindings.parcels.assign(all.parcels.begin() + long(areaCount), all.parcels.end());
    return scheme;
}

void ExecuteStylePaint(TObjPrint& print, XmlNode item, DrawingHost& host) {
    print.formName = item.attr("Caption");
    print.stampPath.clear(); // only a stamp made by this print goes onto the page
    const TGisType gis = gisType();
    // A GIS that draws no scheme asks for no certificate for its stamp.
    if (print.form.settings.fSignFile && (gis == TGisType::gtDadezu || gis == TGisType::gtMapInfo))
        MakeSignatureStamp(print);
    if (!WriteWorkPathFiles(print))
        return;
    const SchemeVariant variant = variantOf(print.formMenuName);
    MapInfoScheme mapInfo(print, host);
    if (gis == TGisType::gtMapInfo && !mapInfo.begin())
        return; // the user keeps the open session
    QStringList values;
    bool toldOfGis = false;
    for (const XmlNode definition : childrenNamed(item, "Definition")) {
        for (const XmlNode child : definition.children()) {
            if (EqualText(child.name(), "Bookmarks")) {
                const QStringList lines = schemeDataLines(print, child);
                if (!writeHandOffFile(print, "Data.txt", lines))
                    return;
                values = pageValues(lines);
                continue;
            }
            if (!EqualText(child.name(), "Windows"))
                continue;
            for (const XmlNode window : childrenNamed(child, "Window")) {
                if (!findWorkPath(print))
                    return;
                if (gis != TGisType::gtDadezu && gis != TGisType::gtMapInfo) {
                    if (!std::exchange(toldOfGis, true))
                        print.ui.Note("Схему лесной декларации и абрис лесосеки рисуют собственное окно карты "
                                      "Киво (kivo без ключа --qgis) и MapInfo (kivo --gis mapinfo): в этой ГИС схема "
                                      "не рисуется.");
                    continue;
                }
                const std::optional<SchemeGeometry> scheme = schemeGeometry(print);
                if (!scheme)
                    continue;
                if (gis == TGisType::gtMapInfo) {
                    if (!mapInfo.drawWindow(*scheme, window, variant, values))
                        return;
                    continue;
                }
                DadezuScheme drawing(print, host);
                if (!drawing.drawWindow(*scheme, window, variant, values))
                    return;
                print.ui.Note(Format("Схема «%s» нарисована в окне карты «%s» из таблиц Лесосеки, Точки и Привязки "
                                     "в папке %s; открытые слои остались на месте. Страницу для печати делает кнопка "
                                     "«Формировать отчет» на панели инструментов «Планы: Сетка и печать листов».",
                                     print.formMenuName, window.attr("Caption"), print.WorkPath));
            }
        }
    }
}

} // namespace kivo
