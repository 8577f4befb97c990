#include "plan/document/autofill/autofill.h"

#include "framework/core/errors.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "plan/document/autofill/recalc.h"
#include "plan/document/autofill/single_row.h"
#include "plan/parcels/tolerance.h"

namespace kivo {

using namespace autofill;

namespace {

/// The attribute as the row shows it; where the mapping asks for whole square metres, as the registry takes a contour's
/// area in the survey's table, a measured fraction is rounded on its digits, halves to even, and never below 1.
QString shownValue(const GeometryAttributes& item, const Mapping& mapping) {
    const QString value = shownAttribute(item, mapping.Source);
    const std::optional<QString> exact = EqualText(mapping.Style, "stWholeArea") ? typedDecimal(value) : std::nullopt;
    if (!exact || *exact == "0")
        return value;
    const QString whole = *roundedDecimal(*exact, 0);
    return whole == "0" ? QString("1") : whole;
}

/// Rebuilds a table from the records of a list or the rows of another table.
class RowFill {
public:
    RowFill(Document& document, const Rule& rule, Table& destination)
        : document_(document), rule_(rule), parcels_(document, rule), draft_(destination) {}

    void fromList(const TVirtualGrid& list) {
        for (RecordCursor cursor(list); cursor.next();) {
            if (rule_.hasStyle("stSpatial"))
                expand(fieldText(document_, rule_.ParentField), false);
            else
                copyRecord();
        }
        draft_.apply(row_);
    }

    void fromTable(const Table& source) {
        const int linkColumn = source.columnIndex(rule_.ParentField);
        for (int row = 0; row < source.rowCount(); ++row) {
            if (rule_.hasStyle("stSpatial"))
                expand(source.text(row, linkColumn), true);
            else
                copyRow(source, row);
        }
        if (row_ > 0)
            draft_.apply(row_);
    }

private:
    void copyField(const Mapping& mapping) {
        if (const std::optional<QString> value = fieldValue(document_, mapping); value && mapping.takesValue)
            draft_.write(row_, mapping.Dest, *value);
    }

    void copyRecord() {
        for (const Mapping& mapping : rule_.mappings)
            copyField(mapping);
        ++row_;
    }

    void copyRow(const Table& source, int row) {
        for (const Mapping& mapping : rule_.mappings) {
            if (mapping.isMarked()) {
                copyField(mapping);
            } else if (const QString value = source.text(row, source.columnIndex(mapping.Source)); !value.isEmpty()) {
                const bool formula = mapping.takesValue && EqualText(mapping.Style, "stFormula");
                draft_.write(row_, mapping.Dest, formula ? document_.settings.fPogrVal : value);
            }
        }
        ++row_;
    }

    /// A row for each linked parcel, and one for each of its contours when it has several.
    void expand(const QString& link, bool withFields) {
        for (const Parcel* parcel : parcels_.find(link)) {
            const QString designation = writeParcel(*parcel, withFields);
            if (parcel->contours.size() > 1)
                for (const Contour& contour : parcel->contours)
                    writeContour(*parcel, contour, designation);
        }
    }

    /// Returns the name by which the row calls the parcel.
    QString writeParcel(const Parcel& parcel, bool withFields) {
        QString designation;
        for (const Mapping& mapping : rule_.mappings) {
            if (withFields && mapping.isMarked()) {
                draft_.write(row_, mapping.Dest, fieldText(document_, mapping.unmarked()));
            } else if (parcel.hasAttr(mapping.Source)) {
                const QString value = shownValue(parcel, mapping);
                if (!value.isEmpty() &&
                    (EqualText(mapping.Source, "Definition") || EqualText(mapping.Source, "CadastralNumber")))
                    designation = value;
                draft_.write(row_, mapping.Dest, value);
            }
        }
        ++row_;
        return designation;
    }

    /// A contour's row is filed as its parcel's is: an error it lacks is computed as the parcel's would be.
    void writeContour(const Parcel& parcel, const Contour& contour, const QString& designation) {
        for (const Mapping& mapping : rule_.mappings) {
            const bool isName = EqualText(mapping.Source, "Definition");
            const bool isError = CText(mapping.Source, {"Inaccuracy", "Formula"});
            if (isError && (EqualText(mapping.Source, "Inaccuracy") ? !typedInaccuracy(contour)
                                                                    : Trim(contour.attr("Formula")).isEmpty())) {
                draft_.write(row_, mapping.Dest, contourError(parcel, contour, mapping.Source));
                continue;
            }
            if (!isName && !contour.hasAttr(mapping.Source))
                continue;
            QString value = shownValue(contour, mapping);
            if (isName && value.isEmpty() && contour.hasAttr("NumberRecord"))
                value = contourDesignation(designation, contour.attr("NumberRecord"));
            draft_.write(row_, mapping.Dest, value);
        }
        ++row_;
    }

    QString contourError(const Parcel& parcel, const Contour& contour, const QString& name) const {
        try {
            const AreaTolerance error =
                parcelAreaError(parcel, contour.number("Area"), areaErrorRule(document_), false);
            return EqualText(name, "Formula") ? error.formula : FloatToStr(error.value == 0 ? 1 : error.value);
        } catch (const EgxException&) {
            return {}; // the settings allow no formula, which the check of the table then asks for
        }
    }

    Document& document_;
    const Rule& rule_;
    const LinkedParcels parcels_;
    TableDraft draft_;
    int row_ = 0;
};

void fillFromSource(Document& document, const Rule& rule) {
    const TComplexControl* source = sourceControl(document, rule);
    Table* destination = sectionTable(document, rule.Dest);
    if (!source || !destination || !(rule.Style.isEmpty() || rule.hasStyle("stSpatial")))
        return;
    if (source->ovg)
        RowFill(document, rule, *destination).fromList(*source->ovg);
    else if (source->type_ == TControlType::ctGrid)
        RowFill(document, rule, *destination).fromTable(*source->table());
}

} // namespace

void FillGridsFromSpatial(Document& document, XmlNode recalc) {
    const Document::Batch batch(document);
    for (const Rule& rule : fillRules(recalc)) {
        if (awaitsFormula(document, rule))
            continue;
        if (rule.isNoGrid())
            fillWithoutSource(document, rule);
        else
            fillFromSource(document, rule);
    }
}

} // namespace kivo
