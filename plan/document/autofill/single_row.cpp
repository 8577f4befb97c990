#include "plan/document/autofill/single_row.h"

namespace kivo::autofill {

namespace {

QString parcelValue(const Parcel& parcel, const Mapping& mapping) {
    return mapping.isMarked() ? mapping.unmarked() : shownAttribute(parcel, mapping.Source);
}

/// One rule that takes its values from the new parcels.
class ParcelFill {
public:
    ParcelFill(Document& document, const Rule& rule) : document_(document), rule_(rule), parcels_(document, rule) {}

    void fillArea(TComplexControl& destination) {
        switch (destination.type_) {
        case TControlType::ctChoice:
            if (Table* table = destination.table(rule_.node.hasAttr("Choice") ? V2I(rule_.node.attr("Choice")) : -1))
                fillSingleRow(*table, firstParcel());
            break;
        case TControlType::ctGrid:
            if (hasList())
                forEachRecord([&] { fillSingleRow(*destination.table(), linkedByField()); });
            else
                fillSingleRow(*destination.table(), firstParcel());
            break;
        case TControlType::ctTextEdit:
        case TControlType::ctComboBox:
            fillFields(linkedByField());
            break;
        default:
            break;
        }
    }

    void fillParts(Table& table) {
        if (hasList())
            forEachRecord([&] { fillPresentRows(table); });
        else
            fillPresentRows(table);
    }

private:
    bool hasList() const { return !rule_.node.attr("VirtualGrid").isEmpty(); }

    void forEachRecord(const std::function<void()>& fill) {
        const TComplexControl* list = document_.ControlByXSDPath(rule_.node.attr("VirtualGrid"));
        if (list && list->ovg)
            for (RecordCursor cursor(*list->ovg); cursor.next();)
                fill();
    }

    const Parcel* firstParcel() const {
        const PlanGeometry* geometry = document_.geometryByName(newParcelsControl);
        return geometry ? geometry->GetParcelData(0) : nullptr;
    }

    /// Of several matching parcels the last one counts.
    const Parcel* linked(const QString& link) const {
        const Parcel* last = nullptr;
        if (!link.isEmpty())
            for (const Parcel* parcel : parcels_.find(link))
                if (parcel->hasAttr("ObjectType"))
                    last = parcel;
        return last;
    }
    const Parcel* linkedByField() const { return linked(fieldText(document_, rule_.ParentField)); }

    void writeRow(TableDraft& draft, int row, const Parcel* parcel, bool firstOnly) const {
        if (parcel)
            for (const Mapping& mapping : rule_.mappings)
                draft.write(row, mapping.Dest, parcelValue(*parcel, mapping), firstOnly);
    }

    void fillSingleRow(Table& table, const Parcel* parcel) const {
        TableDraft draft(table);
        writeRow(draft, 0, parcel, false);
        draft.apply(1);
    }

    void fillPresentRows(Table& table) const {
        TableDraft draft(table);
        const int linkColumn = table.columnIndex(rule_.ParentField);
        for (int row = 0; row < table.rowCount(); ++row)
            writeRow(draft, row, linked(table.text(row, linkColumn)), hasList());
        draft.apply(table.rowCount());
    }

    void fillFields(const Parcel* parcel) {
        if (!parcel)
            return;
        for (const Mapping& mapping : rule_.mappings)
            if (TComplexControl* field = document_.ControlByXSDPath(mapping.Dest))
                field->setText(parcelValue(*parcel, mapping));
    }

    Document& document_;
    const Rule& rule_;
    const LinkedParcels parcels_;
};

void fillFromFields(const Document& document, const Rule& rule, Table& table) {
    TableDraft draft(table);
    for (const Mapping& mapping : rule.mappings)
        if (const std::optional<QString> value = fieldValue(document, mapping))
            draft.write(0, mapping.Dest, *value);
    draft.apply(1);
}

} // namespace

void fillWithoutSource(Document& document, const Rule& rule) {
    TComplexControl* destination = document.ControlByXSDPath(rule.Dest);
    Table* table = sectionTable(document, rule.Dest);
    if (destination && rule.hasStyle("stSpatialArea"))
        ParcelFill(document, rule).fillArea(*destination);
    else if (table && rule.hasStyle("stSpatialAreaParts"))
        ParcelFill(document, rule).fillParts(*table);
    else if (table && rule.Style.isEmpty())
        fillFromFields(document, rule, *table);
}

} // namespace kivo::autofill
