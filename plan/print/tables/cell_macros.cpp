#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "plan/address/address.h"
#include "plan/document/grid_text/grid_text.h"
#include "plan/parcels/plan_geometry.h"
#include "plan/print/content/object_texts.h"
#include "plan/print/form_values.h"
#include "plan/print/styles.h"
#include "plan/print/tables/cell_text.h"

namespace kivo {

namespace {

using Call = CellMacroCall;

void rowNumber(const Call& call) {
    call.text += (call.inChoice() ? QString() : call.item.attr("Prefix")) + QString::number(call.row.number);
}

void accuracyFormula(const Call& call) {
    call.text += Trim(call.form.settings.fPogrVal);
}

void controlText(const Call& call) {
    const TComplexControl* control = call.form.ControlByXSDPath(call.path);
    if (!control || call.row.branch != CellBranch::WordGrid || !call.item.hasAttr("Style")) {
        call.text += comboText(call.form, call.path);
        return;
    }
    if (control->type_ == TControlType::ctButtonEdit)
        call.text = control->text();
    const QString style = call.item.attr("Style");
    call.text = styleNumber(style, styleClassifier(call.form, style, call.text));
}

void partAreaFormula(const Call& call) {
    const std::optional<QString> designation = call.row.value(call.item.attr("Path2"));
    const PlanGeometry* geometry = call.form.geometryByName(newParcelsControl);
    if (!designation || !geometry || call.path.isEmpty())
        return;
    const QString number = call.form.ControlByXSDPath(call.path) ? Trim(comboText(call.form, call.path)) : call.path;
    for (const Parcel& parcel : geometry->parcels) {
        if (EqualText(parcel.attr("ObjectType"), QString(parcel_text::landParcelPart)) &&
            EqualText(parcel.attr("CadastralNumber"), number) && EqualText(parcel.attr("Definition"), *designation)) {
            call.text = symbolFontFormula(parcel.attr("Formula"));
            return;
        }
    }
}

void zoneAddress(const Call& call) {
    if (call.cell().isEmpty())
        return;
    const QString address = TPlanAddress(call.form.description().fSchemaPath).GetStructAdr(call.cell(), 3);
    call.text = call.inChoice() ? call.text + address : address;
}

void classifier(const Call& call) {
    call.text += classifierName(call.cell());
}

QString GraphicFieldValue(const Document& form, XmlNode item) {
    const QString field = item.attr("FieldName");
    const QString number = comboText(form, item.attr("CadastralNumber"));
    const QString designation = comboText(form, item.attr("Definition"));
    const std::pair<bool, const char*> faults[] = {
        {item.attr("GraphicSource").isEmpty(), "Не указан раздел графики."},
        {field.isEmpty(), "Не указано поле из графики."},
        {(item.attr("CadastralNumber") + item.attr("Definition")).isEmpty(),
         "Не указан ни кадастровый номер, ни обозначение."},
        {(number + designation).isEmpty(), "Не указан ни кадастровый номер, ни обозначение (значения)."},
    };
    for (const auto& [found, message] : faults) {
        if (found) {
            gxPrint(message);
            return {};
        }
    }
    const PlanGeometry* geometry = geometryAt(form, item.attr("GraphicSource"));
    if (!geometry)
        return {};
    for (const Parcel& parcel : geometry->parcels) {
        const auto fits = [&](const char* name, const QString& wanted) {
            return wanted.isEmpty() || EqualText(parcel.attr(name), wanted);
        };
        if (fits("ObjectType", item.attr("Filter")) && fits("CadastralNumber", number) &&
            fits("Definition", designation)) {
            if (!parcel.hasAttr(field))
                gxPrint(Format("Не найден атрибут (%s)", field));
            return parcel.attr(field);
        }
    }
    return {};
}

void graphicField(const Call& call) {
    call.text += GraphicFieldValue(call.form, call.item);
}

void gridText(const Call& call) {
    call.text += GridTextByNode(call.form, call.item);
}

void wholeSection(const Call& call) {
    if (call.form.ControlByXSDPath(call.path))
        call.text = sectionMacroValue(call.form, call.name, call.path, call.item).value_or(QString());
}

constexpr unsigned fileGrid = in(CellBranch::FileGrid);
constexpr unsigned fileChoice = in(CellBranch::FileChoice);
constexpr unsigned wordGrid = in(CellBranch::WordGrid);
constexpr unsigned records = in(CellBranch::RecordRows);
constexpr unsigned oneRow = in(CellBranch::FileOneRow) | in(CellBranch::WordOneRow);

constexpr CellMacro macros[] = {
    {"#ПорядковыйНомер", ~0u, rowNumber},
    {"#ФормулаПогрешности", fileGrid | wordGrid | oneRow | records, accuracyFormula},
    {"#СсылкаНаКонтрол", fileGrid | wordGrid | in(CellBranch::WordOneRow) | records, controlText},
    {"#ФормулаПлощадиЧасти", fileGrid | wordGrid | records, partAreaFormula},
    {"#СтруктАдресЗоны", fileGrid | fileChoice, zoneAddress},
    {"#Классификатор", fileChoice, classifier},
    {"#ПолеИзГрафики", oneRow, graphicField},
    {"#ТаблицаСтрокой", oneRow, gridText},
    {"#ТаблицаОКС", wordGrid | records, wholeSection},
    {"#РанееПрисвоенныеНомера", records, wholeSection},
    {"#ТаблицаСписком", records, wholeSection},
    {"#ТаблицаСпискомВся", records, wholeSection},
};

} // namespace

bool applyCellMacro(const CellRow& row, XmlNode item, const QString& name, QString& text) {
    if (!name.startsWith('#'))
        return false;
    std::vector<std::span<const CellMacro>> tables{macros};
    tables.insert(tables.end(), familyCellMacros().begin(), familyCellMacros().end());
    for (const std::span<const CellMacro> table : tables) {
        for (const CellMacro& macro : table) {
            if ((macro.branches & in(row.branch)) && EqualText(name, QString(macro.name))) {
                macro.apply({row, row.form, item, name, item.attr("XSDPath"), text});
                return true;
            }
        }
    }
    return false;
}

std::optional<QString> sectionMacroValue(const Document& form, const QString& name, const QString& path,
                                         XmlNode element) {
    if (name == "#ТаблицаОКС")
        return RealtyTableText(form, path);
    if (name == "#РанееПрисвоенныеНомера" || name == "#ОсновнаяХарактеристикаОбъекта")
        return PreviousNumbersText(form, path);
    if (name == "#ТаблицаСписком")
        return GridColumnAsList(form, path, intAttribute(element, "ColSource"));
    if (name == "#ТаблицаСпискомВся")
        return GridAsList(form, path);
    return {};
}

} // namespace kivo
