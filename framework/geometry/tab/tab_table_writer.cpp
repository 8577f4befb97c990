#include "framework/geometry/tab/tab_table_writer.h"

#include "framework/core/dates.h"
#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/numbers.h"
#include "framework/core/paths.h"
#include "framework/core/tasks.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "framework/geometry/tab/ogr_geometry.h"
#include "framework/geometry/tab/tab_writer.h"

#include "framework/geometry/tab/gdal_support.h"
#include "framework/geometry/tab/tab_encoding.h"

#include <ogr_feature.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>

namespace kivo {
namespace {

std::optional<TgxMapinfoTableField> columnFor(const TjzField& field) {
    const QString title = QString(field.Title).replace(QRegularExpression("[ .,]"), "_").replace("ё", "е");
    const QString name = StrgPrep(title, '_').left(31);
    switch (field.DataType) {
    case TjzFieldDataType::fdInteger:
    case TjzFieldDataType::fdInt64:
        return TgxMapinfoTableField{name, TabFieldType::Integer};
    case TjzFieldDataType::fdDecimal:
        return TgxMapinfoTableField{name, TabFieldType::Decimal};
    case TjzFieldDataType::fdMoney:
    case TjzFieldDataType::fdFloat:
        return TgxMapinfoTableField{name, TabFieldType::Float};
    case TjzFieldDataType::fdDatetime:
        return TgxMapinfoTableField{name, TabFieldType::Date};
    case TjzFieldDataType::fdString:
    case TjzFieldDataType::fdText:
    case TjzFieldDataType::fdChar:
        return TgxMapinfoTableField{name, TabFieldType::Char, std::min(field.Length, 254)};
    default:
        return std::nullopt;
    }
}

OGRFieldType ogrType(TabFieldType type) {
    switch (type) {
    case TabFieldType::Integer:
    case TabFieldType::SmallInt:
        return OFTInteger;
    case TabFieldType::Decimal:
    case TabFieldType::Float:
        return OFTReal;
    case TabFieldType::Date:
        return OFTDate;
    case TabFieldType::DateTime:
        return OFTDateTime;
    default:
        return OFTString;
    }
}

/// A floating number that its text, as a cell takes it, gives back unchanged: one whose shortest exact digits are no
/// more than the text's fifteen. The writer then stores it without writing and reading it again.
std::optional<double> exactNumber(const Variant& value) {
    const double* number = value.get<double>();
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    if (*number == 0)
        return 0.0; // the text of a negative zero reads as zero
    // Most are in centimetres: n/100 of fewer than sixteen digits, which the division gives exactly as it reads.
    if (const double cents = std::nearbyint(*number * 100); std::abs(cents) < 1e15 && cents / 100 == *number)
        return *number;
    char digits[32];
    const char* end = std::to_chars(digits, std::end(digits), *number, std::chars_format::scientific).ptr;
    const char* exponent = std::find(static_cast<const char*>(digits), end, 'e');
    const auto count =
        std::count_if(static_cast<const char*>(digits), exponent, [](char c) { return c >= '0' && c <= '9'; });
    return count <= 15 ? std::optional(*number) : std::nullopt;
}

/// The cell of a text, its bytes put into `bytes`: for a text column in CP1251 at once, else in UTF-8 to be read.
TabCellView textCell(const QString& text, OGRFieldType type, std::string& bytes) {
    if (type == OFTString && Cp1251::instance().recode(text, bytes))
        return TabCp1251{bytes};
    const QByteArray utf8 = text.toUtf8();
    bytes.assign(utf8.constData(), size_t(utf8.size()));
    return std::string_view(bytes);
}

void setDate(OGRFeature& feature, int column, const QDateTime& moment) {
    const QDate date = moment.date();
    const QTime time = moment.time();
    feature.SetField(column, date.year(), date.month(), date.day(), time.hour(), time.minute(), float(time.second()));
}

} // namespace

TgxMapinfoTable::TgxMapinfoTable() = default;

TgxMapinfoTable::~TgxMapinfoTable() {
    try {
        CloseTable();
    } catch (...) { // already traced
    }
}

void TgxMapinfoTable::reporting(const std::function<void()>& operation) const {
    try {
        operation();
    } catch (const EgxException& error) {
        gxPrint(error.message());
        if (!OnError)
            throw;
        OnError(error.message());
    }
}

void TgxMapinfoTable::CreateTable(const TgxMapinfoTableFields& fields) {
    CloseTable();
    reporting([&] {
        if (!FileName.isEmpty() && !DirectoryExists(ExtractFilePath(FileName) + '.'))
            throw EgxException(Format("Не удалось создать таблицу %s: нет такой папки.", FileName));
        CoordSys::fromClause(CoordSysString);
        columns_.reset(new OGRFeatureDefn, std::mem_fn(&OGRFeatureDefn::Release));
        columns_->Reference();
    });
    if (!columns_)
        return;
    for (const auto& field : fields)
        AddField(field);
    for (int i = 0; fields.empty() && SchemaTable && i < SchemaTable->GetDetailFieldCount(); ++i)
        if (const TjzField* field = SchemaTable->GetDetailFieldItem(i))
            if (const auto column = columnFor(*field))
                addColumn(*column, field->BaseName);
}

void TgxMapinfoTable::addColumn(const TgxMapinfoTableField& field, const QString& key) {
    reporting([&] {
        if (!columns_ || hasActive() || !rows_.empty() || !ownRows_.empty())
            throw EgxException(Format("Колонку \"%s\" можно добавить только в новую пустую таблицу.", field.FieldName));
        OGRFieldDefn column(qUtf8Printable(field.FieldName), ogrType(field.FieldType));
        if (field.FieldType == TabFieldType::Char || field.FieldType == TabFieldType::Decimal) {
            column.SetWidth(field.width);
            column.SetPrecision(field.precision);
        } else if (field.FieldType == TabFieldType::Logical) { // the driver cannot make one; "T" and "F" are kept
            column.SetWidth(1);
        }
        columns_->AddFieldDefn(&column);
        keys_ << key;
        columnOfKey_.clear();
        if (field.indexed)
            indexed_ << field.FieldName;
    });
}

void TgxMapinfoTable::CreateFeature() {
    reporting([&] {
        if (!columns_)
            throw EgxException(Format("Таблица %s не создана.", FileName));
        if (!own_)
            own_ = tabRowsServe(*columns_, indexed_);
        ownObjects_.clear();
        if (*own_) {
            ownActive_ = true;
            ownCells_.assign(size_t(columns_->GetFieldCount()), TabCellView());
            ownTexts_.resize(ownCells_.size());
        } else {
            active_ = std::make_unique<OGRFeature>(columns_.get());
        }
    });
}

void TgxMapinfoTable::WriteGeometry(const TgxGeometry& geometry) {
    if (ownActive_)
        ownObjects_ = tabObjects(geometry);
    else if (active_)
        active_->SetGeometryDirectly(toOgrGeometry(geometry).release());
}

int TgxMapinfoTable::ColumnIndex(const QString& key) const {
    // Every value of every row may ask: the answer for a name as given is kept.
    const auto [known, added] = columnOfKey_.try_emplace(key, -1);
    if (added) {
        const auto found = std::ranges::find_if(keys_, [&](const QString& one) { return CText(one, key); });
        known->second = found != keys_.end() ? static_cast<int>(found - keys_.begin()) : -1;
    }
    return known->second;
}

void TgxMapinfoTable::SetFieldValue(const Variant& value, const QString& column) {
    if (hasActive())
        SetFieldValue(value, ColumnIndex(column));
}

void TgxMapinfoTable::SetFieldValue(const Variant& value, int index) {
    if (!hasActive() || index < 0 || index >= columns_->GetFieldCount())
        return;
    const OGRFeatureDefn& columns = *columns_;
    const OGRFieldType type = columns.GetFieldDefn(index)->GetType();
    if (ownActive_) {
        TabCellView& cell = ownCells_[size_t(index)];
        if (value.isNothing())
            cell = {};
        else if (const auto number = type == OFTReal ? exactNumber(value) : std::nullopt)
            cell = *number;
        else if (type != OFTDate && type != OFTDateTime)
            cell = value.isText() ? textCell(*value.get<QString>(), type, ownTexts_[size_t(index)])
                                  : textCell(Str(value), type, ownTexts_[size_t(index)]);
        else if (const auto moment = probeTryStrToDate(value))
            cell = moment->date();
        return;
    }
    if (value.isNothing())
        active_->UnsetField(index);
    else if (type != OFTDate && type != OFTDateTime)
        active_->SetField(index, qUtf8Printable(Str(value)));
    else if (const auto moment = probeTryStrToDate(value))
        setDate(*active_, index, *moment);
}

void TgxMapinfoTable::SetFieldText(std::string_view utf8, int index) {
    if (ownActive_ && index >= 0 && index < columns_->GetFieldCount() &&
        columns_->GetFieldDefn(index)->GetType() == OFTString) {
        std::string& bytes = ownTexts_[size_t(index)];
        if (Cp1251::instance().recode(utf8, bytes)) {
            ownCells_[size_t(index)] = TabCp1251{bytes};
            return;
        }
    }
    SetFieldValue(QString::fromUtf8(utf8.data(), int(utf8.size())), index);
}

void TgxMapinfoTable::SetFieldDateTimeValue(const Variant& value, const QString& column) {
    if (const auto moment = probeTryStrToDate(value))
        SetFieldValue(moment->toString("yyyyMMdd"), column);
}

void TgxMapinfoTable::WriteActiveFeature() {
    if (active_)
        rows_.emplace_back(active_->Clone());
    if (!ownActive_)
        return;
    const TabCells cells(ownCells_);
    if (ownObjects_.empty())
        ownRows_.push_back({cells, {}});
    for (TabObject& object : ownObjects_)
        ownRows_.push_back({cells, std::move(object)});
    ownObjects_.clear();
}

void TgxMapinfoTable::DestroyActiveFeature() {
    active_.reset();
    ownActive_ = false;
    ownCells_.clear();
    ownTexts_.clear();
    ownObjects_.clear();
}

void TgxMapinfoTable::DiscardTable() {
    DestroyActiveFeature();
    keys_.clear();
    columnOfKey_.clear();
    indexed_.clear();
    columns_.reset();
    rows_.clear();
    ownRows_.clear();
    own_.reset();
}

void TgxMapinfoTable::CloseTable() {
    DestroyActiveFeature();
    keys_.clear();
    columnOfKey_.clear();
    const QStringList indexed = std::exchange(indexed_, {});
    const auto columns = std::exchange(columns_, {});
    auto rows = std::exchange(rows_, {});
    const auto ownRows = std::exchange(ownRows_, {});
    const bool own = std::exchange(own_, {}).value_or(columns && tabRowsServe(*columns, indexed));
    if (!columns)
        return;
    OGREnvelope extent;
    if (Bounds.Changed()) {
        extent.Merge(Bounds.YMin, Bounds.XMin);
        extent.Merge(Bounds.YMax, Bounds.XMax);
    }
    reporting([&] {
        if (FileName.isEmpty())
            throw EgxException("Таблица не записана: не задано имя её файла.");
        if (own)
            writeTabRows(FileName, *columns, CoordSys::fromClause(CoordSysString), extent, ownRows, indexed);
        else
            writeTabFeatures(FileName, *columns, CoordSys::fromClause(CoordSysString), extent, std::move(rows),
                             indexed);
    });
}

void closeTablesTogether(const std::vector<TgxMapinfoTable*>& tables) {
    // What the writers share is made once here, before any of them starts: the drivers and the CP1251 table.
    registerGdalDrivers();
    Cp1251::instance();
    std::vector<std::function<void()>> together;
    std::vector<TgxMapinfoTable*> here;
    for (TgxMapinfoTable* table : tables)
        if (table && table->OnError)
            here.push_back(table);
        else if (table)
            together.emplace_back([table] { table->CloseTable(); });
    std::exception_ptr failure;
    try {
        runTogether(together);
    } catch (...) {
        failure = std::current_exception();
    }
    for (TgxMapinfoTable* table : here)
        table->CloseTable();
    if (failure)
        std::rethrow_exception(failure);
}

std::optional<QDateTime> probeTryStrToDate(const Variant& value) {
    if (const QDateTime* moment = value.get<QDateTime>())
        return *moment;
    if (value.isNothing())
        return std::nullopt;
    const QString text = Trim(Str(value));
    QDateTime moment;
    // Eight digits as a day number would lie beyond the year 9999.
    if (const QDate date = readYearFirstDate(text); date.isValid())
        moment = date.startOfDay();
    else if (const auto days = TryStrToFloat(text))
        moment = fromDayNumber(*days);
    else if (text.contains('T'))
        moment = QDateTime::fromString(text, Qt::ISODate).toLocalTime();
    else
        moment = parseDateTime(text);
    return moment.isValid() ? std::optional(moment) : std::nullopt;
}

} // namespace kivo
