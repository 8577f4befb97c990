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
#include <QCollator>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QScreen>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>
#include <QVBoxLayout>

#include <bit>
#include <limits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kivo::lookups {

using namespace kivo::schema;

namespace {

/// Only leaves may be chosen.
constexpr int onlyLeaves = 10002;

/// Appends a text of Latin and Cyrillic letters one byte each (Cyrillic from 0x80 on, so that no two letters share a
/// byte); false, and nothing appended, for a text with another letter.
bool appendBytes(QStringView text, std::string& bytes) {
    const std::size_t kept = bytes.size();
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code < 0x80)
            bytes += static_cast<char>(code);
        else if (code >= 0x400 && code < 0x460)
            bytes += static_cast<char>(0x80 + (code - 0x400));
        else {
            bytes.resize(kept);
            return false;
        }
    }
    return true;
}

/// The bytes kept after the last text, so that a search may read sixteen at a time past the end of any.
constexpr std::size_t searchPadding = 16;

/// Whether the text holds the word. A name is a few dozen letters: sixteen places at a time are tried for the word's
/// first and last letter together, and only the places where both stand are compared whole.
bool holdsBytes(const char* text, std::size_t size, std::string_view word) {
    if (word.size() > size)
        return false;
    const std::size_t places = size - word.size() + 1;
    const auto same = [&](std::size_t at) {
        for (std::size_t i = 1; i + 1 < word.size(); ++i)
            if (text[at + i] != word[i])
                return false;
        return true;
    };
#ifdef __SSE2__
    const __m128i first = _mm_set1_epi8(word.front());
    const __m128i last = _mm_set1_epi8(word.back());
    for (std::size_t at = 0; at < places; at += 16) {
        const __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
        const __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + word.size() - 1));
        unsigned both = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(starts, first), _mm_cmpeq_epi8(ends, last))));
        if (places - at < 16)
            both &= (1u << (places - at)) - 1;
        for (; both; both &= both - 1)
            if (same(at + static_cast<std::size_t>(std::countr_zero(both))))
                return true;
    }
    return false;
#else
    for (std::size_t at = 0; at < places; ++at)
        if (text[at] == word.front() && text[at + word.size() - 1] == word.back() && same(at))
            return true;
    return false;
#endif
}

const QCollator& collator() {
    static const QCollator russianOrder = [] {
        QCollator order{QLocale(QLocale::Russian, QLocale::Russia)};
        order.setCaseSensitivity(Qt::CaseInsensitive);
        order.setNumericMode(true);
        return order;
    }();
    return russianOrder;
}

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

// ----------------------------------------------------------------------------------------------- element tree model

void ElementTreeModel::setElements(TgxTreeElements* elements) {
    beginResetModel();
    elements_ = elements;
    nodes_.clear();
    marks_.clear();
    nodeElements_.clear();
    matched_.clear();
    nodeOf_.clear();
    bytes_.clear();
    codes_.clear();
    codeBytes_.reset();
    texts_.clear();
    rows_.clear();
    rowOf_.clear();
    words_.clear();
    byteWords_.clear();
    inCodes_.clear();
    foundCount_ = 0;
    if (elements_) {
        const int width = elements_->MaxIdLength();
        generation_ = elements_->Generation();
        nodes_.reserve(elements_->ElementCount());
        nodeElements_.reserve(elements_->ElementCount());
        // In pre-order, so that a search runs through memory once and meets the elements in their order.
        std::vector<std::pair<TgxTreeElement*, int>> path{{&elements_->Root(), -1}};
        std::vector<int> next{0};
        while (!path.empty()) {
            TgxTreeElement* element = path.back().first;
            int& child = next.back();
            if (child >= element->ItemCount()) {
                path.pop_back();
                next.pop_back();
                continue;
            }
            TgxTreeElement& item = element->Items(child++);
            const QString code = StrZero(item.Id(), width).toCaseFolded();
            const QString name = item.Name().toCaseFolded();
            nodeOf_.insert(&item, static_cast<int>(nodes_.size()));
            const std::size_t start = bytes_.size(), codeStart = codes_.size();
            if (code.size() <= std::numeric_limits<quint8>::max() && appendBytes(code, codes_) &&
                appendBytes(name, bytes_)) {
                for (std::size_t at = codeStart; at < codes_.size(); ++at)
                    codeBytes_.set(static_cast<unsigned char>(codes_[at]));
                nodes_.push_back({path.back().second, static_cast<int>(start),
                                  static_cast<unsigned>(bytes_.size() - start), static_cast<int>(codeStart),
                                  static_cast<quint8>(codes_.size() - codeStart), false});
            } else {
                codes_.resize(codeStart);
                // The code and the name in one text, apart by a character that no word holds.
                const QString text = code + QChar(0) + name;
                nodes_.push_back({path.back().second, static_cast<int>(texts_.size()),
                                  static_cast<unsigned>(text.size()), 0, 0, true});
                texts_ += text;
            }
            nodeElements_.push_back(&item);
            path.emplace_back(&item, static_cast<int>(nodes_.size()) - 1);
            next.push_back(0);
        }
        bytes_.append(searchPadding, '\0');
        codes_.append(searchPadding, '\0');
        marks_.assign(nodes_.size(), {});
        mark(false, {});
    }
    endResetModel();
}

