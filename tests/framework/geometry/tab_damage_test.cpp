#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/geometry/tab/tab_dataset.h"
#include "tests/framework/geometry/damaged_tables.h"
#include "tests/support/test.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

namespace kivo::test {
namespace {

TEST(TabDamage, ATableWhoseFilesDisagreeIsRefusedNamingTheFile) {
    const DamagedTables tables;
    for (const DamagedTables::Damage& damage : tables.damages()) {
        SCOPED_TRACE(damage.what);
        const QTemporaryDir folder;
        const QString table = tables.damaged(damage, folder);
        const QString message = errorOf([&] { TmitabDataSet{table}; });
        EXPECT_THAT(message, HasText("повреждена: "));
        EXPECT_THAT(message, HasText(damage.named));
        // What follows the table's name is ours: GDAL's words stay in the log.
        EXPECT_FALSE(message.section("повреждена: ", 1).contains(QRegularExpression("[A-Za-z]{4}"))) << message;
    }

    // Undamaged, both read whole.
    EXPECT_EQ(TmitabDataSet(tables.pristine("Таблица.tab")).GetRecordCount(), 4);
    EXPECT_EQ(TmitabDataSet(tables.pristine("Точки.mif")).GetRecordCount(), 3);
    // A row deleted as MapInfo deletes it, its record marked and its object gone, is no damage.
    const QString dat = tables.pristine("Таблица.dat");
    QByteArray records = readFile(dat);
    records[qFromLittleEndian<quint16>(records.constData() + 8) +
            qFromLittleEndian<quint16>(records.constData() + 10)] = '*';
    writeFile(dat, records);
    DamagedTables::put32(tables.pristine("Таблица.id"), 4, 0);
    EXPECT_EQ(TmitabDataSet(tables.pristine("Таблица.tab")).GetRecordCount(), 3);
}

TEST(TabDamage, AWildWordAnywhereInTheFilesIsRefusedOrReadsEveryRow) {
    const QTemporaryDir folder;
    const QString table = QDir(folder.path()).filePath("t.tab");
    DamagedTables::writeTable(table);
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
