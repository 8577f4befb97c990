#include "plan/print/cadastral/flats_table.h"

#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "plan/address/address.h"
#include "plan/document/grid_text/grid_text.h"
#include "plan/print/content/object_texts.h"
#include "plan/print/form_values.h"

namespace kivo {

namespace {

constexpr int rowsPerFlat = 12;
constexpr int firstCharacteristicRow = 4;
constexpr int addressRow = 6;
constexpr int addressRows = 4;

enum FlatColumn { number = 0, otherNumbers = 1, address = 5, floorKind = 7, numberOnPlan = 8, floors = 10 };

/// What is wrong with the element, for the developer of the print description.
QStringList faultsOf(TObjPrint& print, XmlNode element) {
    QStringList faults;
    for (const auto& [attribute, message] : {std::pair("Source", "Не указан источник данных Source."),
                                             std::pair("Bookmark", "Не указана закладка Bookmark."),
                                             std::pair("Type", "Не указан тип источника данных Type.")}) {
        if (element.attr(attribute).isEmpty())
            faults << message;
    }
    if (!faults.isEmpty() || !print.form.ControlByXSDPath(element.attr("Source")))
        return faults;
    if (element.attr("Type") != "1")
        return {"Неизвестный тип источника данных Type:" + element.attr("Type")};
    if (!print.word().hasBookmark(element.attr("Bookmark")))
        return {"Не найдена закладка Bookmark:" + element.attr("Bookmark")};
    if (!gridAt(print.form, element.attr("Source")))
        return {"Источник данных Source не является таблицей:" + element.attr("Source")};
    return {};
}

/// The rows of a flat's block below its empty first row.
std::vector<QStringList> flatRows(const Document& form, const Table& flats, int flat) {
    const auto nested = [&](int column) {
        return TVirtualGridXML(form, flats.text(flat, column),
                               column < flats.columnCount() ? flats.column(column).xnode : XmlNode());
    };
    const auto cell = [&](const QString& step) {
        return form.GetCellByXSDPath("/TP/Building/Package/NewApartHouse/Flats/Flat/" + step, flat);
    };
    const QString floorsText =
        flats.text(flat, floorKind) == objectHasFloors
            ? nested(floors).GetPrintText2(2)
            : "Объект недвижимости не имеет этажей. Номер на плане " + flats.text(flat, numberOnPlan);
    return {
        {"№ п/п", "Наименование характеристики", "Значение характеристики"},
        {"1", "2", "3"},
        {"1",
         "Кадастровый номер, либо ранее присвоенный государственный учетный номер помещения (кадастровый, "
         "инвентарный или условный номер)",
         CombineStr(flats.text(flat, number), "\n", nested(otherNumbers).GetPrintText(2))},
        {"2", "Номер, обозначение этажа (этажей), на котором (которых) расположено помещение", floorsText},
        {"3", "Адрес помещения",
         TPlanAddress(form.description().fSchemaPath).GetStructAdr(flats.text(flat, address), 4)},
        {"", "Дата последнего обновления записи в государственном адресном реестре", "«___» _____________ 2___ г."},
        {"", "Описание местоположения помещения", ""},
        {"", "Иное описание местоположения помещения", ""},
        {"4", "Назначение помещения", ClassifierValueText(cell("Assignation/AssignationCode"))},
        {"5", "Вид жилого помещения", ClassifierValueText(cell("Assignation/AssignationType"))},
        {"6", "Площадь помещения (Р), м2", cell("Area")},
    };
}

} // namespace

void FillFlatsTable(TObjPrint& print, XmlNode element) {
    if (const QStringList faults = faultsOf(print, element); !faults.isEmpty()) {
        gxPrint("Таблица \"" + element.attr("Comment") + "\" описание содержит ошибку.");
        for (const QString& fault : faults)
            gxPrint(fault);
        return;
    }
    const Table* flats = gridAt(print.form, element.attr("Source"));
    if (!flats || flats->rowCount() == 0)
        return;
    docx::Table table = print.word().bookmark(element.attr("Bookmark")).table();
    table.setFont({.name = "Times New Roman", .size = 9, .bold = false, .italic = false, .color = 0});
    table.setFormat({.alignment = docx::Alignment::Center});
    for (docx::Cell& cell : table.cells())
        cell.setVerticalAlignment(docx::VerticalAlignment::Center);
    table.insertRows(table.rowCount(), rowsPerFlat * flats->rowCount() - 1);

    for (int flat = 0; flat < flats->rowCount(); ++flat) {
        const int top = rowsPerFlat * flat;
        table.cell(top + 1, 1).merge(table.cell(top + 1, 3));
        int row = 1;
        for (const QStringList& texts : flatRows(print.form, *flats, flat)) {
            ++row;
            for (int column = 1; column <= texts.size(); ++column)
                table.cell(top + row, column).setText(texts[column - 1]);
            if (row >= firstCharacteristicRow)
                table.cell(top + row, 2).setFormat({.alignment = docx::Alignment::Left});
        }
        table.cell(top + addressRow, 1).merge(table.cell(top + addressRow + addressRows - 1, 1));
        print.Progress.Next(0);
    }
}

} // namespace kivo
