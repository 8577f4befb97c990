"""Every control inside the form of the timber valuation is pressed; see forms_mp08_road.py. Its stand grid keeps
its tables in the GIS, so it walks where the MapInfo layer serves them."""

from form_walks import walk_group

HOSTS = ["mapinfo"]
TIMEOUT = 1500


async def road(host):
    await walk_group(host, "valuation")
