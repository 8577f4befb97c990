#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

/// ZIP archives with UTF-8 names and "/" separators. Failures raise EgxCommonException.
namespace kivo {

struct ZipEntry {
    QString name;
    QByteArray content;
    /// When given, the entry is streamed from this file instead.
    QString sourceFile;
    /// Without compression.
    bool stored = false;
    /// Compressed faster and a little less, for large generated text.
    bool quick = false;
};

/// Every file of the archive with its content, in stored order; "\" in names is read as "/". An archive whose files
/// unpack to more than `largest` bytes is refused as damaged.
std::vector<ZipEntry> readZip(const QString& path, qint64 largest = 1'000'000'000);

/// Replaces the archive; the old one survives any failure. `onProgress` gets 0 to 1 and may raise to cancel.
void writeZip(const QString& path, const std::vector<ZipEntry>& entries,
              const std::function<void(double)>& onProgress = {});

} // namespace kivo
