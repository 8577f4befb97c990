#include "plan/form/address/kladr_picker.h"

#include "framework/core/paths.h"
#include "framework/core/ui.h"
#include "framework/ui/dialog.h"
#include "plan/address/kladr/kladr_import.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace kivo {
namespace {

constexpr int codeColumn = 2;

/// The classifier as a tree whose branches are read when they are opened.
class KladrPicker : public Dialog {
public:
    explicit KladrPicker(Ui& ui) : Dialog("kladrPicker", "Классификатор адресов (КЛАДР)", 720, 460), ui_(ui) {
        tree_->setObjectName("entries");
        tree_->setHeaderLabels({"Наименование", "Тип", "Код КЛАДР", "ОКАТО", "Индекс"});
        tree_->setUniformRowHeights(true);
        tree_->header()->setStretchLastSection(false);
        tree_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        tree_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
        warning_->setObjectName("sampleWarning");
        warning_->setWordWrap(true);
        body().addWidget(warning_);
        body().addWidget(tree_);

        connect(tree_, &QTreeWidget::itemExpanded, this,
                [this](QTreeWidgetItem* item) { runGuarded(ui_, [&] { fillBranch(*item); }); });
        connect(tree_, &QTreeWidget::currentItemChanged, this,
                [this](QTreeWidgetItem* item) { okButton().setEnabled(item != nullptr); });
        connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
            if (item->childIndicatorPolicy() != QTreeWidgetItem::ShowIndicator)
                accept();
        });
        connect(addButton("import", "Загрузить КЛАДР..."), &QPushButton::clicked, this,
                [this] { runGuarded(ui_, [this] { importTables(); }); });
        okButton().setEnabled(false);
        warning_->hide();
        tree_->setFocus();
    }

    void openStore(const QString& code) {
        tree_->clear();
        store_.emplace(KladrStore::defaultFolder());
        warning_->setVisible(store_->isSample());
        addEntries(*tree_->invisibleRootItem(), store_->regions());

        QTreeWidgetItem* item = tree_->invisibleRootItem();
        for (const KladrEntry& entry : store_->pathTo(code)) {
            fillBranch(*item);
            int row = 0;
            while (item->child(row)->text(codeColumn) != entry.code)
                ++row;
            item = item->child(row);
        }
        if (item != tree_->invisibleRootItem()) {
            tree_->setCurrentItem(item);
            tree_->scrollToItem(item, QAbstractItemView::PositionAtCenter);
        }
    }

    std::optional<KladrChoice> choice() {
        const auto path =
            tree_->currentItem() ? store_->pathTo(tree_->currentItem()->text(codeColumn)) : std::vector<KladrEntry>();
        if (path.empty())
            return std::nullopt;
        return KladrChoice{path.back().code, path.back().okato, path.back().postalCode, path};
    }

private:
    void addEntries(QTreeWidgetItem& parent, const std::vector<KladrEntry>& entries) {
        QList<QTreeWidgetItem*> items;
        for (const KladrEntry& entry : entries) {
            items << new QTreeWidgetItem(
                {entry.name, store_->typeName(entry), entry.code, entry.okato, entry.postalCode});
            if (!entry.level() || store_->hasChildren(entry.code))
                items.back()->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        }
        parent.addChildren(items);
    }

    void fillBranch(QTreeWidgetItem& item) {
        if (item.childCount() == 0)
            addEntries(item, store_->children(item.text(codeColumn)));
    }

    void importTables() {
        const QString file = ui_.openFile("Выберите таблицу KLADR.DBF", {}, "Таблицы КЛАДР (*.dbf *.DBF)");
        if (file.isEmpty())
            return;
        importKladr(ExtractFilePath(file), KladrStore::defaultFolder(), ui_);
        openStore({});
    }

    Ui& ui_;
    std::optional<KladrStore> store_;
    QTreeWidget* tree_ = new QTreeWidget(this);
    QLabel* warning_ = new QLabel("<b>Это учебный образец с вымышленными адресами.</b> Для работы скачайте таблицы "
                                  "КЛАДР с сайта налоговой службы и нажмите «Загрузить КЛАДР».",
                                  this);
};

} // namespace

std::optional<KladrChoice> ShowKladr(Ui& ui, const QString& schemaFolder, const QString& code) {
    if (!ensureKladrStore(schemaFolder, ui))
        return std::nullopt;
    KladrPicker picker(ui);
    // A damaged copy is reported, and the picker still opens: its button builds a new one.
    runGuarded(ui, [&] { picker.openStore(code); });
    return picker.run() ? picker.choice() : std::nullopt;
}

} // namespace kivo
