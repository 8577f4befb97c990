#include "plan/form/sections/table_bar.h"

#include "framework/ui/guard.h"
#include "framework/ui/icons.h"
#include "framework/ui/placement.h"
#include "plan/form/builder/binding.h"

#include <QBoxLayout>
#include <QShortcut>
#include <QTableView>
#include <QToolButton>

namespace kivo {
namespace {

void addShortcut(QWidget& grid, const QKeySequence& keys, QToolButton* button) {
    auto* shortcut = new QShortcut(keys, &grid);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, button, &QToolButton::click);
    button->setToolTip(button->toolTip() + " (" + keys.toString() + ")");
}

} // namespace

TableBar::TableBar(QWidget* parent, QString prefix, Ui& ui)
    : QWidget(parent), layout_(new QHBoxLayout(this)), prefix_(std::move(prefix)), ui_(ui) {
    layout_->setContentsMargins({});
    layout_->setSpacing(scaled(2));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QToolButton* TableBar::addButton(const QString& name, const QString& icon, const QString& hint,
                                 std::function<void()> command) {
    QToolButton* button = toolButton(this, {}, icon, hint);
    addWidget(name, button);
    connectGuarded(button, &QToolButton::clicked, this, ui_, [this, command = std::move(command)] {
        commitEdits(*window());
        command();
    });
    return button;
}

void TableBar::addRecordButtons(QWidget& grid, std::function<void()> add, std::function<void()> remove) {
    addShortcut(grid, Qt::Key_Insert, addButton("AddBtn", "add", "Добавить запись", std::move(add)));
    addShortcut(grid, QKeySequence("Ctrl+Del"), addButton("DelBtn", "delete", "Удалить запись", std::move(remove)));
}

void TableBar::addWidget(const QString& name, QWidget* widget) {
    widget->setObjectName(prefix_.isEmpty() ? name : prefix_ + "_" + name);
    layout_->addWidget(widget);
}

void TableBar::addPosition() {
    NavText = new QLabel(this);
    NavText->setToolTip("Позиция строки в таблице");
    NavText->setAlignment(Qt::AlignCenter);
    NavText->setMinimumWidth(scaled(60));
    addWidget("NavText", NavText);
}

void TableBar::showPosition(const QTableView* view) {
    NavText->setText(view ? QString("%1 из %2").arg(view->currentIndex().row() + 1).arg(view->model()->rowCount())
                          : QString());
}

QHBoxLayout* captionLine(QWidget* caption, TableBar* bar) {
    auto* line = new QHBoxLayout;
    line->addWidget(caption, 1);
    line->addStretch();
    line->addWidget(bar, 0, Qt::AlignBottom);
    return line;
}

} // namespace kivo
