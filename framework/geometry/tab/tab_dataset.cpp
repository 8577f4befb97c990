#include "framework/geometry/tab/tab_dataset.h"

#include "framework/core/files.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "framework/geometry/model/geometry_text.h"
#include "framework/geometry/model/geometry_tools.h"
#include "framework/geometry/tab/mapinfo_style.h"
#include "framework/geometry/tab/ogr_geometry.h"
#include "framework/geometry/tab/tab_encoding.h"
#include "framework/geometry/tab/tab_integrity.h"

#include <ogrsf_frmts.h>

namespace kivo {
namespace {

DatasetPtr openTable(const QString& path) {
    if (path.isEmpty())
        throw EmiDataSet("Не задан путь к таблице MapInfo.");
    finishTableExchange(path);
    if (!FileExists(path))
        throw EmiDataSet("Таблица MapInfo не найдена.\n\n" + path);
    try {
        return openVectorFile(path);
    } catch (const EmiDataSet&) {
        throw;
    } catch (const EgxException& error) {
        throw EmiDataSet("Ошибка при открытии таблица MapInfo.\n\n" + error.message());
    }
}

std::optional<VarType> fieldType(const OGRFieldDefn& column) {
    switch (column.GetType()) {
    case OFTString:
        return VarType::Text;
    case OFTInteger:
        return column.GetSubType() == OFSTBoolean ? VarType::Boolean : VarType::Integer;
    case OFTReal:
        return column.GetWidth() == 12 && column.GetPrecision() == 0 ? VarType::Int64 : VarType::Double;
    case OFTDate:
    case OFTDateTime:
        return VarType::Date;
    default:
        return std::nullopt;
    }
}

Variant dateValue(const OGRFeature& feature, int column) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    feature.GetFieldAsDateTime(column, &year, &month, &day, &hour, &minute, &second, nullptr);
    const QDateTime moment(QDate(year, month, day), QTime(hour, minute, second));
    return moment.isValid() ? Variant(moment) : Variant::null();
}

} // namespace

TmitabDataSet::TmitabDataSet(const QString& TablePath) : table_(openTable(TablePath)), fields_{{"RowID"}} {
    const GdalErrors errors;
    OGRLayer& layer = *table_->GetLayer(0);
    for (int i = 0; i < layer.GetLayerDefn()->GetFieldCount(); ++i) {
        const OGRFieldDefn& column = *layer.GetLayerDefn()->GetFieldDefn(i);
        if (const auto type = fieldType(column))
            fields_.push_back({column.GetNameRef(), *type, type == VarType::Text ? column.GetWidth() : 0, i});
    }
    for (const auto& feature : layer)
        rowIds_.push_back(feature->GetFID());
    checkRowsRead(TablePath, GetRecordCount(), errors);
    layer.ResetReading();
    First();
}

TmitabDataSet::~TmitabDataSet() = default;

void TmitabDataSet::SetRecNo(int number) {
    if (number < 0 || number >= GetRecordCount())
        return;
    eof_ = false;
    if (number != std::exchange(position_, number)) {
        const GdalErrors errors;
        feature_.reset(table_->GetLayer(0)->GetFeature(rowIds_[number]));
    }
}

void TmitabDataSet::Next() {
    eof_ = true;
    SetRecNo(position_ + 1);
}

bool TmitabDataSet::Locate(const QString& keyField, const Variant& key) {
    const auto found = CText(keyField, "RowID") ? std::ranges::find(rowIds_, V2I64(key)) : rowIds_.end();
    SetRecNo(static_cast<int>(found - rowIds_.begin()));
    return found != rowIds_.end();
}

void TmitabDataSet::MakeIndex(const QString& keyField) {
    keys_.clear();
    for (First(); !Eof(); Next())
        keys_ << V2S(FieldByName(keyField));
}

bool TmitabDataSet::LocateToKey(qint64 key) {
    const int found = keys_.indexOf(Str(key));
    SetRecNo(found);
    return found >= 0;
}

Variant TmitabDataSet::FieldByName(const QString& name) const {
    const auto field = std::ranges::find_if(fields_, [&](const Field& one) { return CText(one.name, name); });
    if (field == fields_.end())
        throw EmiDataSet(Format("В таблице MapInfo нет колонки \"%s\".", name));
    if (field->column < 0 && position_ >= 0)
        return static_cast<int>(rowIds_[position_]);
    if (!feature_ || !feature_->IsFieldSetAndNotNull(field->column))
        return Variant::null();
    switch (field->type) {
    case VarType::Text: {
        const QString text = feature_->GetFieldAsString(field->column);
        return text.isEmpty() ? Variant::null() : text;
    }
    case VarType::Boolean:
        return feature_->GetFieldAsInteger(field->column) != 0;
    case VarType::Integer:
        return feature_->GetFieldAsInteger(field->column);
    case VarType::Int64:
        return Round(feature_->GetFieldAsDouble(field->column));
    case VarType::Date:
        return dateValue(*feature_, field->column);
    default:
        return feature_->GetFieldAsDouble(field->column);
    }
}

bool TmitabDataSet::HasGeometry() const {
    return feature_ && feature_->GetGeometryRef();
}

std::optional<TgxGeometry> TmitabDataSet::GetGeometryObject(bool makeValid) const {
    if (!HasGeometry())
        return std::nullopt;
    const OGRGeometry& source = *feature_->GetGeometryRef();
    const auto style = std::make_shared<TgxMapinfoStyle>(TgxMapinfoStyle::fromStyleString(feature_->GetStyleString()));
    TgxGeometry geometry = style->Text.isEmpty() ? fromOgrGeometry(source) : TgxGeometry();
    if (makeValid) {
        constexpr TgxGeometryType ofDimension[] = {gtPoint, gtPolyLine, gtPoligon};
        const bool mixed = wkbFlatten(source.getGeometryType()) == wkbGeometryCollection;
        gxGeometryMakeValid(geometry, mixed ? gtCollection : ofDimension[source.getDimension()], true);
    }
    geometry.Style = style;
    return geometry;
}

QString TmitabDataSet::GetWKTGeometry(bool makeValid) const {
    const auto geometry = GetGeometryObject(makeValid);
    return geometry ? GetWKT(*geometry) : QString();
}

} // namespace kivo
