#include "plan/print/forestry/forest_tables.h"

#include "framework/core/files.h"
#include "framework/core/numbers.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/document/description/forestry/profile.h"
#include "plan/document/document.h"
#include "plan/document/forestry/stands.h"
#include "plan/print/content/composition.h"
#include "plan/print/form_values.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace kivo {

namespace {

using forest::TForestList;

double number(const QString& text) {
    return TryStrToFloat(text).value_or(0);
}

/// A row whose nine cells are one, centred.
void headerRow(docx::Table table, int row, int columns, const QString& text) {
    docx::Cell cell = table.cell(row, 1);
    cell.merge(table.cell(row, columns));
    cell.setText(text);
    cell.setFormat({.alignment = docx::Alignment::Center});
    cell.setVerticalAlignment(docx::VerticalAlignment::Center);
}

/// Inserts rows above the anchor, which stays the last row.
void insertAboveLast(docx::Table table, int count) {
    if (count > 0)
        table.insertRows(table.rowCount(), count);
}

/// Sums of one block of stands.
struct Totals {
    double area = 0, age = 0, bonitet = 0, completeness = 0, stock = 0, ripe = 0, growth = 0;
};

class CategoryTable {
public:
    CategoryTable(const Table& grid, docx::Table table) : grid_(grid), table_(table) {}

    QString at(int record, int column) const { return grid_.text(record, column); }

    void writeStand(int record, int row) {
        table_.cell(row, 1).setText(ClassifierValueText(at(record, 8)));
        table_.cell(row, 2).setText(FormatFourDecimals(number(at(record, 9))));
        table_.cell(row, 3).setText(at(record, 10));
        table_.cell(row, 4).setText(ClassifierValueText(at(record, 11)));
        table_.cell(row, 5).setText(ClassifierValueText(at(record, 12)));
        for (int column = 6; column <= 8; ++column)
            table_.cell(row, column).setText(FloatToStr(number(at(record, column + 7))));
        table_.cell(row, 9).setText(at(record, 16));
    }

    /// Adds the stand to the blocks it counts in, and its composition to rows 1 and 2.
    void count(int record, std::initializer_list<Totals*> blocks) {
        const double area = number(at(record, 9));
        const double values[] = {number(at(record, 10)),
                                 double(forest::bonitetNumber(ClassifierValueText(at(record, 11)))),
                                 number(ClassifierValueText(at(record, 12))),
                                 number(at(record, 13)),
                                 number(at(record, 14)),
                                 number(at(record, 15))};
        for (Totals* block : blocks) {
            block->area += area;
            block->age += values[0] * area;
            block->bonitet += values[1] * area;
            block->completeness += values[2] * area;
            block->stock += values[3] * area;
            block->ripe += values[4] * area;
            block->growth += values[5] * area;
        }
        composition.ParseComposition(at(record, 16), area);
        composition.AddCompositionToRow(1);
        composition.AddCompositionToRow(2);
    }

    void writeTotal(const Totals& block, int row, int compositionRow, bool truncatedAge = false) {
        table_.cell(row, 2).setText(FormatFourDecimals(block.area));
        if (!(block.area > 0))
            return;
        const double area = block.area;
        const double age = block.age / area;
        table_.cell(row, 3).setText(QString::number(truncatedAge ? qint64(std::trunc(age)) : Round(age)));
        table_.cell(row, 4).setText(forest::bonitetName(int(std::trunc(block.bonitet / area))));
        table_.cell(row, 5).setText(FloatToStr(roundDecimals(block.completeness / area, 1)));
        table_.cell(row, 6).setText(FloatToStr(roundDecimals(block.stock / area, 2)));
        table_.cell(row, 7).setText(FloatToStr(roundDecimals(block.ripe / area, 2)));
        table_.cell(row, 8).setText(FloatToStr(roundDecimals(block.growth / area, 2)));
        table_.cell(row, 9).setText(composition.CompositionText(compositionRow, area));
        FillTotalComposition(row);
    }

    /// A total record that the auto-fill wrote into the grid, with this label and area, gives its own composition.
    void FillTotalComposition(int row) {
        const QString label = Trim(table_.cell(row, 1).plainText());
        const QString area = Trim(table_.cell(row, 2).plainText());
        for (int record = 0; record < grid_.rowCount(); ++record)
            if (EqualText(Trim(at(record, 1)), label) && EqualText(Trim(at(record, 9)), area)) {
                table_.cell(row, 9).setText(at(record, 16));
                return;
            }
    }

    CompositionRows composition;

private:
    const Table& grid_;
    docx::Table table_;
};

} // namespace

