#pragma once

#include "plan/document/model/column.h"

#include <QRegularExpression>

#include <vector>

namespace kivo {

class Document;
class TComplexControl;

/// One fault of a value.
struct Fault {
    enum class Kind {
        Cell,    ///< a message of its own; the cell is marked
        Remark,  ///< follows the column's previous message on its line; the cell is not marked
        Address, ///< the address check's own text, which names neither row nor column
    };
    QString text;
    Kind kind = Kind::Cell;
};
using Faults = std::vector<Fault>;

inline const QString notFilledMessage = QStringLiteral("Не заполнен обязательный элемент.");

/// The checks of one field or column: required, lengths, patterns, classifier, date, address.
class ValueCheck {
public:
    ValueCheck(const Document& document, const TGridRecord& column);
    ValueCheck(const Document& document, const TComplexControl& field);

    /// False for kinds that are never checked, such as a check box; a nested table has a check of its own.
    bool hasChecks() const { return kind_ != Kind::None; }
    Faults faults(const QString& value, bool required) const;
    /// Whether the value spoils its check group; a little stricter than faults() about what counts as filled in.
    bool spoilsGroup(const QString& value, bool required) const;

    /// Only the length limits and the first pattern, as for a value of a nested table.
    Faults facetFaults(const QString& value) const;

private:
    enum class Kind { None, Text, Combo, Date, Button, Klass, Address, Object };
    ValueCheck(const Document& document, const ValueDescription& value, Kind kind);
    static Kind kindOf(const TGridRecord& column);
    static Kind kindOf(const TComplexControl& field);

    void checkLength(const QString& value, Faults& faults) const;
    void checkPatterns(const QString& value, bool both, Faults& faults) const;
    void checkCode(const QString& value, Faults& faults) const;
    void checkAddress(const QString& value, Faults& faults) const;
    void checkObject(const QString& value, Faults& faults) const;

    const Document* document_;
    const ValueDescription* value_;
    Kind kind_;
    bool editable_ = false;
    bool special_;
    bool checkedWhenEmpty_;
    QString constant_;
    QRegularExpression pattern_;
    QRegularExpression pattern2_;
};

} // namespace kivo
