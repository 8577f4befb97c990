#pragma once

// The editor of the user's database list: rename in place, delete and reorder entries; closing saves the list.

#include <QDialog>

class QPushButton;
class QTreeWidget;

namespace kivo::schema {
class TDBCustomInformations;
}

namespace kivo::dictionary {

class DatabaseListDialog : public QDialog {
    Q_OBJECT
public:
    DatabaseListDialog(schema::TDBCustomInformations& list, QWidget* parent = nullptr);

    /// Moves the focused entry by `delta` places; the moved entry becomes the default one.
    void moveItem(int delta);
    void deleteItem();

private:
    void refresh(int focused);
    void updateControls();
    int focusedIndex() const;

    schema::TDBCustomInformations& list_;
    QTreeWidget* tree_;
    QPushButton* delButton_;
    QPushButton* upButton_;
    QPushButton* downButton_;
};

} // namespace kivo::dictionary
