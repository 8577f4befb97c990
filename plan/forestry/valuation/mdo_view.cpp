#include "plan/forestry/valuation/mdo_view.h"

#include "framework/core/errors.h"
#include "framework/core/text.h"
#include "framework/core/ui.h"
#include "plan/document/document.h"
#include "plan/forestry/valuation/calculation.h"
#include "plan/form/context.h"
#include "plan/parcels/plan_geometry.h"
#include "platform/mapbasic/mapinfo.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>

#include <map>

namespace kivo::forest {

/// A grid table as Qt shows it: the shown fields, the records of `rows` (all when it is not set).
class GridModel : public QAbstractTableModel {
public:
    GridModel(MdoControl& control, bool stands) : control_(control), stands_(stands) { refresh(); }

    const GridTable& table() const { return stands_ ? control_.stands() : control_.species(); }
    size_t record(int row) const { return rows_[size_t(row)]; }
    const GridField& field(int column) const { return table().fields[columns_[size_t(column)]]; }

    /// Shows the species rows of one stand, or all stands.
    void show(std::optional<int> stand) {
        stand_ = stand; // read only by fill()
        refresh();
    }
    void refresh() {
        beginResetModel();
        fill();
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(columns_.size());
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return field(section).caption;
        return {};
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid())
            return {};
        const Variant& value = table().records[record(index.row())][columns_[size_t(index.column())]];
        const GridField& shown = field(index.column());
        if (role == Qt::DisplayRole && shown.hasList) {
            for (const ListEntry& entry : shown.list)
                if (!entry.value.isNothing() && !value.isNothing() && V2I(entry.value) == V2I(value))
                    return entry.text;
            return QString();
        }
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return V2S(value);
        if (role == Qt::TextAlignmentRole && !value.isText())
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        const Qt::ItemFlags base = QAbstractTableModel::flags(index);
        const QString name = field(index.column()).name;
        const bool editable = stands_ ? control_.canEdit(record(index.row()), name) : name != "Lots_Id" && name != "Id";
        return editable ? base | Qt::ItemIsEditable : base;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole)
            return false;
        try {
            control_.setValue(table(), record(index.row()), field(index.column()).name, value.toString().trimmed());
        } catch (const EgxException&) {
            return false; // a text that is no number leaves the cell as it was
        }
        emit dataChanged(index.siblingAtColumn(0), index.siblingAtColumn(columnCount() - 1));
        return true;
    }

private:
    void fill() {
        const GridTable& t = table();
        columns_.clear();
        for (size_t at = 0; at < t.fields.size(); ++at)
            if (t.fields[at].shown)
                columns_.push_back(at);
        rows_.clear();
        const std::optional<size_t> owner = t.field("Lots_Id");
        for (size_t row = 0; row < t.records.size(); ++row)
            if (stands_ || !stand_ || V2I(t.value(row, owner)) == *stand_)
                rows_.push_back(row);
    }

    MdoControl& control_;
    bool stands_;
    std::optional<int> stand_ = -1;
    std::vector<size_t> columns_, rows_;
};

namespace {

/// Offers the entries of a code column's list; other columns are edited as text.
class ListDelegate : public QStyledItemDelegate {
public:
    explicit ListDelegate(GridModel& model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        const GridField& field = model_.field(index.column());
        if (!field.hasList)
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto* box = new QComboBox(parent);
        for (const ListEntry& entry : field.list)
            box->addItem(entry.text, entry.value.isNothing() ? QVariant() : QVariant(V2I(entry.value)));
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor))
            box->setCurrentIndex(box->findData(index.data(Qt::EditRole).toString().toInt()));
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor))
            model->setData(index, box->currentData().isValid() ? box->currentData().toString() : QString("0"));
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    GridModel& model_;
};

std::map<const Document*, MdoView*>& views() {
    static std::map<const Document*, MdoView*> all;
    return all;
}

QToolButton* toolButton(QWidget* parent, const char* name, const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(hint);
    button->setToolTip(hint);
    return button;
}

} // namespace

MdoView::MdoView(Document& document, Ui& ui, MapInfo& mapInfo, std::function<void()> recalculate, QWidget* parent)
    : QWidget(parent), document_(document), ui_(ui), control_(mapInfo),
      standModel_(std::make_unique<GridModel>(control_, true)),
      speciesModel_(std::make_unique<GridModel>(control_, false)), stands_(new QTableView), species_(new QTableView) {
    setObjectName("MDO");
    layOut(recalculate);
    followDocument();
    runGuarded(ui, [this] { reload(); });
}

/// The tool strip above the table of stands and, below it, the species of the current stand.
void MdoView::layOut(const std::function<void()>& recalculate) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    auto* strip = new QHBoxLayout;
    QToolButton* sort = toolButton(this, "SortBtn", "Сортировать по целевому использованию");
    QToolButton* fit = toolButton(this, "ApBfBtn", "Автоподбор ширины колонок");
    QToolButton* calc = toolButton(this, "CalcBtn", "Пересчет с учетом изменений");
    QToolButton* remove = toolButton(this, "DelBtn", "Удалить выбранный выдел");
    for (QToolButton* button : {sort, fit, calc, remove})
        strip->addWidget(button);
    strip->addStretch();
    layout->addLayout(strip);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    stands_->setObjectName("mdoStands");
    species_->setObjectName("mdoSpecies");
    stands_->setModel(standModel_.get());
    species_->setModel(speciesModel_.get());
    stands_->setItemDelegate(new ListDelegate(*standModel_, stands_));
    stands_->setSelectionBehavior(QAbstractItemView::SelectRows);
    stands_->setSelectionMode(QAbstractItemView::SingleSelection);
    splitter->addWidget(stands_);
    splitter->addWidget(species_);
    layout->addWidget(splitter, 1);

    connect(stands_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showSpeciesOfCurrentStand(); });
    connect(sort, &QToolButton::clicked, this, [this] { runGuarded(ui_, [this] { sortStands(); }); });
    connect(fit, &QToolButton::clicked, this, [this] { stands_->resizeColumnsToContents(); });
    connect(calc, &QToolButton::clicked, this, [this, recalculate] {
        if (recalculate)
            runGuarded(ui_, recalculate);
    });
    connect(remove, &QToolButton::clicked, this, [this] { runGuarded(ui_, [this] { deleteCurrentStand(); }); });
}

