#include "platform/map/model/map.h"

#include "platform/map/model/operations.h"

namespace kivo::gis {

QString Layer::labelText(const Row& row) const {
    if (labels.text)
        return labels.text(row);
    const std::vector<Column>& columns = table_->columns();
    const auto text = std::ranges::find(columns, Column::Type::Text, &Column::type);
    return columns.empty() ? QString() : V2S(row.values[text == columns.end() ? 0 : size_t(text - columns.begin())]);
}

const std::vector<Shape>& Layer::shapes(const CoordSys& coordSys) const {
    if (shapesRevision_ == table_->revision() && shapesCoordSys_ == coordSys)
        return shapes_;
    const Reprojection reprojection(table_->coordSys(), coordSys);
    shapes_.clear();
    for (const Row& row : table_->rows()) {
        const Geometry geometry = reprojected(row.geometry, reprojection);
        shapes_.push_back({geometry, geometry.pieces(), {}});
    }
    shapesRevision_ = table_->revision();
    shapesCoordSys_ = coordSys;
    return shapes_;
}

Box Layer::bounds(const CoordSys& coordSys) const {
    Box box;
    for (const Shape& shape : shapes(coordSys))
        box.unite(shape.geometry.bounds());
    return box;
}

Box Map::bounds() const {
    Box box;
    for (const auto& layer : layers) {
        if (layer->visible)
            box.unite(layer->bounds(coordSys));
    }
    return box;
}

Selection Map::objectsIn(const Box& box) const {
    const Geometry area = Geometry::rectangle(box);
    for (const auto& layer : layers) {
        if (!layer->visible)
            continue;
        Selection found{layer->table(), {}};
        const std::vector<Shape>& shapes = layer->shapes(coordSys);
        for (size_t i = 0; i < shapes.size(); ++i) {
            if (intersects(area, shapes[i].geometry))
                found.rows.insert(layer->table()->rows()[i].id);
        }
        if (!found.rows.empty())
            return found;
    }
    return {};
}

} // namespace kivo::gis
