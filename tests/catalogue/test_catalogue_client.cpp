// The catalogue client against a real HTTP server on 127.0.0.1 and a real database in a
// temporary working directory.

#include <chrono>
#include <memory>
#include <optional>

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QtTest>

#include "await_task.h"
#include "catalogue_client.h"
#include "catalogue_paths.h"
#include "console_capture.h"
#include "definition_builder.h"
#include "loopback_http_server.h"
#include "stored_aircraft.h"
#include "temporary_working_directory.h"

using avelko::Aircraft;
using avelko::CatalogueAddresses;
using avelko::CatalogueClient;
using avelko::CatalogueListing;
using avelko::DownloadOutcome;
using avelko::Json;
using avelko::MessageKind;
using avelko::StorageService;
using avelko::testing::awaitTask;
using avelko::testing::consolePrefix;
using avelko::testing::filesPath;
using avelko::testing::listingPath;
using avelko::testing::LoopbackHttpServer;
using avelko::testing::namesOf;
using avelko::testing::storedNames;
using avelko::testing::TemporaryWorkingDirectory;
using Delivery = LoopbackHttpServer::Delivery;
using Response = LoopbackHttpServer::Response;
using namespace std::chrono_literals;

namespace {

QStringList& consoleLines = avelko::testing::consoleLines();

/// A small, valid coefficient-kind definition whose figures tell versions apart.
Json definitionJson(const QString& name, double roll)
{
    const Json table = avelko::fixtures::pointTable(roll, roll * 2, "900");
    return avelko::fixtures::DefinitionBuilder(name.toStdString()).coeffTables(table, table);
}

QByteArray definition(const QString& name, double roll = 100)
{
    return QByteArray::fromStdString(definitionJson(name, roll).dump());
}

Response answer(int status, const QByteArray& body, Delivery delivery = Delivery::whole)
{
    Response response = LoopbackHttpServer::makeResponse(status, "application/json", body);
    response.delivery = delivery;
    return response;
}

/// Where the client's requests go in a failure case.
enum class Peer { server, heldServer, nobody };

}  // namespace

Q_DECLARE_METATYPE(Response)
Q_DECLARE_METATYPE(Peer)

class CatalogueClientTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listingKeepsDefinitionFilesInOrder_data();
    void listingKeepsDefinitionFilesInOrder();
    void listingFailureGivesEmptyList_data();
    void listingFailureGivesEmptyList();
    void listingFollowsRedirects();

    void downloadStoresReloadsAndReplacesSameName();
    void downloadAddressCarriesFileNameAndTime_data();
    void downloadAddressCarriesFileNameAndTime();
    void downloadFailureIsShownAndStoresNothing_data();
    void downloadFailureIsShownAndStoresNothing();
    void bodyIsDecodedByCharset_data();
    void bodyIsDecodedByCharset();
    void windows1252HasItsOwnCharacters();
    void twoDownloadsUseTwoAddresses();
    void concurrentDownloadsEachStoreAndReport();
    void networkFailureIsDescribedInFrench_data();
    void networkFailureIsDescribedInFrench();
    void slowServerThatKeepsSendingIsNotCut();
    void aDownloadOutlivesItsClient_data();
    void aDownloadOutlivesItsClient();

    void formatAircraftName_data();
    void formatAircraftName();

private:
    std::unique_ptr<CatalogueClient> makeClient(std::optional<CatalogueAddresses> addresses = {});
    /// Takes in what a download did, as the screen's state does: its message shown, and a reload
    /// of the store when the download says it stored something.
    void receive(const DownloadOutcome& outcome);
    void download(CatalogueClient& client, const QString& fileName);

    std::optional<TemporaryWorkingDirectory> workingDirectory;
    std::unique_ptr<LoopbackHttpServer> server;
    QStringList shown;
    QList<MessageKind> kinds;    // of the messages shown
    QList<QStringList> reloads;  // what each reload found in storage
};

void CatalogueClientTest::init()
{
    workingDirectory.emplace();
    QVERIFY(workingDirectory->isValid());
    server = std::make_unique<LoopbackHttpServer>();
    QVERIFY(server->isListening());
    shown.clear();
    kinds.clear();
    reloads.clear();
    consoleLines.clear();
    avelko::testing::captureConsole();
}

