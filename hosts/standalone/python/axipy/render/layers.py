"""How a table is shown. A style is read when it is assigned."""

import enum
from dataclasses import dataclass

from .. import _events, _native
from ..da.styles import native_style
from ..utl import Pnt, Rect


class Label:
    """A layer's automatic labels. `text` names the column; by default it is the first text column."""

    def __init__(self, native_layer):
        vars(self).update(_layer=native_layer, visible=False, text="", style=None, overlap=True)

    def __setattr__(self, name, value):
        wanted = {**vars(self), name: value}
        self._layer.set_labels(wanted["visible"], wanted["text"], native_style(wanted["style"]), wanted["overlap"])
        vars(self).update(wanted)
        _events.changed.emit()


class Layer:
    @staticmethod
    def create(table):
        return VectorLayer(table)


class VectorLayer(Layer):
    def __init__(self, table):
        native = _native.Layer(table.native)
        vars(self).update(native=native, data_object=table, coordsystem=table.coordsystem, label=Label(native))
        vars(self).update(title=table.name, visible=True, overrideStyle=None)

    def __setattr__(self, name, value):
        super().__setattr__(name, value)
        self.native.visible = self.visible
        self.native.global_style = native_style(self.overrideStyle)
        _events.changed.emit()

    def get_bounds(self):
        return Rect(*self.native.bounds(self.coordsystem.native))


class CustomLabelEndType(enum.Enum):
    EndNone = 0
    Line = 1


@dataclass
class CustomLabelProperties:
    expression: str = None  # a column's name, or else the text itself
    position: object = None  # of the label's middle
    angle: float = 0
    endType: CustomLabelEndType = CustomLabelEndType.EndNone


class CustomLabels:
    def set(self, layer, index, properties):
        """Places by hand the label of a layer's row, counted from 0."""
        text = properties.expression
        if text is not None:
            table = layer.data_object
            value = next(table.items([table.native[index].id])).get(str(text), text)
            text = "" if value is None else str(value)
        position = properties.position
        if hasattr(position, "reproject"):
            position = position.reproject(layer.coordsystem)
        leader = properties.endType == CustomLabelEndType.Line
        layer.native.set_custom_label(index, text, position and Pnt.of(position), properties.angle, leader)
        _events.changed.emit()
