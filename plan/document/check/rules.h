#pragma once

#include "plan/document/families.h"

#include <QString>
#include <QStringList>

#include <array>
#include <span>
#include <vector>

namespace kivo {

class Document;
class Table;
class TBandedGrid;
class TComplexControl;
struct TGridRecord;
struct ValueDescription;

/// A family's rules in the check, in plan/document/check/<family>/rules.cpp. The check asks every family about every
/// document; a rule answers for what it knows and gives nothing otherwise. Every member may stay empty.
struct FamilyCheck {
    /// The faults of a table section beyond those of its cells: a heading and its messages; empty when there are none.
    QString (*sectionFaults)(const TComplexControl& section) = nullptr;
    /// A column of a table section whose blank cell leaves its row unchecked; -1 when none.
    int (*keyColumn)(const TComplexControl& section) = nullptr;
    /// A fault of a table's whole row, after which its cells are not looked at; empty when there is none.
    QString (*rowFault)(const Table& table, int row) = nullptr;
    /// A fault of a table's cell beyond those of its value, which the check marks; empty when there is none.
    QString (*cellFault)(const Table& table, int row, int column) = nullptr;
    /// A fault of the rows of a nested list (`list`, with these columns) beyond those of its values; empty when none.
    QString (*nestedListFault)(const Document& document, const ValueDescription& list,
                               std::span<const TGridRecord> columns, const std::vector<QStringList>& rows) = nullptr;
    /// Why the tiers of a banded list may not be stored in the document; empty when they may.
    QString (*tiersFault)(const Document& document, const TBandedGrid& list) = nullptr;
};

/// The families' rules, each in its own folder (plan/document/check/<family>/), as they registered them.
FamilyRegistry<const FamilyCheck*>& familyChecks();

} // namespace kivo
