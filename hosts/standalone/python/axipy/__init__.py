"""The scripting interface of the standalone host: what Kivo's modules and drawing scripts call, and no more."""

from . import app, menubar
from .app import init_dadezu, mainwindow
from .cs import CoordSystem, Unit
from .da import ProviderManager, data_manager, provider_manager
from .gui import selection_manager, view_manager
from .render import Context, Layer, Map

__all__ = [
    "Context", "CoordSystem", "Layer", "Map", "ProviderManager", "Unit", "app", "data_manager", "init_dadezu",
    "mainwindow", "menubar", "provider_manager", "selection_manager", "view_manager",
]  # fmt: skip
