#pragma once

#include "framework/core/xml.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace kivo {

class Document;
class TStorage;

struct TSubForestry {
    QString forestryId;
    QString forestryName;
    QString subforestryId;
    QString subforestryName;
    int tractCount = 0;
};

/// Refills `forestPart(document)->fForestrys` with the subforestries of the document's subject. Other than forest kinds
/// are left alone. Throws when the kind's list of forestries or of subforestries is missing or damaged.
void LoadForestrys(Document& document);

/// The entry of the document's `fForestrys` with this subforestry id; all its fields are empty when there is none.
TSubForestry ForestryBySubForestryId(const Document& document, const QString& subforestryId);

/// The forestries of the document's subject as "id=name", for the filter of the subforestry pick list.
QStringList forestriesOfSubject(const Document& document);
/// The subforestries of one forestry as rows of id and name.
std::vector<QStringList> subforestriesOf(const Document& document, const QString& forestryId);

/// The rows of a pick list ("ctPopupGrid"): for each "row" of the file, the attributes named by the last steps of the
/// paths of the definition's columns. With a filter, only the rows whose attribute `filterName` equals `filterCode`.
/// A report of `reportKind` (not 0) is offered only the rows of its own kind where they name one ("reportRateTypeId").
std::vector<QStringList> readPickList(const QString& fileName, XmlNode definition, const QString& filterName,
                                      const QString& filterCode, int reportKind = 0);

/// The OKPD code of a wood assortment given as "code=name"; empty when there is none.
QString OkpdByCode(const QString& value, const QString& fileName);
/// The unit of a report rate given as "code=name": the unit's id, "=" and its name or abbreviation.
QString UnitTypeByReportRate(const QString& value, const QString& fileName, bool useName);
/// The code line of a report rate in a report of this kind.
QString LoadReportRates(const TStorage& description, const QString& code, int kind);

} // namespace kivo
