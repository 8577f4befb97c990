#pragma once

#include "framework/core/files.h"
#include "framework/geometry/tab/tab_table_writer.h"
#include "tests/framework/geometry/shapes.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>

namespace kivo::test {

/// A TAB table of four rows, each with its outline, and a MIF of three, as the product writes them; and the ways in
/// which their files come to disagree, each made in a copy of its own.
class DamagedTables {
public:
    struct Damage {
        const char* what;
        const char* table; ///< the file opened
        const char* named; ///< the file that the refusal names
        std::function<void(const QString& folder)> make;
    };

    DamagedTables() {
        writeTable(pristine("Таблица.tab"));
        writeFile(pristine("Точки.mif"), QByteArray(mif).replace("Номер", "\xcd\xee\xec\xe5\xf0"));
        writeFile(pristine("Точки.mid"), mid);
    }

    /// A file of the undamaged tables.
    QString pristine(const char* name) const { return QDir(pristine_.path()).filePath(name); }

    /// The table that `damage` opens, in `folder`, with the damage made in a copy of the undamaged files.
    QString damaged(const Damage& damage, const QTemporaryDir& folder) const {
        for (const QString& name : QDir(pristine_.path()).entryList(QDir::Files))
            copyFile(pristine(name.toUtf8()), QDir(folder.path()).filePath(name));
        damage.make(folder.path());
        return QDir(folder.path()).filePath(damage.table);
    }

    std::vector<Damage> damages() const {
        const qint64 datSize = GetFileSize(pristine("Таблица.dat"));
        const qint64 mapSize = GetFileSize(pristine("Таблица.map"));
        return {
            {"the .dat cut inside a row", "Таблица.tab", "Таблица.dat",
             [=](const QString& f) { cut(at(f, "Таблица.dat"), datSize - 8); }},
            {"the .dat cut inside its header", "Таблица.tab", "Таблица.dat",
             [](const QString& f) { cut(at(f, "Таблица.dat"), 20); }},
            {"a wild row count in the .dat", "Таблица.tab", "Таблица.dat",
             [](const QString& f) { put32(at(f, "Таблица.dat"), 4, 1000000); }},
            {"the .dat counting fewer rows than the .id", "Таблица.tab", "Таблица.id",
             [](const QString& f) { put32(at(f, "Таблица.dat"), 4, 1); }},
            {"the .id cut by a row", "Таблица.tab", "Таблица.id",
             [](const QString& f) { cut(at(f, "Таблица.id"), 8); }},
            {"the .id cut inside a row", "Таблица.tab", "Таблица.id",
             [](const QString& f) { cut(at(f, "Таблица.id"), 10); }},
            {"a wild offset in the .id", "Таблица.tab", "Таблица.map",
             [](const QString& f) { put32(at(f, "Таблица.id"), 4, 0x7fffff00); }},
            {"the .map cut before its objects", "Таблица.tab", "Таблица.map",
             [](const QString& f) { cut(at(f, "Таблица.map"), 1024); }},
            {"the .map cut after its objects", "Таблица.tab", "Таблица.tab",
             [=](const QString& f) { cut(at(f, "Таблица.map"), mapSize - 512); }},
            {"the .map gone", "Таблица.tab", "Таблица.map", [](const QString& f) { removeFile(at(f, "Таблица.map")); }},
            {"the MIF cut after an object", "Точки.mif", "Точки.mid",
             [](const QString& f) { cut(at(f, "Точки.mif"), QByteArray(mif).indexOf("Line")); }},
            {"the MIF cut inside an object", "Точки.mif", "Точки.mif",
             [](const QString& f) { cut(at(f, "Точки.mif"), QByteArray(mif).indexOf("10 10")); }},
            {"the MID cut", "Точки.mif", "Точки.mif", [](const QString& f) { cut(at(f, "Точки.mid"), 4); }},
        };
    }

    static void cut(const QString& path, qint64 size) { writeFile(path, readFile(path).left(size)); }

    static void put32(const QString& path, qint64 at, quint32 value) {
        QByteArray bytes = readFile(path);
        qToLittleEndian(value, bytes.data() + at);
        writeFile(path, bytes);
    }

    static void writeTable(const QString& path) {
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

private:
    static constexpr const char* mif =
        "Version 300\nCharset \"WindowsCyrillic\"\nDelimiter \",\"\nColumns 1\n  Номер Char(10)\nData\n"
        "Region 1\n  4\n0 0\n10 0\n10 10\n0 0\n"
        "Point 5 5\n"
        "Line 0 0 5 5\n";
    static constexpr const char* mid = "\"1\"\n\"2\"\n\"3\"\n";

    static QString at(const QString& folder, const char* name) { return QDir(folder).filePath(name); }

    QTemporaryDir pristine_;
};

} // namespace kivo::test
