#pragma once

#include "plan/document/model/table.h"

#include <QSet>

#include <memory>
#include <vector>

// How the model keeps its values. Only the model itself and the data file look inside.

namespace kivo {

class PlanGeometry;

/// Elements of the data file that nothing in the form took, as XML text, to be written back.
using CarriedElements = QStringList;

struct TableValue {
    std::vector<Row> rows;
    QSet<qint64> errorCells;
    std::vector<CarriedElements> carried; ///< by row; may be shorter than the rows
};

struct RecordValue;

/// All that one control holds in one record. Moving to another record swaps these, so nothing is copied or lost.
struct ControlValue {
    QString text;
    int itemIndex = -1;
    bool checked = false;

    std::vector<TableValue> tables;
    QString number;
    std::vector<TrecElem> before;
    std::vector<TrecElem> after;

    std::vector<bool> ticks;
    std::shared_ptr<PlanGeometry> geometry; ///< made on first use

    std::vector<RecordValue> records;
    int currentRecord = -1;

    CarriedElements carried;

    QString errorText;
    bool testError = false;
};

struct RecordValue {
    std::vector<ControlValue> controls;
    std::vector<bool> groupTicks;
    bool failed = false; ///< in the last check
    CarriedElements carried;
};

} // namespace kivo
