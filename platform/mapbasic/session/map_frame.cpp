#include "platform/mapbasic/session/map_frame.h"

#include "framework/core/paths.h"
#include "framework/ui/guard.h"
#include "framework/ui/icons.h"
#include "platform/mapbasic/desktop.h"
#include "platform/mapbasic/session/session.h"

#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

namespace kivo::mapbasic {

MapFrame::MapFrame(Session& session, int windowId, std::shared_ptr<gis::Map> map)
    : session_(session), windowId_(windowId), view_(new gis::MapView(map, session.catalog.selection(), this)),
      bar_(addToolBar("Карта")) {
    setObjectName("mapInfoWindow");
    setAttribute(Qt::WA_QuitOnClose, false);
    setContextMenuPolicy(Qt::NoContextMenu);
    setCentralWidget(view_);
    bar_->setMovable(false);
    bar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    addCommand("openTable", "folder", "Открыть таблицу…", [this] { openTable(); })->setShortcut(QKeySequence::Open);
    addCommand("layers", "elements", "Слои…", [this] { chooseLayers(); });
    addCommand("zoomEntire", "best-fit", "Показать полностью", [this] { zoomEntire(); });
    connect(view_, &gis::MapView::selectionChanged, this, [this] {
        for (const auto& window : session_.windows())
            window->refresh();
    });
    refresh();
}

QAction* MapFrame::addCommand(const char* name, const QString& picture, const QString& text,
                              std::function<void()> command) {
    QAction* action = bar_->addAction(icon(picture), text);
    action->setObjectName(name);
    connectGuarded(action, &QAction::triggered, this, ui_, std::move(command));
    return action;
}

void MapFrame::resizeView(QSize size) {
    const QSize bars(0, bar_->sizeHint().height() + statusBar()->sizeHint().height());
    resize((size + bars).boundedTo(screen()->availableSize()));
}

void MapFrame::refresh() {
    view_->refresh();
    const size_t selected = view_->selection().rows.size();
    statusBar()->showMessage(selected ? Format("Выбрано объектов: %d (%s)", selected, view_->selection().table->name)
                                      : "Щелчок или рамка выбирает объекты, Ctrl добавляет к выбранным.");
}

void MapFrame::openTable() {
    const QString path =
        ui_.openFile("Открыть таблицу", {}, "Таблицы (*.tab *.TAB *.mif *.MIF *.shp *.gpkg);;Все файлы (*)");
    if (path.isEmpty())
        return;
    const WaitCursor wait(ui_);
    MapInfo mapInfo(session_.shared_from_this());
    showTable(mapInfo, windowId_, path);
}

void MapFrame::chooseLayers() {
    const auto& all = view_->map().layers;
    const std::vector layers(all.begin() + 1, all.end());
    std::vector<CheckItem> items;
    for (const auto& layer : layers)
        items.push_back({layer->table()->name, layer->visible});
    if (!ui_.pickMany("Видимые слои", items))
        return;
    for (size_t i = 0; i < layers.size(); ++i)
        layers[i]->visible = items[i].checked;
    refresh();
}

void MapFrame::zoomEntire() {
    gis::Viewport viewport = view_->viewport();
    viewport.fit(view_->map().bounds(), 0.05);
    view_->setViewport(viewport);
}

} // namespace kivo::mapbasic
