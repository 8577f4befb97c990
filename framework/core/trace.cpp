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
    const std::lock_guard lock(mutex_);
    if (!file_.isOpen())
        return;
    const QDateTime now = QDateTime::currentDateTime();
    const qint64 pause = sinceLine_.restart();
    file_.write(toAnsi(Format("%.2d/%.2d/%.4d %s %s: %s%s\r\n", now.date().day(), now.date().month(), now.date().year(),
                              clockText(now.time().msecsSinceStartOfDay()),
                              pause < 1000 ? StrZero(pause, 3) : clockText(pause), QString(2 * depth_, ' '), text)));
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
