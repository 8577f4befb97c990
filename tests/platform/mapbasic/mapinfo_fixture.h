#pragma once

#include "framework/core/quoting.h"
#include "platform/mapbasic/mapinfo.h"
#include "tests/support/test.h"

#include <QRectF>

namespace kivo::test {

/// A hidden instance, and a folder for its tables.
class MapInfoTest : public ::testing::Test {
protected:
    static constexpr const char* zone7 = "CoordSys Earth Projection 8, 104, \"m\", 39, 0, 1, 7500000, 0";
    static constexpr const char* plane = "CoordSys NonEarth Units \"m\" Bounds (-100000, -100000) (100000, 100000)";

    QString file(const QString& name) const { return mapBasicString(folder.path(name)); }

    void createTable(const QString& name, const QString& clause = plane) {
        mi.miDo("Create Table %s(Id Integer, Номер Char(50), X Float) File %s", name, file(name));
        mi.miDo("Create Map For %s %s", name, clause);
        mi.miDo("Set %s", clause);
    }

    void insertBox(const QString& table, int id, const QRectF& box) {
        mi.miDim("O", "Object");
        mi.miDo("Create Rect Into Variable O (%f, %f)(%f, %f)", box.left(), box.top(), box.right(), box.bottom());
        mi.miDo("Insert Into %s(Obj, Id, Номер) Values(O, %d, \"№%d\")", table, id, id);
        mi.miDo("Commit Table %s", table);
    }

    /// A column's values from the cursor on, joined by blanks.
    QString walk(const QString& table, const QString& column = "Id") {
        QStringList values;
        for (; !mi.miEvalBool("EoT(%s)", table); mi.miDo("Fetch Next From %s", table))
            values << mi.miEval("%s.%s", table, column);
        return values.join(' ');
    }

    QString ogrinfo(const QString& name) const {
        return QString::fromUtf8(runTool("ogrinfo", {"-al", folder.path(name)}).output);
    }

    TempFolder folder;
    MapInfo mi{startMapInfoServer(false)};
};

} // namespace kivo::test
