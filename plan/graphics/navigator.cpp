#include "plan/graphics/field.h"

#include "framework/core/text.h"
#include "framework/ui/guard.h"
#include "framework/ui/icons.h"
#include "plan/parcels/editing.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QToolButton>
#include <QTreeWidget>

namespace kivo {

namespace {

enum Level { parcelLevel, contourLevel, ringLevel };

constexpr int numberRole = Qt::UserRole;    ///< the element's position among its siblings, as it was given
constexpr int isNewRole = Qt::UserRole + 1; ///< a new entry's number names no element

int levelOf(const QTreeWidgetItem* entry) {
    return entry->parent() ? levelOf(entry->parent()) + 1 : parcelLevel;
}

bool isOuterRing(const QTreeWidgetItem* entry) {
    return levelOf(entry) == ringLevel && entry->text(0).contains(parcel_text::outerRing);
}

QTreeWidgetItem* append(QTreeWidgetItem* parent, const QString& text, int number, bool isNew = false) {
    auto* entry = new QTreeWidgetItem(parent, {text});
    entry->setData(0, numberRole, number);
    entry->setData(0, isNewRole, isNew);
    return entry;
}

/// The element that an entry stands for; null for a new entry.
template <typename Element>
const Element* elementOf(const QTreeWidgetItem* entry, const std::vector<Element>& siblings) {
    return entry->data(0, isNewRole).toBool() ? nullptr : &siblings.at(entry->data(0, numberRole).toInt());
}

QString withBlank(const QString& text) {
    return isBlank(text) ? QString() : " " + Trim(text);
}

QString measuresText(const GeometryAttributes& element) {
    return " площадь: " + element.attr("Area") + " погрешность: " + element.attr("Inaccuracy") +
           withBlank(displayFormula(element.attr("Formula")));
}

/// Sets `reshaped` when the rings are not just those that were given.
Contour contourOf(const QTreeWidgetItem* entry, const Parcel& parcel, bool& reshaped) {
    const Contour* given = elementOf(entry, parcel.contours);
    const Contour source = given ? *given : makeContour();
    Contour contour = source;
    contour.rings.clear();
    reshaped = reshaped || !given || entry->childCount() != std::ssize(source.rings);
    for (int position = 0; position < entry->childCount(); ++position) {
        const EntitySpatial* ring = elementOf(entry->child(position), source.rings);
        contour.rings.push_back(ring ? *ring : makeRing(isOuterRing(entry->child(position))));
        reshaped = reshaped || !ring;
    }
    return contour;
}

} // namespace

TfrmNavigator::TfrmNavigator(const QString& caption, const PlanGeometry& geometry, const QString& objectType, Mode mode,
                             Ui& ui)
    : Dialog("frmNavigator", caption, 720, 420), geometry_(geometry), objectType_(objectType), ui_(ui),
      tree_(new QTreeWidget(this)) {
    tree_->setObjectName("tree");
    tree_->setHeaderHidden(true);
    tree_->setUniformRowHeights(true);
    tree_->header()->setStretchLastSection(false);
    tree_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    body().addWidget(tree_);
    fill(mode == Mode::Edit);
    if (mode == Mode::Edit)
        addButtons();
}

void TfrmNavigator::fill(bool withRings) {
    for (const Parcel& parcel : geometry_.parcels) {
        const int index = tree_->topLevelItemCount();
        QTreeWidgetItem* parcelEntry = append(
            tree_->invisibleRootItem(),
            parcel.attr("ObjectType", objectType_) + " Id: " + QString::number(index) +
                withBlank(parcel.attr("CadastralNumber")) + withBlank(parcel.attr("Definition")) + measuresText(parcel),
            index);
        for (const Contour& contour : parcel.contours) {
            QTreeWidgetItem* contourEntry =
                append(parcelEntry, "Контур " + contour.attr("NumberRecord") + measuresText(contour),
                       parcelEntry->childCount());
            for (int ring = 0; withRings && ring < std::ssize(contour.rings); ++ring) {
                const QString kind = contour.rings[ring].attr("BoundType", parcel_text::outerRing);
                append(contourEntry, kind.contains(parcel_text::outerRing) ? kind : Format("%s (%d)", kind, ring + 1),
                       ring);
            }
        }
    }
    tree_->expandAll();
}

void TfrmNavigator::addButtons() {
    int position = 0;
    const auto add = [&](const char* name, const char* picture, const char* hint, std::function<void()> command) {
        QToolButton* button = toolButton(this, name, picture, hint);
        strip().insertWidget(position++, button);
        connectGuarded(button, &QToolButton::clicked, this, ui_, std::move(command));
    };
    add("BtnUp", "up", "Переместить строку вверх", [this] { moveEntry(-1); });
    add("BtnDown", "down", "Переместить строку вниз", [this] { moveEntry(1); });
    add("BtnAdd", "add", "Добавить строку", [this] { BtnAddClick(); });
    add("BtnAddCHild", "add-child", "Добавить вложенную строку", [this] { BtnAddCHildClick(); });
    add("BtnDel", "delete", "Удалить строку", [this] { BtnDelClick(); });
}

QTreeWidgetItem* TfrmNavigator::selNode() const {
    return tree_->selectedItems().value(0);
}

int TfrmNavigator::nextNumber(int level) const {
    int greatest = 0;
    for (QTreeWidgetItemIterator entry(tree_); *entry; ++entry)
        if (levelOf(*entry) == level)
            greatest = std::max(greatest, (*entry)->data(0, numberRole).toInt());
    return greatest + 1;
}

/// Below `parent`, or at the top when that is null; a parcel or a contour comes with what it needs inside.
void TfrmNavigator::addEntry(QTreeWidgetItem* parent) {
    const int level = parent ? levelOf(parent) + 1 : parcelLevel;
    const int number = nextNumber(level);
    QString text = "Контур";
    if (level == parcelLevel)
        text = objectType_ + " Id: " + QString::number(number);
    else if (level == ringLevel)
        text = parent->childCount() == 0 ? parcel_text::outerRing : Format("%s (%d)", parcel_text::innerRing, number);
    QTreeWidgetItem* entry = append(parent ? parent : tree_->invisibleRootItem(), text, number, true);
    if (level != ringLevel)
        addEntry(entry);
    if (parent)
        parent->setExpanded(true);
}

void TfrmNavigator::BtnAddClick() {
    if (selNode() || tree_->topLevelItemCount() == 0)
        addEntry(selNode() ? selNode()->parent() : nullptr);
}

void TfrmNavigator::BtnAddCHildClick() {
    if (selNode() && levelOf(selNode()) == ringLevel)
        ui_.Note("На этом уровне нельзя добавить вложенные строки.");
    else if (selNode())
        addEntry(selNode());
}

void TfrmNavigator::BtnDelClick() {
    QTreeWidgetItem* entry = selNode();
    if (!entry || !ui_.Ask(Format("Удалять \"%s\"?", entry->text(0))))
        return;
    // An outer boundary cannot go alone.
    delete (isOuterRing(entry) ? entry->parent() : entry);
    tree_->clearSelection();
}

void TfrmNavigator::moveEntry(int step) {
    QTreeWidgetItem* entry = selNode();
    if (!entry)
        return;
    QTreeWidgetItem* parent = entry->parent() ? entry->parent() : tree_->invisibleRootItem();
    const int from = parent->indexOfChild(entry);
    const QTreeWidgetItem* neighbour = parent->child(from + step);
    if (!neighbour || isOuterRing(step < 0 ? neighbour : entry))
        return;
    parent->insertChild(from + step, parent->takeChild(from));
    tree_->setCurrentItem(entry);
    tree_->expandRecursively(tree_->currentIndex());
}

TfrmNavigator::Result TfrmNavigator::outcome() const {
    Result result;
    for (int index = 0; index < tree_->topLevelItemCount(); ++index) {
        const QTreeWidgetItem* entry = tree_->topLevelItem(index);
        const Parcel* given = elementOf(entry, geometry_.parcels);
        const Parcel source = given ? *given : makeParcel(objectType_);
        Parcel& parcel = result.parcels.emplace_back(source);
        parcel.contours.clear();
        bool reshaped = entry->childCount() != std::ssize(source.contours);
        for (int position = 0; position < entry->childCount(); ++position)
            parcel.contours.push_back(contourOf(entry->child(position), source, reshaped));
        if (given && reshaped)
            result.reshaped.push_back(index);
    }
    return result;
}

int TfrmNavigator::chosenParcel() const {
    QTreeWidgetItem* entry = selNode();
    while (entry && entry->parent())
        entry = entry->parent();
    return tree_->indexOfTopLevelItem(entry);
}

const GeometryAttributes* TfrmNavigator::chosenElement() const {
    const QTreeWidgetItem* entry = selNode();
    if (!entry || levelOf(entry) == ringLevel)
        return nullptr;
    if (!entry->parent())
        return elementOf(entry, geometry_.parcels);
    const Parcel* parcel = elementOf(entry->parent(), geometry_.parcels);
    return parcel ? elementOf(entry, parcel->contours) : nullptr;
}

QString chooseFormula(const PlanGeometry& geometry, Ui& ui) {
    TfrmNavigator chooser("Выбор формулы из графики", geometry, parcel_text::landParcel, TfrmNavigator::Mode::Choose,
                          ui);
    const GeometryAttributes* chosen = chooser.run() ? chooser.chosenElement() : nullptr;
    if (!chosen)
        return {};
    const QString formula = displayFormula(Trim(chosen->attr("Formula")));
    if (formula.isEmpty())
        ui.Note("Формула не найдена.");
    return formula;
}

} // namespace kivo
