#include "plan/form/dialogs/pickers.h"

#include "framework/core/text.h"
#include "framework/ui/placement.h"
#include "plan/document/edit/field_rules.h"
#include "plan/form/dialogs/klass_dialog.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace kivo {
namespace {

/// A classifier as a tree, with the whole text of the chosen item below it.
class ClassifierTree : public TfrmKlass {
public:
    ClassifierTree(Ui& ui, const ValueList& list, const QString& caption)
        : TfrmKlass(ui, "Классификатор: " + caption, 720, 520), list_(list), tree_(new QTreeWidget(this)) {
        tree_->setObjectName("tree");
        tree_->setHeaderHidden(true);
        tree_->setUniformRowHeights(true);
        tree_->setExpandsOnDoubleClick(false);
        tree_->setRootIsDecorated(std::ranges::any_of(list.items(), [](const auto& item) { return item.parent >= 0; }));
        for (const ValueList::Item& item : list.items()) {
            auto* node = item.parent < 0 ? new QTreeWidgetItem(tree_) : new QTreeWidgetItem(nodes_[item.parent]);
            node->setText(0, item.Value.simplified());
            node->setData(0, Qt::UserRole, int(nodes_.size()));
            nodes_.push_back(node);
        }
        auto* txtText = new QPlainTextEdit(this);
        txtText->setObjectName("txtText");
        txtText->setReadOnly(true);
        txtText->setFocusPolicy(Qt::ClickFocus);
        txtText->setFixedHeight(scaled(70));
        body().addWidget(tree_, 1);
        body().addWidget(txtText);
        addSearch([this](const QString& text, bool forwards) { find(text, forwards); });

        okButton().setEnabled(false);
        connect(tree_, &QTreeWidget::itemSelectionChanged, this, [this, txtText] {
            txtText->setPlainText(chosen() ? chosen()->Value : QString());
            okButton().setEnabled(chosen() != nullptr);
        });
        connect(tree_, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
        tree_->setFocus();
    }

    void start(const QString& code, bool expand) {
        // A municipal district is stored without the three zeros that end its code in the classifier.
        const ValueList::Item* item = list_.FindItemByCode(code);
        if (!item && !code.isEmpty())
            item = list_.FindItemByCode(code + "000");
        if (item)
            choose(nodes_[item - list_.items().data()]);
        else if (expand && !nodes_.empty())
            nodes_.front()->setExpanded(true);
    }

    const ValueList::Item* chosen() const {
        const QTreeWidgetItem* node = selnode();
        return node ? &list_.items()[node->data(0, Qt::UserRole).toInt()] : nullptr;
    }

private:
    QTreeWidgetItem* selnode() const { return tree_->selectedItems().value(0); }

    void choose(QTreeWidgetItem* node) {
        node->setExpanded(true);
        tree_->setCurrentItem(node, 0, QItemSelectionModel::ClearAndSelect);
        tree_->scrollToItem(node);
    }

    void find(const QString& text, bool forwards) {
        std::vector<QTreeWidgetItem*> order;
        for (QTreeWidgetItemIterator node(tree_); *node; ++node)
            order.push_back(*node);
        if (!forwards)
            std::ranges::reverse(order);
        const auto start = selnode() ? std::ranges::find(order, selnode()) + 1 : order.begin();
        const auto found =
            std::find_if(start, order.end(), [&](const auto* node) { return FText(text, node->text(0)); });
        if (found != order.end())
            choose(*found);
    }

    const ValueList& list_;
    QTreeWidget* tree_;
    std::vector<QTreeWidgetItem*> nodes_; ///< in the order of the list's items
};

} // namespace

std::optional<QString> GetFromKlass(FormContext& form, const ValueList& list, const QString& value,
                                    const QString& caption, bool expand) {
    const ValueList offered = offeredItems(form.document, list);
    ClassifierTree dialog(form.ui, offered, caption);
    dialog.start(classifierCode(value), expand);
    if (!dialog.run() || !dialog.chosen())
        return std::nullopt;
    return pickedValue(list, *dialog.chosen());
}

} // namespace kivo
