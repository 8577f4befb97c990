#include "plan/print/tables/search_values.h"

#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "plan/address/address.h"
#include "plan/document/autofill/recalc.h"
#include "plan/document/autofill/work_title.h"
#include "plan/document/grid_text/grid_text.h"
#include "plan/document/lookup.h"
#include "plan/parcels/plan_geometry.h"
#include "plan/print/content/object_texts.h"
#include "plan/print/form_values.h"
#include "plan/print/tables/cell_text.h"

namespace kivo {

namespace {

/// The land parcels whose attribute equals the field at the column's "XSDPath".
std::vector<const Parcel*> parcelsOf(const Document& form, XmlNode column, const QString& attribute) {
    const QString key = Trim(comboText(form, column.attr("XSDPath")));
    const PlanGeometry* geometry = form.geometryByName(newParcelsControl);
    std::vector<const Parcel*> found;
    if (key.isEmpty() || !geometry)
        return found;
    for (const Parcel& parcel : geometry->parcels) {
        if (NodeMatchesObjectType(parcel, parcel_text::landParcel, key, attribute))
            found.push_back(&parcel);
    }
    return found;
}

QString areaFormula(const Document& form, XmlNode column) {
    for (const Parcel* parcel : parcelsOf(form, column, column.attr("Field1"))) {
        if (parcel->hasAttr("Formula"))
            return symbolFontFormula(parcel->attr("Formula"));
    }
    return {};
}

QString areaWithContours(const Document& form, XmlNode column) {
    const auto isMeasured = [](const GeometryAttributes& each) {
        return each.hasAttr("Area") && each.hasAttr("Inaccuracy");
    };
    const auto area = [](const GeometryAttributes& each) { return each.attr("Area") + "±" + each.attr("Inaccuracy"); };
    QString text;
    size_t contours = 0;
    for (const Parcel* parcel : parcelsOf(form, column, "Definition")) {
        if (isMeasured(*parcel))
            text = area(*parcel);
        contours += parcel->contours.size();
        for (const Contour& contour : parcel->contours) {
            if (contours > 1 && isMeasured(contour) && contour.hasAttr("NumberRecord"))
                text += "\n(" + contour.attr("NumberRecord") + ") " + area(contour);
        }
    }
    return text;
}

/// The area's table and the parcel of the graphics that it measures, from the column's "XSDPath" of the area.
struct MeasuredArea {
    std::optional<double> area;
    const Parcel* parcel = nullptr;
};

MeasuredArea measuredArea(const Document& form, XmlNode column) {
    const QString path = column.attr("XSDPath");
    const QString table = path.left(path.lastIndexOf('/'));
    const Table* areas = form.tableByXSDPath(table);
    return {areas ? TryStrToFloat(Trim(areas->text(0, 0))) : std::nullopt, areaParcel(form, table)};
}

/// ΔP as the registry's file has it: from the area's table when it has a column for it, else typed into the parcel
/// or given by the parcel's formula, its points and the settings.
QString filedInaccuracy(const Document& form, XmlNode column) {
    const QString path = column.attr("XSDPath");
    const QString table = path.left(path.lastIndexOf('/'));
    if (const Table* areas = form.tableByXSDPath(table))
        if (const int typed = areas->columnIndex(table + "/Inaccuracy"); typed >= 0)
            return Trim(areas->text(0, typed));
    const MeasuredArea measured = measuredArea(form, column);
    if (!measured.area)
        return {};
    try {
        return plainDecimal(filedAreaError(form, measured.parcel, *measured.area).value);
    } catch (const EgxException&) {
        return {}; // the export names the settings that give no error
    }
}

/// One line for each contour of a parcel of several: its designation, and what the text of the contour gives.
QString contourLines(const Document& form, const Parcel* parcel, QString (*text)(const Document&, const Contour&)) {
    if (!parcel || parcel->contours.size() < 2)
        return {};
    const QString owner = parcel->attr("Definition", parcel->attr("CadastralNumber"));
    QStringList lines;
    for (const Contour& contour : parcel->contours)
        if (const QString shown = text(form, contour); !shown.isEmpty())
            lines << contourDesignation(owner, Trim(contour.attr("NumberRecord"))) + " — " + shown;
    return lines.join('\n');
}

QString contourArea(const Document&, const Contour& contour) {
    const std::optional<double> inaccuracy = typedInaccuracy(contour);
    const QString area = Trim(contour.attr("Area"));
    return area.isEmpty() ? QString() : inaccuracy ? area + " ± " + plainDecimal(*inaccuracy) : area;
}

QString contourAccess(const Document& form, const Contour& contour) {
    const QString access = Trim(contour.attr("Access"));
    const XmlNode columns = ContourAccessColumns(form.description().Xde);
    return access.isEmpty() || !columns ? QString() : TVirtualGridXML(form, access, columns).GetPrintText2();
}

QString discrepancy(const Document& form, XmlNode column) {
    const double first = StrToFloatDef(comboText(form, column.attr("Field1")), 0);
    const double second = StrToFloatDef(comboText(form, column.attr("Field2")), 0);
    return first != 0 && second != 0 ? FloatToStr(roundDecimals(std::abs(first - second), 0)) : QString();
}

/// The first row's last filled cell among the columns at a path.
QString firstRowValue(const Table* table, const QString& path) {
    QString value;
    for (int index = 0; table && index < table->columnCount(); ++index) {
        if (EqualText(table->column(index).XSDPath, path) && !table->cell(0, index).isNothing())
            value = table->text(0, index);
    }
    return value;
}

QString choiceValue(const TComplexControl& control, XmlNode column) {
    const std::vector<XmlNode> lists = childrenNamed(column, "ColSources");
    const std::vector<XmlNode> paths = childrenNamed(lists.empty() ? XmlNode() : lists.front(), "Item");
    const int chosen = control.itemIndex();
    if (chosen < 0 || chosen >= int(paths.size()))
        return {};
    const QString value = firstRowValue(control.table(), paths[size_t(chosen)].attr("Value"));
    return EqualText(column.attr("Style"), "stKlass") ? classifierName(value) : value;
}

QString pickerValue(const TComplexControl& control, const QString& style) {
    if (control.subtype == FieldPicker::Klass)
        return EqualText(style, "stKlass") ? classifierName(control.text()) : classifierCode(control.text());
    if (control.subtype != FieldPicker::Address)
        return control.text();
    const int part = EqualText(style, "stStructData") ? 1 : EqualText(style, "stAddData") ? 2 : 0;
    TPlanAddress address(control.document().description().fSchemaPath);
    return address.GetStructAdr(Trim(control.text()), part);
}

QString controlValue(const TComplexControl& control, XmlNode column) {
    using enum TControlType;
    switch (control.type_) {
    case ctTextEdit:
    case ctComboBox:
    case ctMemo:
        return Trim(control.text());
    case ctButtonEdit:
        return pickerValue(control, column.attr("Style"));
    case ctGrid: {
        // A classifier's cell keeps "code=name", and a nested table's its record; the print shows them as read.
        const Table* table = control.table();
        const QString value = firstRowValue(table, column.attr("ColSource"));
        const int index = table ? table->columnIndex(column.attr("ColSource")) : -1;
        if (index >= 0 && table->column(index).subtype == ColumnPicker::Grid && !value.isEmpty())
            return TVirtualGridXML(control.document(), value, table->column(index).xnode).GetPrintText2();
        return EqualText(column.attr("Style"), "stKlass") ? classifierName(value) : value;
    }
    case ctChoice:
        return choiceValue(control, column);
    default:
        return {};
    }
}

/// The part of a parcel that a row of a table of parts describes, by the designation in the column at `path`.
const Parcel* partOfRow(const Document& form, const Table& section, int row, const QString& path) {
    const int index = section.columnIndex(path);
    const QString key = index < 0 ? QString() : Trim(section.text(row, index));
    const PlanGeometry* geometry = form.geometryByName(newParcelsControl);
    if (!geometry || key.isEmpty())
        return nullptr;
    for (const Parcel& parcel : geometry->parcels)
        if (parcel.attr("ObjectType") == parcel_text::landParcelPart && Trim(parcel.attr("Definition")) == key)
            return &parcel;
    return nullptr;
}

} // namespace

void SearchColumn::read(XmlNode column) {
    element = column;
    source = column.attr("TableSource", source);
    search = column.attr("SearchString", search);
    path = column.attr("XSDPath", path);
}

QString recordValue(const Document& form, const SearchColumn& column) {
    const XmlNode element = column.element;
    if (const std::optional<QString> text = sectionMacroValue(form, column.source, element.attr("XSDPath"), element))
        return *text;
    if (column.source == "#ФормулаПлощади")
        return areaFormula(form, element);
    if (column.source == "#СсылкаНаКонтрол")
        return comboText(form, element.attr("XSDPath"));
    if (column.source == "#ОценкаРасхождения")
        return discrepancy(form, element);
    if (column.source == "#ПлощадьСКонтурами")
        return areaWithContours(form, element);
    if (column.source == "#ПогрешностьПлощади")
        return filedInaccuracy(form, element);
    if (column.source == "#ПлощадиКонтуров")
        return contourLines(form, measuredArea(form, element).parcel, contourArea);
    if (column.source == "#ДоступККонтурам")
        return contourLines(form, measuredArea(form, element).parcel, contourAccess);
    const TComplexControl* control = form.ControlByXSDPath(column.source);
    return control ? controlValue(*control, element) : QString();
}

QString sectionRowValue(const Document& form, const SearchColumn& column, const Table& section, int row) {
    if (column.source == "#ПлощадиКонтуровЧасти")
        return contourLines(form, partOfRow(form, section, row, column.path), contourArea);
    if (!column.element.hasAttr("TableColumn"))
        return Trim(comboText(form, column.source));
    static constexpr struct {
        const char* name;
        bool existing;
        const char* kind;
    } parts[] = {
        {"#ИныеХарактеристикиЧастиСооружения", false, "Construction"},
        {"#ИныеХарактеристикиСуществующейЧастиСооружения", true, "Construction"},
        {"#ИныеХарактеристикиЧастиЗдания", false, "Building"},
        {"#ИныеХарактеристикиСуществующейЧастиЗдания", true, "Building"},
    };
    for (const auto& part : parts) {
        if (column.source == part.name)
            return SubObjectCharacteristicsText(form, row, column.path, part.existing, part.kind);
    }
    const int index = section.columnIndex(column.source);
    return index < 0 || section.column(index).type_ == TControlType::ctCheckBox ? QString() : section.text(row, index);
}

} // namespace kivo
