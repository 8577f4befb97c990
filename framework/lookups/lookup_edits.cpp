#include "framework/lookups/lookup_edits.h"

#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "framework/database/connection.h"
#include "framework/database/dataset.h"
#include "framework/lookups/addresses.h"
#include "framework/lookups/klasses.h"
#include "framework/lookups/lookups.h"
#include "framework/lookups/units.h"
#include "framework/schema/objects/field_modes.h"
#include "framework/schema/objects/fields.h"
#include "framework/ui/icons.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>
#include <QVBoxLayout>

namespace kivo::lookups {

using namespace kivo::schema;

namespace {

/// Only leaves may be chosen.
constexpr int onlyLeaves = 10002;

bool isKey(const QKeyEvent* key, int code, Qt::KeyboardModifiers modifiers) {
    return key->key() == code && (key->modifiers() & ~Qt::KeypadModifier) == modifiers;
}

/// The keys that move in an open list.
bool isListKey(const QKeyEvent* key) {
    const bool alt = key->modifiers() & Qt::AltModifier;
    switch (key->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
        return !alt;
    case Qt::Key_Home:
    case Qt::Key_End:
        return key->modifiers() & Qt::ControlModifier;
    default:
        return false;
    }
}

std::optional<qint64> keyOf(const QVariant& value) {
    bool ok = false;
    const qint64 key = value.toLongLong(&ok);
    if (ok && !value.isNull())
        return key;
    return std::nullopt;
}

} // namespace

QStringList searchWords(const QString& text) {
    if (text.size() >= 2 && text.startsWith('"') && text.endsWith('"'))
        return {text.mid(1, text.size() - 2)};
    QStringList words;
    QString current;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Only a quote that is closed again groups; one left open is no quote.
        if (c == '"') {
            if (quoted || text.indexOf('"', i + 1) >= 0)
                quoted = !quoted;
            continue;
        }
        if (c.isSpace() && !quoted) {
            if (!current.trimmed().isEmpty())
                words << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.trimmed().isEmpty())
        words << current.trimmed();
    return words;
}

// ---------------------------------------------------------------------------------------------------- bound editor

BoundEdit::BoundEdit(QWidget* parent) : QWidget(parent), line_(new QLineEdit(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(line_);
    line_->installEventFilter(this);
    line_->setObjectName("ValueEdit");
    setFocusProxy(line_);
    setAutoFillBackground(true);
}

void BoundEdit::bind(db::DataSet* dataSet, const QString& fieldName, int row) {
    binding_.dataSource = dataSet;
    binding_.fieldName = fieldName;
    binding_.row = row;
    // Every button, also those a kind of editor makes itself, says why when the value may not be changed.
    for (QToolButton* button : findChildren<QToolButton*>()) {
        button->removeEventFilter(this);
        button->installEventFilter(this);
    }
    if (const db::DataField* field = Field()) {
        line_->setReadOnly(field->readOnly);
        // The line aligns its text as the column does.
        switch (field->alignment) {
        case TAlignment::taRightJustify:
            line_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            break;
        case TAlignment::taCenter:
            line_->setAlignment(Qt::AlignCenter);
            break;
        case TAlignment::taLeftJustify:
            line_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            break;
        }
    }
}

db::DataField* BoundEdit::Field() const {
    return GetField(const_cast<BoundEdit*>(this));
}

const TjzField* BoundEdit::SchemaField() const {
    const db::DataField* field = Field();
    return field ? field->tag : nullptr;
}

void BoundEdit::forwardFocusOut(QFocusEvent* event) {
    if (!inGrid_)
        return;
    QFocusEvent out(QEvent::FocusOut, event->reason());
    QCoreApplication::sendEvent(this, &out);
}

QToolButton* BoundEdit::addButton(const QString& name, const QString& iconName, const QString& hint) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    button->setToolTip(hint);
    button->setIcon(icon(iconName));
    if (button->icon().isNull())
        button->setText("…");
    button->installEventFilter(this);
    layout()->addWidget(button);
    return button;
}

bool BoundEdit::eventFilter(QObject* watched, QEvent* event) {
    return refuseIfReadOnly(watched, event) || QWidget::eventFilter(watched, event);
}

bool BoundEdit::refuseIfReadOnly(QObject* watched, QEvent* event) {
    const db::DataField* field = Field();
    if (!field || !field->readOnly)
        return false;
    // The unit's button only shows the value otherwise, which a reader may do too.
    const auto* button = qobject_cast<QToolButton*>(watched);
    const bool pressed = event->type() == QEvent::MouseButtonPress && button && !button->property("tag").isValid();
    const bool typed = event->type() == QEvent::KeyPress && watched == line_ &&
                       !static_cast<QKeyEvent*>(event)->text().trimmed().isEmpty();
    if (!pressed && !typed)
        return false;
    const QString why = !field->refusal.isEmpty()
                            ? field->refusal
                            : Format("Поле «%s» только для просмотра: его значение здесь не изменить.", field->caption);
    QToolTip::showText(mapToGlobal(QPoint(0, height())), why, this);
    Q_EMIT refused(why);
    return pressed; // the key still reaches the line, which lets it select and copy
}

// ------------------------------------------------------------------------------------------ editor with a drop-down

LookupEditBase::LookupEditBase(QWidget* parent) : BoundEdit(parent) {
    line_->installEventFilter(this);
    connect(line_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (changeHandlerEnabled_)
            textEdited(text);
    });
    popup_ =
        new QFrame(this, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    popup_->setObjectName("LookupPopup");
    popup_->setAttribute(Qt::WA_ShowWithoutActivating);
    popup_->setFrameShape(QFrame::Box);
    popup_->setMinimumWidth(500);
    auto* layout = new QVBoxLayout(popup_);
    layout->setContentsMargins(1, 1, 1, 1);
}

LookupEditBase::~LookupEditBase() {
    qApp->removeEventFilter(this);
}

void LookupEditBase::SetLookupService(TgxLookupService* service) {
    service_ = service;
    for (QToolButton* button : buttonWidgets_)
        delete button;
    buttonWidgets_.clear();
    buttons_ = service_ ? service_->CreateButtons(Field(), inGrid()) : std::vector<LookupButton>{};
    static const QHash<int, QString> names{{LookupButton::ShowForm, "ShowFormBtn"},
                                           {LookupButton::SetNull, "SetNullBtn"},
                                           {LookupButton::DropDown, "DropDownBtn"}};
    for (int i = 0; i < static_cast<int>(buttons_.size()); ++i) {
        QToolButton* button = addButton(names.value(buttons_[i].tag), buttons_[i].icon, buttons_[i].hint);
        button->setAccessibleName(buttons_[i].caption);
        button->setEnabled(buttons_[i].enabled);
        connect(button, &QToolButton::clicked, this, [this, i] { DoButtonDown(i); });
        buttonWidgets_.push_back(button);
    }
    refreshText();
}

QToolButton* LookupEditBase::button(int tag) const {
    const int index = TgxLookupService::GetButtonIndex(buttons_, tag);
    return index < 0 ? nullptr : buttonWidgets_[index];
}

QVariant LookupEditBase::value() const {
    return value_;
}

void LookupEditBase::setValue(const QVariant& value) {
    value_ = value;
    refreshText();
}

void LookupEditBase::UpdateDisplayValue() {
    if (!line_->isModified())
        refreshText();
}

QVariant LookupEditBase::PrepareEditValue() const {
    return line_->text() == GetDisplayLookupText(value_) ? value_ : QVariant();
}

QString LookupEditBase::GetDisplayLookupText(const QVariant& key) const {
    if (service_ && SchemaField())
        return service_->GetDisplayLookupText(SchemaField(), db::fromSqlValue(key));
    return key.isNull() ? QString() : key.toString();
}

void LookupEditBase::refreshText() {
    const bool enabled = changeHandlerEnabled_;
    changeHandlerEnabled_ = false;
    line_->setText(GetDisplayLookupText(value_));
    line_->setCursorPosition(0);
    changeHandlerEnabled_ = enabled;
}

bool LookupEditBase::CanDropDown() const {
    const db::DataField* field = Field();
    return !(field && field->readOnly);
}

bool LookupEditBase::IsLookupField() const {
    return TgxLookupService::IsFieldLookup(SchemaField());
}

void LookupEditBase::showPopup() {
    const QPoint below = mapToGlobal(QPoint(0, height()));
    // At least 500 wide, as far as the screen allows.
    const QScreen* screen = this->screen();
    const int widest = screen ? screen->availableGeometry().width() : 500;
    popup_->setMinimumWidth(std::min(500, widest));
    int width = std::max({this->width(), popup_->minimumWidth(), contentWidth()});
    const int rowHeight = std::max(fontMetrics().height() + 4, 16);
    QSize size(width, rowHeight * 10 + 4);
    QRect place(below, size);
    // Kept on the screen: above the editor when there is no room below.
    if (screen) {
        const QRect free = screen->availableGeometry();
        if (place.bottom() > free.bottom())
            place.moveBottom(mapToGlobal(QPoint(0, 0)).y() - 1);
        if (place.width() > free.width())
            place.setWidth(free.width());
        if (place.right() > free.right())
            place.moveRight(free.right());
        if (place.left() < free.left())
            place.moveLeft(free.left());
        if (place.top() < free.top())
            place.moveTop(free.top());
    }
    popup_->setGeometry(place);
    popup_->show();
    popup_->raise();
}

void LookupEditBase::DropDown(bool filtered) {
    if (droppedDown_ || !CanDropDown())
        return;
    lastError_.clear();
    if (!content_) {
        content_ = createPopupContent(popup_);
        content_->setFocusPolicy(Qt::NoFocus);
        popup_->layout()->addWidget(content_);
    }
    try {
        if (!preparePopup())
            return;
        droppedDown_ = true;
        applySearchFilter(filtered ? line_->text() : QString());
        if (!filtered)
            selectKey(value_);
    } catch (const EgxException& error) {
        droppedDown_ = false;
        lastError_ = error.message();
        QToolTip::showText(mapToGlobal(QPoint(0, height())), lastError_, this);
        return;
    }
    showPopup();
    // Only while the list is open: a click anywhere else closes it.
    qApp->installEventFilter(this);
}

void LookupEditBase::CloseUp(bool accept) {
    if (!droppedDown_)
        return;
    if (accept && !CanSelectItem())
        return;
    const QVariant key = accept ? selectedKey() : QVariant();
    changeHandlerEnabled_ = false;
    qApp->removeEventFilter(this);
    popup_->hide();
    droppedDown_ = false;
    changeHandlerEnabled_ = true;
    popupClosed();
    if (accept)
        choose(key);
    else
        refreshText();
}

void LookupEditBase::choose(const QVariant& key) {
    value_ = key;
    refreshText();
    Q_EMIT edited();
}

void LookupEditBase::DoButtonDown(int index) {
    if (index < 0 || index >= static_cast<int>(buttons_.size()))
        return;
    const int tag = buttons_[index].tag;
    if (tag == LookupButton::DropDown) {
        if (droppedDown_)
            CloseUp(false);
        else
            DropDown(false);
        return;
    }
    if (!service_ || !CanDropDown())
        return;
    CloseUp(false);
    try {
        const std::optional<Variant> chosen = service_->DoButtonClick(this, Field(), tag, db::fromSqlValue(value_));
        if (chosen)
            choose(db::toSqlValue(*chosen));
    } catch (const EgxException& error) {
        lastError_ = error.message();
        QToolTip::showText(mapToGlobal(QPoint(0, height())), lastError_, this);
    }
}

void LookupEditBase::textEdited(const QString& text) {
    if (droppedDown_) {
        applySearchFilter(text);
        // Wide enough for what is shown now.
        showPopup();
    } else if (IsLookupField())
        DropDown(true);
}

void LookupEditBase::mouseDoubleClickEvent(QMouseEvent* event) {
    BoundEdit::mouseDoubleClickEvent(event);
    if (service_ && !droppedDown_)
        DoButtonDown(TgxLookupService::GetButtonIndex(buttons_, LookupButton::DropDown));
}

// Over 60 lines: one event filter for the editor and its drop-down, each kind of event a short branch of its own.
bool LookupEditBase::eventFilter(QObject* watched, QEvent* event) {
    if (refuseIfReadOnly(watched, event))
        return true;
    // A click outside the editor and its list closes the list without a value.
    if (event->type() == QEvent::MouseButtonPress && droppedDown_ && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget != this && !isAncestorOf(widget) && widget != popup_ && !popup_->isAncestorOf(widget))
            CloseUp(false);
        return false;
    }
    if (watched != line_)
        return false;
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (service_ && !droppedDown_)
            DoButtonDown(TgxLookupService::GetButtonIndex(buttons_, LookupButton::DropDown));
        return false;
    }
    if (event->type() == QEvent::Wheel) {
        // The wheel scrolls an open list; a closed one is not turned through.
        if (droppedDown_)
            if (QWidget* view = popupView())
                QCoreApplication::sendEvent(static_cast<QAbstractScrollArea*>(view)->viewport(), event);
        return true;
    }
    if (event->type() == QEvent::FocusOut) {
        CloseUp(false);
        forwardFocusOut(static_cast<QFocusEvent*>(event));
        return false;
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    return lineKey(static_cast<QKeyEvent*>(event), event->type() == QEvent::KeyPress);
}

