#include "plan/document/autofill/autofill.h"

#include "framework/core/text.h"
#include "plan/document/autofill/rule.h"

namespace kivo {

using namespace autofill;

namespace {

/// The registry's limit for a list of point numbers.
constexpr int longestPointList = 999;

/// One row of the table: a contour, and the record that it belongs to.
struct ContourEntry {
    int record = 0;
    QString key;
    QString points;
};

std::vector<ContourEntry> listContours(const Document& document, const Rule& rule, const TVirtualGrid& list) {
    const LinkedParcels parcels(document, rule);
    std::vector<ContourEntry> entries;
    QHash<QString, size_t> lastOfKey;
    const auto startEntry = [&](int record, const QString& key) {
        entries.push_back({record, key});
        return lastOfKey[key] = entries.size() - 1;
    };
    const auto addContour = [&](int record, const Contour& contour) {
        const QString key = Trim(contour.attr("NumberRecord"));
        size_t entry = lastOfKey.contains(key) ? lastOfKey[key] : startEntry(record, key);
        for (const EntitySpatial& ring : contour.rings) {
            for (const Ordinate& point : ring.ordinates) {
                const QString number = Trim(point.Number);
                if (CombineStr(entries[entry].points, ",", number).size() > longestPointList)
                    entry = startEntry(record, key);
                entries[entry].points = CombineStr(entries[entry].points, ",", number);
            }
        }
    };
    for (RecordCursor cursor(list); cursor.next();)
        for (const Parcel* parcel : parcels.find(fieldText(document, rule.ParentField)))
            for (const Contour& contour : parcel->contours)
                addContour(cursor.index(), contour);
    return entries;
}

void fillContourTable(const Document& document, const Rule& rule, const TVirtualGrid& list, Table& destination) {
    std::vector<ContourEntry> entries;
    if (rule.hasStyle("stSpatial"))
        entries = listContours(document, rule, list);
    else if (rule.Style.isEmpty())
        for (int record = 0; record < list.recordCount(); ++record)
            entries.push_back({record});

    TableDraft draft(destination);
    int row = 0;
    for (const ContourEntry& entry : entries) {
        const RecordCursor cursor(list, entry.record);
        for (const Mapping& mapping : rule.mappings) {
            const std::optional<QString> text = fieldValue(document, mapping);
            if (text && mapping.takesValue)
                draft.write(row, mapping.Dest,
                            EqualText(mapping.Style, "stGraphContour")  ? entry.key
                            : EqualText(mapping.Style, "stGraphPoints") ? entry.points
                                                                        : *text);
        }
        ++row;
    }
    draft.apply(row);
}

} // namespace

void FillVirtualGridsFromSpatial(Document& document, XmlNode recalc) {
    const Document::Batch batch(document);
    for (const Rule& rule : fillRules(recalc)) {
        const TComplexControl* source = rule.isNoGrid() ? nullptr : sourceControl(document, rule);
        Table* destination = sectionTable(document, rule.Dest);
        if (source && source->ovg && destination)
            fillContourTable(document, rule, *source->ovg, *destination);
    }
}

} // namespace kivo
