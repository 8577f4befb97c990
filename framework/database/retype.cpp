#include "framework/database/retype.h"

#include "framework/core/quoting.h"
#include "framework/core/text.h"
#include "framework/database/connection.h"
#include "framework/schema/objects/fields.h"
#include "framework/schema/objects/indices.h"
#include "framework/schema/objects/tables.h"

#include <QSqlQuery>

#include <algorithm>

namespace kivo::db {

using namespace kivo::schema;

namespace {

enum class Kind { Integer, Decimal, Float, Text, Other };

Kind kindOf(const TjzField& field) {
    switch (field.DataType()) {
    case TjzFieldDataType::fdInteger:
    case TjzFieldDataType::fdInt64:
    case TjzFieldDataType::fdBit:
        return Kind::Integer;
    case TjzFieldDataType::fdDecimal:
    case TjzFieldDataType::fdMoney:
        return Kind::Decimal;
    case TjzFieldDataType::fdFloat:
        return Kind::Float;
    case TjzFieldDataType::fdString:
    case TjzFieldDataType::fdText:
    case TjzFieldDataType::fdChar:
    case TjzFieldDataType::fdGraphic:
    case TjzFieldDataType::fdGUID:
    case TjzFieldDataType::fdXML:
        return Kind::Text;
    default:
        return Kind::Other;
    }
}

/// The longest text the field holds; 0 when it has no bound. A fixed-width field without a length is one
/// character wide, as its column is.
int textBound(const TjzField& field) {
    switch (field.DataType()) {
    case TjzFieldDataType::fdGUID:
        return 36;
    case TjzFieldDataType::fdChar:
        return std::max(field.Length(), 1);
    case TjzFieldDataType::fdString:
        return std::max(field.Length(), 0);
    default:
        return 0;
    }
}

/// A column of fixed width: PostgreSQL pads its values with blanks and drops trailing ones, which then mean
/// nothing; a value of another column that ends in a blank would lose it.
bool fixedWidth(const TjzField& field) {
    return field.DataType() == TjzFieldDataType::fdChar || field.DataType() == TjzFieldDataType::fdGUID;
}

/// The range of an integer column, as SQL literals.
std::pair<QString, QString> integerRange(const TjzField& field) {
    switch (field.DataType()) {
    case TjzFieldDataType::fdBit:
        return {"-32768", "32767"};
    case TjzFieldDataType::fdInteger:
        return {"-2147483648", "2147483647"};
    default:
        return {"-9223372036854775808", "9223372036854775807"};
    }
}

/// A numeric column's precision and scale; a precision of 0 has no bound.
std::pair<int, int> decimalBounds(const TjzField& field) {
    if (field.DataType() == TjzFieldDataType::fdMoney)
        return {19, 4};
    return {field.Precision() > 0 ? field.Precision() : 0, field.Precision() > 0 ? field.Scale() : 0};
}

// Literal forms that a text must have to become a number unchanged: no blanks, no leading zeros of an integer.
constexpr char integerText[] = "^(0|-?[1-9][0-9]*)$";
// A number with a fraction, written as the number itself is written back: no trailing zeros ("1.50" would come
// back "1.5" from a column that does not keep the scale), no exponent, and where the value is below one at most
// three zeros after the point; with at most fifteen significant digits, as many as a double gives back.
constexpr char fractionText[] = "^-?(0[.]0{0,3}[1-9]([0-9]*[1-9])?|[1-9][0-9]*[.][0-9]*[1-9])$";

/// A text that becomes a number and reads back the same on either server, where SQLite keeps a whole number as
/// a 64-bit integer and any other as a double.
QString postgresNumberText(const QString& v) {
    return Format("CASE WHEN %s ~ '%s' THEN char_length(%s) <= 20 AND %s::numeric BETWEEN -9223372036854775808 AND "
                  "9223372036854775807 WHEN %s ~ '%s' THEN "
                  "char_length(ltrim(regexp_replace(%s, '[^0-9]', '', 'g'), '0')) <= 15 ELSE false END",
                  v, integerText, v, v, v, fractionText, v);
}

QString postgresFits(const TjzField& before, const TjzField& after, const QString& v) {
    const Kind from = kindOf(before);
    const Kind to = kindOf(after);
    if (from == Kind::Other || to == Kind::Other)
        return from == to && before.DataType() == after.DataType() ? "true" : "false";
    switch (to) {
    case Kind::Text: {
        QStringList kept;
        if (textBound(after))
            kept << Format("char_length(%s::text) <= %d", v, textBound(after));
        if (fixedWidth(after) && !fixedWidth(before))
            kept << Format("right(%s::text, 1) <> ' '", v);
        // SQLite writes a double as text in fifteen digits: a double that needs more is held to the same.
        if (from == Kind::Float)
            kept << Format("CASE WHEN %s::text IN ('Infinity', '-Infinity', 'NaN') THEN false ELSE %s = to_char(%s, "
                           "'9.99999999999999EEEE')::double precision END",
                           v, v, v);
        return kept.isEmpty() ? QString("true") : kept.join(" AND ");
    }
    case Kind::Integer: {
        const auto [low, high] = integerRange(after);
        const QString number = from == Kind::Text ? v + "::numeric" : v;
        const QString range = Format("%s BETWEEN %s AND %s", number, low, high);
        if (from == Kind::Text)
            return Format("CASE WHEN %s ~ '%s' AND char_length(%s) <= 20 THEN %s ELSE false END", v, integerText, v,
                          range);
        return from == Kind::Integer ? range : Format("(%s = trunc(%s) AND %s)", v, v, range);
    }
    case Kind::Decimal: {
        const auto [precision, scale] = decimalBounds(after);
        const QString number = v + "::numeric";
        QStringList kept;
        if (from == Kind::Float)
            kept << Format("%s::double precision = %s", number, v);
        if (precision > 0)
            kept << Format("%s = round(%s, %d) AND abs(%s) < 1e%d", number, number, scale, number, precision - scale);
        const QString condition = kept.isEmpty() ? QString("true") : "(" + kept.join(" AND ") + ")";
        if (from == Kind::Text)
            return Format("CASE WHEN %s THEN %s ELSE false END", postgresNumberText(v), condition);
        return condition;
    }
    case Kind::Float: {
        // A double keeps some fifteen digits: a value it holds otherwise would come back another.
        const QString back = Format("%s::double precision::numeric = %s::numeric", v, v);
        if (from == Kind::Text)
            return Format("CASE WHEN %s THEN %s ELSE false END", postgresNumberText(v), back);
        return from == Kind::Float ? "true" : back;
    }
    case Kind::Other:
        break;
    }
    return "false";
}

QString sqliteFits(const TjzField& before, const TjzField& after, const QString& v) {
    const Kind from = kindOf(before);
    const Kind to = kindOf(after);
    if (from == Kind::Other || to == Kind::Other)
        return from == to && before.DataType() == after.DataType() ? "1" : "0";
    // SQLite keeps any value in any column: what it holds is asked of the value itself, whatever the column says.
    switch (to) {
    case Kind::Text: {
        QStringList kept;
        if (textBound(after))
            kept << Format("length(CAST(%s AS TEXT)) <= %d", v, textBound(after));
        if (fixedWidth(after) && !fixedWidth(before))
            kept << Format("CAST(%s AS TEXT) NOT LIKE '%% '", v);
        // A double becomes text in fifteen digits: one that needs more would be rounded.
        kept << Format("(typeof(%s) <> 'real' OR CAST(CAST(%s AS TEXT) AS REAL) = %s)", v, v, v);
        return kept.join(" AND ");
    }
    case Kind::Integer: {
        const auto [low, high] = integerRange(after);
        return QString("(CASE typeof(%1) WHEN 'integer' THEN %1 BETWEEN %2 AND %3 "
                       "WHEN 'real' THEN %1 = CAST(%1 AS INTEGER) AND %1 BETWEEN %2 AND %3 "
                       "WHEN 'text' THEN CAST(CAST(%1 AS INTEGER) AS TEXT) = %1 AND CAST(%1 AS INTEGER) BETWEEN %2 AND "
                       "%3 ELSE 0 END)")
            .arg(v, low, high);
    }
    case Kind::Decimal: {
        const auto [precision, scale] = decimalBounds(after);
        // Without a precision the column keeps any number, fraction and all.
        const QString bound = precision > 0 ? Format(" AND abs(%s) < 1e%d", v, precision - scale) : QString();
        const auto rounded = [&](const QString& number) {
            return precision > 0 ? Format(" AND %s = round(%s, %d)", number, number, scale) : QString();
        };
        return QString("(CASE typeof(%1) WHEN 'integer' THEN 1%2 WHEN 'real' THEN 1%3%2 "
                       "WHEN 'text' THEN CAST(CAST(%1 AS NUMERIC) AS TEXT) = %1 AND typeof(CAST(%1 AS NUMERIC)) IN "
                       "('integer', 'real')%4%2 ELSE 0 END)")
            .arg(v, bound, rounded(v), rounded(Format("CAST(%s AS NUMERIC)", v)));
    }
    case Kind::Float:
        // A whole number in a text is read as an integer; the column keeps it as a double, which may round it.
        return QString("(CASE typeof(%1) WHEN 'integer' THEN CAST(CAST(%1 AS REAL) AS INTEGER) = %1 "
                       "WHEN 'real' THEN 1 WHEN 'text' THEN CAST(CAST(%1 AS NUMERIC) AS TEXT) = %1 AND "
                       "typeof(CAST(%1 AS NUMERIC)) IN ('integer', 'real') AND CAST(%1 AS REAL) = CAST(%1 AS NUMERIC) "
                       "ELSE 0 END)")
            .arg(v);
    case Kind::Other:
        break;
    }
    return "0";
}

QStringList keyColumns(const TjzTable& table, Dbms dbms) {
    QStringList key;
    if (const TjzIndex* primary = table.PrimaryIndex())
        for (int i = 0; i < primary->IndexFieldCount(); ++i)
            if (const TjzField* field = primary->GetIndexField(i).Field())
                key << physicalName(field->GetBaseName());
    if (key.isEmpty())
        key << (dbms == Dbms::SQLite ? "rowid" : "ctid");
    return key;
}

} // namespace

QString fitCondition(const TjzField& before, const TjzField& after, const QString& column, Dbms dbms) {
    return dbms == Dbms::PostgreSQL ? postgresFits(before, after, column) : sqliteFits(before, after, column);
}

UpdateRetype retypeOf(const TjzTable& table, const TjzField& before, const TjzField& after, Dbms dbms) {
    const QString column = physicalName(before.GetBaseName());
    return {physicalName(table.GetBaseName()), keyColumns(table, dbms), column, columnType(after, dbms),
            fitCondition(before, after, column, dbms)};
}

QString refuseFunction() {
    return "CREATE OR REPLACE FUNCTION pg_temp.kivo_refuse(message text, sample anyelement) RETURNS anyelement "
           "LANGUAGE plpgsql AS $f$ BEGIN RAISE EXCEPTION '%', message; END $f$";
}

QString exactUsing(const TjzField& before, const TjzField& after, const QString& table, const QString& column) {
    const QString type = columnType(after, Dbms::PostgreSQL);
    const QString fits = postgresFits(before, after, column);
    // Between kinds that keep no value the server may have no cast at all: only a null goes across.
    const QString kept = fits == "false" ? "NULL::" + type : column + "::" + type;
    return Format("CASE WHEN %s IS NULL OR %s THEN %s ELSE pg_temp.kivo_refuse(%s || %s::text || %s, NULL::%s) END",
                  column, fits, kept, sqlString(Format("Значение поля %s.%s «", table, column)), column,
                  sqlString(Format("» не помещается в %s без потерь.", type)), type);
}

QStringList valuesThatDoNotFit(Connection& connection, const std::vector<UpdateRetype>& retypes, int limit) {
    QStringList found;
    for (const UpdateRetype& retype : retypes) {
        if (retype.fits == "true" || retype.fits == "1")
            continue;
        const QString where = Format("%s IS NOT NULL AND NOT (%s)", retype.column, retype.fits);
        QStringList keys;
        for (const QString& key : retype.key)
            keys << "CAST(" + key + " AS TEXT)";
        // A double is shown in as many digits as tell it apart; SQLite's text of it stops at fifteen.
        const QString text = connection.dbms() == Dbms::SQLite
                                 ? QString("CASE WHEN typeof(%1) = 'real' AND CAST(CAST(%1 AS TEXT) AS REAL) <> %1 "
                                           "THEN printf('%!.17g', %1) ELSE CAST(%1 AS TEXT) END")
                                       .arg(retype.column)
                                 : Format("CAST(%s AS TEXT)", retype.column);
        QSqlQuery rows =
            connection.select(Format("SELECT %s, %s FROM %s WHERE %s ORDER BY %s LIMIT %d", keys.join(", "), text,
                                     retype.table, where, retype.key.join(", "), limit));
        int shown = 0;
        while (rows.next()) {
            QStringList key;
            for (int i = 0; i < retype.key.size(); ++i)
                key << retype.key[i] + "=" + rows.value(i).toString();
            found << Format("таблица %s, строка %s: значение поля %s «%s» не помещается в %s", retype.table,
                            key.join(", "), retype.column, rows.value(retype.key.size()).toString(), retype.newType);
            ++shown;
        }
        if (shown == limit) {
            QSqlQuery count = connection.select(Format("SELECT count(*) FROM %s WHERE %s", retype.table, where));
            if (count.next() && count.value(0).toLongLong() > shown)
                found << Format("таблица %s, поле %s: и ещё %d таких значений", retype.table, retype.column,
                                count.value(0).toLongLong() - shown);
        }
    }
    return found;
}

} // namespace kivo::db
