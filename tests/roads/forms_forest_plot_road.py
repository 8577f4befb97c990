"""Every control inside the form of the forest plot design documentation is pressed; see forms_mp08_road.py."""

from form_walks import walk_group

HOSTS = ["standalone"]
TIMEOUT = 1500


async def road(host):
    await walk_group(host, "forest_plot")
