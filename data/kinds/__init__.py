"""The document kinds, in the order of the list that the user chooses from."""
from . import boundary_plan, map_plan, parcel_schema, technical_plan


def all_kinds():
    return [*boundary_plan.kinds(), *technical_plan.kinds(), *parcel_schema.kinds(), *map_plan.kinds()]