void CatalogueClientTest::cleanup()
{
    avelko::testing::releaseConsole();
    server.reset();
    workingDirectory.reset();
}

std::unique_ptr<CatalogueClient> CatalogueClientTest::makeClient(std::optional<CatalogueAddresses> addresses)
{
    if (!addresses)
        addresses = CatalogueAddresses{server->url(listingPath), server->url(filesPath)};
    return std::make_unique<CatalogueClient>(StorageService{}, *addresses);
}

void CatalogueClientTest::receive(const DownloadOutcome& outcome)
{
    if (outcome.stored)
        reloads.append(storedNames());
    shown.append(outcome.message);
    kinds.append(outcome.kind);
}

void CatalogueClientTest::download(CatalogueClient& client, const QString& fileName)
{
    receive(awaitTask(client._downloadAircraft(fileName)));
}

void CatalogueClientTest::listingKeepsDefinitionFilesInOrder_data()
{
    QTest::addColumn<QByteArray>("listing");
    QTest::addColumn<QStringList>("expected");

    // The folder's name ends with .json: only "type" decides.
    QTest::newRow("folder, other file, two definitions")
        << QByteArray(R"([{"type":"dir","name":"images.json","path":"assets/avelko/images.json"},
                          {"type":"file","name":"notes.txt","size":12},
                          {"type":"file","name":"zlin.json","download_url":"http://elsewhere/x"},
                          {"type":"file","name":"alpha.json"}])")
        << QStringList{QStringLiteral("zlin.json"), QStringLiteral("alpha.json")};
    QTest::newRow("ending is case-sensitive")
        << QByteArray(R"([{"type":"file","name":"UPPER.JSON"},{"type":"file","name":"lower.json"}])")
        << QStringList{QStringLiteral("lower.json")};
    QTest::newRow("missing name, other types")
        << QByteArray(R"([{"type":"file"},{"type":"symlink","name":"l.json"},{"name":"n.json"},
                          {"type":"File","name":"c.json"},{"type":"file","name":"ok.json"}])")
        << QStringList{QStringLiteral("ok.json")};
    QTest::newRow("accented name") << QByteArray(R"([{"type":"file","name":"pélican.json"}])")
                                   << QStringList{QStringLiteral("pélican.json")};
    QTest::newRow("empty folder") << QByteArray("[]") << QStringList{};
}

void CatalogueClientTest::listingKeepsDefinitionFilesInOrder()
{
    QFETCH(QByteArray, listing);
    QFETCH(QStringList, expected);
    server->setJson(listingPath, listing);
    const auto client = makeClient();

    const CatalogueListing listed = awaitTask(client->readOnlineCatalog());
    QCOMPARE(listed.fileNames, expected);
    QCOMPARE(listed.failure, QString());  // read, even when it holds nothing
    QCOMPARE(consoleLines, QStringList{});
    QCOMPARE(server->requestTargets(), QStringList{listingPath});
}

void CatalogueClientTest::listingFailureGivesEmptyList_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("consoleLine");

    const QByteArray valid = R"([{"type":"file","name":"a.json"}])";
    QTest::newRow("403 is silent") << 403 << QByteArray("application/json") << valid << false;
    QTest::newRow("404 is silent") << 404 << QByteArray("text/html") << QByteArray("<h1>404</h1>") << false;
    QTest::newRow("object instead of array")
        << 200 << QByteArray("application/json") << QByteArray(R"({"type":"file","name":"a.json"})") << true;
    QTest::newRow("not JSON") << 200 << QByteArray("text/html") << QByteArray("<html></html>") << true;
    QTest::newRow("entry not an object") << 200 << QByteArray("application/json") << QByteArray(R"(["a.json"])") << true;
    QTest::newRow("unknown charset") << 200 << QByteArray("application/json; charset=x-no-such") << valid << true;
}

