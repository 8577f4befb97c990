#pragma once

#include "framework/core/process.h"

#include <QTemporaryDir>

#include <map>

namespace kivo::test {

/// A folder that is removed with its content; its name has a blank and Cyrillic letters.
class TempFolder {
public:
    TempFolder();
    QString path(const QString& name = {}) const;
    /// Writes a file, with the folders above it, and returns its path.
    QString write(const QString& name, const QByteArray& content) const;

private:
    QTemporaryDir folder_;
};

/// Every file below the folder, hidden ones too, with its bytes.
std::map<QString, QByteArray> everyFile(const QString& folder);

/// Points HOME and the XDG folders into a new empty folder. Every test starts with one of its own.
class PrivateHome {
public:
    PrivateHome();

private:
    TempFolder home_;
};

/// Until its end the process, and every program it starts, runs in the C locale, as a user's may.
class CLocale {
public:
    CLocale();
    ~CLocale();

private:
    QByteArray variable_ = qgetenv("LC_ALL");
};

/// Until its end the process runs on a desktop without its tools: PATH names an empty folder, so no program is found
/// to show a file, a folder or a page.
class NoDesktopTools {
public:
    NoDesktopTools();
    ~NoDesktopTools();

private:
    QByteArray path_ = qgetenv("PATH");
    TempFolder empty_;
};

/// Prepares the process for tests and benchmarks: the product's folder, and windows drawn offscreen.
void prepareProcess();

/// A file of this repository.
QString sourcePath(const QString& name);
/// A file of the agencies' public data, which lies beside the repository in ../shared/agency.
QString agencyPath(const QString& name = {});
bool haveAgencyData();
/// The forestry agency's schema of a project version as a copy in `folder` whose imports xmllint can follow (4.4
/// whole, 4.6 its main file with our modules); empty where the agency has none or its data is absent.
QString agencyProjectSchema(const TempFolder& folder, const QString& version);
/// The forestry agency's published schemas (its "forestry/xsd") as a copy in `folder` whose imports xmllint and our
/// tools can follow; the folder of the copy, or empty where the agency's data is absent.
QString agencyForestSchemas(const TempFolder& folder);

/// Runs an outside tool that judges our output.
ProcessResult runTool(const QString& program, const QStringList& arguments);

} // namespace kivo::test
