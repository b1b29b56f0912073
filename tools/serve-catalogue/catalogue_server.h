#pragma once
/// @file Serves a folder of aircraft definitions the way the online catalogue does, on 127.0.0.1.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

namespace avelko {

/// @brief Answers the catalogue listing and the file downloads from <root>/assets/avelko.
///
/// GET <listingPath> gives a contents-API-like JSON array (files, folders, and a folder entry
/// even when the folder has none); GET <filesPath><name> gives the file, any query ignored.
/// Names that leave the folder are refused; everything else is 404.
class CatalogueServer : public QObject {
    Q_OBJECT
public:
    static constexpr const char* listingPath = "/repos/avelko/catalogue/contents/assets/avelko";
    static constexpr const char* filesPath = "/assets/avelko/";

    /// @param root the folder that holds assets/avelko
    explicit CatalogueServer(QString root, QObject* parent = nullptr);

    /// @brief Listens on 127.0.0.1; port 0 picks a free one.
    bool listen(quint16 port);
    QString errorString() const { return server.errorString(); }
    bool addressInUse() const { return server.serverError() == QAbstractSocket::AddressInUseError; }
    quint16 port() const { return server.serverPort(); }

    QString listingUrl() const;
    QString filesUrl() const;

private:
    struct Reply {
        int status = 200;
        QByteArray contentType;
        QByteArray body;
    };

    void accept();
    void readFrom(QTcpSocket* socket);
    Reply handle(const QByteArray& method, const QByteArray& target) const;
    Reply listing() const;
    Reply file(const QByteArray& encodedName) const;
    QString folder() const;

    QString root;
    QTcpServer server;
    QHash<QTcpSocket*, QByteArray> pendingInput;
};

}  // namespace avelko
