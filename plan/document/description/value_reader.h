#pragma once

#include "plan/document/model/column.h"

#include <QSet>

#include <vector>

namespace kivo {

class TStorage;
class Ui;

/// Where a column stands; its keywords differ a little between these.
enum class ColumnPlace { Table, Choice, Nested };

/// Reads what controls and columns have in common: facets, drop-down lists and classifiers.
class ValueReader {
public:
    /// Without `ui` no classifier file is read.
    ValueReader(const TStorage& description, Ui* ui) : description_(description), ui_(ui) {}

    /// The keywords that any value may have, all optional.
    void readCommon(ValueDescription& value, XmlNode element) const;
    /// The items of a drop-down list, from the "Source" enumeration (its values that begin with `filter`) or from the
    /// "Item" children.
    void readItems(ValueDescription& value, const QString& filter = {});
    /// The keywords of a value with a picker; `classifier` loads its "Source" as a tree.
    void readPicker(ValueDescription& value, bool classifier);

    std::vector<TGridRecord> readColumns(XmlNode parent, ColumnPlace place, int alternative = 0);

private:
    TGridRecord readColumn(XmlNode element, ColumnPlace place);
    void readColumnEditor(TGridRecord& column, ColumnPlace place);
    QString existingSource(const ValueDescription& value);

    const TStorage& description_;
    Ui* ui_;
    QSet<QString> reportedMissing_;
};

} // namespace kivo
