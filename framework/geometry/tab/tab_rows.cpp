#include "framework/geometry/tab/tab_rows.h"

#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/tasks.h"
#include "framework/geometry/tab/tab_attributes.h"
#include "framework/geometry/tab/tab_encoding.h"
#include "framework/geometry/tab/tab_file_bytes.h"

#include <QDir>
#include <QtEndian>

#include <cpl_conv.h>
#include <ogr_feature.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <numeric>

namespace kivo {

using namespace tab_files;

namespace {

using Ring = std::vector<TabVertex>;

/// From this many rows on, a table's files are built side by side.
constexpr size_t manyRows = 1000;

// ---- the map file ----

struct Box {
    qint32 minX = INT_MAX;
    qint32 minY = INT_MAX;
    qint32 maxX = INT_MIN;
    qint32 maxY = INT_MIN;

    void add(qint32 x, qint32 y) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
    void add(const Box& other) {
        add(other.minX, other.minY);
        add(other.maxX, other.maxY);
    }
    bool empty() const { return minX > maxX; }
    template <typename Out>
    void write(Out& out) const {
        out.i32(minX).i32(minY).i32(maxX).i32(maxY);
    }
};

struct IntVertex {
    qint32 x;
    qint32 y;
};

// The kinds of objects written, all with whole coordinates; the others have shorter ones relative to a centre.
enum ObjectType : quint8 {
    symbolObject = 0x02,
    lineObject = 0x05,
    polylineObject = 0x08,
    regionObject = 0x0e,
    multiLineObject = 0x26,
    largeRegionObject = 0x2f,
    largeMultiLineObject = 0x32,
};

/// More vertices than this in one object need the larger kinds, whose sections count their vertices in 32 bits.
constexpr size_t smallObjectVertices = 32767;
constexpr size_t largeObjectVertices = 1048575;
constexpr size_t objectBlockData = blockSize - 20;
constexpr size_t coordBlockData = blockSize - 8;
constexpr size_t indexEntries = (blockSize - 4) / 20;

struct MapObject {
    quint8 type = symbolObject;
    qint32 id = 0;
    Box box;
    std::vector<std::vector<IntVertex>> parts;
    std::vector<int> holes;
    IntVertex label{}; ///< where the label of a line or region goes; a point is its own
    int recordSize = 0;
    qint32 coordSize = 0;
    bool hasSections() const { return type != polylineObject && type != symbolObject && type != lineObject; }
    bool large() const { return type == largeRegionObject || type == largeMultiLineObject; }
};

/// The map file's integer grid, as its header defines it.
class Grid {
public:
    explicit Grid(const QByteArray& header)
        : xScale_(get<double>(header, 0x170)), yScale_(get<double>(header, 0x178)), xDispl_(get<double>(header, 0x180)),
          yDispl_(get<double>(header, 0x188)) {
        if (header.size() < 2 * blockSize || get<qint32>(header, 0x100) != 42424242 || header[0x161] != 1 ||
            !(xScale_ > 0) || !(yScale_ > 0))
            throw EgxException("Не удалось подготовить таблицу MapInfo: неожиданный заголовок файла карты.");
    }

    IntVertex toGrid(const TabVertex& vertex) const {
        return {toInt(vertex.x * xScale_ + xDispl_), toInt(vertex.y * yScale_ + yDispl_)};
    }

private:
    static qint32 toInt(double value) {
        const double rounded = std::round(value);
        if (!(std::abs(rounded) <= 1e9))
            throw EgxException("Координаты объекта выходят за границы таблицы MapInfo.");
        return qint32(rounded);
    }

