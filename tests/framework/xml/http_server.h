#pragma once

#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>

namespace kivo::test {

/// Serves fixed files over HTTP on localhost from the thread's own event loop; other paths answer 404.
class HttpServer {
public:
    HttpServer() {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(*socket); });
        });
    }

    /// The address of a path served from now on.
    QString serve(const QString& path, const QByteArray& content) {
        files_[path] = content;
        return url(path);
    }
    QString url(const QString& path) const {
        return QString("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }
    /// The paths asked for, in order.
    const QStringList& requests() const { return requests_; }

private:
    void answer(QTcpSocket& socket) {
        const QByteArray head = socket.readAll();
        const QString path = QString::fromUtf8(head.split(' ').value(1));
        requests_ << path;
        const auto found = files_.constFind(path);
        const QByteArray body = found == files_.constEnd() ? QByteArray("missing") : *found;
        socket.write((found == files_.constEnd() ? "HTTP/1.1 404 Not Found\r\n" : "HTTP/1.1 200 OK\r\n") +
                     QByteArray("Content-Length: ") + QByteArray::number(body.size()) +
                     "\r\nConnection: close\r\n\r\n" + body);
        // Closed once everything is written; deleted only then.
        QObject::connect(&socket, &QTcpSocket::disconnected, &socket, &QObject::deleteLater);
        socket.disconnectFromHost();
    }

    QTcpServer server_;
    QHash<QString, QByteArray> files_;
    QStringList requests_;
};

} // namespace kivo::test
