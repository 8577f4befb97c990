#include "plan/form/form.h"

#include "framework/ui/guard.h"
#include "framework/ui/icons.h"
#include "framework/ui/placement.h"
#include "plan/form/builder/binding.h"
#include "plan/form/builder/page.h"
#include "plan/form/dialogs/klass_dialog.h"
#include "plan/form/families.h"
#include "plan/form/sections/section_view.h"

#include <QApplication>
#include <QBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyledItemDelegate>

namespace kivo {

FamilyRegistry<const FamilyForm*>& familyForms() {
    static FamilyRegistry<const FamilyForm*> registry;
    return registry;
}
namespace {

/// Gives the wrapped captions of the page list some air.
class PageItemDelegate : public QStyledItemDelegate {
public:
    explicit PageItemDelegate(QListWidget* list) : QStyledItemDelegate(list), list_(*list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int width = list_.viewport()->width();
        const QRect room(0, 0, width - list_.iconSize().width() - scaled(16), 0);
        return {width,
                option.fontMetrics.boundingRect(room, Qt::TextWordWrap, index.data().toString()).height() + scaled(12)};
    }

private:
    const QListWidget& list_;
};

/// Holds the place of the error mark, so that captions do not jump after a check.
QIcon noMark() {
    QPixmap blank(32, 32);
    blank.fill(Qt::transparent);
    return blank;
}

bool isInError(const TComplexControl& control) {
    for (int record = 0; control.ovg && record < control.ovg->recordCount(); ++record) {
        if (control.ovg->hasError(record))
            return true;
    }
    return control.TestError();
}

} // namespace

Form::Form(Document& document, TFieldPrompts& prompts, Ui& ui, FormExtensions extensions, QWidget* parent)
    : QWidget(parent), context_{document, prompts, ui, std::move(extensions)} {
    setObjectName("form");
    auto* splitter = new QSplitter(this);
    pageList_ = new QListWidget(splitter);
    pageList_->setObjectName("pages");
    pageList_->setFrameShape(QFrame::NoFrame);
    pageList_->setWordWrap(true);
    pageList_->setTextElideMode(Qt::ElideNone);
    pageList_->setResizeMode(QListView::Adjust);
    pageList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pageList_->setVerticalScrollMode(QListView::ScrollPerPixel);
    pageList_->setItemDelegate(new PageItemDelegate(pageList_));
    SetComponentSourceDPI(pageList_);
    PageControl1 = new QStackedWidget(splitter);
    splitter->setChildrenCollapsible(false);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({scaled(230), scaled(600)});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(splitter);

    DrawForm();
    connectGuarded(pageList_, &QListWidget::currentRowChanged, this, ui, [this] { PageChange(currentPage()); });
    for (const auto& [keys, step] :
         {std::pair("Ctrl+PgDown", 1), {"Ctrl+Tab", 1}, {"Ctrl+PgUp", -1}, {"Ctrl+Shift+Tab", -1}})
        connect(new QShortcut(QKeySequence(keys), this), &QShortcut::activated, this,
                [this, by = step] { turnPage(by); });
    showVisiblePages();
    markPagesInError();
    document.subscribe(this, [this](const Change& change) {
        if (change.kind == Change::Kind::Layout)
            showVisiblePages();
        else if (change.kind == Change::Kind::Errors)
            markPagesInError();
    });
}

Form::~Form() {
    // Widgets act on losing the focus, which must not happen once the context is gone.
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    delete PageControl1;
}

void Form::DrawForm() {
    const Document& document = context_.document;
    const WaitCursor wait(context_.ui);
    TgxProgress progress(context_.ui);
    progress.setCanCancel(false);
    // The header names the document's kind as the user chose it, not the file that describes it.
    progress.Open({}, {}, document.description().Caption, "Загружается форма", qint64(document.pages().size()) + 1);
    for (const TPageDef& page : document.pages()) {
        progress.Next(page.caption);
        auto* scroll = new QScrollArea(PageControl1);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setFocusPolicy(Qt::NoFocus);
        scroll->setWidgetResizable(true);
        scroll->setWidget(FillPage(page.groups, context_, scroll));
        addPage(page.caption, scroll);
    }
    progress.Next("Окно сообщений");
    fMsgBox = new QPlainTextEdit(PageControl1);
    fMsgBox->setObjectName("messages");
    fMsgBox->setFrameShape(QFrame::NoFrame);
    fMsgBox->setReadOnly(true);
    addPage("Сообщения", fMsgBox);
}

void Form::addPage(const QString& caption, QWidget* page) {
    new QListWidgetItem(noMark(), caption, pageList_);
    PageControl1->addWidget(page);
}

void Form::PageChange(int page) {
    if (page < 0)
        return;
    commitEdits();
    PageControl1->setCurrentIndex(page);
}

void Form::turnPage(int step) {
    const int count = pageList_->count();
    int page = currentPage();
    do
        page = (page + step + count) % count;
    while (pageList_->isRowHidden(page));
    showPage(page);
}

void Form::showVisiblePages() {
    const Document& document = context_.document;
    for (int page = 0; page < int(document.pages().size()); ++page) {
        if (pageList_->isRowHidden(page) == document.isPageVisible(page))
            pageList_->setRowHidden(page, !document.isPageVisible(page));
    }
    if (currentPage() < 0 || pageList_->isRowHidden(currentPage()))
        turnPage(1);
}

void Form::markPagesInError() {
    QSet<int> pages;
    for (const TComplexControl* control : context_.document.controls()) {
        if (isInError(*control))
            pages.insert(control->PageNumber);
    }
    for (int page = 0; page < pageList_->count(); ++page) {
        pageList_->item(page)->setIcon(pages.contains(page) ? icon("error") : noMark());
        pageList_->item(page)->setToolTip(pages.contains(page) ? "На странице есть ошибки заполнения" : "");
    }
}

void Form::commitEdits() {
    kivo::commitEdits(*this);
}

int Form::currentPage() const {
    return pageList_->currentRow();
}

void Form::showPage(int page) {
    if (page >= 0 && page < pageList_->count() && !pageList_->isRowHidden(page))
        pageList_->setCurrentRow(page);
}

void Form::showControl(const TComplexControl& control, const std::vector<int>& records) {
    commitEdits();
    std::vector<TVirtualGrid*> lists;
    for (TVirtualGrid* list = control.list; list; list = list->owner().list)
        lists.insert(lists.begin(), list);
    for (size_t depth = 0; depth < std::min(lists.size(), records.size()); ++depth)
        lists[depth]->DrawRecord(records[depth]);

    showPage(control.PageNumber);
    QWidget* editor = editorOf(control);
    auto* scroll = qobject_cast<QScrollArea*>(PageControl1->currentWidget());
    if (!editor || !scroll || !scroll->isAncestorOf(editor))
        return;
    // A page that was never shown has no geometry yet.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    scroll->ensureWidgetVisible(editor, 0, scaled(70));
    editor->setFocus();
}

QWidget* Form::editorOf(const TComplexControl& control) const {
    return findEditor(*this, control);
}

std::vector<int> Form::shownRows(const TComplexControl& section) const {
    const auto* view = dynamic_cast<SectionView*>(editorOf(section));
    return view ? view->shownRecords() : std::vector<int>();
}

std::vector<int> Form::selectedRows(const TComplexControl& section) const {
    const auto* view = dynamic_cast<SectionView*>(editorOf(section));
    return view ? view->selectedRecords() : std::vector<int>();
}

bool Form::isPickerOpen() {
    return std::ranges::any_of(QApplication::topLevelWidgets(), [](const QWidget* window) {
        return window->isVisible() && dynamic_cast<const TfrmKlass*>(window);
    });
}

} // namespace kivo
