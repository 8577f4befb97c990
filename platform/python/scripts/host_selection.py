"""The host's selection as JSON, for readHostSelection()."""

import json


def _text(value):
    if value is None or (hasattr(value, "isNull") and value.isNull()):
        return ""
    if isinstance(value, float):
        return "%.15g" % value
    if hasattr(value, "toPyDate"):
        return value.toString("dd.MM.yyyy")
    return str(value)


def _row(values, wkb):
    return {"values": [_text(value) for value in values], "wkb": bytes(wkb).hex()}


def axipy_selection():
    from axipy.gui import selection_manager

    if selection_manager.count == 0:
        return "{}"
    table = selection_manager.table
    columns = table.schema.attribute_names
    features = [
        _row((feature[name] for name in columns), feature.geometry.wkb if feature.geometry else b"")
        for feature in selection_manager.get_as_cursor()
    ]
    return json.dumps({"table": table.name, "clause": table.coordsystem.prj, "columns": columns, "features": features})


def qgis_selection():
    from qgis.core import QgsProject, QgsVectorLayer
    from qgis.utils import iface

    for layer in [iface.activeLayer(), *QgsProject.instance().layerTreeRoot().layerOrder()]:
        if isinstance(layer, QgsVectorLayer) and layer.selectedFeatureCount() > 0:
            rows = sorted(layer.selectedFeatures(), key=lambda feature: feature.id())
            features = [_row(feature.attributes(), feature.geometry().asWkb()) for feature in rows]
            columns = layer.fields().names()
            return json.dumps(
                {"table": layer.name(), "wkt": layer.crs().toWkt(), "columns": columns, "features": features}
            )
    return "{}"
