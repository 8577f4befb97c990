#include "hosts/standalone/binding/casters.h"

#include "framework/core/errors.h"
#include "framework/core/text.h"
#include "platform/map/map_view.h"
#include "platform/map/render/renderer.h"

#include <QPointer>
#include <QVBoxLayout>

namespace py = pybind11;

// PySide's widgets and painters arrive as addresses.
namespace kivo::gis {
namespace {

/// A map view that fills a widget made in Python and dies with it.
class Canvas {
public:
    Canvas(quintptr parentAddress, std::shared_ptr<Map> map, std::shared_ptr<Selection> selection) {
        auto* parent = reinterpret_cast<QWidget*>(parentAddress);
        view_ = new MapView(std::move(map), std::move(selection), parent);
        auto* layout = new QVBoxLayout(parent);
        layout->setContentsMargins({});
        layout->addWidget(view_);
    }

    /// Laid out, so that its size is right before it has been shown.
    MapView& view() const {
        if (!view_)
            throw EgxException("Окно карты уже закрыто.");
        view_->resize(view_->parentWidget()->size());
        return *view_;
    }

    /// Starts a timer made in Python, so that Qt never holds a Python object that could outlive the interpreter.
    void onSelectionChanged(quintptr timerAddress) const {
        QObject::connect(view_, &MapView::selectionChanged, reinterpret_cast<QTimer*>(timerAddress),
                         qOverload<>(&QTimer::start));
    }

private:
    QPointer<MapView> view_;
};

void labelByColumn(Layer& layer, const QString& name) {
    const auto column = layer.table()->findColumn(name);
    if (!column && !name.isEmpty())
        throw EgxException(Format("В таблице %s нет колонки %s.", layer.table()->name, name));
    layer.labels.text = {};
    if (column)
        layer.labels.text = [column](const Row& row) { return V2S(row.values.at(*column)); };
}

void bindMaps(py::module_& module) {
    py::class_<Layer, std::shared_ptr<Layer>>(module, "Layer")
        .def(py::init<std::shared_ptr<Table>>())
        .def_readwrite("visible", &Layer::visible)
        .def_readwrite("global_style", &Layer::globalStyle)
        .def("bounds", &Layer::bounds)
        .def("set_labels",
             [](Layer& layer, bool visible, const QString& column, const Style& style, bool overlap) {
                 labelByColumn(layer, column);
                 layer.labels.visible = visible;
                 layer.labels.font = style.font.value_or(Font());
                 layer.labels.overlap = overlap;
             })
        .def("set_custom_label", [](Layer& layer, size_t row, std::optional<QString> text,
                                    std::optional<QPointF> position, double angle, bool leader) {
            layer.labels.custom[layer.table()->rows().at(row).id] = {text, position, angle, leader};
        });

    py::class_<Map, std::shared_ptr<Map>>(module, "Map")
        .def(py::init([] { return Map{.linesAboveFills = true}; }))
        .def_property(
            "coordsys", [](const Map& map) { return map.coordSys; },
            [](Map& map, const CoordSys& coordSys) { map.coordSys = coordSys; })
        .def_readwrite("layers", &Map::layers)
        .def("bounds", &Map::bounds);

    py::class_<Selection, std::shared_ptr<Selection>>(module, "Selection")
        .def(py::init<>())
        .def_readwrite("table", &Selection::table)
        .def_readwrite("rows", &Selection::rows);
}

void bindDrawing(py::module_& module) {
    py::class_<Viewport>(module, "Viewport")
        .def(py::init([](const CoordSys& coordSys, double width, double height, double dpi) {
            return Viewport{.coordSys = coordSys, .size = {width, height}, .dpi = dpi};
        }))
        .def_readwrite("center", &Viewport::center)
        .def_readwrite("scale", &Viewport::scale)
        .def_property("metres_across", &Viewport::widthInMetres, &Viewport::setWidthInMetres)
        .def("extent", &Viewport::extent)
        .def("fit", &Viewport::fit)
        .def("to_pixel", &Viewport::toPixel);

    module.def("draw_map", [](quintptr painter, const Map& map, const Viewport& viewport) {
        drawMap(*reinterpret_cast<QPainter*>(painter), map, viewport);
    });
    module.def("draw_object", [](quintptr painter, const Geometry& object, const Style& style, const Viewport& port) {
        drawObject(*reinterpret_cast<QPainter*>(painter), object, style, port);
    });

    py::class_<Canvas>(module, "Canvas")
        .def(py::init<quintptr, std::shared_ptr<Map>, std::shared_ptr<Selection>>())
        .def_property(
            "viewport", [](const Canvas& canvas) { return canvas.view().viewport(); },
            [](Canvas& canvas, const Viewport& viewport) { canvas.view().setViewport(viewport); })
        .def("set_coordsys", [](Canvas& canvas, const CoordSys& coordSys) { canvas.view().setCoordSys(coordSys); })
        .def("set_panning",
             [](Canvas& canvas, bool on) { canvas.view().setTool(on ? MapView::Tool::Pan : MapView::Tool::Select); })
        .def("on_selection_changed", &Canvas::onSelectionChanged)
        .def("refresh", [](Canvas& canvas) { canvas.view().refresh(); });
}

} // namespace
} // namespace kivo::gis

PYBIND11_MODULE(_native, module) {
    kivo::gis::bindData(module);
    kivo::gis::bindMaps(module);
    kivo::gis::bindDrawing(module);
}
