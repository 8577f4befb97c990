"""The document kinds, in the order of the list that the user chooses from."""
from . import boundary_plan, forest_declarations, forest_plot_design, forest_project, interacting_objects, map_plan, parcel_schema, servitude, technical_plan, territory_plan, valuation


def all_kinds():
    modules = [boundary_plan, technical_plan, parcel_schema, servitude, map_plan, territory_plan, interacting_objects,
               forest_project, forest_plot_design, forest_declarations, valuation]
    return [kind for module in modules for kind in module.kinds()]
