#include "framework/core/text.h"
#include "framework/core/ui.h"
#include "framework/ui/check_list.h"
#include "framework/ui/edits.h"
#include "plan/document/document.h"
#include "plan/forestry/declaration/copy.h"
#include "plan/forestry/form/form_parts.h"
#include "plan/form/builder/binding.h"
#include "plan/form/context.h"
#include "plan/form/sections/table_actions.h"

#include <QMenu>

namespace kivo::forest {
namespace {

// The positions of the declaration's tables are the numbers by which one is copied into another.
int declarationTableNumber(const TComplexControl& section) {
    const auto tables = copyableDeclarationTables();
    for (int number = 0; number < int(tables.size()); ++number) {
        if (EqualText(section.XSDPath, tables[size_t(number)].first))
            return number;
    }
    return -1;
}

void ImportDeclarationTable(int target, FormContext& form) {
    const auto tables = copyableDeclarationTables();
    TfrmCheckList list("Выберите откуда будете импортировать", 800);
    for (int number = 0; number < int(tables.size()); ++number) {
        if (number != target)
            list.addItem(tables[size_t(number)].second);
    }
    if (!list.run() || list.checkedItems().isEmpty())
        return;
    const int position = list.checkedItems().front();
    const WaitCursor wait(form.ui);
    CopyDeclarationTable(form.document, target, position < target ? position : position + 1);
}

} // namespace

TableMenuPart fillTableMenu(QMenu& menu, SectionView& view, FormContext& form) {
    const auto add = [&](const QString& caption, std::function<void()> command) {
        addMenuCommand(menu, view, form.ui, caption, std::move(command));
    };
    Table& table = view.table();
    const TComplexControl& section = table.owner();
    if (EqualText(section.XSDPath, "/forestDevelopmentProject/allTaxationUnits")) {
        constexpr int landCategory = 3;
        add("Выбрать все выдела", [&view] { view.selectRecords([](int) { return true; }); });
        add("Выбрать все лесные выдела", [&view, &table] {
            view.selectRecords([&table](int record) { return EqualText(table.text(record, landCategory), "лесной"); });
        });
        add("Отменить выбор", [&view] { view.clearSelection(); });
        return TableMenuPart::Whole;
    }
    const int number = declarationTableNumber(section);
    if (number < 0 && !EqualText(section.XSDPath, "/forestDeclaration/coordTable"))
        return TableMenuPart::None;
    if (number >= 0)
        add("Копировать приложение", [number, &form] { ImportDeclarationTable(number, form); });
    add("Удалить все", [&table, &form] {
        if (form.ui.Ask(Format("Удалить все записи из \"%s\"? Вы уверены?", sectionTitle(table.owner()))))
            table.setRowCount(0);
    });
    return TableMenuPart::Own;
}

} // namespace kivo::forest
