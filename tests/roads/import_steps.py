"""Steps in the import dialog."""


async def open_importer(host):
    await host.menu("kivoImport")
    return await host.window("frmImport")


async def choose_folder(host, dialog, folder):
    folder.mkdir(parents=True, exist_ok=True)
    await host.click(dialog, "MiBtn")
    await host.choose_file(folder)
    await host.until(lambda: str(folder) in host.find(dialog, "MiText").toPlainText(), "the output folder")


async def convert(host, dialog, extract, answer="Импорт успешно завершен."):
    await host.click(dialog, "XMLBtn")
    await host.choose_file(extract)
    await host.until(lambda: host.find(dialog, "XMLText").toPlainText() == str(extract), "the extract's name")
    await host.click(dialog, "OKBtn")
    await host.message(answer, seconds=120)


async def close_importer(host, dialog):
    await host.click(dialog, "CloseBtn")
    await host.idle()


async def import_extract(host, extract, folder):
    """Imports one extract from the menu to the closed dialog, and returns the table of its parcels."""
    dialog = await open_importer(host)
    await choose_folder(host, dialog, folder)
    await convert(host, dialog, extract)
    await close_importer(host, dialog)
    return next(folder.glob("Участки_*.tab"))
