#include "plan/forestry/valuation/report/report.h"

#include "framework/core/numbers.h"
#include "platform/office/xlsx/formula.h"

#include <algorithm>
#include <cmath>

namespace kivo::forest {
namespace {

using xlsx::Horizontal;
using xlsx::Range;
using xlsx::Sheet;
using xlsx::Style;
using xlsx::Vertical;

constexpr int lastColumn = 18;
constexpr int firstBodyRow = 10;
/// The longest formula that a spreadsheet opens, with room for the "=".
constexpr int longestFormula = 8000;

struct Heading {
    const char* text;
    double width; ///< the table's value; the sheet takes it doubled and rounded up
    int orientation;
};

constexpr Heading headings[lastColumn] = {
    {"Лесной квартал", 3.72, 90},
    {"Лесотаксационный выдел", 3.72, 90},
    {"Состав насаждений", 7.5, 90},
    {"Площадь, га", 3.72, 90},
    {"Куб.м на 1 га", 3.72, 90},
    {"Куб. м на выделе", 3.72, 90},
    {"Куб. м на выделе по составу насаждений", 3.72, 90},
    {"Высота", 3.72, 90},
    {"Диаметр", 3.72, 90},
    {"Класс товарности", 3.72, 90},
    {"Круп-ной куб. м", 3.72, 0},
    {"Сред-ней куб. м", 3.72, 0},
    {"Мел-кой куб. м", 3.72, 0},
    {"Итого дело-вой куб. м", 3.72, 0},
    {"Дровя-ной куб. м", 3.72, 0},
    {"Итого лик-видной куб. м", 3.72, 0},
    {"Отхо-ды куб. м", 3.72, 0},
    {"Корне-вой куб. м", 3.72, 0},
};

/// The columns that every total row sums: the area, the two volumes and the eight assortments.
constexpr int sumColumns[] = {4, 6, 7, 11, 12, 13, 14, 15, 16, 17, 18};

const QString subtotalText = "Всего:";
const QString protectiveCategoryTotalText = "Всего по категории защитных лесов";

/// A merged cell of the title block with its text.
void titleCell(Sheet& sheet, const Range& range, const QString& text, bool bold) {
    sheet.merge(range);
    putText(sheet, range.top, range.left, text);
    sheet.format(range, [bold](Style& style) {
        font(12, bold)(style);
        style.wrap = true;
    });
}

void alignRow(Sheet& sheet, int row, Horizontal horizontal, Vertical vertical) {
    sheet.format({row, 1, row, lastColumn}, [=](Style& style) {
        style.horizontal = horizontal;
        style.vertical = vertical;
    });
}

void writeTitle(Sheet& sheet, const ReportSettings& settings, const QString& farms, const QString& uses) {
    putText(sheet, 1, 1, "Сведения об объеме и породном составе вырубаемой древесины");
    sheet.format(Range::cell(1, 1), font(12, true));
    sheet.format({1, 1, 1, lastColumn}, [](Style& style) { style.horizontal = Horizontal::CenterAcross; });

    titleCell(sheet, {2, 1, 2, 3}, settings.declarant, true);
    titleCell(sheet, {2, 4, 2, lastColumn}, "Объект: " + settings.name, true);
    sheet.setRowHeight(2, 48);
    alignRow(sheet, 2, Horizontal::Center, Vertical::Center);

    titleCell(sheet, {3, 1, 3, 5}, "Лесничество: " + settings.forestry, false);
    titleCell(sheet, {3, 6, 3, lastColumn}, settings.subforestry, false);
    sheet.setRowHeight(3, 32);
    alignRow(sheet, 3, Horizontal::Left, Vertical::Center);

    const std::pair<QString, bool> lines[] = {{"хозяйство: " + farms, false},
                                              {"целевое назначение: " + uses, false},
                                              {"Лесохозяйственный район", false},
                                              {"Таблица 1", true}};
    int row = 4;
    for (const auto& [text, bold] : lines) {
        titleCell(sheet, {row, 1, row, lastColumn}, text, bold);
        alignRow(sheet, row, Horizontal::Left, Vertical::Center);
        ++row;
    }
}

/// The height of the heading row in points, so that each text turned upright shows whole: its lines run up the row,
/// as many side by side as the column is wide, and a word is never broken.
double headingRowHeight() {
    constexpr double letter = 7.5, line = 16, margin = 14; // of the 12-point font
    double height = 0;
    for (const Heading& heading : headings) {
        if (heading.orientation == 0)
            continue;
        const QString text = heading.text;
        const int lines = std::max(1, int(std::ceil(heading.width * 2) * letter / line));
        qsizetype longestWord = 0;
        for (const QString& word : text.split(' '))
            longestWord = std::max<qsizetype>(longestWord, word.size());
        const double letters = std::max(double(longestWord), std::ceil(double(text.size()) / lines));
        height = std::max(height, letters * letter + margin);
    }
    return std::min(height, 409.0); // the tallest row a sheet has
}

void writeHeadings(Sheet& sheet) {
    sheet.setRowHeight(8, headingRowHeight());
    for (int column = 1; column <= lastColumn; ++column) {
        const Heading& heading = headings[column - 1];
        sheet.setColumnWidth(column, std::ceil(heading.width * 2));
        putText(sheet, 8, column, heading.text);
        sheet.format(Range::cell(8, column), [&](Style& style) {
            font(12, false)(style);
            style.wrap = true;
            style.rotation = heading.orientation;
            if (heading.orientation == 90)
                style.horizontal = Horizontal::Center;
        });
        putNumber(sheet, 9, column, column);
        sheet.format(Range::cell(9, column), [](Style& style) {
            font(12, false)(style);
            style.horizontal = Horizontal::Center;
        });
    }
    sheet.format({1, 1, 9, lastColumn}, [](Style& style) { style.vertical = Vertical::Center; });
}

/// The body: a category after the other, in the order of the control's list.
class Body {
public:
    Body(Sheet& sheet, const ReportSettings& settings, ValuationControl& control, TgxProgress& progress)
        : sheet_(sheet), settings_(settings), control_(control), progress_(progress), stands_(control.stands()),
          species_(control.species()), speciesOf_(speciesByStand(species_)) {}

