#pragma once

#include <QString>

namespace kivo {

class Ui;

/// Whether the desktop names a program for files of this type, as "text/html" or "inode/directory": without one,
/// opening a file "succeeds" and shows nothing.
bool desktopOpens(const QString& mimeType);

/// The type by which the desktop opens a file: its content's, as `xdg-open` asks, so that a page saved under a
/// document's name is a page.
QString desktopType(const QString& file);

/// Whether the desktop has a program that would show this file or folder: a program for its type, or a browser to
/// fall back on. Without one, the desktop takes the file and shows nothing.
bool desktopShows(const QString& file);

/// Shows a page of the guide, an HTML file, at the heading `anchor` when one is given: in the program that the desktop
/// names for it, or in a window of ours where the desktop has none. A page that is not there is an error that names
/// it.
void showGuide(Ui& ui, const QString& file, const QString& anchor = {});

/// Shows a folder in the desktop's file manager, or says why it cannot and where the folder is.
void showFolderOrSay(Ui& ui, const QString& folder);

} // namespace kivo
