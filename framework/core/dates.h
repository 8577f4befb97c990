#pragma once

#include <QDateTime>

/// Dates as text, whatever the locale. An invalid date is the empty text and the reverse.
namespace kivo {

/// dd.mm.yyyy
QString DateToStr(QDate date);
/// dd.mm.yyyy hh:mm:ss, the date alone at midnight.
QString DateTimeToStr(const QDateTime& moment);
/// Reads d.m.yyyy or yyyy-mm-dd; a time or zone may follow and is ignored.
QDate parseDate(const QString& text);
/// "dd.mm.yyyy" as "yyyy-mm-dd", as XML schemas write a date; an empty date stays empty, and a text that is no date
/// stays as it was typed, trimmed.
QString DateToXSD(const QString& date);
/// A date written year first as registry files and schemas write it: "yyyymmdd", or "yyyy?mm?dd" whatever stands at
/// the fifth and eighth characters; invalid for any other length or when the groups are no date.
QDate readYearFirstDate(const QString& text);
/// As parseDate, with the time of day when there is one.
QDateTime parseDateTime(const QString& text);

/// Day numbers count from 30.12.1899, the time of day being the fraction.
double toDayNumber(const QDateTime& moment);
QDateTime fromDayNumber(double days);

/// The local time of a broken-down UTC time; invalid when it is no time.
QDateTime FileTimeToDateTime(const std::tm& utc);

} // namespace kivo
