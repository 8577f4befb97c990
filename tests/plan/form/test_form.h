#pragma once

#include "plan/document/defaults/field_prompts.h"
#include "plan/form/form.h"
#include "plan/form/sections/section_view.h"
#include "tests/support/test_document.h"
#include "tests/support/windows.h"

#include <QMenu>

namespace kivo::test {

/// A document with its form on the screen.
class FormTest : public testing::Test {
protected:
    explicit FormTest(const QString& kindPath = "Test/Test.xml") : doc(TestDocument::Later(), kindPath) {}

    void open(const QString& description, FormExtensions extensions = {}, const EditorSettings& settings = {}) {
        doc.build(description, settings);
        prompts.emplace(QString(), doc->description().fFileSchema, doc.ui);
        doc->rememberValue = std::bind_front(&TFieldPrompts::CheckAndAdd, &*prompts);
        form.emplace(*doc, *prompts, doc.ui, std::move(extensions));
        form->resize(1366, 700);
        activate(*form);
    }

    template <typename Editor = QWidget>
    Editor& editor(const QString& path) {
        return dynamic_cast<Editor&>(*form->editorOf(doc[path]));
    }
    SectionView& grid(const QString& path) { return editor<SectionView>(path); }
    /// A part of a control, such as "AddBtn" or "label".
    template <typename Part = QWidget>
    Part& part(const QString& path, const QString& name) {
        return control<Part>(*form, doc[path].ControlName + "_" + name);
    }
    void push(const QString& path, const QString& button) { part<QAbstractButton>(path, button).click(); }

    /// A closed dialog leaves no window active on a screen without a window manager.
    void focus(const QString& path) {
        activate(*form);
        form->showControl(doc[path]);
    }

    /// Chooses an item of the grid's menu, and returns all the captions that the menu had.
    QStringList chooseFromMenu(QWidget& grid, const QString& caption) {
        QStringList captions;
        QTimer::singleShot(0, [&] {
            auto& menu = control<QMenu>(grid, "tableMenu");
            menu.close();
            for (QAction* action : menu.actions()) {
                captions << action->text();
                if (action->text() == caption)
                    action->trigger();
            }
        });
        Q_EMIT grid.customContextMenuRequested({});
        return captions;
    }

    TestDocument doc;
    std::optional<TFieldPrompts> prompts;
    std::optional<Form> form;
};

/// An XSD file with one enumeration.
inline QByteArray enumeration(const std::vector<std::pair<QString, QString>>& items) {
    QString text = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"><xs:simpleType><xs:restriction>)";
    for (const auto& [code, name] : items)
        text += QString(R"(<xs:enumeration value="%1"><xs:annotation><xs:documentation>%2</xs:documentation>)"
                        "</xs:annotation></xs:enumeration>")
                    .arg(code, name);
    return (text + "</xs:restriction></xs:simpleType></xs:schema>").toUtf8();
}

/// The rows of a table as "a|b c|d".
inline QString rowsOf(const Table& table) {
    QStringList rows;
    for (const Row& row : table.rows()) {
        QStringList cells;
        for (const Cell& cell : row)
            cells << V2S(cell);
        rows << cells.join('|');
    }
    return rows.join(' ');
}

} // namespace kivo::test
