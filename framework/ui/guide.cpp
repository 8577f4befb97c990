#include "framework/ui/guide.h"

#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/process.h"
#include "framework/core/text.h"
#include "framework/core/ui.h"
#include "framework/ui/placement.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMimeDatabase>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QUrl>

namespace kivo {
namespace {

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

/// The guide in a window of ours, one for all its pages, which lives beside the window that asked for it until it is
/// closed.
void showInOwnWindow(const QString& file, const QString& anchor) {
    static QPointer<QTextBrowser> window;
    // Asked for from a modal window, as the importer's dialog is, the guide belongs to it: that window would otherwise
    // keep it behind itself and out of reach of the mouse and the keys.
    QWidget* owner = QApplication::activeModalWidget() ? dialogParent() : hostWindow();
    if (window && window->parentWidget() != owner) {
        window->setParent(owner, window->windowFlags());
        centerWindow(*window, owner);
    }
    if (!window) {
        window = new QTextBrowser(owner);
        window->setWindowFlag(Qt::Window);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setObjectName("helpWindow");
        window->setOpenLinks(false);
        resizeScaled(*window, 820, 640);
        centerWindow(*window, dialogParent()); // on the window that asked for it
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
    if (!anchor.isEmpty())
        window->scrollToAnchor(anchor);
    else
        window->moveCursor(QTextCursor::Start);
}

} // namespace

bool desktopOpens(const QString& mimeType) {
    try {
        const ProcessResult found = ExecProcess("xdg-mime", {"query", "default", mimeType}, {.timeLimitMs = 5000});
        return found.exitCode == 0 && !found.output.trimmed().isEmpty();
    } catch (const EgxException&) {
        return false;
    }
}

QString desktopType(const QString& file) {
    try {
        const ProcessResult found = ExecProcess("xdg-mime", {"query", "filetype", file}, {.timeLimitMs = 5000});
        if (const QString type = QString::fromUtf8(found.output).section(';', 0, 0).trimmed();
            found.exitCode == 0 && !type.isEmpty())
            return type;
    } catch (const EgxException&) {
        // A desktop without its tools: the content tells the type as it would.
    }
    return QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchContent).name();
}

bool desktopShows(const QString& file) {
    if (desktopOpens(desktopType(file)))
        return true;
    // What the desktop tries last for anything it has no program for.
    return !qEnvironmentVariable("BROWSER").isEmpty() || !QStandardPaths::findExecutable("x-www-browser").isEmpty();
}

void showGuide(Ui& ui, const QString& file, const QString& anchor) {
    if (!FileExists(file))
        throw EgxException(Format("Не удалось открыть справку \"%s\".", file));
    // The desktop opens a page by what it holds, whatever its name says; with no browser it would show nothing.
    if (!desktopShows(file))
        return showInOwnWindow(file, anchor);
    if (anchor.isEmpty() ? !ui.openDocument(file) : !QDesktopServices::openUrl([&] {
            QUrl url = QUrl::fromLocalFile(file);
            url.setFragment(anchor);
            return url;
        }()))
        showInOwnWindow(file, anchor);
}

void showFolderOrSay(Ui& ui, const QString& folder) {
    if (!DirectoryExists(folder))
        ui.Note(Format("Папка не найдена: %s", folder), DialogType::Error);
    else if (!desktopOpens("inode/directory") || !ui.ShowFolder(folder))
        ui.Note(Format("Не удалось показать папку: на компьютере нет программы, которая показывает папки. "
                       "Откройте её сами: %s",
                       folder));
}

} // namespace kivo
