#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QObject;
class QTableView;
class QWidget;

namespace kivo {
class CellDelegate;
} // namespace kivo

namespace kivo::schema {
class TjzSchema;
} // namespace kivo::schema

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

/// What a window keeps for the editors of one schema: its look-up service and its units of area (square metres,
/// ares, hectares). Raises for no schema.
class SchemaEditors {
public:
    explicit SchemaEditors(schema::TjzSchema* schema);
    ~SchemaEditors();
    SchemaEditors(const SchemaEditors&) = delete;
    SchemaEditors& operator=(const SchemaEditors&) = delete;

    TgxLookupService& service() const { return *service_; }
    TgxUnits& units() const { return *units_; }
    EditorContext context() const { return {service_.get(), units_.get()}; }

private:
    std::unique_ptr<TgxLookupService> service_;
    std::unique_ptr<TgxUnits> units_;
};

/// A registered editor: its name, what it is for, and how it is made.
struct EditorRegistration {
    using Factory = std::function<BoundEdit*(QWidget* parent, const EditorContext& context)>;
    /// From the registration text: the name and the description joined by "|".
    EditorRegistration(const QString& text, Factory factory);

    QString name;
    QString description;
    Factory create;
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
    fcoEqual,
    fcoNotEqual,
    fcoLess,
    fcoLessEqual,
    fcoGreater,
    fcoGreaterEqual,
    fcoLike,
    fcoNotLike,
    fcoBlanks,
    fcoNonBlanks,
    fcoInList,
    fcoNotInList
};
/// By the editor's name, whether the column holds text, and whether the extended set is asked for.
std::vector<FilterOperator> GetSupportedFilterOperators(const QString& editorName, bool textValue, bool extended);

} // namespace kivo::lookups
