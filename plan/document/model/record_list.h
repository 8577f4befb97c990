#pragma once

#include "plan/document/model/control_value.h"

#include <QStringList>

#include <vector>

namespace kivo {

class TGroupControl;

/// A repeated section: a list of records, each with its own values for the same sections and controls.
///
/// The controls always hold the current record, and a change to them is a change to that record: there is no separate
/// step that saves it. While the list is empty they hold the values with which the first record will start.
class TVirtualGrid {
public:
    explicit TVirtualGrid(TComplexControl& owner);

    /// A column of the list as the form shows it.
    struct Column {
        QString Caption;
        const TComplexControl* field = nullptr;
    };

    std::vector<TGroupControl*> groups;     ///< the sections of the record page
    std::vector<TComplexControl*> controls; ///< their controls; those of an inner list belong to that list
    std::vector<Column> columns;

    TComplexControl& owner() { return *owner_; }
    const TComplexControl& owner() const { return *owner_; }

    int recordCount() const;
    /// The record that the controls hold; -1 only while the list is empty.
    int fCurRec() const;
    /// Makes a record current for good, as a click in the list does. To walk over the records use RecordCursor.
    void DrawRecord(int record);

    /// Appends a record with the description's defaults, makes it current and returns its index.
    int appendRecord();
    void removeRecord(int record);
    void setRecordCount(int count);

    /// The display text of one of `controls` in any record, without moving to it.
    QString text(int record, const TComplexControl& field) const;
    /// Whether the last check found an error in the record.
    bool hasError(int record) const;

    /// For the builder: the controls' present values become those of every new record.
    void takeBlankRecord();
    /// For the data file: the elements of the current record that no control took.
    CarriedElements& carried();
    const CarriedElements& carried() const;

private:
    friend class RecordCursor;
    void moveTo(int record);
    void park();
    void unpark();
    void swapWithControls(RecordValue& record);
    void currentChanged();

    TComplexControl* owner_;
    RecordValue blank_;
};

/// Walks over the records of a list and returns to the one that was current. Views notice nothing unless values were
/// changed, so it also serves readers of a const document.
///
///     for (RecordCursor cursor(*control->ovg); cursor.next();)
///         names << document.GetValueByXSDPath(path);
class RecordCursor {
public:
    explicit RecordCursor(const TVirtualGrid& list);
    RecordCursor(const TVirtualGrid& list, int record);
    ~RecordCursor();
    RecordCursor(const RecordCursor&) = delete;
    RecordCursor& operator=(const RecordCursor&) = delete;

    /// Moves to the first record, then to each following one; false after the last.
    bool next();
    /// False, and no move, when there is no such record.
    bool moveTo(int record);
    int index() const { return index_; }

private:
    TVirtualGrid& list_;
    int saved_;
    int index_ = -1;
};

} // namespace kivo
