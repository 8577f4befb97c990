#include "plan/drawings/mapinfo/mapinfo_backend.h"

#include "framework/core/quoting.h"
#include "plan/drawings/printing.h"
#include "plan/drawings/servitude/scheme.h"
#include "plan/store/storage.h"
#include "platform/mapbasic/variables.h"

namespace kivo {

namespace {

using namespace mi_color;
using mi_table::newPoints;
using mi_table::servitude;

void declareStyles(MapBasicVariables& variables, const Drawing& drawing) {
    variables.dim("BrushEmpty", "Brush", emptyBrush(red));
    variables.dim("PenNew", "Pen", MakePen(3, 2, red));
    variables.dim("SymbolNew", "Symbol", MakeSymbol(40, GetLegendColor(drawing.legend, "SymbolNew", black), 4));
    variables.dim("SymbolOld", "Symbol", MakeSymbol(40, black, 4));
    variables.dim("FontOld", "Font", MakeFont(serifFont, 0, 8, black));
    variables.dim("O1", "Object");
    variables.dim("Orect", "Object");
}

/// Adds the tables that the user has chosen to the scheme's window.
class Background {
public:
    Background(MiMapWindow& window, const TObjPrint& print) : window_(window), mi_(window.mapInfo()), print_(print) {}

    void add(const ServitudeScheme& scheme) {
        for (const QString& file : scheme.plainTables) {
            const QString alias = aliasOf(file);
            mi_.miCloseTable(alias);
            open(file, alias);
            window_.set(Format("Layer %s Display Graphic", alias));
        }
        for (const BackgroundTable& table : scheme.styledTables) {
            for (const QString& alias : aliasesOf(table.file))
                mi_.miCloseTable(alias);
            mi_.miCloseByPath(table.file);
        }
        for (const BackgroundTable& table : scheme.styledTables)
            addStyled(table, scheme.isPreliminary);
        window_.set(Format("Order %s", servitude));
    }

private:
    QString aliasOf(const QString& file) { return mi_.miEval("PathToTableName$(%s)", mapBasicString(file)); }

    /// Every quarter of a store has tables of the same names.
    QStringList aliasesOf(const QString& file) {
        QStringList aliases{aliasOf(file)};
        for (int copy = 1; copy <= 10; ++copy)
            aliases << mapBasicName(Format("%s~%d", aliases[0], copy));
        return aliases;
    }

    void open(const QString& file, const QString& alias) {
        mi_.miDo("Open Table %s As %s", mapBasicString(file), alias);
        window_.addLayer(alias);
    }

    /// Shows a copy of `rows` in the work folder in place of the table `alias`.
    void replace(QString& alias, const QString& rows, const QString& copy) {
        mi_.miCloseTable(copy);
        mi_.miDo("Commit Table %s As %s", rows, mapBasicString(print_.WorkPath + copy));
        mi_.miCloseTable(alias);
        open(print_.WorkPath + copy, copy);
        alias = copy;
    }

    void addStyled(const BackgroundTable& table, bool isPreliminary) {
        const QStringList aliases = aliasesOf(table.file);
        const auto unused = std::ranges::find_if(aliases, [&](auto& name) { return !mi_.miIsTableOpen(name); });
        QString alias = unused == aliases.end() ? aliases[0] : *unused;
        open(table.file, alias);

        QString column = table.labelColumn.value_or(QString());
        if (column.isEmpty() || column != mapBasicName(column) || !mi_.miColumnExists(alias, column))
            column.clear();
        if (isPreliminary && table.labelColumn) {
            if (alias.contains("Участки"))
                shortenLabels(alias, column);
            else if (alias.contains("Кварталы"))
                cutToWindow(alias);
        }
        const int color = SwapRedBlue(table.color);
        window_.setOutline(alias, MakePen(2, 2, color));
        if (!column.isEmpty())
            window_.setLabels(alias, MakeFont(serifFont, 0, 8, color), column);
    }

