// The grouped tables of the new layout: rows nested in groups (special purpose, farm, kind of cutting...), each group
// with a heading row and a total row, leaf rows with their figures, and the table's own totals at the end. One
// renderer and a descriptor for each of the eight sections; totals are printed as the file holds them.
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "plan/document/document.h"
#include "plan/forestry/printed_view/printed_view.h"
#include "plan/xml/forestry/measures.h"
#include "plan/xml/forestry/taxation_rates.h"

#include <QStringList>

namespace kivo::forest_print {
namespace {

struct Cell {
    int column;
    QString element; ///< a child of the row: its "name" attribute, its text, or for "location" its location
};

struct Level {
    const char* container;          ///< the child of the level above that holds this level's rows
    std::vector<const char*> label; ///< children whose values, joined, name the group or the leaf
    std::vector<Cell> cells;        ///< leaf only: further columns of the row
};

struct Total {
    const char* element; ///< a child of the table element
    const char* label;
};

struct GroupedTable {
    const char* section; ///< the section element's own name
    std::vector<const char*> headers;
    std::vector<Level> levels; ///< outermost first; the last one is the leaf
    std::vector<Cell> figures; ///< the children of a "resources" element, each in its column
    std::vector<Total> totals = {{"resources", "ВСЕГО:"}};
};

// The children of a "resources" element as its writer puts them, in the columns from `first` on.
std::vector<Cell> figuresFrom(int first, const QStringList& elements) {
    std::vector<Cell> figures;
    for (const QString& element : elements)
        figures.push_back({first++, element});
    return figures;
}

// The children of a block of the project's taxation rates, as their writer declares them.
QStringList rateFigures() {
    QStringList elements;
    for (const forest::RateCell& cell : forest::projectRates.cells)
        elements << LocalName(cell.element);
    return elements;
}

// Built on first use, after the writers' own tables. Over 60 lines: it is a table, a row a grouped table of the
// project.
const std::vector<GroupedTable>& groupedTables() {
    static const std::vector<GroupedTable> tables = {
        {"distributionSpecialPurpose",
         {"Категория защитных лесов", "Площадь, га", "Процент"},
         {{"specialPurposeInfo", {"specialPurpose"}, {}},
          {"groupInfo", {"group"}, {}},
          {"protectionCategoryInfo", {"protectionCategory"}, {}}},
         {{2, "area"}, {3, "percent"}}},
        {"averageTaxationRates",
         {"Порода", "Площадь, га", "Возраст, лет", "Бонитет", "Полнота",
          "Средний запас насаждений покрытых лесной растительностью на 1 га, м.куб",
          "Средний запас спелых и перестойных насаждений на 1 га, м.куб", "Средний прирост по запасу на 1 га, м.куб",
          "Состав"},
         {{forest::rateLevels[0].list, {forest::rateLevels[0].key}, {}},
          {forest::rateLevels[1].list, {forest::rateLevels[1].key}, {}},
          {"treeInfo", {"tree"}, {}}},
         figuresFrom(2, rateFigures())},
        {"volumeCuttingsWood",
         {"Хозяйство", "Площадь, га", "запас (корневой), тыс. м3", "запас (ликвидный), тыс. м3"},
         {{"specialPurposeInfo", {"specialPurpose"}, {}},
          {"typeCuttingInfo", {"typeCutting", "formCutting"}, {}},
          {"farmInfo", {"farm"}, {}}},
         {{2, "area"}, {3, "rootVolume"}, {4, "liquidVolume"}}},
        {"locationCuttingsWood",
         {"Место расположения", "Преобладающая порода", "Форма рубки", "Вид рубки",
          "Планируемый способ лесовосстановления", "Площадь, га", "Запас средний на 1 га, м3", "Запас на выделе, м3",
          "% выборки "},
         {{"specialPurposeInfo", {"specialPurpose"}, {}},
          {"locationInfo",
           {"location"},
           {{2, "tree"}, {3, "formCutting"}, {4, "typeCutting"}, {5, "reforestationMethod"}}}},
         {{6, "area"}, {7, "averageVolume"}, {8, "volume"}, {9, "samplePercentage"}}},
        {"prevention",
         {"Место расположения", "Лечение деревьев, шт. (всего)", "Лечение деревьев, шт. (ежегодный объем)",
          "Применение пестицидов, га (всего)", "Применение пестицидов, га (ежегодный объем)",
          "Использование удобрений, га (всего)", "Использование удобрений, га (ежегодный объем)",
          "Улучшение условий, шт. (всего)", "Улучшение условий, шт. (ежегодный объем)",
          "Охрана местообитаний, га (всего)", "Охрана местообитаний, га (ежегодный объем)",
          "Посев нектароносных растений, га (всего)", "Посев нектароносных растений, га (ежегодный объем)",
          "Использование феромонов, шт. (всего)", "Использование феромонов, шт. (ежегодный объем)"},
         {{"specialPurposeInfo", {"specialPurpose"}, {}}, {"locationInfo", {"location"}, {}}},
         figuresFrom(2, forest::preventionQuantities())},
        {"sanitaryRecreationalMeasures",
         {"Вид мероприятия", "Место расположения", "Площадь, га", "Вырубаемый запас (общий), м3",
          "Вырубаемый запас (ликвидный), м3", "Вырубаемый запас (деловой), м3", "Год проведения", "Обоснование"},
         {{"specialPurposeInfo", {"specialPurpose"}, {}},
          {"sanritaryRecreationalMeasureInfo",
           {"sanritaryRecreationalMeasure"},
           {{2, "location"}, {7, "year"}, {8, "rationale"}}}},
         figuresFrom(3, forest::sanitaryQuantities())},
        {"reforestationPlan",
         {"Категория земель", "Итого искусственное, га", "Посев, га", "Посадка, га",
          "Комбинированное лесовосстановление, га", "Естественное лесовосстановление, га", "Всего, га"},
         {{"landCategoryInfo", {"landCategory"}, {}}},
         figuresFrom(2, forest::reforestationQuantities()),
         {{"volumes", "ВСЕГО:"}, {"averageAnnualVolumes", "Средние ежегодные объемы"}}},
        {"areaForestCare",
         {"Порода", "Вид ухода", "Площадь лесов, нуждающихся в уходе за лесами га",
          "Ежегодная площадь ухода за лесами, га"},
         {{"farmInfo", {"farm"}, {}}, {"treeInfo", {"tree"}, {{2, "typeCare"}}}},
         figuresFrom(3, forest::careQuantities())},
    };
    return tables;
}

bool namedAs(XmlNode node, const QString& name) {
    return named(node, name.toUtf8().constData());
}

QString valueOf(XmlNode element) {
    if (element.hasAttr("name"))
        return referenceName(element);
    if (LocalName(element.name()) == QLatin1String("location"))
        return locationLabel(element);
    return element.text();
}

class Renderer {
public:
    Renderer(const GroupedTable& kind, docx::Table& table) : kind_(kind), table_(table) {}

