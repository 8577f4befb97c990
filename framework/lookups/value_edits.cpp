#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "framework/database/connection.h"
#include "framework/database/dataset.h"
#include "framework/lookups/addresses.h"
#include "framework/lookups/klasses.h"
#include "framework/lookups/lookup_edits.h"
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

// The editors of a value itself: a picture or file, and an area with its unit of measure.
namespace kivo::lookups {

using namespace kivo::schema;

namespace {

const QLocale& russian() {
    static const QLocale locale(QLocale::Russian, QLocale::Russia);
    return locale;
}

/// An area as typed, its group separators and blanks left out; none for a text that is no number, with the message.
std::optional<double> typedNumber(const QString& typed, QString& error) {
    QString text = typed.trimmed();
    text.remove(russian().groupSeparator()).remove(' ').remove(QChar(0x202F));
    const std::optional<double> number = parseTypedNumber(text);
    if (!number)
        error = Format("Значение «%s» не является числом.", typed.trimmed());
    return number;
}

} // namespace

// ------------------------------------------------------------------------------------------------------- blob editor

TgxBlobEdit::TgxBlobEdit(QWidget* parent) : BoundEdit(parent) {
    setObjectName("BlobEdit");
    line_->setReadOnly(true);
    line_->installEventFilter(this);
    QToolButton* load = load_ = addButton("LoadBtn", "folder", "Загрузить из файла");
    QToolButton* save = addButton("SaveBtn", "save", "Сохранить в файл");
    QToolButton* clear = clear_ = addButton("ClearBtn", "lookup-set-null", "Очистить значение");
    connect(load, &QToolButton::clicked, this, [this] {
        const QString name = chooseFile(false);
        if (name.isEmpty())
            return;
        try {
            loadFile(name);
        } catch (const EgxException&) {
            // Told beside the editor by loadFile; the value stays.
        }
    });
    connect(save, &QToolButton::clicked, this, [this] {
        const QString name = chooseFile(true);
        if (name.isEmpty())
            return;
        try {
            saveFile(name);
        } catch (const EgxException& error) {
            QToolTip::showText(mapToGlobal(QPoint(0, height())), error.message(), this);
        }
    });
    connect(clear, &QToolButton::clicked, this, [this] {
        const db::DataField* field = Field();
        if (field && field->readOnly)
            return;
        setValue(QVariant());
        Q_EMIT edited();
    });
}

void TgxBlobEdit::SetLookupService(TgxLookupService* service) {
    service_ = service;
    refreshText();
}

void TgxBlobEdit::setValue(const QVariant& value) {
    value_ = value;
    refreshText();
}

void TgxBlobEdit::refreshText() {
    // A column that the user may not change is only saved into a file.
    const db::DataField* bound = Field();
    for (QToolButton* changing : {load_, clear_})
        changing->setEnabled(!bound || !bound->readOnly);
    if (const db::DataField* field = Field(); field && field->getText && !value_.isNull())
        line_->setText(service_ ? service_->GetDisplayLookupText(*field, db::fromSqlValue(value_))
                                : field->getText(value_));
    else if (service_ && SchemaField())
        line_->setText(service_->GetDisplayLookupText(SchemaField(), db::fromSqlValue(value_)));
    else
        line_->setText(value_.isNull() ? QString() : FormatBytes(value_.toByteArray().size()));
}

void TgxBlobEdit::loadFile(const QString& fileName) {
    const db::DataField* field = Field();
    if (field && field->readOnly)
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        const QString message = Format("Не удалось прочитать файл «%s»: %s", fileName, file.errorString());
        QToolTip::showText(mapToGlobal(QPoint(0, height())), message, this);
        throw EgxException(message);
    }
    setValue(file.readAll());
    Q_EMIT edited();
}

bool TgxBlobEdit::eventFilter(QObject* watched, QEvent* event) {
    // The file dialog takes the focus for a while: a cell's editor is not left for it.
    if (watched == line_ && event->type() == QEvent::FocusOut && !choosing_)
        forwardFocusOut(static_cast<QFocusEvent*>(event));
    return false;
}

