#include "importer/engine/output/table_set.h"

#include "framework/core/text.h"

namespace kivo::extract {
namespace {

// Users' workspaces rely on these names, also on the columns that no reader fills.
constexpr std::pair<const char*, Text> layouts[] = {
    {"Участки",
     "TableId:i КадастровыйБлок:50 КадастровыйНомер:50 КНомер:50 НомерЕЗ:50 IsGraphic:i Вид:50 СтатусУчастка:50 "
     "Дата1:12 Дата2:12 Katzem:i Категория:190 РазрИспользование:190 Примечание:190 Наименование:190 "
     "Местоположение:190 ОКАТО:40 КЛАДР:40 Землепользователь:190 ТипПлощади1:50 Площадь1:f НомерОснования:150 "
     "Получатель:190 Отправитель:190 ДатаВыгрузки:12 КадастроваяСтоимость:f ЕИКС:50 ДатаКС:12 ВидПрава:190 "
     "Обременения:190 SpecialNote:190 SenderName:190 SenderDate:12 Recipient:190 ContDate:12 ContGUID:190 "
     "iBlock:50 iParcel:50 iUser:50 TempId:f"},
    {"ЧастиУчастка",
     "TableId:i КодУчастка:i КадастровыйНомер:50 УчетныйНомер:50 IsGraphic:i КадНомер:50 НомерЕЗ:50 Дата:12 "
     "Статус:50 Весь:50 ДатаКонца:12 Назначение:190 Сервитут:190 ТипПлощади1:50 Площадь1:f ТипПлощади2:50 "
     "Площадь2:f ТипПлощади3:50 Площадь3:f ContDate:12 ContGUID:190 iBlock:50 iParcel:50 iUser:50 TempId:f"},
    {"Объекты",
     "TableId:i КадастровыйНомер:50 УчетныйНомер:50 IsGraphic:i КадНомер:50 ВидТекст:50 Назначение:190 Площадь:f "
     "Местоположение:190 ОКАТО:50 КЛАДР:50 КадастроваяСтоимость:f ЕИКС:50 ВидХ1:50 Характеристика1:f ВидХ2:50 "
     "Характеристика2:f ВидХ3:50 Характеристика3:f ВидХ4:50 Характеристика4:f ВидХ5:50 Характеристика5:f "
     "ContDate:12 ContGUID:190 iBlock:50 iParcel:50 iUser:50"},
    {"Точки", "TableId:i ПорядковыйНомер:50 X:f Y:f Погрешность:f КадастровыйНомер:50 iBlock:50 iParcel:50 iUser:50"},
    {"ТочкиОМС",
     "TableId:i Номер:50 Название:190 Класс:190 X:f Y:f КадастровыйНомер:50 ContDate:12 ContGUID:190 iBlock:50 "
     "iParcel:50 iUser:50"},
    {"Квартал", "TableId:i КадастровыйНомер:50 Площадь:f ЕдИзм:10 Примечание:190 ContDate:12 ContGUID:190 iBlock:50 "
                "iParcel:50 iUser:50 TempId:f"},
    {"Границы",
     "TableId:i ВидГраницы:100 Название:190 УчетныйНомер:100 ДокТип1:150 ДокНазвание1:150 ДокНомер1:45 ДокДата1:12 "
     "ДокОрган1:190 ДокТип2:150 ДокНазвание2:150 ДокНомер2:45 ДокДата2:12 ДокОрган2:190 ДокТип3:150 "
     "ДокНазвание3:150 ДокНомер3:45 ДокДата3:12 ДокОрган3:190 КадастровыйНомер:50 ContDate:12 ContGUID:190 "
     "iBlock:50 iParcel:50 iUser:50"},
    {"Зоны",
     "TableId:i ВидЗоны:100 Содержание:190 УчетныйНомер:100 ДокТип1:150 ДокНазвание1:150 ДокНомер1:45 ДокДата1:12 "
     "ДокОрган1:190 ДокТип2:150 ДокНазвание2:150 ДокНомер2:45 ДокДата2:12 ДокОрган2:190 ДокТип3:150 "
     "ДокНазвание3:150 ДокНомер3:45 ДокДата3:12 ДокОрган3:190 ContDate:12 ContGUID:190 iBlock:50 iParcel:50 "
     "iUser:50 TempId:f"},
    {"Спецзоны", "TableId:i Название:190 iBlock:50 iParcel:50 iUser:50"},
    {"Смежники", "TableId:i КадастровыйНомер:50 Адрес:190 Email:100 iBlock:50 iParcel:50 iUser:50"},
    {"СтарыеКадНомера", "TableId:i КадастровыйНомер:50 iBlock:50 iParcel:50 iUser:50"},
    {"НовыеКадНомера", "TableId:i КадастровыйНомер:50 iBlock:50 iParcel:50 iUser:50"},
    {"Паспорт", "TableId:i IsKpt:i iBlock:50 iParcel:50 iUser:50"},
};

} // namespace

TableSet::TableSet(const QString& folder, const QString& coordSys) {
    for (const auto& [name, columns] : layouts) {
        paths_ << AddSlash(folder) + name;
        tables_.emplace_back(paths_.last(), columns, coordSys);
    }
}

QStringList TableSet::close() {
    for (TMITable& table : tables_)
        table.flush();
    for (TMITable& table : tables_)
        table.close();
    return paths_;
}

} // namespace kivo::extract
