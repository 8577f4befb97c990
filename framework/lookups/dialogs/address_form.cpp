#include "framework/lookups/dialogs/address_form.h"

#include "framework/core/ini_file.h"
#include "framework/core/text.h"
#include "framework/database/connection.h"
#include "framework/lookups/addresses.h"
#include "framework/lookups/dialogs/tree_nodes.h"
#include "framework/schema/connect/database_list.h"
#include "framework/ui/qt_ui.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kivo::lookups {

namespace {

db::Connection& connectionOf(TgxAddressList& list) {
    db::Connection* connection = list.Connection();
    if (!connection)
        throw EgxAddress("Не задано или закрыто соединение.");
    return *connection;
}

/// The user's text of a database's refusal.
QString refusal(const EgxException& error) {
    return schema::CheckDatabaseError(error.message());
}

int parentNumber(const TgxTreeElement& element) {
    if (!element.Parent())
        return -1;
    return element.Parent()->IsRoot() ? 0 : int(element.Parent()->Id());
}

/// Radio buttons in `box`, one for each text, numbered from 0 in `group` and named by `name` and their number.
void addRadios(QButtonGroup* group, QGroupBox* box, QBoxLayout* layout, const QString& name,
               std::initializer_list<const char*> texts) {
    int id = 0;
    for (const char* text : texts) {
        auto* button = new QRadioButton(text, box);
        button->setObjectName(name + QString::number(id));
        group->addButton(button, id++);
        layout->addWidget(button);
    }
}

} // namespace

// The address system

TAddressForm::TAddressForm(QWidget* parent) : TTreeElementsForm(parent) {
    setObjectName("AddressForm");
    tree().setObjectName("AddressTree");
    formPages().widget(0)->setObjectName("AddressPage");
    tree().setSortingEnabled(true);
    tree().sortByColumn(0, Qt::AscendingOrder);
    tree().setContextMenuPolicy(Qt::CustomContextMenu);

    menu_ = new QMenu(this);
    menu_->setObjectName("AddressMenu");
    const auto item = [this](const char* name, const QString& text, void (TAddressForm::*run)()) {
        QAction* action = menu_->addAction(text, this, run);
        action->setObjectName(name);
        return action;
    };
    addMnu_ = item("AddMnu", "Добавить", &TAddressForm::AddMnuClick);
    delMnu_ = item("DelMnu", "Удалить", &TAddressForm::DelMnuClick);
    menu_->addSeparator();
    cutMnu_ = item("CutMnu", "Вырезать", &TAddressForm::CutMnuClick);
    pasteMnu_ = item("PasteMnu", "Вставить", &TAddressForm::PasteMnuClick);
    menu_->addSeparator();
    defaultMnu_ = item("DefaultMnu", "По умолчанию", &TAddressForm::DefaultMnuClick);
    menu_->addSeparator();
    editMnu_ = item("EditMnu", "Свойства", &TAddressForm::EditMnuClick);
    menu_->setDefaultAction(editMnu_);
    connect(&tree(), &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint& point) { menu_->exec(tree().viewport()->mapToGlobal(point)); });
    resize(664, 472);
    SetCutId(-1);
    TreeChange(nullptr);
    UpdateCaption();
}

TAddressForm::~TAddressForm() = default;

QString TAddressForm::captionText() const {
    return "Адресная система";
}

QString TAddressForm::notFoundText() const {
    return "Элементы в адресной системе не найдены.";
}

TgxAddressElement* TAddressForm::current() const {
    return static_cast<TgxAddressElement*>(elementOf(tree().currentItem()));
}

void TAddressForm::SetAddressList(TgxAddressList* value) {
    Clear();
    SetCutId(-1);
    list_ = value;
    if (value) {
        const QSignalBlocker blocking(&tree());
        CreateNode(&tree(), nullptr, &value->Root(), false);
    }
    setElementsValue(value);
    TreeChange(nullptr);
    UpdateCaption();
}

void TAddressForm::SetCurrentId(qint64 value) {
    if (!list_)
        return;
    TgxTreeElement* element = list_->FindElement(value);
    if (!element)
        value = -1;
    QTreeWidgetItem* node = FindNode(&tree(), element);
    if (value > 0 && !node)
        node = ExpandNodesToElement(&tree(), element, true);
    setCurrentIdValue(value);
    {
        const QSignalBlocker blocking(&tree());
        tree().setCurrentItem(node);
        if (!node)
            tree().clearSelection();
    }
    if (node)
        tree().scrollToItem(node);
    // The step runs also when the node was already the selection.
    TreeChange(node);
}