    static int reserve(const GroupedTable& kind, XmlNode element, int level) {
        int count = level == 0 && holdsPlotBlocks(kind, element) ? 1 : 0;
        for (XmlNode child : element.children()) {
            if (const int next = levelOf(kind, child, level); next >= 0) {
                for (XmlNode row : child.children())
                    if (named(row, "row"))
                        count +=
                            next + 1 == static_cast<int>(kind.levels.size()) ? 1 : 2 + reserve(kind, row, next + 1);
            } else if (level == 0) {
                for (const Total& total : kind.totals)
                    count += named(child, total.element) ? 1 : 0;
            }
        }
        return count;
    }

    void renderTable(XmlNode element, int lastRow) {
        int totalRow = lastRow - static_cast<int>(kind_.totals.size()) + 1;
        for (const Total& total : kind_.totals)
            for (XmlNode child : element.children())
                if (named(child, total.element)) {
                    table_.cell(totalRow, 1).setText(total.label);
                    writeFigures(child, totalRow);
                    ++totalRow;
                    break;
                }
        renderLevels(element, 0, holdsPlotBlocks(kind_, element));
    }

private:
    // Whether the table element holds, beside its outer groups, blocks of an inner level that sum up the whole plot.
    static bool holdsPlotBlocks(const GroupedTable& kind, XmlNode element) {
        bool outer = false, inner = false;
        for (XmlNode child : element.children())
            if (const int level = levelOf(kind, child, 0); level == 0)
                outer = true;
            else if (level > 0)
                inner = true;
        return outer && inner;
    }

    void groupHeading(int row, const QString& text) {
        const int columns = static_cast<int>(kind_.headers.size());
        table_.cell(row, 1).setText(text);
        if (columns > 1)
            table_.cell(row, 1).merge(table_.cell(row, columns));
        table_.cell(row, 1).setFont({.bold = true});
    }

