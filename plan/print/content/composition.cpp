// Shares of a composition formula: "7С3Б" is seven tenths pine and three tenths birch; a share "10" is written with
// its zero, and species after "+" are minor ones, kept as text.

#include "plan/print/content/composition.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"

#include <algorithm>

namespace kivo {

namespace {

bool isShareDigit(QChar c) {
    return c >= '1' && c <= '9';
}

} // namespace

void CompositionRows::ParseComposition(const QString& formula, double weight) {
    TtaArray& scratch = rows_[0];
    scratch.clear();
    QString main = textBefore(formula, "/");
    if (const int plus = main.indexOf('+'); plus >= 0) {
        addstr_ = main.mid(plus + 1);
        main = main.left(plus);
    } else {
        addstr_.clear();
    }
    main = Trim(main);
    // The last character never begins an element; text before the first share digit is an element without a share.
    QString share;
    for (int p = 0; p < main.size() - 1;) {
        if (isShareDigit(main[p]))
            share = main[p] == '1' && main[p + 1] == '0' ? QString("10") : QString(main[p]);
        int end = p + int(share.size());
        while (end < main.size() && !isShareDigit(main[end]))
            ++end;
        const QString tree = main.mid(p + share.size(), end - p - share.size());
        if (const std::optional<int> tenths = TryStrToInt(share); weight > 0 && tenths)
            scratch.push_back({tree, *tenths * weight / 10});
        p += int(share.size() + tree.size());
    }
}

void CompositionRows::AddCompositionToRow(int row) {
    TtaArray& target = rows_.at(size_t(row));
    for (const TTreeArea& entry : rows_[0]) {
        auto same = std::find_if(target.begin(), target.end(),
                                 [&](const TTreeArea& held) { return EqualText(held.tree, entry.tree); });
        if (same != target.end())
            same->area += entry.area;
        else
            target.push_back(entry);
    }
}

void CompositionRows::ClearCompositionRow(int row) {
    rows_.at(size_t(row)).clear();
}

QString CompositionRows::CompositionText(int row, double total) const {
    const TtaArray& entries = rows_.at(size_t(row));
    if (!(total > 0) || entries.empty())
        return {};
    struct Share {
        QString tree;
        qint64 tenths;
    };
    std::vector<Share> shares;
    for (const TTreeArea& entry : entries)
        shares.push_back({entry.tree, Round(entry.area * 10 / total)});
    // Largest first; of equal shares the earlier one.
    std::stable_sort(shares.begin(), shares.end(), [](const Share& a, const Share& b) { return a.tenths > b.tenths; });
    qint64 sum = 0;
    for (const Share& share : shares)
        if (share.tenths >= 1)
            sum += share.tenths;
    if (sum < 10)
        shares.front().tenths += 10 - sum;
    else if (sum > 10)
        shares.back().tenths = -1; // a minor species
    QString text;
    for (const Share& share : shares) {
        if (share.tenths >= 1)
            text += QString::number(share.tenths) + share.tree;
        else if (share.tenths < 0)
            text += '+' + share.tree;
    }
    if (!addstr_.isEmpty())
        text += '+' + addstr_;
    return text;
}

} // namespace kivo
