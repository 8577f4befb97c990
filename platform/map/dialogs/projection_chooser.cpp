#include "platform/map/dialogs/projection_chooser.h"

#include "framework/core/numbers.h"
#include "framework/core/paths.h"
#include "framework/geometry/coordsys/coord_system_manager.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace kivo {
namespace {

template <typename Widget>
Widget* named(const char* name, QWidget& parent) {
    auto* widget = new Widget(&parent);
    widget->setObjectName(name);
    return widget;
}

/// Ends the form with OK and Cancel; returns the former.
QPushButton* addButtons(QDialog& dialog, QFormLayout& form) {
    auto* box = new QDialogButtonBox(&dialog);
    QPushButton* ok = box->addButton("ОК", QDialogButtonBox::AcceptRole);
    ok->setObjectName("ok");
    box->addButton("Отмена", QDialogButtonBox::RejectRole)->setObjectName("cancel");
    QObject::connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form.addRow(box);
    return ok;
}

void editBounds(QWidget* parent, TProjectionBounds& bounds) {
    QDialog dialog(parent);
    dialog.setObjectName("projectionBounds");
    dialog.setWindowTitle("Границы план-схемы");
    auto* form = new QFormLayout(&dialog);
    const auto addField = [&](const char* name, const QString& label, double value) {
        auto* edit = named<QLineEdit>(name, dialog);
        edit->setText(plainDecimal(value));
        form->addRow(label, edit);
        return edit;
    };
    const std::array fields{addField("minX", "Минимум X", bounds.MinX), addField("minY", "Минимум Y", bounds.MinY),
                            addField("maxX", "Максимум X", bounds.MaxX), addField("maxY", "Максимум Y", bounds.MaxY)};
    auto* problem = named<QLabel>("problem", dialog);
    form->addRow(problem);
    QPushButton* ok = addButtons(dialog, *form);

    TProjectionBounds typed;
    const auto check = [&] {
        const auto value = [&](size_t i) { return parseTypedNumber(fields[i]->text()).value_or(qQNaN()); };
        typed = {value(0), value(1), value(2), value(3)};
        ok->setEnabled(typed.MinX < typed.MaxX && typed.MinY < typed.MaxY);
        problem->setText(ok->isEnabled() ? "" : "Нужны числа; минимум должен быть меньше максимума.");
    };
    for (QLineEdit* field : fields)
        QObject::connect(field, &QLineEdit::textChanged, &dialog, check);
    check();
    if (dialog.exec() == QDialog::Accepted)
        bounds = typed;
}

std::optional<ProjectionChoice> choose(QWidget* parent, const TgxCoordSystemCategories& categories) {
    QDialog dialog(parent);
    dialog.setObjectName("projectionChooser");
    dialog.setWindowTitle("Выбор проекции");
    auto* form = new QFormLayout(&dialog);
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    auto* category = named<QComboBox>("categories", dialog);
    auto* projection = named<QListWidget>("projections", dialog);
    auto* clause = named<QLineEdit>("clause", dialog);
    clause->setReadOnly(true);
    form->addRow("Категория", category);
    form->addRow("Проекция", projection);
    form->addRow("Параметры", clause);
    QPushButton* ok = addButtons(dialog, *form);
    ok->setEnabled(false);

    const auto systems = [&]() -> const auto& {
        return categories[size_t(category->currentIndex())].systems;
    };
    QObject::connect(projection, &QListWidget::currentRowChanged, &dialog, [&](int row) {
        const bool chosen = row >= 0 && size_t(row) < systems().size();
        clause->setText(chosen ? systems()[size_t(row)]->Mapinfo() : QString());
        ok->setEnabled(chosen && systems()[size_t(row)]->IsValid);
    });
    QObject::connect(category, qOverload<int>(&QComboBox::currentIndexChanged), &dialog, [&] {
        projection->clear();
        for (const TgxCoordSystem* system : systems())
            projection->addItem(system->Caption);
        projection->setCurrentRow(0);
    });
    QObject::connect(projection, &QListWidget::itemDoubleClicked, ok, &QPushButton::click);
    for (const TgxCoordSystemCategory& entry : categories)
        category->addItem(entry.Caption);

    if (dialog.exec() != QDialog::Accepted || !ok->isEnabled())
        return {};
    return ProjectionChoice{category->currentText(), projection->currentItem()->text(), clause->text(),
                            clause->text().section(',', 0, 0).trimmed() != "0"};
}

} // namespace

std::optional<ProjectionChoice> miChooseProjection(QWidget* parent, const QString& projectionFile,
                                                   TProjectionBounds& bounds, bool askBounds) {
    TgxCoordSystemManager catalogue;
    catalogue.readProjectionFile(projectionFile.isEmpty() ? productPath("Apps64/MapInfow.prj") : projectionFile);
    const auto choice = choose(parent, catalogue.CoordSystemCategories);
    if (choice && !choice->isEarth && askBounds)
        editBounds(parent, bounds);
    return choice;
}

} // namespace kivo
