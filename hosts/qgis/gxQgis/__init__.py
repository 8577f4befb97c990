"""Support for the drawing scripts that run in QGIS."""
