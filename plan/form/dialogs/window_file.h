#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace kivo {

/// A settings file that remembers a window: some numbers of its own, then its top, left, width and height, one a line.
class WindowFile {
public:
    WindowFile(const QString& name, int ownNumbers);

    /// Places the window and returns the file's own numbers. A missing or damaged file changes nothing and gives none.
    QList<int> restore(QWidget& window) const;
    void write(const QList<int>& ownNumbers, const QWidget& window) const;

private:
    QString path_;
    int ownNumbers_;
};

} // namespace kivo
