"""Every control inside the forms of the forest development projects is pressed; see forms_mp08_road.py."""

from form_walks import walk_group

HOSTS = ["standalone"]
TIMEOUT = 1500


async def road(host):
    await walk_group(host, "forest_projects")