void CatalogueClientTest::listingFailureGivesEmptyList()
{
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(bool, consoleLine);
    server->setResponse(listingPath, LoopbackHttpServer::makeResponse(status, contentType, body));
    const auto client = makeClient();

    const CatalogueListing listing = awaitTask(client->readOnlineCatalog());
    QCOMPARE(listing.fileNames, QStringList{});
    // The reason goes with the empty list, for whoever shows it; the console has it too, but for
    // a refused status.
    if (consoleLine) {
        QCOMPARE(consoleLines.size(), 1);
        QVERIFY2(consoleLines.first().startsWith(consolePrefix), qPrintable(consoleLines.first()));
        QVERIFY(consoleLines.first().size() > consolePrefix.size());
        QCOMPARE(listing.failure, consoleLines.first().mid(consolePrefix.size()));
    } else {
        QCOMPARE(consoleLines, QStringList{});
        QCOMPARE(listing.failure, QStringLiteral("le serveur a répondu par le code %1").arg(status));
    }
    QCOMPARE(shown, QStringList{});
}

void CatalogueClientTest::listingFollowsRedirects()
{
    Response moved = LoopbackHttpServer::makeResponse(301, "text/html", "moved");
    moved.headers.append({"Location", server->url(QStringLiteral("/new/listing")).toLatin1()});
    server->setResponse(listingPath, moved);
    server->setJson(QStringLiteral("/new/listing"), R"([{"type":"file","name":"a.json"}])");
    const auto client = makeClient();

    QCOMPARE(awaitTask(client->_getOnlineCatalog()), QStringList{QStringLiteral("a.json")});
    // Qt sends a request again when its connection closes before the answer is read (seen under
    // Wine): the same target twice is one request.
    QStringList targets = server->requestTargets();
    targets.removeDuplicates();
    QCOMPARE(targets, (QStringList{listingPath, QStringLiteral("/new/listing")}));
}

void CatalogueClientTest::downloadStoresReloadsAndReplacesSameName()
{
    const auto client = makeClient();
    server->setJson(filesPath + QStringLiteral("other.json"), definition(QStringLiteral("Other")));
    server->setJson(filesPath + QStringLiteral("old_file.json"), definition(QStringLiteral("WT9 ULM"), 100));
    // Another file name carrying the same aircraft: the definition's name is what counts.
    server->setJson(filesPath + QStringLiteral("new_file.json"), definition(QStringLiteral("WT9 ULM"), 250));

    download(*client, QStringLiteral("old_file.json"));
    download(*client, QStringLiteral("other.json"));
    download(*client, QStringLiteral("new_file.json"));

    QCOMPARE(shown, (QStringList{QStringLiteral("Avion WT9 ULM ajouté !"), QStringLiteral("Avion Other ajouté !"),
                                 QStringLiteral("Avion WT9 ULM ajouté !")}));
    QCOMPARE(kinds, QList<MessageKind>(3, MessageKind::information));
    // Each reload came after its aircraft was stored.
    QCOMPARE(reloads.size(), 3);
    QCOMPARE(reloads.last(), (QStringList{QStringLiteral("Other"), QStringLiteral("WT9 ULM")}));

    const auto stored = awaitTask(StorageService{}.getAircrafts());
    QCOMPARE(stored.size(), std::size_t(2));
    QCOMPARE(QString::fromStdString(stored.back()->name), QStringLiteral("WT9 ULM"));
    QVERIFY(stored.back()->toJson() == Aircraft::fromJson(definitionJson(QStringLiteral("WT9 ULM"), 250))->toJson());
    QCOMPARE(consoleLines, QStringList{});
}

void CatalogueClientTest::downloadAddressCarriesFileNameAndTime_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("path");

    QTest::newRow("plain") << QStringLiteral("wt9_ulm.json") << QStringLiteral("/assets/avelko/wt9_ulm.json");
    QTest::newRow("space") << QStringLiteral("my plane.json") << QStringLiteral("/assets/avelko/my%20plane.json");
    QTest::newRow("accent") << QStringLiteral("pélican.json") << QStringLiteral("/assets/avelko/p%C3%A9lican.json");
    // A listed name stays one file of the catalogue folder, whatever it holds.
    QTest::newRow("slashes") << QStringLiteral("a/../../x.json") << QStringLiteral("/assets/avelko/a%2F..%2F..%2Fx.json");
    QTest::newRow("query and fragment") << QStringLiteral("a#b?c.json") << QStringLiteral("/assets/avelko/a%23b%3Fc.json");
}

