// The forestry classifier files, loaded once for a command and looked up by classifier name and text.
#pragma once

#include "framework/core/xml.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace kivo {
class TStorage;
}

namespace kivo::forest {

/// The classifier names, in the order in which they are loaded.
extern const QStringList classifierNames;

/// The folder of a kind's classifier files: two levels above the folder of its primary schema.
QString classifierFolder(const TStorage& description);

/// The classifier files of one command. Every file that exists is parsed once, on construction; a missing file gives
/// empty look-ups, a damaged one raises EgxCommonException naming it, and nothing stays loaded after that. Exact
/// look-ups use an index made on first use; the first row in file order still wins.
class ClassifierCache {
public:
    ClassifierCache();
    explicit ClassifierCache(const QString& folder);
    /// The same as the constructor.
    static ClassifierCache LoadClassifiers(const QString& folder);
    /// Lets every file go before the cache itself does.
    void FreeClassifiers();
    ~ClassifierCache();
    ClassifierCache(ClassifierCache&&) noexcept;
    ClassifierCache& operator=(ClassifierCache&&) noexcept;

    bool loaded(const QString& name) const;

    /// "id=name" of the first row that matches `text`: by `matchAttribute` when given, else by its name, id or alias.
    /// Exact compares after upper-casing every letter; otherwise the value must contain the text. An empty text
    /// matches nothing. The name part is `resultAttribute` when given, else the alias, else the name. With a subject,
    /// rows of other subjects are passed over; rows of no subject never are.
    QString GetClassifierValue(const QString& name, const QString& text, const QString& matchAttribute = {},
                               const QString& resultAttribute = {}, bool exact = true,
                               const QString& subject = {}) const;

    /// "id=name" of the report-rate line of this kind and code line: the single one of this unit, else the single
    /// one of any unit, else empty. A code line that is no whole number in a row of the kind raises EConvertError.
    QString GetReportRate(const QString& reportRateTypeId, const QString& codeLine, const QString& unitTypeId) const;

private:
    struct TXDoc;
    void LoadClassifier(const QString& folder, const QString& name);
    const TXDoc* find(const QString& name) const;
    std::vector<std::unique_ptr<TXDoc>> classifiers_;
};

/// Exact: equal after every letter is upper-cased; otherwise the value contains the text. An empty text matches
/// nothing.
bool ClassifierTextMatches(const QString& value, const QString& text, bool exact);

/// The wording of the measure classifier for a usage-type word ("Снос" gives "Снос объекта"), or empty.
QString NormalizeUsageTypeName(const QString& text);

} // namespace kivo::forest
