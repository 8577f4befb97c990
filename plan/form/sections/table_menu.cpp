#include "plan/form/sections/table_actions.h"

#include "framework/core/text.h"
#include "framework/ui/check_list.h"
#include "framework/ui/edits.h"
#include "framework/ui/guard.h"
#include "plan/document/edit/table_commands.h"
#include "plan/form/builder/binding.h"
#include "plan/form/defaults/field_menu.h"

#include <QMenu>

namespace kivo {
namespace {

// The positions of the declaration's tables are the numbers by which one is copied into another.
int declarationTableNumber(const TComplexControl& section, const FormContext& form) {
    const auto& tables = form.extensions.declarationTables;
    for (int number = 0; number < int(tables.size()); ++number) {
        if (EqualText(section.XSDPath, tables[size_t(number)].first))
            return number;
    }
    return -1;
}

void ImportDeclarationTable(int target, FormContext& form) {
    TfrmCheckList list("Выберите откуда будете импортировать", 800);
    const auto& tables = form.extensions.declarationTables;
    for (int number = 0; number < int(tables.size()); ++number) {
        if (number != target)
            list.addItem(tables[size_t(number)].second);
    }
    if (!list.run() || list.checkedItems().isEmpty())
        return;
    const int position = list.checkedItems().front();
    const WaitCursor wait(form.ui);
    form.extensions.CopyDeclarationTable(target, position < target ? position : position + 1);
}

void fillMenu(QMenu& menu, SectionView& view, QWidget& totals, FormContext& form) {
    const auto add = [&](const QString& caption, std::function<void()> command) {
        connectGuarded(menu.addAction(caption), &QAction::triggered, &view, form.ui, std::move(command));
    };
    Table& table = view.table();
    TComplexControl& section = table.owner();
    add("Отменить сортировку", [&view] { view.clearSorting(); });

    if (EqualText(section.XSDPath, "/forestDevelopmentProject/allTaxationUnits")) {
        constexpr int landCategory = 3;
        add("Выбрать все выдела", [&view] { view.selectRecords([](int) { return true; }); });
        add("Выбрать все лесные выдела", [&view, &table] {
            view.selectRecords([&table](int record) { return EqualText(table.text(record, landCategory), "лесной"); });
        });
        add("Отменить выбор", [&view] { view.clearSelection(); });
        return;
    }
    const int number = declarationTableNumber(section, form);
    if (number >= 0 || EqualText(section.XSDPath, "/forestDeclaration/coordTable")) {
        if (number >= 0 && form.extensions.CopyDeclarationTable)
            add("Копировать приложение", [number, &form] { ImportDeclarationTable(number, form); });
        add("Удалить все", [&table, &form] {
            if (form.ui.Ask(Format("Удалить все записи из \"%s\"? Вы уверены?", sectionTitle(table.owner()))))
                table.setRowCount(0);
        });
    } else {
        addDefaultsActions(menu, section, form.prompts, form.ui);
    }
    if (section.type_ == TControlType::ctGrid)
        add("Показать/скрыть итоги", [&totals] { totals.setVisible(totals.isHidden()); });
}

} // namespace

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
