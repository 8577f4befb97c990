#include "framework/ui/dialog.h"
#include "framework/ui/icons.h"
#include "plan/editor/manager/manager.h"
#include "plan/editor/widgets.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QTreeWidget>

namespace kivo {

std::optional<DocumentKind> chooseKind(const DocumentKinds& kinds) {
    Dialog dialog("kindChooser", "Выбор вида документа", 560, 460);
    auto* tree = namedChild<QTreeWidget>(&dialog, "kinds");
    tree->setHeaderHidden(true);
    dialog.body().addWidget(tree);

    QHash<const QTreeWidgetItem*, DocumentKind> kindOf;
    QTreeWidgetItem* group = nullptr;
    for (const DocumentKind& kind : kinds.all()) {
        if (!group || group->text(0) != kind.group) {
            group = new QTreeWidgetItem(tree, {kind.group});
            group->setIcon(0, icon("folder"));
        }
        auto* item = new QTreeWidgetItem(group, {kind.caption});
        item->setIcon(0, icon("document"));
        item->setToolTip(0, kind.caption);
        kindOf.insert(item, kind);
        if (kindOf.size() == 1)
            tree->setCurrentItem(item);
    }
    tree->expandAll();
    tree->setFocus();

    const auto isKindChosen = [&] { return kindOf.contains(tree->currentItem()); };
    // Ends before the tree does, which still signals while it is destroyed.
    const QObject connections;
    QObject::connect(tree, &QTreeWidget::currentItemChanged, &connections,
                     [&] { dialog.okButton().setEnabled(isKindChosen()); });
    QObject::connect(tree, &QTreeWidget::itemDoubleClicked, &connections, [&] { dialog.okButton().click(); });
    return dialog.run() && isKindChosen() ? std::optional(kindOf[tree->currentItem()]) : std::nullopt;
}

} // namespace kivo
