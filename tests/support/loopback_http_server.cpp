#include "loopback_http_server.h"

#include <utility>

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

namespace avelko::testing {

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 307: return "Temporary Redirect";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(QObject* parent)
    : QObject(parent), defaultResponse(makeResponse(404, "text/plain", "Not Found"))
{
    connect(&server, &QTcpServer::newConnection, this, &LoopbackHttpServer::accept);
    server.listen(QHostAddress::LocalHost, 0);
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // Sockets are children of the server and go with it; stop their signals reaching us first.
    for (QTcpSocket* socket : server.findChildren<QTcpSocket*>())
        socket->disconnect(this);
}

bool LoopbackHttpServer::isListening() const { return server.isListening(); }

quint16 LoopbackHttpServer::port() const { return server.serverPort(); }

QString LoopbackHttpServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

void LoopbackHttpServer::setResponse(const QString& path, const Response& response)
{
    responses.insert(path, response);
}

void LoopbackHttpServer::setJson(const QString& path, const QByteArray& body)
{
    setResponse(path, makeResponse(200, "application/json", body));
}

LoopbackHttpServer::Response LoopbackHttpServer::makeResponse(int status, const QByteArray& contentType,
                                                              const QByteArray& body)
{
    Response response;
    response.status = status;
    response.contentType = contentType;
    response.body = body;
    return response;
}

void LoopbackHttpServer::setHolding(bool hold)
{
    holding = hold;
    if (!holding)
        releaseHeld();
}

void LoopbackHttpServer::releaseHeld()
{
    const auto waiting = std::exchange(held, {});
    for (const auto& [socket, path] : waiting) {
        if (socket)
            answer(socket, path);
    }
}

QStringList LoopbackHttpServer::requestTargets() const
{
    QStringList targets;
    for (const Request& request : received)
        targets.append(request.target);
    return targets;
}

int LoopbackHttpServer::openConnections() const
{
    int open = 0;
    for (const QTcpSocket* socket : server.findChildren<QTcpSocket*>())
        open += socket->state() == QAbstractSocket::ConnectedState ? 1 : 0;
    return open;
}

quint16 LoopbackHttpServer::unusedPort()
{
    // The port was free a moment ago and nothing listens on it once the probe is closed.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void LoopbackHttpServer::accept()
{
    while (QTcpSocket* socket = server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            pendingInput.remove(socket);
            socket->deleteLater();
        });
    }
}

void LoopbackHttpServer::readFrom(QTcpSocket* socket)
{
    QByteArray& input = pendingInput[socket];
    input += socket->readAll();
    const qsizetype headerEnd = input.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;  // the head is not complete yet

    const QList<QByteArray> lines = input.left(headerEnd).split('\n');
    input.clear();
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() < 2) {
        socket->disconnectFromHost();
        return;
    }

    Request request;
    request.target = QString::fromLatin1(requestLine.at(1));
    request.path = request.target.section(QLatin1Char('?'), 0, 0);
    received.append(request);

    if (holding)
        held.append({QPointer<QTcpSocket>(socket), request.path});
    else
        answer(socket, request.path);
}

void LoopbackHttpServer::answer(QTcpSocket* socket, const QString& path)
{
    const Response& response = responses.contains(path) ? responses[path] : defaultResponse;
    if (response.delivery == Delivery::nothing) {
        socket->disconnectFromHost();
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' '
                      + reasonPhrase(response.status) + "\r\n";
    if (!response.contentType.isEmpty())
        head += "Content-Type: " + response.contentType + "\r\n";
    for (const auto& [name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    const QByteArray half = response.body.left(response.body.size() / 2);
    switch (response.delivery) {
    case Delivery::whole:
    case Delivery::nothing:
        socket->write(head + response.body);
        socket->disconnectFromHost();
        break;
    case Delivery::cutMidBody:
        socket->write(head + half);
        socket->disconnectFromHost();
        break;
    case Delivery::stallMidBody:
        socket->write(head + half);  // and nothing more until the client gives up
        break;
    case Delivery::trickle:
        socket->write(head);
        trickle(socket, response.body, response.pieceInterval);
        break;
    }
}

void LoopbackHttpServer::trickle(QPointer<QTcpSocket> socket, QByteArray rest, int interval)
{
    QTimer::singleShot(interval, this, [this, socket, rest, interval] {
        if (!socket)
            return;
        constexpr qsizetype pieceBytes = 8;
        socket->write(rest.left(pieceBytes));
        if (rest.size() <= pieceBytes)
            socket->disconnectFromHost();
        else
            trickle(socket, rest.mid(pieceBytes), interval);
    });
}

}  // namespace avelko::testing
