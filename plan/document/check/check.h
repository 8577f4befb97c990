#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace kivo {

class Document;
class TgxProgress;
class TComplexControl;

/// One control that failed the check.
struct CheckFinding {
    TComplexControl* control = nullptr;
    std::vector<int> records; ///< inside record lists: the record of each, the outermost first
    QString text;             ///< one message a line
    /// Where it is, as the user finds it: "Общие сведения → Исполнитель"; empty for the control's page and caption.
    QString place;

    /// The place of the finding: the one given, or the control's page, caption and record.
    QString where() const;
};

struct CheckReport {
    std::vector<CheckFinding> findings;
    /// What the user should see but which stops no export: figures from a method the product does not know, say.
    std::vector<CheckFinding> notes;

    bool passed() const { return findings.empty(); }
    /// For the message list: one line a message, each after the place it belongs to.
    QStringList lines() const;
    QStringList noteLines() const;
};

/// Checks the whole form, every record of its record lists included. Marks the controls and cells in error, clears
/// earlier marks, sets fTestFlag and tells the views; no value changes. Call LoadForestrys() first in a forest
/// document.
CheckReport TestControls(Document& document, TgxProgress* progress = nullptr);

/// Whether the control takes part in the check: its section is ticked and enabled, and its page is in use.
bool IsControlTested(const TComplexControl& control);

/// True when the value *fails* the special type named by a pattern "special:Name". An unknown name fails.
bool TestSpecialType(const QString& value, const QString& pattern);

} // namespace kivo
