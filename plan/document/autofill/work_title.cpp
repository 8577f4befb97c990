#include "plan/document/autofill/work_title.h"

#include "framework/core/code_name.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "plan/address/address.h"
#include "plan/document/autofill/count_words.h"
#include "plan/document/autofill/rule.h"

#include <map>

namespace kivo {

using autofill::fieldText;

namespace {

constexpr auto unknownWork = "Не определен вид межевого плана";
constexpr auto newPartsPath = "/MP/Package/SubParcel/NewSubParcels";
constexpr auto existingPartsPath = "/MP/Package/SubParcel/ExistSubParcels";

QString readableAddress(const Document& document, const QString& path) {
    return TPlanAddress(document.description().fSchemaPath).GetStructAdr(Trim(fieldText(document, path)), 0);
}

/// The texts of a table's first column, but the blank ones.
QStringList firstColumn(const Table* table) {
    QStringList texts;
    for (int row = 0; table && row < table->rowCount(); ++row)
        if (const QString text = Trim(table->text(row, 0)); !text.isEmpty())
            texts << text;
    return texts;
}

/// The contours of the new land parcels by designation, in the letter case of `UpperCase`.
std::map<QString, int> contourCounts(const Document& document) {
    std::map<QString, int> counts;
    if (const PlanGeometry* geometry = document.geometryByName(newParcelsControl))
        for (const Parcel& parcel : geometry->parcels)
            if (NodeMatchesObjectType(parcel, parcel_text::landParcel, {}, {}) && parcel.hasAttr("Definition"))
                counts[UpperCase(parcel.attr("Definition"))] += static_cast<int>(parcel.contours.size());
    return counts;
}

/// What the records of the parcels being formed say, joined for the sentence.
struct Formation {
    int count = 0;
    QString sources;
    QString designations;
    QString addresses;
    QString multiContour;
};

Formation readFormation(const Document& document, const TVirtualGrid& list) {
    QStringList sources, designations, addresses, multiContour;
    const std::map<QString, int> contours = contourCounts(document);
    for (RecordCursor cursor(list); cursor.next();) {
        sources << firstColumn(document.tableByXSDPath("/MP/NewParcel/PrevCadastralNumbers"));
        designations << Trim(fieldText(document, "/MP/NewParcel/@Definition"));
        addresses << readableAddress(document, "/MP/NewParcel/Address");
        if (const auto found = contours.find(UpperCase(designations.last()));
            found != contours.end() && found->second > 1)
            multiContour << designations.last() + "(" + ContourCountText(found->second) + ")";
    }
    sources.removeDuplicates();
    addresses.removeDuplicates();
    addresses.removeAll({});

    Formation formation{list.recordCount(), sources.join(','), designations.join(','), addresses.join(';')};
    if (!multiContour.isEmpty())
        formation.multiContour = QString(", ") +
                                 (multiContour.size() == 1 ? "в т.ч. многоконтурного земельного участка "
                                                           : "в т.ч. многоконтурных земельных участков ") +
                                 multiContour.join(", ") + ",";
    return formation;
}

QString formationTitle(int method, const Formation& formed) {
    const QString inWords = ParcelCountInWords(formed.count);
    const QString location = ", расположенного " + formed.addresses;
    const QString division = "образованием " + inWords + formed.multiContour +
                             " путем раздела земельного участка с кадастровым номером " + formed.sources;
    switch (method) {
    case 1:
        return "образованием земельного участка " + (formed.count < 2 ? QString() : "(" + inWords + ")") +
               formed.multiContour + " путем выдела из земельного участка с кадастровым номером " + formed.sources +
               location;
    case 2:
        return division + location;
    case 3:
        return division + " с сохранением исходного в измененных границах" + location;
    case 4:
        return "образованием " + inWords + " " + formed.designations + formed.multiContour +
               " путем перераспределения земельных участков с кадастровыми номерами " + formed.sources;
    case 5:
        return "образованием земельного участка" + formed.multiContour +
               " из земель, находящихся в государственной или муниципальной собственности" + location;
    case 6:
        return "образованием земельного участка путем объединения земельных участков с кадастровыми номерами " +
               formed.sources + formed.multiContour;
    default:
        return unknownWork;
    }
}

QString partsTitle(const Document& document, bool newParts) {
    const QString parcel = " земельного участка с кадастровым номером " +
                           fieldText(document, "/MP/Package/SubParcel/CadastralNumberParcel") + ", расположенного " +
                           readableAddress(document, "/MP/Package/SubParcel/Address");
    if (newParts)
        return "образованием части (частей)" + parcel;
    const Table* parts = document.tableByXSDPath(existingPartsPath);
    return parts ? "уточнением части (частей) с учетным номером " + firstColumn(parts).join(", ") + parcel
                 : unknownWork;
}

} // namespace

bool NodeMatchesObjectType(const Parcel& parcel, const QString& objectType, const QString& value,
                           const QString& attribute) {
    return EqualText(parcel.attr("ObjectType", objectType), objectType) &&
           (attribute.isEmpty() || (parcel.hasAttr(attribute) && EqualText(parcel.attr(attribute), value)));
}

QString MPWorkTitle(const Document& document, const QString& method) {
    if (method.contains("SubParcel"))
        return partsTitle(document, method.contains("NewSubParcels"));
    const TComplexControl* list = document.ControlByXSDPath("/MP/FormParcels");
    if (!list || !list->ovg)
        return unknownWork;
    constexpr int fromStateLand = 5;
    const int code = StrToIntDef(CodeName(method).code(), fromStateLand);
    return formationTitle(code, readFormation(document, *list->ovg));
}

QString workTitleSubject(const Document& document, const QString& method) {
    const Table* newParts = document.tableByXSDPath(newPartsPath);
    const Table* existingParts = document.tableByXSDPath(existingPartsPath);
    if (!document.kind().formsParts || !newParts || !existingParts)
        return method;
    return newParts->rowCount() > 0 ? newPartsPath : existingParts->rowCount() > 0 ? existingPartsPath : method;
}

void SetMPReason(Document& document) {
    TComplexControl* reason = document.ControlByXSDPath("/MP/GeneralCadastralWorks/Reason");
    if (!reason)
        return;
    // A fixed list shows the method's name and holds its code.
    const TComplexControl* field = document.ControlByXSDPath("/MP/FormParcels/@Method");
    const QString method = field ? CodeName(field->value()).codeOrText() + "=" : QString();
    const QString title = MPWorkTitle(document, workTitleSubject(document, method));
    if (title != unknownWork || isBlank(reason->text()))
        reason->setText(title);
}

} // namespace kivo
