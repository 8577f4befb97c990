#pragma once

#include "framework/core/errors.h"
#include "framework/core/xml.h"
#include "plan/document/description/kind_profile.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace kivo {

/// An item of the description's "AddActions".
struct AddedAction {
    QString MenuItem;
    QString Action;
    QString Caption;
};

/// A loaded form description and the folders that belong to its document kind. Every folder ends with "/".
class TStorage {
public:
    /// Throws when the file is missing, damaged or is no form description; the message names the file and the place.
    static std::shared_ptr<const TStorage> LoadFromFile(const QString& fileName);
    /// The same for a description held in memory, as if it lay at `fileName`.
    static std::shared_ptr<const TStorage> fromText(const QString& xml, const QString& fileName);

    XmlNode Xde;       ///< the root element, "Package"
    XmlNode Interface; ///< "/Package/Designer/Interface"
    XmlNode fNodeSm;   ///< "SelectionMenu"; may be null
    XmlNode fDefRoot;  ///< the root of the schema folder's "Defaults.xml"; may be null

    QString Caption;
    QString PrintHeader;
    QString fFileSchema;    ///< the description file. `profile` tells its kind: the installation folder must not
    QString kindPath;       ///< its path below "Apps64", with backslashes and a leading one: "\TP\v06\Building.xml"
    QString fAppsPath;      ///< its folder
    QString fSchemaPath;    ///< the parallel folder in "XSDSchemes"
    QString PrimaryXSDFile; ///< full path
    QString XSDPath;        ///< the folder of PrimaryXSDFile; classifier files are named relative to it
    QString Template;       ///< the data file that fills a new document; empty when the description names none
    KindProfile profile;    ///< what its kind is, told from kindPath

    std::vector<AddedAction> AddActions;
    QStringList HideActions; ///< captions of editor commands
    QStringList AddSheets;   ///< captions of pages of the settings dialog
    QStringList HideSheets;

    /// The description's file name without its folder: the "Schema" of a data file.
    QString fileName() const;
    /// The error to raise for a fault found in this description.
    EgxException damaged(const QString& problem) const;

private:
    static std::shared_ptr<const TStorage> fromDocument(XmlDocument document, const QString& fileName);

    XmlDocument XSchema;
    XmlDocument fDefDoc;
};

} // namespace kivo