    /// Gives the next free row.
    int write() {
        const std::vector<TCel> categories = control_.arCel();
        for (size_t index = 0; index < categories.size(); ++index) {
            writeCategory(categories[index]);
            const bool lastProtective =
                index + 1 == categories.size() || categories[index + 1].cel != protectiveForests;
            if (protectiveTotals_.size() > 1 && categories[index].cel == protectiveForests && lastProtective) {
                totalRow("Всего по защитным лесам", protectiveTotals_, protectiveCategoryTotalText, 32);
            }
        }
        totalRow("Всего общая:", allSubtotals_, subtotalText, 32);
        return row_;
    }

private:
    struct Fields {
        std::optional<size_t> use, category, standStock, timberStock, parcel, parcelName, tract, id, quarter, number,
            composition, area;
        std::optional<size_t> storey, speciesStock, code, height, diameter, marketability, large, medium, small,
            firewood, waste;
    };

    /// The control's list puts a stand into a group by its target use and, for protective forests grouped by
    /// category, by its category's name: every such stand is listed under the group.
    bool belongs(size_t stand, const TCel& entry) {
        const int use = V2I(stands_.value(stand, fields_.use));
        if (useGroup(use) != useGroup(entry.cel))
            return false;
        if (!settings_.GroupCategoryProtect || entry.cel != protectiveForests)
            return true;
        return control_.GetCatProtectName(V2I(stands_.value(stand, fields_.category))) ==
               control_.GetCatProtectName(entry.cat);
    }

    bool listed(size_t stand) const {
        const auto stock = settings_.ShowEmptyLots ? fields_.timberStock : fields_.standStock;
        return V2D(stands_.value(stand, stock)) > 0;
    }

    void writeCategory(const TCel& entry) {
        entry_ = &entry;
        const bool protective = entry.cel == protectiveForests;
        const QString plainName = protective                        ? "Защитные леса"
                                  : entry.cel == exploitableForests ? "Эксплуатационные леса"
                                                                    : "Резервные леса";
        progress_.SetText({}, plainName);
        const QString header = protective && settings_.GroupCategoryProtect
                                   ? plainName + ". " + control_.GetCatProtectName(entry.cat)
                                   : plainName;
        mergedRow(header, {row_, 1, row_, lastColumn}, true, false, 32);
        groupFirst_ = parcel_ = tract_ = -1;
        categorySubtotals_.clear();
        progress_.SetMax(qint64(stands_.records.size()));
        for (size_t stand = 0; stand < stands_.records.size(); ++stand) {
            if (belongs(stand, entry) && listed(stand))
                writeStand(stand);
            progress_.Next();
        }
        progress_.SetMax(0);
        closeGroup();
        if (entry.urcnt > 1 && tract_ > 0)
            totalRow("Всего " + control_.GetUroch(tract_), tractSubtotals_, subtotalText, 48);
        const QString total =
            protective ? (settings_.GroupCategoryProtect ? protectiveCategoryTotalText : QString("Всего по защитным"))
            : entry.cel == exploitableForests ? "Всего по эксплуатационным"
                                              : "Всего по резервным";
        const int totalAt = row_;
        totalRow(total, categorySubtotals_, subtotalText, 32);
        if (protective && settings_.GroupCategoryProtect)
            protectiveTotals_.push_back(totalAt);
    }

