#include "plan/form/dialogs/window_file.h"

#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/numbers.h"
#include "framework/core/paths.h"
#include "framework/ui/placement.h"

namespace kivo {
namespace {

/// The leading lines that are numbers of pixels.
QList<int> readNumbers(const QString& path) {
    QList<int> numbers;
    try {
        for (const QString& line : FileExists(path) ? readLines(path) : QStringList()) {
            const auto number = TryStrToInt(line);
            if (!number || *number < -100'000 || *number > 100'000)
                break;
            numbers.append(*number);
        }
    } catch (const EgxCommonException&) {
        return {}; // an unreadable placement must not keep the window from opening
    }
    return numbers;
}

} // namespace

WindowFile::WindowFile(const QString& name, int ownNumbers) : path_(GetTempPath2() + name), ownNumbers_(ownNumbers) {}

QList<int> WindowFile::restore(QWidget& window) const {
    const QList<int> numbers = readNumbers(path_);
    const QList<int> bounds = numbers.mid(ownNumbers_);
    if (bounds.size() < 4 || bounds[2] <= 0 || bounds[3] <= 0)
        return {};
    placeWindow(window, {bounds[1], bounds[0], bounds[2], bounds[3]});
    return numbers.mid(0, ownNumbers_);
}

void WindowFile::write(const QList<int>& ownNumbers, const QWidget& window) const {
    const QRect bounds = windowBounds(window);
    QStringList lines;
    for (const int number : ownNumbers + QList{bounds.top(), bounds.left(), bounds.width(), bounds.height()})
        lines.append(QString::number(number));
    writeLines(path_, lines, TextEncoding::Ansi);
}

} // namespace kivo
