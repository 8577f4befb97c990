#pragma once

#include "plan/editor/editor_window.h"
#include "plan/editor/manager/manager.h"

#include <QPointer>

namespace kivo {

/// The editor inside a host: the manager, and at most one editor window, which frees itself when it is closed.
class Workspace {
public:
    explicit Workspace(Ui& ui) : ui_(ui) {}
    /// The host is leaving: unsaved changes are offered for saving one last time.
    ~Workspace();

    /// Shows the manager, then the editor with what the user chose there.
    void showManagerAndEditor();
    /// Opens the editor without the manager: on the document of the hand-off file, else on a new one.
    void showEditorAtOnce();
    /// The previous window stays when the user wants to go on with it, and when the document cannot be opened.
    void open(const DocumentChoice& choice);

    TfrmTPlan* editor() const { return editor_; }

private:
    Ui& ui_;
    QPointer<TfrmTPlan> editor_;
};

} // namespace kivo
