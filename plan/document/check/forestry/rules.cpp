// The check's rules for forest documents. A rule is a function below, named in `rules`; it answers for the sections
// and lists that it knows and gives nothing for others.

#include "plan/document/check/rules.h"
#include "framework/core/text.h"
#include "plan/document/description/forestry/profile.h"
#include "plan/document/document.h"
#include "plan/document/edit/nested_list.h"
#include "plan/document/forestry/extension.h"
#include "plan/document/forestry/family.h"
#include "plan/document/forestry/lists.h"
#include "plan/document/forestry/user_checks.h"
#include "plan/document/lists/value_list.h"
#include "plan/document/lookup.h"

#include <QSet>

namespace kivo {
namespace {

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
        tract = subforestry.count('#') > 1 ? subforestry.section('#', 1, 1) : QString();
        subforestry = textBefore(subforestry, "#");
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

/// A column that only some versions of the format write holds its range in its description, and one that the layout
/// has no element for says so; a value left there (by a stored form or a file of another version) is lost when the
/// document is filed.
QString droppedByVersion(const Table& table, int row, int column) {
    const TGridRecord& record = table.column(column);
    const TComplexControl& owner = table.owner();
    const QString version = owner.document().GetVersion();
    if (filedInVersion(record, version) || isBlank(table.text(row, column)))
        return {};
    const QString caption = tableCaption(owner);
    if (version.isEmpty() || record.xnode.hasAttr("Unfiled"))
        return Format("Таблица \"%s\", строка %d, колонка \"%s\": формат документа этого значения не записывает, "
                      "оно будет потеряно. Очистите ячейку.",
                      caption, row + 1, record.Caption);
    return Format("Таблица \"%s\", строка %d, колонка \"%s\": версия формата %s этого значения не записывает, "
                  "оно будет потеряно. Очистите ячейку или выберите другую версию.",
                  caption, row + 1, record.Caption, version);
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
    const QString caption = tableCaption(table.owner());
    const QString outside = table.column(flag).Caption;
    if (number)
        return Format("Таблица \"%s\", строка %d, колонка \"%s\": кадастровый номер записывается только для участка "
                      "вне лесного фонда, без отметки «%s» он будет потерян. Отметьте «%s» или очистите ячейку.",
                      caption, row + 1, record.Caption, outside, outside);
    return Format("Таблица \"%s\", строка %d, колонка \"%s\": участок с отметкой «%s» записывается только "
                  "кадастровым номером, это значение будет потеряно. Снимите отметку или очистите ячейку.",
                  caption, row + 1, record.Caption, outside);
}

/// The faults of a cell that the forest documents add.
QString cellFault(const Table& table, int row, int column) {
    QStringList faults = {lacksTract(table, row, column), droppedByVersion(table, row, column),
                          lostByPlace(table, row, column)};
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
