#include "dictionary/windows/wizard.h"

#include "framework/ui/icons.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace kivo::dictionary {

namespace {

QLabel* label(QWidget* parent, const char* name, const QString& text, bool wrap = true) {
    auto* made = new QLabel(text, parent);
    made->setObjectName(name);
    made->setTextFormat(Qt::PlainText);
    made->setWordWrap(wrap);
    return made;
}

/// The picture at the side of the welcome and finish pages: standing on the bottom edge, the sky above it in the
/// colour of the picture's top.
class WaterMark : public QWidget {
public:
    WaterMark(QWidget* parent, const char* name) : QWidget(parent) {
        setObjectName(name);
        setFixedWidth(96);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0x2f, 0x5f, 0x8f));
        const int height = width() * 5 / 2;
        icon("wizard-watermark").paint(&painter, QRect(0, this->height() - height, width(), height));
    }
};

QWidget* waterMark(QWidget* parent, const char* name) {
    return new WaterMark(parent, name);
}

/// A page in the window's own colour with a picture on the left.
QVBoxLayout* sidePage(WizardSheet* page, const char* pictureName, const char* panelName) {
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(waterMark(page, pictureName));
    auto* panel = new QWidget(page);
    panel->setObjectName(panelName);
    panel->setAutoFillBackground(true);
    panel->setBackgroundRole(QPalette::Base);
    row->addWidget(panel, 1);
    auto* text = new QVBoxLayout(panel);
    text->setContentsMargins(12, 12, 12, 12);
    return text;
}

/// The headline of the welcome and finish pages: bold, a third larger.
QFont headerFont(QFont font) {
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.3);
    return font;
}

QFrame* sunkenLine(QWidget* parent, const char* name) {
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

WizardSheet::WizardSheet(const QString& objectName, QWidget* parent) : QWidget(parent) {
    setObjectName(objectName);
}

TgxPageControlEx::TgxPageControlEx(const QString& objectName, QWidget* parent) : QStackedWidget(parent) {
    setObjectName(objectName);
    blank_ = new QWidget(this);
    QStackedWidget::addWidget(blank_);
    setCurrentWidget(blank_);
}

void TgxPageControlEx::addPage(WizardSheet* page) {
    // Pages count from 0; the blank stand-in for no page is kept last.
    insertWidget(count() - 1, page);
}

WizardSheet* TgxPageControlEx::Pages(int index) const {
    return index >= 0 && index < count() - 1 ? static_cast<WizardSheet*>(widget(index)) : nullptr;
}

void TgxPageControlEx::SetActivePage(WizardSheet* page) {
    if (page == active_)
        return;
    WizardSheet* old = active_;
    active_ = page;
    setCurrentWidget(page ? static_cast<QWidget*>(page) : blank_);
    if (old && old->onHide)
        old->onHide();
    if (page && page->onShow && active_ == page)
        page->onShow();
}

WizardSheet* TgxPageControlEx::FindNextEnabledPage(WizardSheet* current, bool forward) const {
    const int pages = count() - 1;
    if (pages <= 0)
        return nullptr;
    int index = current ? indexOf(current) : (forward ? -1 : pages);
    for (index += forward ? 1 : -1; index >= 0 && index < pages; index += forward ? 1 : -1)
        if (Pages(index)->pageEnabled())
            return Pages(index);
    return nullptr;
}

TgxWizard::TgxWizard(QWidget* parent) : QDialog(parent) {
    setObjectName("gxWizard");
    setWindowTitle("Sample Wizard");
    setWindowFlags((windowFlags() | Qt::Tool) & ~Qt::WindowContextHelpButtonHint);

    pcWiz_ = new TgxPageControlEx("pcWiz", this);
    pcWiz_->setFocusPolicy(Qt::NoFocus);
    tsWelcome_ = new WizardSheet("tsWelcome");
    tsWiz_ = new WizardSheet("tsWiz");
    tsFinish_ = new WizardSheet("tsFinish");
    pcWiz_->addPage(tsWelcome_);
    pcWiz_->addPage(tsWiz_);
    pcWiz_->addPage(tsFinish_);
    buildWelcome();
    buildContentPage();
    buildFinish();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pcWiz_, 1);
    layout->addWidget(makeButtons());

    pcWiz_->SetActivePage(tsWelcome_);
    btnBack_->setEnabled(false);
    resize(520, 380);
}

void TgxWizard::buildWelcome() {
    QVBoxLayout* welcome = sidePage(tsWelcome_, "imgWelcomeWaterMark", "panWelcome");
    labWelcomeHeader = label(tsWelcome_, "labWelcomeHeader", {});
    labWelcomeHeader->setAlignment(Qt::AlignHCenter);
    labWelcomeHeader->setFont(headerFont(labWelcomeHeader->font()));
    labWelcome = label(tsWelcome_, "labWelcome", {});
    welcome->addWidget(labWelcomeHeader);
    welcome->addSpacing(12);
    welcome->addWidget(labWelcome);
    welcome->addStretch();
    welcome->addWidget(label(tsWelcome_, "labContinue", "Для продолжения нажмите «Далее»."));
}

