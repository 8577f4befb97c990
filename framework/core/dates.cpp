#include "framework/core/dates.h"

#include "framework/core/text.h"

#include <QRegularExpression>

#include <cmath>
#include <ctime>

namespace kivo {
namespace {

const QDate dayZero(1899, 12, 30);
constexpr double millisecondsADay = 86'400'000;

/// Reads a group of up to `most` digits at `at` and moves past it; -1 when there is none.
int readDigits(const QString& text, int& at, int most) {
    int value = -1;
    for (; most > 0 && at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, --most)
        value = std::max(value, 0) * 10 + text[at].digitValue();
    return value;
}

} // namespace

QString DateToStr(QDate date) {
    return date.isValid() ? Format("%.2d.%.2d.%.4d", date.day(), date.month(), date.year()) : QString();
}

QString DateTimeToStr(const QDateTime& moment) {
    const QTime time = moment.time();
    if (!moment.isValid() || time == QTime(0, 0))
        return DateToStr(moment.date());
    return Format("%s %.2d:%.2d:%.2d", DateToStr(moment.date()), time.hour(), time.minute(), time.second());
}

QString DateToXSD(const QString& date) {
    if (const QDate parsed = parseDate(date); parsed.isValid())
        return parsed.toString(Qt::ISODate);
    return Trim(date); // not a date: validation will name the text as it was typed
}

QDate parseDate(const QString& text) {
    const QString date = Trim(text);
    const bool yearFirst = date.size() > 4 && date[4] == '-';
    const QChar separator = yearFirst ? '-' : '.';
    int at = 0;
    const auto separated = [&] { return at < date.size() && date[at++] == separator; };
    const int first = readDigits(date, at, yearFirst ? 4 : 2);
    const int month = separated() ? readDigits(date, at, 2) : -1;
    const int last = separated() ? readDigits(date, at, yearFirst ? 2 : 4) : -1;
    const int year = yearFirst ? first : last;
    if (year < 1000 || (at < date.size() && !QStringView(u" TZ+-").contains(date[at])))
        return {};
    return QDate(year, month, yearFirst ? last : first);
}

QDate readYearFirstDate(const QString& text) {
    const bool packed = text.size() == 8;
    if (!packed && text.size() != 10)
        return {};
    bool yearRead = false, monthRead = false, dayRead = false;
    const int year = text.mid(0, 4).toInt(&yearRead);
    const int month = text.mid(packed ? 4 : 5, 2).toInt(&monthRead);
    const int day = text.mid(packed ? 6 : 8, 2).toInt(&dayRead);
    return yearRead && monthRead && dayRead ? QDate(year, month, day) : QDate();
}

QDateTime parseDateTime(const QString& text) {
    static const QRegularExpression clock(R"(\d[ T](\d\d?):(\d\d)(?::(\d\d))?)");
    const QDate date = parseDate(text);
    if (!date.isValid())
        return {};
    const auto time = clock.match(text);
    return {date, QTime(time.captured(1).toInt(), time.captured(2).toInt(), time.captured(3).toInt())};
}

double toDayNumber(const QDateTime& moment) {
    return static_cast<double>(dayZero.daysTo(moment.date())) + moment.time().msecsSinceStartOfDay() / millisecondsADay;
}

QDateTime fromDayNumber(double days) {
    if (!(std::abs(days) < 3e6))
        return {};
    const double milliseconds = std::round(days * millisecondsADay);
    const double whole = std::floor(milliseconds / millisecondsADay);
    return {dayZero.addDays(static_cast<qint64>(whole)),
            QTime::fromMSecsSinceStartOfDay(static_cast<int>(milliseconds - whole * millisecondsADay))};
}

QDateTime FileTimeToDateTime(const std::tm& utc) {
    const QDate date(utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
    const QTime time(utc.tm_hour, utc.tm_min, utc.tm_sec);
    return date.isValid() && time.isValid() ? QDateTime(date, time, Qt::UTC).toLocalTime() : QDateTime();
}

} // namespace kivo