QString TgxBlobEdit::chooseFile(bool save) {
    choosing_ = true;
    const QPointer<TgxBlobEdit> alive(this);
    const QString name = save ? QFileDialog::getSaveFileName(this, "Сохранить в файл")
                              : QFileDialog::getOpenFileName(this, "Загрузить из файла");
    if (!alive)
        return {};
    choosing_ = false;
    line_->setFocus();
    return name;
}

void TgxBlobEdit::saveFile(const QString& fileName) const {
    QFile file(fileName);
    const QByteArray bytes = value_.toByteArray();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw EgxException(Format("Не удалось записать файл «%s»: %s", fileName, file.errorString()));
}

// ------------------------------------------------------------------------------------------------------- unit editor

TgxUnitEdit::TgxUnitEdit(QWidget* parent) : BoundEdit(parent) {
    setObjectName("UnitEdit");
    line_->installEventFilter(this);
    line_->setAlignment(Qt::AlignRight);
    unitButton_ = addButton("UnitBtn", QString(), "Следующая единица измерения");
    unitButton_->setProperty("tag", unitButtonTag);
    connect(unitButton_, &QToolButton::clicked, this, [this] {
        if (units_)
            SetUnitIndex(GetUnitIndex() + 1);
    });
    connect(line_, &QLineEdit::editingFinished, this, [this] {
        if (!inGrid())
            acceptText();
    });
}

void TgxUnitEdit::SetUnits(TgxUnits* units) {
    units_ = units;
    unitButton_->setText(GetButtonCaption());
    refreshText(line_->hasFocus());
}

int TgxUnitEdit::GetUnitIndex() {
    const TjzField* field = SchemaField();
    const TjzFieldMode* mode = field ? field->FieldMode() : nullptr;
    if (mode && mode->Represent() == TjzRepresentation::rpArea)
        unitIndex_ = TryStrToInt(V2S(mode->ClassChapter())).value_or(-1);
    if (!units_ || unitIndex_ < 0 || unitIndex_ >= units_->Count())
        unitIndex_ = -1;
    return unitIndex_;
}

void TgxUnitEdit::SetUnitIndex(int index) {
    if (!units_ || units_->Count() == 0)
        unitIndex_ = -1;
    else if (index < 0 || index >= units_->Count())
        unitIndex_ = 0;
    else
        unitIndex_ = index;
    const TjzField* field = SchemaField();
    if (auto* mode = field ? field->FieldMode() : nullptr; mode && mode->Represent() == TjzRepresentation::rpArea) {
        mode->SetClassChapter(unitIndex_);
        UpdateDataSetUnitIndex();
    }
    unitButton_->setText(GetButtonCaption());
    refreshText(line_->hasFocus());
    Q_EMIT unitChanged();
}

QString TgxUnitEdit::GetButtonCaption() {
    const int index = GetUnitIndex();
    return index < 0 ? "нет ед.изм." : units_->GetItem(index).Name();
}

QString TgxUnitEdit::GetLabelCaption() {
    const db::DataField* field = Field();
    const TjzFieldMode* mode = SchemaField() ? SchemaField()->FieldMode() : nullptr;
    QString caption;
    if (mode && !mode->Title().isEmpty())
        caption = mode->Title() + ", " + GetButtonCaption();
    else if (field)
        caption = field->name;
    else
        caption = "нет поля";
    return UCaseFirst(caption);
}

void TgxUnitEdit::UpdateDataSetUnitIndex() {
    db::DataField* field = Field();
    if (!field || !binding().dataSource || binding().dataSource->state() == db::DataSetState::Inactive)
        return;
    field->caption = GetLabelCaption();
}

void TgxUnitEdit::setValue(const QVariant& value) {
    value_ = value;
    lastError_.clear();
    refreshText(line_->hasFocus());
}

void TgxUnitEdit::refreshText(bool focused) {
    const int index = units_ ? GetUnitIndex() : -1;
    if (value_.isNull() || value_.toString().isEmpty()) {
        line_->clear();
        return;
    }
    const Variant stored = db::fromSqlValue(value_);
    if (!units_) {
        line_->setText(value_.toString());
    } else if (focused) {
        // While typing: the number in the unit, without grouping.
        QLocale plain = russian();
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        line_->setText(plain.toString(V2D(units_->CalcValue(index, stored)), 'g', 15));
    } else {
        line_->setText(units_->FormatValue(index, stored, true));
    }
}

