"""Steps of the forestry tools that roads and the example share."""

from editor_steps import field
from road import Qt


async def choose_forest_map(host, editor, root, page, border, layers):
    """Ticks the document's group "Лесоустроительная карта" on its page and chooses the border and the layers of
    units there, as a user does before "Загрузить лесные выдела из лесоустроительной карты"."""
    await host.enter(editor, "pages", page)
    await host.idle()
    group = field(editor, root + "/ProjectBorder")
    while not group.objectName().startswith("group_"):
        group = group.parentWidget()
    await host.enter(group, group.objectName() + "_check", True)
    await host.idle()
    await host.click(editor, "ProjectBorder_bt")
    await host.choose_file(border)
    await host.idle()
    table = field(editor, root + "/GraphicData")
    model = table.model()
    while model.rowCount() < len(layers):
        await host.click(editor, table.objectName() + "_AddBtn")
        await host.idle()
    for row, layer in enumerate(layers):
        model.setData(model.index(row, 2), str(layer), Qt.EditRole)
    await host.idle()