namespace {

/// The stands of the grid by category and farm group: category × 3 + group; 9 to 11 stand for any category. A record
/// that names no category counts in none.
std::vector<TForestList> categoryLists(const Table& grid) {
    std::vector<int> records;
    for (int record = 0; record < grid.rowCount(); ++record)
        if (!grid.text(record, 6).isEmpty())
            records.push_back(record);
    return forest::groupStands(
        records, [&](int record) { return ClassifierValueText(grid.text(record, 6)); },
        [&](int record) { return grid.text(record, 7); });
}

/// The lines of a farm group after line `q`: its heading, its stands and its total, which count in `outer` too;
/// returns its last line.
int writeGroup(CategoryTable& filler, docx::Table table, const TForestList& list, int q, Totals& outer) {
    Totals group;
    filler.composition.ClearCompositionRow(2);
    insertAboveLast(table, 1);
    headerRow(table, ++q, 9, list.farm);
    for (const int record : list.arrec) {
        insertAboveLast(table, 1);
        filler.writeStand(record, ++q);
        filler.count(record, {&group, &outer});
    }
    insertAboveLast(table, 1);
    table.cell(++q, 1).setText(list.farm + " итого:");
    filler.writeTotal(group, q, 2);
    return q;
}

/// The lines of a block after line `q`: its heading, each farm group with stands, and the block's total; returns its
/// last line.
int writeBlock(CategoryTable& filler, docx::Table table, std::span<const TForestList> groups, const QString& heading,
               const QString& total, int q, bool truncatedAge = false) {
    Totals block;
    filler.composition.ClearCompositionRow(1);
    insertAboveLast(table, 1);
    headerRow(table, ++q, 9, heading);
    for (const TForestList& list : groups)
        if (!list.arrec.empty())
            q = writeGroup(filler, table, list, q, block);
    insertAboveLast(table, 1);
    table.cell(++q, 1).setText(total);
    filler.writeTotal(block, q, 1, truncatedAge);
    return q;
}

} // namespace

void FillForestCategoryTable(TObjPrint& print, const QString& bookmark, const QString& path) {
    const Table* grid = gridAt(print.form, path);
    if (grid && grid->rowCount() > 0 && grid->columnCount() > 16) {
        const std::vector<TForestList> lists = categoryLists(*grid);
        docx::Table table = print.word().bookmark(bookmark).table();
        CategoryTable filler(*grid, table);
        filler.composition.ClearCompositionRow(3);
        int q = 0;
        for (int c = 0; c < 3; ++c) {
            const auto own = std::span(lists).subspan(size_t(c * 3), 3);
            if (std::ranges::any_of(own, [](const TForestList& list) { return !list.arrec.empty(); }))
                q = writeBlock(filler, table, own, own[0].mean + " леса", own[0].mean + " леса всего:", q);
        }
        // The farm groups of any category, and the grand total.
        writeBlock(filler, table, std::span(lists).subspan(9, 3), "Всего на лесном участке", "ВСЕГО", q, true);
        table.deleteRow(table.rowCount());
    }
    InsertTableContent(print, bookmark, path);
    JoinWithPreviousTable(print, bookmark);
}

namespace {

struct Purpose {
    const char* key;
    const char* heading;
};

const Purpose purposes[] = {
    {"спелых", "при рубке спелых и перестойных насаждений"},
    {"уход", "при уходе за лесами"},
    {"погибших", "при вырубке погибших и поврежденных лесных насаждений"},
    {"инфра", "при рубке лесных насаждений на лесных участках, предназначенных для строительства, реконструкции и "
              "эксплуатации объектов лесной, лесоперерабатывающей инфраструктуры и объектов, не связанных с созданием "
              "лесной инфраструктуры"},
};

struct Sums {
    double area = 0, root = 0, liquid = 0;
    Sums& operator+=(const Sums& other) {
        area += other.area;
        root += other.root;
        liquid += other.liquid;
        return *this;
    }
};

} // namespace

namespace {

/// The lines of the cutting table: the sums of the grid's cuttings by category, purpose and farm group.
class CuttingLines {
public:
    CuttingLines(const Table& grid, docx::Table table) : grid_(grid), table_(table) {
        // For each purpose its cuttings by category and farm group: category × 3 + group; 9 to 11 for any category.
        for (const Purpose& purpose : purposes) {
            std::vector<int> records;
            for (int record = 0; record < grid.rowCount(); ++record)
                if (ClassifierValueText(grid.text(record, 2)).contains(purpose.key))
                    records.push_back(record);
            groups_.push_back(forest::groupStands(
                records, [&](int record) { return ClassifierValueText(grid.text(record, 0)); },
                [&](int record) { return grid.text(record, 3); }));
        }
    }

    /// The lines of category `c`: each purpose with its farm groups and total, and the category's total.
    Sums writeCategory(int c) {
        if (std::ranges::all_of(groups_, [&](const auto& own) { return none(own, c); }))
            return {};
        headerRow(table_, line(), 4, groups_[0][size_t(c * 3)].mean + " леса");
        Sums category;
        for (int p = 0; p < 4; ++p) {
            if (none(groups_[size_t(p)], c))
                continue;
            headerRow(table_, line(), 4, purposes[p].heading);
            Sums purpose;
            for (int g = c * 3; g < c * 3 + 3; ++g) {
                const TForestList& entry = groups_[size_t(p)][size_t(g)];
                if (entry.arrec.empty())
                    continue;
                const Sums group = sumOf(entry);
                figures(entry.farm, group);
                purpose += group;
            }
            figures("Итого:", purpose);
            category += purpose;
        }
        figures(groups_[0][size_t(c * 3)].mean + " всего", category);
        return category;
    }

