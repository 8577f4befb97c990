#pragma once

#include "framework/core/xml.h"
#include "plan/document/families.h"

#include <QHash>
#include <QString>

#include <memory>
#include <span>
#include <vector>

namespace kivo {

class TStorage;

/// A classifier: a tree of codes and their texts. A field or cell holds the chosen item as "code=text".
class ValueList {
public:
    struct Item {
        QString Code;
        QString Value;
        int parent = -1; ///< position of the parent item, always an earlier one; -1 at the top level
    };

    const std::vector<Item>& items() const { return items_; }
    /// The first item with this code (Latin letters in any case), or null.
    const Item* FindItemByCode(const QString& code) const;
    /// Appends an item and returns its position.
    int add(const QString& code, const QString& value, int parent = -1);

    QString XSDPath;    ///< the field's path, for a list with "LoadTime"
    QString LoadTime;   ///< not empty: the list is narrowed by FilterPath each time it is shown
    QString FilterPath; ///< XSD path of the field whose code narrows it

private:
    std::vector<Item> items_;
    QHash<QString, int> byCode_;
};

/// Tells the level of a hierarchical code from the digit groups that a control's or column's "Template" declares.
class TTestDict {
public:
    explicit TTestDict(XmlNode element);
    int GetLevel(const QString& code) const;
    /// The position of the last digit group that is not all zeros; each digit of `groups` is one group's width.
    static int TemplateLevel(const QString& code, const QString& groups);

private:
    struct TDictRecord {
        QString value;
        QString condition;
    };
    bool byCases_ = false;
    std::vector<TDictRecord> fConditions;
    QString fTemplate;
};

/// The classifier file itself or, failing that, its namesake with ".xsd"; empty when neither exists.
QString findClassifierFile(const QString& fileName);

/// The documented values of an XSD file's first enumeration, in file order. Throws when the file is damaged.
std::vector<ValueList::Item> readEnumeration(const QString& fileName);

/// Reads an existing classifier file (an XSD enumeration, a "SimpleTable" or a ready tree of "Item" elements) with the
/// filters and code levels of the control's or column's `element`. Throws when the file is damaged.
std::shared_ptr<const ValueList> FillXDoc(const QString& fileName, XmlNode element, const TStorage& description);

/// A format of classifier files that a family reads, told by the name of the file's root element.
struct FamilyListFormat {
    const char* root;
    void (*fill)(ValueList& list, XmlNode root, const TStorage& description);
};
/// The families' formats, each in its own folder (plan/document/<family>/), as they registered them.
FamilyRegistry<std::span<const FamilyListFormat>>& familyListFormats();

/// The code of "code=name": the text before the first "="; empty when there is no "=".
QString classifierCode(const QString& value);
/// The name of "code=name"; empty when there is no "=".
QString classifierName(const QString& value);

} // namespace kivo
