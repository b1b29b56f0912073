/*
 * Serves the assets/avelko folder under a root directory over HTTP on the loopback address, as a
 * JSON listing whose entries carry name, path, sha, size, url, download_url and type, plus raw
 * downloads of the files in it. accept hands each new socket to readFrom, which buffers the bytes
 * in pendingInput until the request head is complete. It then answers that one request through
 * handle and closes the connection. handle sends GET and HEAD either to listing or to file,
 * depending on whether the path equals listingPath or starts with filesPath.
 */
#include "catalogue_server.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpSocket>
#include <QUrl>
#include <nlohmann/json.hpp>

namespace avelko {

namespace {

using Json = nlohmann::ordered_json;

// Bytes buffered without a blank line; past this a request is answered with 431.
constexpr qsizetype maxHeadSize = 16 * 1024;

// Any status not listed here gets the Internal Server Error phrase.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 431: return "Request Header Fields Too Large";
    default: return "Internal Server Error";
    }
}

/// The object id git gives a file's content, as the contents API reports it.
QByteArray blobSha(const QByteArray& content)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // Git hashes a header of the form "blob <size>" plus a NUL byte, then the bytes; a 5-byte file
    // hashes "blob 5", NUL, then its 5 bytes.
    hash.addData("blob " + QByteArray::number(content.size()) + '\0');
    hash.addData(content);
    return hash.result().toHex();
}

// Refuses ".", "..", both separators and NUL, so the name can only name an entry directly inside
// the folder.
bool isPlainName(const QString& name)
{
    return name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !name.contains(QChar(0));
}

}  // namespace

CatalogueServer::CatalogueServer(QString root, QObject* parent) : QObject(parent), root(std::move(root))
{
    connect(&server, &QTcpServer::newConnection, this, &CatalogueServer::accept);
}

// Binds to the loopback address only; with port 0 the system picks a free port.
bool CatalogueServer::listen(quint16 port) { return server.listen(QHostAddress::LocalHost, port); }

QString CatalogueServer::listingUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(QLatin1String(listingPath));
}

QString CatalogueServer::filesUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(QLatin1String(filesPath));
}

QString CatalogueServer::folder() const { return QDir(root).filePath(QStringLiteral("assets/avelko")); }

void CatalogueServer::accept()
{
    // Takes every pending connection. Each socket's buffer is dropped on disconnect, and
    // deleteLater defers freeing the socket until control is back in the event loop.
    while (QTcpSocket* socket = server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            pendingInput.remove(socket);
            socket->deleteLater();
        });
    }
}

void CatalogueServer::readFrom(QTcpSocket* socket)
{
    // operator[] creates an empty buffer on the first data from a socket.
    QByteArray& input = pendingInput[socket];
    input += socket->readAll();
    const qsizetype headEnd = input.indexOf("\r\n\r\n");
    Reply reply;
    QByteArray method;
    if (headEnd < 0) {
        if (input.size() <= maxHeadSize)
            return;  // wait for the rest of the head
        reply = {431, "text/plain", "Request head too large\n"};
    } else {
        // The request line is the text before the first CRLF, split on spaces; anything but three
        // parts is a 400.
        const QList<QByteArray> requestLine = input.left(input.indexOf("\r\n")).split(' ');
        if (requestLine.size() == 3) {
            method = requestLine.at(0);
            reply = handle(method, requestLine.at(1));
        } else {
            reply = {400, "text/plain", "Bad request\n"};
        }
    }
    input.clear();
    // One request per connection: whatever else was sent is ignored.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);

    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    head += "Content-Type: " + reply.contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    if (reply.status == 405)
        head += "Allow: GET, HEAD\r\n";
    head += "Connection: close\r\n\r\n";
    // A HEAD reply keeps the Content-Length of the body it leaves out.
    socket->write(method == "HEAD" ? head : head + reply.body);
    // Closes once the queued reply is written; the disconnected handler then frees the socket.
    socket->disconnectFromHost();
}

CatalogueServer::Reply CatalogueServer::handle(const QByteArray& method, const QByteArray& target) const
{
    if (method != "GET" && method != "HEAD")
        return {405, "text/plain", "Only GET and HEAD\n"};
    // The query string is dropped, so "/x?y" routes as "/x".
    const QByteArray path = target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
    if (path == listingPath || path == QByteArray(listingPath) + '/')
        return listing();
    // The rest of the path is the percent-encoded file name.
    if (path.startsWith(filesPath))
        return file(path.mid(qstrlen(filesPath)));
    return {404, "text/plain", "Not found\n"};
}

CatalogueServer::Reply CatalogueServer::listing() const
{
    const QDir dir(folder());
    if (!dir.exists())
        return {404, "text/plain", "No catalogue folder\n"};

    Json entries = Json::array();
    bool hasFolder = false;
    // Symbolic links are left out of the listing, and entries are sorted by name.
    const QFileInfoList infos = dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    auto add = [&](const QString& name, bool isFile, const QByteArray& content) {
        const std::string fileName = name.toStdString();
        Json entry;
        entry["name"] = fileName;
        entry["path"] = "assets/avelko/" + fileName;
        // A folder has no content to hash, so its sha is the SHA-1 of its name.
        entry["sha"] = isFile ? blobSha(content).toStdString()
                              : QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().toStdString();
        entry["size"] = isFile ? content.size() : 0;
        entry["url"] = (listingUrl() + QLatin1Char('/') + name).toStdString();
        entry["download_url"] = isFile ? Json((filesUrl() + name).toStdString()) : Json(nullptr);
        entry["type"] = isFile ? "file" : "dir";
        entries.push_back(std::move(entry));
    };
    for (const QFileInfo& info : infos) {
        if (info.isDir()) {
            hasFolder = true;
            add(info.fileName(), false, {});
        } else {
            QFile content(info.filePath());
            // A file that cannot be opened is left out of the listing without an error.
            if (!content.open(QIODevice::ReadOnly))
                continue;
            add(info.fileName(), true, content.readAll());
        }
    }
    // Clients must skip folders; make sure there is always one to skip.
    if (!hasFolder)
        add(QStringLiteral("images"), false, {});

    return {200, "application/json; charset=utf-8", QByteArray::fromStdString(entries.dump(2)) + '\n'};
}

CatalogueServer::Reply CatalogueServer::file(const QByteArray& encodedName) const
{
    // Decoded before the checks, so an encoded separator such as %2F is still refused.
    const QString name = QUrl::fromPercentEncoding(encodedName);
    if (name.isEmpty())
        return {404, "text/plain", "Not found\n"};
    if (!isPlainName(name))
        return {403, "text/plain", "Forbidden\n"};

    // isFile follows links, so a link to a file passes here; the canonical check below then
    // compares the folder it really lives in. A link to a file outside gives a different folder
    // and a 403.
    const QFileInfo info(QDir(folder()).filePath(name));
    if (!info.isFile())
        return {404, "text/plain", "Not found\n"};
    // A link inside the folder must not lead out of it.
    if (QFileInfo(info.canonicalFilePath()).absolutePath() != QDir(folder()).canonicalPath())
        return {403, "text/plain", "Forbidden\n"};

    QFile content(info.filePath());
    if (!content.open(QIODevice::ReadOnly))
        return {404, "text/plain", "Not found\n"};
    // The content type is chosen by the .json extension only.
    const QByteArray type = name.endsWith(QLatin1String(".json")) ? "application/json" : "application/octet-stream";
    return {200, type, content.readAll()};
}

}  // namespace avelko
