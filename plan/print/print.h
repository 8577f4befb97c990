#pragma once

#include "plan/print/context.h"

namespace kivo {

/// Whether the document's kind has printed forms.
bool hasPrintDescription(const Document& form);

/// One print: lets the user choose a form, unless `formLink` is set, and produces it.
void Execute(TObjPrint& print);

/// The editor's two print commands for one open document.
class PrintSession {
public:
    PrintSession(Document& form, Ui& ui, PrintExtensions extensions = {});

    /// False, after telling the user, when the kind has no forms.
    bool confirm();
    /// One run for each cadastral quarter, or a single one when there are none; only the first shows the menu, and
    /// asks, once a form is chosen, whether an earlier print is to be replaced.
    void print(const QStringList& quarters = {});
    /// Renews the drawings of the last print after they were edited in the GIS.
    void redraw();

    /// Null until something was printed.
    TObjPrint* last() const { return last_.get(); }

private:
    Document& form_;
    Ui& ui_;
    PrintExtensions extensions_;
    std::unique_ptr<TObjPrint> last_;
};

} // namespace kivo
