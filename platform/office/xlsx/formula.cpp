#include "platform/office/xlsx/formula.h"

#include "framework/core/errors.h"
#include "framework/core/numbers.h"

#include <charconv>

namespace kivo::xlsx {
namespace {

constexpr int lastRowOfSheet = 1'048'576;
constexpr int lastColumnOfSheet = 16'384;

bool isLetter(QChar c) {
    return c.isLetter() || c == '_';
}

/// Digits at `at`, as a number below ten million; false when there are none or too many.
bool readDigits(const QString& text, int& at, int& number) {
    const int start = at;
    number = 0;
    while (at < text.size() && text[at].unicode() >= '0' && text[at].unicode() <= '9') {
        if (at - start >= 7)
            return false;
        number = number * 10 + (text[at++].unicode() - '0');
    }
    return at > start;
}

/// Reads "[-3]" or "12" after R or C; `relative` tells which.
bool readOffset(const QString& text, int& at, int& number, bool& relative, bool& given) {
    given = false;
    relative = true;
    number = 0;
    if (at < text.size() && text[at] == '[') {
        int position = at + 1;
        const bool negative = position < text.size() && text[position] == '-';
        if (negative || (position < text.size() && text[position] == '+'))
            ++position;
        if (!readDigits(text, position, number) || position >= text.size() || text[position] != ']')
            return false;
        if (negative)
            number = -number;
        at = position + 1;
        given = true;
        return true;
    }
    if (at < text.size() && text[at].isDigit()) {
        if (!readDigits(text, at, number))
            return false;
        relative = false;
        given = true;
    }
    return true;
}

void appendColumn(QString& out, int column) {
    QChar letters[4];
    int count = 0;
    for (; column > 0; column = (column - 1) / 26)
        letters[count++] = QChar('A' + (column - 1) % 26);
    while (count > 0)
        out += letters[--count];
}

void appendNumber(QString& out, int number) {
    char digits[12];
    const int length = int(std::to_chars(digits, digits + sizeof digits, number).ptr - digits);
    for (int at = 0; at < length; ++at)
        out += QLatin1Char(digits[at]);
}

/// One R1C1 reference at `at`, appended to `out` in A1 form; false (and nothing read) when the text there is none.
bool readReference(const QString& text, int& at, int row, int column, QString& out) {
    if (at > 0 && (isLetter(text[at - 1]) || text[at - 1].isDigit()))
        return false;
    int position = at;
    if (position >= text.size() || text[position].toUpper() != 'R')
        return false;
    ++position;
    int rowNumber = 0, columnNumber = 0;
    bool rowRelative = true, columnRelative = true, given = false;
    if (!readOffset(text, position, rowNumber, rowRelative, given))
        return false;
    if (position >= text.size() || text[position].toUpper() != 'C')
        return false;
    ++position;
    if (!readOffset(text, position, columnNumber, columnRelative, given))
        return false;
    if (position < text.size() && (isLetter(text[position]) || text[position] == '('))
        return false;
    const int targetRow = rowRelative ? row + rowNumber : rowNumber;
    const int targetColumn = columnRelative ? column + columnNumber : columnNumber;
    if (targetRow < 1 || targetRow > lastRowOfSheet || targetColumn < 1 || targetColumn > lastColumnOfSheet)
        throw EgxCommonException(
            QString("Формула %1 в ячейке %2 ссылается за пределы листа.").arg(text, cellName(row, column)));
    at = position;
    if (!columnRelative)
        out += '$';
    appendColumn(out, targetColumn);
    if (!rowRelative)
        out += '$';
    appendNumber(out, targetRow);
    return true;
}

/// A cell name at `at` ("C12", "$C$12"), read without making texts: formulas are evaluated by the hundred thousand.
bool readCell(const QString& text, int& at, Address& address) {
    int position = at;
    const auto skipDollar = [&] {
        if (position < text.size() && text[position] == '$')
            ++position;
    };
    skipDollar();
    int column = 0, letters = 0;
    while (position < text.size() && letters < 4) {
        const ushort c = text[position].unicode() & ~0x20; // upper case for Latin letters
        if (c < 'A' || c > 'Z' || text[position].unicode() > 'z')
            break;
        column = column * 26 + (c - 'A' + 1);
        ++position;
        ++letters;
    }
    if (letters == 0 || letters > 3 || column > lastColumnOfSheet)
        return false;
    skipDollar();
    qint64 row = 0;
    const int digitsStart = position;
    while (position < text.size() && text[position].unicode() >= '0' && text[position].unicode() <= '9' &&
           position - digitsStart < 8)
        row = row * 10 + (text[position++].unicode() - '0');
    if (position == digitsStart || row < 1 || row > lastRowOfSheet)
        return false;
    address = {int(row), column};
    at = position;
    return true;
}

/// A cell or range name at `at` that no further letter, digit or "(" follows.
std::optional<Range> readRange(const QString& text, int& at) {
    int position = at;
    Address first, second;
    if (!readCell(text, position, first))
        return {};
    second = first;
    if (position < text.size() && text[position] == ':') {
        ++position;
        if (!readCell(text, position, second))
            return {};
    }
    if (position < text.size() && (text[position].isLetterOrNumber() || text[position] == '(' ||
                                   text[position] == '_' || text[position] == '$' || text[position] == ':'))
        return {};
    at = position;
    return Range{std::min(first.row, second.row), std::min(first.column, second.column),
                 std::max(first.row, second.row), std::max(first.column, second.column)};
}

/// A recursive descent over the formula's text.
class Evaluator {
public:
    Evaluator(const QString& text, const std::function<FormulaValue(int, int)>& cellValue, FormulaCache* cache)
        : text_(text), cellValue_(cellValue), cache_(cache) {}