void TAddressForm::SetCutId(int value) {
    cutId_ = value;
    pasteMnu_->setEnabled(value != -1);
}

void TAddressForm::TreeChange(QTreeWidgetItem* node) {
    TTreeElementsForm::TreeChange(node);
    auto* element = static_cast<TgxAddressElement*>(elementOf(node));
    bool nesting = true;
    if (element) {
        const TgxAddressType* type = element->AddressType();
        nesting = type && type->TypeCount() > 0;
    }
    okButton().setEnabled(element != nullptr);
    delMnu_->setEnabled(element != nullptr);
    cutMnu_->setEnabled(element != nullptr);
    editMnu_->setEnabled(element != nullptr);
    addMnu_->setEnabled(nesting && list_ != nullptr);
}

void TAddressForm::TreeMouseDown(const QPoint& point) {
    TTreeElementsForm::TreeMouseDown(point);
    altPressed_ = QApplication::keyboardModifiers() == Qt::AltModifier;
    // The context menu works on the node under the pointer; right of a label, on none.
    if (isRightOfLabel(point) || !tree().itemAt(point))
        tree().setCurrentItem(nullptr);
    else
        tree().setCurrentItem(tree().itemAt(point));
}

void TAddressForm::TreeDblClick(bool fromOk) {
    if (fromOk)
        altPressed_ = false;
    if (!fromOk && onLabel() && altPressed_ && current())
        return EditMnuClick();
    TTreeElementsForm::TreeDblClick(fromOk);
}

bool TAddressForm::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_F5 && modifiers == Qt::NoModifier) {
        reload();
        return true;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::AltModifier) {
        EditMnuClick();
        return true;
    }
    if (key == Qt::Key_Delete && modifiers == Qt::NoModifier && tree().hasFocus()) {
        DelMnuClick();
        return true;
    }
    return TTreeElementsForm::FormKeyDown(key, modifiers);
}

void TAddressForm::reload() {
    if (!list_)
        return;
    const qint64 id = CurrentId();
    TgxAddressList* list = list_;
    try {
        list->Load();
    } catch (const EgxException& error) {
        QtUi().Note(error.message(), DialogType::Error);
        return;
    }
    SetAddressList(list);
    SetCurrentId(id);
}

void TAddressForm::ShowEditForm(bool editMode) {
    if (!list_)
        return;
    if (!editForm_)
        editForm_ = std::make_unique<TAddressEditForm>(this);
    editForm_->SetEditMode(editMode);
    if (editMode)
        editForm_->SetCurrentId(int(CurrentId()));
    else
        editForm_->SetAddType(editForm_->AddType() < 0 ? 1 : editForm_->AddType());
    editForm_->exec();
}

void TAddressForm::AddMnuClick() {
    ShowEditForm(false);
}

void TAddressForm::EditMnuClick() {
    if (current())
        ShowEditForm(true);
}

void TAddressForm::collectRows(int id, std::vector<int>& rows) const {
    QSqlQuery children = connectionOf(*list_).select("Select ID From adrElements Where PARENT_ID=?", {id});
    std::vector<int> ids;
    while (children.next())
        ids.push_back(children.value(0).toInt());
    for (int child : ids)
        collectRows(child, rows);
    rows.push_back(id);
}

void TAddressForm::DelMnuClick() {
    TgxAddressElement* element = current();
    if (!element || !list_)
        return;
    const int id = int(element->Id());
    QtUi ui;
    if (!ui.Ask(Format("Удалить элемент адреса [%s]\nи все вложенные в него элементы?", list_->GetElementString(id))))
        return;
    // The rows first, all or none; the tree follows only what the database did.
    try {
        db::Connection& connection = connectionOf(*list_);
        std::vector<int> rows;
        collectRows(id, rows);
        connection.begin();
        try {
            for (int row : rows)
                connection.exec("Delete From adrElements Where ID=?", {row});
            connection.commit();
        } catch (...) {
            connection.rollback();
            throw;
        }
    } catch (const EgxException& error) {
        ui.Note(refusal(error), DialogType::Error);
        return;
    }
    QTreeWidgetItem* node = FindNode(&tree(), element);
    list_->Delete(id);
    delete node;
    if (cutId_ != -1 && !list_->FindElement(cutId_))
        SetCutId(-1);
    TreeChange(tree().currentItem());
}