void TgxWizard::buildContentPage() {
    auto* wiz = new QVBoxLayout(tsWiz_);
    wiz->setContentsMargins(0, 0, 0, 0);
    auto* header = new QWidget(tsWiz_);
    header->setObjectName("panHeader");
    header->setAutoFillBackground(true);
    header->setBackgroundRole(QPalette::Base);
    auto* headerRow = new QHBoxLayout(header);
    auto* headerText = new QVBoxLayout;
    labWizHeader_ = label(header, "labWizHeader", {});
    QFont bold = labWizHeader_->font();
    bold.setBold(true);
    labWizHeader_->setFont(bold);
    labWizSubHeader_ = label(header, "labWizSubHeader", {});
    headerText->addWidget(labWizHeader_);
    headerText->addWidget(labWizSubHeader_);
    headerRow->addLayout(headerText, 1);
    auto* symbol = new QLabel(header);
    symbol->setObjectName("imgInteriorSymbol");
    symbol->setPixmap(icon("wizard-database").pixmap(QSize(40, 40)));
    headerRow->addWidget(symbol);
    wiz->addWidget(header);
    wiz->addWidget(sunkenLine(tsWiz_, "bevTop"));
    pcWizardSheets_ = new TgxPageControlEx("pcWizardSheets", tsWiz_);
    pcWizardSheets_->setFocusPolicy(Qt::NoFocus);
    pcWizardSheets_->setContentsMargins(12, 8, 12, 8);
    wiz->addWidget(pcWizardSheets_, 1);
    tsWiz_->onShow = [this] { tsWizShow(); };
}

void TgxWizard::buildFinish() {
    QVBoxLayout* finish = sidePage(tsFinish_, "imgCompletionWaterMark", "panWelcomeRight");
    labFinishHeader = label(tsFinish_, "labFinishHeader", {});
    labFinishHeader->setFont(headerFont(labFinishHeader->font()));
    labFinish = label(tsFinish_, "labFinish", {});
    finish->addWidget(labFinishHeader);
    finish->addSpacing(12);
    finish->addWidget(labFinish);
    finish->addStretch();
    finish->addWidget(label(tsFinish_, "labFinishClick", "Для завершения мастера нажмите Готово"));
}

QWidget* TgxWizard::makeButtons() {
    auto* buttons = new QWidget(this);
    buttons->setObjectName("panButtons");
    auto* buttonsColumn = new QVBoxLayout(buttons);
    buttonsColumn->setContentsMargins(0, 0, 0, 0);
    buttonsColumn->addWidget(sunkenLine(buttons, "bevSep"));
    auto* right = new QHBoxLayout;
    right->setObjectName("panButtonsRight");
    right->setContentsMargins(8, 4, 8, 8);
    right->addStretch();
    btnBack_ = new QPushButton("< &Назад", buttons);
    btnBack_->setObjectName("btnBack");
    btnBack_->setAutoDefault(false);
    btnNext_ = new QPushButton("&Далее >", buttons);
    btnNext_->setObjectName("btnNext");
    btnNext_->setDefault(true);
    btnCancel_ = new QPushButton("Отмена", buttons);
    btnCancel_->setObjectName("btnCancel");
    btnCancel_->setAutoDefault(false);
    right->addWidget(btnBack_);
    right->addWidget(btnNext_);
    right->addSpacing(8);
    right->addWidget(btnCancel_);
    buttonsColumn->addLayout(right);

    connect(btnNext_, &QPushButton::clicked, this, [this] { btnNextClick(); });
    connect(btnBack_, &QPushButton::clicked, this, [this] { btnBackClick(); });
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
    return buttons;
}

WizardSheet* TgxWizard::addSheet(const QString& objectName, const QString& caption, const QString& hint) {
    auto* sheet = new WizardSheet(objectName);
    sheet->caption = caption;
    sheet->hint = hint;
    pcWizardSheets_->addPage(sheet);
    return sheet;
}

bool TgxWizard::AllowHide(WizardSheet* page) {
    (void)page;
    return true;
}

bool TgxWizard::AllowShow(WizardSheet* page) {
    (void)page;
    return true;
}

void TgxWizard::showEvent(QShowEvent* event) {
    if (!event->spontaneous())
        DoShow();
    QDialog::showEvent(event);
}

void TgxWizard::DoShow() {
    pcWiz_->SetActivePage(tsWelcome_);
    setNextCaption();
    if (pcWiz_->ActivePage() != tsFinish_)
        btnBack_->setEnabled(false);
    UpdateHeaderInfo(pcWizardSheets_->ActivePage());
}