    // The level whose container this child is, searched from `from` on; -1 for none.
    static int levelOf(const GroupedTable& kind, XmlNode child, int from) {
        for (int level = from; level < static_cast<int>(kind.levels.size()); ++level)
            if (named(child, kind.levels[level].container))
                return level;
        return -1;
    }

    // The rows of the levels from `from` on below the element. Where the table holds `plotBlocks`, the figures of the
    // whole plot follow those by the outer groups under a heading of their own, lest they read as the last group's
    // repeated.
    void renderLevels(XmlNode element, int from, bool plotBlocks = false) {
        bool headed = false;
        for (XmlNode child : element.children()) {
            const int level = levelOf(kind_, child, from);
            if (level < 0)
                continue;
            if (plotBlocks && level > 0 && !headed) {
                headed = true;
                groupHeading(++row_, "По лесному участку в целом");
            }
            for (XmlNode row : child.children())
                if (named(row, "row"))
                    renderRow(row, level);
        }
    }

    QString labelOf(XmlNode row, const Level& level) const {
        QStringList parts;
        for (const char* name : level.label)
            for (XmlNode child : row.children())
                if (named(child, name)) {
                    parts << valueOf(child);
                    break;
                }
        return parts.join(", ");
    }

    void renderRow(XmlNode row, int level) {
        const Level& description = kind_.levels[level];
        const int current = ++row_;
        table_.cell(current, 1).setText(labelOf(row, description));
        const XmlNode figures = resources(row);
        if (level + 1 == static_cast<int>(kind_.levels.size())) {
            for (const Cell& cell : description.cells)
                for (XmlNode child : row.children())
                    if (namedAs(child, cell.element)) {
                        table_.cell(current, cell.column).setText(valueOf(child));
                        break;
                    }
            if (figures)
                writeFigures(figures, current);
            return;
        }
        groupHeading(current, labelOf(row, description));
        renderLevels(row, level + 1);
        if (figures) {
            const int total = ++row_;
            table_.cell(total, 1).setText("Итого " + labelOf(row, description));
            writeFigures(figures, total);
        }
    }

    static XmlNode resources(XmlNode row) {
        XmlNode found;
        for (XmlNode child : row.children())
            if (named(child, "resources"))
                found = child;
        return found;
    }

    void writeFigures(XmlNode element, int row) {
        for (XmlNode child : element.children())
            for (const Cell& cell : kind_.figures)
                if (namedAs(child, cell.element)) {
                    table_.cell(row, cell.column).setText(valueOf(child));
                    break;
                }
    }

    const GroupedTable& kind_;
    docx::Table& table_;
    int row_ = 2;
};

} // namespace

QString locationLabel(XmlNode location) {
    return LocationText(location).split('\n', Qt::SkipEmptyParts).join(", ");
}

bool printGroupedTable(PrintRun& run, XmlNode section, const QString& formPath, const QString& bookmark) {
    const GroupedTable* kind = nullptr;
    for (const GroupedTable& candidate : groupedTables())
        if (named(section, candidate.section))
            kind = &candidate;
    if (!kind)
        return false;
    const TComplexControl* control = run.form.ControlByXSDPath(formPath);
    if (!control || control->type_ != TControlType::ctGrid)
        return true;
    std::vector<XmlNode> tables;
    XmlNode content;
    int reserved = 0;
    for (XmlNode child : section.children())
        if (named(child, "content"))
            content = child;
        else if (named(child, "table")) {
            tables.push_back(child);
            reserved += Renderer::reserve(*kind, child, 0);
        }
    const std::optional<docx::Bookmark> mark = run.word.findBookmark(bookmark);
    if (!mark) {
        gxPrint(QString("Закладка не найдена (%1).").arg(bookmark));
        return true;
    }
    const int columns = static_cast<int>(kind->headers.size());
    docx::Table table = addViewTable(*mark, reserved + 2, columns);
    for (int column = 0; column < columns; ++column)
        table.cell(2, column + 1).setText(kind->headers[column]);
    table.setHeaderRows(2);
    Renderer renderer(*kind, table);
    for (XmlNode element : tables)
        renderer.renderTable(element, reserved + 2);
    fitColumnsToWords(table, 2, columns);
    const QString title = titleOfTable(run, *control, content);
    printTitleRow(run, table, title, columns, true);
    writeGap(run, table);
    if (content)
        PrintTextAroundTable(run, table, title, section, content);
    return true;
}

} // namespace kivo::forest_print
