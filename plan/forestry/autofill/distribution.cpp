#include "plan/forestry/autofill/automatic.h"

#include "framework/core/code_name.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "framework/core/ui.h"
#include "plan/document/document.h"
#include "plan/document/lookup.h"
#include "plan/forestry/autofill/run.h"
#include "plan/forestry/units/taxation_units.h"

namespace kivo::forest {
namespace {

const QString root = "/forestDevelopmentProject";

bool isButtonEditor(const TGridRecord& column) {
    return column.subtype != ColumnPicker::None;
}

bool isLocationCell(const TGridRecord& column) {
    return column.subtype == ColumnPicker::Grid && column.XSDPath.endsWith("/location");
}

/// Whether units can be distributed into the section: it has a location, or it is a table of cuttings or measures.
bool takesUnits(const TComplexControl& section) {
    if (!section.XSDgr)
        return false;
    for (const TGridRecord& column : section.XSDgr->columns())
        if (column.XSDPath.contains("location/subforestry") || isLocationCell(column) ||
            section.XSDPath.contains("Cuttings") || section.XSDPath.contains("measures") ||
            section.XSDPath.contains("distributionSpecialPurpose"))
            return true;
    return false;
}

struct Offered {
    TComplexControl* section;
    QString text;
};

std::vector<Offered> offeredSections(Document& document) {
    std::vector<Offered> offered;
    for (TComplexControl* control : document.controls()) {
        if (control->type_ != TControlType::ctGrid || !control->table() || !takesUnits(*control))
            continue;
        const int page = control->PageNumber;
        const QString caption =
            page >= 0 && page < int(document.pages().size()) ? document.pages()[size_t(page)].caption : QString();
        if (EqualText(caption, "Общие") || EqualText(caption, "Все выдела"))
            continue;
        offered.push_back({control, caption + ' ' + sectionTitle(document, *control)});
    }
    return offered;
}

/// The cell of the source column whose path ends with `ending`; null when there is none.
Cell sourceCell(const Table& source, int row, const QString& ending) {
    return source.cell(row, columnEndingWith(source, ending));
}

/// The target's columns filled by their rules for one appended row.
void applyColumnRules(const FillRun& run, int from, Table& target, int row, int number) {
    const Table& source = run.source;
    for (int column = 0; column < target.columnCount(); ++column) {
        const TGridRecord& rule = target.column(column);
        const QString name = LastXPathPart(rule.XSDPath);
        const int to = columnEndingWith(target, name);
        switch (rule.onload) {
        case OnLoad::Counter:
            put(run, target, row, 0, QString::number(number));
            break;
        case OnLoad::Field: {
            const int at = columnEndingWith(source, name);
            if (at >= 0)
                put(run, target, row, to, source.cell(from, at));
            break;
        }
        case OnLoad::Name: {
            QString text = V2S(sourceCell(source, from, "vydel_code"));
            if (text.isEmpty()) {
                text = CodeName(V2S(sourceCell(source, from, "landCategory"))).nameOrText();
            }
            if (!text.isEmpty())
                put(run, target, row, to, text);
            break;
        }
        case OnLoad::NamedField: {
            const int at = columnEndingWith(source, LastXPathPart(rule.XSDDefault));
            if (at < 0 || to < 0)
                break;
            QString text = source.text(from, at);
            const TGridRecord& receiving = target.column(to);
            if (isButtonEditor(receiving) && receiving.subtype != ColumnPicker::Klass &&
                receiving.subtype != ColumnPicker::PopupGrid)
                text = CodeName(text).nameOrText();
            put(run, target, row, to, text);
            break;
        }
        case OnLoad::None:
            break;
        }
    }
}

/// One row per selected unit; the rows appended, in the order of the units.
std::vector<int> distributeRows(const FillRun& run, Table& target) {
    const Table& source = run.source;
    int location = -1;
    for (int column = 0; column < target.columnCount() && location < 0; ++column)
        if (isLocationCell(target.column(column)))
            location = column;
    std::vector<int> added;
    gxPrint(location >= 0 ? "l4" : "not l4");
    // A table without a location cell takes the parts of the location into columns of their own.
    static const std::pair<const char*, const char*> parts[] = {{"location/subforestry", "location/subforestry"},
                                                                {"location/tract", "location/tract"},
                                                                {"location/quarter", "location/quarter"},
                                                                {"location/taxationUnit", "location/taxationUnit"},
                                                                {"location/cuttingArea", "row/cuttingArea"}};
    const RowLocations locations(source);
    for (const int from : run.selected) {
        gxPrint(Format("запись в исходной %d", from));
        const int row = AppendGridRow(target);
        added.push_back(row);
        if (location >= 0)
            put(run, target, row, location, locations(from));
        for (int column = 0; location < 0 && column < target.columnCount(); ++column)
            for (const auto& [to, part] : parts)
                if (target.column(column).XSDPath.contains(to)) {
                    put(run, target, row, columnContaining(target, to),
                        source.cell(from, columnContaining(source, part)));
                    break;
                }
        applyColumnRules(run, from, target, row, int(added.size()));
    }
    return added;
}

/// What some tables do after their rows came: `added` are the rows of this run, one per selected unit.
void sectionPass(FillRun& run, const QString& path, Table& target, const std::vector<int>& added) {
    const Table& source = run.source;
    if (EqualText(path, root + "/measures/characteristicFireClasses")) {
        if (run.document.settings.checkPol) {
            // The rows just appended hold the units; only they get their classes.
            const int area = columnContaining(source, "row/area");
            const int classColumn = columnContaining(source, "row/fire_class");
            const int middle = columnContaining(target, "row/middleClass");
            const char* const romans[] = {"I", "II", "III", "IV", "V"};
            for (size_t k = 0; k < added.size() && k < run.selected.size(); ++k) {
                const int from = run.selected[k];
                const QString text = source.text(from, area);
                const int at = QStringLiteral("12345").indexOf(source.text(from, classColumn));
                if (text.isEmpty() || source.text(from, classColumn).isEmpty() || at < 0)
                    continue;
                putNotFirst(run, target, added[k],
                            columnContaining(target, QString("row/areaFireClasses_") + romans[at]), text);
                putNotFirst(run, target, added[k], middle, QString::number(at + 1));
            }
        } else {
            fillFireClasses(run, target, run.selected, false);
        }
    } else if (EqualText(path, root + "/averageTaxationRates")) {
        const bool perUnit = run.document.settings.checkPol;
        if (target.columnCount() >= 6) {
            for (const int column : {0, 2, 3, 4, 5})
                target.setColumnVisible(column, perUnit);
            target.setColumnCaption(1, perUnit ? "Номер лесосеки" : "Название группы");
        }
        // The totals take the whole table; rows the user chose to keep stay as they are.
        if (!perUnit && target.rowCount() == 0)
            FillAverageTaxationRates(run.document, path, run.selected);
    } else if (EqualText(path, root + "/measures/listProtection")) {
        for (const int row : added) {
            put(run, target, row, 1, protectionMeasures);
            if (target.columnCount() > 5)
                put(run, target, row, 5, target.cell(row, 3));
        }
    } else if (EqualText(path, root + "/distributionSpecialPurpose")) {
        fillSpecialPurposes(run, target);
    } else if (EqualText(path, root + "/measures/sanitaryRecreationalMeasures")) {
        const int stock = columnContaining(source, "row/zapasDrev");
        for (size_t k = 0; k < added.size() && k < run.selected.size(); ++k)
            for (const char* part : {"row/volume", "row/liquidVolume", "row/businessVolume"})
                put(run, target, added[k], columnContaining(target, part), source.text(run.selected[k], stock));
    } else if (EqualText(path, root + "/measures/areaNeedReforestation")) {
        fillReforestationNeed(run, target, run.selected, "лесной");
    } else if (EqualText(path, root + "/measures/fireEquipment")) {
        const std::optional<int> kind = UsageKind(run.document);
        if (!kind || *kind == 0)
            return;
        // The equipment of the template takes the place of the rows that this run appended, not of the user's.
        for (auto row = added.rbegin(); row != added.rend(); ++row)
            target.removeRow(*row);
        fillFireEquipment(run, target, *kind, forOtherPurposes(run.document));
    }
}

} // namespace

void DistributeTaxationUnits(Document& document, const std::vector<int>& selected, Ui& ui) {
    const TComplexControl* units = document.ControlByXSDPath(allUnitsPath);
    if (!units || !units->table()) {
        ui.Note("Недозволенная схема для функции.");
        return;
    }
    if (selected.empty()) {
        ui.Note("Не выбраны записи на вкладке \"Все выдела\".");
        return;
    }
    const std::vector<Offered> offered = offeredSections(document);
    std::vector<CheckItem> items;
    for (const Offered& section : offered)
        items.push_back({section.text, false});
    if (!ui.pickMany("Выберите в какие разделы разносить", items))
        return;
    if (std::ranges::none_of(items, &CheckItem::checked)) {
        ui.Note("Не выбраны разделы.");
        return;
    }
    FillRun run{document, ui, *units->table(), selected};
    const Document::Batch batch(document);
    for (size_t i = 0; i < offered.size(); ++i) {
        if (!items[i].checked)
            continue;
        TComplexControl& section = *offered[i].section;
        Table& target = *section.table();
        if (target.rowCount() > 0) {
            const QString question =
                "В таблице \"\n" + offered[i].text + "\n\" уже есть информация. Стирать ее перед добавлением?";
            const FillDecision decision = AskBeforeFill(ui, run.mode, question);
            if (decision == FillDecision::Cancel)
                return;
            if (decision == FillDecision::Skip)
                continue;
            if (decision == FillDecision::Clear)
                target.setRowCount(0);
        }
        std::vector<int> added;
        if (!EqualText(section.XSDPath, root + "/averageTaxationRates") || document.settings.checkPol)
            added = distributeRows(run, target);
        sectionPass(run, section.XSDPath, target, added);
    }
}

} // namespace kivo::forest
