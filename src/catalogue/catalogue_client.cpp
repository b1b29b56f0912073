#include "catalogue_client.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include <QDateTime>
#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>
#include <QUrl>
#include <QtDebug>
#include <qcoro/qcorofuture.h>

#include "avelko_config.h"
#include "http_fetch.h"
#include "json_document.h"
#include "performance_logic.h"

namespace avelko {

namespace {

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

QString failureMessage(std::exception_ptr failure) { return QStringLiteral("Erreur : ") + describe(failure); }

CatalogueClient::CatalogueClient(StorageService storage, CatalogueAddresses addresses, QObject* parent)
    : QObject(parent), storage(storage), addresses(std::move(addresses))
{
}

QCoro::Task<CatalogueListing> CatalogueClient::readOnlineCatalog(QPointer<QObject> waiter)
{
    const bool waited = !waiter.isNull();
    std::exception_ptr failure;
    try {
        const QUrl url(addresses.listingUrl);
        auto getting = httpGet(url, progressLimit, waiter);
        HttpAnswer answer = co_await getting;
        if (answer.status != 200)
            co_return CatalogueListing{{}, QStringLiteral("le serveur a répondu par le code %1").arg(answer.status)};

        // The body is moved: its last copy is freed with the work, off this thread too.
        auto decoding = runOffInterfaceThread<QStringList>(
            [answer = std::move(answer)] { return decodeCatalogueListing(decodeBody(answer)); });
        QStringList names = co_await decoding;
        if (waited && !waiter)
            co_return CatalogueListing{};  // nobody to give them to
        co_return CatalogueListing{std::move(names), {}};
    } catch (const RequestDropped&) {
        co_return CatalogueListing{};  // nobody to tell
    } catch (...) {
        failure = std::current_exception();
    }
    const QString reason = describe(failure);
    qWarning().noquote() << QStringLiteral("Erreur lors de la lecture du catalogue en ligne : ") + reason;
    co_return CatalogueListing{{}, reason};
}

QCoro::Task<QStringList> CatalogueClient::_getOnlineCatalog(QPointer<QObject> waiter)
{
    auto reading = readOnlineCatalog(std::move(waiter));
    CatalogueListing listing = co_await reading;
    co_return std::move(listing.fileNames);
}

QCoro::Task<DownloadOutcome> CatalogueClient::_downloadAircraft(QString fileName)
{
    const StorageService store = storage;
    DownloadOutcome outcome;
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
        outcome = {addedMessage(*aircraft), MessageKind::information, true};
    } catch (...) {
        outcome = {failureMessage(std::current_exception()), MessageKind::error, false};
    }
    co_return outcome;
}

QString CatalogueClient::_formatAircraftName(const QString& fileName)
{
    QString name = fileName;
    name.remove(QStringLiteral(".json"));
    name.replace(QLatin1Char('_'), QLatin1Char(' '));
    return name.toUpper();
}

}  // namespace avelko
