#include "plan/document/autofill/count_words.h"

namespace kivo {

namespace {

constexpr const char* units[] = {"", "одного", "двух", "трех", "четырех", "пяти", "шести", "семи", "восьми", "девяти"};
constexpr const char* teens[] = {"десяти",     "одиннадцати", "двенадцати", "тринадцати",   "четырнадцати",
                                 "пятнадцати", "шестнадцати", "семнадцати", "восемнадцати", "девятнадцати"};
constexpr const char* tens[] = {
    "", "", "двадцати", "тридцати", "сорока", "пятидесяти", "шестидесяти", "семидесяти", "восьмидесяти", "девяноста"};
constexpr const char* hundreds[] = {"",        "ста",      "двухсот", "трехсот",   "четырехсот",
                                    "пятисот", "шестисот", "семисот", "восьмисот", "девятисот"};
/// After one, and after any other number.
constexpr const char* scales[][2] = {
    {"", ""}, {"тысячи", "тысяч"}, {"миллиона", "миллионов"}, {"миллиарда", "миллиардов"}};

/// 0 for 1, 21, ...; 1 for 2 to 4, 22, ...; 2 for the rest.
int nounForm(int count) {
    const int last = count % 10;
    if (count / 10 % 10 == 1)
        return 2;
    return last == 1 ? 0 : last >= 2 && last <= 4 ? 1 : 2;
}

} // namespace

QString ParcelCountInWords(int count) {
    QString text = nounForm(count) == 0 ? "земельного участка" : "земельных участков";
    const auto putInFront = [&](const QString& word) {
        if (!word.isEmpty())
            text = " " + word + " " + text;
    };
    for (int group = 0; count > 0; ++group, count /= 1000) {
        const int value = count % 1000;
        const int last = value % 10;
        const int ten = value / 10 % 10;
        if (value > 0)
            putInFront(scales[group][nounForm(value) == 0 ? 0 : 1]);
        putInFront(ten == 1 ? teens[last] : group == 1 && last == 1 ? "одной" : units[last]);
        putInFront(tens[ten]);
        putInFront(hundreds[value / 100]);
        if (value < 100 && count >= 1000)
            text.prepend(' ');
    }
    return text;
}

QString ContourCountText(int count) {
    constexpr const char* nouns[] = {"контур", "контура", "контуров"};
    return QString::number(count) + " " + nouns[nounForm(std::abs(count))];
}

} // namespace kivo