    void writeStand(size_t stand) {
        const int parcel = V2I(stands_.value(stand, fields_.parcel));
        const int tract = V2I(stands_.value(stand, fields_.tract));
        if (parcel != parcel_ && tract == tract_) {
            closeGroup();
            openGroup(stand);
        } else if (tract != tract_) {
            closeGroup();
            if (entry_->urcnt > 1 && tract_ > 0)
                totalRow("Всего " + control_.GetUroch(tract_), tractSubtotals_, subtotalText, 48);
            tract_ = tract;
            if (entry_->urcnt > 1) {
                mergedRow(control_.GetUroch(tract_), {row_, 1, row_, lastColumn}, true, true, {});
                tractSubtotals_.clear();
            }
            openGroup(stand);
        }
        standRow(stand);
        const auto found = speciesOf_.find(V2I(stands_.value(stand, fields_.id)));
        if (found == speciesOf_.end())
            return;
        for (const size_t row : found->second)
            if (V2I(species_.value(row, fields_.storey)) == 1 &&
                Round(V2D(species_.value(row, fields_.speciesStock))) > 0)
                speciesRow(row);
    }

    void standRow(size_t stand) {
        putNumber(sheet_, row_, 1, V2I(stands_.value(stand, fields_.quarter)));
        putNumber(sheet_, row_, 2, V2I(stands_.value(stand, fields_.number)));
        putText(sheet_, row_, 3, V2S(stands_.value(stand, fields_.composition)));
        putNumber(sheet_, row_, 4, V2D(stands_.value(stand, fields_.area)));
        putNumber(sheet_, row_, 5, V2I(stands_.value(stand, fields_.standStock)));
        putNumber(sheet_, row_, 6, V2D(stands_.value(stand, fields_.timberStock)));
        sheet_.format({row_, 1, row_, lastColumn}, tableCell(12, false));
        sheet_.format(Range::cell(row_, 4), [](Style& style) { style.numberFormat = "0.0000"; });
        ++row_;
    }

    void speciesRow(size_t record) {
        putText(sheet_, row_, 3, V2S(species_.value(record, fields_.code)));
        putNumber(sheet_, row_, 7, double(Round(V2D(species_.value(record, fields_.speciesStock)))));
        const std::pair<int, std::optional<size_t>> integers[] = {
            {8, fields_.height},  {9, fields_.diameter}, {10, fields_.marketability}, {11, fields_.large},
            {12, fields_.medium}, {13, fields_.small},   {15, fields_.firewood},      {17, fields_.waste}};
        for (const auto& [column, field] : integers)
            putNumber(sheet_, row_, column, V2I(species_.value(record, field)));
        sheet_.setFormulaR1C1(row_, 14, "=RC[-3]+RC[-2]+RC[-1]");
        sheet_.setFormulaR1C1(row_, 16, "=RC[-2]+RC[-1]");
        sheet_.setFormulaR1C1(row_, 18, "=RC[-2]+RC[-1]");
        sheet_.format({row_, 1, row_, lastColumn}, tableCell(12, false));
        ++row_;
    }

    void openGroup(size_t stand) {
        groupFirst_ = row_ + 1;
        parcel_ = V2I(stands_.value(stand, fields_.parcel));
        mergedRow(QString("Участок №%1. %2").arg(parcel_).arg(V2S(stands_.value(stand, fields_.parcelName))),
                  {row_, 1, row_, lastColumn}, true, true, 48);
    }

    void closeGroup() {
        if (groupFirst_ <= 0)
            return;
        const int row = row_;
        putText(sheet_, row, 1, subtotalText);
        categorySubtotals_.push_back(row);
        allSubtotals_.push_back(row);
        for (const int column : sumColumns)
            sheet_.setFormulaR1C1(row, column, QString("=SUM(R[-%1]C:R[-1]C)").arg(row - groupFirst_));
        sheet_.format({row, 1, row, lastColumn}, tableCell(12, true));
        if (entry_->urcnt > 1)
            tractSubtotals_.push_back(row);
        ++row_;
    }

