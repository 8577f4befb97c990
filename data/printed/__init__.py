"""The printed forms of the document kinds: print descriptions and templates (docs/print-description.md)."""
from . import boundary_plan, forest_declaration, forest_documents, forest_plot_design, servitude, technical_plan, territories, territory_plan
from .form import Fields, render

# By the name of a kind, or else by the root element of its document.
FORMS = {
    "MP": boundary_plan.forms,
    "TP": technical_plan.forms,
    "MapPlan": territories.map_plan_forms,
    "MapPlanTerritory": territory_plan.forms,
    "TerritoryToGKN": territories.territory_forms,
    "SchemaParcels": territories.schema_forms,
    "ServitudeScheme": servitude.forms,
    "ForestDeclaration": forest_declaration.forms,
    "ForestDeclaration44": forest_declaration.forms,
    "ForestReproduction": forest_documents.report_forms,
    "ForestProtection": forest_documents.report_forms,
    "ForestFireSecurity": forest_documents.report_forms,
    "ForestTaxationDescriptionCuttingArea": forest_documents.cutting_area_forms,
    "ForestPlotDesignDocumentation": forest_plot_design.forms,
    "ForestDevelopmentProject": forest_documents.project_forms,
    "ForestDevelopmentProject46": forest_documents.project_forms,
}


def add_printed_forms(kind, description):
    """Adds the kind's print description; gives its templates by their names below "Шаблоны"."""
    forms = FORMS.get(kind.name) or FORMS.get(kind.first.root.name)
    files = render(forms(kind), description) if forms else {}
    forest_documents.add_scheme(kind, description)
    return files


def check_paths():
    """After all kinds: stops the build when a form prints a field that no kind has."""
    if unknown := Fields.asked - Fields.found:
        raise SystemExit("printed forms name unknown fields: " + ", ".join(sorted(unknown)))
