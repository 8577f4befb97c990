#pragma once

#include "platform/mapbasic/language/tokens.h"
#include "platform/mapbasic/language/value.h"

namespace kivo::mapbasic {

struct Expression {
    // clang-format off
    enum class Kind {
        Constant, Name, Call,
        Or, And, Not,
        Equal, Unequal, Less, LessOrEqual, Greater, GreaterOrEqual,
        Add, Subtract, Concatenate, Multiply, Divide, Negate,
        Intersects, ContainsCentroid, ContainsEntire
    };
    // clang-format on

    Kind kind = Kind::Constant;
    std::vector<Expression> operands;
    Value constant;
    QString name;  ///< of a variable, a column or a function
    QString table; ///< what stands before the dot of a column

    bool isSpatial() const { return kind >= Kind::Intersects; }
};

/// Takes the longest expression that the tokens begin with.
Expression parseExpression(Tokens& tokens);
/// "(a, b, ...)"
std::vector<Expression> parseArguments(Tokens& tokens);

} // namespace kivo::mapbasic
