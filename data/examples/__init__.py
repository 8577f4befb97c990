"""One example for each document kind. Every person, organisation and number in them is invented."""
from . import (boundary_plan, forest_documents, forest_plot_design, forest_project, interacting_objects, map_plan, parcel_schema, servitude,
               technical_plan, territory_plan, valuation)


def all_examples():
    """{name of the kind: values}"""
    modules = [boundary_plan, technical_plan, parcel_schema, servitude, map_plan, territory_plan, interacting_objects,
               forest_project, forest_plot_design, forest_documents, valuation]
    return {name: values for module in modules for name, values in module.EXAMPLES.items()}
