"""Turns the sources of this folder into form descriptions, XSD files and examples."""
