#pragma once

#include "framework/core/xml.h"
#include "plan/document/families.h"

#include <QStringList>

namespace kivo {

class Ui;

/// What the user has entered into documents of one kind, kept to be offered again; docs/editor.md has the format.
class TFieldPrompts {
public:
    /// Opens the store of this form description; the first time it starts as the copy in `earlierFolder`, if any.
    /// A damaged store is set aside with a message, and the new one starts empty.
    TFieldPrompts(const QString& earlierFolder, const QString& descriptionFile, Ui& ui);

    XmlNode XRoot() const { return XDoc.root(); }
    void Save() const;

    /// Remembers the value, unless it is blank or the beginning of one that the path already has.
    void CheckAndAdd(const QString& xsdPath, const QString& value);
    /// The values remembered for the path, oldest first.
    QStringList values(const QString& xsdPath) const;
    /// Forgets the values at these positions of values().
    void forget(const QString& xsdPath, const QList<int>& positions);
    void forgetAll(const QString& xsdPath);

private:
    XmlNode CheckXPath(const QString& xsdPath) const;

    XmlDocument XDoc{"FieldPrompts"};
    QString fPath;
};

/// The store that a family's kinds share, by the file name of a description: empty when the kind keeps its own.
/// Each family's lies in its folder, and the families registered them.
using SharedStore = QString (*)(const QString& descriptionName);
FamilyRegistry<SharedStore>& familySharedStores();

} // namespace kivo