/// The stand tables follow the document: its parcels, its data file's loading and saving.
void MdoView::followDocument() {
    control_.onAttached = [this](bool attached) {
        if (!attached)
            return;
        standModel_->refresh();
        showSpeciesOfCurrentStand();
    };
    control_.GetParcelName = [this](int id) {
        if (const PlanGeometry* geometry = document_.geometryByName("NewParcel"))
            for (const Parcel& parcel : geometry->parcels)
                if (parcel.attr("CadastralNumber").toInt() == id)
                    return parcel.attr("Definition");
        return QString();
    };

    // Taking parcels puts their objects into "mdoGraphic", which the calculation reads.
    document_.subscribe(this, [this](const Change& change) {
        PlanGeometry* geometry = document_.geometryByName("NewParcel");
        if (change.kind != Change::Kind::Value || !change.control || change.control->geometry() != geometry ||
            !geometry || writingGraphics_ || document_.workFolder().isEmpty())
            return;
        const QScopedValueRollback writing(writingGraphics_, true);
        runGuarded(ui_, [&] { writeParcelGraphics(*geometry, document_.workFolder(), control_.mapInfo()); });
    });
    views()[&document_] = this;
    // The data file's reader and writer load and save the stand tables; the hooks outlive nothing of this view.
    QPointer<MdoView> self(this);
    const std::function<void()> loaded = document_.afterLoad, saved = document_.afterSave;
    document_.afterLoad = [self, loaded] {
        if (loaded)
            loaded();
        if (self)
            self->reload();
    };
    document_.afterSave = [self, saved] {
        if (saved)
            saved();
        if (self) {
            self->prepare();
            if (!self->control_.Save())
                self->ui_.Note("Изменения выделов не сохранены: в рабочей папке нет таблиц Lots.tab и "
                               "Lots_structure.tab.");
        }
    };
}

MdoView::~MdoView() {
    if (const auto found = views().find(&document_); found != views().end() && found->second == this)
        views().erase(found);
}

void MdoView::prepare() {
    control_.WorkPath = document_.workFolder();
    control_.MdoPath = mdoFolder(document_);
    control_.GroupCategoryProtect =
        EqualText(document_.GetValueByXSDPath("/DovoToGKN/Title/GroupCategoryProtect", true, 0), "true");
}

void MdoView::reload() {
    prepare();
    control_.Load();
    control_.ChangeLists();
    standModel_->refresh();
    if (standModel_->rowCount() > 0)
        stands_->selectRow(0);
    showSpeciesOfCurrentStand();
}

void MdoView::showSpeciesOfCurrentStand() {
    const QModelIndex current = stands_->currentIndex();
    if (!current.isValid() || current.row() >= standModel_->rowCount()) {
        speciesModel_->show(-1);
        return;
    }
    speciesModel_->show(V2I(control_.stands().value(standModel_->record(current.row()), "Id")));
}

void MdoView::sortStands() {
    const WaitCursor wait(ui_);
    prepare();
    control_.Save();
    control_.Load();
    standModel_->refresh();
    if (standModel_->rowCount() > 0)
        stands_->selectRow(0);
}

void MdoView::deleteCurrentStand() {
    const QModelIndex current = stands_->currentIndex();
    if (!current.isValid())
        return;
    const int row = current.row();
    const size_t record = standModel_->record(row);
    const GridTable& stands = control_.stands();
    if (!ui_.Ask(Format("Вы действительно хотите удалить выдел Id участка: %d Id: %d Квартал: %d Выдел: %d ?",
                        V2I(stands.value(record, "Parcel_Id")), V2I(stands.value(record, "Id")),
                        V2I(stands.value(record, "Kvart_Num")), V2I(stands.value(record, "Vydel_Num")))))
        return;
    prepare();
    control_.deleteStand(record);
    standModel_->refresh();
    if (standModel_->rowCount() > 0)
        stands_->selectRow(std::min(row, standModel_->rowCount() - 1));
    showSpeciesOfCurrentStand();
}

MdoControl* valuationControl(const Document& document) {
    const auto found = views().find(&document);
    return found == views().end() ? nullptr : &found->second->control();
}

void addValuation(FormExtensions& extensions, std::function<void(Document&)> recalculate) {
    extensions.controlKinds[TControlType::ctMdo] = [recalculate](TComplexControl&, FormContext& form,
                                                                 QWidget* parent) -> QWidget* {
        Document& document = form.document;
        return new MdoView(
            document, form.ui, attachMapInfo(), [recalculate, &document] { recalculate(document); }, parent);
    };
}

} // namespace kivo::forest