bool ElementTreeModel::stale() const {
    return elements_ && elements_->Generation() != generation_;
}

bool ElementTreeModel::holds(const Node& node, int word) const {
    if (node.wide)
        return QStringView(texts_).mid(node.start, node.length).contains(words_[word]);
    const std::optional<std::string>& bytes = byteWords_[word];
    if (!bytes)
        return false;
    // No word holds the character between the code and the name: it lies in one or the other.
    return holdsBytes(bytes_.data() + node.start, node.length, *bytes) ||
           (inCodes_[word] && holdsBytes(codes_.data() + node.code, node.codeLength, *bytes));
}

void ElementTreeModel::raise(int node) {
    if (found(node))
        return;
    marks_[node].found = search_;
    ++foundCount_;
    for (int up = nodes_[node].parent;; up = nodes_[up].parent) {
        if (up < 0) {
            rootFound_ = true;
            return;
        }
        marks_[up].foundChild = search_;
        if (found(up))
            return;
        marks_[up].found = search_;
        ++foundCount_;
    }
}

void ElementTreeModel::mark(bool within, const std::vector<int>& tried) {
    // An element with children is found when one of them is, else when it matches by itself; a leaf when it matches.
    // The marks stay in the model: an element learns its own when it is shown.
    if (++search_ == 0) {
        // After 65535 searches the numbers start again, and no old mark may pass for a new one.
        marks_.assign(nodes_.size(), {});
        search_ = 1;
    }
    rootFound_ = false;
    foundCount_ = 0;
    const auto matches = [&](int node) {
        for (const int word : tried)
            if (!holds(nodes_[node], word))
                return false;
        return true;
    };
    // In node order, so that a walk reads through memory once.
    if (within) {
        std::size_t kept = 0;
        for (const int node : matched_)
            if (matches(node)) {
                matched_[kept++] = node;
                raise(node);
            }
        matched_.resize(kept);
    } else {
        matched_.clear();
        for (int node = 0; node < static_cast<int>(nodes_.size()); ++node)
            if (matches(node)) {
                matched_.push_back(node);
                raise(node);
            }
    }
}

bool ElementTreeModel::isFound(const TgxTreeElement* element) const {
    const auto found = nodeOf_.constFind(element);
    return found != nodeOf_.constEnd() && this->found(*found);
}

bool ElementTreeModel::hasFoundChild(const TgxTreeElement* element) const {
    if (elements_ && element == &elements_->Root())
        return rootFound_;
    const auto found = nodeOf_.constFind(element);
    return found != nodeOf_.constEnd() && this->foundChild(*found);
}

void ElementTreeModel::narrow(const QStringList& words) {
    beginResetModel();
    const QStringList before = std::exchange(words_, {});
    byteWords_.clear();
    inCodes_.clear();
    for (const QString& word : words)
        if (!word.isEmpty() && !word.contains(QChar(0))) {
            words_ << word.toCaseFolded();
            std::string bytes;
            byteWords_.push_back(appendBytes(words_.back(), bytes) ? std::optional(bytes) : std::nullopt);
            inCodes_.push_back(std::all_of(bytes.begin(), bytes.end(),
                                           [this](char c) { return codeBytes_.test(static_cast<unsigned char>(c)); }));
        }
    // A text that holds each word now holds each word before when every word before lies within one of now: a key
    // typed onto a word, or a word added, finds among what was found. A word kept as it was needs no second look.
    const bool within = std::all_of(before.begin(), before.end(), [this](const QString& old) {
        return std::any_of(words_.begin(), words_.end(), [&old](const QString& now) { return now.contains(old); });
    });
    std::vector<int> tried;
    for (int i = 0; i < words_.size(); ++i)
        if (!within || !before.contains(words_[i]))
            tried.push_back(i);
    rows_.clear();
    rowOf_.clear();
    // The same words again find the same.
    if (!within || !tried.empty())
        mark(within, tried);
    endResetModel();
}

