#pragma once

#include "plan/document/check/value_check.h"

namespace kivo {

/// The check of the nested tables that one column, or one field, holds.
class NestedListCheck {
public:
    NestedListCheck(const Document& document, const ValueDescription& list);
    NestedListCheck(const NestedListCheck&) = delete;
    NestedListCheck& operator=(const NestedListCheck&) = delete;

    /// The list's title and one message a line; empty when the list is right.
    QString TestControlsFromGrid(const QString& text, bool required) const;

private:
    QStringList valueMessages(const TGridRecord& column, const QString& value) const;

    const Document& document_;
    const ValueDescription& list_;
    std::vector<TGridRecord> columns_;
    std::vector<ValueCheck> checks_;
};

} // namespace kivo
