#include "platform/map/model/table_file.h"

#include "framework/core/errors.h"
#include "framework/core/numbers.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/geometry/tab/gdal_support.h"
#include "framework/geometry/tab/tab_integrity.h"
#include "framework/geometry/tab/tab_writer.h"
#include "platform/map/model/operations.h"

#include <QRegularExpression>

#include <ogrsf_frmts.h>

namespace kivo::gis {
namespace {

/// The width of an average letter in heights of its line; the driver does not tell a text object's own.
constexpr double letterWidth = 0.5;

/// Files that declare no encoding are CP1251 in practice.
QString decoded(const char* text) {
    return decodeText(QByteArray::fromRawData(text, int(qstrlen(text))));
}

Column columnOf(const OGRFieldDefn& field) {
    Column column{decoded(field.GetNameRef())};
    if (field.GetType() == OFTInteger || field.GetType() == OFTInteger64)
        column.type = field.GetSubType() == OFSTBoolean ? Column::Type::Logical : Column::Type::Integer;
    else if (field.GetType() == OFTReal)
        column.type = Column::Type::Float;
    else if (field.GetType() == OFTDate)
        column.type = Column::Type::Date;
    else if (field.GetWidth() > 0)
        column.width = field.GetWidth();
    return column;
}

Variant valueOf(const OGRFeature& feature, int field, Column::Type type) {
    if (!feature.IsFieldSetAndNotNull(field))
        return Variant::null();
    if (type == Column::Type::Text)
        return decoded(feature.GetFieldAsString(field));
    if (type == Column::Type::Float)
        return feature.GetFieldAsDouble(field);
    if (type != Column::Type::Date)
        return qint64(feature.GetFieldAsInteger64(field));
    const auto& date = feature.GetRawFieldRef(field)->Date;
    const QDate day(date.Year, date.Month, date.Day);
    return day.isValid() ? Variant(day.startOfDay()) : Variant::null();
}

/// The driver gives a text object as a point with a LABEL style.
void readTextObject(const QString& style, Row& row) {
    static const QRegularExpression label(
        R"re(^LABEL\(t:"((?:\\.|[^"\\])*)",a:([-\d.]+),s:([\d.]+)g,c:#(\w{6}).*?(?:,f:"([^"]*)")?\)$)re",
        QRegularExpression::DotMatchesEverythingOption);
    const auto match = label.match(style);
    if (!match.hasMatch() || row.geometry.isEmpty())
        return;
    const QString text = match.captured(1).replace("\\\"", "\"");
    const double height = match.captured(3).toDouble();
    const QPointF corner = row.geometry.bounds().center();
    const QPointF size(text.size() * letterWidth * height, (text.count('\n') + 1) * height);
    row.geometry = Geometry::text(text, Box::between(corner, corner + size), match.captured(2).toDouble());
    row.style = {.font = Font{match.captured(5), 0, 0, match.captured(4).toInt(nullptr, 16)}};
}

QString textObjectStyle(const Geometry& object, const Font& font) {
    return Format("LABEL(t:\"%s\",a:%s,s:%sg,c:#%.6x,f:\"%s\")", QString(object.text()).replace('"', "\\\""),
                  FloatToStr(object.textAngle()), plainDecimal(object.bounds().height()), font.color & 0xffffff,
                  QString(font.name).remove('"'));
}

void describeColumns(const Table& table, OGRFeatureDefn& definition) {
    for (const Column& column : table.columns()) {
        constexpr OGRFieldType types[] = {OFTString, OFTInteger, OFTReal, OFTDate, OFTInteger};
        OGRFieldDefn field(qUtf8Printable(column.name), types[int(column.type)]);
        if (column.type == Column::Type::Text)
            field.SetWidth(std::clamp(column.width, 1, 254));
        definition.AddFieldDefn(&field);
    }
}

void fillFeature(const Row& row, const Geometry& object, OGRFeature& feature) {
    for (int i = 0; i < int(row.values.size()); ++i) {
        const Variant& value = row.values[size_t(i)];
        if (const auto* date = value.get<QDateTime>())
            feature.SetField(i, date->date().year(), date->date().month(), date->date().day());
        else if (const auto* text = value.get<QString>())
            feature.SetField(i, qUtf8Printable(*text));
        else if (!value.isNothing())
            feature.SetField(i, value.type() == VarType::Boolean ? double(V2B(value)) : V2D(value));
    }
    if (object.kind() == Geometry::Kind::Text) {
        feature.SetGeometry(&Geometry::point({object.bounds().minX, object.bounds().minY}).ogr());
        feature.SetStyleString(qUtf8Printable(textObjectStyle(object, row.style.font.value_or(Font()))));
    } else if (!object.isEmpty()) {
        feature.SetGeometry(&object.ogr());
        feature.SetStyleString(qUtf8Printable(row.style.toOgr()));
    }
}

void writeRows(const Table& table, std::span<const Row> rows, const QString& path, const CoordSys& coordSys) {
    if (!EqualText(ExtractFileExt(path), ".tab"))
        throw EgxException(Format("Таблицу %s можно записать только в формате TAB.", path));
    const Reprojection reprojection(table.coordSys(), coordSys);
    std::vector<Geometry> objects;
    OGREnvelope extent;
    for (const Row& row : rows) {
        const Box box = objects.emplace_back(reprojected(row.geometry, reprojection)).bounds();
        if (!box.isEmpty()) {
            extent.Merge(box.minX, box.minY);
            extent.Merge(box.maxX, box.maxY);
        } else if (!row.geometry.isEmpty()) {
            throw EgxException(Format("Объекты таблицы %s лежат за пределами выбранной проекции.", table.name));
        }
    }
    OGRFeatureDefn definition;
    describeColumns(table, definition);
    writeTabFile(path, definition, coordSys, extent, rows.size(),
                 [&](size_t index, OGRFeature& feature) { fillFeature(rows[index], objects[index], feature); });
}

} // namespace

std::shared_ptr<Table> openTable(const QString& path, int layerIndex) {
    const DatasetPtr dataset = openVectorFile(path);
    const GdalErrors errors;
    OGRLayer* layer = dataset->GetLayer(layerIndex);
    if (!layer)
        errors.refuse(Format("Не удалось прочитать таблицу %s.", path));
    std::vector<Column> columns;
    for (int i = 0; i < layer->GetLayerDefn()->GetFieldCount(); ++i)
        columns.push_back(columnOf(*layer->GetLayerDefn()->GetFieldDefn(i)));

    const QString file = resolvePath(path);
    const bool container = EqualText(ExtractFileExt(file), ".gpkg");
    auto table = std::make_shared<Table>(container ? decoded(layer->GetName()) : QFileInfo(file).completeBaseName(),
                                         columns, CoordSys::fromSpatialReference(layer->GetSpatialRef()));
    table->path = file;
    // The MapInfo driver counts the rows by the `.id` file, which the check of the table's files has held against
    // the others, so room for them all is made at once rather than by copying the rows as they grow.
    if (EqualText(dataset->GetDriverName(), "MapInfo File"))
        table->reserve(size_t(std::max<GIntBig>(layer->GetFeatureCount(FALSE), 0)));
    // A table has few different styles: each is read once, found again by the driver's own text of it. A text
    // object's style holds its text, so it is read for each.
    QHash<QByteArray, Style> styles;
    while (const OGRFeatureUniquePtr feature{layer->GetNextFeature()}) {
        Row row;
        row.values.reserve(columns.size());
        for (size_t i = 0; i < columns.size(); ++i)
            row.values.push_back(valueOf(*feature, int(i), columns[i].type));
        const char* styleText = feature->GetStyleString();
        const QByteArray styleKey = QByteArray::fromRawData(styleText, int(qstrlen(styleText)));
        row.geometry = Geometry::adopt(feature->StealGeometry());
        if (const auto known = styles.constFind(styleKey); known != styles.constEnd()) {
            row.style = *known;
        } else if (const QString style = decoded(styleText); style.startsWith("LABEL(")) {
            readTextObject(style, row);
        } else {
            row.style = *styles.insert(QByteArray(styleKey.constData(), styleKey.size()), Style::fromOgr(style));
        }
        table->append(std::move(row));
    }
    // A table that GDAL read with fewer rows than its files hold is refused rather than shown shorter.
    checkRowsRead(path, qint64(table->rows().size()), errors);
    table->commit();
    table->markWritten();
    return table;
}

int countLayers(const QString& path) {
    return openVectorFile(path)->GetLayerCount();
}

void saveTableAs(const Table& table, const QString& path, const std::optional<CoordSys>& coordSys) {
    writeRows(table, table.rows(), path, coordSys.value_or(table.coordSys()));
}

void flushTable(Table& table) {
    if (table.path.isEmpty() || !table.needsWriting())
        return;
    writeRows(table, table.committedRows(), table.path, table.coordSys());
    table.markWritten();
}

} // namespace kivo::gis