void TAddressForm::PasteMnuClick() {
    if (!list_ || cutId_ == -1)
        return;
    QtUi ui;
    auto* marked = static_cast<TgxAddressElement*>(list_->FindElement(cutId_));
    TgxAddressElement* target = current();
    if (const QString why = pasteRefusal(marked, target); !why.isEmpty())
        return ui.Note(why, DialogType::Error);
    const int targetId = target ? int(target->Id()) : 0;
    const QString question =
        target ? Format("Переместить элемент [%s] внутрь элемента [%s]?", list_->GetElementString(cutId_),
                        list_->GetElementString(targetId))
               : Format("Переместить элемент [%s] на верхний уровень?", list_->GetElementString(cutId_));
    if (!ui.Ask(question))
        return;
    QTreeWidgetItem* markedNode = FindNode(&tree(), marked);
    QTreeWidgetItem* targetNode = target ? FindNode(&tree(), target) : nullptr;
    if (!markedNode || (target && !targetNode))
        return ui.Note(Format("Узел с номером [%d] не найден.", markedNode ? targetId : cutId_), DialogType::Error);
    // The row first; the tree moves only when the database took it.
    try {
        connectionOf(*list_).exec("Update adrElements Set PARENT_ID=? Where ID=?", {targetId, cutId_});
    } catch (const EgxException& error) {
        return ui.Note(refusal(error), DialogType::Error);
    }
    list_->Move(cutId_, targetId);
    moveNode(markedNode, targetNode, marked);
    SetCutId(-1);
}

QString TAddressForm::pasteRefusal(TgxAddressElement* marked, TgxAddressElement* target) const {
    for (const TgxTreeElement* up = target; up; up = up->Parent())
        if (up == marked)
            return "Нельзя переместить элемент внутрь самого себя.";
    if (!marked)
        return Format("Элемент с номером [%d] не найден.", cutId_);
    const TgxAddressType* targetType = target ? target->AddressType() : list_->AdrTypeList().FindType(0);
    if (!targetType || !targetType->FindType(marked->TypeId())) {
        const TgxAddressType* markedType = marked->AddressType();
        return Format("Элемент [%s] нельзя вставлять в [%s].", markedType ? markedType->Name() : QString(),
                      targetType ? targetType->Name() : QString());
    }
    return {};
}

void TAddressForm::moveNode(QTreeWidgetItem* markedNode, QTreeWidgetItem* targetNode, TgxAddressElement* marked) {
    {
        const QSignalBlocker blocking(&tree());
        if (targetNode) {
            delete markedNode;
            qDeleteAll(targetNode->takeChildren());
            // Opened afresh, the target's branch is built from the list.
            auto* stub = new QTreeWidgetItem(targetNode, {QStringLiteral("-1")});
            stub->setData(0, Qt::UserRole, QVariant::fromValue(qint64(-1)));
            targetNode->setExpanded(false);
        } else if (QTreeWidgetItem* parentNode = markedNode->parent()) {
            tree().addTopLevelItem(parentNode->takeChild(parentNode->indexOfChild(markedNode)));
        }
    }
    if (targetNode) {
        targetNode->setExpanded(true);
        TreeExpandingEvent(targetNode);
        targetNode->sortChildren(0, Qt::AscendingOrder);
        tree().setCurrentItem(FindNode(&tree(), marked));
    } else {
        tree().sortItems(0, Qt::AscendingOrder);
        tree().setCurrentItem(markedNode);
    }
}

void TAddressForm::DefaultMnuClick() {
    if (!settings_ || !current())
        return;
    settings_->WriteInteger("Main", "DefaultADR", int(CurrentId()));
    settings_->save();
}

// The element

