#include "dictionary/windows/database_list_dialog.h"

#include "framework/core/errors.h"
#include "framework/schema/connect/database_list.h"
#include "framework/ui/qt_ui.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kivo::dictionary {

DatabaseListDialog::DatabaseListDialog(schema::TDBCustomInformations& list, QWidget* parent)
    : QDialog(parent), list_(list) {
    setObjectName("DBListForm");
    setWindowTitle("Список баз данных");

    auto* userBox = new QGroupBox(" Текущий пользователь    ", this);
    userBox->setObjectName("UserNameGbx");
    auto* userLabel = new QLabel("(нет)", userBox);
    userLabel->setObjectName("UserNameLbl");
    (new QVBoxLayout(userBox))->addWidget(userLabel);

    QGroupBox* listBox = makeList();
    auto* close = new QPushButton("&Закрыть", this);
    close->setObjectName("CloseBtn");
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(userBox);
    layout->addWidget(listBox, 1);
    layout->addLayout(closeRow);

    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Closing saves the list, also by Escape.
    connect(this, &QDialog::finished, this, [this] { save(); });
    refresh(list_.Count() > 0 ? list_.ItemIndex() : -1);
    resize(480, 320);
}

QGroupBox* DatabaseListDialog::makeList() {
    auto* listBox = new QGroupBox(" Базы данных   ", this);
    listBox->setObjectName("DBListGbx");
    tree_ = new QTreeWidget(listBox);
    tree_->setObjectName("vtDatabaseList");
    tree_->setRootIsDecorated(false);
    tree_->setHeaderLabels({"Название", "Тип"});
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    tree_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    auto* buttons = new QVBoxLayout;
    const auto button = [&](const char* name, const QString& text) {
        auto* made = new QPushButton(text, listBox);
        made->setObjectName(name);
        made->setAutoDefault(false);
        buttons->addWidget(made);
        return made;
    };
    addButton_ = button("AddBtn", "&Добавить");
    delButton_ = button("DelBtn", "&Удалить");
    propsButton_ = button("PropsBtn", "&Свойства");
    upButton_ = button("UpBtn", "&Вверх");
    downButton_ = button("DownBtn", "В&низ");
    buttons->addStretch();
    auto* listLayout = new QHBoxLayout(listBox);
    listLayout->addWidget(tree_, 1);
    listLayout->addLayout(buttons);

    connect(addButton_, &QPushButton::clicked, this, &DatabaseListDialog::AddBtnClick);
    connect(propsButton_, &QPushButton::clicked, this, &DatabaseListDialog::PropsBtnClick);
    connect(delButton_, &QPushButton::clicked, this, &DatabaseListDialog::DelBtnClick);
    connect(upButton_, &QPushButton::clicked, this, [this] { MoveItem(-1); });
    connect(downButton_, &QPushButton::clicked, this, [this] { MoveItem(+1); });
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { UpdateControls(); });
    connect(tree_, &QTreeWidget::itemChanged, this, &DatabaseListDialog::renamed);
    return listBox;
}

void DatabaseListDialog::renamed(QTreeWidgetItem* item, int column) {
    if (column != 0)
        return;
    schema::TDBInfo& info = list_.Items(tree_->indexOfTopLevelItem(item));
    if (item->text(0).trimmed().isEmpty()) {
        QMessageBox::information(this, windowTitle(), "Требуется назначить имя БД");
        const QSignalBlocker blocking(tree_);
        item->setText(0, info.DBName());
        return;
    }
    info.SetDBName(item->text(0));
}

int DatabaseListDialog::focusedIndex() const {
    return tree_->currentItem() ? tree_->indexOfTopLevelItem(tree_->currentItem()) : -1;
}

void DatabaseListDialog::refresh(int focused) {
    const QSignalBlocker blocking(tree_);
    tree_->clear();
    for (int i = 0; i < list_.Count(); ++i) {
        const schema::TDBInfo& info = list_.Items(i);
        auto* item = new QTreeWidgetItem(tree_, {info.DBName(), info.VisibleProviderName()});
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    if (focused >= 0 && focused < tree_->topLevelItemCount())
        tree_->setCurrentItem(tree_->topLevelItem(focused));
    UpdateControls();
}

void DatabaseListDialog::UpdateControls() {
    const int index = focusedIndex();
    delButton_->setEnabled(index >= 0);
    propsButton_->setEnabled(index >= 0);
    upButton_->setEnabled(index > 0);
    downButton_->setEnabled(index >= 0 && index < list_.Count() - 1);
}

void DatabaseListDialog::MoveItem(int delta) {
    const int index = focusedIndex();
    const int target = index + delta;
    if (index < 0 || target < 0 || target >= list_.Count())
        return;
    list_.Exchange(index, target);
    list_.SetItemIndex(target);
    refresh(target);
}

void DatabaseListDialog::DelBtnClick() {
    const int index = focusedIndex();
    if (index < 0)
        return;
    list_.Delete(index);
    refresh(std::min(index, list_.Count() - 1));
}

} // namespace kivo::dictionary

namespace kivo::dictionary {

std::unique_ptr<schema::TDBInfo> DatabaseListDialog::AddDataBaseInfo() {
    const auto& wizard = schema::TDBCustomInformations::DBConfigWizard();
    QString name;
    QString connectionString;
    if (!wizard || !wizard(name, connectionString, false))
        return nullptr;
    auto info = std::make_unique<schema::TDBInfo>(&list_);
    info->SetDBName(name);
    info->SetConnectionString(connectionString);
    list_.SetModify(true);
    return info;
}

bool DatabaseListDialog::EditDataBaseInfo(schema::TDBInfo& info) {
    const auto& wizard = schema::TDBCustomInformations::DBConfigWizard();
    QString name = info.DBName();
    QString connectionString = info.ConnectionString();
    if (!wizard || !wizard(name, connectionString, false))
        return false;
    info.SetDBName(name);
    info.SetConnectionString(connectionString);
    list_.SetModify(true);
    return true;
}

void DatabaseListDialog::AddBtnClick() {
    std::unique_ptr<schema::TDBInfo> info = AddDataBaseInfo();
    if (!info) {
        refresh(focusedIndex());
        return;
    }
    const int added = list_.Add(std::move(info));
    refresh(added);
}

void DatabaseListDialog::PropsBtnClick() {
    const int index = focusedIndex();
    if (index < 0)
        return;
    if (EditDataBaseInfo(list_.Items(index)) && list_.Modify())
        save();
    refresh(index);
}

void DatabaseListDialog::save() {
    try {
        list_.Save();
    } catch (const EgxException& error) {
        QtUi().Note(error.message(), DialogType::Error);
    }
}

} // namespace kivo::dictionary
