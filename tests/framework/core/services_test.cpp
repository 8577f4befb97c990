#include "framework/core/objects/info.h"
#include "framework/core/process.h"
#include "tests/support/test.h"

#include <QTest>

namespace kivo::test {
namespace {

TEST(Process, ArgumentsAreNeverInterpretedAndTheTimeLimitHolds) {
    EXPECT_EQ(ExecProcess("printf", {"%s|", "a b", "$(id); \"ё\""}).output, "a b|$(id); \"ё\"|");
    EXPECT_TRUE(ExecProcess("sleep", {"60"}, {.timeLimitMs = 50}).timedOut);
    EXPECT_THAT(errorOf([] { ExecProcess("no-such-program", {}); }), HasText("Ошибка при выполнении приложения"));
}

TEST(Progress, AConfirmedCancelEndsTheCommandSilently) {
    ScriptedUi ui;
    ui.cancelAtUpdate = 2;
    int steps = 0;
    EXPECT_FALSE(runGuarded(ui, [&] {
        TgxProgress progress(ui);
        for (progress.Open("Работа"); steps < 10; ++steps)
            progress.Next();
    }));
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(ui.messages, QStringList{"Вы хотите прервать выполнение?"});
}

TEST(Errors, ReRaiseKeepsTheClassAndAddsContextOnce) {
    for (const auto& [context, expected] :
         {std::pair("Файл", "Файл: сбой"), {"Файл:", "Файл: сбой"}, {"", "сбой"}, {"Был СБОЙ", "Был СБОЙ"}}) {
        try {
            try {
                throw EConvertError("сбой");
            } catch (EgxException& error) {
                ReRaise(error, context);
            }
        } catch (const EConvertError& error) {
            EXPECT_EQ(error.message(), expected);
        }
    }
}

struct Listener : TgxMessageHandler {
    Listener(TgxMessageManager& bus, std::function<void(TgxMessage&)> action)
        : TgxMessageHandler(&bus), action(action) {}
    void ProcessMessage(TgxMessage& message) override { action(message); }
    std::function<void(TgxMessage&)> action;
};

TEST(MessageBus, PostedMessagesComeInOrderAndStopWhenHandled) {
    TgxMessageManager bus;
    std::vector<qint64> heard;
    std::unique_ptr<Listener> removed;
    const Listener first(bus, [&](TgxMessage& message) {
        removed.reset();
        message.Handled = message.LParam == 2;
    });
    removed = std::make_unique<Listener>(bus, [](TgxMessage&) { FAIL(); });
    const Listener last(bus, [&](TgxMessage& message) { heard.push_back(message.LParam); });
    for (int number = 1; number <= 3; ++number) {
        auto message = std::make_unique<TgxMessage>();
        message->LParam = number;
        bus.PostMessage(std::move(message));
    }
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !heard.empty(); }));
    EXPECT_THAT(heard, testing::ElementsAre(1, 3));
}

struct Field : TgxInfoLowData {
    enum class Type { text, number };
    static const ClassDescriptor& staticDescriptor() {
        static const ClassDescriptor field(
            "TField", &TgxInfo::staticDescriptor(), factoryOf<Field>,
            {property("Size", &Field::size), property("Type", &Field::type, {"ftText", "ftNumber"})});
        return field;
    }
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    int size = 0;
    Type type = Type::text;
};

struct Fields : TgxInfoList {
    const ClassDescriptor& ItemClass(XmlNode) const override { return Field::staticDescriptor(); }
};

struct Table : TgxInfo {
    const ClassDescriptor& descriptor() const override {
        static const ClassDescriptor table(
            "TTable", &TgxInfo::staticDescriptor(), factoryOf<Table>,
            {property("Fields", &Table::fields), property("Rows", &Table::rows), property("GUID", &Table::key)});
        return table;
    }
    Fields fields;
    int rows = 0;
    QString key;
};

TEST(PropertyObjects, AreStoredInDeclaredOrderWithoutZerosAndReadBack) {
    Table table;
    table.key = "k";
    table.fields.Add(factoryOf<Field>()).SetPropertyValueByName("TYPE", "ftnumber");
    table.fields.Add(factoryOf<Field>()).SetPropertyValueByName("size", "7");
    EXPECT_THROW(table.fields.GetItem(0).SetPropertyValueByName("Type", 2), EConvertError);
    const auto markup = [](const Table& of) {
        const XmlDocument document("T");
        of.WriteXML(document.root());
        return document.root().markup();
    };
    EXPECT_EQ(markup(table), R"(<T GUID="k" ClassGUID="" InternalClassName="TTable"><Fields>)"
                             R"(<TField Type="ftNumber"/><TField Size="7" Type="ftText"/></Fields></T>)");

    const TempFolder folder;
    Table read;
    table.WriteFileXML(folder.path("t.xml"), TgxXMLWriteMode::wmNode);
    read.ReadFileXML(folder.path("t.xml"), TgxXMLWriteMode::wmNode);
    EXPECT_EQ(markup(read), markup(table));

    read.rows = 5;
    table.AssignTo(read);
    EXPECT_EQ(markup(read), markup(table));
}

} // namespace
} // namespace kivo::test
