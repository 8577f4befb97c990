#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/ui.h"
#include "framework/ui/dialog.h"
#include "framework/ui/guide.h"
#include "plan/editor/commands/commands.h"
#include "plan/editor/editor_window.h"
#include "plan/editor/widgets.h"
#include "plan/form/form.h"

#include <QLabel>
#include <QRegularExpression>

namespace kivo {

void showHelp(Ui& ui, const QString& page, const QString& anchor) {
    showGuide(ui, productPath("Help/" + page), anchor);
}

QString editorHelpAnchor(TfrmTPlan& editor) {
    const std::vector<TPageDef>& pages = editor.document().pages();
    const int shown = editor.form().currentPage();
    if (shown < 0 || shown >= std::ssize(pages))
        return {};
    // A heading of the guide named as the page is its part.
    static const QRegularExpression heading(R"re(<h2 id="([^"]+)">([^<]+)</h2>)re");
    const QString guide = QString::fromUtf8(readFile(productPath("Help/editor.html")));
    for (auto matches = heading.globalMatch(guide); matches.hasNext();) {
        const QRegularExpressionMatch match = matches.next();
        if (match.captured(2).trimmed() == pages[shown].caption.trimmed())
            return match.captured(1);
    }
    return {};
}

void showAbout() {
    Dialog dialog("about", "О программе", 400);
    dialog.cancelButton().hide();
    dialog.body().addWidget(new QLabel("<h2>Вермарк Киво</h2>Версия " KIVO_VERSION));
    dialog.body().addWidget(wrappedLabel(&dialog, "Подготовка, проверка, подписание и печать электронных документов "
                                                  "для кадастрового учета и лесного хозяйства."));
    dialog.run();
}

} // namespace kivo
