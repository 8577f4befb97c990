#pragma once

#include <QString>

#include <array>
#include <vector>

namespace kivo {

/// The composition formula of a group of stands ("6С4Б+Ос"), accumulated stand by stand: each stand's formula is
/// parsed with its weight (its area) into the scratch row, added to the rows of the groups it counts in, and a row is
/// written back as a formula at the end of its group. Which row stands for which group is the caller's convention.
class CompositionRows {
public:
    struct TTreeArea {
        QString tree; ///< the species code as the formula writes it
        double area;  ///< share in tenths × weight / 10, summed
    };
    using TtaArray = std::vector<TTreeArea>;
    /// Row 0 is the scratch row; 1 to 4 accumulate.
    static constexpr int rowCount = 5;

    /// Replaces the scratch row by the elements of the formula's main part (before "+" and "/"), each weighted.
    void ParseComposition(const QString& formula, double weight);
    /// Adds the scratch row's entries to the row, merging equal species (Latin letters in any case).
    void AddCompositionToRow(int row);
    /// Empties the row; the minor species of the last parse stay.
    void ClearCompositionRow(int row);
    /// The row's formula with shares in tenths, largest first, for the row's total weight; empty when nothing counts.
    QString CompositionText(int row, double total) const;

    const TtaArray& entries(int row) const { return rows_.at(size_t(row)); }
    /// The text after the first "+" of the formula parsed last.
    const QString& minorSpecies() const { return addstr_; }

private:
    std::array<TtaArray, rowCount> rows_;
    QString addstr_;
};

} // namespace kivo
