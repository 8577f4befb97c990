#include "plan/graphics/field.h"

#include "framework/core/settings.h"
#include "framework/core/text.h"
#include "framework/geometry/coordsys/coord_sys.h"
#include "framework/ui/guard.h"
#include "framework/ui/icons.h"
#include "framework/ui/placement.h"
#include "plan/document/document.h"
#include "plan/parcels/editing.h"

#include <QBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>

namespace kivo {

namespace {

enum Levels { withContours = 2, withRings = 3, withPoints = 4 };

/// The rings at or below a place.
std::vector<GeometryPlace> ringsOf(const PlanGeometry& geometry, const GeometryPlace& place) {
    std::vector<GeometryPlace> rings;
    const Parcel* parcel = geometry.GetParcelData(place.parcel);
    for (int contour = 0; parcel && contour < std::ssize(parcel->contours); ++contour)
        for (int ring = 0; ring < std::ssize(parcel->contours[contour].rings); ++ring)
            if ((place.contour < 0 || place.contour == contour) && (place.ring < 0 || place.ring == ring))
                rings.push_back({place.parcel, contour, ring});
    return rings;
}

/// An unknown system differs from none. Degrees among metres are refused later, so they need no question.
bool inOtherSystem(const PlanGeometry& geometry, const HostSelection& selection) {
    const auto present = CoordSys::parse(geometry.miCSClause());
    const auto selected = CoordSys::parse(selection.coordSysClause);
    return present && selected && *present != *selected && geometry.isGeographic() == selection.geographic;
}

std::vector<GeometryPlace> treeRows(const PlanGeometry& geometry, int levels) {
    std::vector<GeometryPlace> rows;
    for (int parcel = 0; parcel < geometry.GetParcelCount(); ++parcel) {
        rows.push_back({parcel});
        const std::vector<Contour>& contours = geometry.parcels[parcel].contours;
        for (int contour = 0; levels >= withContours && contour < std::ssize(contours); ++contour) {
            rows.push_back({parcel, contour});
            for (int ring = 0; levels >= withRings && ring < std::ssize(contours[contour].rings); ++ring)
                rows.push_back({parcel, contour, ring});
        }
    }
    return rows;
}

} // namespace

TObjGraphic::TObjGraphic(TComplexControl& control, FormContext& form, SelectionSource selection, QWidget* parent)
    : QWidget(parent), control_(control), form_(form), selection_(std::move(selection)), editor_(control, form.ui),
      parcels_(new GeometryTable(this, "parcels", treeColumns(editor_, form), form.ui)),
      points_(new GeometryTable(this, "points", pointColumns(editor_), form.ui)),
      bounds_(new GeometryTable(this, "bounds", boundaryColumns(editor_), form.ui)) {
    MakeControls();
    connect(parcels_->view().selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TObjGraphic::Grid2Refresh);
    for (GeometryTable* details : {points_, bounds_})
        connect(details->view().selectionModel(), &QItemSelectionModel::currentChanged, this,
                &TObjGraphic::enableButtons);
    connect(tabs_, &QTabWidget::currentChanged, this, &TObjGraphic::enableButtons);
    form.document.subscribe(this, [this](const Change& change) {
        if (change.kind == Change::Kind::Value && change.control == &control_)
            Grid1Refresh();
    });
    Grid1Refresh();
}

TObjGraphic::~TObjGraphic() {
    // An open cell editor would post its text on losing the focus, when the field is already half gone.
    for (GeometryTable* table : {parcels_, points_, bounds_})
        table->view().reset();
}

QToolButton* TObjGraphic::addButton(QBoxLayout& bar, const char* name, const char* picture, const QString& hint,
                                    void (TObjGraphic::*command)()) {
    QToolButton* button = toolButton(this, name, picture, hint);
    bar.addWidget(button);
    connectGuarded(button, &QToolButton::clicked, this, form_.ui, [this, command] {
        for (GeometryTable* table : {parcels_, points_, bounds_})
            table->view().commitEditor();
        (this->*command)();
    });
    return button;
}

void TObjGraphic::MakeControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    layout->addLayout(bar);

