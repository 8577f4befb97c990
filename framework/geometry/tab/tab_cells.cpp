// A row's shapes and cells as the table's files are written from them.

#include "framework/geometry/tab/tab_rows.h"

#include "framework/core/errors.h"

#include <algorithm>
#include <cstring>

namespace kivo {
namespace {

// ---- the shapes of a row ----

using Ring = std::vector<TabVertex>;

Ring ringOf(const TgxGeometryCoords& coords) {
    Ring ring;
    ring.reserve(coords.size());
    for (const auto& vertex : coords)
        ring.push_back({vertex.Y, vertex.X});
    return ring;
}

void collect(const TgxGeometry& geometry, TabShapes& shapes) {
    for (const auto& object : geometry.Collection) {
        const TgxGeometryType type = object->GetGeometryType();
        if (const TgxGeometry* nested = nestedGeometry(*object)) {
            collect(*nested, shapes);
        } else if (type == gtPoint || type == gtMultiPoint) {
            for (const auto& vertex : object->Coords)
                shapes.points.push_back({vertex.Y, vertex.X});
        } else if (type == gtLine || type == gtPolyLine) {
            shapes.lines.push_back(ringOf(object->Coords));
        } else if (type == gtPoligon) {
            if (!object->IsInterior || shapes.polygons.empty())
                shapes.polygons.emplace_back();
            shapes.polygons.back().push_back(ringOf(object->Coords));
        }
    }
}

} // namespace

// ---- a row's cells ----

namespace {

enum class PackedKind : quint32 { empty = 0, text = 1, date = 2, number = 3, cp1251 = 4 };
constexpr int kindShift = 29;
constexpr quint32 endMask = (1u << kindShift) - 1;

quint32 packedWord(const QByteArray& bytes, size_t index) {
    quint32 word;
    std::memcpy(&word, bytes.constData() + 4 * index, 4);
    return word;
}

bool isText(PackedKind kind) {
    return kind == PackedKind::text || kind == PackedKind::cp1251;
}

std::vector<TabCellView> viewsOf(const std::vector<TabCell>& cells) {
    std::vector<TabCellView> views;
    views.reserve(cells.size());
    for (const TabCell& cell : cells)
        if (const QByteArray* text = std::get_if<QByteArray>(&cell))
            views.emplace_back(std::string_view(text->constData(), size_t(text->size())));
        else if (const QDate* date = std::get_if<QDate>(&cell))
            views.emplace_back(*date);
        else if (const double* number = std::get_if<double>(&cell))
            views.emplace_back(*number);
        else
            views.emplace_back();
    return views;
}

} // namespace

const std::string_view* textOf(const TabCellView& cell) {
    if (const auto* text = std::get_if<std::string_view>(&cell))
        return text;
    if (const auto* text = std::get_if<TabCp1251>(&cell))
        return &text->bytes;
    return nullptr;
}

TabCells::TabCells(const std::vector<TabCell>& cells) : TabCells(std::span<const TabCellView>(viewsOf(cells))) {}

TabCells::TabCells(std::span<const TabCellView> cells) {
    // The count, then a word a cell (its kind above its end), then the cells' bytes; a text is followed by a zero byte.
    const size_t header = 4 * (cells.size() + 1);
    size_t data = 0;
    for (const TabCellView& cell : cells)
        if (const std::string_view* text = textOf(cell))
            data += text->size() + 1;
        else if (std::holds_alternative<QDate>(cell) || std::holds_alternative<double>(cell))
            data += sizeof(qint64);
    if (header + data > endMask)
        throw EgxException("Строка таблицы слишком велика.");
    bytes_.resize(qsizetype(header + data));
    char* out = bytes_.data();
    const auto word = [&](size_t index, quint32 value) { std::memcpy(out + 4 * index, &value, 4); };
    word(0, quint32(cells.size()));
    size_t at = header;
    for (size_t index = 0; index < cells.size(); ++index) {
        PackedKind kind = PackedKind::empty;
        if (const std::string_view* text = textOf(cells[index])) {
            kind = std::holds_alternative<TabCp1251>(cells[index]) ? PackedKind::cp1251 : PackedKind::text;
            std::memcpy(out + at, text->data(), text->size());
            at += text->size();
            out[at] = '\0';
            word(index + 1, quint32(at) | quint32(kind) << kindShift);
            ++at;
            continue;
        }
        if (const QDate* date = std::get_if<QDate>(&cells[index])) {
            kind = PackedKind::date;
            const qint64 day = date->toJulianDay();
            std::memcpy(out + at, &day, sizeof day);
            at += sizeof day;
        } else if (const double* number = std::get_if<double>(&cells[index])) {
            kind = PackedKind::number;
            std::memcpy(out + at, number, sizeof *number);
            at += sizeof *number;
        }
        word(index + 1, quint32(at) | quint32(kind) << kindShift);
    }
}

size_t TabCells::size() const {
    return bytes_.isEmpty() ? 0 : packedWord(bytes_, 0);
}

TabCellView TabCells::at(size_t index) const {
    const size_t count = size();
    if (index >= count)
        return {};
    const quint32 word = packedWord(bytes_, index + 1);
    const auto kind = PackedKind(word >> kindShift);
    const size_t end = word & endMask;
    switch (kind) {
    case PackedKind::text:
    case PackedKind::cp1251: {
        size_t start = 4 * (count + 1);
        if (index > 0) {
            const quint32 before = packedWord(bytes_, index);
            start = (before & endMask) + (isText(PackedKind(before >> kindShift)) ? 1 : 0);
        }
        const std::string_view text(bytes_.constData() + start, end - start);
        if (kind == PackedKind::cp1251)
            return TabCp1251{text};
        return text;
    }
    case PackedKind::date: {
        qint64 day;
        std::memcpy(&day, bytes_.constData() + end - sizeof day, sizeof day);
        return QDate::fromJulianDay(day);
    }
    case PackedKind::number: {
        double number;
        std::memcpy(&number, bytes_.constData() + end - sizeof number, sizeof number);
        return number;
    }
    default:
        return {};
    }
}

TabShapes tabShapes(const TgxGeometry& geometry) {
    TabShapes shapes;
    collect(geometry, shapes);
    return shapes;
}

std::vector<TabObject> tabObjects(const TgxGeometry& geometry) {
    // Most rows of a quarter are its points, each a shape of one point: those go straight to their objects.
    if (geometry.Collection.size() == 1) {
        const auto& only = *geometry.Collection.front();
        const TgxGeometryType type = only.GetGeometryType();
        if ((type == gtPoint || type == gtMultiPoint) && !nestedGeometry(only)) {
            std::vector<TabObject> points;
            points.reserve(only.Coords.size());
            for (const auto& vertex : only.Coords)
                points.emplace_back().parts.emplace_back(1, TabVertex{vertex.Y, vertex.X});
            return points;
        }
    }
    TabShapes kinds = tabShapes(geometry);
    std::erase_if(kinds.lines, [](const Ring& line) { return line.empty(); });
    std::vector<TabObject> objects;
    // A quarter's points are most of its rows: each costs its object and its one part, and nothing more.
    objects.reserve((kinds.polygons.empty() ? 0 : 1) + (kinds.lines.empty() ? 0 : 1) + kinds.points.size());
    if (!kinds.polygons.empty()) {
        TabObject& region = objects.emplace_back(TabObject{TabObject::Region, {}, {}});
        for (auto& polygon : kinds.polygons)
            for (size_t ring = 0; ring < polygon.size(); ++ring) {
                region.holes.push_back(ring == 0 ? int(polygon.size()) - 1 : -1);
                region.parts.push_back(std::move(polygon[ring]));
            }
    }
    if (!kinds.lines.empty())
        objects.push_back(TabObject{TabObject::Lines, std::move(kinds.lines), {}});
    for (const TabVertex& point : kinds.points)
        objects.emplace_back().parts.emplace_back(1, point);
    return objects;
}

} // namespace kivo
