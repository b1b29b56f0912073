#pragma once
/// @file One HTTP GET, its reply read as it arrives (time without progress, body limit), and the
/// text of its body by the charset the server names. Every failure is described in French.

#include <chrono>
#include <stdexcept>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

namespace avelko {

/// @brief A finished response whose status line was received.
struct HttpAnswer {
    int status = 0;
    /// The body in the pieces it arrived in; joining megabytes takes a while, so whoever decodes
    /// it does, on its own thread.
    QList<QByteArray> pieces;
    QByteArray contentType;

    /// @brief The pieces joined.
    QByteArray body() const;
};

/// @brief Largest body read. A definition takes a few kilobytes and a listing of thousands of
/// files a few megabytes; a far larger body is not worth its memory and seconds of decoding.
inline constexpr qint64 maxBodyBytes = 16 * 1024 * 1024;

/// @brief A request dropped because whoever waited for it has gone.
class RequestDropped : public std::runtime_error {
public:
    RequestDropped() : std::runtime_error("La requête a été abandonnée") {}
};

/// @brief Plain GET with the manager's defaults (redirects followed, no header of ours). Gives up
/// once nothing has arrived for noProgress, so a server that keeps sending is never cut. Throws a
/// French description when no status was received or the body was cut short, and stops reading a
/// body larger than maxBodyBytes.
/// @param waiter who waits for the answer, if anyone: once it is gone the request is aborted and
/// RequestDropped thrown
QCoro::Task<HttpAnswer> httpGet(QUrl url, std::chrono::milliseconds noProgress, QPointer<QObject> waiter = {});

/// @brief Text of a body by the charset its Content-Type names; without one, JSON is UTF-8 and
/// anything else Latin-1. Throws, in French, on an unknown charset or bytes invalid in it.
QString decodeBody(const HttpAnswer& answer);

}  // namespace avelko
