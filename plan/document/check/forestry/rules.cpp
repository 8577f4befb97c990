// The check's rules for forest documents. A rule is a function below, named in `rules`; it answers for the sections
// and lists that it knows and gives nothing for others.

#include "plan/document/check/rules.h"
#include "framework/core/code_name.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/document/description/forestry/profile.h"
#include "plan/document/document.h"
#include "plan/document/edit/nested_list.h"
#include "plan/document/forestry/extension.h"
#include "plan/document/forestry/family.h"
#include "plan/document/forestry/lists.h"
#include "plan/document/forestry/location.h"
#include "plan/document/forestry/point_runs.h"
#include "plan/document/forestry/user_checks.h"
#include "plan/document/lists/value_list.h"
#include "plan/document/lookup.h"

#include <QHash>
#include <QSet>

#include <array>

namespace kivo {
namespace {

using forest::PointRun;

QString forestUserFaults(const TComplexControl& section) {
    const Document& document = section.document();
    const QString& path = section.XSDPath;
    QString messages;
    if (path.contains("partner/signerData") && CheckForestUserAgent(document, path, messages))
        return "Ошибки в описании представителя лесопользователя" + messages;
    if (forestryOf(document.kind()).developmentProject && path.contains("/forestDevelopmentProject/developer") &&
        CheckForestUserPartner(document, path, messages))
        return "Ошибки в описании организации разработчика" + messages;
    return {};
}

/// A project's location names one subforestry and tract; several go into rows of the outer table.
QString severalLocations(const Document& document, const ValueDescription& list, std::span<const TGridRecord> columns,
                         const std::vector<QStringList>& rows) {
    if (!EqualText(LastXPathPart(list.XSDPath), "/location") || !forestryOf(document.kind()).developmentProject)
        return {};
    const auto indexOf = [&](const char* step) {
        const auto found =
            std::ranges::find_if(columns, [&](auto& c) { return EqualText(LastXPathPart(c.XSDPath), step); });
        return found == columns.end() ? -1 : found->index;
    };
    const int subforestry = indexOf("/subforestry");
    const int tract = indexOf("/tract");
    QSet<QString> locations;
    for (const QStringList& row : rows)
        if (!row.value(subforestry).isEmpty() && !row.value(tract).isEmpty())
            locations << UpperCase(row[subforestry] + '#' + row[tract]);
    if (locations.size() <= 1)
        return {};
    return Format("Строка %d. Указаны несколько разных участковых лесничеств и урочищ. Допустимо только одно."
                  " Разделите на несколько строк во внешней таблице.",
                  rows.size());
}

int keyColumn(const TComplexControl& section) {
    return section.XSDPath.contains("averageTaxationRates") ? GridColumnIndexByPathPart(section, "row/specialPurpose")
                                                            : -1;
}

/// "special:Cutting": the cutting's form, kind, farm and tree are given all or none.
QString cuttingFault(const Table& table, int row) {
    if (!EqualText(table.owner().XSDPattern, "special:Cutting"))
        return {};
    QString filled, empty;
    for (const auto& [path, name] : {std::pair{"row/cutting/formCutting", "Форма рубки, "},
                                     {"row/cutting/typeCutting", "Вид рубки, "},
                                     {"row/cutting/farm", "Хозяйство, "},
                                     {"row/cutting/tree", "Порода, "}})
        if (const int column = GridColumnIndexByPathPart(table.owner(), path); column >= 0)
            (isBlank(table.text(row, column)) ? empty : filled) += name;
    if (filled.isEmpty() || empty.isEmpty())
        return {};
    return Format(
        "Строка %d рубка. Заполнены колонки %s. Не заполнены %s. Должны быть все заполнены или все не заполнены.",
        row + 1, Trim(filled), Trim(empty));
}

/// How a column names a forest location: a subforestry column followed by its tract, or a location list whose
/// entries close each field with "#".
enum class Location { None, SubforestryColumn, LocationList };

Location locationRule(const Table& table, int column) {
    const QString& path = table.column(column).XSDPath;
    if (!path.contains("/forest"))
        return Location::None;
    if (!path.contains("subforestry"))
        return path.endsWith("location") && path.count("location") == 1 ? Location::LocationList : Location::None;
    const bool tractFollows = column + 1 < table.columnCount() && table.column(column + 1).XSDPath.contains("tract");
    return tractFollows ? Location::SubforestryColumn : Location::None;
}

/// A subforestry that has tracts must be given with one.
QString lacksTract(const Table& table, int row, int column) {
    const Location location = locationRule(table, column);
    if (location == Location::None)
        return {};
    QString subforestry = Trim(table.text(row, column));
    QString tract;
    if (location == Location::SubforestryColumn) {
        tract = Trim(table.text(row, column + 1));
    } else if (subforestry.contains('#')) {
        const forest::Place place = forest::ForestLocation::firstOf(subforestry);
        tract = Trim(place.tract);
        subforestry = place.subforestry;
    } else {
        return {};
    }
    const QString id = classifierCode(subforestry);
    if (!tract.isEmpty() || id.isEmpty() || ForestryBySubForestryId(table.owner().document(), id).tractCount == 0)
        return {};
    return Format("Строка %d Не заполнено урочище, хотя у этого участкового лесничества они есть.", row + 1);
}

/// A table by the caption the user sees: its section's, or its own.
QString tableCaption(const TComplexControl& table) {
    const TGroupControl* group = table.document().GroupByIndex(table.GroupNumber);
    return group && !group->caption().isEmpty() ? group->caption() : table.Caption;
}

/// The words of a cell's place in the check's messages.
QString cellPlace(const Table& table, int row, int column) {
    return Format("Таблица \"%s\", строка %d, колонка \"%s\"", tableCaption(table.owner()), row + 1,
                  table.column(column).Caption);
}

/// A column that only some versions of the format write holds its range in its description, and one that the layout
/// has no element for says so; a value left there (by a stored form or a file of another version) is lost when the
/// document is filed.
QString droppedByVersion(const Table& table, int row, int column) {
    const TGridRecord& record = table.column(column);
    const QString version = table.owner().document().GetVersion();
    if (filedInVersion(record, version) || isBlank(table.text(row, column)))
        return {};
    if (version.isEmpty() || record.xnode.hasAttr("Unfiled"))
        return cellPlace(table, row, column) +
               ": формат документа этого значения не записывает, оно будет потеряно. Очистите ячейку.";
    return Format("%s: версия формата %s этого значения не записывает, оно будет потеряно. Очистите ячейку или "
                  "выберите другую версию.",
                  cellPlace(table, row, column), version);
}

/// A plot outside the forest fund is filed by its cadastral number alone, one inside it by its forest place: what a
/// row holds of the other is lost.
QString lostByPlace(const Table& table, int row, int column) {
    static const QStringList forestParts = {"subforestry", "tract", "quarter", "taxationUnit", "cuttingArea"};
    const TGridRecord& record = table.column(column);
    const QString step = record.XSDPath.section('/', -1);
    const bool number = step == "cadastralNumber";
    if (record.readOnly || record.NoXML || (!number && !forestParts.contains(step)) || isBlank(table.text(row, column)))
        return {};
    // The flag stands among the place's columns; the first column numbers the rows. A layout without such plots keeps
    // the flag read-only and its writer files the forest place.
    const int flag = table.columnIndex(record.XSDPath.section('/', 0, -2) + "/noForest");
    if (flag < 1 || table.column(flag).readOnly || V2B(table.cell(row, flag)) == number)
        return {};
    const QString outside = table.column(flag).Caption;
    if (number)
        return Format("%s: кадастровый номер записывается только для участка вне лесного фонда, без отметки «%s» он "
                      "будет потерян. Отметьте «%s» или очистите ячейку.",
                      cellPlace(table, row, column), outside, outside);
    return Format("%s: участок с отметкой «%s» записывается только кадастровым номером, это значение будет потеряно. "
                  "Снимите отметку или очистите ячейку.",
                  cellPlace(table, row, column), outside);
}

/// The newer projects group the distribution by purpose, and only protective forests by their category.
QString categoryOutsideProtective(const Table& table, int row, int column) {
    const TComplexControl& owner = table.owner();
    const Document& document = owner.document();
    if (!forestryOf(document.kind()).developmentProject || document.GetVersion() < QString("4.6") ||
        !table.column(column).XSDPath.endsWith("distributionSpecialPurpose/row/protectionCategory") ||
        isBlank(table.text(row, column)))
        return {};
    const int purpose = GridColumnIndexByPathPart(owner, "row/specialPurpose");
    if (purpose < 0 || protectiveForests(table.text(row, purpose)))
        return {};
    return Format("%s: категория записывается только для защитных лесов, это значение будет потеряно. Выберите "
                  "защитные леса в колонке «%s» или очистите ячейку.",
                  cellPlace(table, row, column), table.column(purpose).Caption);
}

/// A scheme's place is filed only when its row asks for it.
QString unplacedScheme(const Table& table, int row, int column) {
    const TGridRecord& record = table.column(column);
    const QString& section = table.owner().XSDPath;
    const int asked = table.columnIndex(section + "/row/includePlace");
    if (asked < 0 || !record.XSDPath.startsWith(section + "/row/location/") ||
        record.type_ == TControlType::ctCheckBox || isBlank(table.text(row, column)) || V2B(table.cell(row, asked)))
        return {};
    const QString flag = table.column(asked).Caption;
    return Format("%s: место схемы записывается только с отметкой «%s», без неё это значение будет потеряно. "
                  "Отметьте «%s» или очистите ячейку.",
                  cellPlace(table, row, column), flag, flag);
}

/// A report line's subforestry is filed empty when the line says it has none.
QString subforestryOfLineWithout(const Table& table, int row, int column) {
    if (forestryOf(table.owner().document().kind()).reportKind == 0 ||
        !table.column(column).XSDPath.endsWith("/row/location/subforestry") || isBlank(table.text(row, column)))
        return {};
    const int without = GridColumnIndexByPathPart(table.owner(), "row/noSubFor");
    if (without < 0 || !V2B(table.cell(row, without)))
        return {};
    const QString flag = table.column(without).Caption;
    return Format("%s: с отметкой «%s» участковое лесничество не записывается, это значение будет потеряно. "
                  "Снимите отметку или очистите ячейку.",
                  cellPlace(table, row, column), flag);
}

/// The forestry field of a plot design's header, in whose forestry a plot's subforestry without a code lies.
const char plotHeaderForestry[] = "/forestPlotDesignDocumentation/descriptionLocation/location/forestry";

/// Whether the cell is the subforestry of a plot's taxation unit, which files the header's forestry where it has no
/// code.
bool isPlotUnitSubforestry(const Table& table, int column) {
    return forestryOf(table.owner().document().kind()).plotDesign &&
           table.column(column).XSDPath.endsWith("/descriptionLocation/taxationUnits/row/subforestry");
}

/// The subforestries of a cell that files its places' forestry by them: a report's subforestry column, or a project's
/// or a plot design's column of a place's subforestry or its location cell; none for any other cell, or a plot
/// outside the forest fund.
QStringList subforestriesFiledBy(const Table& table, int row, int column) {
    const TComplexControl& owner = table.owner();
    const ForestryProfile& kind = forestryOf(owner.document().kind());
    const TGridRecord& record = table.column(column);
    const QString& path = record.XSDPath;
    const QString text = Trim(table.text(row, column));
    const int outside = GridColumnIndexByPathPart(owner, "noForest");
    if (record.NoXML || text.isEmpty() || (outside >= 1 && V2B(table.cell(row, outside))))
        return {};
    const bool usageRows =
        kind.usageReport && (owner.XSDPath.endsWith("/woodHarvesting") ||
                             owner.XSDPath.endsWith("/notWoodHarvesting") || owner.XSDPath.endsWith("/measure"));
    if ((usageRows || kind.reportKind != 0) && path.endsWith("/row/location/subforestry"))
        return {text};
    if (!kind.developmentProject && !kind.plotDesign)
        return {};
    if (path.endsWith("/location/subforestry") || path.endsWith("/location/ns0:subforestry") ||
        isPlotUnitSubforestry(table, column))
        return {text};
    if (!EqualText(LastXPathPart(path), "/location") || record.subtype != ColumnPicker::Grid)
        return {};
    QStringList found;
    for (const forest::Place& place : forest::ForestLocation::fromCell(text).places)
        if (const QString subforestry = Trim(place.subforestry); !subforestry.isEmpty() && !found.contains(subforestry))
            found << subforestry;
    return found;
}

/// A report, a project or a plot design files a place's forestry by its subforestry, as the document's lists give it
/// or as its cell keeps it from a file: a subforestry that they lack, without a kept forestry, leaves the place without
/// its forestry. A plot's subforestry without a code takes the forestry of the plot's header instead.
QString unlistedSubforestry(const Table& table, int row, int column) {
    const Document& document = table.owner().document();
    QStringList faults;
    for (const QString& subforestry : subforestriesFiledBy(table, row, column)) {
        const TComplexControl* header = isPlotUnitSubforestry(table, column) && !CodeName(subforestry).paired()
                                            ? document.ControlByXSDPath(plotHeaderForestry)
                                            : nullptr;
        if (header) {
            if (isBlank(header->text()))
                faults << Format("%s: участковое лесничество «%s» не выбрано из списка, а поле «%s» не заполнено, "
                                 "лесничество места не будет записано. Выберите участковое лесничество из списка или "
                                 "заполните поле «%s».",
                                 cellPlace(table, row, column), subforestry, header->Caption, header->Caption);
            continue;
        }
        const TSubForestry entry = forest::forestryOfPlace(document, subforestry);
        if (entry.forestryId.isEmpty() && entry.forestryName.isEmpty())
            faults << Format("%s: участкового лесничества «%s» нет в списке лесничеств документа, лесничество места "
                             "не будет записано. Выберите участковое лесничество из списка.",
                             cellPlace(table, row, column), subforestry);
    }
    return faults.join('\n');
}

/// A report line of a rate from the classifier files the rate's own code and unit; another value typed there is lost.
QString rateLineOverridden(const Table& table, int row, int column) {
    const Document& document = table.owner().document();
    const int kind = forestryOf(document.kind()).reportKind;
    const QString& path = table.column(column).XSDPath;
    const bool code = path.endsWith("/row/codeLine"), unit = path.endsWith("/row/unitType");
    const QString typed = Trim(table.text(row, column));
    if (kind == 0 || !(code || unit) || typed.isEmpty())
        return {};
    const int rateColumn = GridColumnIndexByPathPart(table.owner(), "row/reportRate");
    const QString rate = rateColumn < 0 ? QString() : Trim(table.text(row, rateColumn));
    if (!CodeName(rate).paired())
        return {};
    QString filed;
    if (code) {
        filed = LoadReportRates(document.description(), classifierCode(rate), kind);
        if (typed == filed)
            return {};
    } else {
        filed = UnitTypeByReportRate(rate, table.column(rateColumn).source, true);
        const CodeName unit(filed);
        const CodeName abbreviation(UnitTypeByReportRate(rate, table.column(rateColumn).source, false));
        if (EqualText(typed, filed) || EqualText(typed, unit.name()) || EqualText(typed, abbreviation.name()) ||
            typed == unit.codeOrText())
            return {};
        filed = unit.name();
    }
    return Format("%s: показатель из классификатора записывает %s «%s», это значение будет потеряно. Выберите "
                  "показатель заново или очистите ячейку.",
                  cellPlace(table, row, column), code ? "свой код" : "свою единицу измерения", filed);
}

/// A coordinate table read by runs of records with a point: the columns that an object files from its first record,
/// and the table whose rows name the objects that are filed (null: every object is).
struct PointTable {
    const char* path;
    std::array<int, 3> objectColumns;
    const char* namedBy;
};

constexpr PointTable pointTables[] = {
    {"/forestDeclaration/coordTable", {0, 7, 8}, nullptr},
    {"/forestPlotDesignDocumentation/coordTable", {0, -1, -1}, "/forestPlotDesignDocumentation/layoutPlan"},
};

/// The runs of the coordinate table being checked, with the first record of each object's name and, where another
/// table names the objects that are filed, the names it gives.
struct Runs {
    const Table* table = nullptr;
    int rows = -1;
    std::vector<PointRun> runs;
    QHash<QString, int> firstOfName;
    QSet<QString> named;
};

/// An object's name as the layout plan and the coordinate table are matched: in any case, a classifier's by its name.
QString objectKey(const QString& name) {
    return LowerCase(Trim(CodeName(name).nameOrText()));
}

/// The check takes a table's cells row by row from the first, so the runs are found once for each check of a table,
/// at its first cell, and not again for each of its cells.
const Runs& runsOf(const Table& table, const PointTable& rule, int row, int column) {
    thread_local Runs found;
    if ((row == 0 && column == 0) || found.table != &table || found.rows != table.rowCount()) {
        found = {&table, table.rowCount(), forest::pointRuns(table, 1), {}, {}};
        for (const PointRun& run : found.runs)
            if (const QString name = LowerCase(Trim(table.text(run.first, 0))); !found.firstOfName.contains(name))
                found.firstOfName.insert(name, run.first);
        const TComplexControl* layout =
            rule.namedBy ? table.owner().document().ControlByXSDPath(rule.namedBy) : nullptr;
        const Table* rows = layout ? layout->table() : nullptr;
        const int object = rows ? GridColumnIndexByPathPart(*layout, "row/object") : -1;
        for (int each = 0; object >= 0 && each < rows->rowCount(); ++each)
            found.named << objectKey(rows->text(each, object));
    }
    return found;
}

/// What becomes of the first record of a plot design's object: it is filed with the layout rows that name it, once.
QString unnamedObject(const Table& table, const PointTable& rule, const Runs& runs, const PointRun& run) {
    const QString name = Trim(table.text(run.first, 0)), key = LowerCase(name);
    const QString points = run.first == run.last ? Format("строка %d", run.first + 1)
                                                 : Format("строки %d–%d", run.first + 1, run.last + 1);
    if (const int first = runs.firstOfName.value(key, run.first); first < run.first)
        return Format("%s: объект «%s» уже описан со строки %d, его точки (%s) будут потеряны. Дайте объекту "
                      "другое имя или перенесите точки к первому описанию.",
                      cellPlace(table, run.first, 0), name, first + 1, points);
    if (runs.named.contains(key))
        return {};
    const TComplexControl* layout = table.owner().document().ControlByXSDPath(rule.namedBy);
    return Format("%s: объект «%s» не назван ни в одной строке таблицы «%s», его точки (%s) не будут записаны. "
                  "Назовите объект так же, как в этой таблице.",
                  cellPlace(table, run.first, 0), name, layout ? tableCaption(*layout) : QString(rule.namedBy), points);
}

/// A description's point is filed in the run of records that a named record begins: a point above the first name, or
/// after a record without a point, belongs to no object.
QString pointOfNoObject(const Table& table, int row) {
    if (isBlank(table.text(row, 1)))
        return {};
    for (int above = row; above >= 0; --above) {
        if (!Trim(table.text(above, 0)).isEmpty())
            return {};
        if (Trim(table.text(above, 1)).isEmpty())
            break;
    }
    return Format("%s: над точкой нет строки с именем объекта, точка и её координаты будут потеряны. Укажите имя "
                  "объекта в первой строке его точек.",
                  cellPlace(table, row, 1));
}

/// A cutting area's description files the points of its own cutting area; when the table holds one object, no export
/// asks which to take.
QString otherCuttingArea(const Table& table, int row, int column) {
    static const QString path = "/pilTaxationDescriptionCuttingArea/coordTable";
    if (table.owner().XSDPath != path)
        return {};
    if (column == 1)
        return pointOfNoObject(table, row);
    const QString name = Trim(table.text(row, column));
    if (column != 0 || name.isEmpty())
        return {};
    for (int other = 0; other < table.rowCount(); ++other)
        if (const QString named = Trim(table.text(other, 0)); !named.isEmpty() && !EqualText(named, name))
            return {};
    const TComplexControl* field =
        table.owner().document().ControlByXSDPath(textBefore(path, "/coordTable") + "/cuttingArea");
    const QString key = field ? Trim(field->text()) : QString();
    if (!key.isEmpty() && forest::startsObject(name, key))
        return {};
    const QString caption = field ? field->Caption : QString("Лесосека");
    return Format("%s: в описание записываются точки лесосеки из поля «%s», точки объекта «%s» не будут записаны. "
                  "Укажите «%s» в поле «%s».",
                  cellPlace(table, row, column), caption, name, name, caption);
}

/// A point is filed in the run of records that holds it: a record without a point, or after the two that end the
/// table, is lost, and so is an object's value given again in a later record of its run.
QString lostPoint(const Table& table, int row, int column) {
    const QString& path = table.owner().XSDPath;
    const auto rule = std::ranges::find_if(pointTables, [&](const PointTable& each) { return path == each.path; });
    if (rule == std::end(pointTables))
        return otherCuttingArea(table, row, column);
    const Runs& found = runsOf(table, *rule, row, column);
    const std::vector<PointRun>& runs = found.runs;
    if (isBlank(table.text(row, column)))
        return {};
    // The runs are in the order of their rows.
    const auto run = std::ranges::upper_bound(runs, row, {}, &PointRun::first);
    if (run == runs.begin() || row > std::prev(run)->last) {
        // The row is named once, by its first value.
        for (int before = 0; before < column; ++before)
            if (!isBlank(table.text(row, before)))
                return {};
        if (isBlank(table.text(row, 1)))
            return Format("%s: строка без номера точки не записывается, её значения будут потеряны. Укажите номер "
                          "точки или очистите строку.",
                          cellPlace(table, row, column));
        return Format("%s: две строки без точки подряд заканчивают таблицу, эта строка и следующие не будут "
                      "записаны. Удалите лишнюю пустую строку.",
                      cellPlace(table, row, column));
    }
    const PointRun& own = *std::prev(run);
    if (row > own.first && std::ranges::find(rule->objectColumns, column) != rule->objectColumns.end() &&
        Trim(table.text(row, column)) != Trim(table.text(own.first, column)))
        return Format("%s: объект записывается по первой строке своих точек (строка %d), это значение будет "
                      "потеряно. Очистите ячейку или начните новый объект после строки без точки.",
                      cellPlace(table, row, column), own.first + 1);
    if (rule->namedBy && row == own.first && column == 0)
        return unnamedObject(table, *rule, found, own);
    return {};
}

/// A table of explanations or of an introduction files a row's text or its file, as the row's kind says, and the
/// extension beside a file only for a name that has none.
QString otherKindOfContent(const Table& table, int row, int column) {
    static const QString text = "Текстовое содержимое", file = "Ссылка на файл";
    const QString& path = table.owner().XSDPath;
    if (column < 1 || column > 3 || !(path.endsWith("/comments") || path.endsWith("/introduction")) ||
        !table.column(0).items.contains(text) || isBlank(table.text(row, column)))
        return {};
    const QString wanted = column == 1 ? text : file;
    if (table.text(row, 0) == wanted && column == 3 && !ExtractFileExt(Trim(table.text(row, 2))).remove('.').isEmpty())
        return Format("%s: записывается только для файла, имя которого не содержит расширения, это значение будет "
                      "потеряно. Очистите ячейку.",
                      cellPlace(table, row, column));
    if (table.text(row, 0) == wanted)
        return {};
    return Format("%s: записывается только в строке вида «%s», это значение будет потеряно. Выберите этот вид "
                  "или очистите ячейку.",
                  cellPlace(table, row, column), wanted);
}

/// The faults of a cell that the forest documents add.
QString cellFault(const Table& table, int row, int column) {
    QStringList faults = {lacksTract(table, row, column),          droppedByVersion(table, row, column),
                          lostByPlace(table, row, column),         categoryOutsideProtective(table, row, column),
                          unplacedScheme(table, row, column),      subforestryOfLineWithout(table, row, column),
                          unlistedSubforestry(table, row, column), rateLineOverridden(table, row, column),
                          lostPoint(table, row, column),           otherKindOfContent(table, row, column)};
    faults.removeAll(QString());
    return faults.join('\n');
}

/// Every tier of a cutting area's stand names its composition and its storey.
QString tiersFault(const Document& document, const TBandedGrid& list) {
    if (!forestryOf(document.kind()).cuttingAreaDescription)
        return {};
    for (size_t i = 0; i < list.tierColumns.size(); ++i) {
        const QString name = LastXPathPart(list.tierColumns[i].XSDPath);
        const bool required = name == "/compositionForestPlantation" || name == "/treeStorey";
        const auto blank = [i](const TBandedGrid::Tier& tier) { return isBlank(V2S(tier.values[i])); };
        if (required && std::ranges::any_of(list.tiers, blank))
            return "У всех ярусов должен быть описан состав насаждения и ярус.";
    }
    return {};
}

} // namespace

const FamilyCheck& forestryCheck() {
    static const FamilyCheck rules{.sectionFaults = forestUserFaults,
                                   .keyColumn = keyColumn,
                                   .rowFault = cuttingFault,
                                   .cellFault = cellFault,
                                   .nestedListFault = severalLocations,
                                   .tiersFault = tiersFault};
    return rules;
}

} // namespace kivo