    QToolButton* take = addButton(*bar, "takeSelection", "take-selection", "Взять объекты, выбранные в окне карты",
                                  &TObjGraphic::takeSelection);
    take->setText("Взять из ГИС");
    take->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    addButton(*bar, "navigator", "tree", "Навигатор графики", &TObjGraphic::showNavigator);
    const auto hasParcels = [this] { return parcels_->rowCount() > 0; };
    conditionalButtons_ = {
        {addButton(*bar, "deleteParcel", "delete", "Удалить объект", &TObjGraphic::deleteParcel), hasParcels},
        {addButton(*bar, "deleteAll", "clear", "Удалить все объекты", &TObjGraphic::deleteAll), hasParcels}};
    summary_ = new QLabel(this);
    summary_->setObjectName("summary");
    bar->addStretch();
    bar->addWidget(summary_);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(&parcels_->view());
    splitter->addWidget(makeDetails());
    splitter->setSizes({1000, 1100});
    layout->addWidget(splitter, 1);
    tabs_->setHidden(control_.graphic.LevelsCount < withPoints);
}

QWidget* TObjGraphic::makeDetails() {
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("details");
    tabs_->setDocumentMode(true);
    tabs_->addTab(&points_->view(), "Поворотные точки");
    tabs_->addTab(&bounds_->view(), "Части границ");

    auto* corner = new QWidget(tabs_);
    auto* bar = new QHBoxLayout(corner);
    bar->setContentsMargins(0, 0, 0, 0);
    conditionalButtons_.emplace_back(addButton(*bar, "addPoint", "add", "Добавить точку", &TObjGraphic::addPoint),
                                     [this] { return &shownDetails() == points_ && focusedRing(); });
    conditionalButtons_.emplace_back(
        addButton(*bar, "deletePoint", "delete", "Удалить точку", &TObjGraphic::deletePoint),
        [this] { return &shownDetails() == points_ && points_->rowCount() > 0; });
    conditionalButtons_.emplace_back(
        addButton(*bar, "copyToAll", "group-edit", "Скопировать значение во все строки", &TObjGraphic::copyToAllRows),
        [this] {
            const QModelIndex cell = shownDetails().view().currentIndex();
            return cell.isValid() && shownDetails().column(cell.column()).isShared;
        });
    tabs_->setCornerWidget(corner);
    return tabs_;
}

void TObjGraphic::Grid1Refresh() {
    const PlanGeometry& geometry = editor_.geometry();
    parcels_->setPlaces(treeRows(geometry, control_.graphic.LevelsCount));
    summary_->setText(Format("Объектов: %d", geometry.GetParcelCount()));
    summary_->setToolTip(geometry.miCSClause().toHtmlEscaped());
    Grid2Refresh();
}

void TObjGraphic::Grid2Refresh() {
    std::vector<GeometryPlace> points;
    std::vector<GeometryPlace> bounds;
    for (GeometryPlace place : ringsOf(editor_.geometry(), parcels_->focusedPlace())) {
        const EntitySpatial& ring = editor_.ring(place);
        for (place.item = 0; place.item < std::ssize(ring.ordinates); ++place.item)
            points.push_back(place);
        for (place.item = 0; place.item < std::ssize(ring.bounds); ++place.item)
            bounds.push_back(place);
    }
    points_->setPlaces(std::move(points));
    bounds_->setPlaces(std::move(bounds));
    enableButtons();
}

void TObjGraphic::enableButtons() {
    for (const auto& [button, isUsable] : conditionalButtons_)
        button->setEnabled(isUsable());
}

GeometryTable& TObjGraphic::shownDetails() const {
    return tabs_->currentIndex() == 0 ? *points_ : *bounds_;
}

std::optional<GeometryPlace> TObjGraphic::focusedRing() const {
    if (points_->focusedPlace().item >= 0)
        return points_->focusedPlace();
    const std::vector<GeometryPlace> rings = ringsOf(editor_.geometry(), parcels_->focusedPlace());
    return rings.empty() ? std::nullopt : std::optional(rings.front());
}

