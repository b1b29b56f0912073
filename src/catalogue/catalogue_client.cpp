#include "catalogue_client.h"

#include <exception>
#include <stdexcept>
#include <string>

#include <QDateTime>
#include <QMetaObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QUrl>
#include <QtDebug>
#include <qcoro/qcoronetworkreply.h>

#include "avelko_config.h"
#include "json_document.h"
#include "performance_logic.h"

namespace avelko {

namespace {

/// A finished response whose status line was received.
struct HttpAnswer {
    int status = 0;
    QByteArray body;
    QByteArray contentType;
};

/// Largest body read. A definition takes a few kilobytes and a listing of thousands of files a
/// few megabytes; decoding and parsing a far larger body on the interface thread would freeze
/// the window for seconds.
constexpr qint64 maxBodyBytes = 16 * 1024 * 1024;
constexpr const char* bodyTooLarge = "avelkoBodyTooLarge";

/// Plain GET with the manager's defaults (redirects followed, no time limit, no header of ours).
/// Throws the transport's description when no status was received or the body was cut short,
/// and stops reading a body larger than maxBodyBytes.
QCoro::Task<HttpAnswer> httpGet(QNetworkAccessManager& network, const QUrl& url)
{
    QPointer<QNetworkReply> reply = network.get(QNetworkRequest(url));
    const auto release = qScopeGuard([&reply] {
        if (reply)
            reply->deleteLater();
    });
    QNetworkReply* watched = reply.data();
    QObject::connect(watched, &QNetworkReply::downloadProgress, watched, [watched](qint64 received, qint64 total) {
        if ((received > maxBodyBytes || total > maxBodyBytes) && !watched->property(bodyTooLarge).toBool()) {
            watched->setProperty(bodyTooLarge, true);
            QMetaObject::invokeMethod(watched, &QNetworkReply::abort, Qt::QueuedConnection);
        }
    });
    co_await qCoro(reply.data()).waitForFinished();
    if (!reply)
        throw std::runtime_error("La requête a été interrompue");

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        throw std::runtime_error(reply->errorString().toStdString());
    const bool tooLarge = reply->property(bodyTooLarge).toBool();
    HttpAnswer answer{status.toInt(), tooLarge ? QByteArray() : reply->readAll(), reply->rawHeader("Content-Type")};
    if (answer.status == 200 && tooLarge)
        throw std::runtime_error("Réponse trop volumineuse (plus de " + std::to_string(maxBodyBytes / (1024 * 1024))
                                 + " Mo)");
    // A status other than 200 is reported as such even though Qt flags it as an error.
    if (answer.status == 200 && reply->error() != QNetworkReply::NoError)
        throw std::runtime_error(reply->errorString().toStdString());
    co_return answer;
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

    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid())
        throw std::runtime_error("Jeu de caractères inconnu : " + charset.toStdString());
    QString text = decoder.decode(answer.body);
    // Replacement characters would otherwise end up in the stored definition.
    if (decoder.hasError())
        throw std::runtime_error("Texte invalide pour le jeu de caractères " + charset.toStdString());
    return text;
}

Json parseJson(const QString& text) { return parseJsonDocument(text.toStdString()); }

/// A JSON value as text: a string as it stands, anything else (null included) as written.
std::string asText(const Json& value)
{
    return value.is_string() ? value.get<std::string>() : value.dump();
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

}  // namespace

QStringList decodeCatalogueListing(const QString& body)
{
    const Json listing = parseJson(body);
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

QCoro::Task<QStringList> CatalogueClient::_getOnlineCatalog()
{
    std::exception_ptr failure;
    try {
        const HttpAnswer answer = co_await httpGet(network, QUrl(addresses.listingUrl));
        if (answer.status != 200)
            co_return QStringList{};

        co_return decodeCatalogueListing(decodeBody(answer));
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
        const HttpAnswer answer = co_await httpGet(network, url);
        if (answer.status != 200)
            throw std::runtime_error("Exception: Erreur de téléchargement (" + std::to_string(answer.status) + ")");

        const Json definition = parseJson(decodeBody(answer));
        if (!definition.is_object())
            throw std::runtime_error("La définition reçue n'est pas un objet JSON");
        const std::unique_ptr<Aircraft> aircraft = Aircraft::fromJson(definition);
        co_await store.saveAircraft(*aircraft);
        // A screen that is gone has nothing left to reload.
        if (present())
            co_await reloadScreen();
        outcome = QStringLiteral("Avion ") + QString::fromStdString(aircraft->name) + QStringLiteral(" ajouté !");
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
