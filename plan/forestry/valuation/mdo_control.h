// The valuation control's model: the stand and species tables that the valuation program leaves in the work folder,
// their loading and saving through MapInfo, and the look-ups of the classifier tables in the valuation folder.
#pragma once

#include "plan/forestry/valuation/report/report_source.h"

#include <functional>
#include <set>
#include <span>

namespace kivo {
class MapInfo;
class TgxProgress;
} // namespace kivo

namespace kivo::forest {

inline const QString lotsTable = "Lots";
inline const QString lotsStructureTable = "Lots_structure";

/// A field of the stand or species table: its type, its grid column, and how Save writes it back.
struct MdoField {
    enum class Type { Integer, Float, Text };
    const char* name;
    Type type;
    const char* caption;
    int width;
    bool shown = true;
    bool editable = true;
    /// Decimals of a real written back; 0 for an integer or a text; -1 for a field that Save leaves alone.
    int saved = 0;
};

/// The 22 stand fields and the 27 species fields, in table order.
std::span<const MdoField> standFields();
std::span<const MdoField> speciesFields();

/// Creates the two tables with their stored columns (all but `Parcel_Name`), as files in the folder, and leaves them
/// open under the names given.
void createStandTables(MapInfo& mapInfo, const QString& folder, const QString& lots = "Lots",
                       const QString& structure = "Lots_structure");

/// The valuation control (the control of kind ctMdo) without its window. The window shows `stands()` and `species()`
/// and edits them through `setValue`; the data file's reader and writer call Load and Save.
class MdoControl : public ValuationControl {
public:
    explicit MdoControl(MapInfo& mapInfo);

    /// The work folder that holds "Lots.tab" and "Lots_structure.tab"; empty means no tables at all.
    QString WorkPath;
    /// The valuation folder of the classifier tables ("/DovoToGKN/MdoPath").
    QString MdoPath;
    /// Protective stands are grouped and sorted by their category.
    bool GroupCategoryProtect = false;
    /// The name of a parcel by its number, from the document's graphics.
    std::function<QString(int)> GetParcelName;
    /// Told when the grid is detached (false) and attached again (true).
    std::function<void(bool)> onAttached;

    MapInfo& mapInfo() const { return mapInfo_; }
    const GridTable& stands() const override { return stands_; }
    const GridTable& species() const override { return species_; }

    /// Replaces both tables by those of the work folder; empty tables when either file is missing.
    void Load();
    /// Writes the edited stands and species rows back, each table committed once. Gives false, and writes
    /// nothing, when the work folder lacks the tables while there are edits to keep.
    bool Save(TgxProgress* progress = nullptr);
    bool hasEdits() const { return !editedStands_.empty() || !editedSpecies_.empty(); }

    /// Whether the grid lets that cell be edited: the protective category only of a protective stand.
    bool canEdit(size_t stand, const QString& field) const;
    /// Changes a cell; the table is `stands()` or `species()`.
    void setValue(const GridTable& table, size_t record, const QString& field, const Variant& value);
    /// Removes a stand and its species rows, from the tables of the work folder and from the grid.
    void deleteStand(size_t stand);

    void DataOff() override;
    void DataOn() override;
    QString GetHoz() override;
    QString CelNaz() override;
    const std::vector<TCel>& arCel() const override { return arCel_; }
    QString GetUroch(int tract) override;
    QString GetCatProtectName(int code) override;
    QString GetPorName(const QString& code) override;
    int GetPorId(const QString& code) override;
    /// Fills the lists of names, tracts and protective areas once, at the first call that finds the classifier
    /// folder; the codes that the stands use and the classifier lacks show as their numbers.
    void ChangeLists() override;

    /// The classifier file below the valuation folder, such as "Данные/Les_Uroch.tab"; empty when it is missing.
    QString classifierFile(const QString& name) const;

private:
    /// A row of the species classifier.
    struct TPorHoz {
        int Id = 0;
        QString poroda, caption, hoz;
    };

    void makeTables();
    /// Whether the work folder holds both tables.
    bool hasWorkTables() const;
    QString workTable(const QString& table) const;
    QString sortedSelection() const;
    void writeBack(const GridTable& table, const QString& tableName, const std::set<size_t>& records,
                   const QStringList& keys, TgxProgress* progress);
    void appendList(GridField& field, const QString& file, const QString& table, const QString& text,
                    const QString& value, bool onlyPositive);

    MapInfo& mapInfo_;
    GridTable stands_, species_;
    std::set<size_t> editedStands_, editedSpecies_;
    std::vector<TCel> arCel_;
    std::vector<TPorHoz> arPorHoz_;
    bool listsFilled_ = false;
    int detached_ = 0;
};

} // namespace kivo::forest
