#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/geometry/tab/tab_dataset.h"
#include "framework/geometry/tab/tab_table_writer.h"
#include "tests/framework/geometry/shapes.h"
#include "tests/support/test.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

namespace kivo::test {
namespace {

// A table of four rows, each with its outline, as the product writes it.
void writeTable(const QString& path) {
    TgxMapinfoTable table;
    table.FileName = path;
    table.CoordSysString = "CoordSys NonEarth Units \"m\"";
    table.CreateTable({{.FieldName = "Номер", .width = 10}});
    for (int row = 0; row < 4; ++row) {
        table.CreateFeature();
        table.WriteGeometry(shape({square(row * 20, 10)}));
        table.SetFieldValue(row + 1, "Номер");
        table.WriteActiveFeature();
    }
    table.CloseTable();
}

const char* const mif = "Version 300\nCharset \"WindowsCyrillic\"\nDelimiter \",\"\nColumns 1\n  Номер Char(10)\nData\n"
                        "Region 1\n  4\n0 0\n10 0\n10 10\n0 0\n"
                        "Point 5 5\n"
                        "Line 0 0 5 5\n";
const char* const mid = "\"1\"\n\"2\"\n\"3\"\n";

void cut(const QString& path, qint64 size) {
    writeFile(path, readFile(path).left(size));
}

void put32(const QString& path, qint64 at, quint32 value) {
    QByteArray bytes = readFile(path);
    qToLittleEndian(value, bytes.data() + at);
    writeFile(path, bytes);
}

struct Damage {
    const char* what;
    const char* table; ///< the file opened
    const char* named; ///< the file that the refusal names
    std::function<void(const QString& folder)> make;
};

TEST(TabDamage, ATableWhoseFilesDisagreeIsRefusedNamingTheFile) {
    const QTemporaryDir pristine;
    writeTable(QDir(pristine.path()).filePath("Таблица.tab"));
    writeFile(QDir(pristine.path()).filePath("Точки.mif"), QByteArray(mif).replace("Номер", "\xcd\xee\xec\xe5\xf0"));
    writeFile(QDir(pristine.path()).filePath("Точки.mid"), mid);
    const auto at = [](const QString& folder, const char* name) { return QDir(folder).filePath(name); };
    const qint64 datSize = GetFileSize(at(pristine.path(), "Таблица.dat"));
    const qint64 mapSize = GetFileSize(at(pristine.path(), "Таблица.map"));

    const Damage damages[] = {
        {"the .dat cut inside a row", "Таблица.tab", "Таблица.dat",
         [&](const QString& f) { cut(at(f, "Таблица.dat"), datSize - 8); }},
        {"the .dat cut inside its header", "Таблица.tab", "Таблица.dat",
         [&](const QString& f) { cut(at(f, "Таблица.dat"), 20); }},
        {"a wild row count in the .dat", "Таблица.tab", "Таблица.dat",
         [&](const QString& f) { put32(at(f, "Таблица.dat"), 4, 1000000); }},
        {"the .dat counting fewer rows than the .id", "Таблица.tab", "Таблица.id",
         [&](const QString& f) { put32(at(f, "Таблица.dat"), 4, 1); }},
        {"the .id cut by a row", "Таблица.tab", "Таблица.id", [&](const QString& f) { cut(at(f, "Таблица.id"), 8); }},
        {"the .id cut inside a row", "Таблица.tab", "Таблица.id",
         [&](const QString& f) { cut(at(f, "Таблица.id"), 10); }},
        {"a wild offset in the .id", "Таблица.tab", "Таблица.map",
         [&](const QString& f) { put32(at(f, "Таблица.id"), 4, 0x7fffff00); }},
        {"the .map cut before its objects", "Таблица.tab", "Таблица.map",
         [&](const QString& f) { cut(at(f, "Таблица.map"), 1024); }},
        {"the .map cut after its objects", "Таблица.tab", "Таблица.tab",
         [&](const QString& f) { cut(at(f, "Таблица.map"), mapSize - 512); }},
        {"the .map gone", "Таблица.tab", "Таблица.map", [&](const QString& f) { removeFile(at(f, "Таблица.map")); }},
        {"the MIF cut after an object", "Точки.mif", "Точки.mid",
         [&](const QString& f) { cut(at(f, "Точки.mif"), QByteArray(mif).indexOf("Line")); }},
        {"the MIF cut inside an object", "Точки.mif", "Точки.mif",
         [&](const QString& f) { cut(at(f, "Точки.mif"), QByteArray(mif).indexOf("10 10")); }},
        {"the MID cut", "Точки.mif", "Точки.mif", [&](const QString& f) { cut(at(f, "Точки.mid"), 4); }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        const QTemporaryDir folder;
        for (const QString& name : QDir(pristine.path()).entryList(QDir::Files))
            copyFile(at(pristine.path(), name.toUtf8()), at(folder.path(), name.toUtf8()));
        damage.make(folder.path());
        const QString message = errorOf([&] { TmitabDataSet{at(folder.path(), damage.table)}; });
        EXPECT_THAT(message, HasText("повреждена: "));
        EXPECT_THAT(message, HasText(damage.named));
        // What follows the table's name is ours: GDAL's words stay in the log.
        EXPECT_FALSE(message.section("повреждена: ", 1).contains(QRegularExpression("[A-Za-z]{4}"))) << message;
    }

    // Undamaged, both read whole.
    EXPECT_EQ(TmitabDataSet(at(pristine.path(), "Таблица.tab")).GetRecordCount(), 4);
    EXPECT_EQ(TmitabDataSet(at(pristine.path(), "Точки.mif")).GetRecordCount(), 3);
    // A row deleted as MapInfo deletes it, its record marked and its object gone, is no damage.
    const QString dat = at(pristine.path(), "Таблица.dat");
    QByteArray records = readFile(dat);
    records[qFromLittleEndian<quint16>(records.constData() + 8) +
            qFromLittleEndian<quint16>(records.constData() + 10)] = '*';
    writeFile(dat, records);
    put32(at(pristine.path(), "Таблица.id"), 4, 0);
    EXPECT_EQ(TmitabDataSet(at(pristine.path(), "Таблица.tab")).GetRecordCount(), 3);
}

TEST(TabDamage, AWildWordAnywhereInTheFilesIsRefusedOrReadsEveryRow) {
    const QTemporaryDir folder;
    const QString table = QDir(folder.path()).filePath("t.tab");
    writeTable(table);
    QStringList silent;
    for (const char* extension : {".dat", ".map", ".id"}) {
        const QString file = ChangeFileExt(table, extension);
        const QByteArray original = readFile(file);
        for (qsizetype at = 0; at + 4 <= original.size(); at += 2) {
            for (const quint32 value : {0u, 0x7fffff00u}) {
                QByteArray bytes = original;
                qToLittleEndian(value, bytes.data() + at);
                writeFile(file, bytes);
                try {
                    if (const int rows = TmitabDataSet(table).GetRecordCount(); rows != 4)
                        silent << Format("%s at %d: %d rows", extension, at, rows);
                } catch (const EmiDataSet&) {
                }
            }
        }
        writeFile(file, original);
    }
    EXPECT_EQ(silent, QStringList());
}

} // namespace
} // namespace kivo::test
