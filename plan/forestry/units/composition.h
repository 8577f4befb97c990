// Stand composition formulas summed over many stands, each weighted by its area.
#pragma once

#include <QString>

#include <vector>

namespace kivo::forest {

/// One sum of compositions: species with their weights in the order met, and the admixture text of the formula parsed
/// last before it was written.
class CompositionSum {
public:
    /// Adds the formula's species, each weighing its tenths times `weight` / 10; nothing when the weight is not
    /// above 0. The text after "/" is dropped; the text after "+" is kept as the admixture. "10" is one coefficient of
    /// ten, a "1" before any other character a coefficient of one.
    void ParseComposition(const QString& formula, double weight);
    /// Adds everything of this sum to `row`, species met before kept in place; this admixture replaces the row's.
    void AddCompositionToRow(CompositionSum& row) const;
    void ClearCompositionRow() { entries_.clear(); }

    /// The formula of the sum for a total weight: coefficients rounded half to even and ordered largest first, the
    /// first raised to make ten or the last made an admixture past ten, then "+" and the admixture. Empty when the
    /// total is not above 0 or the sum has no species.
    QString CompositionText(double total) const;

private:
    struct Entry {
        QString species;
        double weight = 0;
    };
    std::vector<Entry> entries_;
    QString admixture_;
};

} // namespace kivo::forest
