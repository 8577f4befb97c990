#include "plan/forestry/autofill/run.h"

#include "framework/core/code_name.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "framework/core/ui.h"
#include "plan/document/document.h"
#include "plan/forestry/autofill/templates.h"
#include "plan/forestry/session/classifiers.h"

#include <QHash>

namespace kivo::forest {

const char* const protectionMeasures =
    "-соблюдение норм отвода;$$-очистка полосы отвода от отходов производства, возникающих в процессе строительных "
    "работ при подготовке трассы;$$-расчистка строительной полосы в зимний период, так как механические воздействия "
    "на растительность, почву и фауну (в первую очередь мелких земноводных животных, насекомых) в зимнее время "
    "имеют локальный характер и, как правило, не дают косвенных последствий, характерных для летнего вегетационного "
    "периода;$$-исключение случаев нахождения охотничьих ружей на местах производства работ;$$-охота на дичь и "
    "рыбная ловля разрешена лицам, имеющим на это право, с соблюдением сроков и правил охоты и рыбной ловли;$$-запрет "
    "движения тракторно-вездеходной техники вне утвержденных линий дорог, зимников.";

QString sectionTitle(const Document& document, const TComplexControl& control) {
    if (const TGroupControl* group = document.GroupByIndex(control.GroupNumber); group && !group->Title.isEmpty())
        return group->Title;
    return control.Caption;
}

Table* askTable(FillRun& run, const QString& path) {
    TComplexControl* control = run.document.ControlByXSDPath(path);
    Table* table = control ? control->table() : nullptr;
    if (!table || table->rowCount() == 0)
        return table;
    switch (AskBeforeFill(run.ui, run.mode, tableQuestion(sectionTitle(run.document, *control)))) {
    case FillDecision::Clear:
        table->setRowCount(0);
        return table;
    case FillDecision::Keep:
        return table;
    case FillDecision::Skip:
        return nullptr;
    case FillDecision::Cancel:
        break;
    }
    throw FillCancelled{};
}

int AppendGridRow(Table& table) {
    return table.appendRow();
}

void put(const FillRun& run, Table& table, int row, int column, const Variant& value) {
    if (column < 0)
        return;
    if (const QString* text = value.get<QString>())
        table.setCell(row, column, run.items(table, column, *text));
    else
        table.setCell(row, column, value);
}

void putNotFirst(const FillRun& run, Table& table, int row, int column, const Variant& value) {
    if (column > 0)
        put(run, table, row, column, value);
}

std::optional<int> UsageKind(const Document& document) {
    const TComplexControl* control = document.ControlByXSDPath("/forestDevelopmentProject/usageType");
    if (!control || !control->oss)
        return std::nullopt;
    int kind = 0;
    const TSelectSection& list = *control->oss;
    for (int row = 0; row < list.GetCount(); ++row) {
        if (!list.GetValue(row))
            continue;
        if (EqualText(list.sections[size_t(row)].Title, "Линейные объекты"))
            kind = 2;
        else if (kind == 0 && EqualText(list.sections[size_t(row)].Title, "Геология"))
            kind = 1;
    }
    return kind;
}

bool forOtherPurposes(const Document& document) {
    const TComplexControl* type = document.ControlByXSDPath("/forestDevelopmentProject/forestUse/linearObjects/type");
    return type && EqualText(type->text(), "для иных целей");
}

QString projectName(const Document& document) {
    const TComplexControl* name = document.ControlByXSDPath("/forestDevelopmentProject/name");
    return name ? name->text() : QString();
}

void AddTextAfterTable(Table& table, const QString& text) {
    TXSDGridRec* section = table.owner().XSDgr.get();
    if (!section)
        return;
    std::vector<TrecElem> after = section->frecArrayAfter();
    after.push_back({.style = 0, .text = text});
    section->setElementsAfter(std::move(after));
}

std::vector<int> fillFireEquipment(FillRun& run, Table& target, int kind, bool otherPurposes) {
    const QString path = templateDocument(run.document.description(), equipmentDocument);
    const std::optional<std::vector<QStringList>> rows = ReadBookmarkTable(path, QString("Вид%1").arg(kind), run.ui);
    if (!rows)
        return {};
    const ClassifierCache classifiers(classifierFolder(run.document.description()));
    // Cells from 1: name, unit, then regulations, availability and need in the kind's own places.
    const int regulationsCell = kind == 1 ? 3 : otherPurposes ? 6 : 5;
    const int availabilityCell = kind == 1 ? 4 : otherPurposes ? 7 : 3;
    const int needCell = kind == 1 ? 5 : otherPurposes ? 8 : 4;
    const int name = columnEndingWith(target, "name"), unit = columnEndingWith(target, "unitType");
    const int regulations = columnEndingWith(target, "regulations");
    const int availability = columnEndingWith(target, "availability"), need = columnEndingWith(target, "need");
    int place = columnEndingWith(target, "location");
    if (place < 0)
        place = columnEndingWith(target, "position");
    const auto cellOf = [](const QStringList& cells, int number) {
        return number <= cells.size() ? cells[number - 1] : QString();
    };
    const auto quantity = [](const QString& text) { return text.isEmpty() || text == "-" ? QString() : text; };

    std::vector<int> added;
    for (const QStringList& cells : *rows) {
        const int row = AppendGridRow(target);
        added.push_back(row);
        put(run, target, row, name, cellOf(cells, 1));
        if (cells.size() > 1) {
            put(run, target, row, unit, classifiers.GetClassifierValue("unitType", cellOf(cells, 2), "abbreviation"));
            if (const QString text = cellOf(cells, regulationsCell); !text.isEmpty())
                put(run, target, row, regulations, text);
        }
        if (cells.size() > 3) {
            if (const QString text = quantity(cellOf(cells, availabilityCell)); !text.isEmpty())
                put(run, target, row, availability, text);
            if (const QString text = quantity(cellOf(cells, needCell)); !text.isEmpty())
                put(run, target, row, need, text);
        }
    }
    for (const int row : added)
        put(run, target, row, place, "ПСПИ");
    return added;
}

namespace {

/// The fire class of a source row, 1 to 5, or 0 when its text names none.
int fireClassOf(const FillRun& run, int row, int classColumn) {
    QString text = run.source.text(row, classColumn);
    if (!isForestLand(run.source, row)) {
        const int setting = run.document.settings.fCmbFireClass;
        if (setting >= 0 && setting <= 4)
            text = QString::number(setting + 1);
    }
    if (text.isEmpty())
        text = "5";
    const int at = QStringLiteral("12345").indexOf(text);
    return at < 0 ? 0 : at + 1;
}

} // namespace

void fillFireClasses(const FillRun& run, Table& target, const std::vector<int>& rows, bool perUnit) {
    const Table& source = run.source;
    const int area = columnContaining(source, "row/area"), classColumn = columnContaining(source, "row/fire_class");
    const char* const romans[] = {"I", "II", "III", "IV", "V"};
    int classes[5];
    for (int c = 0; c < 5; ++c)
        classes[c] = columnContaining(target, QString("row/areaFireClasses_") + romans[c]);
    const int middle = columnContaining(target, "row/middleClass"), total = columnEndingWith(target, "area");

    if (perUnit) {
        const int location = columnEndingWith(target, "/location");
        const RowLocations locations(source);
        for (const int from : rows) {
            const int row = AppendGridRow(target);
            put(run, target, row, location, locations(from));
            const QString text = source.text(from, area);
            const int c = fireClassOf(run, from, classColumn);
            if (text.isEmpty() || c == 0)
                continue;
            putNotFirst(run, target, row, classes[c - 1], text);
            putNotFirst(run, target, row, total, text);
            putNotFirst(run, target, row, middle, QString::number(c));
        }
        return;
    }
    const TtaxUnits groups(source, rows);
    for (const TtaxUnitsRec& group : groups.groups()) {
        double sums[5] = {}, weighted = 0, all = 0;
        for (const int from : group.trecs) {
            const std::optional<double> value = cellNumber(source, from, area);
            if (!value)
                continue;
            all += *value;
            if (const int c = fireClassOf(run, from, classColumn); c > 0) {
                sums[c - 1] += *value;
                weighted += c * *value;
            }
        }
        const int row = AppendGridRow(target);
        for (int c = 0; c < 5; ++c)
            putNotFirst(run, target, row, classes[c], numberText(sums[c]));
        putNotFirst(run, target, row, total, numberText(all));
        putNotFirst(run, target, row, middle, QString::number(all == 0 ? 0 : Round(weighted / all)));
        put(run, target, row, 0, GroupLocationRecord(group));
    }
}

void fillReforestationNeed(const FillRun& run, Table& target, const std::vector<int>& rows, const QString& filter) {
    const TtaxUnits groups(run.source, rows, filter);
    gxPrint("прошли");
    gxPrint(Format("ttu.count %d", groups.Count()));
    const int category = columnContaining(target, "row/landCategory");
    const int location = columnContaining(target, "row/location"), area = columnContaining(target, "row/area");
    for (const TtaxUnitsRec& group : groups.groups()) {
        const int row = AppendGridRow(target);
        put(run, target, row, category, "14=Лесосеки сплошных рубок предстоящего периода");
        putNotFirst(run, target, row, location, GroupLocationRecord(group));
        putNotFirst(run, target, row, area, numberText(areaOf(run.source, group.trecs)));
    }
}

void fillSpecialPurposes(const FillRun& run, Table& target) {
    const Table& source = run.source;
    const int area = columnContaining(source, "row/area");
    const int purpose = columnContaining(source, "row/specialPurpose");
    const int category = columnContaining(source, "row/protectionCategory");
    /// A special purpose's name, a protection category and their area.
    struct TspecialPurpose {
        QString s1, s2;
        double area = 0;
    };
    std::vector<TspecialPurpose> entries;
    QHash<QString, size_t> index;
    double total = 0;
    for (int row = 0; row < source.rowCount(); ++row) {
        const std::optional<double> value = cellNumber(source, row, area);
        if (!value)
            continue;
        const QString name = CodeName(source.text(row, purpose)).nameOrText();
        const QString kind = source.text(row, category);
        total += *value;
        const QString key = UpperCase(name) + QChar(0x1f) + UpperCase(kind);
        auto found = index.find(key);
        if (found == index.end()) {
            found = index.insert(key, entries.size());
            entries.push_back({name, kind});
        }
        entries[*found].area += *value;
    }
    const int purposeTo = columnContaining(target, "row/specialPurpose");
    const int categoryTo = columnContaining(target, "row/protectionCategory");
    const int areaTo = columnContaining(target, "row/area"), percent = columnContaining(target, "row/percent");
    for (const TspecialPurpose& entry : entries) {
        const int row = AppendGridRow(target);
        put(run, target, row, purposeTo, entry.s1);
        put(run, target, row, categoryTo, entry.s2);
        put(run, target, row, areaTo, entry.area);
        if (total > 0)
            put(run, target, row, percent, numberText(roundDecimals(entry.area * 100 / total, 2)));
    }
}

void putProtectionMeasures(const FillRun& run, Table& target, int row, const QString& name) {
    put(run, target, row, columnContaining(target, "row/objectProtection"), name);
    put(run, target, row, columnContaining(target, "row/measureProtection"), protectionMeasures);
}

} // namespace kivo::forest