bool LookupEditBase::lineKey(QKeyEvent* key, bool press) {
    if (isKey(key, Qt::Key_Escape, Qt::NoModifier) && droppedDown_) {
        if (press)
            CloseUp(false);
        key->accept();
        return true;
    }
    if (!press)
        return false;
    if (isKey(key, Qt::Key_Return, Qt::ControlModifier) || isKey(key, Qt::Key_Enter, Qt::ControlModifier)) {
        if (const int index = TgxLookupService::GetButtonIndex(buttons_, LookupButton::ShowForm); index >= 0)
            DoButtonDown(index);
        return true;
    }
    if (isKey(key, Qt::Key_Delete, Qt::ControlModifier)) {
        if (CanDropDown() && !line_->isReadOnly()) {
            CloseUp(false);
            choose(QVariant());
        }
        return true;
    }
    if (isKey(key, Qt::Key_Down, Qt::AltModifier) || isKey(key, Qt::Key_Up, Qt::AltModifier) ||
        isKey(key, Qt::Key_F4, Qt::NoModifier)) {
        if (droppedDown_)
            CloseUp(false);
        else
            DropDown(false);
        return true;
    }
    if (droppedDown_ && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        CloseUp(true);
        return true;
    }
    if (droppedDown_ && isListKey(key)) {
        if (QWidget* view = popupView())
            QCoreApplication::sendEvent(view, key);
        return true;
    }
    return false;
}