void CatalogueClientTest::downloadAddressCarriesFileNameAndTime()
{
    QFETCH(QString, fileName);
    QFETCH(QString, path);
    server->setJson(path, definition(QStringLiteral("Any")));
    const auto client = makeClient();

    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    download(*client, fileName);
    const qint64 after = QDateTime::currentMSecsSinceEpoch();

    QCOMPARE(shown, QStringList{QStringLiteral("Avion Any ajouté !")});
    QCOMPARE(server->requestTargets().size(), 1);
    const auto match = QRegularExpression(QStringLiteral("^(.*)\\?t=([1-9][0-9]*)$"))
                           .match(server->requestTargets().first());
    QVERIFY2(match.hasMatch(), qPrintable(server->requestTargets().first()));
    QCOMPARE(match.captured(1), path);
    const qint64 time = match.captured(2).toLongLong();
    QVERIFY(before <= time && time <= after);
}

void CatalogueClientTest::downloadFailureIsShownAndStoresNothing_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");  // empty: any "Erreur : " with a description

    QTest::newRow("404") << 404 << QByteArray("text/html") << QByteArray("<h1>Not found</h1>")
                         << QStringLiteral("Erreur : Exception: Erreur de téléchargement (404)");
    QTest::newRow("500 with a definition") << 500 << QByteArray("application/json") << definition(QStringLiteral("X"))
                                           << QStringLiteral("Erreur : Exception: Erreur de téléchargement (500)");
    const QByteArray html = "<html><body>Maintenance</body></html>";
    QTest::newRow("not JSON") << 200 << QByteArray("text/html") << html
                              << QStringLiteral("Erreur : fichier d'avion invalide : texte JSON incorrect à la ligne 1, colonne 1");
    QTest::newRow("error on a later line, after accents")
        << 200 << QByteArray("application/json") << QByteArray("{\n  \"name\": \"Pélican\", x\n}")
        << QStringLiteral("Erreur : fichier d'avion invalide : texte JSON incorrect à la ligne 2, colonne 22");
    QTest::newRow("truncated JSON") << 200 << QByteArray("application/json") << definition(QStringLiteral("X")).chopped(3)
                                    << QStringLiteral("Erreur : fichier d'avion invalide : texte JSON incomplet");
    QTest::newRow("empty body") << 200 << QByteArray("application/json") << QByteArray(" \r\n")
                                << QStringLiteral("Erreur : fichier d'avion invalide : document vide");
    QTest::newRow("array") << 200 << QByteArray("application/json") << QByteArray("[]")
                           << QStringLiteral("Erreur : fichier d'avion invalide : le fichier n'est pas un objet JSON");
    QTest::newRow("definition refused") << 200 << QByteArray("application/json")
                                        << QByteArray(R"({"name":"No tables"})") << QString();
    QTest::newRow("unknown charset") << 200 << QByteArray("application/json; charset=x-no-such")
                                     << definition(QStringLiteral("X")) << QString();
    QTest::newRow("invalid UTF-8") << 200 << QByteArray("application/json")
                                   << QByteArray(R"({"name":"P)") + char(0xE9) + definition(QStringLiteral("X")).mid(10)
                                   << QString();
}

void CatalogueClientTest::downloadFailureIsShownAndStoresNothing()
{
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);
    server->setResponse(filesPath + QStringLiteral("plane.json"),
                        LoopbackHttpServer::makeResponse(status, contentType, body));
    const auto client = makeClient();

    download(*client, QStringLiteral("plane.json"));

    QCOMPARE(shown.size(), 1);
    QCOMPARE(kinds, QList<MessageKind>{MessageKind::error});
    if (expected.isEmpty()) {
        QVERIFY2(shown.first().startsWith(QStringLiteral("Erreur : ")), qPrintable(shown.first()));
        QVERIFY(shown.first().size() > 9);
    } else {
        QCOMPARE(shown.first(), expected);
    }
    QCOMPARE(storedNames(), QStringList{});
    QCOMPARE(reloads.size(), 0);
}

