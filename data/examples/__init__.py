"""One example for each document kind. Every person, organisation and number in them is invented."""
from . import boundary_plan, map_plan, parcel_schema, technical_plan


def all_examples():
    """{name of the kind: values}"""
    return {**boundary_plan.EXAMPLES, **technical_plan.EXAMPLES, **parcel_schema.EXAMPLES, **map_plan.EXAMPLES}
