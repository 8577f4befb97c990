#pragma once

#include <QString>

#include <functional>

class QIODevice;

/// Web addresses and the download of one of them.
namespace kivo {

enum class TgxDownloadEventType {
    dtOpen,
    dtClose,
    dtConnect,
    dtDisconnect,
    dtBeginDownload,
    dtDownload,
    dtEndDownload, ///< declared for callers; never raised
};

/// Told of every step of a download; false to a dtDownload stops it. `data` is a length or the bytes read so far.
using TgxDownloadEvent = std::function<bool(TgxDownloadEventType type, quint32 data)>;

/// The address without its last segment, ending with "/".
QString ExtractURLPath(const QString& url);
bool IsUrl(const QString& text);

/// Reads the whole resource into `stream`: true when it was read to its end, false when a read failed or the
/// callback stopped it. A failure to connect or to write raises EgxCommonException; the stream keeps what came.
bool DownloadFile(const QString& url, QIODevice& stream, const TgxDownloadEvent& event = {});

} // namespace kivo