void TObjGraphic::takeSelection() {
    if (gisType() == TGisType::gtGeomedia) {
        form_.ui.Note("Объекты из ГИС GeoMedia взять нельзя. Выберите другую ГИС в настройках.");
        return;
    }
    const HostSelection selection = selection_();
    if (selection.features.empty()) {
        // The user goes to select on the map, which this window is not to hide.
        placeBesideHost(*window(), 1.0 / 3);
        form_.ui.Note("В окне карты не выбрано ни одного объекта. Выделите объекты на карте и снова нажмите «Взять "
                      "из ГИС».");
        return;
    }
    const int present = editor_.geometry().GetParcelCount();
    Button replace = Button::No;
    if (present > 0 && !selection.features.empty())
        replace = form_.ui.messageBox("Заменить имеющиеся объекты выбранными?\nПри ответе \"Нет\" выбранные объекты "
                                      "будут добавлены к имеющимся.",
                                      DialogType::Confirmation, {Button::Yes, Button::No, Button::Cancel}, Button::No);
    if (replace == Button::Cancel)
        return;
    if (present > 0 && replace == Button::No && !selection.features.empty() &&
        inOtherSystem(editor_.geometry(), selection) &&
        !form_.ui.Ask("Система координат выбранных объектов отличается от системы координат имеющихся. Координаты не "
                      "пересчитываются. Все равно добавить?"))
        return;
    const WaitCursor wait(form_.ui);
    editor_.take(selection, replace == Button::Yes);
    parcels_->focusPlace({replace == Button::Yes ? 0 : present});
}

void TObjGraphic::showNavigator() {
    const TGroupControl* section = form_.document.GroupByIndex(control_.GroupNumber);
    TfrmNavigator navigator("Навигатор графики: " + (section ? section->caption() : QString()), editor_.geometry(),
                            editor_.ObjectTypeStr(), TfrmNavigator::Mode::Edit, form_.ui);
    if (!navigator.run())
        return;
    TfrmNavigator::Result result = navigator.outcome();
    if (result.parcels != editor_.geometry().parcels)
        editor_.setParcels(std::move(result.parcels), result.reshaped);
    parcels_->focusPlace({navigator.chosenParcel()});
}

void TObjGraphic::deleteParcel() {
    const int index = parcels_->focusedPlace().parcel;
    const Parcel* parcel = editor_.geometry().GetParcelData(index);
    if (!parcel)
        return;
    const QString name = CombineStr(parcel->attr("ObjectType", editor_.ObjectTypeStr()), " ",
                                    CombineStr(parcel->attr("CadastralNumber"), " ", parcel->attr("Definition")));
    if (!form_.ui.Ask(Format("Удалять \"%s\"?", name)))
        return;
    std::vector<Parcel> parcels = editor_.geometry().parcels;
    parcels.erase(parcels.begin() + index);
    editor_.setParcels(std::move(parcels));
}

void TObjGraphic::deleteAll() {
    if (form_.ui.Ask("Удалить все объекты?"))
        editor_.setParcels({});
}

void TObjGraphic::addPoint() {
    std::optional<GeometryPlace> place = focusedRing();
    if (!place)
        return;
    editor_.reshape(*place, [&](EntitySpatial& ring) {
        // A line stays a line; a ring that is being typed in closes with its third point.
        const bool open = !ring.isClosed() && ring.ordinates.size() > 2;
        place->item =
            static_cast<int>(insertPoint(ring, std::max(place->item, 0), form_.document.settings.fPolPos, open));
    });
    points_->focusPlace(*place);
}

void TObjGraphic::deletePoint() {
    const GeometryPlace place = points_->focusedPlace();
    if (place.item >= 0 &&
        form_.ui.Ask(Format("Удалить точку %s?", editor_.ring(place).ordinates.at(place.item).Number)))
        editor_.reshape(place, [&](EntitySpatial& ring) { removePoint(ring, place.item); });
}

void TObjGraphic::copyToAllRows() {
    GeometryTable& table = shownDetails();
    const QModelIndex cell = table.view().currentIndex();
    const QString text = cell.data().toString();
    const Document::Batch batch(form_.document);
    for (const GeometryPlace& place : table.places())
        table.column(cell.column()).setText(place, text);
}

} // namespace kivo
