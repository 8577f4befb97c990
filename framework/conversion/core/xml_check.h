#pragma once

#include <QDateTime>
#include <QString>

#include <memory>

/// The check of a whole file against every rule of XML, as the sequential reader's parser reads it, on a thread of its
/// own: what is read otherwise, straight from the bytes, is taken once the check has passed, and a file that fails it
/// is refused in the reader's words.
namespace kivo::conversion {

class TgxXMLChecker {
public:
    /// Begins reading the file; one that cannot be opened fails the check.
    explicit TgxXMLChecker(const QString& path);
    ~TgxXMLChecker();
    TgxXMLChecker(const TgxXMLChecker&) = delete;
    TgxXMLChecker& operator=(const TgxXMLChecker&) = delete;

    /// Waits for the check's end, and raises what the reader raises for the file when it fails.
    void Wait();
    /// Waits until the check has read the file up to `position` or ended, and raises what the reader raises when the
    /// file is found broken before it.
    void RaiseBrokenBefore(qint64 position);
    /// Whether the file there is still the one the check began: the same size, changed at the same time.
    bool IsOf(const QString& path) const;

private:
    struct State;
    std::unique_ptr<State> state_;
    QString path_;
    qint64 size_ = -1;
    QDateTime changed_;
};

} // namespace kivo::conversion