    double xScale_, yScale_, xDispl_, yDispl_;
};

/// A point inside the first polygon: the middle of the widest stretch of the line across its outer ring's middle.
TabVertex regionLabel(const TabObject& region) {
    const Ring& outer = region.parts.front();
    double low = outer.front().y, high = low;
    for (const TabVertex& vertex : outer) {
        low = std::min(low, vertex.y);
        high = std::max(high, vertex.y);
    }
    const double y = low / 2 + high / 2;
    std::vector<double> crossings;
    const size_t rings = 1 + size_t(std::max(region.holes.front(), 0));
    for (size_t ring = 0; ring < rings && ring < region.parts.size(); ++ring) {
        const Ring& points = region.parts[ring];
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            const TabVertex& a = points[i];
            const TabVertex& b = points[i + 1];
            if ((a.y > y) != (b.y > y))
                crossings.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
        }
    }
    std::sort(crossings.begin(), crossings.end());
    std::optional<TabVertex> best;
    double widest = -1;
    for (size_t i = 0; i + 1 < crossings.size(); i += 2)
        if (crossings[i + 1] - crossings[i] > widest) {
            widest = crossings[i + 1] - crossings[i];
            best = TabVertex{crossings[i] / 2 + crossings[i + 1] / 2, y};
        }
    if (best)
        return *best;
    double left = outer.front().x, right = left;
    for (const TabVertex& vertex : outer) {
        left = std::min(left, vertex.x);
        right = std::max(right, vertex.x);
    }
    return {left / 2 + right / 2, y};
}

/// The middle vertex of the first line, or the middle of its middle segment.
TabVertex lineLabel(const TabObject& lines) {
    const Ring& line = lines.parts.front();
    const size_t middle = line.size() / 2;
    if (line.size() % 2)
        return line[middle];
    return {line[middle - 1].x / 2 + line[middle].x / 2, line[middle - 1].y / 2 + line[middle].y / 2};
}

MapObject mapObject(const TabObject& object, qint32 id, const Grid& grid) {
    MapObject result;
    result.id = id;
    size_t vertices = 0;
    // A point's record holds its first vertex, kept as its label: it needs no parts of its own.
    const bool point = object.kind == TabObject::Point && !object.parts.empty() && !object.parts.front().empty();
    if (point)
        result.label = grid.toGrid(object.parts.front().front());
    else
        result.parts.reserve(object.parts.size());
    for (const Ring& part : object.parts) {
        std::vector<IntVertex>* converted = point ? nullptr : &result.parts.emplace_back();
        if (converted)
            converted->reserve(part.size());
        for (const TabVertex& vertex : part) {
            const IntVertex at = grid.toGrid(vertex);
            result.box.add(at.x, at.y);
            if (converted)
                converted->push_back(at);
        }
        vertices += part.size();
    }
    if (vertices > largeObjectVertices || object.parts.size() > smallObjectVertices)
        throw EgxException(QString("Объект строки %1 слишком велик для таблицы MapInfo: %2 вершин в %3 частях.")
                               .arg(id)
                               .arg(vertices)
                               .arg(object.parts.size()));
    const bool large = vertices > smallObjectVertices;
    switch (object.kind) {
    case TabObject::Point:
        result.type = symbolObject;
        result.recordSize = 14;
        return result;
    case TabObject::Lines:
        if (object.parts.size() == 1 && vertices == 2) {
            result.type = lineObject;
            result.recordSize = 22;
            return result;
        }
        result.type = large ? largeMultiLineObject : object.parts.size() == 1 ? polylineObject : multiLineObject;
        result.recordSize = result.type == polylineObject ? 38 : 40;
        result.label = grid.toGrid(lineLabel(object));
        break;
    case TabObject::Region:
        result.type = large ? largeRegionObject : regionObject;
        result.recordSize = 41;
        result.label = grid.toGrid(regionLabel(object));
        for (const int holes : object.holes)
            result.holes.push_back(std::max(holes, 0));
        break;
    }
    const size_t sections = result.hasSections() ? object.parts.size() * (large ? 26 : 24) : 0;
    result.coordSize = qint32(sections + 8 * vertices);
    return result;
}

/// The coordinates of one object block's objects, in a chain of coordinate blocks.
class CoordChain {
public:
    explicit CoordChain(QByteArray& file) : file_(file) {}

    qint32 first() const { return first_; }
    qint32 last() const { return current_; }

    /// Where the next bytes go.
    qint32 position() {
        if (!current_ || used_ == coordBlockData)
            next();
        return qint32(current_ + 8 + used_);
    }

    void append(const char* bytes, size_t size) {
        for (size_t done = 0; done < size;) {
            position();
            const size_t part = std::min(size - done, coordBlockData - used_);
            std::memcpy(file_.data() + current_ + 8 + used_, bytes + done, part);
            used_ += part;
            done += part;
            put(file_, current_ + 2, qint16(used_));
        }
    }

private:
    void next() {
        const qint32 block = qint32(file_.size());
        file_.append(blockSize, '\0');
        put(file_, block, qint16(3));
        if (current_)
            put(file_, current_ + 4, block);
        else
            first_ = block;
        current_ = block;
        used_ = 0;
    }

