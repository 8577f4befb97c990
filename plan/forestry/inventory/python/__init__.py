"""The forestry tools' Python side in the standalone host."""
