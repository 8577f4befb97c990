#pragma once

#include <QString>

#include <functional>
#include <vector>

class QObject;
class QTableView;
class QWidget;

namespace kivo {
class CellDelegate;
} // namespace kivo

namespace kivo::db {
class DataSet;
struct DataField;
} // namespace kivo::db

/// The one entry for windows: the editor of a data set's column chosen by its field's display mode.
namespace kivo::lookups {

class TgxLookupService;
class TgxUnits;
class BoundEdit;

/// What the editors need of the window: the schema's look-up service and, for areas, its units.
struct EditorContext {
    TgxLookupService* service = nullptr;
    TgxUnits* units = nullptr;
};

/// A registered editor: its name, what it is for, and how it is made.
struct EditorRegistration {
    QString name;
    QString description;
    std::function<BoundEdit*(QWidget* parent, const EditorContext& context)> create;
};

/// The editors by name: "vrLookupTree", "vrDBLookupGrid", "vrDBBlobEdit", "vrDBUnitEdit".
const std::vector<EditorRegistration>& editorRegistry();
const EditorRegistration* findEditor(const QString& name);
/// The registered name of the editor for the column, empty for a plain column: the tree for classifiers, addresses
/// and look-ups whose rows form a tree; the grid for another table's rows and user names; the blob editor for
/// pictures and files; the unit editor for areas.
QString editorNameOf(const db::DataField& field);

/// An editor of the column alone on a form, bound to the row; null for a plain column.
BoundEdit* createFieldEditor(db::DataSet& dataSet, int column, int row, const EditorContext& context, QWidget* parent);
/// The delegate of a table view's column over the data set; null for a plain column.
CellDelegate* createFieldDelegate(db::DataSet& dataSet, int column, const EditorContext& context, QObject* parent);
/// Gives every look-up, picture and area column of a view over the data set its delegate.
void installFieldDelegates(QTableView& view, db::DataSet& dataSet, const EditorContext& context);

/// The comparisons that a filter of a column offers.
enum class FilterOperator {
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    Like,
    NotLike,
    Blanks,
    NonBlanks,
    InList,
    NotInList
};
/// By the editor's name, whether the column holds text, and whether the extended set is asked for.
std::vector<FilterOperator> supportedFilterOperators(const QString& editorName, bool textValue, bool extended);

} // namespace kivo::lookups