// ------------------------------------------------------------------------------------------------------- tree editor

TgxLookupTree::TgxLookupTree(QWidget* parent) : LookupEditBase(parent) {
    setObjectName("LookupTree");
}

TgxLookupTree::TreeType TgxLookupTree::treeType() const {
    if (dynamic_cast<TgxKlass*>(elements_))
        return TreeType::ttKlass;
    if (dynamic_cast<TgxAddressList*>(elements_))
        return TreeType::ttAddress;
    if (dynamic_cast<TgxLookupTreeElements*>(elements_))
        return TreeType::ttLookup;
    return TreeType::ttUnknown;
}

QWidget* TgxLookupTree::createPopupContent(QWidget* parent) {
    tree_ = new QTreeView(parent);
    tree_->setObjectName("LookupTreeView");
    model_ = new ElementTreeModel(tree_);
    tree_->setModel(model_);
    tree_->setHeaderHidden(true);
    tree_->setIndentation(25);
    tree_->setUniformRowHeights(true);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setRootIsDecorated(true);
    tree_->header()->setStretchLastSection(false);
    tree_->setTextElideMode(Qt::ElideNone);
    connect(tree_, &QTreeView::clicked, this, [this] { CloseUp(true); });
    return tree_;
}

QWidget* TgxLookupTree::popupView() const {
    return tree_;
}

