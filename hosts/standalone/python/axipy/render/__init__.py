"""Layers, maps and report pages."""

from .layers import CustomLabelEndType, CustomLabelProperties, CustomLabels, Label, Layer, VectorLayer
from .maps import Context, Map
from .reports import GeometryReportItem, MapReportItem, RasterReportItem, Report

__all__ = [
    "Context", "CustomLabelEndType", "CustomLabelProperties", "CustomLabels", "GeometryReportItem", "Label", "Layer",
    "Map", "MapReportItem", "RasterReportItem", "Report", "VectorLayer",
]  # fmt: skip
