#include "platform/office/xlsx/workbook.h"

#include "framework/core/dates.h"
#include "framework/core/errors.h"
#include "platform/office/xlsx/formula.h"

#include <QHash>

#include <unordered_map>
#include <unordered_set>

namespace kivo::xlsx {

struct StyleIndex {
    struct Hash {
        size_t operator()(const Style& style) const noexcept {
            size_t seed = qHash(style.fontName);
            for (const size_t part : {size_t(qHash(style.fontSize)), size_t(style.bold), size_t(style.italic),
                                      size_t(style.horizontal), size_t(style.vertical), size_t(style.wrap),
                                      size_t(style.rotation), size_t(style.sides), size_t(qHash(style.numberFormat))})
                seed ^= part + 0x9e3779b9 + (seed << 6) + (seed >> 2);
            return seed;
        }
    };
    std::unordered_map<Style, int, Hash> byStyle;
};

namespace {

constexpr int lastRowOfSheet = 1'048'576;
constexpr int lastColumnOfSheet = 16'384;

void checkCell(int row, int column) {
    if (row < 1 || row > lastRowOfSheet || column < 1 || column > lastColumnOfSheet)
        throw EgxCommonException(QString("Ячейка (%1, %2) лежит за пределами листа.").arg(row).arg(column));
}

bool overlaps(const Range& a, const Range& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

/// The first of a row's cells whose column is not before `column`. A row of a report holds every column from the
/// first, so the cell is tried at its own place before the search: one memory access where a search over a large
/// sheet makes several that the cache does not hold.
template <typename Cells>
auto firstFrom(Cells& cells, int column) {
    if (column >= 1 && size_t(column) <= cells.size() && cells[size_t(column - 1)].first == column)
        return cells.begin() + (column - 1);
    return std::lower_bound(cells.begin(), cells.end(), column,
                            [](const auto& entry, int wanted) { return entry.first < wanted; });
}

} // namespace

QString columnLetters(int column) {
    if (column < 1 || column > lastColumnOfSheet)
        return {};
    QString letters;
    for (; column > 0; column = (column - 1) / 26)
        letters.prepend(QChar('A' + (column - 1) % 26));
    return letters;
}

QString cellName(int row, int column) {
    return columnLetters(column) + QString::number(row);
}

QString rangeName(const Range& range) {
    const QString first = cellName(range.top, range.left);
    return range.top == range.bottom && range.left == range.right ? first
                                                                  : first + ':' + cellName(range.bottom, range.right);
}

std::optional<Address> parseCellName(const QString& name) {
    int at = 0;
    if (at < name.size() && name[at] == '$')
        ++at;
    int column = 0;
    const int lettersStart = at;
    while (at < name.size() && name[at].toUpper() >= 'A' && name[at].toUpper() <= 'Z' && at - lettersStart < 3)
        column = column * 26 + (name[at++].toUpper().unicode() - 'A' + 1);
    if (at == lettersStart)
        return {};
    if (at < name.size() && name[at] == '$')
        ++at;
    bool ok = false;
    const QString digits = name.mid(at);
    const int row = digits.toInt(&ok);
    if (!ok || digits.isEmpty() || !digits[0].isDigit() || row < 1 || row > lastRowOfSheet ||
        column > lastColumnOfSheet)
        return {};
    return Address{row, column};
}

std::optional<Range> parseRangeName(const QString& name) {
    const int colon = name.indexOf(':');
    const auto first = parseCellName(colon < 0 ? name : name.left(colon));
    const auto second = colon < 0 ? first : parseCellName(name.mid(colon + 1));
    if (!first || !second)
        return {};
    return Range{std::min(first->row, second->row), std::min(first->column, second->column),
                 std::max(first->row, second->row), std::max(first->column, second->column)};
}

double dateSerial(const QDateTime& date, bool system1904) {
    const double days = toDayNumber(date);
    if (system1904)
        return days - 1462;
    return days < 61 ? days - 1 : days; // before March 1900 the 1900 system counts a 29 February that was not
}

QDateTime serialDate(double serial, bool system1904) {
    if (system1904)
        return fromDayNumber(serial + 1462);
    return fromDayNumber(serial < 61 ? serial + 1 : serial);
}

// Sheet

void Sheet::setName(const QString& name) {
    static const QRegularExpression forbidden(R"([\[\]:*?/\\])");
    if (name.isEmpty() || name.size() > 31 || name.contains(forbidden) || name.startsWith('\'') || name.endsWith('\''))
        throw EgxCommonException(QString("Недопустимое имя листа: \"%1\".").arg(name));
    for (const auto& other : workbook_->sheets_)
        if (other.get() != this && other->name_.compare(name, Qt::CaseInsensitive) == 0)
            throw EgxCommonException(QString("Лист \"%1\" уже есть в книге.").arg(name));
    name_ = name;
}

const Cell* Sheet::find(int row, int column) const {
    if (row < 1 || row > int(rows_.size()))
        return nullptr;
    const auto& cells = rows_[size_t(row - 1)].cells;
    const auto found = firstFrom(cells, column);
    return found != cells.end() && found->first == column ? &found->second : nullptr;
}

Variant Sheet::value(int row, int column) const {
    const Cell* cell = find(row, column);
    return cell ? cell->value : Variant();
}

QString Sheet::text(int row, int column) const {
    return V2S(value(row, column));
}

Cell& Sheet::at(int row, int column) {
    checkCell(row, column);
    if (row > int(rows_.size()))
        rows_.resize(size_t(row));
    auto& cells = rows_[size_t(row - 1)].cells;
    if (cells.empty() && row > 1) // rows of a sheet tend to be as wide as the one above
        cells.reserve(std::min<size_t>(rows_[size_t(row - 2)].cells.size(), 64));
    if (cells.empty() || cells.back().first < column)
        return cells.emplace_back(column, Cell()).second;
    const auto found = firstFrom(cells, column);
    if (found != cells.end() && found->first == column)
        return found->second;
    return cells.insert(found, {column, Cell()})->second;
}

void Sheet::setValue(int row, int column, const Variant& value) {
    Cell& cell = at(row, column);
    cell.formula.clear();
    if (value.type() == VarType::Null || value.type() == VarType::Missing)
        cell.value = Variant();
    else
        cell.value = value;
}

void Sheet::setFormula(int row, int column, const QString& formula, const Variant& cached) {
    Cell& cell = at(row, column);
    cell.formula = formula.startsWith('=') ? formula.mid(1) : formula;
    cell.value = cached;
}

void Sheet::setFormulaR1C1(int row, int column, const QString& formula) {
    setFormula(row, column, r1c1ToA1(formula, row, column));
}

void Sheet::format(const Range& range, const std::function<void(Style&)>& change) {
    checkCell(range.top, range.left);
    checkCell(range.bottom, range.right);
    // Old style to new, within this call: a range holds few distinct styles, so a short list serves, and the last
    // one found is tried first.
    std::array<std::pair<int, int>, 8> recent;
    size_t known = 0, next = 0;
    int lastFrom = -1, lastTo = 0;
    const auto restyled = [&](int old) {
        if (old == lastFrom)
            return lastTo;
        for (size_t at = 0; at < known; ++at)
            if (recent[at].first == old) {
                lastFrom = old;
                return lastTo = recent[at].second;
            }
        Style style = workbook_->style(old);
        change(style);
        const int index = workbook_->styleIndex(style);
        recent[next] = {old, index};
        next = (next + 1) % recent.size();
        known = std::min(known + 1, recent.size());
        lastFrom = old;
        return lastTo = index;
    };
    if (range.bottom > int(rows_.size()))
        rows_.resize(size_t(range.bottom));
    for (int row = range.top; row <= range.bottom; ++row) {
        // A walk along the row's cells, adding those that the range lacks.
        auto& cells = rows_[size_t(row - 1)].cells;
        auto at = size_t(firstFrom(cells, range.left) - cells.begin());
        for (int column = range.left; column <= range.right; ++column, ++at) {
            if (at == cells.size())
                cells.emplace_back(column, Cell());
            else if (cells[at].first != column)
                cells.insert(cells.begin() + qsizetype(at), {column, Cell()});
            cells[at].second.style = restyled(cells[at].second.style);
        }
    }
}

const Style& Sheet::styleAt(int row, int column) const {
    const Cell* cell = find(row, column);
    return workbook_->style(cell ? cell->style : 0);
}

void Sheet::drawBorders(const Range& range, unsigned edges) {
    // The range falls into at most nine parts whose cells get the same sides: corners, edges and the inside.
    const auto bands = [](int first, int last) {
        std::vector<std::pair<int, int>> parts{{first, first}};
        if (last > first + 1)
            parts.emplace_back(first + 1, last - 1);
        if (last > first)
            parts.emplace_back(last, last);
        return parts;
    };
    for (const auto& [top, bottom] : bands(range.top, range.bottom))
        for (const auto& [left, right] : bands(range.left, range.right)) {
            unsigned sides = 0;
            if (edges & (left == range.left ? LeftEdge : InsideVertical))
                sides |= LeftSide;
            if (edges & (right == range.right ? RightEdge : InsideVertical))
                sides |= RightSide;
            if (edges & (top == range.top ? TopEdge : InsideHorizontal))
                sides |= TopSide;
            if (edges & (bottom == range.bottom ? BottomEdge : InsideHorizontal))
                sides |= BottomSide;
            if (sides)
                format({top, left, bottom, right}, [sides](Style& style) { style.sides |= sides; });
        }
}

namespace {

/// Merges are found by the tiles of this many rows and columns that they touch; one that touches more tiles than
/// `mostTiles` is tested always, and there is little room on a sheet for many of them.
constexpr int tileSide = 16;
constexpr qint64 mostTiles = 256;

qint64 tileCount(const Range& range) {
    return qint64(range.bottom / tileSide - range.top / tileSide + 1) *
           (range.right / tileSide - range.left / tileSide + 1);
}

template <typename Visit>
void eachTile(const Range& range, Visit visit) {
    for (int row = range.top / tileSide; row <= range.bottom / tileSide; ++row)
        for (int column = range.left / tileSide; column <= range.right / tileSide; ++column)
            visit(quint32(row) << 10 | quint32(column));
}

} // namespace

const Range* Sheet::overlappingMerge(const Range& range) const {
    const auto test = [&](size_t index) { return overlaps(merges_[index], range) ? &merges_[index] : nullptr; };
    if (tileCount(range) > mostTiles) {
        for (size_t index = 0; index < merges_.size(); ++index)
            if (const Range* found = test(index))
                return found;
        return nullptr;
    }
    for (const size_t index : largeMerges_)
        if (const Range* found = test(index))
            return found;
    const Range* found = nullptr;
    eachTile(range, [&](quint32 tile) {
        if (const auto merges = mergeTiles_.find(tile); !found && merges != mergeTiles_.end())
            for (const size_t index : merges->second)
                if ((found = test(index)))
                    return;
    });
    return found;
}

const Range* Sheet::mergeAt(int row, int column) const {
    return overlappingMerge(Range::cell(row, column));
}

void Sheet::merge(const Range& range) {
    checkCell(range.top, range.left);
    checkCell(range.bottom, range.right);
    if (range.top > range.bottom || range.left > range.right)
        throw EgxCommonException(QString("Неверный диапазон ячеек для объединения."));
    if (range.top == range.bottom && range.left == range.right)
        return;
    if (const Range* merged = overlappingMerge(range)) {
        if (*merged == range)
            return;
        throw EgxCommonException(QString("Диапазон %1 пересекает уже объединённый диапазон %2 листа \"%3\".")
                                     .arg(rangeName(range), rangeName(*merged), name_));
    }
    merges_.push_back(range);
    if (tileCount(range) > mostTiles)
        largeMerges_.push_back(merges_.size() - 1);
    else
        eachTile(range, [&](quint32 tile) { mergeTiles_[tile].push_back(merges_.size() - 1); });
}

void Sheet::setColumnWidth(int column, double characters) {
    checkCell(1, column);
    const double width = std::clamp(characters, 0.0, 255.0);
    for (auto& [known, value] : columnWidths_)
        if (known == column) {
            value = width;
            return;
        }
    columnWidths_.insert(std::lower_bound(columnWidths_.begin(), columnWidths_.end(), column,
                                          [](const auto& entry, int wanted) { return entry.first < wanted; }),
                         {column, width});
}

std::optional<double> Sheet::columnWidth(int column) const {
    for (const auto& [known, value] : columnWidths_)
        if (known == column)
            return value;
    return {};
}

void Sheet::setRowHeight(int row, double points) {
    checkCell(row, 1);
    if (row > int(rows_.size()))
        rows_.resize(size_t(row));
    rows_[size_t(row - 1)].height = std::clamp(points, 0.0, 409.0);
}

std::optional<double> Sheet::rowHeight(int row) const {
    if (row < 1 || row > int(rows_.size()))
        return {};
    return rows_[size_t(row - 1)].height;
}

std::optional<Range> Sheet::usedRange() const {
    std::optional<Range> used;
    for (size_t index = 0; index < rows_.size(); ++index) {
        const auto& cells = rows_[index].cells;
        if (cells.empty())
            continue;
        const int row = int(index) + 1;
        if (!used)
            used = Range{row, cells.front().first, row, cells.back().first};
        used->bottom = row;
        used->left = std::min(used->left, cells.front().first);
        used->right = std::max(used->right, cells.back().first);
    }
    return used;
}

// Workbook

Workbook::Workbook() : styleIndex_(std::make_unique<StyleIndex>()) {
    styleIndex(Style());
}
Workbook::~Workbook() = default;
// The sheets know their workbook for its styles, so a moved workbook takes them along.
Workbook::Workbook(Workbook&& other) noexcept
    : sheets_(std::move(other.sheets_)), styles_(std::move(other.styles_)), styleIndex_(std::move(other.styleIndex_)),
      date1904_(other.date1904_) {
    for (auto& sheet : sheets_)
        sheet->workbook_ = this;
}

Workbook& Workbook::operator=(Workbook&& other) noexcept {
    sheets_ = std::move(other.sheets_);
    styles_ = std::move(other.styles_);
    styleIndex_ = std::move(other.styleIndex_);
    date1904_ = other.date1904_;
    for (auto& sheet : sheets_)
        sheet->workbook_ = this;
    return *this;
}

Sheet& Workbook::sheet(int number) {
    if (number < 1 || number > sheetCount())
        throw EgxCommonException(QString("В книге нет листа %1.").arg(number));
    return *sheets_[size_t(number - 1)];
}

const Sheet& Workbook::sheet(int number) const {
    return const_cast<Workbook*>(this)->sheet(number);
}

Sheet* Workbook::findSheet(const QString& name) {
    for (auto& sheet : sheets_)
        if (sheet->name().compare(name, Qt::CaseInsensitive) == 0)
            return sheet.get();
    return nullptr;
}

Sheet& Workbook::addSheet(const QString& name) {
    QString chosen = name;
    for (int number = sheetCount() + 1; chosen.isEmpty() || findSheet(chosen); ++number)
        chosen = QString("Лист%1").arg(number);
    sheets_.push_back(std::unique_ptr<Sheet>(new Sheet(*this, {})));
    try {
        sheets_.back()->setName(chosen);
    } catch (...) {
        sheets_.pop_back();
        throw;
    }
    return *sheets_.back();
}

int Workbook::styleIndex(const Style& style) {
    const auto [found, added] = styleIndex_->byStyle.try_emplace(style, int(styles_.size()));
    if (added)
        styles_.push_back(style);
    return found->second;
}

SheetCalculation::SheetCalculation(Sheet& sheet, bool date1904)
    : sheet_(sheet), date1904_(date1904), cellValue_([this](int row, int column) { return valueOf(row, column); }) {}

FormulaValue SheetCalculation::valueOf(int row, int column) {
    const Cell* found = sheet_.find(row, column);
    if (!found)
        return 0.0;
    Cell& cell = const_cast<Cell&>(*found); // the sheet is ours to change
    if (!cell.formula.isEmpty() && cell.value.isEmpty()) {
        // A chain of formulas deeper than this is left to the program that opens the file, rather than the stack.
        constexpr size_t deepest = 500;
        const qint64 key = qint64(row) << 16 | column;
        if (failed_.contains(key) || running_.size() >= deepest || !running_.insert(key).second)
            return {};
        const FormulaValue result = evaluateFormula(cell.formula, cellValue_, &cache_);
        running_.erase(key);
        if (const double* number = std::get_if<double>(&result)) {
            cell.value = *number;
        } else if (const QString* text = std::get_if<QString>(&result)) {
            cell.value = *text;
        } else {
            failed_.insert(key);
            return {};
        }
    }
    switch (cell.value.type()) {
    case VarType::Empty:
        return 0.0;
    case VarType::Text:
        return *cell.value.get<QString>();
    case VarType::Boolean:
    case VarType::Integer:
    case VarType::Int64:
    case VarType::Double:
    case VarType::Currency:
        return V2D(cell.value);
    case VarType::Date:
        return dateSerial(*cell.value.get<QDateTime>(), date1904_);
    default:
        return {};
    }
}

void Workbook::recalculate() {
    for (auto& owned : sheets_) {
        SheetCalculation calculation(*owned, date1904_);
        for (size_t index = 0; index < owned->rows_.size(); ++index)
            for (auto& [column, cell] : owned->rows_[index].cells)
                if (!cell.formula.isEmpty() && cell.value.isEmpty())
                    calculation.valueOf(int(index) + 1, column);
    }
}

} // namespace kivo::xlsx
