#pragma once
/// @file A scriptable HTTP/1.1 server on 127.0.0.1 for tests.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

namespace avelko::testing {

/// @brief Serves scripted answers on 127.0.0.1 at a free port and records what it is asked.
///
/// Answers are chosen by path (the query string is ignored); a path without a script gets the
/// default answer (404). Every connection is closed after its one answer, unless the answer is
/// scripted to stall.
class LoopbackHttpServer : public QObject {
    Q_OBJECT
public:
    /// @brief How an answer travels.
    enum class Delivery {
        whole,        ///< head and body at once, then the connection is closed
        nothing,      ///< the connection is closed without a byte of answer
        cutMidBody,   ///< the head and half the body, then the connection is closed
        stallMidBody, ///< the head and half the body, then silence on an open connection
        trickle,      ///< the head, then the body a few bytes at a time (pieceInterval), then closed
    };

    /// @brief One scripted answer.
    struct Response {
        int status = 200;
        /// Sent as the Content-Type header; no such header when empty.
        QByteArray contentType = "application/json";
        QByteArray body;
        /// Further headers, e.g. {"Location", "/elsewhere"} for a redirect.
        QList<QPair<QByteArray, QByteArray>> headers;
        Delivery delivery = Delivery::whole;
        /// Milliseconds between two pieces of a trickled body.
        int pieceInterval = 20;
    };

    /// @brief One request as received.
    struct Request {
        QString target;  ///< path and query, as sent
        QString path;    ///< target without its query
    };

    /// @brief Starts listening; QFAIL-worthy if isListening() is false afterwards.
    explicit LoopbackHttpServer(QObject* parent = nullptr);
    ~LoopbackHttpServer() override;

    bool isListening() const;
    quint16 port() const;
    /// @brief "http://127.0.0.1:<port>" followed by path (which starts with "/").
    QString url(const QString& path = QStringLiteral("/")) const;

    /// @brief Answers every later request for path with response.
    void setResponse(const QString& path, const Response& response);
    /// @brief Shorthand: status 200, application/json, the given body.
    void setJson(const QString& path, const QByteArray& body);
    /// @brief An answer with no further headers.
    static Response makeResponse(int status, const QByteArray& contentType, const QByteArray& body);

    /// @brief While held, requests are recorded but not answered until releaseHeld().
    void setHolding(bool holding);
    /// @brief Answers every held request now.
    void releaseHeld();

    const QList<Request>& requests() const { return received; }
    /// @brief The target (path and query) of every request, in arrival order.
    QStringList requestTargets() const;
    void clearRequests() { received.clear(); }

    /// @brief Connections that the server still holds open.
    int openConnections() const;

    /// @brief A port on 127.0.0.1 where nothing listens (connections are refused).
    static quint16 unusedPort();

private:
    void accept();
    void readFrom(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const QString& path);
    void trickle(QPointer<QTcpSocket> socket, QByteArray rest, int interval);

    QTcpServer server;
    QHash<QString, Response> responses;
    Response defaultResponse;
    QList<Request> received;
    bool holding = false;
    QHash<QTcpSocket*, QByteArray> pendingInput;
    QList<QPair<QPointer<QTcpSocket>, QString>> held;
};

}  // namespace avelko::testing
