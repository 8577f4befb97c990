#include "plan/print/forestry/reports.h"

#include "framework/core/code_name.h"
#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/document/description/forestry/kinds.h"
#include "plan/document/document.h"
#include "plan/document/forestry/lists.h"
#include "plan/document/forestry/location.h"
#include "plan/print/form_values.h"
#include "plan/xml/forestry/report_lines.h"
#include "plan/xml/forestry/table_writer.h"

#include <map>

namespace kivo {

namespace {

struct TunitType {
    QString id, name, abbr;
};

/// A row of the report's table section.
struct Trr {
    QString id, tree, forestry, subforestryId, subforestry, tract, quarter, taxationunit, unitName, value, note,
        codeLine, repname, number;
    /// The rate's text as the row names it, and the code line by which a row without a rate finds it.
    const QString& rateText(bool reproduction) const { return reproduction ? repname : tree; }
    const QString& lineCode(bool reproduction) const { return reproduction ? codeLine : note; }
};

struct Treprod {
    QString id, np, name, codeLine, unitTypeAbbr;
    int own = 0; ///< rows that name this rate itself; those of subordinate rates follow them
    std::vector<Trr> arr;
};

/// The printed table of a report's rates: a line that names a tree has two more columns.
struct Layout {
    int columns;
    int unitColumn;
};

Layout layoutOf(const ForestKind& kind) {
    return kind.ratesByTree ? Layout{12, 10} : Layout{10, 9};
}

/// A classifier two folders above the form's schema.
XmlDocument classifier(const Document& form, const QString& name) {
    const QString file = resolvePath(form.description().XSDPath, "../../" + name);
    if (!FileExists(file))
        throw EgxException(Format("Не найден файл классификатора \"%s\". Таблица отчета не заполнена.", file));
    return XmlDocument::load(file);
}

/// The code and what is shown of a "code=name" value.
std::pair<QString, QString> split(const QString& text) {
    const CodeName value(text);
    return {value.code(), value.nameOrText()};
}

/// The rows of the section. A column is found as the writer of the report's lines finds the one of its element (a
/// location's part by the part's name), else at its place in the report's layout, so that forms with other columns in
/// front of these read the same.
std::vector<Trr> readRows(const Document& form, const QString& path, bool reproduction) {
    const Table* table = gridAt(form, path);
    const forest::TableSpec* lines = forest::rateLines(path);
    std::vector<Trr> rows;
    if (!table || !lines)
        return rows;
    const auto columnOf = [&](const char* element) {
        for (const forest::Column& column : lines->columns)
            if (QLatin1String(column.element) == QLatin1String(element))
                return forest::lookUp(*table, column.look, lines->prefixes);
        return forest::lookUp(*table, forest::contains(element));
    };
    std::map<std::string, int> found;
    for (int row = 0; row < table->rowCount(); ++row) {
        auto item = [&](const char* element, int position) {
            const auto known = found.try_emplace(element, -2).first;
            if (known->second == -2)
                known->second = columnOf(element);
            const int at = known->second >= 0 ? known->second : position;
            return at < table->columnCount() ? table->text(row, at) : QString();
        };
        Trr r;
        r.number = item("numberLine", 0);
        const int shift = reproduction ? 1 : 0;
        auto [id, rate] = split(item("reportRate", 1));
        r.id = id;
        rate.replace('$', '\n');
        (reproduction ? r.repname : r.tree) = rate;
        (reproduction ? r.codeLine : r.note) = item("codeLine", 2);
        if (reproduction)
            r.tree = ClassifierValueText(item("tree", 3));
        // The forestry that the subforestry's cell keeps from a file, else the lists' of the subforestry.
        const forest::SubforestryCell place(item("subforestry", 3 + shift));
        std::tie(r.subforestryId, r.subforestry) = split(place.subforestry);
        r.forestry = place.forestry ? CodeName(*place.forestry).name()
                                    : ForestryBySubForestryId(form, r.subforestryId).forestryName;
        r.tract = ClassifierValueText(item("tract", 4 + shift));
        r.quarter = item("quarter", 5 + shift);
        r.taxationunit = item("taxationUnit", 6 + shift);
        r.unitName = item("unitType", 7 + shift);
        if (!reproduction || CodeName(r.unitName).paired())
            r.unitName = ClassifierValueText(r.unitName);
        r.value = item("value", 8 + shift);
        if (reproduction)
            r.note = item("note", 10);
        rows.push_back(r);
    }
    return rows;
}

} // namespace

namespace {

/// Whether the row names the rate: by its id, or, without one, by its code line.
bool names(const Trr& r, const Treprod& rate, bool reproduction) {
    return r.id.isEmpty() ? EqualText(r.lineCode(reproduction), rate.codeLine) : EqualText(r.id, rate.id);
}

/// The report rates of the kind's rate type, each with the rows that name it; a superior rate of the same unit
/// repeats the own rows of each subordinate rate after it.
std::vector<Treprod> ratesOf(const Document& form, const QString& rateType, const std::vector<Trr>& rows,
                             bool reproduction) {
    std::vector<TunitType> units;
    const XmlDocument unitFile = classifier(form, "unitType.xml");
    for (const XmlNode& row : childrenNamed(unitFile.root(), "Row"))
        units.push_back({row.attr("id"), row.attr("name"), row.attr("abbreviation")});
    const XmlDocument rateFile = classifier(form, "reportRate.xml");
    std::vector<Treprod> rates;
    for (const XmlNode& row : childrenNamed(rateFile.root(), "Row")) {
        if (!row.hasAttr("reportRateTypeId") || row.attr("reportRateTypeId") != rateType)
            continue;
        Treprod rate{row.attr("id"), row.attr("np"), row.attr("name"), row.attr("codeLine"), {}, 0, {}};
        const QString unit = row.attr("unitTypeId");
        if (auto found = std::find_if(units.begin(), units.end(), [&](auto& each) { return EqualText(each.id, unit); });
            found != units.end())
            rate.unitTypeAbbr = found->abbr;
        for (const Trr& r : rows)
            if (names(r, rate, reproduction))
                rate.arr.push_back(r);
        rate.own = int(rate.arr.size());
        rates.push_back(std::move(rate));
    }
    for (size_t e = 0; e < rates.size(); ++e) {
        if (rates[e].own == 0)
            continue;
        for (size_t s = e; s-- > 0;)
            if (rates[e].np.startsWith(rates[s].np + '.') && rates[e].unitTypeAbbr == rates[s].unitTypeAbbr)
                rates[s].arr.insert(rates[s].arr.end(), rates[e].arr.begin(), rates[e].arr.begin() + rates[e].own);
    }
    return rates;
}

/// The lines of one rate from the line after `t`, one a row of it or one for a rate without rows; returns the last.
int writeRate(docx::Table table, int t, const Treprod& rate, const Layout& layout, bool reproduction) {
    if (rate.arr.empty()) {
        ++t;
        for (int column = 1; column <= layout.columns; ++column)
            table.cell(t, column).setText({});
        table.cell(t, 1).setText(rate.np);
        table.cell(t, 2).setText(rate.name);
        table.cell(t, 3).setText(rate.codeLine);
        table.cell(t, layout.unitColumn).setText(rate.unitTypeAbbr);
        return t;
    }
    for (size_t index = 0; index < rate.arr.size(); ++index) {
        const Trr& r = rate.arr[index];
        ++t;
        std::vector<QString> cells = {rate.np, {}, {}};
        if (index == 0) {
            // A rate that has only its subordinates' rows keeps its own name.
            cells[1] = rate.own > 0 ? r.rateText(reproduction) : rate.name;
            cells[2] = rate.codeLine;
        }
        if (reproduction)
            cells.insert(cells.end(), {r.tree, r.forestry, r.subforestry, r.tract, r.quarter, r.taxationunit,
                                       rate.unitTypeAbbr, r.value, r.note});
        else
            cells.insert(cells.end(),
                         {r.forestry, r.subforestry, r.tract, r.quarter, r.taxationunit, rate.unitTypeAbbr, r.value});
        for (size_t column = 0; column < cells.size(); ++column)
            table.cell(t, int(column) + 1).setText(cells[column]);
    }
    if (const int n = int(rate.arr.size()); n > 1)
        for (const int column : {2, 3})
            table.cell(t - n + 1, column).merge(table.cell(t, column));
    return t;
}

/// The rows that name no rate of the classifier's lines of the kind, a line each after them, with their own number,
/// rate, code and unit: every row of the report is on the paper.
std::vector<Trr> unlisted(const std::vector<Trr>& rows, const std::vector<Treprod>& rates, bool reproduction) {
    std::vector<Trr> left;
    for (const Trr& r : rows) {
        const bool listed =
            std::any_of(rates.begin(), rates.end(), [&](const Treprod& rate) { return names(r, rate, reproduction); });
        const bool empty = r.rateText(reproduction).isEmpty() && r.lineCode(reproduction).isEmpty() &&
                           r.value.isEmpty() && r.subforestry.isEmpty() && r.quarter.isEmpty();
        if (!listed && !empty)
            left.push_back(r);
    }
    return left;
}

void writeUnlisted(docx::Table table, int t, const Trr& r, bool reproduction) {
    std::vector<QString> cells = {r.number, r.rateText(reproduction), r.lineCode(reproduction)};
    if (reproduction)
        cells.insert(cells.end(), {r.tree, r.forestry, r.subforestry, r.tract, r.quarter, r.taxationunit, r.unitName,
                                   r.value, r.note});
    else
        cells.insert(cells.end(), {r.forestry, r.subforestry, r.tract, r.quarter, r.taxationunit, r.unitName, r.value});
    for (size_t column = 0; column < cells.size(); ++column)
        table.cell(t, int(column) + 1).setText(cells[column]);
}

/// Equal line numbers of the first `lines` lines share one cell.
void mergeEqualNumbers(docx::Table table, int lines) {
    for (int first = 1; first <= lines;) {
        int last = first;
        while (last < lines && table.cell(last + 1, 1).plainText() == table.cell(first, 1).plainText())
            ++last;
        if (last > first) {
            for (int row = first + 1; row <= last; ++row)
                table.cell(row, 1).setText({});
            table.cell(first, 1).merge(table.cell(last, 1));
        }
        first = last + 1;
    }
}

} // namespace

void FillForestReportTable(TObjPrint& print, const QString& bookmark, const QString& path) {
    Document& form = print.form;
    const ForestKind* kind = forestKindOfPath(path);
    if (!kind || !kind->rateType || !form.ControlByXSDPath(path))
        return;
    const bool reproduction = kind->ratesByTree;
    const Layout layout = layoutOf(*kind);
    const std::vector<Trr> rows = readRows(form, path, reproduction);
    const std::vector<Treprod> rates = ratesOf(form, QString::number(kind->rateType), rows, reproduction);
    const std::vector<Trr> left = unlisted(rows, rates, reproduction);
    int N = 0;
    for (const Treprod& rate : rates)
        N += std::max<int>(1, int(rate.arr.size()));
    N += int(left.size());
    docx::Document& word = print.word();
    docx::Table table = word.bookmark(bookmark).table();
    if (N > 1)
        table.addRows(N - 1);
    int t = 0;
    for (const Treprod& rate : rates)
        t = writeRate(table, t, rate, layout, reproduction);
    const int listedLines = t;
    for (const Trr& r : left)
        writeUnlisted(table, ++t, r, reproduction);
    mergeEqualNumbers(table, listedLines);
    // The report's table is the document's second-last; it joins the one in front of it.
    if (std::vector<docx::Table> tables = word.tables(); tables.size() >= 3)
        tables[tables.size() - 2].joinToPrevious();
}

} // namespace kivo
