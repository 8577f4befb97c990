#pragma once

#include "framework/core/variant.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace kivo::schema {
class TjzSchema;
struct SchemaLink;
} // namespace kivo::schema

namespace kivo::db {
struct DataField;
} // namespace kivo::db

/// Units of measure: a quantity stored in one base unit (square metres) is shown in the unit a field's display mode
/// names (hectares), with that unit's number of decimals.
namespace kivo::lookups {

class TgxUnits;

class TgxUnit {
public:
    explicit TgxUnit(TgxUnits* units) : units_(units) {}

    TgxUnits* Units() const { return units_; }
    int UnitType() const { return unitType_; }
    void SetUnitType(int value) { unitType_ = value; }
    const QString& Name() const { return name_; }
    void SetName(const QString& value) { name_ = value; }
    /// How many base units one of this unit holds; positive.
    double Factor() const { return factor_; }
    void SetFactor(double value) { factor_ = value; }
    /// 0: no decimals, n: exactly n, negative: up to 15 as needed.
    int Precision() const { return precision_; }
    void SetPrecision(int value) { precision_ = value; }
    bool Separator() const { return separator_; }
    void SetSeparator(bool value) { separator_ = value; }

    /// The stored value in this unit; 0 for nothing or a value that is no number.
    Variant CalcValue(const Variant& baseValue) const;
    /// A value of this unit as stored.
    Variant DecalcValue(const Variant& unitValue) const;
    /// The number format: "#,##0" with thousands grouped (both this unit and the caller allowing it), else "0", and
    /// the decimals.
    QString GetDisplayFormat(bool separator) const;
    /// A number as that format shows it in the Russian notation.
    QString formatNumber(double value, bool separator) const;

private:
    TgxUnits* units_;
    int unitType_ = 0;
    QString name_;
    double factor_ = 1;
    int precision_ = 0;
    bool separator_ = false;
};

/// The units of a schema. While it lives it is the schema's text of area fields; it takes that back when it goes.
class TgxUnits {
public:
    explicit TgxUnits(schema::TjzSchema* schema);
    ~TgxUnits();
    TgxUnits(const TgxUnits&) = delete;
    TgxUnits& operator=(const TgxUnits&) = delete;

    schema::TjzSchema* Schema() const { return schema_; }
    int Count() const { return static_cast<int>(items_.size()); }
    TgxUnit& GetItem(int index) const { return *items_.at(index); }
    TgxUnit& Add(const QString& name, double factor, int precision, bool separator);
    void FillNames(QStringList& names) const;

    /// By the unit at the index; an index outside the list leaves the value as it is.
    Variant CalcValue(int index, const Variant& value) const;
    Variant DecalcValue(int index, const Variant& value) const;
    /// "#,##0.##" for an index outside the list.
    QString GetDisplayFormat(int index, bool separator) const;
    /// The stored value as the unit shows it; a text that is no number as it is; nothing as empty.
    QString FormatValue(int index, const Variant& value, bool separator) const;
    /// The unit index of a column (its schema field's display mode), -1 without one.
    int FindByField(const db::DataField& field) const;
    QString GetDisplayFormat(const db::DataField& field) const;
    /// The caption followed by ", " and the unit's name; empty without a unit or a caption.
    QString GetDisplayLabel(const db::DataField& field) const;

private:
    bool valid(int index) const { return index >= 0 && index < Count(); }

    schema::TjzSchema* schema_;
    /// The schema's link, cleared when the schema goes before the list.
    std::shared_ptr<schema::SchemaLink> link_;
    /// Lets a copy of the text handler tell that the list has gone.
    std::shared_ptr<const TgxUnits*> alive_;
    std::vector<std::unique_ptr<TgxUnit>> items_;
};

/// The units of area that the program offers: square metres (the stored unit), ares and hectares.
void addAreaUnits(TgxUnits& units);

} // namespace kivo::lookups