bool TgxUnitEdit::acceptText() {
    lastError_.clear();
    QString text = line_->text().trimmed();
    if (text.isEmpty()) {
        // A cleared value is no value, not 0.
        if (!value_.isNull()) {
            value_ = QVariant();
            Q_EMIT edited();
        }
        return true;
    }
    if (!line_->isModified() && !line_->hasFocus()) {
        return true;
    }
    const std::optional<double> number = typedNumber(text, lastError_);
    if (!number) {
        QToolTip::showText(mapToGlobal(QPoint(0, height())), lastError_, this);
        return false;
    }
    const int index = units_ ? GetUnitIndex() : -1;
    const QVariant stored = units_ ? db::toSqlValue(units_->DecalcValue(index, *number)) : QVariant(*number);
    if (stored != value_) {
        value_ = stored;
        Q_EMIT edited();
    }
    line_->setModified(false);
    return true;
}

bool TgxUnitEdit::eventFilter(QObject* watched, QEvent* event) {
    if (refuseIfReadOnly(watched, event))
        return true;
    if (watched == line_ && event->type() == QEvent::FocusIn) {
        refreshText(true);
        line_->selectAll();
    } else if (watched == line_ && event->type() == QEvent::FocusOut) {
        if (!inGrid() && acceptText())
            refreshText(false);
        forwardFocusOut(static_cast<QFocusEvent*>(event));
    } else if (watched == line_ && event->type() == QEvent::KeyPress && inGrid()) {
        // In a cell, a text that is no number keeps the editor open with its message, and the typing is not lost.
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !acceptText())
            return true;
    } else if (watched == line_ && event->type() == QEvent::MouseButtonDblClick && units_) {
        SetUnitIndex(GetUnitIndex() + 1);
        return true;
    }
    return false;
}

// --------------------------------------------------------------------------------------- value with a unit list

