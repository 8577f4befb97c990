#include "plan/form/sections/sections.h"

#include "framework/ui/dialog.h"
#include "framework/ui/guard.h"
#include "framework/ui/placement.h"
#include "plan/form/builder/fields.h"
#include "plan/form/dialogs/window_file.h"
#include "plan/form/sections/table_actions.h"
#include "plan/form/sections/table_bar.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>

namespace kivo {
namespace {

constexpr auto bestFitHint = "Подобрать ширину столбцов списка";

QVBoxLayout* tightLayout(QWidget* widget) {
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins({});
    layout->setSpacing(0);
    return layout;
}

/// Adds the grid of one table, with its hidden totals and its menu, to a layout.
SectionView* addGrid(QVBoxLayout& layout, Table& table, FormContext& form, int height) {
    auto* view = new SectionView(layout.parentWidget(), table, form, height);
    auto* totals = new TableFooter(layout.parentWidget(), *view, [&table](int at) { return totalText(table, at); });
    totals->setObjectName(table.owner().ControlName + "_totals");
    totals->hide();
    attachTableMenu(*view, *totals, form);
    layout.addWidget(view, 1);
    layout.addWidget(totals);
    return view;
}

/// A table under its caption and tool bar, all of which can move into a window of their own.
class TableSection : public QWidget {
public:
    TableSection(TComplexControl& control, FormContext& form, QWidget* parent)
        : QWidget(parent), control_(control), form_(form), content_(new QWidget(this)),
          bar_(new TableBar(content_, control.ControlName, form.ui)) {
        tightLayout(this)->addWidget(content_);
        QVBoxLayout* layout = tightLayout(content_);
        layout->addLayout(captionLine(blockCaption(content_, control), bar_));
        layout->addSpacing(scaled(2));
        addButtons();
        MakeNumber();
        view_ = addGrid(*layout, *control.table(), form, designedHeight(control, 125) - scaled(30));
        nameEditor(*view_, control);
        view_->onPositionChanged = [this] { bar_->showPosition(view_); };
        view_->onPositionChanged();
    }

    /// A disabled table can still be looked at in its own window.
    void SetEnable(bool enabled) {
        view_->setEnabled(enabled);
        for (QWidget* widget : switched_)
            widget->setEnabled(enabled);
    }

private:
    void addButtons() {
        Ui& ui = form_.ui;
        bar_->addRecordButtons(
            *content_, [this] { AddBtnClick(*view_); }, [this] { DelBtnClick(*view_); });
        bar_->addButton("InsertBtn", "insert", "Вставить запись перед выбранной", [this] { InsertBtnClick(*view_); });

        auto* FindText = new QLineEdit(bar_);
        FindText->setToolTip("Текст для поиска");
        FindText->setPlaceholderText("Поиск");
        FindText->setFixedWidth(scaled(100));
        bar_->addWidget("FindText", FindText);
        bar_->addButton("FindUpBtn", "find-up", "Искать текст назад",
                        [this, FindText] { FindUpBtnClick(*view_, FindText->text()); });
        auto* findDown = bar_->addButton("FindDownBtn", "find-down", "Искать текст вперед",
                                         [this, FindText, &ui] { FindDownBtnClick(*view_, FindText->text(), ui); });
        connect(FindText, &QLineEdit::returnPressed, findDown, &QToolButton::click);

        bar_->addPosition();
        bar_->addButton("ZoomBtn", "best-fit", bestFitHint, [this] { view_->bestFit(100); });
        bar_->addButton("GroupBtn", "group-edit", "Групповая правка или очистка данных колонок",
                        [this, &ui] { GroupEditBtnClick(*view_, ui); });
        // A project files texts and pictures only around its numbered tables; around the others they would be kept
        // in the data file and never filed, so those tables do not offer them.
        if (control_.IsNumberedTable || !form_.document.kind().filesNumberedTablesTexts)
            bar_->addButton("NumBtn", "elements", "Элементы оформления таблицы в тексте",
                            [this] { TableStyleBtnClick(control_, form_); });
        if (form_.extensions.ShowCopyPaste)
            bar_->addButton("FillBtn", "fill", "Заполнить из табличной формы",
                            [this] { form_.extensions.ShowCopyPaste(control_); });
        switched_ = bar_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        bar_->addButton("WinBtn", "window", "Показать/свернуть таблицу", [this] { ShowTableBtnClick(); });
    }