    QByteArray& file_;
    qint32 first_ = 0;
    qint32 current_ = 0;
    size_t used_ = 0;
};

/// The object's coordinates as its chain holds them, into `bytes`: its coordSize of them.
void coordinates(const MapObject& object, std::vector<char>& bytes) {
    bytes.resize(size_t(object.coordSize));
    Cursor out(bytes.data());
    if (object.hasSections()) {
        // A section's offset counts its vertices after the headers as if each header took 28 bytes in the larger
        // kinds, though it takes 26.
        qint32 offset = qint32(object.parts.size()) * (object.large() ? 28 : 24);
        for (size_t i = 0; i < object.parts.size(); ++i) {
            const auto& part = object.parts[i];
            const int holes = i < object.holes.size() ? object.holes[i] : 0;
            if (object.large())
                out.i32(qint32(part.size())).i16(holes);
            else
                out.i16(int(part.size())).i16(holes);
            Box box;
            for (const IntVertex& vertex : part)
                box.add(vertex.x, vertex.y);
            if (box.empty())
                box = object.box;
            box.write(out);
            out.i32(offset);
            offset += qint32(8 * part.size());
        }
    }
    for (const auto& part : object.parts)
        for (const IntVertex& vertex : part)
            out.i32(vertex.x).i32(vertex.y);
}

void writeRecord(Cursor& out, const MapObject& object, qint32 coordAt) {
    out.i8(object.type).i32(object.id);
    switch (object.type) {
    case symbolObject:
        out.i32(object.label.x).i32(object.label.y).i8(1);
        return;
    case lineObject:
        out.i32(object.parts[0][0].x).i32(object.parts[0][0].y).i32(object.parts[0][1].x).i32(object.parts[0][1].y);
        out.i8(1);
        return;
    default:
        break;
    }
    out.i32(coordAt).i32(object.coordSize);
    if (object.hasSections())
        out.i16(int(object.parts.size()));
    out.i32(object.label.x).i32(object.label.y);
    object.box.write(out);
    out.i8(1); // the pen
    if (object.type == regionObject || object.type == largeRegionObject)
        out.i8(1); // the brush
}

/// The objects in an order that keeps neighbours in one block: slices by x, each ordered by y.
std::vector<size_t> spatialOrder(const std::vector<MapObject>& objects) {
    // Twice each centre, made once for the sorts to compare in place.
    struct Centre {
        qint64 x;
        qint64 y;
        size_t object;
    };
    std::vector<Centre> centres;
    centres.reserve(objects.size());
    size_t bytes = 0;
    for (size_t i = 0; i < objects.size(); ++i) {
        const Box& box = objects[i].box;
        centres.push_back({qint64(box.minX) + box.maxX, qint64(box.minY) + box.maxY, i});
        bytes += size_t(objects[i].recordSize);
    }
    const size_t blocks = bytes / objectBlockData + 1;
    const size_t slices = size_t(std::ceil(std::sqrt(double(blocks))));
    const size_t perSlice = (objects.size() + slices - 1) / slices;
    std::stable_sort(centres.begin(), centres.end(), [](const Centre& a, const Centre& b) { return a.x < b.x; });
    for (size_t start = 0; start < centres.size(); start += perSlice) {
        const auto end = centres.begin() + qsizetype(std::min(centres.size(), start + perSlice));
        std::stable_sort(centres.begin() + qsizetype(start), end,
                         [](const Centre& a, const Centre& b) { return a.y < b.y; });
    }
    std::vector<size_t> order;
    order.reserve(centres.size());
    for (const Centre& centre : centres)
        order.push_back(centre.object);
    return order;
}

struct IndexEntry {
    Box box;
    qint32 block;
};

/// Writes the spatial index over the object blocks; gives the root block and the tree's depth.
std::pair<qint32, int> writeSpatialIndex(QByteArray& file, std::vector<IndexEntry> level) {
    int levels = 0;
    for (;;) {
        ++levels;
        std::vector<IndexEntry> above;
        for (size_t start = 0; start < level.size(); start += indexEntries) {
            const size_t count = std::min(indexEntries, level.size() - start);
            const qint32 block = qint32(file.size());
            QByteArray bytes;
            Appender out(bytes);
            out.i16(1).i16(int(count));
            Box box;
            for (size_t i = start; i < start + count; ++i) {
                level[i].box.write(out);
                out.i32(level[i].block);
                box.add(level[i].box);
            }
            bytes.append(blockSize - bytes.size(), '\0');
            file.append(bytes);
            above.push_back({box, block});
        }
        if (above.size() == 1)
            return {above.front().block, levels + 1};
        level = std::move(above);
    }
}

struct Styles {
    qint32 pens = 0;
    qint32 brushes = 0;
    qint32 symbols = 0;
};

/// The default pen, brush and symbol, each with the number of objects that use it.
qint32 writeTools(QByteArray& file, const Styles& uses) {
    QByteArray bytes;
    Appender out(bytes);
    out.i16(5).i16(0).i32(0);
    if (uses.pens) // a one-pixel solid black line
        out.i8(1).i32(uses.pens).i8(1).i8(2).i8(0).i8(0).i8(0).i8(0);
    if (uses.brushes) // no fill, black on white
        out.i8(2).i32(uses.brushes).i8(1).i8(0).i8(0).i8(0).i8(0).i8(0xff).i8(0xff).i8(0xff);
    if (uses.symbols) // the black star of twelve points
        out.i8(4).i32(uses.symbols).i16(35).i16(12).i8(0).i8(0).i8(0).i8(0);
    put(bytes, 2, qint16(bytes.size() - 8));
    bytes.append(blockSize - bytes.size(), '\0');
    const qint32 block = qint32(file.size());
    file.append(bytes);
    return block;
}

struct MapFile {
    QByteArray bytes;
    std::vector<qint32> offsets; // of each row's object, 0 for none
    bool large = false;
};

/// What the header tells of the objects written: their kinds, the tools they use, the longest list of coordinates.
struct MapTotals {
    Styles uses;
    qint32 largestCoords = 0;
    qint32 points = 0, lines = 0, regions = 0;

