#include "plan/forestry/units/composition.h"

#include "framework/core/numbers.h"
#include "framework/core/text.h"

#include <algorithm>

namespace kivo::forest {

void CompositionSum::ParseComposition(const QString& formula, double weight) {
    QString text = formula.contains('/') ? textBefore(formula, "/") : formula;
    if (text.contains('+')) {
        admixture_ = textAfter(text, "+");
        text = textBefore(text, "+");
    } else {
        admixture_.clear();
    }
    text = Trim(text);
    int at = 0;
    while (at < text.size()) {
        const QChar c = text[at];
        int coefficient = 0;
        if (c >= '2' && c <= '9') {
            coefficient = c.digitValue();
            ++at;
        } else if (c == '1') {
            const bool ten = at + 1 < text.size() && text[at + 1] == '0';
            coefficient = ten ? 10 : 1;
            at += ten ? 2 : 1;
        } else {
            ++at; // a character that starts no pair
            continue;
        }
        const int start = at;
        while (at < text.size() && !(text[at] >= '1' && text[at] <= '9'))
            ++at;
        if (weight > 0)
            entries_.push_back({text.mid(start, at - start), coefficient * weight / 10});
    }
}

void CompositionSum::AddCompositionToRow(CompositionSum& row) const {
    for (const Entry& entry : entries_) {
        const auto found = std::find_if(row.entries_.begin(), row.entries_.end(),
                                        [&](const Entry& own) { return EqualText(own.species, entry.species); });
        if (found == row.entries_.end())
            row.entries_.push_back(entry);
        else
            found->weight += entry.weight;
    }
    row.admixture_ = admixture_;
}

QString CompositionSum::CompositionText(double total) const {
    if (total <= 0 || entries_.empty())
        return {};
    struct Share {
        QString species;
        qint64 coefficient;
    };
    std::vector<Share> shares;
    for (const Entry& entry : entries_)
        shares.push_back({entry.species, Round(entry.weight * 10 / total)});
    std::stable_sort(shares.begin(), shares.end(),
                     [](const Share& a, const Share& b) { return a.coefficient > b.coefficient; });
    qint64 sum = 0;
    for (const Share& share : shares)
        if (share.coefficient >= 1)
            sum += share.coefficient;
    if (sum < 10)
        shares.front().coefficient += 10 - sum;
    else if (sum > 10)
        shares.back().coefficient = -1;
    QString formula;
    for (const Share& share : shares)
        if (share.coefficient >= 1)
            formula += QString::number(share.coefficient) + share.species;
        else if (share.coefficient < 0)
            formula += "+" + share.species;
    if (!admixture_.isEmpty())
        formula += "+" + admixture_;
    return formula;
}

} // namespace kivo::forest
