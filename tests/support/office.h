#pragma once

// Files made by LibreOffice itself, as a user's would be.

#include "framework/core/process.h"
#include "tests/support/environment.h"

#include <QUrl>

namespace kivo::test {

/// Runs LibreOffice without a window in a profile of its own below `folder`; Russian names need a UTF-8 locale, and a
/// run that hangs is stopped.
inline ProcessResult runOffice(const TempFolder& folder, const QStringList& arguments) {
    ProcessOptions options;
    options.environment.insert("LC_ALL", "C.UTF-8");
    options.timeLimitMs = 120000;
    const QString profile = QUrl::fromLocalFile(folder.path("profile")).toString(QUrl::FullyEncoded);
    return ExecProcess("soffice", QStringList{"--headless", "-env:UserInstallation=" + profile} + arguments, options);
}

} // namespace kivo::test
