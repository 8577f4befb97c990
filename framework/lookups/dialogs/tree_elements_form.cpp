#include "framework/lookups/dialogs/tree_elements_form.h"

#include "framework/lookups/dialogs/tree_nodes.h"
#include "framework/lookups/klasses.h"
#include "framework/ui/qt_ui.h"

#include "framework/core/text.h"

#include <QApplication>
#include <QCollator>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace kivo::lookups {

namespace {

constexpr int historyLines = 10;
constexpr int elementRole = Qt::UserRole;

/// A tree view; a `lazy` one fills its branches as they open, the path tree shows only what it is given.
QTreeWidget* newTree(QWidget* parent, const char* name, bool lazy) {
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName(name);
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    if (lazy)
        bindTree(tree);
    return tree;
}

const QCollator& russian() {
    static const QCollator collator = [] {
        QCollator made{QLocale(QLocale::Russian, QLocale::Russia)};
        made.setCaseSensitivity(Qt::CaseInsensitive);
        return made;
    }();
    return collator;
}

/// The page of the search: the text to find, its button and the list of what was found.
QWidget* newFindPage(QWidget* parent, QComboBox*& combo, QListWidget*& list, QPushButton*& button) {
    auto* findPage = new QWidget(parent);
    findPage->setObjectName("FindPage");
    findPage->setWindowTitle("Поиск");
    auto* findPanel = new QWidget(findPage);
    findPanel->setObjectName("FindPnl");
    auto* findLabel = new QLabel("&Найти:", findPanel);
    findLabel->setObjectName("FindLbl");
    combo = new QComboBox(findPanel);
    combo->setObjectName("FindCmb");
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxVisibleItems(historyLines);
    findLabel->setBuddy(combo);
    button = new QPushButton("Поиск", findPanel);
    button->setObjectName("FindBtn");
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    list = new QListWidget(findPanel);
    list->setObjectName("FindLbx");
    auto* findRow = new QHBoxLayout;
    findRow->addWidget(findLabel);
    findRow->addWidget(combo, 1);
    findRow->addWidget(button);
    auto* findLayout = new QVBoxLayout(findPanel);
    findLayout->setContentsMargins(4, 4, 4, 0);
    findLayout->addLayout(findRow);
    findLayout->addWidget(list, 1);
    (new QVBoxLayout(findPage))->addWidget(findPanel);
    findPage->layout()->setContentsMargins(0, 0, 0, 0);
    return findPage;
}

QWidget* newButtonPanel(QWidget* parent, QPushButton*& ok, QPushButton*& cancel) {
    auto* buttons = new QWidget(parent);
    buttons->setObjectName("ButtonPnl");
    auto* line = new QFrame(buttons);
    line->setObjectName("ButtonBvl");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    ok = new QPushButton("OK", buttons);
    ok->setObjectName("OkBtn");
    ok->setAutoDefault(false);
    cancel = new QPushButton("Отмена", buttons);
    cancel->setObjectName("CancelBtn");
    cancel->setAutoDefault(false);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(ok);
    buttonRow->addWidget(cancel);
    auto* buttonLayout = new QVBoxLayout(buttons);
    buttonLayout->setContentsMargins(8, 0, 8, 8);
    buttonLayout->addWidget(line);
    buttonLayout->addLayout(buttonRow);
    return buttons;
}

} // namespace

