// A valuation folder of small hand-made tables, and parcels over its stands, in a hidden MapInfo.
#pragma once

#include "framework/core/quoting.h"
#include "platform/mapbasic/mapinfo.h"
#include "tests/support/environment.h"

#include <QDir>
#include <QRectF>

namespace kivo::forest::test {

/// Metres, in a plane: stand 1 is [0,100]x[0,100], stand 2 is [100,200]x[0,100]; tract 1 holds x < 150, tract 2 the
/// rest.
class MdoFolder {
public:
    static constexpr const char* plane = "CoordSys NonEarth Units \"m\" Bounds (-100000, -100000) (100000, 100000)";

    explicit MdoFolder(MapInfo& mi) : mi_(mi) {
        for (const char* sub : {"spr", "Spr", "Данные"})
            QDir().mkpath(folder.path(sub));
        mi.miDo("Set %s", plane);
        table("spr/Porod", "Porod", "Id Integer, Код Char(6), Наименование Char(50), Тип_породы Char(30)",
              {"1, \"С\", \"Сосна\", \"Хвойная\"", "2, \"Б\", \"Береза\", \"Мягколиственная\""});
        table("spr/Assortment", "Assortment",
              "Порода Char(6), Класс_высоты Integer, Класс_товарности Integer, Крупная Float, Средняя Float, "
              "Мелкая Float, Дрова Float, Отходы Float, Образец Logical",
              {"\"С\", 3, 1, 30, 30, 10, 20, 10, \"true\"", "\"Б\", 3, 1, 10, 30, 20, 30, 10, \"true\""});
        table("spr/Rates", "Rates",
              "Регион Integer, Разряд Integer, Группа Char(30), Крупная Float, Средняя Float, Мелкая Float, "
              "Дрова Float, Образец Logical",
              {"1, 1, \"Хвойная\", 200, 150, 80, 10, \"true\"", "1, 2, \"Хвойная\", 180, 130, 70, 9, \"true\"",
               "1, 1, \"Мягколиственная\", 100, 80, 40, 8, \"true\"",
               "1, 2, \"Мягколиственная\", 90, 70, 30, 7, \"true\""});
        mapTable("Данные/Les_Uroch", "Les_Uroch", "IDK Integer, UR_FULLNAME Char(100), Les_Tax Integer, Регион Integer",
                 {{QRectF(-1000, -1000, 1150, 3000), "1, \"Урочище Первое\", 1, 1"},
                  {QRectF(150, -1000, 2000, 3000), "2, \"Урочище Второе\", 2, 1"}});
        const QString columns = "Kv Integer, Sknr Integer, Vmr Char(6), Mk Char(10), Bon Char(2), Skal1 Char(5), "
                                "Zk Char(6), Mr1 Char(6), Ard1 Char(2), Kf1 Integer, Tur1H1 Float, Amz1 Integer, "
                                "D1 Char(5), H1 Char(5), Mr2 Char(6), Ard2 Char(2), Kf2 Integer, Tur1H2 Float, "
                                "Amz2 Integer, D2 Char(5), H2 Char(5)";
        mapTable("Данные/Les_Vydel", "Les_Vydel", columns,
                 {{QRectF(0, 0, 100, 100),
                   "12, 3, \"С\", \"200000\", \"2\", \"0.7\", \"1101\", \"С\", \"1\", 7, 140, 80, \"24\", \"20\", "
                   "\"Б\", \"1\", 3, 60, 60, \"18\", \"19\""},
                  {QRectF(100, 0, 100, 100),
                   "12, 4, \"Б\", \"110101\", \"3\", \"0.6\", \"1101\", \"Б\", \"1\", 10, 150, 50, \"20\", \"18\", "
                   "\"\", \"\", 0, 0, 0, \"\", \"\""}});
    }

    /// The table "Участки" of the calculation, open, with one rectangle a parcel.
    void parcels(const std::vector<std::pair<int, QRectF>>& boxes) {
        mi_.miDo("Create Table Участки (Id Integer, Name Char(100), UchArea Float) File %s",
                 mapBasicString(work.path("Участки.tab")));
        mi_.miDo("Create Map For Участки %s", plane);
        for (const auto& [id, box] : boxes) {
            insertBox("Участки", box,
                      Format("Id, Name, UchArea) Values(O, %d, \"Участок %d\", %f", id, id,
                             box.width() * box.height() / 10000));
        }
        mi_.miDo("Commit Table Участки");
    }

    kivo::test::TempFolder folder, work;

private:
    void table(const QString& file, const QString& name, const QString& columns, const QStringList& rows) {
        mi_.miDo("Create Table %s (%s) File %s", name, columns, mapBasicString(folder.path(file + ".tab")));
        for (const QString& row : rows)
            mi_.miDo("Insert Into %s Values (%s)", name, row);
        mi_.miDo("Commit Table %s", name);
        mi_.miCloseTable(name);
    }

    void mapTable(const QString& file, const QString& name, const QString& columns,
                  const std::vector<std::pair<QRectF, QString>>& rows) {
        mi_.miDo("Create Table %s (%s) File %s", name, columns, mapBasicString(folder.path(file + ".tab")));
        mi_.miDo("Create Map For %s %s", name, plane);
        QStringList names;
        for (const QString& column : columns.split(", "))
            names << column.section(' ', 0, 0);
        for (const auto& [box, values] : rows)
            insertBox(name, box, names.join(", ") + ") Values(O, " + values);
        mi_.miDo("Commit Table %s", name);
        mi_.miCloseTable(name);
    }

    /// `rest` goes on the column list after Obj and ends before the closing parenthesis of the values.
    void insertBox(const QString& table, const QRectF& box, const QString& rest) {
        mi_.miDim("O", "Object");
        mi_.miDo("Create Rect Into Variable O (%f, %f)(%f, %f)", box.left(), box.top(), box.right(), box.bottom());
        mi_.miDo("Insert Into %s(Obj, %s)", table, rest);
    }

    MapInfo& mi_;
};

} // namespace kivo::forest::test
