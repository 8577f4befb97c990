#include "framework/ui/check_list.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>

namespace kivo {

TfrmCheckList::TfrmCheckList(const QString& caption, int width)
    : Dialog("frmCheckList", caption, width, 321), list_(new QListWidget(this)),
      chkAll_(new QCheckBox("Для всех кварталов", this)), deleteAll_(addButton("deleteAll", "Удалить все")),
      selectAll_(addButton("selectAll", "Выделить все")), selectNone_(addButton("selectNone", "Снять выбор")) {
    list_->setObjectName("list");
    list_->setWordWrap(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setSpacing(1);
    chkAll_->setObjectName("chkAll");
    chkAll_->setToolTip("Выводит печатные формы и xml для всех кварталов ТОЛ в одном файле");
    body().addWidget(list_);
    body().addWidget(chkAll_);
    for (QWidget* optional : std::initializer_list<QWidget*>{chkAll_, deleteAll_, selectAll_, selectNone_})
        optional->hide();

    connect(list_, &QListWidget::doubleClicked, this, [this] {
        dblclick = true;
        reject();
    });
    connect(deleteAll_, &QPushButton::clicked, this, [this] {
        flagAct = 1;
        reject();
    });
    connect(selectAll_, &QPushButton::clicked, this, [this] { checkAll(true); });
    connect(selectNone_, &QPushButton::clicked, this, [this] { checkAll(false); });
    list_->setFocus();
}

void TfrmCheckList::addItem(const QString& text, bool checked) {
    auto* item = new QListWidgetItem(text, list_);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TfrmCheckList::showDeleteAll() {
    deleteAll_->show();
}

void TfrmCheckList::showQuarterControls() {
    chkAll_->show();
    selectAll_->show();
    selectNone_->show();
}

bool TfrmCheckList::isChecked(int index) const {
    const QListWidgetItem* item = list_->item(index);
    return item && item->checkState() == Qt::Checked;
}

QList<int> TfrmCheckList::checkedItems() const {
    QList<int> checked;
    for (int i = 0; i < list_->count(); ++i) {
        if (isChecked(i))
            checked.append(i);
    }
    return checked;
}

int TfrmCheckList::focusedItem() const {
    return list_->currentRow();
}

bool TfrmCheckList::allQuarters() const {
    return chkAll_->isChecked();
}

void TfrmCheckList::checkAll(bool checked) {
    for (int i = 0; i < list_->count(); ++i)
        list_->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

} // namespace kivo
