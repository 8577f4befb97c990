#include "dictionary/windows/conversion_window.h"
#include "dictionary/windows/dictionary_window.h"
#include "dictionary/windows/views.h"
#include "framework/database/connections.h"
#include "tests/framework/database/servers.h"
#include "tests/plan/store/converting.h"
#include "tests/support/test.h"
#include "tests/support/windows.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>

namespace kivo::test {
namespace {

using dictionary::ConversionWindow;

constexpr auto realQuarter = "11:19:0801020";

QString realPlan() {
    return agencyPath("extracts/extract_cadastral_plan_territory.xml");
}

QString logOf(const ConversionWindow& window) {
    return control<QPlainTextEdit>(window, "LogText").toPlainText();
}

QString infoValue(const ConversionWindow& window, const QString& name) {
    const auto& info = control<QTreeWidget>(window, "InfoList");
    for (int row = 0; row < info.topLevelItemCount(); ++row)
        if (info.topLevelItem(row)->text(0) == name)
            return info.topLevelItem(row)->text(1);
    return {};
}

/// The real plan through the window into the store and the database; then, converted again, the user stops it by
/// `stopper` once the parcels are being read, and neither the store nor the database changes.
void convertsAndStops(const QString& connection, const Counter& count) {
    const TempFolder folder;
    const QString store = folder.path("store");
    ConversionWindow window;
    window.addFiles({realPlan()});
    window.setStore(store);
    window.setDatabase(connection);
    window.show();
    bool finished = false;
    QObject::connect(&window, &ConversionWindow::finished, [&](bool all) { finished = all; });
    click(window, "ConvertBtn");
    ASSERT_TRUE(finished) << logOf(window).toStdString();
    EXPECT_EQ(control<QLabel>(window, "StatusLbl").text(), "Сконвертировано 1 из 1.");
    EXPECT_EQ(infoValue(window, "Кадастровый номер"), realQuarter);
    EXPECT_THAT(logOf(window), HasText("  Кадастровый номер: 11:19:0801020"));
    const std::map<QString, int> counts = storeCounts(store, realQuarter);
    EXPECT_EQ(counts.at("UCHASTKI_ROSREESTR"), 381);
    EXPECT_EQ(counts.at("POINTS_ROSREESTR"), 3357);
    EXPECT_EQ(databaseCounts(count, realQuarter), counts);

    const std::map<QString, QByteArray> files = everyFile(store);
    const int keys = count("SELECT MAX(ID) FROM POINTS_ROSREESTR");
    for (const QString stopper : {"CancelBtn", "CloseBtn"}) {
        SCOPED_TRACE(stopper.toStdString());
        window.show();
        // The click comes as a user's does, through the window's events while the file is read.
        bool asked = false;
        const auto watching = QObject::connect(&window, &ConversionWindow::statusShown, [&](const QString& text) {
            if (!asked && text.startsWith("Обработка участка")) {
                asked = true;
                QTimer::singleShot(0, &window, [&] { click(window, stopper); });
            }
        });
        finished = true;
        EXPECT_FALSE(window.convert());
        QObject::disconnect(watching);
        EXPECT_TRUE(asked);
        EXPECT_FALSE(finished);
        EXPECT_FALSE(window.running());
        EXPECT_EQ(control<QLabel>(window, "StatusLbl").text(), "Прервано: сконвертировано 0 из 1.");
        // The store and the database take a file together: stopping the store leaves both as they were.
        EXPECT_THAT(logOf(window), HasText("конвертация прервана, хранилище и содержимое базы данных не изменены."));
        EXPECT_EQ(everyFile(store), files);
        EXPECT_EQ(databaseCounts(count, realQuarter), counts);
        EXPECT_EQ(count("SELECT MAX(ID) FROM POINTS_ROSREESTR"), keys);
        // Closing waits for the run to end, and then closes.
        EXPECT_EQ(window.isVisible(), stopper == QString("CancelBtn"));
    }
}

TEST(ConversionWindow, PutsTheRealPlanIntoTheStoreAndSQLiteAndStopsWhenAsked) {
    SKIP_WITHOUT_AGENCY_DATA();
    const TempFolder folder;
    const QString file = folder.path("Хранилище.sqlite");
    convertsAndStops(sqliteSettings(file).connectionString(),
                     [&](const QString& sql) { return sqliteRows(file, sql).value(0).toInt(); });
}

TEST(ConversionWindow, PutsTheRealPlanIntoTheStoreAndPostgreSQLAndStopsWhenAsked) {
    SKIP_WITHOUT_AGENCY_DATA();
    const PgCluster& cluster = PgCluster::instance();
    const db::ConnectionSettings settings = cluster.createDatabase("kivo_conversion_window");
    convertsAndStops(settings.connectionString(),
                     [&](const QString& sql) { return cluster.rows("kivo_conversion_window", sql).value(0).toInt(); });
}

TEST(ConversionWindow, SaysUnderTheRunThatTheStoreShortenedATextAndTheLogNamesIt) {
    SKIP_WITHOUT_AGENCY_DATA();
    const TempFolder folder;
    const LongAddress made = longAddress(1000);
    ConversionWindow window;
    window.addFiles({folder.write("plan.xml", made.plan)});
    window.setStore(folder.path("store"));
    window.setDatabase({});
    window.show();
    EXPECT_TRUE(window.convert());
    EXPECT_EQ(control<QLabel>(window, "StatusLbl").text(),
              "Сконвертировано 1 из 1. В хранилище сокращены длинные тексты (файлов: 1), они перечислены в журнале.");
    EXPECT_THAT(logOf(window),
                HasText(made.parcel + ": текст поля «Адрес» (знаков: 1000) сокращён в хранилище до 254"));
}

TEST(ConversionWindow, TellsWhatIsMissingAndWhatFailed) {
    const TempFolder folder;
    ConversionWindow window(std::vector<std::pair<QString, QString>>{
        {"Реестр", "jzProvider=kivoSQL;DBMS=PostgreSQL;Server=h;Password=тайна;"}});
    window.setStore({});
    EXPECT_FALSE(window.convert());
    EXPECT_EQ(control<QLabel>(window, "StatusLbl").text(), "Добавьте выписки.");
    const QString older = folder.write("old.xml", "<KPT><CadastralBlocks/></KPT>");
    window.addFiles({older, older});
    EXPECT_EQ(window.files(), QStringList{older});
    EXPECT_FALSE(window.convert());
    EXPECT_EQ(control<QLabel>(window, "StatusLbl").text(), "Укажите папку хранилища или базу данных.");

    // An entry of the list is used with its own string, and shown without its password.
    ASSERT_TRUE(window.chooseDatabase("Реестр"));
    EXPECT_THAT(window.target().database, HasText("Password=тайна"));
    EXPECT_THAT(control<QLineEdit>(window, "DatabaseEdit").text(), testing::Not(HasText("тайна")));

    window.setDatabase({});
    window.setStore(folder.path("store"));
    EXPECT_FALSE(window.convert());
    EXPECT_THAT(logOf(window), HasText(older + ": Не определён тип файла"));
    EXPECT_EQ(control<QLabel>(window, "StatusLbl").text(), "Сконвертировано 0 из 1.");
    EXPECT_FALSE(QFileInfo::exists(folder.path("store")));
}

TEST(ConversionWindow, OpensFromTheDictionarysMenuWithTheListsDatabases) {
    PrivateHome home;
    dictionary::DictionaryWindow dictionaryWindow;
    schema::TvrDBInformations& list = dictionaryWindow.connections().DBInformations();
    list.Add(listEntry(list, "Учебная", "jzProvider=kivoSQL;DBMS=SQLite;FileName=a.db;"));
    control<QAction>(dictionaryWindow, "ConversionAction").trigger();
    // A page of the dictionary's window, shown by its window manager.
    auto* window = dictionaryWindow.findChild<ConversionWindow*>();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isHidden());
    EXPECT_EQ(dictionaryWindow.manager().GetActiveView()->ViewInfo()->Caption(), "Конвертация выписок в хранилище");
    EXPECT_EQ(control<QComboBox>(*window, "DatabaseList").itemText(1), "Учебная");
    // One page for the window: asked again, the same one comes to the front.
    control<QAction>(dictionaryWindow, "ConversionAction").trigger();
    EXPECT_EQ(&dictionaryWindow.showConversion(), window);
    EXPECT_EQ(dictionaryWindow.manager().GetWindowCount(), 1);
    screenshot(dictionaryWindow, "conversion-window");
    // Its own button closes the page, and the emptied window with it.
    click(*window, "CloseBtn");
    QApplication::processEvents();
    EXPECT_EQ(dictionaryWindow.manager().GetWindowCount(), 0);
}

} // namespace
} // namespace kivo::test
