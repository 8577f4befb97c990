#pragma once

#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

/// Renames of files and folders that stand or fall together, as a journal keeps them: the journal, a file beside them,
/// lists the renames; once it is in place they are carried out, now or, after a sudden end, at the next opening.
namespace kivo {

class FileExchange {
public:
    /// `journal` is the journal's path; the paths given below are kept relative to its folder.
    explicit FileExchange(QString journal);

    /// Renames a file or a folder that exists; a file takes the place of one of that name.
    void move(const QString& from, const QString& to);
    /// Removed, file or folder, once every rename is done.
    void remove(const QString& path);
    /// What was written for the exchange: removed when it is given up.
    void staged(const QString& path);
    /// An exchange with a condition is carried out only where its condition is known to hold (see finishExchange).
    void setCondition(const QString& condition) { condition_ = condition; }

    /// Puts the journal in place, synced, and the folders of what it renames; from then on the exchange stands.
    void write() const;
    /// Carries out the renames and removals, then removes the journal; raises when a rename fails, leaving the
    /// journal for the next opening.
    void run() const;
    /// Removes what was staged, and the journal.
    void abandon() const;

    /// Reads a journal; nullopt when it is incomplete or not one, as when the end came before it was in place.
    static std::optional<FileExchange> read(const QString& journal);
    const QString& condition() const { return condition_; }
    const QString& journal() const { return journal_; }
    /// Whether a rename has been done: the exchange is then decided, whatever its condition.
    bool begun() const;

private:
    QString absolute(const QString& relative) const;
    QString relative(const QString& path) const;

    QString journal_;
    QString condition_;
    std::vector<std::pair<QString, QString>> moves_;
    QStringList removals_;
    QStringList staged_;
};

enum class ExchangeOutcome {
    none,      ///< no journal
    finished,  ///< carried out
    abandoned, ///< given up, as it had not begun and its condition does not hold
    waiting,   ///< left as it is: its condition cannot be told here
};

/// Finishes what a sudden end left of an exchange: carried out when a rename was done or when it has no condition,
/// else as `holds` answers for its condition (nullopt: cannot tell). A journal that is not whole is removed with what
/// it staged. Raises when a rename fails.
ExchangeOutcome finishExchange(const QString& journal,
                               const std::function<std::optional<bool>(const QString& condition)>& holds = {});

/// Syncs a folder's entries, so that renames and new files in it survive a power cut.
void syncFolder(const QString& folder);

/// Removes a file, or a folder with all it holds; true when nothing is left there.
bool removePath(const QString& path);

} // namespace kivo
