#pragma once

#include "plan/document/model/record_list.h"
#include "plan/document/model/table.h"

#include <QDate>

#include <memory>
#include <vector>

namespace kivo {

class Document;
class PlanGeometry;

/// The rule that a control's value needs a matching parcel in the graphics.
struct TRequiredSpatial {
    QString required = QStringLiteral("false");
    QString source; ///< XSD path of the graphics field
    QString objecttype;
    QString parent1; ///< "ParentField": XSD path of a field
    QString child1;  ///< "ChildField": the parcel attribute that must equal it
    QString parent2;
    QString child2;
};

/// The keywords of a graphics field.
struct GraphicOptions {
    int LevelsCount = 4;
    QString fUnits = QStringLiteral("sq m");
    QString fGeomediaCoordSys;
    QString WorkSet;
    QString ParcelVG, ParcelAttrPath, ParcelGraphicField;
    QString SubParcelVG, SubParcelAttrPath, SubParcelGraphicField;
};

/// The check list that shows and hides pages of the form.
class TSelectSection {
public:
    struct Section {
        QString Title;   ///< what the list shows
        QString Caption; ///< the page that the row switches
    };

    TSelectSection(TComplexControl& owner, std::vector<Section> sections, bool unique);

    const std::vector<Section> sections;
    const bool Unique; ///< ticking one row clears the others

    int GetCount() const { return static_cast<int>(sections.size()); }
    /// Whether the row is ticked; false out of range.
    bool GetValue(int row) const;
    /// Ticks or clears a row; its page follows.
    void SetValue(int row, bool ticked);

private:
    TComplexControl* owner_;
};

/// One control of the form with its value. Its address never changes; inside a record list it holds the current record.
/// Captions are not controls of their own. Every setter tells the document's views, and does nothing for an equal
/// value.
class TComplexControl : public ValueDescription {
public:
    explicit TComplexControl(Document& document);
    ~TComplexControl();
    TComplexControl(const TComplexControl&) = delete;
    TComplexControl& operator=(const TComplexControl&) = delete;

    QString ControlName; ///< "ControlName" or "GraphicName", else a kind prefix and a counter: "cxTextEdit_7"
    FieldPicker subtype = FieldPicker::None;
    SpecProc specproc = SpecProc::None;
    int PageNumber = 0;           ///< index into Document::pages()
    QString currentpage;          ///< that page's caption
    int GroupNumber = 0;          ///< id of its section
    QString vgpath;               ///< XSD path of the record list that holds it; empty on an ordinary page
    TVirtualGrid* list = nullptr; ///< that list
    XmlNode defnode;              ///< its presets in "Defaults.xml"; their captions are then `items`
    TRequiredSpatial RequiredSpatial;

    bool autoLoad = false;                  ///< "AutoLoad" of a check box or a file reference
    int loadstyle = 0;                      ///< 1 for "LoadStyle" "lsDatabase"
    QString loadcols = QStringLiteral("0"); ///< key columns of remembered records
    bool fIsFolder = false;                 ///< a file reference that keeps a folder
    bool multiselect = false;
    bool IsNumberedTable = false;
    QString NumberTable;
    QString Section;
    GraphicOptions graphic;

    std::unique_ptr<TXSDGridRec> XSDgr;  ///< ctGrid and ctChoice only
    std::unique_ptr<TVirtualGrid> ovg;   ///< ctVirtualGrid only
    std::unique_ptr<TSelectSection> oss; ///< ctSelectSection only

    Document& document() { return *document_; }
    const Document& document() const { return *document_; }

    /// What the control shows, untrimmed: the typed or picked text, the name of the chosen item or alternative, a date
    /// as "dd.mm.yyyy", a file's path, a colour's number, "true" or "false" of a check box. Memo lines end with "\n".
    QString text() const;
    /// A fixed list or a choice selects the item with this name, or nothing when it has none.
    void setText(const QString& text);
    /// What goes into a document: the chosen item's value, a choice's index, the trimmed text of typed fields.
    QString value() const;

    /// The chosen item of a fixed list, or the chosen alternative; -1 for none. Of free text: the item that equals it.
    int itemIndex() const;
    void setItemIndex(int index);

    /// The tick of a ctCheckBox or a ctCheckText.
    bool checked() const { return value_.checked; }
    void setChecked(bool checked);

    /// Invalid when the field is empty.
    QDate date() const;
    void setDate(QDate date);

    /// The number of a choice's alternatives; their captions are `items`.
    int cntChoice() const;
    /// The table of a ctGrid, or of the chosen alternative of a ctChoice; otherwise null.
    Table* table();
    const Table* table() const;
    /// The table of any alternative; null out of range.
    Table* table(int alternative);
    const Table* table(int alternative) const;

    /// The parcels of a ctGraphic; otherwise null. Whoever edits them calls geometryChanged() afterwards.
    PlanGeometry* geometry();
    const PlanGeometry* geometry() const;
    void geometryChanged();

    /// The result of the last check.
    bool TestError() const { return value_.testError; }
    const QString& ErrText() const { return value_.errorText; }
    /// An empty text clears the error.
    void setError(const QString& text);

    /// The raw value, for the model's own parts and the data file; a change here tells nobody.
    ControlValue& storage() { return value_; }
    const ControlValue& storage() const { return value_; }
    /// The display text that the control would have with this value.
    QString textOf(const ControlValue& value) const;

    /// A choice, or a drop-down field that takes no typed text.
    bool hasFixedList() const;

private:
    friend class TXSDGridRec;
    friend class TSelectSection;
    template <typename T>
    void assign(T& part, T value) {
        if (part != value) {
            part = std::move(value);
            changed();
        }
    }
    void changed();

    Document* document_;
    ControlValue value_;
};

/// A section of a page or of a record page.
class TGroupControl {
public:
    explicit TGroupControl(Document& document) : document_(&document) {}

    int id = 0; ///< from 1, in the order of the description
    XmlNode xnode;
    QString Title;            ///< empty for the caption "."
    bool conditional = false; ///< has the box "Заполнить раздел"
    int Align = 0;            ///< 1: fills the rest of its page
    int PageNumber = 0;
    TVirtualGrid* list = nullptr; ///< the record list whose page holds it
    std::vector<TComplexControl*> controls;

    /// The box "Заполнить раздел"; a section without the box is always ticked.
    bool checked() const { return !conditional || checked_; }
    void setChecked(bool checked);
    /// False while the form has switched the whole section off, its box included.
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    /// False while its table does not belong to the chosen format version.
    bool visible() const { return visible_; }
    void setVisible(bool visible);
    /// The section's title as it is shown and printed.
    QString caption() const { return Title; }

private:
    friend class TVirtualGrid;
    Document* document_;
    bool checked_ = false;
    bool enabled_ = true;
    bool visible_ = true;
};

/// A page of the form.
struct TPageDef {
    QString caption;
    XmlNode xnode;
    QStringList testedpages; ///< when not empty, the page is checked only while one of these pages is shown
    std::vector<TGroupControl*> groups;
    bool visible = true; ///< changed through Document::setPageVisible
};

} // namespace kivo
