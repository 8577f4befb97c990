#pragma once

#include "framework/core/xml.h"
#include "plan/document/description/control_type.h"
#include "plan/document/lists/value_list.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <span>

namespace kivo {

/// What the description says alike of a control and of a table column.
struct ValueDescription {
    TControlType type_ = TControlType::ctTextEdit;
    XmlNode xnode;   ///< its element of the description: read rarer keywords here ("Height", "Filter", "MenuStyle")
    QString keyword; ///< "ControlType" as written
    QString Caption;
    QString XSDPath;

    QString required = QStringLiteral("false"); ///< "true", "false", a path, or "path:value"
    int XSDMinLength = 0;                       ///< 0: no limit
    int XSDMaxLength = 0;
    QString XSDPattern;
    QString XSDPattern2;
    int CheckGroup = 0;
    QString version; ///< "Version" of a table or column; "OnChange" of a drop-down field

    QStringList items;    ///< what a drop-down list shows; of a free-text one, the description's suggestions
    QStringList cbValues; ///< the value of each item

    QString source;                        ///< full path of the "Source" file
    std::shared_ptr<const ValueList> xdoc; ///< the classifier; null without one
    bool expand = false;                   ///< a classifier opens expanded; an address is in the short form
    bool newstyle = false;                 ///< an address is in the newer layout
    QString filtername;
    QString filterpath;

    /// Typed text with suggestions ("ctTextEdit", "ctCheckText") rather than a choice from a fixed list.
    bool isFreeText() const { return keyword == QLatin1String("ctTextEdit") || type_ == TControlType::ctCheckText; }
    /// The item with this value, else the one with this name; of several with the value, the one with the name. Or -1.
    int findItem(const QString& value, const QString& name) const;
};

/// One column of a table, of an alternative or of a nested table.
struct TGridRecord : ValueDescription {
    ColumnPicker subtype = ColumnPicker::None;
    int index = 0;     ///< position within its own table
    int viewindex = 0; ///< the alternative that it belongs to; 0 in a plain table

    QString FilePath;         ///< where the XML writers put the value instead of XSDPath
    QString constvalue;       ///< "Value"
    QString defaultext;       ///< "Default": the text of new cells
    QString mask;             ///< file column: "Filter"
    QString defaultExtension; ///< file column: "DefaultExt"
    OnLoad onload = OnLoad::None;
    QString XSDDefault; ///< the source field of OnLoad::NamedField
    int level = 1;      ///< "Level" of a column of a banded nested table

    bool NoXML = false;
    bool XMLValue = false; ///< the item's shown text goes into the XML, not its value
    bool Editable = false;
    bool readOnly = false; ///< "Readonly": neither typed nor picked
    bool typed = true;     ///< a picker column takes typed text too
    bool sum = false;      ///< "Sum": holds numbers and has a total
    bool integer = false;  ///< "ValueType": holds whole numbers
};

/// Whether the path is one of the columns that take typed text although they have a picker: the families name them.
bool isFreeEditPath(const QString& xsdPath);
/// The families' lists of them, each in its own folder (plan/document/<family>/), as they registered them.
FamilyRegistry<std::span<const char* const>>& familyFreeEditPaths();

/// The position of the first item of a drop-down list that equals the text; -1 for none or for an empty text.
int GetItemIndexByString(const ValueDescription& column, const QString& text);

} // namespace kivo
