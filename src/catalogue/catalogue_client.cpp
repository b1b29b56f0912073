#include "catalogue_client.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include <QDateTime>
#include <QFuture>
#include <QMetaObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QPromise>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <QtDebug>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcoronetworkreply.h>

#include "avelko_config.h"
#include "json_document.h"
#include "performance_logic.h"

namespace avelko {

namespace {

/// A finished response whose status line was received.
struct HttpAnswer {
    int status = 0;
    /// The body in the pieces it arrived in; joining megabytes takes a while, so whoever decodes
    /// it does, on its own thread.
    QList<QByteArray> pieces;
    QByteArray contentType;

    QByteArray body() const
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
};

/// Largest body read. A definition takes a few kilobytes and a listing of thousands of files a
/// few megabytes; a far larger body is not worth its memory and seconds of decoding.
constexpr qint64 maxBodyBytes = 16 * 1024 * 1024;
/// The most a reply holds before it is read: each read copies that much at most.
constexpr qint64 bodyPieceBytes = 256 * 1024;
constexpr const char* bodyTooLarge = "avelkoBodyTooLarge";
constexpr const char* gaveUp = "avelkoGaveUp";
constexpr const char* nobodyWaits = "avelkoNobodyWaits";

/// A request dropped because whoever waited for it has gone.
class RequestDropped : public std::runtime_error {
public:
    RequestDropped() : std::runtime_error("La requête a été abandonnée") {}
};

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

/// Plain GET with the manager's defaults (redirects followed, no header of ours). Gives up once
/// nothing has arrived for noProgress, so a server that keeps sending is never cut. Throws a
/// French description when no status was received or the body was cut short, and stops reading a
/// body larger than maxBodyBytes.
QCoro::Task<HttpAnswer> httpGet(const QUrl& url, std::chrono::milliseconds noProgress, QPointer<QObject> waiter = {})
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
    const auto abortLater = [watched] { QMetaObject::invokeMethod(watched, &QNetworkReply::abort, Qt::QueuedConnection); };
    QObject::connect(watched, &QNetworkReply::downloadProgress, watched, [watched, abortLater](qint64 received, qint64 total) {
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

/// windows-1252 by hand: Qt knows it only through ICU, which Windows builds do not have. The
/// five bytes it leaves undefined stay the control codes of the same value, as browsers read them.
QString decodeWindows1252(const QByteArray& bytes)
{
    static constexpr char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = QChar(byte >= 0x80 && byte < 0xA0 ? high[byte - 0x80] : char16_t(byte));
    }
    return text;
}

/// Text of a body by the charset its Content-Type names; without one, JSON is UTF-8 and
/// anything else Latin-1.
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

/// Where a syntax error lies, or that the text stopped early; the reader's own texts are English.
/// byte is the reader's count of bytes read, the failing one included.
std::string describeSyntaxError(const std::string& text, std::size_t byte)
{
    if (text.find_first_not_of(" \t\r\n") == std::string::npos)
        return "document vide";
    if (byte > text.size())
        return "texte JSON incomplet";
    const std::size_t at = byte > 0 ? byte - 1 : 0;
    const std::size_t lineEnd = at > 0 ? text.rfind('\n', at - 1) : std::string::npos;
    const std::size_t lineStart = lineEnd == std::string::npos ? 0 : lineEnd + 1;
    const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(lineStart), '\n');
    // Columns count characters, not the bytes of their UTF-8 form.
    const auto column = 1 + std::count_if(text.begin() + static_cast<std::ptrdiff_t>(lineStart),
                                          text.begin() + static_cast<std::ptrdiff_t>(at),
                                          [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    return "texte JSON incorrect à la ligne " + std::to_string(line) + ", colonne " + std::to_string(column);
}

/// The document a body holds; every failure is described in French.
Json readJson(const QString& body)
{
    const std::string text = body.toStdString();
    try {
        return parseJsonDocument(text);
    } catch (const Json::parse_error& error) {
        throw std::runtime_error(describeSyntaxError(text, error.byte));
    } catch (const Json::out_of_range& error) {
        // The reader names the number between quotes: "number overflow parsing '1e400'".
        const std::string what = error.what();
        const std::size_t open = what.find('\'');
        const std::size_t close = what.rfind('\'');
        if (open != std::string::npos && close > open)
            throw std::runtime_error("nombre hors limites : " + what.substr(open + 1, close - open - 1));
        throw std::runtime_error("nombre hors limites");
    } catch (const Json::exception&) {
        throw std::runtime_error("texte JSON illisible");
    }
}

/// A JSON value as text: a string as it stands, anything else (null included) as written.
std::string asText(const Json& value)
{
    return value.is_string() ? value.get<std::string>() : value.dump();
}

/// The catalogue stores what it reads; what looks wrong in the tables is said, not refused.
QString addedMessage(const Aircraft& aircraft)
{
    const QString added = QStringLiteral("Avion ") + QString::fromStdString(aircraft.name) + QStringLiteral(" ajouté");
    const std::size_t findings = countDefinitionFindings(aircraft);
    if (findings == 0)
        return added + QStringLiteral(" !");
    return added + QStringLiteral(" (") + findingsCountText(findings) + QStringLiteral(")");
}

/// Runs work on a thread of the pool; the future gives its result, or rethrows what it threw.
/// A body of megabytes, whose keys the server chose, is decoded there rather than on the
/// interface thread, which would stop drawing the window meanwhile.
template <typename T>
QFuture<T> runOffInterfaceThread(std::function<T()> work)
{
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)] {
        try {
            promise->addResult(work());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

QString describe(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Erreur inconnue");
    }
}

/// The aircraft of a downloaded body. Whatever keeps it from being read is reported as an invalid
/// file, followed by the French description of the fault.
std::unique_ptr<Aircraft> readDefinition(const HttpAnswer& answer)
{
    try {
        const Json definition = readJson(decodeBody(answer));
        if (!definition.is_object())
            throw std::runtime_error("le fichier n'est pas un objet JSON");
        return Aircraft::fromJson(definition);
    } catch (const std::exception& error) {
        throw std::runtime_error(std::string("fichier d'avion invalide : ") + error.what());
    }
}

}  // namespace

QString findingsCountText(std::size_t findings)
{
    return QString::fromStdString(findingsCount(findings)) + QStringLiteral(" dans ses tables");
}

QStringList decodeCatalogueListing(const QString& body)
{
    const Json listing = readJson(body);
    if (!listing.is_array())
        throw std::runtime_error("Le catalogue reçu n'est pas un tableau JSON");
    QStringList names;
    for (const Json& entry : listing) {
        if (!entry.is_object())
            throw std::runtime_error("Une entrée du catalogue n'est pas un objet JSON");
        const auto type = entry.find("type");
        if (type == entry.end() || *type != "file")
            continue;  // a folder's name is never looked at
        const auto name = entry.find("name");
        const std::string text = name == entry.end() ? std::string("null") : asText(*name);
        if (text.ends_with(".json"))
            names.append(QString::fromStdString(text));
    }
    return names;
}

CatalogueAddresses CatalogueAddresses::defaults()
{
    return {QString::fromUtf8(config::catalogueListingUrl), QString::fromUtf8(config::catalogueFilesUrl)};
}

CatalogueClient::CatalogueClient(StorageService storage, std::function<QCoro::Task<>()> reload,
                                 std::function<void(const QString&)> showMessage,
                                 std::function<bool()> isScreenPresent, CatalogueAddresses addresses,
                                 QObject* parent)
    : QObject(parent),
      storage(storage),
      reload(std::move(reload)),
      showMessage(std::move(showMessage)),
      isScreenPresent(std::move(isScreenPresent)),
      addresses(std::move(addresses))
{
}

QCoro::Task<QStringList> CatalogueClient::_getOnlineCatalog(QPointer<QObject> waiter)
{
    const bool waited = !waiter.isNull();
    std::exception_ptr failure;
    try {
        auto getting = httpGet(QUrl(addresses.listingUrl), progressLimit, waiter);
        HttpAnswer answer = co_await getting;
        if (answer.status != 200)
            co_return QStringList{};

        // The body is moved: its last copy is freed with the work, off this thread too.
        auto decoding = runOffInterfaceThread<QStringList>(
            [answer = std::move(answer)] { return decodeCatalogueListing(decodeBody(answer)); });
        QStringList names = co_await decoding;
        if (waited && !waiter)
            co_return QStringList{};  // nobody to give them to
        co_return names;
    } catch (const RequestDropped&) {
        co_return QStringList{};  // nobody to tell
    } catch (...) {
        failure = std::current_exception();
    }
    qWarning().noquote() << QStringLiteral("Erreur lors de la lecture du catalogue en ligne : ")
                                + describe(failure);
    co_return QStringList{};
}

QCoro::Task<> CatalogueClient::_downloadAircraft(QString fileName)
{
    const StorageService store = storage;
    const auto reloadScreen = reload;
    const auto show = showMessage;
    const auto present = isScreenPresent;

    QString outcome;
    try {
        // The name is one path segment: "/", "?", "#" or ".." in a listed name must not lead
        // anywhere else than the catalogue folder.
        const QString segment = QString::fromLatin1(QUrl::toPercentEncoding(fileName));
        const QUrl url(addresses.filesUrl + segment + QStringLiteral("?t=")
                       + QString::number(QDateTime::currentMSecsSinceEpoch()));
        auto getting = httpGet(url, progressLimit);
        HttpAnswer answer = co_await getting;
        if (answer.status != 200)
            throw std::runtime_error("Exception: Erreur de téléchargement (" + std::to_string(answer.status) + ")");

        // Read off the interface thread; the document, large or not, is freed there too.
        auto reading = runOffInterfaceThread<std::shared_ptr<const Aircraft>>(
            [answer = std::move(answer)] { return std::shared_ptr<const Aircraft>(readDefinition(answer)); });
        const std::shared_ptr<const Aircraft> aircraft = co_await reading;
        auto saving = store.saveAircraft(*aircraft);
        co_await saving;
        // A screen that is gone has nothing left to reload.
        if (present()) {
            auto reloading = reloadScreen();
            co_await reloading;
        }
        outcome = addedMessage(*aircraft);
    } catch (...) {
        outcome = QStringLiteral("Erreur : ") + describe(std::current_exception());
    }

    try {
        if (present())
            show(outcome);
    } catch (...) {
        qWarning().noquote() << describe(std::current_exception());
    }
}

QString CatalogueClient::_formatAircraftName(const QString& fileName)
{
    QString name = fileName;
    name.remove(QStringLiteral(".json"));
    name.replace(QLatin1Char('_'), QLatin1Char(' '));
    return name.toUpper();
}

}  // namespace avelko
