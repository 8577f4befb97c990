#include "importer/engine/output/rows.h"

#include "framework/core/text.h"
#include "framework/core/ui.h"
#include "framework/geometry/tab/registry_columns.h"

namespace kivo::extract {
namespace {

using registry_columns::cadastralNumber;

std::string numbered(const char* column, size_t index) {
    return column + std::to_string(index + 1);
}

/// Begins a row with its rings, and tells of those that are too short to enclose anything.
TMITable& startArea(Run& run, Table table, const TGrParcel& rings) {
    for (const TGrCont& ring : rings)
        if (!ring.empty() && ring.size() < 4)
            run.report(Format("контур без площади пропущен (точек: %d)", ring.size()));
    return run.tables[table].PutParcel(rings);
}

/// Counts an object that the map will not show, for the closing message.
void countIfBare(Run& run, bool hasBoundaries) {
    if (!hasBoundaries)
        ++run.withoutBoundaries;
}

/// Ends a row with the columns that say where it came from.
void commit(Run& run, TMITable& table, Text parcelNumber) {
    table.put("ContDate", run.ContDate).put("ContGUID", run.ContGUID);
    table.put("iBlock", run.Block).put("iParcel", parcelNumber).CommitRecord();
}

/// With ";" between the items, also between empty ones.
template <typename Item>
std::string listOf(const std::vector<Item>& items, const auto& textOf) {
    std::string text;
    for (const Item& item : items)
        text.append(&item == items.data() ? "" : ";").append(textOf(item));
    return text;
}

std::string rightText(const TXMLRight& right, bool withOwner) {
    std::string text = withOwner ? std::string(trimmed(right.Owner)) + ' ' : "";
    text += trimmed(right.Kind);
    if (const Text number = trimmed(right.Register1); !number.empty()) {
        text.append(" ").append(number);
        if (!right.DateReg1.text.empty())
            text.append(" от ").append(right.DateReg1.text);
    }
    return text;
}

void writeParcelRow(Run& run, const TXMLParcel& parcel) {
    TMITable& row = startArea(run, Table::Parcels, parcel.Obj);
    countIfBare(run, !parcel.Obj.empty());
    row.put("TableId", ++run.parcelRows);
    row.put("КадастровыйБлок", run.Block).put(cadastralNumber, parcel.Number).put("КНомер", parcel.shortNumber);
    row.put("НомерЕЗ", parcel.NumberEZ).put("IsGraphic", !parcel.Obj.empty());
    row.put("Вид", parcel.Kind).put("СтатусУчастка", parcel.Status);
    row.put("Дата1", parcel.Date1).put("Дата2", parcel.Date2);
    row.put("Katzem", parcel.Katzem).put("Категория", parcel.Category).put("РазрИспользование", parcel.Mean);
    row.put("Примечание", parcel.Remarka).put("Наименование", parcel.Name_).put("SpecialNote", parcel.SpecialNote);
    row.put("Местоположение", parcel.location.Place);
    row.put("ОКАТО", parcel.location.OKATO).put("КЛАДР", parcel.location.KLADR);
    row.put("Площадь1", parcel.areas.empty() ? 0 : parcel.areas.front());
    row.put("НомерОснования", run.XMLSert.Number);
    row.put("Получатель", run.XMLeDoc.Recipient).put("ДатаВыгрузки", run.XMLeDoc.SenderDate);
    row.put("КадастроваяСтоимость", parcel.Ks.Value).put("ЕИКС", parcel.Ks.Eiz).put("ДатаКС", parcel.Ks.date);
    row.put("Землепользователь", listOf(parcel.rights, [](const TXMLRight& right) { return trimmed(right.Owner); }));
    row.put("ВидПрава",
            listOf(parcel.rights, [&](const auto& right) { return rightText(right, parcel.ownersInRights); }));
    row.put("Обременения", listOf(parcel.Encs, trimmed));
    commit(run, row, parcel.Number);
}

void writeMember(Run& run, const TXMLParcel& parcel, const TXMlEntryParcel& member) {
    TMITable& row = startArea(run, Table::Parcels, member.Obj);
    countIfBare(run, !member.Obj.empty());
    row.put("КадастровыйБлок", run.Block).put(cadastralNumber, member.Number).put("НомерЕЗ", parcel.Number);
    row.put("Вид", "Обособленный участок").put("IsGraphic", !member.Obj.empty()).put("СтатусУчастка", member.Status);
    row.put("Площадь1", member.Area).put("ДатаВыгрузки", run.XMLeDoc.SenderDate);
    commit(run, row, parcel.Number);
}

void writePart(Run& run, const TXMLParcel& parcel, const TXMLSubParcel& part) {
    TMITable& row = startArea(run, Table::Parts, part.Obj);
    countIfBare(run, !part.Obj.empty());
    row.put("КодУчастка", run.parcelRows).put("IsGraphic", !part.Obj.empty());
    row.put(cadastralNumber, part.CadastralNumber).put("УчетныйНомер", part.CalcNumber);
    row.put("НомерЕЗ", parcel.NumberEZ).put("Дата", part.date);
    row.put("Назначение", part.Mean).put("Сервитут", part.Encumbrance);
    for (size_t i = 0; i < part.areas.size(); ++i)
        row.put(numbered("Площадь", i), part.areas[i]);
    commit(run, row, parcel.Number);
}

void commitBound(TMITable& row, const TXMLBound& bound) {
    row.put("УчетныйНомер", bound.UchNum);
    for (size_t i = 0; bound.decisions && i < bound.decisions->size(); ++i) {
        const Decision& decision = (*bound.decisions)[i];
        row.put(numbered("ДокТип", i), decision.DocType).put(numbered("ДокНазвание", i), decision.DocName);
        row.put(numbered("ДокНомер", i), decision.DocNumber).put(numbered("ДокДата", i), decision.DocDate);
        row.put(numbered("ДокОрган", i), decision.DocOrgan);
    }
    row.CommitRecord();
}

} // namespace

void writeParcel(Run& run, const TXMLParcel& parcel) {
    for (const Text number : parcel.OldKns)
        commit(run, run.tables[Table::OldNumbers].put(cadastralNumber, number), parcel.Number);
    for (const Text number : parcel.NewKns)
        commit(run, run.tables[Table::NewNumbers].put(cadastralNumber, number), parcel.Number);
    writeParcelRow(run, parcel);
    for (const TXMLOn& neighbour : parcel.NeiDefs) {
        TMITable& row = run.tables[Table::Neighbours].put(cadastralNumber, neighbour.CadastralNumber);
        commit(run, row.put("Адрес", neighbour.Address).put("Email", neighbour.Email), parcel.Number);
    }
    for (const TXMlEntryParcel& member : parcel.EntryParcel)
        writeMember(run, parcel, member);
    for (const TXMLSubParcel& part : parcel.parts)
        writePart(run, parcel, part);
}

void writeQuarter(Run& run, const Quarter& quarter) {
    TMITable& row = startArea(run, Table::Quarter, quarter.boundary).put(cadastralNumber, run.Block);
    commit(run, row.put("Площадь", quarter.area).put("ЕдИзм", quarter.unit).put("Примечание", quarter.note), {});
}

void writeSurveyPoint(Run& run, const SurveyPoint& point) {
    TMITable& row = run.tables[Table::SurveyPoints].PutPointGeometry(point.place);
    row.put("Номер", point.number).put("Название", point.name).put("Класс", point.grade);
    commit(run, row.put("X", point.place.x).put("Y", point.place.y).put(cadastralNumber, run.Block), {});
}

void writeBound(Run& run, const TXMLBound& bound) {
    TMITable& row = run.tables[Table::Bounds].PutLinearObject(bound.Obj);
    commitBound(row.put("ВидГраницы", bound.BType).put("Название", bound.BName), bound);
}

void writeZone(Run& run, const TXMLBound& zone) {
    TMITable& row = startArea(run, Table::Zones, zone.Obj);
    countIfBare(run, !zone.Obj.empty());
    commitBound(row.put("ВидЗоны", zone.BType).put("Содержание", zone.BName), zone);
}

void writeRealty(Run& run, const Realty& realty, Text parcelNumber, bool isGraphic) {
    TMITable& row = run.tables[Table::Realty].put("IsGraphic", isGraphic);
    row.put(cadastralNumber, realty.number).put("ВидТекст", realty.kind).put("Назначение", realty.purpose);
    row.put("Площадь", realty.area).put("Местоположение", realty.location.Place);
    row.put("ОКАТО", realty.location.OKATO).put("КЛАДР", realty.location.KLADR);
    row.put("КадастроваяСтоимость", realty.cost.Value).put("ЕИКС", realty.cost.Eiz);
    for (size_t i = 0; i < realty.keyParameters.size(); ++i) {
        const auto& [kind, value] = realty.keyParameters[i];
        row.put(numbered("ВидХ", i), kind).put(numbered("Характеристика", i), value);
    }
    commit(run, row, parcelNumber);
}

void writeSummary(Run& run) {
    for (const Text zone : run.XMLSpecZones)
        commit(run, run.tables[Table::SpecialZones].put("Название", zone), {});

    const TXMLeDoc& kind = run.XMLeDoc;
    const bool isKpt = kind.DocStyle == 0 ? kind.CodeType == 101 : kind.SchemaType == 1;
    commit(run, run.tables[Table::Passport].put("IsKpt", isKpt), run.lastParcel);

    if (run.arPoints.empty())
        return;
    TgxProgress& progress = run.context.progress;
    progress.SetText({}, "Сохраняем данные по точкам...");
    progress.SetMax(std::ssize(run.arPoints));
    for (const TPointDecl& point : run.arPoints) {
        TMITable& row = run.tables[Table::Points].PutPointGeometry(point.place);
        row.put("ПорядковыйНомер", point.npt).put("Погрешность", point.tol);
        commit(run, row.put("X", point.place.x).put("Y", point.place.y), point.knuch);
        progress.Next();
    }
}

} // namespace kivo::extract
