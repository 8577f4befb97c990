#pragma once

#include "framework/core/errors.h"
#include "framework/core/variant.h"
#include "framework/geometry/model/geometry.h"
#include "framework/geometry/tab/gdal_support.h"
#include "framework/geometry/tab/tab_integrity.h"

#include <QStringList>

class OGRFeature;

namespace kivo {

/// A read-only cursor over the rows of a TAB table. A record's number, counted from 0, is also its bookmark.
class TmitabDataSet {
public:
    struct Field {
        QString name;
        VarType type = VarType::Integer;
        int size = 0;    ///< of a text
        int column = -1; ///< none for "RowID"
    };

    /// Opens the table at its first record; raises EmiDataSet.
    explicit TmitabDataSet(const QString& TablePath);
    ~TmitabDataSet();

    /// "RowID", then the table's columns but those of a time of day.
    const std::vector<Field>& Fields() const { return fields_; }
    int GetRecordCount() const { return static_cast<int>(rowIds_.size()); }

    /// -1 in an empty table.
    int GetRecNo() const { return position_; }
    /// A number outside the records is ignored.
    void SetRecNo(int number);
    void First() { SetRecNo(0); }
    void Last() { SetRecNo(GetRecordCount() - 1); }
    void Next();
    void Prior() { SetRecNo(position_ - 1); }
    /// True in an empty table and after Next at the last record.
    bool Eof() const { return eof_; }

    /// Only "RowID" can be searched.
    bool Locate(const QString& keyField, const Variant& key);
    /// Remembers every record's text in this column, for LocateToKey.
    void MakeIndex(const QString& keyField);
    bool LocateToKey(qint64 key);

    /// Null for an empty text or date. The name is in any letter case; an unknown one raises EmiDataSet.
    Variant FieldByName(const QString& name) const;
    bool GetRecordDeleted() const { return feature_ == nullptr; }
    bool HasGeometry() const;
    /// With a TgxMapinfoStyle. Here X is the table's x, the easting.
    std::optional<TgxGeometry> GetGeometryObject(bool makeValid) const;
    /// Empty for a record without geometry.
    QString GetWKTGeometry(bool makeValid) const;

private:
    DatasetPtr table_;
    std::vector<Field> fields_;
    std::vector<qint64> rowIds_;
    QStringList keys_;
    int position_ = -1;
    bool eof_ = true;
    std::unique_ptr<OGRFeature> feature_;
};

} // namespace kivo
