#include "dictionary/database_commands.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/xml.h"
#include "tests/framework/database/servers.h"
#include "tests/support/test.h"

#include <QLockFile>
#include <QProcess>
#include <QThread>

#include <set>

namespace kivo::test {
namespace {

/// The program as a user runs it, on copies of the shipped examples in a folder of the test's own.
class Dictionary : public testing::Test {
protected:
    static QString example(const QString& name) { return productPath("Examples/Словарь/" + name); }

    ProcessResult run(const QStringList& arguments) const {
        return ExecProcess(productPath("vrKivoDictionary"), arguments, {.environment = {{"LC_ALL", "C"}}});
    }

    /// The independent reader's verdict: empty when both files hold the same elements and attributes in order.
    static QString difference(const QString& a, const QString& b, const QStringList& ignored = {}) {
        QStringList arguments{sourcePath("tests/dictionary/same_schema.py"), a, b};
        for (const QString& one : ignored)
            arguments << "--ignore" << one;
        const ProcessResult result = runTool("python3", arguments);
        return result.exitCode == 0 ? QString() : QString::fromUtf8(result.output + result.errors);
    }

    /// A copy of the current example with `change` applied to its text.
    QString variant(const QString& name, const std::function<void(QString&)>& change) const {
        QString text = fromAnsi(readFile(example("Реестр участков.xml")));
        change(text);
        return folder.write(name, toAnsi(text));
    }

