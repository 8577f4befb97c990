"""A document with an address is made, saved and found again; defaults and settings outlive the host."""

from editor_steps import field, field_menu, new_document
from road import Qt, QtWidgets

STARTS = 2
KIND = "Межевой план (08): образование участков"
COORD_SYSTEM = "/MP/CoordSystems/CoordSystem/@Name"
ADDRESS = "Российская Федерация, Тверская область, р-н Условный, с Пробное, ул Полевая, д №7"


async def enter_address(host, editor):
    await host.enter(editor, "pages", "Образуемые участки")
    await host.click(editor, "FormParcels_AddBtn")
    await host.key(field(editor, "/MP/NewParcel/Address"), Qt.Key_F4)
    dialog = await host.window("addressDialog")
    await host.click(dialog, "kladr")
    await host.message("Не найдена локальная копия КЛАДР", QtWidgets.QMessageBox.Yes)
    picker = await host.window("kladrPicker")
    for name in ("Тверская", "Условный", "Пробное", "Полевая"):
        await host.enter(picker, "entries", name)
        await host.key(host.find(picker, "entries"), Qt.Key_Right)
    await host.click(picker, "ok")
    await host.closed("kladrPicker")
    await host.enter(dialog, "Level1", "#7")
    await host.enter(dialog, "Level1Type", 1)
    host.screenshot("address")
    await host.click(dialog, "ok")
    await host.idle()


async def reopen_from_manager(host):
    await host.menu("kivoEditor")
    manager = await host.window("manager")
    documents = host.find(manager, "documents")
    [kind] = documents.findItems("Межевой план", Qt.MatchStartsWith)
    assert kind.child(0).text(2) == str(host.home / "Заказ 1")
    documents.setCurrentItem(kind.child(0))
    host.screenshot("manager", manager)
    await host.click(manager, "ok")
    await host.idle()
    editor = await host.window("editorWindow")
    await host.enter(editor, "pages", "Образуемые участки")
    assert field(editor, "/MP/NewParcel/Address").text() == ADDRESS
    return editor


async def close_editor(host, editor):
    await host.close(editor)
    await host.closed("editorWindow")


async def first_start(host):
    editor = await new_document(host, KIND)
    await host.enter(field(editor, COORD_SYSTEM), None, "МСК-69, зона 2")
    await field_menu(host, field(editor, COORD_SYSTEM).lineEdit(), "saveDefault")
    await field_menu(host, field(editor, COORD_SYSTEM).lineEdit(), "autoLoad")
    host.screenshot("editor")

    await host.click(editor, "settings")
    settings = await host.window("settingsDialog")
    await host.enter(settings, "cmbRound", "не округлять")
    host.find(settings, "pages").setCurrentIndex(2)
    await host.enter(settings, "txtPolPos", "0,07")
    host.screenshot("settings", settings)
    await host.click(settings, "ok")
    await host.idle()

    await enter_address(host, editor)
    await host.close(host.main_window)
    await host.message("Сохранить измененные данные?", QtWidgets.QMessageBox.Cancel)
    await host.idle()
    assert editor.isVisible() and host.main_window.isVisible()

    (host.home / "Заказ 1").mkdir()
    await host.click(editor, "save")
    await host.choose_file(host.home / "Заказ 1")
    await host.idle()
    await close_editor(host, editor)
    await reopen_from_manager(host)  # and the host closes with the editor open


async def second_start(host):
    await reopen_from_manager(host)
    editor = await new_document(host, KIND)
    assert field(editor, COORD_SYSTEM).currentText() == "МСК-69, зона 2"
    await host.click(editor, "settings")
    settings = await host.window("settingsDialog")
    assert host.find(settings, "cmbRound").currentIndex() == 1 and host.find(settings, "txtPolPos").text() == "0.07"
    assert host.find(settings, "cmbGIS").currentText() == ("Quantum GIS (QGIS)" if host.name == "qgis" else "Дадезу")
    await host.close(settings)
    await host.idle()
    await close_editor(host, editor)

    await host.menu("kivoEditorAbout")
    about = await host.window("about")
    host.screenshot("about", about)
    await host.click(about, "ok")


async def road(host):
    await (first_start, second_start)[host.start](host)
