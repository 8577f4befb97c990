"""Every control inside the forms of the boundary plans (version 08) is pressed, on an empty document and on the
example; what was entered survives a save and a reopening, and a cancelled picker changes nothing."""

from form_walks import walk_group

HOSTS = ["standalone"]
TIMEOUT = 1500


async def road(host):
    await walk_group(host, "mp08")