TgxEditUnit::TgxEditUnit(QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), display_(new QLineEdit(this)), combo_(new QComboBox(this)) {
    setObjectName("EditUnit");
    edit_->setObjectName("StoredValue");
    edit_->setReadOnly(true);
    edit_->hide();
    display_->setObjectName("UnitValue");
    display_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    display_->installEventFilter(this);
    combo_->setObjectName("UnitList");
    combo_->setToolTip("Единицы измерения");
    combo_->setEditable(false);
    combo_->setFixedWidth(70);
    combo_->installEventFilter(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(display_, 1);
    layout->addWidget(combo_);
    setFocusProxy(display_);
    resize(150, display_->sizeHint().height());
    connect(combo_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { unitChanged(); });
    connect(display_, &QLineEdit::editingFinished, this, [this] { acceptDisplay(); });
}

void TgxEditUnit::SetDataSource(db::DataSet* dataSet, int row) {
    binding_.dataSource = dataSet;
    binding_.row = row;
    unitChanged();
}

void TgxEditUnit::SetDataField(const QString& fieldName) {
    binding_.fieldName = fieldName;
    unitChanged();
}

bool TgxEditUnit::ReadOnly() const {
    return edit_->isReadOnly() && display_->isReadOnly();
}

void TgxEditUnit::SetReadOnly(bool value) {
    // The hidden line only shows the stored value; it is never typed into.
    edit_->setReadOnly(true);
    display_->setReadOnly(value);
}

void TgxEditUnit::SetEnabled(bool value) {
    edit_->setEnabled(value);
    display_->setEnabled(value);
    combo_->setEnabled(value);
}

void TgxEditUnit::SetUnits(TgxUnits* units) {
    units_ = units;
    const QSignalBlocker quiet(combo_);
    combo_->clear();
    if (units_) {
        QStringList names;
        units_->FillNames(names);
        combo_->addItems(names);
    }
    unitChanged();
}

int TgxEditUnit::UnitType() const {
    return combo_->currentIndex();
}

void TgxEditUnit::SetUnitType(int index) {
    if (index == combo_->currentIndex())
        unitChanged();
    else
        combo_->setCurrentIndex(index);
}

void TgxEditUnit::Init() {
    SetUnitType(combo_->count() > 0 ? 0 : -1);
}

double TgxEditUnit::factor() const {
    return unit_ && unit_->Factor() > 0 ? unit_->Factor() : 1;
}

void TgxEditUnit::unitChanged() {
    if (comboChanging_)
        return;
    comboChanging_ = true;
    unit_ = nullptr;
    const int index = combo_->currentIndex();
    if (units_ && index >= 0 && index < units_->Count()) {
        unit_ = &units_->GetItem(index);
        if (const db::DataField* field = Field(); field && !field->caption.isEmpty())
            display_->setToolTip(field->caption + ", " + unit_->Name());
    }
    if (const db::DataField* field = Field())
        display_->setReadOnly(field->readOnly);
    dataToDisplay();
    comboChanging_ = false;
}

void TgxEditUnit::DataChanged() {
    dataToDisplay();
}

void TgxEditUnit::dataToDisplay() {
    const int column = binding_.column();
    const bool hasRow =
        binding_.dataSource && column >= 0 && binding_.row >= 0 && binding_.row < binding_.dataSource->rowCount();
    value_ = hasRow ? binding_.dataSource->value(binding_.row, column) : QVariant();
    editChanging_ = true;
    edit_->setText(value_.isNull() ? QString() : value_.toString());
    lastError_.clear();
    showDisplay(display_->hasFocus());
    editChanging_ = false;
}

void TgxEditUnit::showDisplay(bool focused) {
    if (edit_->text().isEmpty()) {
        display_->clear();
        return;
    }
    const std::optional<double> stored = parseTypedNumber(edit_->text());
    if (!stored) {
        display_->setText(edit_->text());
        return;
    }
    const double shown = *stored / factor();
    if (focused || !unit_) {
        // While typing: the number in the unit, without grouping.
        QLocale plain = russian();
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        display_->setText(plain.toString(shown, 'g', 15));
    } else {
        display_->setText(unit_->formatNumber(shown, true));
    }
    display_->setModified(false);
}

bool TgxEditUnit::acceptDisplay() {
    if (editChanging_ || comboChanging_ || displayChanging_)
        return true;
    lastError_.clear();
    QString text = display_->text().trimmed();
    QVariant stored;
    if (!text.isEmpty()) {
        if (!display_->isModified())
            return true;
        const std::optional<double> number = typedNumber(text, lastError_);
        if (!number) {
            // Nothing is written, and the typed text stays for the user to mend.
            QToolTip::showText(mapToGlobal(QPoint(0, height())), lastError_, this);
            return false;
        }
        stored = *number * factor();
    }
    const int column = binding_.column();
    if (!binding_.dataSource || column < 0 || binding_.row < 0 || binding_.row >= binding_.dataSource->rowCount())
        return true;
    const Variant before = db::fromSqlValue(value_);
    if (stored.isNull() ? value_.isNull() : !before.isNothing() && ValuesEqual(before, Variant(stored.toDouble()))) {
        showDisplay(display_->hasFocus());
        return true;
    }
    displayChanging_ = true;
    try {
        binding_.dataSource->setValue(binding_.row, column, stored);
    } catch (const EgxException& error) {
        // Refused by the column: it keeps its value and the user is told why.
        displayChanging_ = false;
        dataToDisplay();
        lastError_ = error.message();
        QToolTip::showText(mapToGlobal(QPoint(0, height())), lastError_, this);
        return false;
    }
    displayChanging_ = false;
    dataToDisplay();
    Q_EMIT OnChange();
    return true;
}

bool TgxEditUnit::eventFilter(QObject* watched, QEvent* event) {
    if (watched != display_ && watched != combo_)
        return false;
    if (event->type() == QEvent::KeyPress)
        Q_EMIT OnKeyDown(static_cast<QKeyEvent*>(event));
    if (watched != display_)
        return false;
    if (event->type() == QEvent::FocusIn) {
        if (lastError_.isEmpty())
            showDisplay(true);
    } else if (event->type() == QEvent::FocusOut) {
        if (acceptDisplay())
            showDisplay(false);
    } else if (event->type() == QEvent::MouseButtonDblClick && combo_->count() > 0) {
        const int current = combo_->currentIndex();
        combo_->setCurrentIndex(current < 0 || current + 1 >= combo_->count() ? 0 : current + 1);
        combo_->setFocus();
        return true;
    }
    return false;
}

} // namespace kivo::lookups