    void shortenLabels(QString& alias, QString& column) {
        if (column.isEmpty())
            return;
        replace(alias, QString(alias), QString(alias).replace("Участки", "УчасткиРР"));
        if (!mi_.miColumnExists(alias, "CnShort"))
            mi_.miDo("Alter Table %s(Add CnShort Char(40))", alias);
        for (mi_.miDo("Fetch First From %s", alias); !mi_.miEvalBool("EoT(%s)", alias);
             mi_.miDo("Fetch Next From %s", alias)) {
            const int row = mi_.miEvalInt("%s.rowId", alias);
            const QString label = ShortCadNumber(mi_.miEval("%s.%s", alias, column), print_.form.settings);
            mi_.miDo("Update %s Set CnShort=%s Where RowId=%d", alias, mapBasicString(label), row);
            mi_.miDo("Fetch Rec %d From %s", row, alias);
        }
        mi_.miDo("Commit Table %s", alias);
        column = "CnShort";
    }

    /// So that a quarter's label falls inside the picture.
    void cutToWindow(QString& alias) {
        mi_.miCloseTable("ВыбКв");
        window_.MiWindowRect("Orect");
        mi_.miDo("Select * From %s Where Obj Contains Part Orect Or Obj Contains Entire Orect Into ВыбКв NoSelect",
                 alias);
        if (mi_.miTableRowCount("ВыбКв") <= 0)
            return;
        // A second table of quarters must not take the place of the first.
        replace(alias, "ВыбКв", ++cutTables_ == 1 ? QString("КварталыРР") : Format("КварталыРР_%d", cutTables_));
        mi_.miDo("Update %s Set Obj=Overlap(Obj,Orect)", alias);
        mi_.miDo("Commit Table %s", alias);
    }

    MiMapWindow& window_;
    MapInfo& mi_;
    const TObjPrint& print_;
    int cutTables_ = 0;
};

void drawSituation(const MiMapWindow& scheme, const Drawing& drawing, int scale) {
    const QSizeF size = centimetres(drawing.width2, drawing.height2);
    MiMapWindow window = scheme.clone();
    window.arrange(size, ServitudeScheme::situationName, servitude);
    if (scale > 0) {
        const TPointSimple centre = window.centre();
        window.set(Format(R"(Scale 1 Units "m" For %d Units "m")", scale));
        window.set(Format("Center (%f, %f)", centre.x, centre.y));
    }
    MiSaveWindowPicture(drawing.print, window, ServitudeScheme::situationName, size);
}

} // namespace

DrawingResult drawServitudeMap(MapInfo& mapInfo, const Drawing& drawing) {
    TObjPrint& print = drawing.print;
    const ServitudeScheme scheme = ServitudeScheme::read(print.form, print.formName);
    mapInfo.miDo("Set ProgressBars Off");
    MapBasicVariables variables(mapInfo);
    declareStyles(variables, drawing);

    MiTableWriter writer(mapInfo, drawing);
    writer.create(servitude);
    writer.create(newPoints);
    PointRegister points(scheme.dropsPrefix);
    int position = 0;
    for (const Parcel& parcel : drawing.parcels.parcels) {
        writer.MiInsertRegions(parcel, servitude, ++position, parcel.attr("Definition"));
        writer.MiInsertPoints(points.take(parcel, PointSymbol::New), newPoints);
    }

    const QSizeF size = centimetres(drawing.width, drawing.height);
    MiMapWindow window = MiMapWindow::open(mapInfo, servitude);
    window.arrange(size, drawing.caption, servitude);
    window.MiWindowRect("Orect");
    const int scale = window.MiFitScale("Orect", size);
    window.setOutline(servitude, "PenNew");
    window.setLabels(servitude, MakeFont(serifFont, 0, 10, red));
    MiAddStoreQuarters(window, writer.coordSys().text(), servitude,
                       GetXMLStoragePath(print.form.settings.XMLStoragePath), print.ui);
    Background(window, print).add(scheme);
    if (scheme.hasSituation)
        drawSituation(window, drawing, scheme.situationScale);

    window.addLayer(newPoints);
    window.setGlobalStyle(newPoints, {"Symbol SymbolOld"});
    window.setLabels(newPoints, "FontOld");
    return {scale, window.id(), MiSaveWindowPicture(print, window, drawing.caption, size)};
}

} // namespace kivo
