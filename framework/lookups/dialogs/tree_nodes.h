#pragma once

// The nodes of a tree view over a tree collection: one node per element, the element in the node's data; a branch
// not yet opened holds one placeholder child ("-1"), replaced by the real children when it is expanded.

#include <QtGlobal>

class QTreeWidget;
class QTreeWidgetItem;

namespace kivo::lookups {

class TgxTreeElement;

/// The element a node shows; null for the placeholder or no node.
TgxTreeElement* elementOf(const QTreeWidgetItem* node);
/// The element's node under `parent` (at the top level without one); for the root, its children's nodes and null.
/// `recursive` makes the whole subtree at once, of the elements a search found; otherwise a branch gets its
/// placeholder.
QTreeWidgetItem* CreateNode(QTreeWidget* tree, QTreeWidgetItem* parent, TgxTreeElement* element, bool recursive);
/// Fills an expanded node's children in place of its placeholder; real children stay as they are.
void TreeExpandingEvent(QTreeWidgetItem* node);
/// Makes the element's ancestors' nodes from the top down and opens them: with `createSibling` each with its
/// brothers (as the tree shows them), else as a bare path. The element's node, or null.
QTreeWidgetItem* ExpandNodesToElement(QTreeWidget* tree, TgxTreeElement* element, bool createSibling);
/// The first node, in display order, of that element.
QTreeWidgetItem* FindNode(QTreeWidget* tree, const TgxTreeElement* element);
/// Routes the tree's expanding to TreeExpandingEvent.
void bindTree(QTreeWidget* tree);

} // namespace kivo::lookups