    /// A total merged over A to C, with a reference sum over the listed rows in every sum column.
    void totalRow(const QString& text, const std::vector<int>& rows, const QString& listedText, double height) {
        mergedRow(text, {row_, 1, row_, 3}, true, false, height);
        referenceSum(row_ - 1, rows, listedText);
    }

    /// "=R[-a]C+R[-b]C+...". A sum of more terms than a formula may hold becomes the sum of the rows in the span of
    /// the listed ones that carry their text in column A, which are exactly the listed ones.
    void referenceSum(int row, const std::vector<int>& rows, const QString& listedText) {
        if (rows.empty())
            return;
        // The A1 form names each listed row in the column, joined by "+": its length is known before it is made, so
        // that a total over thousands of groups does not build texts only to drop them.
        qsizetype digits = 0;
        for (const int listed : rows)
            for (int rest = listed; rest > 0; rest /= 10)
                ++digits;
        QString formula;
        const auto [first, last] = std::minmax_element(rows.begin(), rows.end());
        for (const int column : sumColumns) {
            const QString letter = xlsx::columnLetters(column);
            const qsizetype a1Length = qsizetype(rows.size()) * (letter.size() + 1) - 1 + digits;
            if (a1Length <= longestFormula) {
                if (formula.isEmpty()) {
                    QStringList terms;
                    terms.reserve(qsizetype(rows.size()));
                    for (const int listed : rows)
                        terms.append(QString("R[-%1]C").arg(row - listed));
                    formula = "=" + terms.join('+');
                }
                sheet_.setFormula(row, column, xlsx::r1c1ToA1(formula, row, column));
                continue;
            }
            const QString span = QString::number(*first) + ":" + letter + QString::number(*last);
            sheet_.setFormula(row, column,
                              "SUMIF(A" + QString::number(*first) + ":A" + QString::number(*last) + ",\"" +
                                  QString(listedText).replace("\"", "\"\"") + "\"," + letter + span + ")");
        }
    }

    /// Writes a row whose range is merged, and moves on; the row's whole width gets the format.
    void mergedRow(const QString& text, const Range& merged, bool bold, bool italic, std::optional<double> height) {
        sheet_.merge(merged);
        putText(sheet_, row_, 1, text);
        sheet_.format({row_, 1, row_, lastColumn}, tableCell(12, bold, italic));
        if (height)
            sheet_.setRowHeight(row_, *height);
        ++row_;
    }

    Sheet& sheet_;
    const ReportSettings& settings_;
    ValuationControl& control_;
    TgxProgress& progress_;
    const GridTable& stands_;
    const GridTable& species_;
    const std::unordered_map<int, std::vector<size_t>> speciesOf_;
    const Fields fields_{stands_.field("Target_Use_Id"), stands_.field("Cat_Protect_Id"),
                         stands_.field("Zapas_Vydel"),   stands_.field("Zapas_Drev"),
                         stands_.field("Parcel_Id"),     stands_.field("Parcel_Name"),
                         stands_.field("UROCH_IDK"),     stands_.field("Id"),
                         stands_.field("Kvart_Num"),     stands_.field("Vydel_Num"),
                         stands_.field("Poroda_Full"),   stands_.field("Vydel_Area"),
                         species_.field("Storey"),       species_.field("Zapas_Porod"),
                         species_.field("Poroda"),       species_.field("Height"),
                         species_.field("DIAMETER"),     species_.field("MARKETABILITYCLASS"),
                         species_.field("DREV_KRUP"),    species_.field("DREV_SRED"),
                         species_.field("DREV_MELK"),    species_.field("DREV_DROVA"),
                         species_.field("DREV_OTHOD")};

    const TCel* entry_ = nullptr;
    int row_ = firstBodyRow;
    int groupFirst_ = -1;
    int parcel_ = -1;
    int tract_ = -1;
    std::vector<int> allSubtotals_, categorySubtotals_, tractSubtotals_, protectiveTotals_;
};

} // namespace

int writeVolumeSheet(Sheet& sheet, const ReportSettings& settings, ValuationControl* control, TgxProgress& progress) {
    QString farms, uses;
    if (control) {
        farms = control->GetHoz();
        uses = control->CelNaz();
    }
    writeTitle(sheet, settings, farms, uses);
    writeHeadings(sheet);
    const int next = control ? Body(sheet, settings, *control, progress).write() : firstBodyRow;
    sheet.drawBorders({8, 1, next - 1, lastColumn});
    return next - 1;
}

} // namespace kivo::forest