    FormulaValue run() {
        try {
            FormulaValue result = expression();
            skipBlanks();
            if (at_ != text_.size())
                return {};
            return result;
        } catch (const Failed&) {
            return {};
        }
    }

private:
    struct Failed {};
    using Operand = std::variant<FormulaValue, Range>;

    void skipBlanks() {
        while (at_ < text_.size() && text_[at_].isSpace())
            ++at_;
    }
    bool take(QChar c) {
        skipBlanks();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    static double number(const FormulaValue& value) {
        if (const double* n = std::get_if<double>(&value))
            return *n;
        if (std::holds_alternative<QString>(value)) {
            if (const auto parsed = TryStrToFloat(std::get<QString>(value)))
                return *parsed;
        }
        throw Failed{};
    }
    FormulaValue single(const Operand& operand) {
        if (const Range* range = std::get_if<Range>(&operand)) {
            if (range->top != range->bottom || range->left != range->right)
                throw Failed{};
            return cell(range->top, range->left);
        }
        return std::get<FormulaValue>(operand);
    }
    FormulaValue cell(int row, int column) {
        FormulaValue value = cellValue_(row, column);
        if (std::holds_alternative<std::monostate>(value))
            throw Failed{};
        return value;
    }

    FormulaValue expression() {
        double sum = 0;
        FormulaValue first = term();
        skipBlanks();
        if (at_ >= text_.size() || (text_[at_] != '+' && text_[at_] != '-'))
            return first;
        sum = number(first);
        while (true) {
            if (take('+'))
                sum += number(term());
            else if (take('-'))
                sum -= number(term());
            else
                return sum;
        }
    }
    FormulaValue term() {
        FormulaValue first = single(factor());
        skipBlanks();
        if (at_ >= text_.size() || (text_[at_] != '*' && text_[at_] != '/'))
            return first;
        double product = number(first);
        while (true) {
            if (take('*')) {
                product *= number(single(factor()));
            } else if (take('/')) {
                const double divisor = number(single(factor()));
                if (divisor == 0)
                    throw Failed{};
                product /= divisor;
            } else {
                return product;
            }
        }
    }
    Operand factor() {
        skipBlanks();
        if (take('-'))
            return FormulaValue(-number(single(factor())));
        if (take('+'))
            return FormulaValue(number(single(factor())));
        if (take('(')) {
            FormulaValue inner = expression();
            if (!take(')'))
                throw Failed{};
            return inner;
        }
        if (at_ < text_.size() && text_[at_] == '"')
            return FormulaValue(quoted());
        if (at_ < text_.size() && (text_[at_].isDigit() || text_[at_] == '.')) {
            int end = at_;
            while (end < text_.size() && (text_[end].isDigit() || text_[end] == '.' || text_[end] == 'E' ||
                                          ((text_[end] == '+' || text_[end] == '-') && text_[end - 1] == 'E')))
                ++end;
            const auto value = TryStrToFloat(text_.mid(at_, end - at_));
            if (!value)
                throw Failed{};
            at_ = end;
            return FormulaValue(*value);
        }
        if (const auto range = readRange(text_, at_))
            return *range;
        int end = at_;
        while (end < text_.size() && (isLetter(text_[end]) || text_[end].isDigit()))
            ++end;
        const QString word = text_.mid(at_, end - at_);
        at_ = end;
        if (!word.isEmpty() && take('('))
            return FormulaValue(function(word.toUpper()));
        throw Failed{};
    }
    QString quoted() {
        QString result;
        ++at_;
        while (at_ < text_.size()) {
            if (text_[at_] == '"') {
                if (at_ + 1 < text_.size() && text_[at_ + 1] == '"') {
                    result += '"';
                    at_ += 2;
                    continue;
                }
                ++at_;
                return result;
            }
            result += text_[at_++];
        }
        throw Failed{};
    }
    std::vector<Operand> arguments() {
        std::vector<Operand> found;
        if (take(')'))
            return found;
        do {
            skipBlanks();
            const int start = at_;
            // A range stands alone as an argument; anything else is an expression.
            const auto range = readRange(text_, at_);
            skipBlanks();
            if (range && (at_ >= text_.size() || text_[at_] == ',' || text_[at_] == ')')) {
                found.emplace_back(*range);
            } else {
                at_ = start;
                found.emplace_back(expression());
            }
        } while (take(','));
        if (!take(')'))
            throw Failed{};
        return found;
    }
    FormulaValue function(const QString& name) {
        const std::vector<Operand> args = arguments();
        if (name == "SUM") {
            double sum = 0;
            for (const Operand& arg : args) {
                if (const Range* range = std::get_if<Range>(&arg)) {
                    for (int row = range->top; row <= range->bottom; ++row)
                        for (int column = range->left; column <= range->right; ++column)
                            if (const double* n = std::get_if<double>(&(cellOrEmpty(row, column))))
                                sum += *n;
                } else {
                    sum += number(std::get<FormulaValue>(arg));
                }
            }
            return sum;
        }
        if (name == "SUMIF" && (args.size() == 2 || args.size() == 3)) {
            const Range* tested = std::get_if<Range>(&args[0]);
            const Range* summed = args.size() == 3 ? std::get_if<Range>(&args[2]) : tested;
            if (!tested || !summed)
                throw Failed{};
            const FormulaValue criterion = single(args[1]);
            const std::vector<std::pair<int, int>>& picked = matching(*tested, criterion);
            double sum = 0;
            for (const auto& [row, column] : picked)
                if (const double* n = std::get_if<double>(&cellOrEmpty(summed->top + row, summed->left + column)))
                    sum += *n;
            return sum;
        }
        throw Failed{};
    }
    /// The offsets of the cells of the range that meet the criterion.
    const std::vector<std::pair<int, int>>& matching(const Range& tested, const FormulaValue& criterion) {
        const QString key = std::holds_alternative<QString>(criterion)
                                ? "\"" + std::get<QString>(criterion)
                                : QString::number(std::get<double>(criterion), 'g', 17);
        FormulaCache local;
        FormulaCache& cache = cache_ ? *cache_ : local;
        auto [found, added] = cache.matches.try_emplace({{tested.top, tested.left, tested.bottom, tested.right}, key});
        if (added) {
            for (int row = 0; row <= tested.bottom - tested.top; ++row)
                for (int column = 0; column <= tested.right - tested.left; ++column)
                    if (matches(cellOrEmpty(tested.top + row, tested.left + column), criterion))
                        found->second.emplace_back(row, column);
        }
        if (!cache_) {
            scratchMatches_ = std::move(found->second);
            return scratchMatches_;
        }
        return found->second;
    }
    /// A cell of a range: an error in it is the function's error.
    const FormulaValue& cellOrEmpty(int row, int column) {
        scratch_ = cellValue_(row, column);
        if (std::holds_alternative<std::monostate>(scratch_))
            throw Failed{};
        return scratch_;
    }
    static bool matches(const FormulaValue& value, const FormulaValue& criterion) {
        if (const QString* text = std::get_if<QString>(&criterion)) {
            const QString* cellText = std::get_if<QString>(&value);
            return cellText && cellText->compare(*text, Qt::CaseInsensitive) == 0;
        }
        const double* n = std::get_if<double>(&value);
        return n && *n == std::get<double>(criterion);
    }

    const QString text_;
    const std::function<FormulaValue(int, int)>& cellValue_;
    FormulaCache* cache_;
    int at_ = 0;
    FormulaValue scratch_;
    std::vector<std::pair<int, int>> scratchMatches_;
};

} // namespace

QString r1c1ToA1(const QString& formula, int row, int column) {
    QString result;
    result.reserve(formula.size());
    int at = formula.startsWith('=') ? 1 : 0;
    bool inText = false;
    while (at < formula.size()) {
        const QChar c = formula[at];
        if (c == '"')
            inText = !inText;
        if (!inText && (c == 'R' || c == 'r') && readReference(formula, at, row, column, result))
            continue;
        result += c;
        ++at;
    }
    return result;
}

FormulaValue evaluateFormula(const QString& formula, const std::function<FormulaValue(int, int)>& cellValue,
                             FormulaCache* cache) {
    return Evaluator(formula.startsWith('=') ? formula.mid(1) : formula, cellValue, cache).run();
}

} // namespace kivo::xlsx
