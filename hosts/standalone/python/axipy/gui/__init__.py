"""Windows and the selection."""

from .selection import SelectionManager, selection_manager
from .views import MapView, ReportView, view_manager
from .workspace import Workspace

__all__ = ["MapView", "ReportView", "SelectionManager", "Workspace", "selection_manager", "view_manager"]