    PrivateHome home;
    TempFolder folder;
};

TEST_F(Dictionary, TheExampleChecksCleanAndSavesAsItWas) {
    const ProcessResult checked = run({"check", example("Реестр участков.xml")});
    EXPECT_EQ(checked.exitCode, 0) << checked.errors.constData();
    EXPECT_TRUE(checked.errors.isEmpty()) << checked.errors.constData();

    const QString saved = folder.path("Сохранённая.xml");
    ASSERT_EQ(run({"save", example("Реестр участков.xml"), saved}).exitCode, 0);
    EXPECT_EQ(runTool("xmllint", {"--noout", saved}).exitCode, 0);
    EXPECT_EQ(difference(example("Реестр участков.xml"), saved), "");
    const QString again = folder.path("Ещё раз.xml");
    ASSERT_EQ(run({"save", saved, again}).exitCode, 0);
    EXPECT_EQ(readFile(again), readFile(saved));

    const ProcessResult listed = run({"list", saved});
    EXPECT_EQ(listed.exitCode, 0);
    const QString listing = QString::fromUtf8(listed.output);
    for (const char* line : {"Таблица PARCELS «Земельные участки»", "поле AREA «Площадь»: fdFloat",
                             "индекс PARCELS_pk: itPrimary (ID)", "связь PARCELS_OWNERS: OWNER_ID -> OWNERS.ID",
                             "Пользователь petrova «Петрова Мария Сергеевна»: роли ENGINEERS, VIEWERS"})
        EXPECT_THAT(listing, HasText(QString::fromUtf8(line)));
}

TEST_F(Dictionary, TheFirstVersionComesOutCurrent) {
    const QString saved = folder.path("Текущая.xml");
    ASSERT_EQ(run({"save", example("Реестр участков (первая версия).xml"), saved}).exitCode, 0);
    EXPECT_EQ(difference(example("Реестр участков.xml"), saved), "");
    const XmlDocument document = XmlDocument::load(saved);
    for (const XmlNode index : document.root().child("Indices").children()) {
        if (index.attr("IndexType") != "itPrimary")
            continue;
        const QString key = Format("TjzField[@ID='%s']", index.child("fld").attr("id"));
        EXPECT_EQ(document.root().child("fields").select(key).size(), 1u) << index.attr("BaseName");
    }
    EXPECT_EQ(document.root().select("tables/TjzTable").size(), 2u);
    EXPECT_EQ(document.root().select("Indices/TjzIndex[@IndexType='itPrimary']").size(), 2u);
    EXPECT_EQ(document.root().find("Indices/TjzIndex/fld").attr("order"), "soAsc");
    EXPECT_EQ(document.root().select("fieldmodes/TjzFieldMode[@Alignment='taCenter']").size(), 1u);
    EXPECT_EQ(document.root().select("fields/TjzField[@DataType='fdGraphic']").size(), 1u);
}

TEST_F(Dictionary, EverySchemaFileSavesAtAFixedPointWithTheRepresentationsOfItsFieldModes) {
    const QStringList files{example("Реестр участков.xml"), example("Реестр участков (первая версия).xml"),
                            sourcePath("tests/damage/corpus/dictionary/first-version.xml")};
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const QString once = folder.path("Первый раз.xml"), twice = folder.path("Второй раз.xml");
        ASSERT_EQ(run({"save", file, once}).exitCode, 0);
        ASSERT_EQ(run({"save", once, twice}).exitCode, 0);
        EXPECT_EQ(readFile(twice), readFile(once));
        QStringList represented;
        const XmlDocument document = XmlDocument::load(twice);
        for (const XmlNode mode : document.root().select("fieldmodes/TjzFieldMode"))
            represented << mode.attr("Represent");
        EXPECT_EQ(represented,
                  QStringList({"rpText", "rpArea", "rpClassificator", "rpAddress", "rpText", "rpMasterForm"}));
    }
}

TEST_F(Dictionary, PasswordsNeverReachTheFileInTheClear) {
    const QString planted = variant("Пароли.xml", [](QString& text) {
        text.replace(text.indexOf(R"(Password="")"), 11, R"(Password="Секрет-1")");
        text.replace("<CoordSystems ",
                     "<OuterSource><TjzOuterDataSource ID=\"1\" BaseName=\"GIS\" ConnectionType=\"ocAdo\" "
                     "ConnectionStr=\"Provider=X;User ID=gis;Password=Тайна-2;Data Source=srv\" UserName=\"gis\" "
                     "UserPassword=\"Тайна-3\"/></OuterSource><CoordSystems ");
    });
    const QString saved = folder.path("Защищённые.xml");
    ASSERT_EQ(run({"save", planted, saved}).exitCode, 0);
    const QString text = fromAnsi(readFile(saved));
    for (const char* secret : {"Секрет-1", "Тайна-2", "Тайна-3"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(secret))) << secret;
    EXPECT_GE(text.count("kivo-secret:1:"), 3);

    // Saved again, the protected values stay protected and the file stays as it was.
    const QString again = folder.path("Снова.xml");
    ASSERT_EQ(run({"save", saved, again}).exitCode, 0);
    EXPECT_EQ(fromAnsi(readFile(again)).count("kivo-secret:1:"), 3);
    EXPECT_FALSE(fromAnsi(readFile(again)).contains(QString::fromUtf8("Тайна")));
}

TEST_F(Dictionary, MergesSchemasThatShareTablesAndListsWhatItRefused) {
    // Another register: OWNERS again with one more field, a table of deals related to both, a role of the same name
    // and a new one, a style, a calculated field, and a relation to a table that the target lacks.
    const QString source =
        folder.write("Сделки.xml", toAnsi(QString::fromUtf8(R"(<?xml version="1.0" encoding="cp1251"?>
<schema>
  <tables>
    <TjzTable ID="1" BaseName="OWNERS" Title="Собственники" Logged="1" AspectID="1"/>
    <TjzTable ID="2" BaseName="DEALS" Title="Сделки" AspectID="1"/>
    <TjzTable ID="3" BaseName="NOTES" Title="Заметки" AspectID="1"/>
  </tables>
  <fields>
    <TjzField ID="1" BaseName="ID" Title="Идентификатор" DataType="fdInteger" Length="4" TableID="1"/>
    <TjzField ID="2" BaseName="PHONE" Title="Телефон" DataType="fdString" Length="20" Allownull="1" TableID="1"/>
    <TjzField ID="3" BaseName="ID" Title="Идентификатор" DataType="fdInteger" Length="4" TableID="2"/>
    <TjzField ID="4" BaseName="OWNER_ID" Title="Собственник" DataType="fdInteger" Length="4" TableID="2"/>
    <TjzField ID="5" BaseName="PARCEL_ID" Title="Участок" DataType="fdInteger" Length="4" TableID="2"/>
    <TjzField ID="6" BaseName="ID" Title="Идентификатор" DataType="fdInteger" Length="4" TableID="3"/>
  </fields>
  <Indices>
    <TjzIndex ID="1" BaseName="DEALS_pk" TableID="2" IndexType="itPrimary" Unique="1"><fld id="3" order="soAsc"/></TjzIndex>
    <TjzIndex ID="2" BaseName="NOTES_pk" TableID="3" IndexType="itPrimary" Unique="1"><fld id="6" order="soAsc"/></TjzIndex>
  </Indices>
  <relations>
    <TjzRelation ID="1" BaseName="DEALS_OWNERS" Title="Сторона сделки" RelationType="rtPhysical" ParentFieldID="1" ChildFieldID="4" ActionType="atNone" DeleteRole="drRestrict"/>
    <TjzRelation ID="2" BaseName="DEALS_NOTES" Title="Заметка" RelationType="rtVisual" ParentFieldID="6" ChildFieldID="99" ActionType="atNone" DeleteRole="drRestrict"/>
  </relations>
  <Roles>
    <TjzRole ID="1" BaseName="ENGINEERS" Title="Кадастровые инженеры и юристы"/>
    <TjzRole ID="2" BaseName="AUDITORS" Title="Проверяющие"/>
  </Roles>
  <Rights>
    <TjzRight ID="1" RoleID="2" ObjectFullName="DEALS" RightType="rtGrantSelect"/>
  </Rights>
  <users>
    <TjzUser ID="1" BaseName="kuznetsov" Title="Кузнецов"/>
  </users>
  <UsersRolesLinks>
    <TjzUsersRolesLink UserID="1" RoleID="2"/>
  </UsersRolesLinks>
  <Styles>
    <TjzStyle ID="1" Title="Спорные сделки" StyleType="stBlobDXStyle"><StyleBlob><![CDATA[0A0B0C]]></StyleBlob></TjzStyle>
  </Styles>
  <CalculatedFields>
    <TjzCalculatedField ID="1" BaseName="DEAL_COUNT" Title="Число сделок" TableID="1" TemporaryID="{00112233-4455-6677-8899-AABBCCDDEEFF}" CalculateType="cfDBMSSubQuery" Enabled="1"/>
  </CalculatedFields>
</schema>
)")));
    const QString merged = folder.path("Объединённая.xml");
    const ProcessResult result = run({"merge", example("Реестр участков.xml"), source, merged});
    EXPECT_EQ(result.exitCode, 1) << "a refusal is listed";
    EXPECT_THAT(QString::fromUtf8(result.errors), HasText("DEALS_NOTES"));
    const XmlDocument document = XmlDocument::load(merged);
    const XmlNode root = document.root();
    EXPECT_EQ(root.select("tables/TjzTable[@BaseName='OWNERS']").size(), 1u);
    EXPECT_EQ(root.select("tables/TjzTable[@BaseName='DEALS']").size(), 1u);
    const QString owners = root.select("tables/TjzTable[@BaseName='OWNERS']").front().attr("ID");
    EXPECT_EQ(root.select(Format("fields/TjzField[@TableID='%s' and @BaseName='PHONE']", owners)).size(), 1u);
    EXPECT_EQ(root.select("relations/TjzRelation").size(), 2u) << "the target's own and DEALS_OWNERS";
    EXPECT_EQ(root.select("relations/TjzRelation[@BaseName='DEALS_NOTES']").size(), 0u);
    EXPECT_EQ(root.select("Roles/TjzRole").size(), 3u);
    // A role that both have keeps its own properties; only its extended properties would be merged.
    EXPECT_EQ(root.select("Roles/TjzRole[@BaseName='ENGINEERS']").front().attr("Title"), "Кадастровые инженеры");
    // The new user's link names the user and the role by their keys here, not by those of the other file.
    const QString user = root.select("users/TjzUser[@BaseName='kuznetsov']").front().attr("ID");
    const QString auditors = root.select("Roles/TjzRole[@BaseName='AUDITORS']").front().attr("ID");
    EXPECT_EQ(
        root.select(Format("UsersRolesLinks/TjzUsersRolesLink[@UserID='%s' and @RoleID='%s']", user, auditors)).size(),
        1u);
    EXPECT_EQ(root.select(Format("Rights/TjzRight[@RoleID='%s' and @ObjectFullName='DEALS']", auditors)).size(), 1u);
    EXPECT_EQ(root.select("Styles/TjzStyle").size(), 1u);
    EXPECT_EQ(root.select("CalculatedFields/TjzCalculatedField").size(), 1u);
    EXPECT_EQ(run({"check", merged}).exitCode, 0) << run({"check", merged}).errors.constData();
}

TEST_F(Dictionary, DamageIsReportedByFileAndPlaceAndLeavesTheFileAsItWas) {
    const QString output = folder.path("Выход.xml");
    const QByteArray before = "не трогать";
    folder.write("Выход.xml", before);
    struct Case {
        const char* what;
        std::function<void(QString&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"cut", [](QString& text) { text.truncate(text.size() / 2); }, "строка"},
        {"wrong element", [](QString& text) { text.replace("</tables>", "</table>"); }, "строка"},
        {"integer holding text", [](QString& text) { text.replace(R"(Length="40")", R"(Length="сорок")"); },
         "раздел fields"},
    };
    for (const Case& one : cases) {
        const QString damaged = variant("Повреждённая.xml", one.change);
        const ProcessResult result = run({"save", damaged, output});
        EXPECT_EQ(result.exitCode, 1) << one.what;
        const QString message = QString::fromUtf8(result.errors);
        EXPECT_THAT(message, HasText("Повреждённая.xml")) << one.what;
        EXPECT_THAT(message.toLower(), HasText(QString::fromUtf8(one.message))) << one.what << message;
        EXPECT_EQ(readFile(output), before) << one.what;
    }
}

TEST_F(Dictionary, AFullDiskLeavesTheOldFile) {
    const QString output = folder.write("Выход.xml", "старое содержимое");
    // A file size limit stands in for a full disk: writing stops with an error, as it would there.
    const ProcessResult result =
        ExecProcess("bash", {"-c", "trap '' XFSZ; ulimit -f 4; exec \"$0\" save \"$1\" \"$2\"",
                             productPath("vrKivoDictionary"), example("Реестр участков.xml"), output});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(QString::fromUtf8(result.errors), HasText("Выход.xml"));
    EXPECT_EQ(readFile(output), "старое содержимое");
}

TEST_F(Dictionary, NamesTheObjectsThatReferToNothing) {
    const QString dangling = variant("Висячие.xml", [](QString& text) {
        text.replace("</Rights>",
                     R"(<TjzRight ID="10" RoleID="1" ObjectFullName="NOWHERE" RightType="rtGrantSelect"/></Rights>)");
    });
    const ProcessResult checked = run({"check", dangling});
    EXPECT_EQ(checked.exitCode, 1);
    const QString named = "TjzRight 10 (rtGrantSelect роли ENGINEERS на «NOWHERE») удалён при загрузке";
    EXPECT_THAT(QString::fromUtf8(checked.errors), HasText(named));
    // What check refuses, save refuses with the same words: a saved file would lack the right.
    const QString saved = folder.path("Без висячих.xml");
    const ProcessResult result = run({"save", dangling, saved});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(QString::fromUtf8(result.errors), HasText(named));
    EXPECT_FALSE(FileExists(saved));
    // A relation whose field is gone names both of its ends by table and field.
    const QString relation =
        variant("Связь.xml", [](QString& text) { text.replace(R"(ParentFieldID="9")", R"(ParentFieldID="99")"); });
    for (const QStringList& command : {QStringList{"check", relation}, QStringList{"save", relation, saved}}) {
        const ProcessResult refused = run(command);
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_THAT(QString::fromUtf8(refused.errors),
                    HasText("TjzRelation \"PARCELS_OWNERS\" (PARCELS.OWNER_ID -> поле с идентификатором 99, "
                            "которого нет): Требуется назначить поля связи"));
    }
    EXPECT_FALSE(FileExists(saved));
}

// A save that can make no file beside its output says what the system said, not that another program holds it.
TEST_F(Dictionary, ASaveThatCannotWriteSaysWhy) {
    if (!QFileInfo::exists("/usr/bin/strace"))
        GTEST_SKIP() << "strace is not installed";
    const QString output = folder.write("Выход.xml", "старое содержимое");
    const struct {
        const char* call;
        const char* error;
        const char* reason;
    } failures[] = {{"write", "ENOSPC", "Недостаточно места на диске"},
                    {"openat", "EACCES", "Отказано в доступе"},
                    {"openat", "EROFS", "Диск доступен только для чтения"}};
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.error);
        // Only the calls on the file that guards the save fail, as they would in a full or closed folder.
        const ProcessResult result = ExecProcess(
            "/usr/bin/strace",
            {"-f", "-qq", "-o", "/dev/null", "-P", output + ".lock", Format("-etrace=%s", QString(failure.call)),
             Format("-einject=%s:error=%s", QString(failure.call), QString(failure.error)),
             productPath("vrKivoDictionary"), "save", example("Реестр участков.xml"), output},
            {.environment = {{"LC_ALL", "C"}}});
        EXPECT_EQ(result.exitCode, 1);
        const QString errors = QString::fromUtf8(result.errors);
        EXPECT_THAT(errors, HasText(Format("Файл \"%s\" не записан: в папке", output)));
        EXPECT_THAT(errors, HasText(failure.reason));
        EXPECT_THAT(errors, testing::Not(HasText("другая программа")));
        EXPECT_EQ(readFile(output), "старое содержимое");
    }
}

TEST_F(Dictionary, CheckFindsTheNamesThatADatabaseWouldRefuseOrShorten) {
    const QString file = variant("Имена.xml", [](QString& text) {
        text.replace(R"(BaseName="PARCELS" FullName)",
                     R"(BaseName="Земельные_участки_кадастрового_квартала" FullName)");
        text.replace(R"(BaseName="OWNERS" FullName)", R"(BaseName="rFields" FullName)");
        text.replace(R"(BaseName="ivanov")", R"(BaseName="o'brien")");
    });
    const ProcessResult checked = run({"check", file});
    EXPECT_EQ(checked.exitCode, 1);
    const QString errors = QString::fromUtf8(checked.errors);
    EXPECT_THAT(errors, HasText("TjzTable \"Земельные_участки_кадастрового_квартала\", свойство BaseName: имя "
                                "длиннее 63 байт (75)"));
    EXPECT_THAT(errors, HasText("TjzTable \"rFields\", свойство BaseName: так называется таблица метаданных"));
    EXPECT_THAT(errors, HasText("TjzUser \"o'brien\", свойство BaseName: имя \"o'brien\" недопустимо"));
    // generate names the object and writes nothing.
    const QString database = folder.path("имена.sqlite");
    const ProcessResult generated =
        run({"generate", file, "jzProvider=kivoSQL;DBMS=SQLite;FileName=\"" + database + "\";WorkMode=RealMode;"});
    EXPECT_EQ(generated.exitCode, 1);
    EXPECT_THAT(QString::fromUtf8(generated.errors), HasText("TjzUser \"o'brien\""));
    EXPECT_FALSE(FileExists(database));

    // Names and sizes the server refuses, names that read alike, and the table that SQLite rebuilds a table in.
    const QString alike = variant("Похожие.xml", [](QString& text) {
        text.replace(R"(BaseName="OWNERS" FullName)", R"(BaseName="PАRCELS" FullName)");
        text.replace(R"(BaseName="VIEWERS")", R"(BaseName="ЕNGINEERS")");
        text.replace(R"(BaseName="CADNUM")", R"(BaseName="xmin")");
        text.replace(R"(BaseName="sidorov")", R"(BaseName="user")");
        text.replace(R"(BaseName="NAME" Title="Наименование" Hint="" DataType="fdString" FieldModeID="5" Formula="" )"
                     R"(DefaultValue="" Precision="0" Scale="0" Length="255")",
                     R"(BaseName="NAME" Title="Наименование" Hint="" DataType="fdString" FieldModeID="5" Formula="" )"
                     R"(DefaultValue="" Precision="0" Scale="0" Length="10485761")");
        text.replace(R"(DataType="fdFloat" FieldModeID="2" Formula="" DefaultValue="" Precision="15")",
                     R"(DataType="fdDecimal" FieldModeID="2" Formula="" DefaultValue="" Precision="1001")");
    });
    const QString rebuilt = variant("Перестройка.xml", [](QString& text) {
        text.replace(R"(BaseName="OWNERS" FullName)", R"(BaseName="PARCELS_new" FullName)");
    });
    const struct {
        QString file;
        QStringList refusals;
    } refused[] = {
        {alike,
         {"TjzTable \"PАRCELS\", свойство BaseName: имя отличается от имени объекта TjzTable \"PARCELS\" только "
          "похожими буквами разных алфавитов",
          "TjzRole \"ЕNGINEERS\", свойство BaseName: имя отличается от имени объекта TjzRole \"ENGINEERS\"",
          "TjzField \"xmin\", свойство BaseName: так PostgreSQL называет свой столбец",
          "TjzUser \"user\", свойство BaseName: сервер хранит имя \"user\" как \"user_\", и войти под своим "
          "именем пользователь не сможет",
          "TjzField \"NAME\", свойство Length: длина 10485761 больше той, что PostgreSQL допускает (10485760)",
          "TjzField \"AREA\", свойство Precision: точность 1001 больше той, что PostgreSQL допускает (1000)"}},
        {rebuilt,
         {"TjzTable \"PARCELS_new\", свойство BaseName: так называется таблица, в которой SQLite перестраивает "
          "таблицу PARCELS"}}};
    for (const auto& one : refused) {
        const ProcessResult result = run({"check", one.file});
        EXPECT_EQ(result.exitCode, 1);
        for (const QString& refusal : one.refusals)
            EXPECT_THAT(QString::fromUtf8(result.errors), HasText(refusal));
    }
}

// What the window asks about before an update: only what would go together with its data.
TEST_F(Dictionary, AnUpdateAsksOnlyAboutWhatWouldGoWithItsData) {
    const QString database = folder.path("реестр.sqlite");
    const QString connection = sqliteSettings(database).connectionString();
    ASSERT_EQ(run({"generate", example("Реестр участков.xml"), connection}).exitCode, 0);
    sqliteRows(database, "INSERT INTO OWNERS (ID, NAME, INN) VALUES (1, 'Иванов', '7701234567')");
    const struct {
        const char* name;
        std::function<void(QString&)> change;
        QStringList lost;
    } cases[] = {
        {"как было.xml", [](QString&) {}, {}},
        {"переименовано.xml",
         [](QString& text) {
             text.replace(R"(ID="11" BaseName="INN")", R"(ID="11" BaseName="TAXNUM")");
             text.replace(R"(BaseName="PARCELS" FullName="PARCELS" ID="1")",
                          R"(BaseName="LOTS" FullName="LOTS" ID="1")");
             text.replace(R"(ObjectFullName="PARCELS")", R"(ObjectFullName="LOTS")");
         },
         {}},
        {"другое поле.xml",
         [](QString& text) { text.replace(R"(ID="11" BaseName="INN")", R"(ID="12" BaseName="TAXNUM")"); },
         {"поле OWNERS.INN со значениями (1)"}},
        // A column without values goes without a question; a table with rows does not.
        {"без площади.xml",
         [](QString& text) {
             text.replace(R"(ID="3" BaseName="AREA")", R"(ID="13" BaseName="SQUARE")");
             text.replace(R"(ObjectID="3" ObjectClassString="Field")", R"(ObjectID="13" ObjectClassString="Field")");
         },
         {}},
        {"другая таблица.xml",
         [](QString& text) {
             text.replace(R"(BaseName="OWNERS" FullName="OWNERS" ID="2")",
                          R"(BaseName="HOLDERS" FullName="HOLDERS" ID="7")");
             text.replace(R"(ObjectFullName="OWNERS)", R"(ObjectFullName="HOLDERS)");
             text.replace(R"(TableID="2")", R"(TableID="7")");
         },
         {"таблица OWNERS со строками (1)"}},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        EXPECT_EQ(dataDroppedByUpdate(variant(one.name, one.change), connection), one.lost);
    }
    EXPECT_EQ(sqliteRows(database, "SELECT INN FROM OWNERS"), QStringList({"7701234567"}));
}

TEST_F(Dictionary, OfTwoSavesOfOneFileTheLaterFailsNamingIt) {
    const QString shared = folder.path("Общий.xml");
    ASSERT_EQ(run({"save", example("Реестр участков.xml"), shared}).exitCode, 0);
    const QString other = variant("Другой.xml", [](QString& text) { text.replace("Собственники", "Владельцы"); });
    // Both keepers start while a third save holds the file; then each tries to replace what he saw.
    auto held = std::make_unique<QLockFile>(shared + ".lock");
    ASSERT_TRUE(held->tryLock(0));
    QProcess first, second;
    for (auto& [process, source] : {std::pair<QProcess*, QString>{&first, example("Реестр участков.xml")},
                                    std::pair<QProcess*, QString>{&second, other}}) {
        process->setProcessChannelMode(QProcess::SeparateChannels);
        process->start(productPath("vrKivoDictionary"), {"save", source, shared});
        ASSERT_TRUE(process->waitForStarted());
    }
    QThread::sleep(2);
    writeFile(shared, readFile(other));
    held.reset();
    for (QProcess* process : {&first, &second})
        ASSERT_TRUE(process->waitForFinished(60000));
    for (QProcess* process : {&first, &second}) {
        EXPECT_EQ(process->exitCode(), 1);
        EXPECT_THAT(QString::fromUtf8(process->readAllStandardError()),
                    HasText(Format("Файл \"%s\" не записан: он изменён после того, как команда его открыла", shared)));
    }
    EXPECT_EQ(readFile(shared), readFile(other)) << "the change made meanwhile stays";
    // Two at once without a change between: one replaces the file, the other finds it changed.
    held = std::make_unique<QLockFile>(shared + ".lock");
    ASSERT_TRUE(held->tryLock(0));
    for (QProcess* process : {&first, &second}) {
        process->start(productPath("vrKivoDictionary"),
                       {"save", process == &first ? example("Реестр участков.xml") : other, shared});
        ASSERT_TRUE(process->waitForStarted());
    }
    QThread::sleep(2);
    held.reset();
    for (QProcess* process : {&first, &second})
        ASSERT_TRUE(process->waitForFinished(60000));
    EXPECT_EQ(std::set<int>({first.exitCode(), second.exitCode()}), std::set<int>({0, 1}));
    // The keeper who was told may replace it all the same.
    const ProcessResult forced = run({"save", example("Реестр участков.xml"), shared, "--force"});
    EXPECT_EQ(forced.exitCode, 0) << forced.errors.constData();
    EXPECT_EQ(difference(example("Реестр участков.xml"), shared), "");
}

TEST_F(Dictionary, TellsHowToUseItInRussian) {
    const ProcessResult help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_THAT(QString::fromUtf8(help.output), HasText("merge ЦЕЛЬ ИСТОЧНИК ВЫХОД"));
    const ProcessResult wrong = run({"sort"});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_THAT(QString::fromUtf8(wrong.errors), HasText("Команды:"));
    const ProcessResult missing = run({"check", folder.path("Нет такого.xml")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_THAT(QString::fromUtf8(missing.errors), HasText("не найден"));
}

} // namespace
} // namespace kivo::test
