#include "framework/core/paths.h"
#include "framework/core/quoting.h"
#include "framework/core/text.h"
#include "platform/mapbasic/statements/statements.h"

namespace kivo::mapbasic {
namespace {

/// "Pen (1, 2, 0)" is "Pen MakePen(1, 2, 0)". What a style has beyond those arguments is not drawn.
Value styleValue(Statement& s, const QString& function, size_t arity) {
    if (!s.sees("("))
        return s.value();
    std::vector<Expression> arguments = parseArguments(s);
    if (function == "MakeSymbol" && !arguments.empty() && arguments[0].constant.is<QString>())
        return gis::Symbol(); // a picture
    arguments.resize(arity, {.constant = -1});
    return Evaluator(s.session).evaluate({.kind = Expression::Kind::Call, .operands = arguments, .name = function});
}

} // namespace

double metresIn(const QString& unit) {
    const auto metres = metresInUnit(unit);
    if (!metres)
        fail(Format("Неизвестная единица измерения \"%s\".", unit));
    return *metres;
}

void applyStyle(gis::Style& style, const Value& value) {
    if (value.is<gis::Pen>())
        style.pen = value.as<gis::Pen>();
    else if (value.is<gis::Brush>())
        style.brush = value.as<gis::Brush>();
    else if (value.is<gis::Symbol>())
        style.symbol = value.as<gis::Symbol>();
    else
        style.font = value.as<gis::Font>();
}

Value Statement::value() {
    return Evaluator(session).evaluate(parseExpression(*this));
}

QString Statement::tableName() {
    return peek().kind == Token::Kind::Text ? value().text() : name();
}

QString Statement::path() {
    const QString file = value().as<QString>();
    return joinPath(session.folder.isEmpty() ? QDir::currentPath() : session.folder, file);
}

QPointF Statement::point() {
    expect("(");
    const double x = value().number();
    expect(",");
    const double y = value().number();
    expect(")");
    return {x, y};
}

double Statement::length(double unit) {
    const double number = value().number();
    return number * (accept("Units") ? metresIn(take().text) : unit);
}

CoordSys Statement::coordSys() {
    if (accept("Table"))
        return table()->data->coordSys();
    if (sees("Window"))
        return window().map().coordSys;
    QString clause = "CoordSys";
    for (bool afterMinus = false; !atEnd();) {
        const bool word = peek().kind == Token::Kind::Word;
        if (word && !CText(peek().text, {"Earth", "NonEarth", "Projection", "Units", "Affine", "Bounds"}))
            break;
        const Token token = take();
        clause +=
            (afterMinus ? "" : " ") + (token.kind == Token::Kind::Text ? quotedText(token.text, '"') : token.text);
        afterMinus = token.text == "-";
    }
    // Drawings set the same system before every parcel, and making one takes milliseconds.
    static auto& known = *new std::map<QString, CoordSys>;
    const auto found = known.find(clause);
    return found != known.end() ? found->second : known.emplace(clause, CoordSys::fromClause(clause)).first->second;
}

MapWindow& Statement::window() {
    return accept("Window") ? session.window(value().integer()) : session.frontWindow();
}

bool Statement::acceptStyle(gis::Style& style) {
    if (accept("Pen") || accept("Line"))
        style.pen = styleValue(*this, "MakePen", 3).as<gis::Pen>();
    else if (accept("Brush"))
        style.brush = styleValue(*this, "MakeBrush", 3).as<gis::Brush>();
    else if (accept("Symbol"))
        style.symbol = styleValue(*this, "MakeSymbol", 3).as<gis::Symbol>();
    else if (accept("Font"))
        style.font = styleValue(*this, "MakeFont", 5).as<gis::Font>();
    else
        return false;
    return true;
}

bool Statement::onOff() {
    if (accept("Off"))
        return false;
    expect("On");
    return true;
}

} // namespace kivo::mapbasic
