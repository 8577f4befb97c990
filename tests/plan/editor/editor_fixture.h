#pragma once

#include "plan/editor/workspace.h"
#include "tests/support/windows.h"

#include <QAction>

namespace kivo::test {

/// The editor on a small document kind of its own, with a scripted user behind the message boxes.
class Editor : public testing::Test {
protected:
    /// `extra` goes below the description's root.
    DocumentKind makeKind(const QString& extra = {}) {
        const QString description = R"(<Package Caption="Проба" PrintHeader="Проба" PrimaryXSDFile="a.xsd">
            <Designer><Interface>
                <Item Caption="Общие"><Item Caption="Документ">
                    <Item Caption="Папка" ControlType="ctOpenDialog" XPath="/D/WorkPath" ControlName="WorkPath"/>
                    <Item Caption="Имя" ControlType="ctTextEdit" XPath="/D/Name" required="true"/>
                </Item></Item>
                <Item Caption="Выделы"><Item Caption="Перечень">
                    <Item Caption="Выделы" ControlType="ctGrid" XPath="/D/Units">
                        <Column Caption="Квартал" ControlType="ctTextEdit" XPath="/D/Units/Unit/Quarter"/>
                    </Item>
                </Item></Item>
            </Interface></Designer>)" +
                                    extra + "</Package>";
        folder.write("Apps64/K/Tolerance.xml", R"(<ToleranceSettings><Methods>
            <Item Title="a" Value="2.5"><Item Title="a0" Value1="0.1"/><Item Title="a1" Value1="0.2"/></Item>
            <Item Title="b" Value="3.5"><Item Title="b0" Value1="0.5"/></Item>
            <Item Title="c" Value="2"><Item Title="c0" Value1="1"/></Item>
            <Item Title="d" Value="2"><Item Title="d0" Value1="5"/></Item>
            </Methods></ToleranceSettings>)");
        return {"Группа", "Проба", folder.write("Apps64/K/Kind.xml", description.toUtf8())};
    }

    TfrmTPlan& editor() { return *workspace.editor(); }
    QAction& action(const QString& name) { return control<QAction>(editor(), name); }
    std::function<void()> command(const QString& name) {
        return [this, name] { action(name).trigger(); };
    }

    TempFolder folder;
    ScriptedUi ui;
    Workspace workspace{ui};
};

} // namespace kivo::test