TAddressEditForm::TAddressEditForm(TAddressForm* addressForm)
    : QDialog(addressForm), addressForm_(addressForm), list_(addressForm->AddressList()) {
    setObjectName("AddressEditForm");
    setWindowTitle("Элемент адреса");
    setWindowFlags((windowFlags() | Qt::Tool) & ~Qt::WindowContextHelpButtonHint);
    currentEl_ = std::make_unique<TgxAddressElement>(list_);

    // The parts are made in the order in which they show, which is also the order of the focus.
    typeRgp_ = new QGroupBox("Тип", this);
    typeRgp_->setObjectName("TypeRgp");
    typeLayout_ = new QVBoxLayout(typeRgp_);
    types_ = new QButtonGroup(this);
    auto* subTypeBox = new QGroupBox("Подтип", this);
    subTypeBox->setObjectName("SubTypeGbx");
    subTypeCmb_ = new QComboBox(subTypeBox);
    subTypeCmb_->setObjectName("SubTypeCmb");
    (new QVBoxLayout(subTypeBox))->addWidget(subTypeCmb_);
    QGroupBox* nameBox = makeNameBox();
    hideElChk_ = new QCheckBox("Скрыть этот элемент в строке адреса", this);
    hideElChk_->setObjectName("HideElChk");
    QGroupBox* sampleBox = makeSampleBox();
    addTypeGrp_ = new QGroupBox("Добавить", this);
    addTypeGrp_->setObjectName("AddTypeGrp");
    auto* addLayout = new QVBoxLayout(addTypeGrp_);
    addTypes_ = new QButtonGroup(this);
    addRadios(addTypes_, addTypeGrp_, addLayout, "AddTypeGrp", {"На текущий уровень", "Вложить в текущий элемент"});
    QHBoxLayout* buttons = makeButtons();

    auto* layout = new QVBoxLayout(this);
    for (QWidget* part :
         std::initializer_list<QWidget*>{typeRgp_, subTypeBox, nameBox, hideElChk_, sampleBox, addTypeGrp_})
        layout->addWidget(part);
    layout->addSpacing(10);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(444);
    connectFields();
    SetEditMode(false);
}

QGroupBox* TAddressEditForm::makeNameBox() {
    auto* nameBox = new QGroupBox("Название", this);
    nameBox->setObjectName("NameGbx");
    nameEdt_ = new QLineEdit(nameBox);
    nameEdt_->setObjectName("NameEdt");
    auto* positions = new QGroupBox("Подтип в названии", nameBox);
    positions->setObjectName("Name2Rgp");
    auto* positionRow = new QHBoxLayout(positions);
    name2Rgp_ = new QButtonGroup(this);
    addRadios(name2Rgp_, positions, positionRow, "Name2Rgp", {"Не выводить", "В начале", "В конце"});
    auto* nameLayout = new QVBoxLayout(nameBox);
    nameLayout->addWidget(nameEdt_);
    nameLayout->addWidget(positions);
    return nameBox;
}

QGroupBox* TAddressEditForm::makeSampleBox() {
    auto* sampleBox = new QGroupBox("Адрес", this);
    sampleBox->setObjectName("SampleGbx");
    sampleLbl_ = new QLabel(sampleBox);
    sampleLbl_->setObjectName("SampleLbl");
    sampleLbl_->setWordWrap(true);
    sampleLbl_->setTextFormat(Qt::PlainText);
    sampleLbl_->setToolTip("Щелчок переключает полные и краткие названия");
    sampleLbl_->installEventFilter(this);
    (new QVBoxLayout(sampleBox))->addWidget(sampleLbl_);
    return sampleBox;
}

QHBoxLayout* TAddressEditForm::makeButtons() {
    closeDialogChk_ = new QCheckBox("Закрывать диалог", this);
    closeDialogChk_->setObjectName("CloseDialogChk");
    editBtn_ = new QPushButton(this);
    editBtn_->setObjectName("EditBtn");
    editBtn_->setDefault(true);
    closeBtn_ = new QPushButton(this);
    closeBtn_->setObjectName("CloseBtn");
    closeBtn_->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(closeDialogChk_);
    buttons->addStretch();
    buttons->addWidget(editBtn_);
    buttons->addWidget(closeBtn_);
    return buttons;
}

void TAddressEditForm::connectFields() {
    connect(types_, &QButtonGroup::idClicked, this, [this] { TypeRgpClick(); });
    connect(subTypeCmb_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { SubTypeCmbChange(); });
    connect(nameEdt_, &QLineEdit::textChanged, this, [this](const QString& text) {
        currentEl_->SetName(text);
        UpdateSample();
    });
    connect(name2Rgp_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (!on)
            return;
        currentEl_->SetSubTypePos(id);
        UpdateSample();
    });
    connect(hideElChk_, &QCheckBox::toggled, this, [this](bool on) {
        currentEl_->SetHide(on);
        UpdateSample();
    });
    connect(addTypes_, &QButtonGroup::idClicked, this, [this] { AddTypeGrpClick(); });
    connect(editBtn_, &QPushButton::clicked, this, &TAddressEditForm::EditBtnClick);
    connect(closeBtn_, &QPushButton::clicked, this, &QDialog::reject);
}

