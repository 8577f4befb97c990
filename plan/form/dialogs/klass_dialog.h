#pragma once

#include "framework/ui/dialog.h"
#include "plan/form/sections/table_bar.h"

#include <functional>

class QLineEdit;

namespace kivo {

/// The frame that the classifier tree, the pick list, the nested table and the long-text editor share.
class TfrmKlass : public Dialog {
public:
    TfrmKlass(Ui& ui, const QString& caption, int width, int height);

    /// The picture buttons of the bottom strip.
    TableBar& tools() { return *tools_; }
    /// Adds the search panel, whose layout it returns. `find` gets the trimmed text, never empty, and the direction.
    QHBoxLayout& addSearch(std::function<void(const QString& text, bool forwards)> find);

    /// Asked when the user presses "OK"; false keeps the dialog open.
    std::function<bool()> canAccept;
    void accept() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    Ui& ui_;
    TableBar* tools_;
    QLineEdit* FindTxt = nullptr;
};

} // namespace kivo