void CatalogueClientTest::bodyIsDecodedByCharset_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<bool>("sentAsLatin1");

    QTest::newRow("application/json without charset is UTF-8") << QByteArray("application/json") << false;
    QTest::newRow("other type without charset is Latin-1") << QByteArray("text/plain") << true;
    QTest::newRow("no Content-Type is Latin-1") << QByteArray() << true;
    QTest::newRow("JSON with Latin-1 charset") << QByteArray("application/json; charset=ISO-8859-1") << true;
    QTest::newRow("quoted charset") << QByteArray("text/plain;Charset=\"utf-8\"") << false;
    QTest::newRow("windows-1252") << QByteArray("application/octet-stream; charset=windows-1252") << true;
}

void CatalogueClientTest::bodyIsDecodedByCharset()
{
    QFETCH(QByteArray, contentType);
    QFETCH(bool, sentAsLatin1);
    const auto encode = [sentAsLatin1](const QByteArray& utf8) {
        return sentAsLatin1 ? QString::fromUtf8(utf8).toLatin1() : utf8;
    };
    const QByteArray listing = encode(R"([{"type":"file","name":"pélican.json"}])");
    server->setResponse(listingPath, LoopbackHttpServer::makeResponse(200, contentType, listing));
    const QByteArray file = encode(definition(QStringLiteral("Pélican Ülm")));
    server->setResponse(filesPath + QStringLiteral("p.json"), LoopbackHttpServer::makeResponse(200, contentType, file));
    const auto client = makeClient();

    QCOMPARE(awaitTask(client->_getOnlineCatalog()), QStringList{QStringLiteral("pélican.json")});
    download(*client, QStringLiteral("p.json"));
    QCOMPARE(shown, QStringList{QStringLiteral("Avion Pélican Ülm ajouté !")});
    QCOMPARE(storedNames(), QStringList{QStringLiteral("Pélican Ülm")});
}

// The bytes 0x80 to 0x9F are letters and signs in windows-1252, not Latin-1's control codes,
// and decode the same with or without ICU (Windows builds have none).
void CatalogueClientTest::windows1252HasItsOwnCharacters()
{
    const QByteArray contentType("application/json; charset=Windows-1252");
    QByteArray file = definition(QStringLiteral("@@"));
    file.replace("@@", "\x8c\x92uvre \x80 \xe9t\xe9 \x9f");
    server->setResponse(filesPath + QStringLiteral("w.json"), LoopbackHttpServer::makeResponse(200, contentType, file));
    const auto client = makeClient();

    download(*client, QStringLiteral("w.json"));
    QCOMPARE(storedNames(), QStringList{QStringLiteral("Œ’uvre € été Ÿ")});
}

void CatalogueClientTest::twoDownloadsUseTwoAddresses()
{
    server->setJson(filesPath + QStringLiteral("a.json"), definition(QStringLiteral("A")));
    const auto client = makeClient();

    download(*client, QStringLiteral("a.json"));
    const qint64 first = server->requestTargets().first().section(QStringLiteral("?t="), 1).toLongLong();
    QTRY_VERIFY(QDateTime::currentMSecsSinceEpoch() > first);
    download(*client, QStringLiteral("a.json"));

    const QStringList targets = server->requestTargets();
    QCOMPARE(targets.size(), 2);
    QVERIFY(targets.at(0) != targets.at(1));
    QVERIFY(targets.at(1).section(QStringLiteral("?t="), 1).toLongLong() > first);
    QCOMPARE(shown, (QStringList{QStringLiteral("Avion A ajouté !"), QStringLiteral("Avion A ajouté !")}));
    QCOMPARE(storedNames(), QStringList{QStringLiteral("A")});
}

