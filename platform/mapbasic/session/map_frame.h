#pragma once

#include "framework/ui/qt_ui.h"
#include "platform/map/map_view.h"

#include <QMainWindow>

class QToolBar;

namespace kivo::mapbasic {

class Session;

/// A map window on the screen: the user opens tables in it and selects objects.
class MapFrame : public QMainWindow {
public:
    MapFrame(Session& session, int windowId, std::shared_ptr<gis::Map> map);

    gis::MapView& view() const { return *view_; }
    void resizeView(QSize size);
    /// Shows the map and the number of selected objects as they are now.
    void refresh();

private:
    QAction* addCommand(const char* name, const QString& picture, const QString& text, std::function<void()> command);
    void openTable();
    void chooseLayers();
    void zoomEntire();

    Session& session_;
    int windowId_;
    QtUi ui_;
    gis::MapView* view_;
    QToolBar* bar_;
};

} // namespace kivo::mapbasic