void TgxWizard::setNextCaption() {
    btnNext_->setText(pcWiz_->ActivePage() == tsFinish_ ? "&Готово" : "&Далее");
}

void TgxWizard::UpdateHeaderInfo(WizardSheet* page) {
    if (!page)
        return;
    labWizHeader_->setText(page->caption);
    labWizSubHeader_->setText(page->hint);
}

WizardSheet* TgxWizard::GetNextPage() {
    WizardSheet* outer = pcWiz_->ActivePage();
    WizardSheet* result = tsFinish_;
    if (outer == tsWelcome_) {
        const int before = pcWizardSheets_->ActivePageIndex();
        WizardSheet* next = pcWizardSheets_->FindNextEnabledPage(pcWizardSheets_->ActivePage(), true);
        UpdateHeaderInfo(next);
        pcWizardSheets_->SetActivePage(next);
        // Shown again although it already was: the page starts afresh.
        if (next && pcWizardSheets_->ActivePageIndex() == before && next->onShow)
            next->onShow();
        result = tsWiz_;
    } else if (outer == tsWiz_) {
        WizardSheet* active = pcWizardSheets_->ActivePage();
        if (AllowHide(active)) {
            WizardSheet* next = active;
            do
                next = pcWizardSheets_->FindNextEnabledPage(next, true);
            while (next && next != active && !AllowShow(next));
            BeforeHide(active);
            BeforeShow(next);
            pcWizardSheets_->SetActivePage(next);
            UpdateHeaderInfo(next);
            AfterShow(next);
            QApplication::processEvents();
            UpdateHeaderInfo(next);
            WizardSheet* now = pcWizardSheets_->ActivePage();
            result = !now || now == active ? tsFinish_ : tsWiz_;
        } else {
            btnNext_->setEnabled(true);
            UpdateHeaderInfo(active);
            result = tsWiz_;
        }
    }
    return result;
}

WizardSheet* TgxWizard::GetPreviousPage() {
    WizardSheet* outer = pcWiz_->ActivePage();
    WizardSheet* result = tsWelcome_;
    if (outer == tsFinish_) {
        const int before = pcWizardSheets_->ActivePageIndex();
        WizardSheet* last = pcWizardSheets_->FindNextEnabledPage(nullptr, false);
        pcWizardSheets_->SetActivePage(last);
        if (last && pcWizardSheets_->ActivePageIndex() == before && last->onShow)
            last->onShow();
        result = tsWiz_;
    } else if (outer == tsWiz_) {
        WizardSheet* active = pcWizardSheets_->ActivePage();
        for (WizardSheet* previous = pcWizardSheets_->FindNextEnabledPage(active, false);
             previous && previous != active; previous = pcWizardSheets_->FindNextEnabledPage(previous, false))
            if (AllowShow(previous)) {
                pcWizardSheets_->SetActivePage(previous);
                break;
            }
        WizardSheet* now = pcWizardSheets_->ActivePage();
        if (!now || now == active) {
            pcWizardSheets_->SetActivePage(nullptr);
            result = tsWelcome_;
        } else {
            result = tsWiz_;
        }
    }
    UpdateHeaderInfo(pcWizardSheets_->ActivePage());
    return result;
}

void TgxWizard::btnNextClick() {
    WizardSheet* before = pcWiz_->ActivePage();
    WizardSheet* page = GetNextPage();
    if (page != pcWiz_->ActivePage()) {
        pcWiz_->SetActivePage(nullptr);
        QApplication::processEvents();
        pcWiz_->SetActivePage(page);
        QApplication::processEvents();
    }
    setNextCaption();
    btnBack_->setEnabled(pcWiz_->ActivePage() != tsFinish_);
    if (before == tsFinish_)
        accept();
}

void TgxWizard::btnBackClick() {
    WizardSheet* page = GetPreviousPage();
    pcWiz_->SetActivePage(page);
    btnBack_->setEnabled(pcWiz_->ActivePage() != tsWelcome_);
    setNextCaption();
    if (pcWiz_->ActivePage() == tsWelcome_)
        btnNext_->setEnabled(true);
}

void TgxWizard::tsWizShow() {
    if (!AllowShow(pcWizardSheets_->ActivePage()))
        GetNextPage();
}

void TgxWizard::DisableControls() {
    btnBack_->setEnabled(false);
    btnNext_->setEnabled(false);
    btnCancel_->setEnabled(false);
}

void TgxWizard::EnableControls() {
    btnBack_->setEnabled(true);
    btnNext_->setEnabled(true);
    btnCancel_->setEnabled(true);
    QApplication::processEvents();
}

} // namespace kivo::dictionary