TAddressEditForm::~TAddressEditForm() = default;

void TAddressEditForm::SetEditMode(bool value) {
    editMode_ = value;
    editBtn_->setText(value ? "OK" : "Добавить");
    closeBtn_->setText(value ? "Отмена" : "Закрыть");
    addTypeGrp_->setVisible(!value);
    closeDialogChk_->setVisible(!value);
}

TgxAddressType* TAddressEditForm::parentType() const {
    if (parentId_ < 0)
        return nullptr;
    if (parentId_ == 0)
        return list_->AdrTypeList().FindType(0);
    const auto* parent = static_cast<const TgxAddressElement*>(list_->FindElement(parentId_));
    return parent ? list_->AdrTypeList().FindType(parent->TypeId()) : nullptr;
}

TgxAddressType* TAddressEditForm::allowedType(int line) const {
    TgxAddressType* parent = parentType();
    return parent && line >= 0 && line < parent->TypeCount() ? &parent->Types(line) : nullptr;
}

void TAddressEditForm::fillTypes() {
    for (QAbstractButton* old : types_->buttons()) {
        types_->removeButton(old);
        delete old;
    }
    if (TgxAddressType* parent = parentType())
        for (int i = 0; i < parent->TypeCount(); ++i) {
            auto* button = new QRadioButton(parent->Types(i).Name(), typeRgp_);
            button->setObjectName(QStringLiteral("TypeRgp%1").arg(i));
            types_->addButton(button, i);
            typeLayout_->addWidget(button);
        }
}

void TAddressEditForm::ClearFields() {
    const bool was = filling_;
    filling_ = true;
    currentEl_->Clear();
    parentId_ = -1;
    fillTypes();
    subTypeCmb_->clear();
    nameEdt_->clear();
    name2Rgp_->setExclusive(false);
    for (QAbstractButton* button : name2Rgp_->buttons())
        button->setChecked(false);
    name2Rgp_->setExclusive(true);
    hideElChk_->setChecked(false);
    fullSample_ = false;
    filling_ = was;
}

void TAddressEditForm::SetCurrentId(int value) {
    const QString typed = nameEdt_->text();
    ClearFields();
    const auto* found = static_cast<const TgxAddressElement*>(list_->FindElement(value));
    if (!found) {
        if (isVisible())
            nameEdt_->setText(typed);
        return;
    }
    currentEl_->Assign(found);
    parentId_ = parentNumber(*found);
    if (parentId_ >= 0) {
        fillTypes();
        SetTypeId(found->TypeId());
        SetSubTypeId(found->SubTypeId());
        SetNameEl(found->Name());
        SetSubTypePos(found->SubTypePos());
        SetHideEl(found->Hide());
    }
    UpdateSample();
}

int TAddressEditForm::CurrentId() const {
    return int(currentEl_->Id());
}

void TAddressEditForm::SetParentId(int value) {
    currentEl_->SetId(-1);
    currentEl_->SetRawId(-1);
    if (value > 0 && !list_->FindElement(value))
        return;
    parentId_ = value > 0 ? value : 0;
    fillTypes();
    if (!types_->buttons().isEmpty()) {
        types_->button(0)->setChecked(true);
        TypeRgpClick();
    } else {
        currentEl_->SetTypeId(-1);
        subTypeCmb_->clear();
        subTypeCmb_->setEnabled(false);
    }
    SetSubTypePos(1);
    editBtn_->setEnabled(!types_->buttons().isEmpty());
    UpdateSample();
}

int TAddressEditForm::ParentId() const {
    return parentId_;
}

void TAddressEditForm::SetTypeId(int value) {
    TgxAddressType* parent = parentType();
    int line = -1;
    for (int i = 0; parent && i < parent->TypeCount(); ++i)
        if (parent->Types(i).Id() == value)
            line = i;
    if (line >= 0) {
        types_->button(line)->setChecked(true);
    } else if (QAbstractButton* checked = types_->checkedButton()) {
        types_->setExclusive(false);
        checked->setChecked(false);
        types_->setExclusive(true);
    }
    TypeRgpClick();
}