void CatalogueClientTest::concurrentDownloadsEachStoreAndReport()
{
    server->setJson(filesPath + QStringLiteral("a.json"), definition(QStringLiteral("A")));
    server->setJson(filesPath + QStringLiteral("b.json"), definition(QStringLiteral("B")));
    server->setHolding(true);
    const auto client = makeClient();

    auto first = client->_downloadAircraft(QStringLiteral("a.json"));
    auto second = client->_downloadAircraft(QStringLiteral("b.json"));
    QTRY_COMPARE(server->requests().size(), 2);
    server->setHolding(false);
    receive(awaitTask(std::move(first)));
    receive(awaitTask(std::move(second)));

    shown.sort();
    QCOMPARE(shown, (QStringList{QStringLiteral("Avion A ajouté !"), QStringLiteral("Avion B ajouté !")}));
    QStringList names = storedNames();
    names.sort();
    QCOMPARE(names, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
}

void CatalogueClientTest::networkFailureIsDescribedInFrench_data()
{
    QTest::addColumn<Peer>("peer");
    QTest::addColumn<Response>("response");  // of the listing and of the file alike
    QTest::addColumn<QString>("listingReason");  // after the console prefix; empty: nothing written
    QTest::addColumn<QString>("message");

    const QString noConnection = QStringLiteral("pas de connexion au catalogue");
    const QString noAnswer = QStringLiteral("le serveur ne répond pas");
    const QString cut = QStringLiteral("réponse du serveur incomplète");
    const QByteArray listing = R"([{"type":"file","name":"plane.json"},{"type":"file","name":"other.json"}])";
    const QByteArray file = definition(QStringLiteral("Plane"));

    QTest::newRow("refused connection") << Peer::nobody << answer(200, file) << noConnection
                                        << QStringLiteral("Erreur : ") + noConnection;
    QTest::newRow("never answers") << Peer::heldServer << answer(200, file) << noAnswer
                                   << QStringLiteral("Erreur : ") + noAnswer;
    QTest::newRow("closed without an answer") << Peer::server << answer(200, file, Delivery::nothing) << noAnswer
                                              << QStringLiteral("Erreur : ") + noAnswer;
    QTest::newRow("stalls mid-body") << Peer::server << answer(200, listing + file, Delivery::stallMidBody) << noAnswer
                                     << QStringLiteral("Erreur : ") + noAnswer;
    QTest::newRow("closed mid-body") << Peer::server << answer(200, listing + file, Delivery::cutMidBody) << cut
                                     << QStringLiteral("Erreur : ") + cut;
    QTest::newRow("404") << Peer::server << answer(404, "Not Found") << QString()
                         << QStringLiteral("Erreur : Exception: Erreur de téléchargement (404)");
    QTest::newRow("invalid JSON") << Peer::server << answer(200, R"({"name": oops})")
                                  << QStringLiteral("texte JSON incorrect à la ligne 1, colonne 10")
                                  << QStringLiteral("Erreur : fichier d'avion invalide : texte JSON incorrect à la ligne 1, colonne 10");
    // A body that claims to be compressed and is not.
    Response garbled = answer(200, QByteArray(64, 'x'));
    garbled.headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("gzip")));
    const QString uncompressable = QStringLiteral("réponse compressée illisible");
    QTest::newRow("bad compression") << Peer::server << garbled << uncompressable
                                     << QStringLiteral("Erreur : ") + uncompressable;
    // The aircraft reader's own French description follows as it is.
    QTest::newRow("invalid definition") << Peer::server << answer(200, R"({"name":"No tables"})")
                                        << QStringLiteral("Le catalogue reçu n'est pas un tableau JSON")
                                        << QStringLiteral("Erreur : fichier d'avion invalide : Définition d'avion invalide : "
                                                          "\"landing\" : table absente");
}

void CatalogueClientTest::networkFailureIsDescribedInFrench()
{
    QFETCH(Peer, peer);
    QFETCH(Response, response);
    QFETCH(QString, listingReason);
    QFETCH(QString, message);
    server->setResponse(listingPath, response);
    server->setResponse(filesPath + QStringLiteral("plane.json"), response);
    server->setHolding(peer == Peer::heldServer);
    std::unique_ptr<CatalogueClient> client;
    if (peer == Peer::nobody) {
        const QString nowhere = QStringLiteral("http://127.0.0.1:%1").arg(LoopbackHttpServer::unusedPort());
        client = makeClient(CatalogueAddresses{nowhere + listingPath, nowhere + filesPath});
    } else {
        client = makeClient();
    }
    // Short enough for a test, far longer than the loopback server takes to send what it sends.
    client->setNoProgressLimit(500ms);

    QCOMPARE(awaitTask(client->_getOnlineCatalog()), QStringList{});
    QCOMPARE(consoleLines, listingReason.isEmpty() ? QStringList{} : QStringList{consolePrefix + listingReason});
    QCOMPARE(shown, QStringList{});
    // A request that was given up is aborted: its connection does not stay open.
    QTRY_COMPARE(server->openConnections(), 0);

    download(*client, QStringLiteral("plane.json"));
    QCOMPARE(shown, QStringList{message});
    QCOMPARE(kinds, QList<MessageKind>{MessageKind::error});
    QCOMPARE(storedNames(), QStringList{});
    QCOMPARE(reloads.size(), 0);
    QTRY_COMPARE(server->openConnections(), 0);
    if (peer != Peer::nobody)
        QVERIFY(server->requestTargets().size() >= 2);
}

