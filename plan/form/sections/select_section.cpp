#include "plan/form/sections/sections.h"

#include "framework/core/ui.h"
#include "plan/form/sections/section_view.h"

#include <QBoxLayout>
#include <QHeaderView>

namespace kivo {
namespace {

class SectionChoiceModel : public QAbstractTableModel {
public:
    SectionChoiceModel(QObject* parent, TSelectSection& choice, Ui& ui)
        : QAbstractTableModel(parent), choice_(choice), ui_(ui) {}

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : choice_.GetCount(); }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 2; }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return QAbstractTableModel::flags(index) | (index.column() == 0 ? Qt::ItemIsEditable : Qt::NoItemFlags);
    }

    QVariant headerData(int section, Qt::Orientation, int role) const override {
        return role != Qt::DisplayRole ? QVariant() : section == 0 ? "Выбор" : "Заголовок раздела";
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        return index.column() == 0 ? QVariant(choice_.GetValue(index.row())) : choice_.sections[index.row()].Title;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int) override {
        return runGuarded(ui_, [&] { choice_.SetValue(index.row(), value.toBool()); });
    }

private:
    TSelectSection& choice_;
    Ui& ui_;
};

} // namespace

ControlWidgets CreateSelectSection(TComplexControl& control, FormContext& form, QWidget* parent) {
    auto* block = new QWidget(parent);
    auto* view = new PageGrid(block, 0, 20);
    nameEditor(*view, control);
    view->setModel(new SectionChoiceModel(view, *control.oss, form.ui));
    view->setCellEditor(0, {CellEditor::Kind::Check});
    view->setTabKeyNavigation(false);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    view->horizontalHeader()->setStretchLastSection(true);
    watchValue(*view, control, [view] { view->viewport()->update(); });

    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins({});
    layout->addWidget(blockCaption(block, control));
    layout->addWidget(view);
    return {nullptr, block};
}

} // namespace kivo
