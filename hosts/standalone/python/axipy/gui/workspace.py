"""A workspace file: the map windows with their layers, as JSON. Table paths are relative to the file."""

import json
from os.path import relpath
from pathlib import Path

from PySide2.QtCore import QIODevice, QSaveFile

from ..cs import CoordSystem
from ..da import Style, provider_manager
from ..render import Layer, Map
from .views import view_manager


def _describe_layer(layer, folder):
    table, label = layer.data_object, layer.label
    return {
        "file": relpath(table.path, folder),
        "index": provider_manager.open_all(table.path).index(table),
        "title": layer.title,
        "visible": layer.visible,
        "style": (layer.overrideStyle or Style()).to_mapinfo(),
        "label": {"visible": label.visible, "text": label.text, "overlap": label.overlap},
        "font": (label.style or Style()).to_mapinfo(),
    }


def _restore_layer(entry, folder):
    layer = Layer.create(provider_manager.open_all(folder / entry["file"])[entry["index"]])
    layer.title, layer.visible = entry["title"], entry["visible"]
    layer.overrideStyle = Style.from_mapinfo(entry["style"])
    layer.label.style = Style.from_mapinfo(entry["font"])
    for name in ("text", "overlap", "visible"):
        setattr(layer.label, name, entry["label"][name])
    return layer


class Workspace:
    def save_file(self, path):
        folder = Path(path).absolute().parent
        maps = [
            {
                "title": view.title,
                "coordsys": view.coordsystem.prj,
                "center": view.center,
                "scale": view.scale,
                "layers": [_describe_layer(layer, folder) for layer in view.map.layers if layer.data_object.path],
            }
            for view in view_manager.mapviews
        ]
        file = QSaveFile(str(path))
        content = json.dumps({"maps": maps}, ensure_ascii=False, indent=1).encode()
        if not (file.open(QIODevice.WriteOnly) and file.write(content) == len(content) and file.commit()):
            raise RuntimeError(f"Не удалось записать рабочий набор {path}.\n\n{file.errorString()}")

    def load_file(self, path):
        try:
            for entry in json.loads(Path(path).read_bytes())["maps"]:
                layers = [_restore_layer(layer, Path(path).parent) for layer in entry["layers"]]
                view = view_manager.create_mapview(Map(layers))
                view.coordsystem = CoordSystem.from_prj(entry["coordsys"])
                view.title, view.center, view.scale = entry["title"], entry["center"], entry["scale"]
        except (OSError, ValueError, LookupError, TypeError) as error:
            raise RuntimeError(f"Не удалось прочитать рабочий набор {path}.\n\n{error}") from error