int TAddressEditForm::TypeId() const {
    return currentEl_->TypeId();
}

void TAddressEditForm::TypeRgpClick() {
    const TgxAddressType* type = allowedType(types_->checkedId());
    currentEl_->SetTypeId(type ? type->Id() : -1);
    {
        const QSignalBlocker blocking(subTypeCmb_);
        subTypeCmb_->clear();
        for (int i = 0; type && i < type->SubTypeCount(); ++i)
            subTypeCmb_->addItem(type->SubTypes(i).Name(), type->SubTypes(i).Id2());
        subTypeCmb_->setEnabled(subTypeCmb_->count() > 0);
        const int matching = subTypeCmb_->findData(currentEl_->SubTypeId());
        subTypeCmb_->setCurrentIndex(matching >= 0 ? matching : (subTypeCmb_->count() > 0 ? 0 : -1));
    }
    SubTypeCmbChange();
}

void TAddressEditForm::SubTypeCmbChange() {
    const bool typed = currentEl_->TypeId() != -1 && subTypeCmb_->currentIndex() >= 0;
    currentEl_->SetSubTypeId(typed ? subTypeCmb_->currentData().toInt() : -1);
    UpdateSample();
}

void TAddressEditForm::SetSubTypeId(int value) {
    currentEl_->SetSubTypeId(value);
    const QSignalBlocker blocking(subTypeCmb_);
    subTypeCmb_->setCurrentIndex(subTypeCmb_->findData(value));
    UpdateSample();
}

int TAddressEditForm::SubTypeId() const {
    return currentEl_->SubTypeId();
}

void TAddressEditForm::SetSubTypePos(int value) {
    if (value < 0 || value > 2)
        value = 1;
    currentEl_->SetSubTypePos(value);
    name2Rgp_->button(value)->setChecked(true);
    UpdateSample();
}

int TAddressEditForm::SubTypePos() const {
    return currentEl_->SubTypePos();
}

void TAddressEditForm::SetNameEl(const QString& value) {
    currentEl_->SetName(value);
    nameEdt_->setText(value);
    UpdateSample();
}

QString TAddressEditForm::NameEl() const {
    return currentEl_->Name();
}

void TAddressEditForm::SetHideEl(bool value) {
    currentEl_->SetHide(value);
    hideElChk_->setChecked(value);
}

bool TAddressEditForm::HideEl() const {
    return currentEl_->Hide();
}

void TAddressEditForm::SetAddType(int value) {
    addTypes_->setExclusive(false);
    for (QAbstractButton* button : addTypes_->buttons())
        button->setChecked(false);
    addTypes_->setExclusive(true);
    if (QAbstractButton* button = addTypes_->button(value))
        button->setChecked(true);
    AddTypeGrpClick();
}

int TAddressEditForm::AddType() const {
    return addTypes_->checkedId();
}

void TAddressEditForm::AddTypeGrpClick() {
    const TgxAddressElement* current = addressForm_->current();
    int parent = -1;
    if (AddType() == 0)
        parent = current ? parentNumber(*current) : -1;
    else if (AddType() == 1)
        parent = current ? int(current->Id()) : -1;
    SetParentId(parent);
}

bool TAddressEditForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sampleLbl_ && event->type() == QEvent::MouseButtonPress) {
        fullSample_ = !fullSample_;
        UpdateSample();
    }
    return QDialog::eventFilter(watched, event);
}

QString TAddressEditForm::Sample() const {
    QString parentText;
    if (parentId_ > 0)
        parentText = fullSample_ ? list_->GetAddressString(parentId_) : list_->GetAddressStr(parentId_);
    const QString own =
        currentEl_->Hide() ? QString() : (fullSample_ ? currentEl_->FullName() : currentEl_->ShortName());
    return CombineStr(parentText, ", ", own);
}

void TAddressEditForm::UpdateSample() {
    sampleLbl_->setText(Sample());
}

void TAddressEditForm::EditBtnClick() {
    QtUi ui;
    if (nameEdt_->text().isEmpty()) {
        ui.Note("Введите название элемента адреса.");
        nameEdt_->setFocus();
        return;
    }
    if (editMode_) {
        if (currentEl_->Id() != -1)
            try {
                updateElement();
            } catch (const EgxException& error) {
                ui.Note(refusal(error), DialogType::Error);
                return;
            }
        accept();
        return;
    }
    if (parentId_ == -1)
        return;
    insertElement();
}