TTreeElementsForm::TTreeElementsForm(QWidget* parent) : QDialog(parent) {
    setObjectName("TreeElementsForm");
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    QPushButton* findBtn = nullptr;
    QSplitter* splitter = makePages(findBtn);
    QPushButton* cancel = nullptr;
    QWidget* buttons = newButtonPanel(this, okBtn_, cancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(splitter, 1);
    layout->addWidget(buttons);
    connectControls(findBtn, cancel);

    // The form sees every key first.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    installEventFilter(this);
    tree_->viewport()->installEventFilter(this);

    resize(638, 467);
    Clear();
    UpdateCaption();
}

QSplitter* TTreeElementsForm::makePages(QPushButton*& findBtn) {
    formPages_ = new QStackedWidget(this);
    formPages_->setObjectName("FormPages");
    auto* treePage = new QWidget(formPages_);
    treePage->setObjectName("TreePage");
    treePage->setWindowTitle("Классификатор");
    tree_ = newTree(treePage, "Tree", true);
    auto* treeLayout = new QVBoxLayout(treePage);
    treeLayout->setContentsMargins(4, 4, 4, 0);
    treeLayout->addWidget(tree_);
    formPages_->addWidget(treePage);
    formPages_->addWidget(newFindPage(formPages_, findCmb_, findLbx_, findBtn));

    auto* pathPanel = new QWidget(this);
    pathPanel->setObjectName("FindTreePnl");
    findTree_ = newTree(pathPanel, "FindTree", false);
    findTree_->setFocusPolicy(Qt::NoFocus);
    auto* pathLayout = new QVBoxLayout(pathPanel);
    pathLayout->setContentsMargins(8, 2, 8, 8);
    pathLayout->addWidget(findTree_);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName("FindSpl");
    splitter->addWidget(formPages_);
    splitter->addWidget(pathPanel);
    splitter->setStretchFactor(0, 1);
    splitter->setSizes({360, 89});
    return splitter;
}

void TTreeElementsForm::connectControls(QPushButton* findBtn, QPushButton* cancel) {
    connect(okBtn_, &QPushButton::clicked, this, [this] {
        OkBtnClick();
        // The button itself always chooses.
        if (currentId_ != -1)
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(findBtn, &QPushButton::clicked, this, &TTreeElementsForm::FindBtnClick);
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) { TreeChange(node); });
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] { TreeDblClick(false); });
    connect(findLbx_, &QListWidget::currentRowChanged, this, [this] { FindLbxClick(); });
    connect(findLbx_, &QListWidget::itemDoubleClicked, this, &TTreeElementsForm::FindLbxDblClick);
}

void TTreeElementsForm::Clear() {
    elements_ = nullptr;
    currentId_ = -1;
    onLabel_ = false;
    tree_->clear();
    findCmb_->setEditText({});
    {
        const QSignalBlocker blocking(findLbx_);
        findLbx_->clear();
    }
    findTree_->clear();
    okBtn_->setEnabled(false);
}

void TTreeElementsForm::SetElements(TgxTreeElements* value) {
    Clear();
    if (value) {
        value->Load();
        const QSignalBlocker blocking(tree_);
        CreateNode(tree_, nullptr, &value->Root(), false);
    }
    elements_ = value;
    UpdateCaption();
}

void TTreeElementsForm::SetCurrentId(qint64 value) {
    if (!elements_)
        return;
    TgxTreeElement* element = elements_->FindElement(value);
    QTreeWidgetItem* node = element ? ExpandNodesToElement(tree_, element, true) : nullptr;
    currentId_ = element ? value : -1;
    {
        const QSignalBlocker blocking(tree_);
        tree_->setCurrentItem(node);
        if (!node)
            tree_->clearSelection();
    }
    if (node)
        tree_->scrollToItem(node);
    TreeChange(node);
}

void TTreeElementsForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    formPages_->setCurrentIndex(0);
    tree_->setFocus();
    UpdateCaption();
}

bool TTreeElementsForm::FindMode() const {
    return formPages_->currentIndex() == 1;
}

void TTreeElementsForm::SetFindMode(bool value) {
    formPages_->setCurrentIndex(value ? 1 : 0);
    if (value) {
        (findLbx_->currentRow() < 0 ? static_cast<QWidget*>(findCmb_) : findLbx_)->setFocus();
        FindLbxClick();
    } else {
        tree_->setFocus();
        SetCurrentId(currentId_);
    }
    UpdateCaption();
}

QString TTreeElementsForm::captionText() const {
    QString caption = "Классификатор";
    if (elements_)
        caption += " - " + elements_->Name();
    return caption;
}

QString TTreeElementsForm::notFoundText() const {
    return "Элементы в классификаторе не найдены.";
}

void TTreeElementsForm::UpdateCaption() {
    setWindowTitle(captionText() + QStringLiteral("   [F3 - %1]").arg(FindMode() ? "Скрыть поиск" : "Поиск"));
}

void TTreeElementsForm::TreeChange(QTreeWidgetItem* node) {
    TgxTreeElement* element = elementOf(node);
    currentId_ = element ? element->Id() : -1;
    ShowPath(element);
    okBtn_->setEnabled(currentId_ != -1);
}

void TTreeElementsForm::ShowPath(TgxTreeElement* element) {
    findTree_->setUpdatesEnabled(false);
    findTree_->clear();
    try {
        if (element)
            ExpandNodesToElement(findTree_, element, false);
    } catch (...) {
        // The path is a help only: a failure leaves it empty.
    }
    findTree_->setUpdatesEnabled(true);
}

