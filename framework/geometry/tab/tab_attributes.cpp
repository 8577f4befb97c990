#include "framework/geometry/tab/tab_attributes.h"

#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/geometry/tab/tab_encoding.h"
#include "framework/geometry/tab/tab_file_bytes.h"

#include <cpl_conv.h>
#include <ogr_feature.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <optional>

namespace kivo::tab_files {

namespace {

enum class CellKind { Text, Integer, Float, Date };

CellKind kindOf(const OGRFieldDefn& column) {
    switch (column.GetType()) {
    case OFTInteger:
        return CellKind::Integer;
    case OFTReal:
        return CellKind::Float;
    case OFTDate:
        return CellKind::Date;
    default:
        return CellKind::Text;
    }
}

std::optional<QDate> dateOf(const TabCellView& cell) {
    if (const QDate* date = std::get_if<QDate>(&cell))
        return date->isValid() ? std::optional(*date) : std::nullopt;
    if (const std::string_view* text = textOf(cell)) {
        const QString value = QString::fromUtf8(text->data(), int(text->size()));
        for (const char* format : {"yyyyMMdd", "yyyy-MM-dd", "yyyy/MM/dd"})
            if (const QDate date = QDate::fromString(value, format); date.isValid())
                return date;
    }
    return std::nullopt;
}

/// The text of a text cell in CP1251: as it was given, or recoded into `buffer`.
std::string_view cp1251Of(const TabCellView& cell, std::string& buffer) {
    if (const auto* text = std::get_if<TabCp1251>(&cell))
        return text->bytes;
    if (const auto* text = std::get_if<std::string_view>(&cell))
        return Cp1251::instance().recode(text->data(), buffer) ? std::string_view(buffer) : *text;
    return {};
}

} // namespace

/// The width of each column in the empty table's attribute file, checked against its header.
std::vector<int> attributeWidths(const QByteArray& empty, const OGRFeatureDefn& columns) {
    const int headerSize = get<quint16>(empty, 8);
    const int recordSize = get<quint16>(empty, 10);
    const int count = columns.GetFieldCount();
    if (empty.size() < headerSize || headerSize != 33 + 32 * count)
        throw EgxException("Не удалось подготовить таблицу MapInfo: неожиданный заголовок файла данных.");
    std::vector<int> widths;
    int total = 1;
    for (int i = 0; i < count; ++i)
        total += widths.emplace_back(quint8(empty[32 + 32 * i + 16]));
    if (total != recordSize)
        throw EgxException("Не удалось подготовить таблицу MapInfo: неожиданный заголовок файла данных.");
    return widths;
}

/// Writes the attribute file into `file`, a few megabytes at a time: the file of a large table is as large as its
/// rows' texts padded to their columns' widths, several times the rows in memory.
// Over 60 lines: the row loop writes each kind of cell in place, as the file of a large table is written in pieces.
void writeAttributes(PendingFile& file, const QByteArray& empty, const OGRFeatureDefn& columns,
                     const std::vector<TabRow>& rows, const std::vector<int>& widths) {
    const int headerSize = get<quint16>(empty, 8);
    const int recordSize = get<quint16>(empty, 10);
    const int count = columns.GetFieldCount();
    std::vector<CellKind> kinds;
    for (int i = 0; i < count; ++i) {
        kinds.push_back(kindOf(*columns.GetFieldDefn(i)));
        const int least = kinds.back() == CellKind::Float ? 8 : kinds.back() == CellKind::Text ? 0 : 4;
        if (widths[size_t(i)] < least)
            throw EgxException("Не удалось подготовить таблицу MapInfo: неожиданный заголовок файла данных.");
    }

    // Each record is written once, into the piece that goes to the file: a cell's bytes, then zeros to its width.
    constexpr qsizetype piece = 4 << 20;
    QByteArray bytes = empty.left(headerSize);
    put(bytes, 4, qint32(rows.size()));
    bytes.reserve(piece + recordSize + 1);
    std::string recoded;
    for (const TabRow& row : rows) {
        const qsizetype start = bytes.size();
        bytes.resize(start + recordSize);
        char* record = bytes.data() + start;
        record[0] = ' ';
        char* at = record + 1;
        for (int i = 0; i < count; ++i) {
            const TabCellView cell = row.cells.at(size_t(i));
            const std::string_view* text = textOf(cell);
            const size_t width = size_t(widths[size_t(i)]);
            size_t written = 0;
            switch (kinds[size_t(i)]) {
            case CellKind::Text:
                if (text) {
                    const std::string_view value = cp1251Of(cell, recoded);
                    written = std::min(value.size(), width);
                    std::memcpy(at, value.data(), written);
                }
                break;
            case CellKind::Integer:
                if (text) { // as the driver reads a number given as text
                    const long long value = std::strtoll(text->data(), nullptr, 10);
                    qToLittleEndian(qint32(std::clamp<long long>(value, INT_MIN, INT_MAX)), at);
                    written = sizeof(qint32);
                }
                break;
            case CellKind::Float:
                if (const double* number = std::get_if<double>(&cell)) {
                    qToLittleEndian(*number, at);
                    written = sizeof(double);
                } else if (text) {
                    qToLittleEndian(CPLStrtod(text->data(), nullptr), at);
                    written = sizeof(double);
                }
                break;
            case CellKind::Date:
                if (const auto date = dateOf(cell)) {
                    qToLittleEndian(qint16(date->year()), at);
                    at[2] = char(date->month());
                    at[3] = char(date->day());
                    written = 4;
                }
                break;
            }
            std::memset(at + written, 0, width - std::min(written, width));
            at += width;
        }
        if (bytes.size() >= piece) {
            file.write(bytes);
            bytes.resize(0);
        }
    }
    if (!rows.empty())
        bytes.append('\x1a');
    file.write(bytes);
}

namespace {

/// A longer text is indexed by its first bytes.
constexpr int longestKey = 128;

/// Puts the key of a text as the index holds it into `key`: its first bytes in CP1251, Latin letters in capitals,
/// zeros after. Gives the count of the bytes before the zeros.
size_t putIndexKey(const TabCellView& cell, char* key, int length, std::string& buffer) {
    const std::string_view value = cp1251Of(cell, buffer);
    int i = 0;
    for (; i < std::min(int(value.size()), length) && value[size_t(i)]; ++i)
        key[i] =
            value[size_t(i)] >= 'a' && value[size_t(i)] <= 'z' ? char(value[size_t(i)] - 'a' + 'A') : value[size_t(i)];
    std::memset(key + i, 0, size_t(length - i));
    return size_t(i);
}

struct IndexTree {
    qint32 root = 0;
    int depth = 1;
    int maxEntries = 0;
    int keyLength = 0;
};

/// The entries of one level of the index, in order: where each key lies, `length` bytes, and its value.
struct IndexLevel {
    std::vector<const char*> keys;
    std::vector<qint32> values;
};

/// A B-tree of `length`-byte keys compared as unsigned bytes: full leaves of keys and row numbers, linked in order,
/// and above them nodes of the first key of each child, the very first key left empty.
IndexTree writeIndexTree(QByteArray& file, IndexLevel entries, int length) {
    static const char none[longestKey] = {};
    IndexTree tree{0, 0, (blockSize - 12) / (length + 4), length};
    const size_t width = size_t(length);
    for (bool leaves = true;; leaves = false) {
        ++tree.depth;
        IndexLevel above;
        const size_t total = entries.values.size();
        const size_t nodes = std::max<size_t>(1, (total + size_t(tree.maxEntries) - 1) / size_t(tree.maxEntries));
        const qint32 firstNode = qint32(file.size());
        file.resize(file.size() + qsizetype(nodes) * blockSize);
        for (size_t node = 0; node < nodes; ++node) {
            const size_t start = node * size_t(tree.maxEntries);
            const size_t count = std::min(size_t(tree.maxEntries), total - std::min(total, start));
            const qint32 at = firstNode + qint32(node) * blockSize;
            char* out = file.data() + at;
            qToLittleEndian(qint32(count), out);
            qToLittleEndian(qint32(node ? at - blockSize : 0), out + 4);
            qToLittleEndian(qint32(node + 1 < nodes ? at + blockSize : 0), out + 8);
            out += 12;
            for (size_t i = start; i < start + count; ++i) {
                std::memcpy(out, !leaves && i == 0 ? none : entries.keys[i], width);
                qToLittleEndian(entries.values[i], out + width);
                out += width + 4;
            }
            std::memset(out, 0, size_t(file.data() + at + blockSize - out));
            above.keys.push_back(count ? entries.keys[start] : none);
            above.values.push_back(at);
        }
        if (above.values.size() == 1) {
            tree.root = above.values.front();
            return tree;
        }
        entries = std::move(above);
    }
}

/// The rows in the order of their keys, `width` bytes a row one after another, of which only the first `used` may be
/// other than zero; equal keys go latest row first, as the driver adds them. Neighbouring rows of one key, such as the
/// points of one object, are sorted as one run and put out from their last row. The bytes that every key shares are
/// passed over and the next eight compared as one number.
std::vector<qint32> keyOrder(const char* keys, size_t rows, size_t width, size_t used) {
    size_t shared = used;
    for (size_t row = 1; row < rows && shared; ++row)
        shared = size_t(std::mismatch(keys, keys + shared, keys + row * width).first - keys);
    const size_t word = std::min<size_t>(8, used - shared);
    struct Run {
        quint64 word;
        qint32 first;
        qint32 last;
    };
    std::vector<Run> runs;
    for (size_t row = 0; row < rows; ++row) {
        const char* key = keys + row * width;
        if (row > 0 && std::memcmp(key - width, key, used) == 0) {
            runs.back().last = qint32(row);
            continue;
        }
        unsigned char bytes[8] = {};
        std::memcpy(bytes, key + shared, word);
        runs.push_back({qFromBigEndian<quint64>(bytes), qint32(row), qint32(row)});
    }
    const size_t rest = shared + word;
    // Runs of one key apart go as their rows do: each run's rows lie all above or all below another's.
    std::sort(runs.begin(), runs.end(), [&](const Run& a, const Run& b) {
        if (a.word != b.word)
            return a.word < b.word;
        const int sign = rest < used ? std::memcmp(keys + size_t(a.first) * width + rest,
                                                   keys + size_t(b.first) * width + rest, used - rest)
                                     : 0;
        return sign < 0 || (sign == 0 && a.first > b.first);
    });
    std::vector<qint32> order;
    order.reserve(rows);
    for (const Run& run : runs)
        for (qint32 row = run.last; row >= run.first; --row)
            order.push_back(row);
    return order;
}

} // namespace

QByteArray writeIndex(const OGRFeatureDefn& columns, const std::vector<int>& widths, const std::vector<TabRow>& rows,
                      const QStringList& indexed) {
    QByteArray file(blockSize, '\0');
    std::vector<IndexTree> trees;
    std::string buffer;
    for (const QString& name : indexed) {
        const int column = columns.GetFieldIndex(qUtf8Printable(name));
        const int length = std::min(widths[size_t(column)], longestKey);
        const size_t width = size_t(length);
        // Each key is made once; the sort and the tree take them where they lie.
        const auto keys = std::make_unique_for_overwrite<char[]>(std::max<size_t>(1, rows.size() * width));
        size_t used = 0;
        for (size_t row = 0; row < rows.size(); ++row)
            used = std::max(used,
                            putIndexKey(rows[row].cells.at(size_t(column)), keys.get() + row * width, length, buffer));
        IndexLevel leaves;
        leaves.keys.reserve(rows.size());
        leaves.values.reserve(rows.size());
        for (const qint32 row : keyOrder(keys.get(), rows.size(), width, used)) {
            leaves.keys.push_back(keys.get() + size_t(row) * width);
            leaves.values.push_back(row + 1);
        }
        trees.push_back(writeIndexTree(file, std::move(leaves), length));
    }
    QByteArray header;
    Appender out(header);
    out.i32(24242424).i16(100).i16(blockSize).i32(0).i16(int(trees.size())).i16(0x15e7).i16(10).i16(0x611d);
    header.append(28, '\0');
    for (const IndexTree& tree : trees) {
        out.i32(tree.root).i16(tree.maxEntries).i8(tree.depth).i8(tree.keyLength);
        header.append(8, '\0');
    }
    std::memcpy(file.data(), header.constData(), size_t(header.size()));
    return file;
}

} // namespace kivo::tab_files
