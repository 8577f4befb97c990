#include "framework/core/trace.h"

#include "framework/core/numbers.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"

#include <QDateTime>

namespace kivo {
namespace {

QString clockText(qint64 milliseconds) {
    return Format("%.2d:%.2d:%.2d:%.3d", milliseconds / 3'600'000, milliseconds / 60'000 % 60, milliseconds / 1000 % 60,
                  milliseconds % 1000);
}

} // namespace

TgxTrace::TgxTrace(const QString& fileName) {
    SetFileName(fileName);
}

TgxTrace::~TgxTrace() {
    if (canDeleteFile_ && !hadError_ && file_.isOpen())
        file_.remove();
}

void TgxTrace::SetFileName(const QString& fileName) {
    const std::lock_guard lock(mutex_);
    file_.close();
    file_.setFileName(resolvePath(fileName));
    if (!fileName.isEmpty())
        file_.open(QIODevice::Append);
    sinceLine_.start();
}

void TgxTrace::Print(const QString& text) {
    PrintLines(text.toUtf8() + '\n');
}

void TgxTrace::PrintLines(const QByteArray& lines) {
    const std::lock_guard lock(mutex_);
    if (!file_.isOpen() || lines.isEmpty())
        return;
    const QDateTime now = QDateTime::currentDateTime();
    const QByteArray moment = Format("%.2d/%.2d/%.4d %s ", now.date().day(), now.date().month(), now.date().year(),
                                     clockText(now.time().msecsSinceStartOfDay()))
                                  .toLatin1();
    const QByteArray indent(2 * depth_, ' ');
    const qint64 pause = sinceLine_.restart();
    const QByteArray later = moment + "000: " + indent;
    QByteArray block = moment + (pause < 1000 ? StrZero(pause, 3) : clockText(pause)).toLatin1() + ": " + indent;
    block.reserve(lines.size() + int(lines.count('\n')) * (later.size() + 2));
    const char* const end = lines.constData() + lines.size();
    for (const char* start = lines.constData(); start < end;) {
        const char* const stop = std::find(start, end, '\n');
        // Names and numbers are mostly ASCII, which needs no conversion.
        if (std::all_of(start, stop, [](char c) { return uchar(c) < 0x80; }))
            block.append(start, int(stop - start));
        else
            block += toAnsi(QString::fromUtf8(start, int(stop - start)));
        block += "\r\n";
        start = stop + 1;
        if (start < end)
            block += later;
    }
    file_.write(block);
    file_.flush();
}

void TgxTrace::printError(const QString& text) {
    const std::lock_guard lock(mutex_);
    hadError_ = true;
    Print(text);
}

void TgxTrace::PrintHeader() {
    const std::lock_guard lock(mutex_);
    PrintDelimLine();
    Print(productPath());
    PrintDelimLine();
}

void TgxTrace::PrintDelimLine() {
    Print(QString(100, '='));
}

void TgxTrace::enter(const QString& level, const QString& parameters) {
    const std::lock_guard lock(mutex_);
    Print(Format("%s:%d:%s: %s", "Enter", depth_, level, parameters));
    ++depth_;
}

void TgxTrace::leave(const QString& level, const QString& parameters) {
    const std::lock_guard lock(mutex_);
    depth_ = std::max(depth_ - 1, 0);
    Print(Format("%s:%d:%s: %s", "Leave", depth_, level, parameters));
}

TgxTrace& debugTrace() {
    static TgxTrace trace;
    return trace;
}

void gxPrint(const QString& text) {
    debugTrace().Print(text);
}

} // namespace kivo
