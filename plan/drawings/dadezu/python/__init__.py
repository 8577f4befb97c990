"""Support for the drawing scripts that run in a host with the axipy interface."""
