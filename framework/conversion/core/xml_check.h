#pragma once

#include <QDateTime>
#include <QString>

#include <memory>

/// The check of a whole file against the rules of XML that the reader keeps, on a thread of its own: what is read
/// otherwise, straight from the bytes, is taken once the check has passed, and a file that fails it is refused in
/// words that name the line and the column. What the check does not decide it leaves to the parser, as the scanner
/// does.
namespace kivo::conversion {

class TgxXMLChecker {
public:
    /// Begins reading the file; one that cannot be opened fails the check.
    explicit TgxXMLChecker(const QString& path);
    ~TgxXMLChecker();
    TgxXMLChecker(const TgxXMLChecker&) = delete;
    TgxXMLChecker& operator=(const TgxXMLChecker&) = delete;

    /// Waits for the check's end, and raises what the reader raises for the file when it fails; the scanner's Unsure
    /// when the check did not decide.
    void Wait();
    /// Waits until the check has read the file up to `position` or ended, and raises what the reader raises when the
    /// file is found broken before it, or Unsure when the check did not decide there.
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
