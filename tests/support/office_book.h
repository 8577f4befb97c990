#pragma once

// Books that LibreOffice itself writes, for the readers to be held against.

#include "tests/support/test.h"

namespace kivo::test {

/// The book stored again by LibreOffice as a book of the target's extension (".xlsx", ".xls" or ".ods"); with a
/// password encrypted as its own program encrypts it: an XLSX book becomes an encrypted package in a compound file,
/// an XLS book encrypts its streams, an ODS package its files. `profile` is a folder for LibreOffice's own settings.
inline QString storedByOffice(const QString& book, const QString& target, const QString& profile,
                              const QString& password = {}) {
    QStringList arguments = {sourcePath("tests/support/office_open.py"), book, profile, "--save-as", target};
    if (!password.isEmpty())
        arguments << "--password" << password;
    const ProcessResult made = runTool("/usr/bin/python3", arguments);
    EXPECT_EQ(made.exitCode, 0) << made.output.toStdString() << made.errors.toStdString();
    return target;
}

} // namespace kivo::test
