#pragma once

// The editor of the user's database list: rename in place, delete and reorder entries; closing saves the list.

#include <QDialog>

#include <memory>

class QGroupBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kivo::schema {
class TDBCustomInformations;
class TDBInfo;
} // namespace kivo::schema

namespace kivo::dictionary {

class DatabaseListDialog : public QDialog {
    Q_OBJECT
public:
    DatabaseListDialog(schema::TDBCustomInformations& list, QWidget* parent = nullptr);

    /// Moves the focused entry by `delta` places; the moved entry becomes the default one.
    void MoveItem(int delta);
    void DelBtnClick();
    /// "Добавить": a new entry from the connection wizard, at the end of the list.
    void AddBtnClick();
    /// "Свойства": the focused entry through the wizard; a changed list is saved at once.
    void PropsBtnClick();

    /// The wizard's new entry, not yet in the list; null when the user cancels.
    std::unique_ptr<schema::TDBInfo> AddDataBaseInfo();
    /// True when the user finished the wizard and the entry took its name and connection string.
    bool EditDataBaseInfo(schema::TDBInfo& info);

private:
    /// The list of databases with its buttons and their connections.
    QGroupBox* makeList();
    /// Takes the name the user typed into the list; an empty one is refused.
    void renamed(QTreeWidgetItem* item, int column);
    void refresh(int focused);
    void save();
    void UpdateControls();
    int focusedIndex() const;

    schema::TDBCustomInformations& list_;
    QTreeWidget* tree_;
    QPushButton* addButton_;
    QPushButton* delButton_;
    QPushButton* propsButton_;
    QPushButton* upButton_;
    QPushButton* downButton_;
};

} // namespace kivo::dictionary