    void add(const MapObject& object) {
        largestCoords = std::max(largestCoords, object.coordSize);
        switch (object.type) {
        case symbolObject:
            ++points;
            ++uses.symbols;
            break;
        case regionObject:
        case largeRegionObject:
            ++regions;
            ++uses.pens;
            ++uses.brushes;
            break;
        default:
            ++lines;
            ++uses.pens;
        }
    }
};

/// Appends one block of objects, from `next` in the spatial order for as many as fit, and gives its index entry.
IndexEntry writeObjectBlock(MapFile& map, const std::vector<MapObject>& objects, const std::vector<size_t>& order,
                            size_t& next, MapTotals& totals) {
    const qint32 block = qint32(map.bytes.size());
    map.bytes.append(blockSize, '\0');
    CoordChain coords(map.bytes);
    char records[objectBlockData];
    Cursor out(records);
    std::vector<char> bytes;
    Box box;
    for (;
         next < order.size() && size_t(out.at() - records) + size_t(objects[order[next]].recordSize) <= objectBlockData;
         ++next) {
        const MapObject& object = objects[order[next]];
        qint32 coordAt = 0;
        if (object.coordSize) {
            coordAt = coords.position();
            coordinates(object, bytes);
            coords.append(bytes.data(), bytes.size());
        }
        map.offsets[size_t(object.id - 1)] = qint32(block + 20 + (out.at() - records));
        writeRecord(out, object, coordAt);
        box.add(object.box);
        map.large = map.large || object.large();
        totals.add(object);
    }
    const size_t used = size_t(out.at() - records);
    Cursor head(map.bytes.data() + block);
    head.i16(2).i16(int(used));
    head.i32(qint32((qint64(box.minX) + box.maxX) / 2)).i32(qint32((qint64(box.minY) + box.maxY) / 2));
    head.i32(coords.first()).i32(coords.last());
    std::memcpy(map.bytes.data() + block + 20, records, used);
    return {box, block};
}

MapFile writeMap(const QByteArray& header, const std::vector<TabRow>& rows) {
    const Grid grid(header);
    MapFile map;
    map.bytes = header.left(2 * blockSize);
    map.offsets.assign(rows.size(), 0);
    std::vector<MapObject> objects;
    for (size_t row = 0; row < rows.size(); ++row)
        if (rows[row].object && !rows[row].object->parts.empty())
            objects.push_back(mapObject(*rows[row].object, qint32(row + 1), grid));
    if (objects.empty())
        return map;

    MapTotals totals;
    Box all;
    std::vector<IndexEntry> blocks;
    const std::vector<size_t> order = spatialOrder(objects);
    for (size_t next = 0; next < order.size();) {
        blocks.push_back(writeObjectBlock(map, objects, order, next, totals));
        all.add(blocks.back().box);
    }
    const auto [root, depth] = writeSpatialIndex(map.bytes, std::move(blocks));
    const qint32 tools = writeTools(map.bytes, totals.uses);

    QByteArray& file = map.bytes;
    put(file, 0x110, all.minX);
    put(file, 0x114, all.minY);
    put(file, 0x118, all.maxX);
    put(file, 0x11c, all.maxY);
    put(file, 0x130, root);
    put(file, 0x134, qint32(0));
    put(file, 0x138, tools);
    put(file, 0x13c, totals.points);
    put(file, 0x140, totals.lines);
    put(file, 0x144, totals.regions);
    put(file, 0x148, qint32(0));
    put(file, 0x14c, qint32((totals.largestCoords + blockSize - 1) / blockSize * blockSize));
    file[0x15f] = char(depth);
    file[0x164] = char(totals.uses.pens ? 1 : 0);
    file[0x165] = char(totals.uses.brushes ? 1 : 0);
    file[0x166] = char(totals.uses.symbols ? 1 : 0);
    file[0x167] = 0;
    put(file, 0x168, qint16(1));
    return map;
}

} // namespace

