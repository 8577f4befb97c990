#pragma once

#include "plan/document/description/storage.h"
#include "plan/document/families.h"
#include "plan/document/model/registry.h"
#include "plan/document/settings/editor_settings.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

namespace kivo {

/// What a view is told after the document has changed.
struct Change {
    enum class Kind {
        Value,    ///< anything of `control`: its text, tick, alternative, rows, columns, records, parcels
        Cell,     ///< only the cell at `row` and `column` of `control`'s table number `alternative`
        Layout,   ///< ticks of sections, and what is shown or enabled: pages, sections, dependent fields
        Errors,   ///< the marks of the check
        Modified, ///< isModified()
    };
    Kind kind = Kind::Value;
    TComplexControl* control = nullptr;
    int alternative = 0;
    int row = -1;
    int column = -1;
};

class Document;

/// What a family keeps in an open document beside its values, and the rules that it adds to the document's own. The
/// family's folder makes it when the document is made; a document whose family needs none has none.
class DocumentExtension {
public:
    virtual ~DocumentExtension() = default;
    /// Once the document is built from its description, before any value is read into it.
    virtual void built(Document& document) = 0;
    /// After the document's own layout rules.
    virtual void applyLayoutRules(Document& document) = 0;
    /// After a value was edited that the document's own rules do not follow.
    virtual void edited(Document& document, const Change& change) = 0;
};

/// Makes a family's extension, in its own folder: null for a document of another family.
using MakeExtension = std::unique_ptr<DocumentExtension> (*)(const KindProfile& kind);
/// The families' makers, as they registered them.
FamilyRegistry<MakeExtension>& familyExtensions();

/// Why a field takes no typing, as its description says ("Disabled"); empty for a field that takes it.
QString disabledReason(const TComplexControl& control);

/// One open document: the form that its description defines and every value entered into it. It knows no window; the
/// form is a view of it, and checking, XML, printing and import work on it alone. Made by makeDocument().
class Document : public TXSDControl {
public:
    Document(std::shared_ptr<const TStorage> description, const EditorSettings& settings);
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    /// The form description with its folders: Xde, fSchemaPath, XSDPath, PrimaryXSDFile, Caption.
    const TStorage& description() const { return *description_; }
    /// What the document's kind is: its family, version and what the engines ask of it.
    const KindProfile& kind() const { return description_->profile; }
    /// What the document's family keeps in it; null when the family keeps nothing.
    DocumentExtension* extension() const { return extension_.get(); }

    EditorSettings settings; ///< the user's settings, some overridden by the data file
    bool fTestFlag = false;  ///< the marks of a check are being shown

    /// Called for each text that the user enters; the editor connects the store of remembered values here.
    std::function<void(const QString& xsdPath, const QString& value)> rememberValue;
    /// Called after a data file was written; the editor stores control defaults here.
    std::function<void()> afterSave;
    /// Called after a data file was read into the document; the valuation control loads its stand tables here.
    std::function<void()> afterLoad;

    const std::vector<TPageDef>& pages() const { return pages_; }
    /// The first page with this caption, or -1.
    int pageIndex(const QString& caption) const;
    /// False for a hidden page and out of range.
    bool isPageVisible(int page) const;
    void setPageVisible(int page, bool visible);
    /// Whether the user may edit the control: its section is ticked and enabled, no cleared check box of its page
    /// stands above its path, and its record list, if any, is enabled and has a record.
    bool isEnabled(const TComplexControl& control) const;

    /// The text of the version list; empty when the form has none.
    QString GetVersion() const;
    /// False only for a table at this path whose "Version" does not hold the chosen version.
    bool TestVersion(const QString& xsdPath) const;

    /// The folder named by the control "WorkPath", ending with "/"; empty when there is none.
    QString workFolder() const;
    void setWorkFolder(const QString& folder);
    /// The data file that the document was last read from or saved to; empty for a new one.
    QString dataFile;

    /// Sets any field by its path as a data file would: a fixed list by an item's value or name, a choice by index or
    /// caption, a check box by "true". An empty record list around the field gets its first record.
    /// Throws when the form has no such field or the list no such item.
    void setValue(const QString& xsdPath, const QString& value);
    /// Sets the cell of the column with this path (in a choice, of the chosen alternative if it has the column), adding
    /// rows up to `row`. Throws when the form has no such column.
    void setCell(const QString& columnPath, int row, Cell value);
    /// Empties every control before an import: lists go to their first item, each table keeps one empty row.
    void ShowEmptyControls();

    bool isModified() const { return modified_; }
    void setModified(bool modified);

    /// Calls the listener after each change, for as long as `context` lives. When a record list moves to another
    /// record, the list and each of its controls get a Value change. A list's own view also minds every change whose
    /// control has it as `list`.
    void subscribe(QObject* context, std::function<void(const Change&)> listener);

    /// While one lives, views are told nothing; then once about each changed control. Use it around bulk fills.
    class Batch {
    public:
        explicit Batch(Document& document);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Document& document_;
    };

    // For the model's own parts, the builder and the data file.

    TPageDef& addPage(TPageDef page);
    /// A value was changed: marks the document modified, applies what depends on the value and tells the views.
    void edited(const Change& change);
    void notify(const Change& change);
    /// Shows pages by the section choice and sections by the format version; then the family's rules.
    void applyLayoutRules();
    CarriedElements carriedControls;
    CarriedElements carriedGroups;

private:
    friend class RecordCursor;
    struct Listener {
        QPointer<QObject> context;
        std::function<void(const Change&)> call;
    };

    void beginBatch();
    void endBatch();
    void ReadSelectSection();
    void SetVersionControls(const QString& version);

    std::shared_ptr<const TStorage> description_;
    std::unique_ptr<DocumentExtension> extension_;
    std::vector<TPageDef> pages_;
    std::vector<std::shared_ptr<Listener>> listeners_;
    std::vector<Change> postponed_;
    int batchDepth_ = 0;
    bool modified_ = false;
};

} // namespace kivo
