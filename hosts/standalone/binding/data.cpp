#include "framework/geometry/tab/tab_writer.h"
#include "hosts/standalone/binding/casters.h"
#include "platform/map/model/operations.h"
#include "platform/map/model/table_file.h"

namespace py = pybind11;

namespace kivo::gis {
namespace {

void bindGeometry(py::module_& module) {
    py::class_<CoordSys>(module, "CoordSys")
        .def(py::init<>())
        .def(py::init(&CoordSys::fromClause))
        .def("__eq__", &CoordSys::operator==, py::is_operator())
        .def_property_readonly("text", &CoordSys::text)
        .def_property_readonly("is_earth", &CoordSys::isEarth)
        .def_property_readonly("is_geographic", &CoordSys::isGeographic)
        .def_property_readonly("metres_per_unit", &CoordSys::metresPerUnit);

    py::class_<Piece>(module, "Piece")
        .def(py::init<int, std::vector<QPolygonF>>())
        .def_readonly("dimension", &Piece::dimension)
        .def_readonly("rings", &Piece::rings);

    py::class_<Geometry>(module, "Geometry")
        .def(py::init(&Geometry::fromPieces))
        .def_static("from_wkt", &Geometry::fromWkt)
        .def_static("from_text", py::overload_cast<const QString&, const Box&, double>(&Geometry::text))
        .def_property_readonly("is_text", [](const Geometry& g) { return g.kind() == Geometry::Kind::Text; })
        .def_property_readonly("text", [](const Geometry& g) { return g.text(); })
        .def_property_readonly("text_angle", &Geometry::textAngle)
        .def_property_readonly("pieces", &Geometry::pieces)
        .def_property_readonly("bounds", &Geometry::bounds)
        .def_property_readonly("area", &Geometry::area)
        .def_property_readonly("length", &Geometry::length)
        .def_property_readonly("wkt", &Geometry::wkt)
        .def_property_readonly("wkb", [](const Geometry& g) { return py::bytes(g.wkb().toStdString()); })
        .def("union", &combine)
        .def("intersection", &overlap)
        .def("buffer", &buffer)
        .def("intersects", &intersects)
        .def("reprojected", [](const Geometry& g, const CoordSys& from, const CoordSys& to) {
            return reprojected(g, Reprojection(from, to));
        });
}

void bindTables(py::module_& module) {
    py::class_<Style>(module, "Style")
        .def(py::init(&Style::fromMapInfo))
        .def("__str__", &Style::toMapInfo)
        .def("overridden_by", &Style::overriddenBy);

    py::enum_<Column::Type>(module, "ColumnType")
        .value("string", Column::Type::Text)
        .value("integer", Column::Type::Integer)
        .value("float", Column::Type::Float)
        .value("date", Column::Type::Date)
        .value("bool", Column::Type::Logical);
    py::class_<Column>(module, "Column")
        .def(py::init<QString, Column::Type, int>())
        .def_readonly("name", &Column::name)
        .def_readonly("type", &Column::type)
        .def_readonly("width", &Column::width);

    py::class_<Row>(module, "Row")
        .def(py::init<std::vector<Variant>, Geometry, Style>())
        .def_readonly("values", &Row::values)
        .def_readonly("geometry", &Row::geometry)
        .def_readonly("style", &Row::style)
        .def_readonly("id", &Row::id);

    py::class_<Table, std::shared_ptr<Table>>(module, "Table")
        .def(py::init<QString, std::vector<Column>, CoordSys>())
        .def_readwrite("name", &Table::name)
        .def_readwrite("path", &Table::path)
        .def_property_readonly("coordsys", [](const Table& table) { return table.coordSys(); })
        .def_property_readonly("columns", [](const Table& table) { return table.columns(); })
        .def_property_readonly("modified", &Table::hasUncommittedChanges)
        .def("__len__", [](const Table& table) { return table.rows().size(); })
        .def("__getitem__", [](const Table& table, size_t index) { return table.rows().at(index); })
        .def("find_row", &Table::findRow)
        .def("append", &Table::append)
        .def("commit", &Table::commit)
        .def("rollback", &Table::rollback)
        .def("flush", &flushTable);

    module.def("open_table", &openTable);
    module.def("count_layers", &countLayers);
    module.def("convert_mif_to_tab", [](const QString& mif, const QString& tab) { convertMifToTab(mif, tab); });
}

} // namespace

void bindData(py::module_& module) {
    bindGeometry(module);
    bindTables(module);
}

} // namespace kivo::gis