int TgxLookupTree::contentWidth() const {
    if (!tree_)
        return 0;
    return tree_->columnWidth(0) + tree_->verticalScrollBar()->sizeHint().width() + 2 * tree_->frameWidth() + 2;
}

bool TgxLookupTree::PrepareTree() {
    if (!LookupService())
        return false;
    if (!tree_)
        popup()->layout()->addWidget(createPopupContent(popup()));
    const TjzField* field = SchemaField();
    const TjzFieldMode* mode = field ? field->FieldMode() : nullptr;
    if (!mode)
        return false;
    TgxTreeElements* elements = elements_;
    switch (mode->Represent()) {
    case TjzRepresentation::rpClassificator:
    case TjzRepresentation::rpClassificatorComboBox:
        elements = LookupService()->KlassList().FindKlass(mode->ClassChapter());
        break;
    case TjzRepresentation::rpAddress:
        elements = &LookupService()->AddressList();
        break;
    case TjzRepresentation::rpMasterFormEx: {
        TgxLookupList& list = LookupService()->LookupList();
        if (const int index = list.AddLookup(field); index >= 0)
            elements = &list.Lookups(index).TreeElements();
        break;
    }
    default:
        break;
    }
    if (!elements) {
        // A classifier number that names none: the tree keeps what it showed.
        return false;
    }
    elements->Refresh();
    // Elements read anew since the last drop-down are new objects: the model starts again over them.
    if (elements != elements_ || model_->elements() != elements || model_->stale()) {
        elements_ = elements;
        model_->setElements(elements_);
    }
    return true;
}

