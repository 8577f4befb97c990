#include "framework/xml/net.h"

#include "framework/core/errors.h"
#include "framework/core/text.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace kivo {
namespace {

constexpr qint64 blockSize = 10240;
constexpr int progressInterval = 500;
constexpr int silenceLimit = 60000; // a server that says nothing for a minute has gone

/// Raises dtDisconnect and dtClose however the transfer ends.
class Session {
public:
    explicit Session(const TgxDownloadEvent& event) : event_(event) { tell(TgxDownloadEventType::dtOpen, 0); }
    ~Session() {
        if (connected_)
            tell(TgxDownloadEventType::dtDisconnect, bytesRead);
        tell(TgxDownloadEventType::dtClose, 0);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool tell(TgxDownloadEventType type, qint64 data) const {
        return !event_ || event_(type, static_cast<quint32>(qMin<qint64>(data, std::numeric_limits<quint32>::max())));
    }
    void connect() {
        connected_ = true;
        tell(TgxDownloadEventType::dtConnect, 0);
    }

    qint64 bytesRead = 0;

private:
    const TgxDownloadEvent& event_;
    bool connected_ = false;
};

/// Waits in a local loop until the reply has more to give or is done; never runs our callbacks from inside Qt.
bool waitForData(QNetworkReply& reply) {
    if (reply.bytesAvailable() > 0 || reply.isFinished())
        return true;
    QEventLoop loop;
    QTimer silence;
    silence.setSingleShot(true);
    QObject::connect(&reply, &QNetworkReply::readyRead, &loop, &QEventLoop::quit);
    QObject::connect(&reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&silence, &QTimer::timeout, &loop, &QEventLoop::quit);
    silence.start(silenceLimit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return reply.bytesAvailable() > 0 || reply.isFinished();
}

QString failure(const QNetworkReply& reply, const QString& url) {
    return "Ошибка: " + reply.errorString() + "\n\n" + Format("Источник: '%s'.", url);
}

} // namespace

QString ExtractURLPath(const QString& url) {
    QStringList items = StrToList(url, "/", true, true);
    QString path;
    if (items.size() >= 2) {
        items.removeLast();
        for (const QString& item : items)
            path += (path.isEmpty() ? QString() : QString("/")) + item;
    }
    return path.endsWith('/') ? path : path + '/';
}

bool IsUrl(const QString& text) {
    const QString lower = text.toLower();
    if (lower.size() < 5 || lower.endsWith('.'))
        return false;
    if (lower.startsWith("www.") || (lower.startsWith("news:") && lower.size() > 6))
        return true;
    if (lower.startsWith("mailto:")) {
        const int at = lower.indexOf('@') + 1, dot = lower.indexOf('.') + 1;
        if (at > 1 && dot > 4 && dot > at + 1)
            return true;
    }
    if (lower.contains("https://") || lower.contains("http://"))
        return true;
    if (lower.contains("ftp://") && lower.size() > 10) {
        const int dot = lower.indexOf('.') + 1;
        if (dot > 7 || dot == 0)
            return true;
    }
    return false;
}

bool DownloadFile(const QString& url, QIODevice& stream, const TgxDownloadEvent& event) {
    Session session(event);
    if (!QCoreApplication::instance())
        throw EgxCommonException("Нет соединения.");
    QNetworkAccessManager manager;
    session.connect();
    QNetworkRequest request(QUrl::fromUserInput(url));
    request.setHeader(QNetworkRequest::UserAgentHeader, "Ortelion");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(manager.get(request));

    // Opening the address: wait for the headers, or the end of a failed request.
    while (!reply->isFinished() && !reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() &&
           reply->bytesAvailable() == 0)
        if (!waitForData(*reply))
            break;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if ((reply->isFinished() && reply->error() != QNetworkReply::NoError) || status >= 400 ||
        (!reply->isFinished() && reply->bytesAvailable() == 0 && status == 0)) {
        reply->abort();
        throw EgxCommonException(failure(*reply, url));
    }

    session.tell(TgxDownloadEventType::dtBeginDownload,
                 qMax<qint64>(0, reply->header(QNetworkRequest::ContentLengthHeader).toLongLong()));
    QElapsedTimer sinceReport;
    sinceReport.start();
    for (;;) {
        if (!waitForData(*reply)) {
            reply->abort();
            return false; // silent for too long
        }
        const QByteArray block = reply->read(blockSize);
        if (block.isEmpty()) {
            if (reply->isFinished())
                return reply->error() == QNetworkReply::NoError;
            continue;
        }
        session.bytesRead += block.size();
        if (stream.write(block) != block.size()) {
            reply->abort();
            throw EgxCommonException("Ошибка при записи в поток.");
        }
        if (sinceReport.elapsed() > progressInterval) {
            sinceReport.restart();
            if (!session.tell(TgxDownloadEventType::dtDownload, session.bytesRead)) {
                reply->abort();
                return false;
            }
        }
    }
}

} // namespace kivo
