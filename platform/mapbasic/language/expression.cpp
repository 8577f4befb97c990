#include "platform/mapbasic/language/expression.h"

#include "framework/core/numbers.h"

namespace kivo::mapbasic {
namespace {

using Kind = Expression::Kind;

enum Precedence { Disjunction, Conjunction, Comparison, Spatial, Sum, Product, Sign };

struct Operator {
    const char* phrase;
    Kind kind;
    Precedence precedence;
    bool swapped = false;
};

// A phrase stands before any that it begins with.
constexpr Operator operators[] = {
    {"Or", Kind::Or, Disjunction},
    {"And", Kind::And, Conjunction},
    {"=", Kind::Equal, Comparison},
    {"<>", Kind::Unequal, Comparison},
    {"<", Kind::Less, Comparison},
    {"<=", Kind::LessOrEqual, Comparison},
    {">", Kind::Greater, Comparison},
    {">=", Kind::GreaterOrEqual, Comparison},
    {"Intersects", Kind::Intersects, Spatial},
    {"Contains Part", Kind::Intersects, Spatial},
    {"Contains Entire", Kind::ContainsEntire, Spatial},
    {"Contains", Kind::ContainsCentroid, Spatial},
    {"Partly Within", Kind::Intersects, Spatial},
    {"Entirely Within", Kind::ContainsEntire, Spatial, true},
    {"Within", Kind::ContainsCentroid, Spatial, true},
    {"+", Kind::Add, Sum},
    {"-", Kind::Subtract, Sum},
    {"&", Kind::Concatenate, Sum},
    {"*", Kind::Multiply, Product},
    {"/", Kind::Divide, Product},
};

Expression joined(Kind kind, Expression left, Expression right) {
    Expression result{kind};
    result.operands.push_back(std::move(left));
    result.operands.push_back(std::move(right));
    return result;
}

class Parser {
public:
    explicit Parser(Tokens& tokens) : tokens_(tokens) {}

    Expression expression(int lowest = Disjunction) {
        const int outerDepth = depth_;
        deepen();
        Expression left = operand();
        while (const Operator* op = acceptOperator(lowest)) {
            deepen();
            if (op->precedence == Comparison && (tokens_.sees("All (") || tokens_.sees("Any (")))
                left = quantified(op->kind, left);
            else if (Expression right = expression(op->precedence + 1); op->swapped)
                left = joined(op->kind, std::move(right), std::move(left));
            else
                left = joined(op->kind, std::move(left), std::move(right));
        }
        depth_ = outerDepth;
        return left;
    }

    std::vector<Expression> arguments() {
        std::vector<Expression> list;
        tokens_.expect("(");
        if (tokens_.accept(")"))
            return list;
        do
            list.push_back(expression());
        while (tokens_.accept(","));
        tokens_.expect(")");
        return list;
    }

private:
    /// The tree is walked recursively, and a workspace comes from outside.
    void deepen() {
        if (++depth_ > 400)
            fail("Выражение слишком сложное.");
    }

    const Operator* acceptOperator(int lowest) {
        if (tokens_.atEnd() || tokens_.sees(",") || tokens_.sees(")"))
            return nullptr;
        for (const Operator& op : operators) {
            if (op.precedence >= lowest && tokens_.accept(op.phrase))
                return &op;
        }
        return nullptr;
    }

    /// x <> All(a, b) is x <> a And x <> b; Any joins with Or.
    Expression quantified(Kind comparison, const Expression& left) {
        Expression result{tokens_.sees("All") ? Kind::And : Kind::Or};
        tokens_.take();
        for (Expression& item : arguments())
            result.operands.push_back(joined(comparison, left, std::move(item)));
        return result;
    }

    Expression operand() {
        if (tokens_.peek().kind == Token::Kind::Number)
            return {.constant = StrToFloat(tokens_.take().text)};
        if (tokens_.peek().kind == Token::Kind::Text)
            return {.constant = tokens_.take().text};
        if (tokens_.accept("Not"))
            return {Kind::Not, {expression(Comparison)}};
        if (tokens_.accept("-"))
            return {Kind::Negate, {expression(Sign)}};
        if (tokens_.accept("(")) {
            Expression inner = expression();
            tokens_.expect(")");
            return inner;
        }
        const QString name = tokens_.name();
        if (tokens_.sees("("))
            return {.kind = Kind::Call, .operands = arguments(), .name = name};
        if (tokens_.accept("."))
            return {.kind = Kind::Name, .name = tokens_.name(), .table = name};
        return {.kind = Kind::Name, .name = name};
    }

    Tokens& tokens_;
    int depth_ = 0;
};

} // namespace

Expression parseExpression(Tokens& tokens) {
    return Parser(tokens).expression();
}

std::vector<Expression> parseArguments(Tokens& tokens) {
    return Parser(tokens).arguments();
}

} // namespace kivo::mapbasic
