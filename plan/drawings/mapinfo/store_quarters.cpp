#include "plan/drawings/mapinfo/map_window.h"

#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/quoting.h"
#include "framework/core/settings.h"
#include "plan/store/storage.h"
#include "platform/mapbasic/variables.h"

namespace kivo {

namespace {

/// Saves the quarters that O2 touches as the table КварталыСхемы; false when there are none.
bool selectQuarters(MapInfo& mi, const QString& quarterFile) {
    mi.miCloseTable(storageQuartersAlias);
    const QString quarters = mi.miOpenTableLocal(quarterFile, storageQuartersAlias);
    mi.miCloseTable("SelКварталы");
    // A quarter numbered with zeros stands for a whole cadastral district.
    mi.miDo(R"(Select * From %s Where Obj Contains Part O2 and InStr(1,Кадастровый_номер,":0000000") = 0 )"
            "Into SelКварталы NoSelect",
            quarters);
    if (mi.miTableRowCount("SelКварталы") <= 0)
        return false;
    const QString copy = mapBasicString(GetTempPath2() + "КварталыСхемы");
    mi.miCloseTable("КварталыСхемы");
    mi.miDo("Commit Table SelКварталы As %s", copy);
    mi.miCloseTable("SelКварталы");
    mi.miDo("Open Table %s As КварталыСхемы", copy);
    return true;
}

void writeCaption(MiMapWindow& window, const QString& number) {
    const TPointSimple centre = window.centre();
    const Extent shown = window.extent();
    const double step = (shown.maxX - shown.minX) / 5;
    window.set("Layer 0 Editable On");
    window.mapInfo().miDo("Create Text Into Window %d %s (%f,%f) (%f,%f) Font %s", window.id(), mapBasicString(number),
                          centre.x, centre.y, centre.x + step, centre.y + step / 10,
                          MakeFont(serifFont, 1, 10, mi_color::blue));
}

/// Copies the parcels of one quarter that O2 touches into УчасткиСхемы.
void collectParcels(MapInfo& mi, const QString& file, const QString& alias) {
    mi.miCloseTable(alias);
    const QString parcels = mi.miOpenTableLocal(file, alias);
    mi.miCloseTable("SelУчастки");
    mi.miDo("Select * From %s Where Obj Contains Part O2 Into SelУчастки NoSelect", parcels);
    MapBasicVariables variables(mi, "OSect");
    variables.dim("PSect", "String");
    for (mi.miDo("Fetch First From SelУчастки"); !mi.miEvalBool("Eot(SelУчастки)");
         mi.miDo("Fetch Next From SelУчастки")) {
        mi.miDo("Set CoordSys Table SelУчастки");
        mi.miDo("OSect=SelУчастки.Obj");
        mi.miDo("PSect=SelУчастки.Кадастровый_номер");
        try {
            mi.miDo("Insert Into УчасткиСхемы(Obj,Кадастровый_номер) Values(OSect,PSect)");
            mi.miDo("Commit Table УчасткиСхемы");
        } catch (const EMapBasicError&) {
            mi.miDo("Rollback Table УчасткиСхемы");
        }
    }
}

void addQuartersAndParcels(MiMapWindow& window, const QString& store) {
    MapInfo& mi = window.mapInfo();
    mi.miCloseTable("УчасткиСхемы");
    mi.miDo("Create Table УчасткиСхемы(Кадастровый_номер Char(40)) File %s",
            mapBasicString(GetTempPath2() + "УчасткиСхемы"));
    mi.miDo("Create Map For УчасткиСхемы CoordSys Table КварталыСхемы");
    window.addLayer("КварталыСхемы");
    window.setOutline("КварталыСхемы", MakePen(2, 2, mi_color::blue), emptyBrush());

    mi.miDo("Fetch First From КварталыСхемы");
    for (int quarter = 1; !mi.miEvalBool("Eot(КварталыСхемы)"); ++quarter) {
        const QString number = mi.miEval("КварталыСхемы.Кадастровый_номер");
        if (quarter == 1 && !number.isEmpty())
            writeCaption(window, number);
        if (const QString file = storageLayerFile(store, number, TgxRosreestrStorageLayer::slUch); FileExists(file))
            collectParcels(mi, file, Format("Участки_%d", quarter));
        // The next quarter is tested in the drawing's coordinates again, and so is what the caller adds.
        window.useOwnUnits();
        mi.miDo("Fetch Next From КварталыСхемы");
    }
}

} // namespace

void MiAddStoreQuarters(MiMapWindow& window, const QString& csClause, const QString& table, const QString& store,
                        Ui& ui) {
    if (gisType() != TGisType::gtMapInfo || isBlank(store))
        return;
    const QString quarterFile = storageQuartersFile(store);
    if (!FileExists(quarterFile))
        return ui.Note("Не найдена таблица кварталов в хранилище " + quarterFile + ".");
    if (csClause.contains("NonEarth"))
        return ui.Note("Объекты схемы не в географической системе координат.");

    MapInfo& mi = window.mapInfo();
    const MapBasicVariables objects(mi, "O2");
    mi.miDo("Create Object As Union From %s Into Variable O2", table);
    if (!selectQuarters(mi, quarterFile))
        return ui.Note("Не найдены кварталы, пересекающиеся с объектом.");
    addQuartersAndParcels(window, store);
    if (mi.miTableRowCount("УчасткиСхемы") <= 0)
        return;
    window.addLayer("УчасткиСхемы");
    window.setOutline("УчасткиСхемы", MakePen(2, 2, mi_color::black), emptyBrush());
    window.setLabels("УчасткиСхемы", MakeFont(serifFont, 0, 9, mi_color::black), "Кадастровый_номер");
    window.set("Order " + table);
}

} // namespace kivo
