#include "plan/editor/settings/tolerance_page.h"

#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "framework/ui/edits.h"
#include "framework/ui/placement.h"
#include "plan/editor/widgets.h"

#include <QGridLayout>
#include <QListWidget>

namespace kivo {

TolerancePage::TolerancePage(const EditorSettings& settings, ToleranceTable table, QWidget* parent)
    : QWidget(parent), table_(std::move(table)), cmbMethod(namedChild<ComboBox>(this, "cmbMethod")),
      categories(namedChild<QListWidget>(this, "categories")), txtToleranceTable(wrappedLabel(this)),
      cmbSrok(namedChild<ComboBox>(this, "cmbSrok")), txtK0(namedChild<QLineEdit>(this, "txtK0")),
      elongationLabel(wrappedLabel(this, "Коэффициент вытянутости (соотношение длины к высоте)")),
      txtKv(namedChild<QLineEdit>(this, "txtKv")), formulaStyle(namedChild<ComboBox>(this, "formulaStyle")),
      txtFormulaStyle(namedChild<QLabel>(this, "txtFormulaStyle")),
      txtPogrVal(namedChild<QLineEdit>(this, "txtPogrVal")), txtPolPos(namedChild<QLineEdit>(this, "txtPolPos")),
      txtTol(namedChild<QLineEdit>(this, "txtTol")) {
    cmbMethod->setToolTip("Выбор методики определения положения точек и площадей");
    cmbSrok->setToolTip("Установка поправок на срок аренды земельных участков");
    cmbSrok->addItems({"ЗУ на праве собственности,постоянного (бессрочного) пользования,пожизненного наследуемого "
                       "владения,аренды на срок более пяти лет.",
                       "ЗУ на праве безвозмездного срочного пользования или аренды на срок от года до пяти лет."});
    formulaStyle->addItems({"В формулах расчета погрешностей показывать только числовые значения?",
                            "В формулах расчета погрешностей показывать формулу и числовые значения?"});
    layOut();
    FillToleranceMethods(settings);

    connect(cmbMethod, qOverload<int>(&QComboBox::activated), this, [this](int method) {
        showMethod(categories->currentRow());
        txtK0->setText(FloatToStr(table_.methods.at(method).K0));
        takeRowMt();
    });
    connect(categories, &QListWidget::currentRowChanged, this, [this] { takeRowMt(); });
    connect(categories, &QListWidget::itemClicked, this, [this] { takeRowMt(); });
    connect(formulaStyle, &QComboBox::currentTextChanged, this, [this] { showFormula(); });
    for (QLineEdit* edit : {txtK0, txtPolPos})
        connect(edit, &QLineEdit::textChanged, this, [this] { showFormula(); });
}

void TolerancePage::layOut() {
    auto* grid = new QGridLayout(this);
    const auto addWide = [grid](QWidget* widget) { grid->addWidget(widget, grid->rowCount(), 0, 1, 2); };
    const auto addNumber = [grid](QLabel* label, QLineEdit* edit) {
        edit->setMaximumWidth(scaled(70));
        grid->addWidget(label, grid->rowCount(), 0);
        grid->addWidget(edit, grid->rowCount() - 1, 1);
    };
    addWide(new QLabel("Методика"));
    addWide(cmbMethod);
    addWide(categories);
    categories->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    categories->setMinimumHeight(5 * fontMetrics().lineSpacing());
    addWide(txtToleranceTable);
    addWide(cmbSrok);
    addNumber(wrappedLabel(this, "Эмпирический коэффициент A в формуле "), txtK0);
    addNumber(elongationLabel, txtKv);
    addWide(formulaStyle);
    addWide(txtFormulaStyle);
    addWide(wrappedLabel(this, "Формулы, примененные для расчета средней квадратической погрешности положения "
                               "характерных точек границ (Mt), м :"));
    addWide(txtPogrVal);
    addNumber(wrappedLabel(this, "Сред.квадр.погреш.(Mt) положения точек ЗУ относительно ближ.пункта исходной "
                                 "геод.основы не более, (м):"),
              txtPolPos);
    addNumber(wrappedLabel(this, "Допуск определения точек (минимальное расстояние, при котором считать две точки "
                                 "разными), (м):"),
              txtTol);
    grid->setColumnStretch(0, 1);
}

void TolerancePage::FillToleranceMethods(const EditorSettings& settings) {
    txtK0->setText(FloatToStr(settings.fK0));
    txtKv->setText(FloatToStr(settings.fKv));
    txtPolPos->setText(FloatToStr(settings.fPolPos));
    txtTol->setText(FloatToStr(settings.fTol));
    txtPogrVal->setText(settings.fPogrVal);
    cmbSrok->setCurrentIndex(settings.fSrok);
    formulaStyle->setCurrentIndex(settings.fFormulaStyle);
    for (const ToleranceTable::Method& method : table_.methods)
        cmbMethod->addItem(method.Title);

    const bool valid = settings.fMethod >= 0 && settings.fMethod < cmbMethod->count() && settings.fCategory >= 0 &&
                       settings.fCategory < std::ssize(table_.methods[settings.fMethod].rows);
    cmbMethod->setCurrentIndex(valid ? settings.fMethod : -1);
    if (valid)
        showMethod(settings.fCategory);
    showFormula();
}

void TolerancePage::showMethod(int row) {
    const int method = cmbMethod->currentIndex();
    const QSignalBlocker blocker(categories);
    categories->clear();
    for (const ToleranceTable::Row& category : table_.methods.at(method).rows)
        categories->addItem(category.Title);
    categories->setCurrentRow(row >= 0 && row < categories->count() ? row : 0);
    showRow();
    if (method <= elongatedParcelMethod) {
        cmbSrok->setVisible(method == 0 || method == 2);
        elongationLabel->setVisible(method == elongatedParcelMethod);
        txtKv->setVisible(method == elongatedParcelMethod);
    }
}

const ToleranceTable::Row* TolerancePage::chosenRow() const {
    const int row = categories->currentRow();
    return row < 0 ? nullptr : &table_.methods.at(cmbMethod->currentIndex()).rows.at(row);
}

void TolerancePage::showRow() {
    txtToleranceTable->setText(chosenRow() ? chosenRow()->Title : QString());
}

void TolerancePage::takeRowMt() {
    showRow();
    if (chosenRow())
        txtPolPos->setText(FloatToStr(chosenRow()->Mt));
}

void TolerancePage::showFormula() {
    const QString start = formulaStyle->currentIndex() == 1 ? "Формула: ∆P=A*Mt*√Площадь=" : "Формула: ∆P=";
    txtFormulaStyle->setText(start + Trim(txtK0->text()) + '*' + Trim(txtPolPos->text()) + "*√Площадь");
}

void TolerancePage::takeValues(EditorSettings& settings) const {
    const EditorSettings usual;
    // A kind without methods must not spoil the choice made for the others.
    if (!table_.methods.empty()) {
        settings.fMethod = cmbMethod->currentIndex();
        settings.fCategory = categories->currentRow();
    }
    settings.fSrok = cmbSrok->currentIndex();
    settings.fK0 = parseTypedNumber(txtK0->text()).value_or(usual.fK0);
    settings.fKv = parseTypedNumber(txtKv->text()).value_or(usual.fKv);
    settings.fPolPos = parseTypedNumber(txtPolPos->text()).value_or(usual.fPolPos);
    settings.fTol = parseTypedNumber(txtTol->text()).value_or(usual.fTol);
    settings.fFormulaStyle = formulaStyle->currentIndex();
    settings.fPogrVal = txtPogrVal->text();
}

} // namespace kivo
