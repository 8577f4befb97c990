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
    void add(const QString& formula, double weight);
    /// Everything of the other sum, species met before kept in place; its admixture replaces this one's.
    void add(const CompositionSum& other);
    void clear() { entries_.clear(); }

    /// The formula of the sum for a total weight: coefficients rounded half to even and ordered largest first, the
    /// first raised to make ten or the last made an admixture past ten, then "+" and the admixture. Empty when the
    /// total is not above 0 or the sum has no species.
    QString text(double total) const;

private:
    struct Entry {
        QString species;
        double weight = 0;
    };
    std::vector<Entry> entries_;
    QString admixture_;
};

} // namespace kivo::forest
