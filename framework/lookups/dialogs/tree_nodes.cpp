#include "framework/lookups/dialogs/tree_nodes.h"

#include "framework/lookups/tree_elements.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace kivo::lookups {

namespace {

constexpr int elementRole = Qt::UserRole;
/// The data of a placeholder child.
constexpr qint64 placeholder = -1;

QTreeWidgetItem* newNode(QTreeWidget* tree, QTreeWidgetItem* parent, TgxTreeElement& element) {
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    node->setText(0, element.DisplayText());
    node->setData(0, elementRole, QVariant::fromValue(reinterpret_cast<quintptr>(&element)));
    return node;
}

bool isPlaceholder(const QTreeWidgetItem* node) {
    const QVariant data = node->data(0, elementRole);
    return data.userType() == QMetaType::LongLong && data.toLongLong() == placeholder;
}

/// Keeps the view from repainting while nodes are made.
class UpdateBracket {
public:
    explicit UpdateBracket(QTreeWidget* tree) : tree_(tree), enabled_(tree->updatesEnabled()) {
        tree_->setUpdatesEnabled(false);
    }
    ~UpdateBracket() { tree_->setUpdatesEnabled(enabled_); }

private:
    QTreeWidget* tree_;
    bool enabled_;
};

} // namespace

TgxTreeElement* elementOf(const QTreeWidgetItem* node) {
    if (!node || isPlaceholder(node))
        return nullptr;
    return reinterpret_cast<TgxTreeElement*>(node->data(0, elementRole).value<quintptr>());
}

QTreeWidgetItem* CreateNode(QTreeWidget* tree, QTreeWidgetItem* parent, TgxTreeElement* element, bool recursive) {
    if (!tree || !element || (recursive && !element->Found()))
        return nullptr;
    const UpdateBracket bracket(tree);
    QTreeWidgetItem* node = element->IsRoot() ? nullptr : newNode(tree, parent, *element);
    if (recursive || element->IsRoot()) {
        for (int i = 0; i < element->ItemCount(); ++i)
            CreateNode(tree, node, &element->Items(i), recursive);
    } else if (element->ItemCount() > 0) {
        auto* stub = new QTreeWidgetItem(node, {QStringLiteral("-1")});
        stub->setData(0, elementRole, QVariant::fromValue(placeholder));
    }
    return node;
}

void TreeExpandingEvent(QTreeWidgetItem* node) {
    TgxTreeElement* element = elementOf(node);
    if (!element)
        return;
    if (element->ItemCount() == 0) {
        qDeleteAll(node->takeChildren());
        return;
    }
    if (node->childCount() == 0 || (node->childCount() == 1 && isPlaceholder(node->child(0)))) {
        qDeleteAll(node->takeChildren());
        const bool recursive = element->Owner() && element->Owner()->Recursive();
        for (int i = 0; i < element->ItemCount(); ++i)
            CreateNode(node->treeWidget(), node, &element->Items(i), recursive);
    }
}

QTreeWidgetItem* FindNode(QTreeWidget* tree, const TgxTreeElement* element) {
    if (!tree || !element)
        return nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (elementOf(*it) == element)
            return *it;
    return nullptr;
}

QTreeWidgetItem* ExpandNodesToElement(QTreeWidget* tree, TgxTreeElement* element, bool createSibling) {
    if (!tree || !element)
        return nullptr;
    {
        const UpdateBracket bracket(tree);
        std::vector<TgxTreeElement*> ancestors;
        for (TgxTreeElement* up = element->Parent(); up && !up->IsRoot(); up = up->Parent())
            ancestors.insert(ancestors.begin(), up);
        const bool recursive = element->Owner() && element->Owner()->Recursive();
        QTreeWidgetItem* previous = nullptr;
        for (TgxTreeElement* ancestor : ancestors) {
            QTreeWidgetItem* node = FindNode(tree, ancestor);
            if (!node)
                node = createSibling ? CreateNode(tree, previous, ancestor, recursive)
                                     : newNode(tree, previous, *ancestor);
            if (!node)
                break;
            node->setExpanded(true);
            previous = node;
        }
        // The bare path opens whole. The tree a user browses is left as it is: its first branch may be vast.
        if (!createSibling && tree->topLevelItemCount() > 0)
            tree->expandAll();
    }
    return FindNode(tree, element);
}

void bindTree(QTreeWidget* tree) {
    QObject::connect(tree, &QTreeWidget::itemExpanded, tree, [](QTreeWidgetItem* node) { TreeExpandingEvent(node); });
}

} // namespace kivo::lookups
