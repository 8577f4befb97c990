#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "platform/mapbasic/mapinfo.h"
#include "platform/mapbasic/statements/statements.h"

#include <QScopedValueRollback>

namespace kivo::mapbasic {
namespace {

void dim(Statement& s) {
    QStringList names;
    do
        names << s.name();
    while (s.accept(","));
    s.expect("As");
    const QString type = s.name();
    s.expectEnd();
    for (const QString& name : names)
        s.session.declare(name, type);
}

void undim(Statement& s) {
    const QString name = s.name();
    s.expectEnd();
    s.session.release(name);
}

bool isAssignment(const Tokens& tokens) {
    return tokens.peek(1).kind == Token::Kind::Sign && tokens.peek(1).text == "=";
}

void assign(Statement& s) {
    const QString name = s.name();
    s.expect("=");
    const Value value = s.value();
    s.expectEnd();
    s.session.variable(name).assign(value);
}

void setCoordSys(Statement& s) {
    const CoordSys coordSys = s.coordSys();
    s.expectEnd();
    s.session.coordSys = coordSys;
}

template <double Session::*unit>
void setUnit(Statement& s) {
    const double metres = metresIn(s.value().text());
    s.expectEnd();
    s.session.*unit = metres;
}

void setProgressBars(Statement& s) {
    s.onOff();
    s.expectEnd();
}

/// Our own statement: a window for the user to open tables in.
void emptyMap(Statement& s) {
    s.expectEnd();
    s.session.openWindow({});
}

void runCommand(Statement& s) {
    const QString command = s.value().as<QString>();
    s.expectEnd();
    s.session.Do(command);
}

void runWorkspace(Session& session, const QString& path);

void runApplication(Statement& s) {
    const QString path = resolvePath(s.path());
    s.expectEnd();
    if (EqualText(ExtractFileExt(path), ".wor"))
        return runWorkspace(s.session, path);
    MapInfo self(s.session.shared_from_this());
    kivo::runApplication(path, self);
}

struct Command {
    const char* keywords;
    void (*run)(Statement&);
    /// A workspace comes from outside, so it may only open and show things.
    bool inWorkspace = false;
};

const Command commands[] = {
    {"Alter Object", alterObject},
    {"Insert Into", insertRow},
    {"Commit Table", commitTable},
    {"Dim", dim},
    {"Undim", undim},
    {"Fetch", fetchRow},
    {"Update", updateRows},
    {"Delete From", deleteRows},
    {"Select", selectRows, true},
    {"Create Pline", createPline},
    {"Create Rect", createRect},
    {"Create Text", createText},
    {"Create Object As Union", createUnion},
    {"Create Table", createTable},
    {"Create Map For", createMap},
    {"Open Table", openTable, true},
    {"Register Table", registerTable},
    {"Alter Table", alterTable},
    {"Close Table", closeTable},
    {"Close All", closeAll},
    {"Rollback Table", rollbackTable},
    {"Pack Table", packTable},
    {"Set Table", setTable},
    {"Map From", mapFrom, true},
    {"Map", emptyMap},
    {"Add Map", addMap, true},
    {"Set Map", setMap, true},
    {"Set Window", setWindow},
    {"Save Window", saveWindow},
    {"Close Window", closeWindow},
    {"Set CoordSys", setCoordSys},
    {"Set Distance Units", setUnit<&Session::distanceUnit>},
    {"Set Paper Units", setUnit<&Session::paperUnit>},
    {"Set ProgressBars", setProgressBars},
    {"Run Command", runCommand},
    {"Run Application", runApplication},
};

/// Tables and maps are restored; layouts, browsers, printer settings and the like are passed over.
void runWorkspace(Session& session, const QString& path) {
    const QScopedValueRollback folder(session.folder, ExtractFilePath(path));
    for (Tokens& tokens : Tokens::statementsOf(decodeText(readFile(path)))) {
        const auto allowed = [&](const Command& command) {
            return command.inWorkspace && tokens.sees(command.keywords);
        };
        if (std::ranges::any_of(commands, allowed))
            execute(session, tokens);
    }
}

} // namespace

void execute(Session& session, Tokens& tokens) {
    Statement statement(session, std::move(tokens));
    if (isAssignment(statement))
        return assign(statement);
    for (const Command& command : commands) {
        if (statement.accept(command.keywords))
            return command.run(statement);
    }
    fail(Format("Неизвестная команда %s.", Trim(statement.peek().text + ' ' + statement.peek(1).text)));
}

} // namespace kivo::mapbasic
