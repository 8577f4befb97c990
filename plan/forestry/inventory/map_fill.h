// Filling the taxation tables of a forestry document from the forest-inventory map.
#pragma once

#include "framework/core/settings.h"
#include "plan/forestry/inventory/rows.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace kivo {
class Document;
class MapInfo;
class Ui;
} // namespace kivo

namespace kivo::forest {

class ImportSession;
class TaxationUnitSource;

/// The GIS that holds the map. With MapInfo the layers are read there, in our standalone host through its axipy, in
/// QGIS directly from the files.
struct MapHost {
    TGisType gis = TGisType::gtNone;
    MapInfo* mapInfo = nullptr; ///< the document's MapInfo, for gtMapInfo
    bool python = false;        ///< the host's interpreter runs, with axipy for gtDadezu
};

/// The two kinds of inventory information that the fill reads.
inline const QString mapLayersMode = "Сильвагео";
inline const QString textSelectionMode = "Сильвагео текстовая выборка";

/// Fills the table of all taxation units of a project, or the object taxation rates, characteristics, land
/// distribution and location of a plot design documentation, from the units of the map that lie inside the project
/// border. Everything is built aside and put into the document only when the whole run succeeded: a failure raises
/// with a message naming the layer and the column, and leaves the document as it was.
void FillFromTaxationMap(ImportSession& session, Document& document, Ui& ui, const MapHost& host);

/// The command: checks the document's map settings, then loads the classifiers and fills.
void loadFromTaxationMap(Document& document, Ui& ui, const MapHost& host);
/// Whether the kind is one the command serves.
bool takesTaxationMap(const Document& document);

/// The texts of the location of a plot design documentation, from its object taxation rates.
struct PlotLocation {
    QString quarters;       ///< "12,14"
    QString unitsByQuarter; ///< "12(3,5),14(1)"
    QString landCategories; ///< "a; b"
};
PlotLocation plotLocation(const std::vector<Row>& objectRates);

/// The keys of the categories without their classifier ids: "1=Защитные леса, 12=X" gives "Защитные леса, X".
QString protectionsText(const QStringList& keys);

} // namespace kivo::forest