    /// The lines of both kinds of forest together, each purpose with all its farm groups, and the plot's total.
    void writeWhole(const Sums& grand) {
        headerRow(table_, line(), 4, "Всего в защитных и эксплуатационных лесах");
        for (int p = 0; p < 4; ++p) {
            headerRow(table_, line(), 4, purposes[p].heading);
            Sums purpose;
            for (int g = 9; g < 12; ++g) {
                const Sums group = sumOf(groups_[size_t(p)][size_t(g)]);
                figures(groups_[size_t(p)][size_t(g)].farm, group);
                purpose += group;
            }
            figures("Итого", purpose);
        }
        figures("Всего на лесном участке:", grand);
        while (table_.rowCount() > u_)
            table_.deleteRow(table_.rowCount());
    }

private:
    /// Whether a purpose has no cuttings in category `c`.
    static bool none(const std::vector<TForestList>& groups, int c) {
        const auto own = std::span(groups).subspan(size_t(c * 3), 3);
        return std::ranges::all_of(own, [](const TForestList& group) { return group.arrec.empty(); });
    }

    Sums sumOf(const TForestList& list) const {
        Sums sums;
        for (const int record : list.arrec) {
            // A value that is no number adds nothing.
            sums.area += TryStrToFloat(grid_.text(record, 4)).value_or(0);
            sums.root += TryStrToFloat(grid_.text(record, 5)).value_or(0);
            sums.liquid += TryStrToFloat(grid_.text(record, 6)).value_or(0);
        }
        return sums;
    }

    /// A new line above the anchor, the table's last row, which goes once the table is written.
    int line() {
        insertAboveLast(table_, 1);
        return ++u_;
    }

    void figures(const QString& label, const Sums& sums) {
        table_.cell(line(), 1).setText(label);
        if (sums.area > 0)
            table_.cell(u_, 2).setText(FormatFourDecimals(sums.area));
        if (sums.root > 0)
            table_.cell(u_, 3).setText(FloatToStr(sums.root));
        if (sums.liquid > 0)
            table_.cell(u_, 4).setText(FloatToStr(sums.liquid));
    }

    const Table& grid_;
    docx::Table table_;
    std::vector<std::vector<TForestList>> groups_; ///< by purpose
    int u_ = 0;                                    ///< the last line written
};

} // namespace

void FillForestCuttingTable(TObjPrint& print, const QString& bookmark, const QString& path) {
    const Table* grid = gridAt(print.form, path);
    if (grid && grid->columnCount() > 6) {
        CuttingLines lines(*grid, print.word().bookmark(bookmark).table());
        Sums grand;
        for (int c = 0; c < 2; ++c)
            grand += lines.writeCategory(c);
        lines.writeWhole(grand);
    }
    InsertTableContent(print, bookmark, path);
    JoinWithPreviousTable(print, bookmark);
}

void InsertTableContent(TObjPrint& print, const QString& bookmark, const QString& path) {
    if (!forestryOf(print.form.kind()).developmentProject)
        return;
    docx::Document& word = print.word();
    if (!word.hasBookmark(bookmark + "_b") || !word.hasBookmark(bookmark + "_a"))
        return;
    const TComplexControl* control = print.form.ControlByXSDPath(path);
    if (!control || !control->XSDgr)
        return;
    const std::pair<const std::vector<TrecElem>&, QString> sides[] = {
        {control->XSDgr->frecArrayBefore(), bookmark + "_b"}, {control->XSDgr->frecArrayAfter(), bookmark + "_a"}};
    for (const auto& [elements, mark] : sides) {
        // Each goes in front of the ones after it, so they keep their order.
        for (auto element = elements.rbegin(); element != elements.rend(); ++element) {
            const int at = word.bookmark(mark).range().start();
            if (element->style == 0) {
                word.range(at, at).insertAfter(QString(element->text).replace("$$", "\r") + '\r');
            } else if (element->style == 1) {
                const std::optional<QString> file = confinedPath(print.WorkPath, element->path);
                if (file && FileExists(*file)) {
                    word.range(at, at).insertAfter("\r");
                    word.range(at, at).addPicture(*file);
                }
            }
        }
    }
}

void JoinWithPreviousTable(TObjPrint& print, const QString& bookmark) {
    docx::Document& word = print.word();
    const std::optional<docx::Bookmark> mark = word.findBookmark(bookmark);
    if (!mark || !mark->inTable())
        return;
    docx::Table table = mark->table();
    if (table.previous())
        table.joinToPrevious();
}

} // namespace kivo
