// The taxation units of a forest-inventory map as the fill reads them, whatever holds the map.
#pragma once

#include <QString>

#include <memory>

namespace kivo {
class MapInfo;
}

namespace kivo::forest {

/// The units of one layer after another that meet the project border. Each source reads the map its own way (the
/// MapInfo layer, OGR, the text export); the fill and the row writers see only this.
class TaxationUnitSource {
public:
    virtual ~TaxationUnitSource() = default;

    /// Takes the units of the layer at `path` that lie in part inside the border; returns their number. Raises with a
    /// message naming the layer when it cannot be read.
    virtual int selectUnits(const QString& path) = 0;
    /// Makes unit `number` (from 1) of the last selection current.
    virtual void fetchUnit(int number) = 0;
    /// The current unit's value of the column as text (empty for null); raises naming the layer and the column when
    /// the layer has no such column.
    virtual QString text(const QString& column) = 0;
    virtual bool hasColumn(const QString& column) = 0;
    /// The current unit's area inside the border, in hectares, on the plane of the border.
    virtual double area() = 0;
    /// The layer whose units are being read, for messages.
    virtual QString layerName() const = 0;
};

/// The current unit of a source, with the conversions that the row writers need.
class TaxationUnit {
public:
    explicit TaxationUnit(TaxationUnitSource& source) : source_(source) {}

    QString text(const QString& column) const { return source_.text(column); }
    QString trimmed(const QString& column) const;
    /// Raises, naming the layer, the unit and the column, when the value is no whole number; blank reads 0.
    int integer(const QString& column) const;
    /// 0 when the column is missing or holds no whole number.
    int integerOr0(const QString& column) const;
    /// The value as a number with a decimal point; 0 when it is none.
    double number(const QString& column) const;
    bool hasColumn(const QString& column) const { return source_.hasColumn(column); }
    double area() const { return source_.area(); }
    TaxationUnitSource& source() const { return source_; }

private:
    TaxationUnitSource& source_;
};

/// The column names of the inventory's unit tables.
namespace unitField {
inline const QString quarter = "Kv", unit = "Sknr", mainSpecies = "Vmr", area = "Площадь", category = "Mk",
                     age = "Amz1", bonitet = "Bon", completeness = "Skal1", landCategory = "Zk", stock1 = "Tur1h1",
                     stock2 = "Tur1h2";
/// Columns of stand element `i` (1 to 10).
inline QString species(int i) {
    return "Mr" + QString::number(i);
}
inline QString tier(int i) {
    return "Ard" + QString::number(i);
}
inline QString share(int i) {
    return "Kf" + QString::number(i);
}
inline QString stock(int i) {
    return "Tur1H" + QString::number(i);
}
inline QString elementAge(int i) {
    return "Amz" + QString::number(i);
}
} // namespace unitField

constexpr int elementCount = 10;

// The readers of a forest-inventory map: through the MapInfo layer, directly with OGR, and its text export.

/// The MapInfo that holds the document's maps when it runs and answers; null otherwise.
MapInfo* AttachRunningMapInfo();

/// The units of the layers inside the border table at `borderPath`, read in MapInfo by MapBasic: the border is the
/// union of its objects, put into its Gauss-Krüger zone when it is in degrees, and each layer is taken into that
/// plane too. What the source opens in MapInfo it closes again, and its copies lie in a folder of its own.
std::unique_ptr<TaxationUnitSource> mapInfoUnits(MapInfo& mapInfo, const QString& borderPath);

/// The same with OGR, GEOS and PROJ on the files themselves, for hosts that are no MapInfo.
std::unique_ptr<TaxationUnitSource> directUnits(const QString& borderPath);

/// The same through the axipy of the host's Python, in our standalone host.
std::unique_ptr<TaxationUnitSource> axipyUnits(const QString& borderPath);

/// The units of a text export of the inventory map: column titles in the first line, values separated by tabs, a
/// decimal comma read as a point; the area is the unit's own "Площадь". Every layer path gives the whole export.
std::unique_ptr<TaxationUnitSource> textExportUnits(const QString& exportPath);

} // namespace kivo::forest
