#include "platform/map/dialogs/projection_chooser.h"

#include "framework/core/numbers.h"
#include "framework/core/paths.h"
#include "framework/geometry/coordsys/coord_system_manager.h"
#include "framework/ui/dialog.h"

#include <QComboBox>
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

QFormLayout* addForm(Dialog& dialog, QWidget* parent) {
    if (parent)
        dialog.setParent(parent, dialog.windowFlags());
    auto* form = new QFormLayout;
    dialog.body().addLayout(form);
    return form;
}

void editBounds(QWidget* parent, TProjectionBounds& bounds) {
    Dialog dialog("projectionBounds", "Границы план-схемы");
    QFormLayout* form = addForm(dialog, parent);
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
    QPushButton* ok = &dialog.okButton();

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
    if (dialog.run())
        bounds = typed;
}

std::optional<ProjectionChoice> choose(QWidget* parent, const TgxCoordSystemCategories& categories) {
    Dialog dialog("projectionChooser", "Выбор проекции", 460, 420);
    QFormLayout* form = addForm(dialog, parent);
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    auto* category = named<QComboBox>("categories", dialog);
    auto* projection = named<QListWidget>("projections", dialog);
    auto* clause = named<QLineEdit>("clause", dialog);
    clause->setReadOnly(true);
    form->addRow("Категория", category);
    form->addRow("Проекция", projection);
    form->addRow("Параметры", clause);
    QPushButton* ok = &dialog.okButton();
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

    if (!dialog.run() || !ok->isEnabled())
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
