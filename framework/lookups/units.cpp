#include "framework/lookups/units.h"

#include "framework/core/numbers.h"
#include "framework/database/connection.h"
#include "framework/database/dataset.h"
#include "framework/schema/objects/field_modes.h"
#include "framework/schema/objects/fields.h"
#include "framework/schema/objects/schema.h"

#include <QLocale>

namespace kivo::lookups {

using namespace kivo::schema;

namespace {

/// A value as a number; 0 for nothing or a value that is no number.
double numberOf(const Variant& value) {
    if (value.isNothing())
        return 0;
    if (value.isNumber())
        return V2D(value);
    return parseTypedNumber(V2S(value)).value_or(0);
}

/// The notation of numbers shown to the user: Russian, whatever the process's locale.
const QLocale& notation() {
    static const QLocale russian(QLocale::Russian, QLocale::Russia);
    return russian;
}

int unitIndexOf(const TjzField& field) {
    const TjzFieldMode* mode = field.FieldMode();
    if (!mode)
        return -1;
    return TryStrToInt(V2S(mode->ClassChapter())).value_or(-1);
}

} // namespace

Variant TgxUnit::CalcValue(const Variant& baseValue) const {
    return numberOf(baseValue) / factor_;
}

Variant TgxUnit::DecalcValue(const Variant& unitValue) const {
    return numberOf(unitValue) * factor_;
}

QString TgxUnit::GetDisplayFormat(bool separator) const {
    QString format = separator && separator_ ? "#,##0" : "0";
    if (precision_ < 0)
        format += "." + QString(15, '#');
    else if (precision_ > 0)
        format += "." + QString(precision_, '0');
    return format;
}

QString TgxUnit::formatNumber(double value, bool separator) const {
    QLocale locale = notation();
    if (!(separator && separator_))
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
    if (precision_ >= 0)
        return locale.toString(value, 'f', precision_);
    QString text = locale.toString(value, 'f', 15);
    // Only the decimals that the number needs.
    if (text.contains(locale.decimalPoint())) {
        while (text.endsWith('0'))
            text.chop(1);
        if (text.endsWith(locale.decimalPoint()))
            text.chop(1);
    }
    return text;
}

TgxUnits::TgxUnits(TjzSchema* schema)
    : schema_(schema), link_(schema ? schema->schemaLink() : nullptr), alive_(std::make_shared<const TgxUnits*>(this)) {
    if (!schema_)
        return;
    // Every area field of the schema shows its value in its unit.
    const std::weak_ptr<const TgxUnits*> alive = alive_;
    schema_->OnAreaFieldGetText = [alive](const TjzField& field, const QVariant& value) {
        const std::shared_ptr<const TgxUnits*> units = alive.lock();
        if (!units)
            return value.toString();
        return (*units)->FormatValue(unitIndexOf(field), db::fromSqlValue(value), true);
    };
}

TgxUnits::~TgxUnits() {
    // The schema must not keep a text handler of a list that has gone.
    if (link_ && link_->schema)
        schema_->OnAreaFieldGetText = {};
}

TgxUnit& TgxUnits::Add(const QString& name, double factor, int precision, bool separator) {
    auto unit = std::make_unique<TgxUnit>(this);
    unit->SetName(name);
    unit->SetFactor(factor);
    unit->SetPrecision(precision);
    unit->SetSeparator(separator);
    items_.push_back(std::move(unit));
    return *items_.back();
}

void TgxUnits::FillNames(QStringList& names) const {
    names.clear();
    for (const auto& unit : items_)
        names << unit->Name();
}

Variant TgxUnits::CalcValue(int index, const Variant& value) const {
    return valid(index) ? items_[index]->CalcValue(value) : value;
}

Variant TgxUnits::DecalcValue(int index, const Variant& value) const {
    return valid(index) ? items_[index]->DecalcValue(value) : value;
}

QString TgxUnits::GetDisplayFormat(int index, bool separator) const {
    return valid(index) ? items_[index]->GetDisplayFormat(separator) : "#,##0.##";
}

QString TgxUnits::FormatValue(int index, const Variant& value, bool separator) const {
    if (value.isNothing())
        return {};
    double number = 0;
    if (value.isNumber()) {
        number = V2D(value);
    } else {
        QString text = V2S(value);
        text.remove(notation().groupSeparator()).remove(' ');
        const std::optional<double> parsed = parseTypedNumber(text);
        if (!parsed)
            return V2S(value);
        number = *parsed;
    }
    const double shown = V2D(CalcValue(index, number));
    if (valid(index))
        return items_[index]->formatNumber(shown, separator);
    QLocale locale = notation();
    if (!separator)
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = locale.toString(shown, 'f', 2);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith(locale.decimalPoint()))
        text.chop(1);
    return text;
}

int TgxUnits::FindByField(const db::DataField& field) const {
    return field.tag ? unitIndexOf(*field.tag) : -1;
}

QString TgxUnits::GetDisplayFormat(const db::DataField& field) const {
    const int index = FindByField(field);
    return valid(index) ? items_[index]->GetDisplayFormat(true) : QString();
}

QString TgxUnits::GetDisplayLabel(const db::DataField& field) const {
    const int index = FindByField(field);
    if (!valid(index) || field.caption.isEmpty())
        return {};
    return field.caption + ", " + items_[index]->Name();
}

void addAreaUnits(TgxUnits& units) {
    units.Add("м²", 1, 2, true);
    units.Add("ар", 100, 4, true);
    units.Add("га", 10000, 4, true);
}

} // namespace kivo::lookups
