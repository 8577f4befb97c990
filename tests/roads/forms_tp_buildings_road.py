"""Every control inside the forms of the technical plans of buildings is pressed; see forms_mp08_road.py."""

from form_walks import walk_group

HOSTS = ["standalone"]
TIMEOUT = 1500


async def road(host):
    await walk_group(host, "tp_buildings")
