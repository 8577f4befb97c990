#include "plan/form/sections/table_actions.h"

#include "framework/core/text.h"
#include "framework/ui/edits.h"
#include "framework/ui/guard.h"
#include "plan/document/edit/table_commands.h"
#include "plan/form/builder/binding.h"
#include "plan/form/defaults/field_menu.h"
#include "plan/form/families.h"

#include <QMenu>

namespace kivo {
namespace {

void fillMenu(QMenu& menu, SectionView& view, QWidget& totals, FormContext& form) {
    TComplexControl& section = view.table().owner();
    addMenuCommand(menu, view, form.ui, "Отменить сортировку", [&view] { view.clearSorting(); });
    TableMenuPart part = TableMenuPart::None;
    for (const FamilyForm* family : familyForms())
        if (part == TableMenuPart::None && family->fillTableMenu)
            part = family->fillTableMenu(menu, view, form);
    if (part == TableMenuPart::Whole)
        return;
    if (part == TableMenuPart::None)
        addDefaultsActions(menu, section, form.prompts, form.ui);
    if (section.type_ == TControlType::ctGrid)
        addMenuCommand(menu, view, form.ui, "Показать/скрыть итоги",
                       [&totals] { totals.setVisible(totals.isHidden()); });
}

} // namespace

void addMenuCommand(QMenu& menu, SectionView& view, Ui& ui, const QString& caption, std::function<void()> command) {
    connectGuarded(menu.addAction(caption), &QAction::triggered, &view, ui, std::move(command));
}

void attachTableMenu(SectionView& view, QWidget& totals, FormContext& form) {
    const auto popUp = [&view, &totals, &form](QPoint at) {
        view.commitEditor();
        QMenu menu(&view);
        menu.setObjectName("tableMenu");
        fillMenu(menu, view, totals, form);
        menu.exec(view.viewport()->mapToGlobal(at));
    };
    view.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&view, &QWidget::customContextMenuRequested, &view, guarded(form.ui, popUp));
}

QString totalText(const Table& table, int column) {
    // Columns that may be declared as numbers although adding them up means nothing.
    static const std::initializer_list<QString> withoutTotal = {
        "Квартал",
        "Выдел",
        "Процент",
        "Потребность",
        "В наличии",
        "Сроки выполнения мероприятий",
        "Прочие защитные мероприятия, га",
        "Зона загрязнения (слабая, средняя, сильная)",
        "Вид ухода",
        "Форма рубки",
        "Хозяйство",
        "Номер выдела ТАВО",
        "Состав насаждения или характеристика ЛУ",
        "Кадастровый номер лесного участка, номер учетной записи в ГЛР",
        "Описание состава насаждения",
        "Код ОКПД",
        "Примечание",
        "Номер лесосеки",
        "Наименование заготавливаемого лесного ресурса",
    };
    const TGridRecord& record = table.column(column);
    if (!record.sum || record.type_ != TControlType::ctComboBox || CText(record.Caption, withoutTotal))
        return {};
    return TgxCalcEditProperties{"0.######"}.DoPrepareDisplayValue(columnTotal(table, column));
}

} // namespace kivo
