#include "http_fetch.h"

#include <memory>
#include <string>

#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QTimer>
#include <qcoro/qcoronetworkreply.h>

namespace avelko {

namespace {

/// The most a reply holds before it is read: each read copies that much at most.
constexpr qint64 bodyPieceBytes = 256 * 1024;
constexpr const char* bodyTooLarge = "avelkoBodyTooLarge";
constexpr const char* gaveUp = "avelkoGaveUp";
constexpr const char* nobodyWaits = "avelkoNobodyWaits";

// What the pilot reads after "Erreur : " when a request fails; Qt's own descriptions are English.
constexpr const char* noConnection = "pas de connexion au catalogue";
constexpr const char* noAnswer = "le serveur ne répond pas";
constexpr const char* cutShort = "réponse du serveur incomplète";
constexpr const char* unreadableAnswer = "réponse du serveur illisible";
constexpr const char* unreadableCompression = "réponse compressée illisible";

/// The failure of a transfer as the pilot reads it.
std::string transportFailure(QNetworkReply::NetworkError error, bool statusReceived)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
        return noConnection;
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return statusReceived ? cutShort : noAnswer;
    default:
        return unreadableAnswer;
    }
}

/// windows-1252 by hand: Qt knows it only through ICU, which Windows builds do not have. The
/// five bytes it leaves undefined stay the control codes of the same value, as browsers read them.
QString decodeWindows1252(const QByteArray& bytes)
{
    static constexpr char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                          0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                          0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = QChar(byte >= 0x80 && byte < 0xA0 ? high[byte - 0x80] : char16_t(byte));
    }
    return text;
}

}  // namespace

QByteArray HttpAnswer::body() const
{
    if (pieces.size() == 1)
        return pieces.front();
    QByteArray whole;
    qsizetype size = 0;
    for (const QByteArray& piece : pieces)
        size += piece.size();
    whole.reserve(size);
    for (const QByteArray& piece : pieces)
        whole.append(piece);
    return whole;
}