    void MakeNumber() {
        if (!control_.IsNumberedTable || !form_.document.settings.checkPol)
            return;
        auto* NumText = new QLineEdit(bar_);
        NumText->setToolTip("Номер таблицы");
        NumText->setFixedWidth(scaled(50));
        bar_->addWidget("LabText", new QLabel("№:", bar_));
        bar_->addWidget("NumText", NumText);
        watchValue(*NumText, control_, [this, NumText] {
            if (NumText->text() != control_.XSDgr->NumText())
                NumText->setText(control_.XSDgr->NumText());
        });
        connectGuarded(NumText, &QLineEdit::textChanged, this, form_.ui,
                       [this, NumText] { control_.XSDgr->setNumText(NumText->text()); });
    }

    void ShowTableBtnClick() {
        if (content_->parentWidget() != this)
            return static_cast<QDialog*>(content_->window())->accept();

        Dialog window("tableWindow", sectionTitle(control_), 1100, 600);
        window.okButton().hide();
        window.okButton().setEnabled(false);
        window.cancelButton().hide();
        const WindowFile file("WinBtnPars.ini", 0);
        file.restore(window);

        setMinimumHeight(height());
        {
            const auto takeBack = qScopeGuard([this] {
                layout()->addWidget(content_);
                content_->show();
                setMinimumHeight(0);
            });
            window.body().addWidget(content_);
            view_->setFocus();
            window.run();
            view_->commitEditor();
        }
        restoreTabOrder();
        view_->setFocus();
        file.write({}, window);
    }

    /// Widgets that come back from another window join the end of the focus chain; this widget has kept their place.
    void restoreTabOrder() {
        setFocusPolicy(Qt::TabFocus);
        QWidget* previous = this;
        QList<QWidget*> widgets = bar_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        widgets.append(view_);
        for (QWidget* widget : widgets) {
            if (widget->focusPolicy() != Qt::NoFocus)
                setTabOrder(std::exchange(previous, widget), widget);
        }
        setFocusPolicy(Qt::NoFocus);
    }

    TComplexControl& control_;
    FormContext& form_;
    QWidget* content_;
    TableBar* bar_;
    SectionView* view_ = nullptr;
    QList<QWidget*> switched_;
};

/// The grids of a choice's alternatives, of which only the chosen one is shown.
class ChoiceSection : public QWidget {
public:
    ChoiceSection(TComplexControl& control, FormContext& form, TableBar& bar, QWidget* parent)
        : QWidget(parent), control_(control), bar_(bar) {
        bar.addRecordButtons(*this, onChosen(AddBtnClick), onChosen(DelBtnClick));
        bar.addPosition();
        bar.addButton("ZoomBtn", "best-fit", bestFitHint, onChosen([](SectionView& view) { view.bestFit(100); }));

        QVBoxLayout* layout = tightLayout(this);
        for (int alternative = 0; alternative < control.cntChoice(); ++alternative) {
            // Most alternatives hold one row, so they get no more height than their rows need.
            SectionView* view = addGrid(*layout, *control.table(alternative), form, 0);
            view->setObjectName(control.ControlName + "_view" + QString::number(alternative + 1));
            view->onPositionChanged = [this] { bar_.showPosition(chosen()); };
            arView.push_back(view);
        }
        watchValue(*this, control, [this] { ShowChoiceItem(); });
    }

private:
    SectionView* chosen() const {
        const int index = control_.itemIndex();
        return index >= 0 && index < int(arView.size()) ? arView[index] : nullptr;
    }

    std::function<void()> onChosen(void (*command)(SectionView&)) {
        return [this, command] {
            if (SectionView* view = chosen())
                command(*view);
        };
    }

    void ShowChoiceItem() {
        for (SectionView* view : arView)
            view->setHidden(view != chosen() || view->table().columnCount() == 0);
        bar_.showPosition(chosen());
    }

    TComplexControl& control_;
    TableBar& bar_;
    std::vector<SectionView*> arView;
};

} // namespace

ControlWidgets CreateGrid(TComplexControl& control, FormContext& form, QWidget* parent) {
    auto* section = new TableSection(control, form, parent);
    const bool oneRecord = control.XSDPattern == "special:oneRecord";
    return {nullptr, section, !oneRecord, [section](bool enabled) { section->SetEnable(enabled); }};
}

ControlWidgets CreateChoice(TComplexControl& control, FormContext& form, QWidget* parent) {
    auto* line = new QWidget(parent);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins({});
    layout->addWidget(CreateComboBox(control, form, line).field, 1);
    auto* bar = new TableBar(line, control.ControlName, form.ui);
    layout->addWidget(bar);
    return {line, new ChoiceSection(control, form, *bar, parent)};
}

} // namespace kivo