bool tabRowsServe(const OGRFeatureDefn& columns, const QStringList& indexed) {
    if (columns.GetFieldCount() == 0 || columns.GetFieldCount() > 250)
        return false;
    for (int i = 0; i < columns.GetFieldCount(); ++i) {
        const OGRFieldDefn& column = *columns.GetFieldDefn(i);
        const bool served = column.GetType() == OFTString || column.GetType() == OFTInteger ||
                            column.GetType() == OFTDate || (column.GetType() == OFTReal && column.GetWidth() == 0);
        if (!served)
            return false;
    }
    for (const QString& name : indexed) {
        const int column = columns.GetFieldIndex(qUtf8Printable(name));
        if (column < 0 || columns.GetFieldDefn(column)->GetType() != OFTString)
            return false;
    }
    return true;
}

void writeTabRows(const QString& path, const OGRFeatureDefn& columns, const CoordSys& coordSys, OGREnvelope extent,
                  const std::vector<TabRow>& rows, const QStringList& indexed) {
    if (!tabRowsServe(columns, indexed))
        throw EgxException(QString("Не удалось записать таблицу %1: такие колонки не поддерживаются.").arg(path));
    for (const TabRow& row : rows)
        if (row.object)
            for (const Ring& part : row.object->parts)
                for (const TabVertex& vertex : part)
                    extent.Merge(vertex.x, vertex.y);
    EmptyTabTable table = emptyTabTable(columns, coordSys, extent, indexed);
    placeTabTable(path, [&](const QString& folder) {
        const QDir target(folder);
        const std::vector<int> widths = attributeWidths(table.attributes, columns);
        bool large = false;
        // The files of a table depend on its rows alone, not on each other: a table of many rows builds them side
        // by side. Only the header waits, as the map file's size decides its version.
        std::vector<std::function<void()>> files{[&] {
                                                     PendingFile file(target.filePath("table.dat"));
                                                     writeAttributes(file, table.attributes, columns, rows, widths);
                                                     file.commit();
                                                 },
                                                 [&] {
                                                     const MapFile map = writeMap(table.map, rows);
                                                     large = map.large;
                                                     QByteArray offsets(qsizetype(map.offsets.size()) * 4,
                                                                        Qt::Uninitialized);
                                                     Cursor out(offsets.data());
                                                     for (const qint32 offset : map.offsets)
                                                         out.i32(offset);
                                                     writeFile(target.filePath("table.map"), map.bytes);
                                                     writeFile(target.filePath("table.id"), offsets);
                                                 }};
        if (!indexed.isEmpty())
            files.emplace_back(
                [&] { writeFile(target.filePath("table.ind"), writeIndex(columns, widths, rows, indexed)); });
        if (rows.size() >= manyRows) {
            runTogether(files);
        } else {
            for (const auto& file : files)
                file();
        }
        if (large)
            table.header.replace("!version 300", "!version 450");
        writeFile(target.filePath("table.tab"), table.header);
    });
}

} // namespace kivo
