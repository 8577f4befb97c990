"""Drawings of printed documents in QGIS, and the editor in which the user finishes them. See docs/qgis-drawings.md."""
