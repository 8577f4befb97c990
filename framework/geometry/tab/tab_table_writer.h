#pragma once

#include "framework/core/variant.h"
#include "framework/geometry/model/geometry.h"
#include "framework/geometry/tab/dictionary_table.h"
#include "framework/geometry/tab/tab_rows.h"

#include <string_view>
#include <unordered_map>

class OGRFeature;
class OGRFeatureDefn;

namespace kivo {

/// MapInfo's codes.
enum class TabFieldType : quint8 { Char = 1, Integer, SmallInt, Decimal, Float, Date, Logical, DateTime = 9 };

struct TgxMapinfoTableField {
    QString FieldName;
    TabFieldType FieldType = TabFieldType::Char;
    int width = 0;
    int precision = 0;
    /// An attribute index lets MapInfo find rows by this column. The driver can mark none as unique.
    bool indexed = false;
};
using TgxMapinfoTableFields = std::vector<TgxMapinfoTableField>;

/// Writes one TAB table row by row. The file appears when the table is closed, and an older one survives a failure.
/// A table of texts, integers, floating numbers and dates, indexed by texts only, is written by writeTabRows; the
/// others go through GDAL's driver.
///
///     table.CreateTable(fields);
///     table.CreateFeature(); table.WriteGeometry(shape); table.SetFieldValue(1, "Номер"); table.WriteActiveFeature();
///     table.CloseTable();
class TgxMapinfoTable {
public:
    TgxMapinfoTable();
    /// Closes the table, but can report a failure only to OnError.
    ~TgxMapinfoTable();

    /// May be left empty until the table is closed.
    QString FileName;
    QString CoordSysString;
    /// Gives the columns when CreateTable is given none. Values are then set by the fields' base names.
    const TjzTable* SchemaTable = nullptr;
    /// The least extent that the table must be able to hold; the rows widen it.
    TgxGeometryBounds Bounds;
    /// Takes every failure. Without it they are raised.
    std::function<void(const QString& error)> OnError;

    void CreateTable(const TgxMapinfoTableFields& fields = {});
    /// Only before the first feature.
    void AddField(const TgxMapinfoTableField& field) { addColumn(field, field.FieldName); }

    /// Starts a row, the active feature. Its kind follows from its geometry.
    void CreateFeature();
    /// A collection or a multipoint is stored as one row for each member, its polygons as one and its lines as one:
    /// the driver knows no other way, and what the tables hold stays the same whichever writes them.
    void WriteGeometry(const TgxGeometry& geometry);
    /// An unknown column is ignored; no value leaves the cell empty.
    void SetFieldValue(const Variant& value, const QString& column);
    /// The same by the column's position, as ColumnIndex gives it.
    void SetFieldValue(const Variant& value, int column);
    /// A text in UTF-8, as SetFieldValue takes the text it reads as; a text column's is recoded straight from it.
    void SetFieldText(std::string_view utf8, int column);
    /// The position of the column that SetFieldValue takes by this name, or -1. The same for every row of the table.
    int ColumnIndex(const QString& column) const;
    /// Ignores what is no date.
    void SetFieldDateTimeValue(const Variant& value, const QString& column);
    void WriteActiveFeature();
    void DestroyActiveFeature();

    /// Writes the table under FileName, which may be given as late as this.
    void CloseTable();
    /// Drops the table and its rows; nothing is written and an older file of that name stays as it was.
    void DiscardTable();

private:
    void addColumn(const TgxMapinfoTableField& field, const QString& key);
    void reporting(const std::function<void()>& operation) const;

    std::shared_ptr<OGRFeatureDefn> columns_;
    QStringList keys_;
    mutable std::unordered_map<QString, int> columnOfKey_;
    QStringList indexed_;
    bool hasActive() const { return active_ || ownActive_; }

    std::unique_ptr<OGRFeature> active_;
    std::vector<std::unique_ptr<OGRFeature>> rows_;
    /// The rows for writeTabRows, once the first row has shown that it serves the columns.
    std::optional<bool> own_;
    bool ownActive_ = false;
    std::vector<TabCellView> ownCells_; // of the active row, packed when it is written
    std::vector<std::string> ownTexts_; // the texts of its cells, by the column; their room serves the next rows
    std::vector<TabObject> ownObjects_;
    std::vector<TabRow> ownRows_;
};

/// Closes the tables as CloseTable does, several at once (at most one a core), each writing and syncing its own
/// files; returns when every one has finished. A table with OnError is closed on this thread, after the others. Of
/// the others, the first failure in the order given is thrown once all have ended; the rest are closed all the same.
void closeTablesTogether(const std::vector<TgxMapinfoTable*>& tables);

/// The date in a value of any kind: a date, its text in the usual, ISO or yyyymmdd form, or a day number.
std::optional<QDateTime> probeTryStrToDate(const Variant& value);

} // namespace kivo