void TAddressEditForm::updateElement() {
    const int id = int(currentEl_->Id());
    connectionOf(*list_).exec(
        "Update adrElements Set TYPE_ID=?, SUBTYPE_ID=?, SUBTYPE_POS=?, NAME=?, HIDE=? Where ID=?",
        {currentEl_->TypeId(), currentEl_->SubTypeId(), currentEl_->SubTypePos(), currentEl_->Name(),
         currentEl_->Hide() ? 1 : 0, id});
    QTreeWidgetItem* node = addressForm_->tree().currentItem();
    if (auto* element = static_cast<TgxAddressElement*>(elementOf(node)); element && element->Id() == id) {
        element->SetTypeId(currentEl_->TypeId());
        element->SetSubTypeId(currentEl_->SubTypeId());
        element->SetSubTypePos(currentEl_->SubTypePos());
        element->SetName(currentEl_->Name());
        element->SetHide(currentEl_->Hide());
        node->setText(0, element->FullName());
    }
}

void TAddressEditForm::insertElement() {
    QtUi ui;
    int id = 0;
    try {
        db::Connection& connection = connectionOf(*list_);
        QSqlQuery same = connection.select(
            "Select Count(*) From adrElements Where PARENT_ID=? And TYPE_ID=? And SUBTYPE_ID=? And NAME=?",
            {parentId_, currentEl_->TypeId(), currentEl_->SubTypeId(), currentEl_->Name()});
        if (same.next() && same.value(0).toInt() > 0) {
            ui.Note("Элемент уже существует в адресной системе.", DialogType::Error);
            return;
        }
        for (;;) {
            QSqlQuery top = connection.select("Select Max(ID) From adrElements");
            id = (top.next() && !top.value(0).isNull() ? top.value(0).toInt() : 0) + 1;
            try {
                connection.exec("Insert Into adrElements (ID, PARENT_ID, TYPE_ID, SUBTYPE_ID, SUBTYPE_POS, NAME, HIDE) "
                                "Values (?, ?, ?, ?, ?, ?, ?)",
                                {id, parentId_, currentEl_->TypeId(), currentEl_->SubTypeId(), currentEl_->SubTypePos(),
                                 currentEl_->Name(), currentEl_->Hide() ? 1 : 0});
                break;
            } catch (const EgxException& error) {
                if (ui.messageBox("Ошибка при добавлении элемента адреса.\n\n" + refusal(error) +
                                      "\n\nПовторить добавление?",
                                  DialogType::Error, {Button::Yes, Button::No}, Button::Yes) != Button::Yes)
                    return;
            }
        }
    } catch (const EgxException& error) {
        ui.Note(refusal(error), DialogType::Error);
        return;
    }
    QTreeWidget& tree = addressForm_->tree();
    TgxTreeElement* parent = parentId_ > 0 ? list_->FindElement(parentId_) : nullptr;
    QTreeWidgetItem* parentNode = parent ? FindNode(&tree, parent) : nullptr;
    if (parentNode)
        parentNode->setExpanded(true);
    TgxAddressElement& added = list_->Add(id, parentId_);
    added.SetRawId(id);
    added.SetTypeId(currentEl_->TypeId());
    added.SetSubTypeId(currentEl_->SubTypeId());
    added.SetSubTypePos(currentEl_->SubTypePos());
    added.SetName(currentEl_->Name());
    added.SetHide(currentEl_->Hide());
    added.SetModified(false);
    CreateNode(&tree, parentNode, &added, false);
    addressForm_->SetCurrentId(id);
    nameEdt_->clear();
    nameEdt_->setFocus();
    SetAddType(AddType());
    if (closeDialogChk_->isChecked())
        accept();
}

int chooseAddressElement(TgxAddressList& list, int id) {
    static QPointer<TAddressForm> dialog;
    // The dialog shows the list as it is in memory: one never read (no address was shown yet) is read first.
    if (!list.Loaded())
        list.Load();
    if (!dialog)
        dialog = new TAddressForm(QApplication::activeWindow());
    if (dialog->AddressList() != &list)
        dialog->SetAddressList(&list);
    dialog->SetCurrentId(id);
    return dialog->exec() == QDialog::Accepted ? int(dialog->CurrentId()) : -1;
}

} // namespace kivo::lookups
