#include "plan/form/context.h"
#include "plan/graphics/parcel_editor.h"

#include "framework/core/errors.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "framework/ui/guard.h"
#include "plan/document/description/cadastral/profile.h"
#include "plan/document/document.h"
#include "plan/document/lookup.h"
#include "plan/form/dialogs/pickers.h"
#include "plan/parcels/editing.h"
#include "plan/parcels/measure.h"

#include <QRegularExpression>

namespace kivo {

namespace {

using Place = const GeometryPlace&;
using Filter = bool (*)(Place);

bool isParcel(Place place) {
    return place.contour < 0;
}
bool isContour(Place place) {
    return place.contour >= 0 && place.ring < 0;
}
bool isMeasured(Place place) {
    return place.ring < 0;
}

double typedNumber(const QString& text) {
    const std::optional<double> number = parseTypedNumber(text);
    if (!number)
        throw EgxException(Format("\"%s\" не является числом.", text));
    return *number;
}

/// The column takes only numbers that are not negative, and stores them with a point.
GeometryColumn measureIn(GeometryColumn column) {
    column.isNumber = true;
    column.setText = [store = column.setText](Place place, const QString& text) {
        if (typedNumber(text) < 0)
            throw EgxException("Значение не может быть отрицательным.");
        store(place, plainDecimal(typedNumber(text)));
    };
    return column;
}

GeometryColumn listIn(GeometryColumn column, const QStringList& items, CellEditor::Kind kind = CellEditor::Kind::List) {
    column.editor = {.kind = kind, .items = [items] { return items; }};
    return column;
}

GeometryColumn elementColumn(ParcelEditor& editor, const QString& caption, const QString& name, Filter rows) {
    return {caption, [&editor, name](Place place) { return editor.element(place).attr(name); },
            [&editor, name](Place place, const QString& text) { editor.setAttribute(place, name, text); }, rows};
}

QString ringName(const EntitySpatial& ring) {
    if (ring.ordinates.size() == 1)
        return LCase(ring.ordinates.front().attr("ElType", parcel_text::pointUnit));
    return ring.isClosed() || ring.ordinates.empty() ? ring.attr("BoundType", parcel_text::outerRing) : "линия";
}

GeometryColumn objectColumn(ParcelEditor& editor) {
    const auto text = [&editor](Place place) -> QString {
        const QString indent(4, QChar::Nbsp);
        if (isParcel(place))
            return editor.element(place).attr("ObjectType", editor.ObjectTypeStr());
        return isContour(place) ? indent + "Контур" : indent + indent + ringName(editor.ring(place));
    };
    GeometryColumn column = elementColumn(editor, "Объект", "ObjectType", nullptr);
    column.text = text;
    column.editableIn = isParcel;
    if (!editor.holdsRegistryParcels())
        return listIn(column, {cuttingArea}, CellEditor::Kind::FreeList);
    return listIn(column, editor.isTechnicalPlan()
                              ? QStringList{parcel_text::construction, parcel_text::constructionPart}
                              : QStringList{parcel_text::landParcel, parcel_text::landParcelPart});
}

/// What the records of the form call their parcels and parts, where the description links them by this attribute.
QStringList linkedNames(const TComplexControl& control, const QString& attribute) {
    const Document& document = control.document();
    QStringList names;
    const auto add = [&](const QString& listPath, const QString& fieldPath, const QString& linked) {
        const TComplexControl* list = document.ControlByXSDPath(listPath);
        if (listPath.isEmpty() || !list || !EqualText(linked.isEmpty() ? "Definition" : linked, attribute))
            return;
        if (list->ovg)
            for (RecordCursor cursor(*list->ovg); cursor.next();)
                names << document.GetValueByXSDPath(fieldPath, true);
        for (int row = 0; list->table() && row < list->table()->rowCount(); ++row)
            names << list->table()->text(row, list->table()->columnIndex(fieldPath));
    };
    const GraphicOptions& links = control.graphic;
    add(links.ParcelVG, links.ParcelAttrPath, links.ParcelGraphicField);
    add(links.SubParcelVG, links.SubParcelAttrPath, links.SubParcelGraphicField);
    names.removeAll({});
    names.removeDuplicates();
    return names;
}

GeometryColumn linkColumn(ParcelEditor& editor, const QString& caption, const QString& name) {
    GeometryColumn column = elementColumn(editor, caption, name, isParcel);
    column.editor = {.kind = CellEditor::Kind::FreeList,
                     .items = [&editor, name] { return linkedNames(editor.control(), name); }};
    return column;
}

GeometryColumn accessColumn(ParcelEditor& editor, FormContext& form) {
    GeometryColumn column = elementColumn(editor, "Сведения об обеспечении доступа", "Access", isContour);
    const auto edit = [&form](const QModelIndex& cell) {
        if (!cell.flags().testFlag(Qt::ItemIsEditable))
            return;
        const QPersistentModelIndex kept(cell);
        if (const std::optional<QString> access = BedContourClick(form, cell.data().toString()))
            const_cast<QAbstractItemModel*>(cell.model())->setData(kept, *access);
    };
    column.editor = {.readOnly = true, .buttons = {{"edit", "Изменить", guarded(form.ui, edit)}}};
    return column;
}

/// Tells the rings of a parcel apart: "2", or "2.3" for the third ring of the second contour.
GeometryColumn ringColumn(ParcelEditor& editor) {
    return {"Контур", [&editor](Place place) {
                const QString number = editor.element({place.parcel, place.contour}).attr("NumberRecord");
                return place.ring == 0 ? number : Format("%s.%d", number, place.ring + 1);
            }};
}

/// Stores a changed copy of the point at a place.
auto pointEdit(Place place, std::function<void(Ordinate&)> edit) {
    return [item = place.item, edit](EntitySpatial& ring) {
        Ordinate point = ring.ordinates.at(item);
        edit(point);
        replacePoint(ring, item, point);
    };
}

GeometryColumn pointColumn(ParcelEditor& editor, const QString& caption, const QString& name) {
    return {caption, [&editor, name](Place place) { return editor.ring(place).ordinates.at(place.item).attr(name); },
            [&editor, name](Place place, const QString& text) {
                const auto edit = pointEdit(place, [&](Ordinate& point) { point.other.setAttr(name, text); });
                name == "Radius" ? editor.reshape(place, edit) : editor.describe(place, edit);
            }};
}

GeometryColumn sharedIn(GeometryColumn column) {
    column.isShared = true;
    return column;
}

GeometryColumn labelColumn(ParcelEditor& editor) {
    GeometryColumn column = pointColumn(editor, "Номер", "Number");
    column.setText = [&editor](Place place, const QString& text) {
        if (!QRegularExpression("^н?[1-9][0-9]*$").match(text).hasMatch())
            throw EgxException("Номер точки - целое число; у новой точки перед ним стоит буква \"н\".");
        editor.describe(place, [&](EntitySpatial& ring) {
            pointEdit(place, [&](Ordinate& point) {
                point.Number = text;
                point.Symbol = point.isNew() ? PointSymbol::New : PointSymbol::Existing;
            })(ring);
            rebuildBounds(ring, PlaneProjection(editor.geometry()));
        });
    };
    return column;
}

GeometryColumn coordinateColumn(ParcelEditor& editor, const QString& caption, const QString& name,
                                double TPointSimple::*axis) {
    GeometryColumn column = pointColumn(editor, caption, name);
    column.isNumber = true;
    column.setText = [&editor, axis](Place place, const QString& text) {
        editor.reshape(place, pointEdit(place, [&](Ordinate& point) { point.at.*axis = typedNumber(text); }));
    };
    return column;
}

GeometryColumn boundaryColumn(ParcelEditor& editor, const QString& caption, const QString& name) {
    return {caption, [&editor, name](Place place) { return editor.ring(place).bounds.at(place.item).attr(name); }};
}

} // namespace

std::vector<GeometryColumn> treeColumns(ParcelEditor& editor, FormContext& form) {
    using namespace parcel_text;
    GeometryColumn formula = elementColumn(editor, "Формула", "Formula", isMeasured);
    formula.text = [&editor](Place place) { return displayFormula(editor.element(place).attr("Formula")); };
    const bool registry = editor.holdsRegistryParcels();
    std::vector<GeometryColumn> columns{objectColumn(editor), linkColumn(editor, "Обозначение", "Definition"),
                                        linkColumn(editor, registry ? "Кадастровый номер" : "Номер", "CadastralNumber"),
                                        elementColumn(editor, "Номер контура", "NumberRecord", isContour),
                                        measureIn(elementColumn(editor, "Площадь", "Area", isMeasured))};
    // The error of an area and its formula are the registry's; a cutting area is measured without them.
    if (registry) {
        columns.push_back(measureIn(elementColumn(editor, "Погрешность", "Inaccuracy", isMeasured)));
        columns.push_back(formula);
    }
    if (!EqualText(editor.control().ControlName, newParcelsControl) || !registry)
        return columns;

    const bool isTerritory = cadastralOf(form.document.kind()).mapPlanTerritory;
    columns.push_back(listIn(elementColumn(editor, "Статус контура", "Status", isContour),
                             {statusNew, statusExisting, statusLiquidated}));
    if (editor.isTechnicalPlan() || isTerritory)
        columns.push_back(listIn(elementColumn(editor, "Тип контура", "Underground", isContour),
                                 {onGround, aboveGround, underground}));
    if (isTerritory || (!editor.isTechnicalPlan() && ContourAccessColumns(form.document.description().Xde)))
        columns.push_back(accessColumn(editor, form));
    if (isTerritory) {
        columns.push_back(
            listIn(elementColumn(editor, "Статус в ЕЗ", "EZStatus", isParcel), {statusNew, statusExisting}));
        columns.push_back(elementColumn(editor, "Квартал в ЕЗ", "EZBlock", isParcel));
        columns.push_back(listIn(elementColumn(editor, "Вид в ЕЗ", "EZType", isParcel), {"обособленный", "условный"}));
    }
    return columns;
}

std::vector<GeometryColumn> pointColumns(ParcelEditor& editor) {
    const auto state = [&editor](Place place) -> QString {
        constexpr const char* names[] = {"новая", "существующая", "ликвидируемая"};
        return names[static_cast<int>(editor.ring(place).ordinates.at(place.item).Symbol) - 1];
    };
    // As in the registry, X is the northing.
    std::vector<GeometryColumn> columns{ringColumn(editor),
                                        labelColumn(editor),
                                        coordinateColumn(editor, "X (север)", "Y1", &TPointSimple::y),
                                        coordinateColumn(editor, "Y (восток)", "X1", &TPointSimple::x),
                                        {"Статус", state}};
    if (!editor.holdsRegistryParcels())
        return columns; // the accuracy, method and marks of points are the registry's
    columns.push_back(sharedIn(measureIn(pointColumn(editor, "Mt, м", "Tolerance"))));
    columns.push_back(sharedIn(listIn(pointColumn(editor, "Метод определения", "GeopointOpred"),
                                      {"Геодезический метод", "Метод спутниковых геодезических измерений (определений)",
                                       "Фотограмметрический метод", "Картометрический метод", "Аналитический метод",
                                       parcel_text::otherMethod})));
    columns.push_back(sharedIn(listIn(pointColumn(editor, "Закрепление", "Zakrep"),
                                      {parcel_text::noMarking, "Долговременный межевой знак", "Временный межевой знак"},
                                      CellEditor::Kind::FreeList)));
    if (editor.isTechnicalPlan()) {
        columns.push_back(
            listIn(pointColumn(editor, "Тип элемента", "ElType"), {parcel_text::pointUnit, parcel_text::circleUnit}));
        columns.push_back(measureIn(pointColumn(editor, "Радиус, м", "Radius")));
    }
    return columns;
}

std::vector<GeometryColumn> boundaryColumns(ParcelEditor& editor) {
    GeometryColumn length = boundaryColumn(editor, "Длина, м", "Length");
    length.isNumber = true;
    const auto state = [&editor](Place place) -> QString {
        return editor.ring(place).bounds.at(place.item).Style == BoundaryStyle::New ? "новая" : "существующая";
    };
    GeometryColumn definition = boundaryColumn(editor, "Описание прохождения", "Definition");
    definition.setText = [&editor](Place place, const QString& text) {
        editor.describe(place, [&](EntitySpatial& ring) {
            GeometryAttributes& part = ring.bounds.at(place.item).other;
            text.isEmpty() ? part.removeAttr("Definition") : part.setAttr("Definition", text);
        });
    };
    return {ringColumn(editor),
            boundaryColumn(editor, "От точки", "FromPoint"),
            boundaryColumn(editor, "До точки", "ToPoint"),
            length,
            {"Статус", state},
            sharedIn(definition)};
}

} // namespace kivo