TgxTreeElement* ElementTreeModel::firstLeaf() const {
    // The nodes lie depth first in element order, and a node shown without children is one that matches by itself.
    for (const int node : matched_)
        if (!foundChild(node))
            return nodeElements_[node];
    return nullptr;
}

QString ElementTreeModel::nodeText(const TgxTreeElement& element) const {
    const int width = elements_ ? elements_->MaxIdLength() : 0;
    return Format("[%s] %s", StrZero(element.Id(), width), UCaseFirst(element.Name()));
}

const std::vector<TgxTreeElement*>& ElementTreeModel::rows(TgxTreeElement* parent) const {
    auto found = rows_.find(parent);
    if (found != rows_.end())
        return *found;
    std::vector<TgxTreeElement*> children;
    for (int i = 0; i < parent->ItemCount(); ++i) {
        TgxTreeElement& child = parent->Items(i);
        child.SetFound(isFound(&child));
        if (child.Found())
            children.push_back(&child);
    }
    // Shown in the order of their texts, in the Russian alphabet.
    std::vector<std::pair<QCollatorSortKey, TgxTreeElement*>> keyed;
    keyed.reserve(children.size());
    for (TgxTreeElement* child : children)
        keyed.emplace_back(collator().sortKey(nodeText(*child)), child);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    for (int i = 0; i < static_cast<int>(keyed.size()); ++i) {
        children[i] = keyed[i].second;
        rowOf_.insert(children[i], i);
    }
    return *rows_.insert(parent, std::move(children));
}

TgxTreeElement* ElementTreeModel::element(const QModelIndex& index) const {
    return index.isValid() ? static_cast<TgxTreeElement*>(index.internalPointer()) : nullptr;
}

QModelIndex ElementTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (!elements_ || column != 0 || row < 0)
        return {};
    TgxTreeElement* owner = parent.isValid() ? element(parent) : &elements_->Root();
    const auto& children = rows(owner);
    return row < static_cast<int>(children.size()) ? createIndex(row, 0, children[row]) : QModelIndex();
}

QModelIndex ElementTreeModel::parent(const QModelIndex& child) const {
    TgxTreeElement* item = element(child);
    TgxTreeElement* up = item ? item->Parent() : nullptr;
    if (!up || up->IsRoot())
        return {};
    rows(up->Parent() ? up->Parent() : &elements_->Root());
    return createIndex(rowOf_.value(up, 0), 0, up);
}

int ElementTreeModel::rowCount(const QModelIndex& parent) const {
    if (!elements_ || parent.column() > 0)
        return 0;
    return static_cast<int>(rows(parent.isValid() ? element(parent) : &elements_->Root()).size());
}

bool ElementTreeModel::hasChildren(const QModelIndex& parent) const {
    if (!elements_)
        return false;
    // Answered without making the rows: a branch is filled when it is opened.
    return hasFoundChild(parent.isValid() ? element(parent) : &elements_->Root());
}

QModelIndex ElementTreeModel::indexOf(TgxTreeElement* target) const {
    if (!elements_ || !target || target->IsRoot() || !isFound(target))
        return {};
    std::vector<TgxTreeElement*> path;
    for (TgxTreeElement* step = target; step && !step->IsRoot(); step = step->Parent())
        path.push_back(step);
    QModelIndex index;
    TgxTreeElement* owner = &elements_->Root();
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        rows(owner);
        if (!rowOf_.contains(*it))
            return {};
        index = createIndex(rowOf_.value(*it), 0, *it);
        owner = *it;
    }
    return index;
}

QVariant ElementTreeModel::data(const QModelIndex& index, int role) const {
    const TgxTreeElement* item = element(index);
    if (!item)
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return nodeText(*item);
    if (role == Qt::FontRole && !words_.isEmpty() && !item->Parent()->IsRoot() && !hasChildren(index)) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    return {};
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