void TTreeElementsForm::FindBtnClick() {
    if (findLbx_->currentRow() < 0)
        findCmb_->setFocus();
    {
        const QSignalBlocker blocking(findLbx_);
        findLbx_->clear();
    }
    FindLbxClick();
    const QString text = findCmb_->currentText();
    if (text.isEmpty() || !elements_)
        return;
    if (findCmb_->findText(text, Qt::MatchFixedString) < 0) {
        const QSignalBlocker blocking(findCmb_);
        findCmb_->insertItem(0, text);
        while (findCmb_->count() > historyLines)
            findCmb_->removeItem(findCmb_->count() - 1);
        findCmb_->setCurrentIndex(0);
    }
    const QString wanted = text.toUpper();
    std::vector<TgxTreeElement*> found;
    for (int i = 0; i < elements_->ElementCount(); ++i)
        if (TgxTreeElement& element = elements_->Elements(i); element.Name().toUpper().contains(wanted))
            found.push_back(&element);
    std::stable_sort(found.begin(), found.end(), [](const TgxTreeElement* a, const TgxTreeElement* b) {
        return russian().compare(a->Name(), b->Name()) < 0;
    });
    {
        const QSignalBlocker blocking(findLbx_);
        for (TgxTreeElement* element : found) {
            auto* line = new QListWidgetItem(element->Name(), findLbx_);
            line->setData(elementRole, QVariant::fromValue(reinterpret_cast<quintptr>(element)));
        }
    }
    if (!found.empty()) {
        findLbx_->setCurrentRow(0);
        findLbx_->setFocus();
    } else {
        QtUi().Note(notFoundText());
    }
    FindLbxClick();
}

void TTreeElementsForm::FindLbxClick() {
    QListWidgetItem* line = findLbx_->currentItem();
    if (!line) {
        findTree_->clear();
        return;
    }
    SetCurrentId(reinterpret_cast<TgxTreeElement*>(line->data(elementRole).value<quintptr>())->Id());
}

void TTreeElementsForm::FindLbxDblClick() {
    OkBtnClick();
}

void TTreeElementsForm::OkBtnClick() {
    onLabel_ = true;
    TreeDblClick(true);
}

void TTreeElementsForm::TreeDblClick(bool fromOk) {
    if (!onLabel_)
        return;
    QTreeWidgetItem* node = tree_->currentItem();
    TgxTreeElement* element = elementOf(node);
    if (!element)
        return;
    if (element->ItemCount() > 0) {
        if (fromOk)
            node->setExpanded(!node->isExpanded());
        return;
    }
    accept();
}

bool TTreeElementsForm::isOnLabel(const QPoint& point) const {
    QTreeWidgetItem* node = tree_->itemAt(point);
    if (!node)
        return false;
    const QRect cell = tree_->visualItemRect(node);
    const int width = tree_->fontMetrics().horizontalAdvance(node->text(0)) + 8;
    return point.x() >= cell.left() && point.x() < cell.left() + width;
}

bool TTreeElementsForm::isRightOfLabel(const QPoint& point) const {
    QTreeWidgetItem* node = tree_->itemAt(point);
    if (!node)
        return false;
    const QRect cell = tree_->visualItemRect(node);
    return point.x() >= cell.left() + tree_->fontMetrics().horizontalAdvance(node->text(0)) + 8;
}

void TTreeElementsForm::TreeMouseDown(const QPoint& point) {
    onLabel_ = isOnLabel(point);
}

bool TTreeElementsForm::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_F3 && modifiers == Qt::NoModifier) {
        SetFindMode(!FindMode());
        return true;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        if (findCmb_->hasFocus())
            FindBtnClick();
        else
            OkBtnClick();
        return true;
    }
    return false;
}

bool TTreeElementsForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && watched == tree_->viewport())
        TreeMouseDown(static_cast<QMouseEvent*>(event)->pos());
    if (event->type() == QEvent::KeyPress && (watched == this || isAncestorOf(qobject_cast<QWidget*>(watched)))) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (FormKeyDown(key->key(), key->modifiers() & ~Qt::KeypadModifier))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

qint64 chooseKlassElement(TgxKlassList& list, const Variant& klassId, qint64 elementId) {
    static QPointer<TTreeElementsForm> dialog;
    TgxKlass* klass = list.FindKlass(klassId);
    if (!klass)
        throw EgxKlass(Format("Классификатор [%s] не найден.", V2S(klassId)));
    if (!dialog)
        dialog = new TTreeElementsForm(QApplication::activeWindow());
    dialog->SetElements(nullptr);
    dialog->SetElements(klass);
    dialog->SetCurrentId(elementId);
    return dialog->exec() == QDialog::Accepted ? dialog->CurrentId() : -1;
}

} // namespace kivo::lookups