bool TgxLookupTree::preparePopup() {
    return PrepareTree();
}

void TgxLookupTree::ApplySearchFilter(const QString& text) {
    if (!model_ || treeType() == TreeType::ttUnknown)
        return;
    model_->narrow(searchWords(text));
    TgxTreeElement* leaf = model_->firstLeaf();
    // Every node of a narrowed tree is opened, as long as the tree stays small enough to read.
    if (!model_->words().isEmpty() && model_->foundCount() <= 1000)
        tree_->expandAll();
    // Long names scroll rather than being cut, while the shown tree is small enough to measure.
    const int room = tree_->viewport()->width();
    if (model_->foundCount() <= 2000) {
        tree_->resizeColumnToContents(0);
        tree_->setColumnWidth(0, std::max(room, tree_->columnWidth(0)));
    } else {
        tree_->setColumnWidth(0, room);
    }
    const QModelIndex current = model_->indexOf(leaf);
    tree_->setCurrentIndex(current);
    if (current.isValid())
        tree_->scrollTo(current);
}

bool TgxLookupTree::CanSelectItem() const {
    if (!tree_)
        return false;
    const QModelIndex current = tree_->currentIndex();
    const TgxTreeElement* element = model_->element(current);
    const TjzField* field = SchemaField();
    if (IsLookupField() && field && field->PropertyExists(onlyLeaves))
        return element && element->ItemCount() == 0;
    return element != nullptr;
}

QVariant TgxLookupTree::selectedKey() const {
    const TgxTreeElement* element = tree_ ? model_->element(tree_->currentIndex()) : nullptr;
    return element ? QVariant(element->Id()) : QVariant();
}

void TgxLookupTree::selectKey(const QVariant& key) {
    if (!tree_ || !elements_)
        return;
    const std::optional<qint64> id = keyOf(key);
    TgxTreeElement* element = id ? elements_->FindElement(*id) : nullptr;
    const QModelIndex index = model_->indexOf(element);
    if (index.isValid()) {
        tree_->setCurrentIndex(index);
        tree_->scrollTo(index);
    }
}

} // namespace kivo::lookups