QCoro::Task<HttpAnswer> httpGet(QUrl url, std::chrono::milliseconds noProgress, QPointer<QObject> waiter)
{
    const bool waited = !waiter.isNull();
    // A manager of its own: its connection serves this request alone, so requests that hang on
    // a silent server never hold the connections another request needs. It lives in this frame
    // until the reply is done with (an aborted reply needs its manager).
    QNetworkAccessManager network;
    QPointer<QNetworkReply> reply = network.get(QNetworkRequest(url));
    const auto release = qScopeGuard([&reply] {
        if (reply)
            reply->deleteLater();
    });
    QNetworkReply* watched = reply.data();
    // Aborts are queued: aborting inside one of the reply's own signals would re-enter it.
    const auto abortLater = [watched] {
        QMetaObject::invokeMethod(watched, &QNetworkReply::abort, Qt::QueuedConnection);
    };
    QObject::connect(
        watched, &QNetworkReply::downloadProgress, watched, [watched, abortLater](qint64 received, qint64 total) {
            if ((received > maxBodyBytes || total > maxBodyBytes) && !watched->property(bodyTooLarge).toBool()) {
                watched->setProperty(bodyTooLarge, true);
                abortLater();
            }
        });
    auto* silence = new QTimer(watched);
    silence->setSingleShot(true);
    silence->setInterval(noProgress);
    QObject::connect(silence, &QTimer::timeout, watched, [watched, abortLater] {
        watched->setProperty(gaveUp, true);
        abortLater();
    });
    // Any byte of the head or the body counts as progress (downloadProgress alone is throttled).
    const auto progressed = [silence] { silence->start(); };
    QObject::connect(watched, &QNetworkReply::metaDataChanged, silence, progressed);
    QObject::connect(watched, &QNetworkReply::readyRead, silence, progressed);
    QObject::connect(watched, &QNetworkReply::downloadProgress, silence, progressed);
    QObject::connect(watched, &QNetworkReply::redirected, silence, progressed);
    QObject::connect(watched, &QNetworkReply::finished, silence, &QTimer::stop);
    silence->start();
    // The body is taken as it arrives, a bounded piece at a time: reading megabytes at once
    // would copy them at once on this thread.
    watched->setReadBufferSize(bodyPieceBytes);
    auto pieces = std::make_shared<QList<QByteArray>>();
    const auto take = [watched, pieces] {
        if (watched->property(bodyTooLarge).toBool()) {
            pieces->clear();  // never decoded; the reply is being aborted
            return;
        }
        if (watched->isOpen() && watched->bytesAvailable() > 0)
            pieces->append(watched->readAll());
    };
    QObject::connect(watched, &QNetworkReply::readyRead, watched, take);
    if (waited) {
        if (!waiter) {
            watched->setProperty(nobodyWaits, true);
            abortLater();
        } else {
            QObject::connect(waiter, &QObject::destroyed, watched, [watched, abortLater] {
                watched->setProperty(nobodyWaits, true);
                abortLater();
            });
        }
    }

    // The wrapper is named too: waitForFinished() is a member coroutine of it.
    auto wrapper = qCoro(reply.data());
    auto finishing = wrapper.waitForFinished();
    co_await finishing;
    if (!reply)
        throw std::runtime_error("La requête a été interrompue");
    // A reply that finished while its abort was on its way is kept.
    if (reply->error() == QNetworkReply::OperationCanceledError && reply->property(nobodyWaits).toBool())
        throw RequestDropped();
    if (reply->error() == QNetworkReply::OperationCanceledError && reply->property(gaveUp).toBool())
        throw std::runtime_error(noAnswer);

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        throw std::runtime_error(transportFailure(reply->error(), false));
    take();
    const bool tooLarge = reply->property(bodyTooLarge).toBool();
    HttpAnswer answer{status.toInt(), tooLarge ? QList<QByteArray>() : std::move(*pieces),
                      reply->rawHeader("Content-Type")};
    if (answer.status == 200 && tooLarge)
        throw std::runtime_error("Réponse trop volumineuse (plus de " + std::to_string(maxBodyBytes / (1024 * 1024))
                                 + " Mo)");
    // A status other than 200 is reported as such even though Qt flags it as an error.
    if (answer.status == 200 && reply->error() != QNetworkReply::NoError) {
        // Qt's own text for this one ends with an empty reason.
        if (reply->error() == QNetworkReply::UnknownContentError && reply->hasRawHeader("Content-Encoding"))
            throw std::runtime_error(unreadableCompression);
        throw std::runtime_error(transportFailure(reply->error(), true));
    }
    co_return answer;
}

QString decodeBody(const HttpAnswer& answer)
{
    const QList<QByteArray> parts = answer.contentType.split(';');
    const QByteArray mediaType = parts.value(0).trimmed().toLower();
    QByteArray charset;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray parameter = parts.at(i).trimmed();
        const qsizetype equals = parameter.indexOf('=');
        if (equals > 0 && parameter.left(equals).trimmed().toLower() == "charset") {
            charset = parameter.mid(equals + 1).trimmed();
            if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"'))
                charset = charset.mid(1, charset.size() - 2);
        }
    }
    if (charset.isEmpty())
        charset = mediaType == "application/json" ? "UTF-8" : "ISO-8859-1";

    const QByteArray name = charset.toLower();
    const QByteArray body = answer.body();
    if (name == "windows-1252" || name == "cp1252" || name == "x-cp1252")
        return decodeWindows1252(body);

    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid())
        throw std::runtime_error("Jeu de caractères inconnu : " + charset.toStdString());
    QString text = decoder.decode(body);
    // Replacement characters would otherwise end up in the stored definition.
    if (decoder.hasError())
        throw std::runtime_error("Texte invalide pour le jeu de caractères " + charset.toStdString());
    return text;
}

}  // namespace avelko
