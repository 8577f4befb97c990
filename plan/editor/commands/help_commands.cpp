#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/process.h"
#include "framework/core/text.h"
#include "framework/core/ui.h"
#include "framework/ui/dialog.h"
#include "framework/ui/placement.h"
#include "plan/editor/commands/commands.h"
#include "plan/editor/widgets.h"

#include <QBoxLayout>
#include <QDesktopServices>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QUrl>

namespace kivo {

namespace {

/// Whether the desktop names a program for web pages; without one, opening a page "succeeds" and shows nothing.
bool desktopHasBrowser() {
    try {
        const ProcessResult found = ExecProcess("xdg-mime", {"query", "default", "text/html"}, {.timeLimitMs = 5000});
        return found.exitCode == 0 && !found.output.trimmed().isEmpty();
    } catch (const EgxException&) {
        return false;
    }
}

/// A page of the guide as the text browser reads it: its style sheet given to the document, as the browser's reader
/// takes an unclosed <link> for an element holding the rest of the page.
void showPage(QTextBrowser& window, const QString& file) {
    static const QRegularExpression link(R"(<link[^>]*>)", QRegularExpression::CaseInsensitiveOption);
    QString page = QString::fromUtf8(readFile(file));
    page.remove(link);
    const QString css = joinPath(ExtractFilePath(file), "style.css");
    window.document()->setDefaultStyleSheet(FileExists(css) ? QString::fromUtf8(readFile(css)) : QString());
    window.setSearchPaths({ExtractFilePath(file)});
    window.setHtml(page);
    window.setProperty("page", file);
    window.setWindowTitle(window.documentTitle());
}

/// The guide in a window of ours, one for all its pages, which lives beside the editor until it is closed.
void showInOwnWindow(const QString& file) {
    static QPointer<QTextBrowser> window;
    if (!window) {
        window = new QTextBrowser(hostWindow());
        window->setWindowFlag(Qt::Window);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setObjectName("helpWindow");
        window->setOpenLinks(false);
        resizeScaled(*window, 820, 640);
        centerWindow(*window, dialogParent()); // on the editor that asked for it
        QObject::connect(window, &QTextBrowser::anchorClicked, window, [](const QUrl& url) {
            const QString target = url.isRelative()
                                       ? joinPath(ExtractFilePath(window->property("page").toString()), url.path())
                                       : url.toLocalFile();
            if (url.path().isEmpty() && url.hasFragment())
                window->scrollToAnchor(url.fragment());
            else if (target.endsWith(".html") && FileExists(target)) {
                showPage(*window, target);
                if (url.hasFragment())
                    window->scrollToAnchor(url.fragment());
            } else
                QDesktopServices::openUrl(url);
        });
    }
    showPage(*window, file);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

void showHelp(Ui& ui, const QString& page) {
    const QString file = productPath("Help/" + page);
    if (!FileExists(file))
        throw EgxException(Format("Не удалось открыть справку \"%s\".", file));
    if (!desktopHasBrowser() || !ui.openDocument(file))
        showInOwnWindow(file);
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
