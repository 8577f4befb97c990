#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

/// ZIP archives with UTF-8 names and "/" separators. Failures raise EgxCommonException.
namespace kivo {

/// A file's content compressed as an archive's entry holds it.
struct DeflatedContent {
    QByteArray data;
    quint32 crc = 0;
    qint64 size = 0; ///< of the content
};

/// Compresses content piece by piece, as writeZip() compresses an entry, while the rest is still being written.
class ZipDeflater {
public:
    /// `quick` as for ZipEntry.
    explicit ZipDeflater(bool quick = false);
    ~ZipDeflater();
    ZipDeflater(const ZipDeflater&) = delete;
    ZipDeflater& operator=(const ZipDeflater&) = delete;

    void add(const QByteArray& piece);
    DeflatedContent finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

struct ZipEntry {
    QString name;
    QByteArray content;
    /// When given, the entry is streamed from this file instead.
    QString sourceFile;
    /// Without compression.
    bool stored = false;
    /// Compressed faster and a little less, for large generated text.
    bool quick = false;
    /// When given, the entry is this, compressed already; it is written as it stands.
    std::shared_ptr<const DeflatedContent> deflated;
};

/// Every file of the archive with its content, in stored order; "\" in names is read as "/". An archive whose files
/// unpack to more than `largest` bytes is refused as damaged.
std::vector<ZipEntry> readZip(const QString& path, qint64 largest = 1'000'000'000);

/// Replaces the archive; the old one survives any failure. `onProgress` gets 0 to 1 and may raise to cancel.
void writeZip(const QString& path, const std::vector<ZipEntry>& entries,
              const std::function<void(double)>& onProgress = {});

} // namespace kivo
