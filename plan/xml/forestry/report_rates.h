#pragma once

#include "plan/xml/engine/run.h"

#include <QHash>

// The report-rate classifier and the units of measure that the rate-based reports complete their lines from.

namespace kivo::forest {

/// What a report line takes from "reportRate.xml" and "unitType.xml".
struct ReportRate {
    QString np;
    QString unitTypeId;
    QString unitName;
    QString unitAbbreviation;
    QString codeLine;
};

/// Both classifier files, read once in a run and looked up by id.
class ReportRates {
public:
    /// Reads the two files two folders above the kind's primary schema. Throws, naming the file, when one is missing
    /// or no XML.
    void load(const TStorage& description);
    bool isLoaded() const { return loaded_; }
    /// The first row with this id; all empty when there is none. The unit is empty when its id is unknown.
    ReportRate FindReportRate(const QString& id) const;

private:
    /// A unit of measure of "unitType.xml".
    struct TunitType {
        QString name;
        QString abbr;
    };
    bool loaded_ = false;
    QHash<QString, ReportRate> rates_;
    QHash<QString, TunitType> units_;
};

/// The classifiers of this run, read on first use.
const ReportRates& reportRates(TObjXML& run);

} // namespace kivo::forest
