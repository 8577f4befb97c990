#include "framework/core/files.h"
#include "framework/database/sql_handler.h"
#include "tests/support/environment.h"
#include "tests/support/test.h"

namespace kivo::db {
namespace {

using schema::TjzDBMSType;

/// A command that answers as it is told and counts its runs; with `chain` it tells its completion, as an
/// asynchronous command of a database system does.
class Told : public TjzDBCustomCommand {
public:
    using TjzDBCustomCommand::TjzDBCustomCommand;
    QString GetCommandSQL() const override { return sql; }
    void SetCommandSQL(const QString& text) override {
        TjzDBCustomCommand::SetCommandSQL(text);
        sql = text;
    }
    bool Execute(bool async) override {
        TjzDBCustomCommand::Execute(async);
        ++runs;
        ExecuteComplite();
        return answer;
    }
    QString sql;
    bool answer = true;
    int runs = 0;
};

class Script : public TjzDBCustomCommands {
public:
    Script() : TjzDBCustomCommands(nullptr) {}
    Told& told(int index) { return static_cast<Told&>(GetItem(index)); }

protected:
    std::unique_ptr<TjzDBCustomCommand> GetCommandClass(TjzDBCustomHandler* handler,
                                                        const TjzCustomObjectArray& objects,
                                                        TjzDBCommandElementType type) override {
        return std::make_unique<Told>(nullptr, handler, objects, type);
    }
};

TEST(SqlValueTexts, GuidsAndDatesFollowTheDatabaseSystemWithFixedSeparators) {
    const QString zero = "{00000000-0000-0000-0000-000000000000}";
    struct Case {
        TjzDBMSType dbms;
        QString guid;
        QString date;
    };
    const QDateTime march(QDate(2021, 3, 5), QTime(14, 7, 9));
    for (const Case& c : std::vector<Case>{
             {TjzDBMSType::dbOracle, QString(32, '0'), "TO_DATE('05.03.2021 14:07:09', 'DD.MM.YYYY HH24:MI:SS')"},
             {TjzDBMSType::dbMSSQL, zero.mid(1, 36), "CONVERT(datetime, '2021-03-05 14:07:09', 120)"},
             {TjzDBMSType::dbPostgreSQL, zero.mid(1, 36),
              "to_timestamp('05.03.2021 14:07:09', 'DD.MM.YYYY HH24:MI:SS')"},
             {TjzDBMSType::dbSQLite, zero.mid(1, 36), "'2021-03-05 14:07:09'"},
             {TjzDBMSType::dbMySQL, "", ""},
         }) {
        EXPECT_EQ(jzGUIDStrToSQL(zero, c.dbms), c.guid) << static_cast<int>(c.dbms);
        EXPECT_EQ(DateTimeToSQLStr(march, c.dbms), c.date) << static_cast<int>(c.dbms);
        EXPECT_EQ(DateTimeToSQLStr(QDateTime(QDate(1899, 12, 30), QTime(0, 0)), c.dbms), "Null");
    }
    EXPECT_EQ(FloatToSQLStr(1234.5), "1234.5");
}

TEST(CommandScripts, TextAndFileKeepTheirLayout) {
    Script script;
    script.AddComment(TjzDBCommandStageType::cstMetaData, "--C");
    script.Add().SetCommandSQL("S");
    script.Add().VisibleSQL() << "UPDATE t SET a = 1;";
    EXPECT_EQ(script.GetText(), "--C\r\n;\nS;\nUPDATE t SET a = 1;\r\n;\n");
    EXPECT_EQ(script.GetItem(0).CommandStageType(), TjzDBCommandStageType::cstMetaData);
    EXPECT_EQ(script.GetItem(1).CommandStageType(), TjzDBCommandStageType::cstAny);
    EXPECT_THROW(script.Add().SetCommandSQL("  "), EgxException);

    test::TempFolder folder;
    const QString file = folder.path("script.sql");
    script.SaveToFile(file);
    EXPECT_EQ(readFile(file), toAnsi("--C\r\n;\r\nS;\r\nUPDATE t SET a = 1;\r\n;\r\n\r\n"));
    writeFile(file, "one\r\ntwo\r\nthree\r\n");
    Script read;
    read.LoadFromFile(file, true);
    ASSERT_EQ(read.Count(), 3);
    EXPECT_EQ(read.told(2).sql, "three");
    EXPECT_EQ(read.GetItem(2).Handler(), nullptr);
    Script whole;
    whole.LoadFromFile(file, false);
    ASSERT_EQ(whole.Count(), 1);
    EXPECT_EQ(whole.told(0).sql, "one\r\ntwo\r\nthree\r\n");
    EXPECT_THROW(whole.LoadFromFile(folder.path("none.sql"), true), EgxException);
    EXPECT_EQ(whole.Count(), 1);
}

TEST(CommandScripts, ASynchronousRunStopsAtAFailureAndRunsEachCommandOnce) {
    Script script;
    for (int i = 0; i < 3; ++i)
        script.Add().SetCommandSQL(QString::number(i));
    script.told(1).answer = false;
    int completions = 0;
    script.SetOnExecuteComplite([&](TjzDBCustomCommands&) { ++completions; });
    EXPECT_FALSE(script.Execute(false));
    // The completion events of the commands start nothing in a synchronous run.
    EXPECT_EQ(script.told(0).runs, 1);
    EXPECT_EQ(script.told(1).runs, 1);
    EXPECT_EQ(script.told(2).runs, 0);
    EXPECT_FALSE(script.GetItem(2).Executed());
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(script.Executed());

    Script empty;
    empty.SetOnExecuteComplite([&](TjzDBCustomCommands&) { ++completions; });
    EXPECT_TRUE(empty.Execute(false));
    EXPECT_EQ(completions, 2);
}

TEST(CommandScripts, AnAsynchronousRunChainsThroughCompletions) {
    Script script;
    for (int i = 0; i < 3; ++i)
        script.Add().SetCommandSQL(QString::number(i));
    int completions = 0;
    script.SetOnExecuteComplite([&](TjzDBCustomCommands& done) {
        ++completions;
        EXPECT_TRUE(done.Executed());
    });
    script.Execute(true);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(script.told(i).runs, 1) << i;
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(script.ExecuteCount(), 1);
    EXPECT_TRUE(script.AsyncExecuted());
}

TEST(CommandScripts, ErrorsAndAppliedObjectsAreKeptPerScript) {
    Script script;
    script.Add().SetLastError("первая");
    script.Add().SetLastError("вторая");
    script.GetItem(0).SetSkipError(true);
    EXPECT_TRUE(script.HasErrorCommand());
    script.GetItem(1).SetSkipError(true);
    EXPECT_FALSE(script.HasErrorCommand());
    QStringList errors;
    script.ErrorToList(errors);
    EXPECT_EQ(errors, QStringList({"первая", "вторая"}));

    script.Execute(false);
    script.Clear();
    EXPECT_EQ(script.Count(), 0);
    EXPECT_EQ(script.ExecuteCount(), 1);
    EXPECT_TRUE(script.Executed());
}

} // namespace
} // namespace kivo::db