void CatalogueClientTest::slowServerThatKeepsSendingIsNotCut()
{
    // Each piece comes well within the limit, the whole body well after it.
    const QByteArray listing = R"([{"type":"file","name":"slow.json"}])" + QByteArray(300, ' ');
    const QByteArray file = definition(QStringLiteral("Slow")) + QByteArray(300, ' ');
    Response slowListing = answer(200, listing, Delivery::trickle);
    slowListing.pieceInterval = 40;
    Response slowFile = answer(200, file, Delivery::trickle);
    slowFile.pieceInterval = 40;
    server->setResponse(listingPath, slowListing);
    server->setResponse(filesPath + QStringLiteral("slow.json"), slowFile);
    const auto client = makeClient();
    client->setNoProgressLimit(1000ms);

    QCOMPARE(awaitTask(client->_getOnlineCatalog()), QStringList{QStringLiteral("slow.json")});
    download(*client, QStringLiteral("slow.json"));
    QCOMPARE(shown, QStringList{QStringLiteral("Avion Slow ajouté !")});
    QCOMPARE(storedNames(), QStringList{QStringLiteral("Slow")});
    QCOMPARE(consoleLines, QStringList{});
}

void CatalogueClientTest::aDownloadOutlivesItsClient_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<MessageKind>("kind");
    QTest::addColumn<QStringList>("stored");

    QTest::newRow("success") << 200 << QStringLiteral("Avion A ajouté !") << MessageKind::information
                             << QStringList{QStringLiteral("A")};
    QTest::newRow("failure") << 404 << QStringLiteral("Erreur : Exception: Erreur de téléchargement (404)")
                             << MessageKind::error << QStringList{};
}

void CatalogueClientTest::aDownloadOutlivesItsClient()
{
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(MessageKind, kind);
    QFETCH(QStringList, stored);
    server->setResponse(filesPath + QStringLiteral("a.json"),
                        LoopbackHttpServer::makeResponse(status, "application/json", definition(QStringLiteral("A"))));
    server->setHolding(true);
    auto client = makeClient();

    auto downloading = client->_downloadAircraft(QStringLiteral("a.json"));
    QTRY_COMPARE(server->requests().size(), 1);
    client.reset();  // its owner goes while the answer is on its way
    server->setHolding(false);
    receive(awaitTask(std::move(downloading)));

    QCOMPARE(shown, QStringList{message});
    QCOMPARE(kinds, QList<MessageKind>{kind});
    QCOMPARE(reloads.size(), int(!stored.isEmpty()));
    QCOMPARE(storedNames(), stored);
}

void CatalogueClientTest::formatAircraftName_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("expected");

    QTest::newRow("underscore") << QStringLiteral("ab_cd.json") << QStringLiteral("AB CD");
    QTest::newRow("every .json goes") << QStringLiteral("a.json.json") << QStringLiteral("A");
    QTest::newRow(".json inside") << QStringLiteral("x.jsonb_y.json") << QStringLiteral("XB Y");
    QTest::newRow("accents") << QStringLiteral("pélican_à_été.json") << QStringLiteral("PÉLICAN À ÉTÉ");
    QTest::newRow("upper-case ending stays") << QStringLiteral("wt9_ulm.JSON") << QStringLiteral("WT9 ULM.JSON");
    QTest::newRow("i under a Turkish locale") << QStringLiteral("piper_i.json") << QStringLiteral("PIPER I");
}

void CatalogueClientTest::formatAircraftName()
{
    QFETCH(QString, fileName);
    QFETCH(QString, expected);
    // Upper case must not follow the user's language (Turkish would give a dotted capital I).
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    const QString name = CatalogueClient::_formatAircraftName(fileName);
    QLocale::setDefault(previous);
    QCOMPARE(name, expected);
}

QTEST_GUILESS_MAIN(CatalogueClientTest)
#include "test_catalogue_client.moc"
