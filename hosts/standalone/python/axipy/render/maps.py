"""Maps, and drawing them on any paint device."""

from .. import _events, _native
from ..cs import CoordSystem
from ..utl import Rect
from .layers import CustomLabels


class Context:
    """Where to draw: the painter's whole device, at `dpi`, showing at least the ground `rect` if one is set."""

    def __init__(self, painter):
        self.painter = painter
        self.dpi = 72
        self.rect = None


class ListLayers:
    """The layers of a map; the first is on top."""

    def __init__(self, native_map):
        self._map = native_map
        self._layers = []

    def __len__(self):
        return len(self._layers)

    def __getitem__(self, index):
        return self._layers[index]

    @property
    def count(self):
        return len(self)

    def append(self, layer):
        self.insert(len(self), layer)

    def insert(self, index, layer):
        """A layer is on a map only once. The first to come gives the map its coordinate system."""
        if layer in self._layers:
            return
        if not self._layers:
            self._map.coordsys = layer.coordsystem.native
        self._layers.insert(index, layer)
        self._changed()

    def move(self, source, target):
        self._layers.insert(target, self._layers.pop(source))
        self._changed()

    def remove(self, index):
        del self._layers[index]
        self._changed()

    def _changed(self):
        self._map.layers = [layer.native for layer in self._layers]
        _events.changed.emit()


class Map:
    def __init__(self, layers=()):
        self.native = _native.Map()
        self.layers = ListLayers(self.native)
        self.custom_labels = CustomLabels()
        self.view = None  # the first open window that shows it
        for layer in layers:
            self.layers.append(layer)

    @property
    def coordsystem(self):
        return CoordSystem(self.native.coordsys)

    def get_best_rect(self):
        return Rect(*self.native.bounds())

    def draw(self, context):
        """Without a `context.rect`, draws the ground that the map's window shows across, or else the whole map."""
        device = context.painter.device()
        viewport = _native.Viewport(self.native.coordsys, device.width(), device.height(), context.dpi)
        if context.rect is None and self.view is not None:
            viewport.center = self.view.center
            viewport.metres_across = self.view.zoom()
        else:
            viewport.fit(context.rect or self.get_best_rect(), 0)
        _native.draw_map(_events.address(context.painter), self.native, viewport)
