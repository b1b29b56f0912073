// The development catalogue server, over raw HTTP and through the catalogue client.

#include <memory>
#include <optional>

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <qcoro/qcoroabstractsocket.h>

#include "await_task.h"
#include "catalogue_client.h"
#include "catalogue_server.h"
#include "temporary_working_directory.h"

using avelko::CatalogueAddresses;
using avelko::CatalogueClient;
using avelko::CatalogueServer;
using avelko::Json;
using avelko::StorageService;
using avelko::testing::awaitTask;
using avelko::testing::TemporaryWorkingDirectory;

namespace {

// The answer as the server sent it: status is the number after the first space of the status line,
// head is everything before the first blank line, and body is everything after it.
struct RawAnswer {
    int status = 0;
    QByteArray head;
    QByteArray body;
};

/// Sends the target exactly as given (no client tidies "../" away) and reads the whole answer.
QCoro::Task<RawAnswer> rawGet(quint16 port, QByteArray target)
{
    // The socket lives in the coroutine frame, so it stays open across both waits and is closed
    // when the coroutine ends.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    auto wrapper = qCoro(socket);
    auto connecting = wrapper.waitForConnected();
    co_await connecting;
    // The request is written by hand, so percent escapes and dot segments reach the server byte
    // for byte.
    socket.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    // Everything is read only after the server closes the connection, so this helper relies on the
    // server closing once it has answered; Content-Length is never parsed.
    auto disconnecting = wrapper.waitForDisconnected();
    co_await disconnecting;
    const QByteArray all = socket.readAll();
    // The head ends at the first CRLF CRLF, and the body starts four bytes later, just past that
    // separator.
    const qsizetype headEnd = all.indexOf("\r\n\r\n");
    RawAnswer answer;
    answer.head = all.left(headEnd);
    answer.body = all.mid(headEnd + 4);
    // For "HTTP/1.1 403 Forbidden" the second space-separated field is "403", giving 403; a
    // missing or non-numeric field gives 0, which fails any status comparison.
    answer.status = all.split(' ').value(1).toInt();
    co_return answer;
}

// On failure QVERIFY returns only from this helper, so the failure is recorded but the caller goes
// on; the QFile closes when it goes out of scope, before the server reads it.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

}  // namespace

// Each test slot runs between init and cleanup, so every test gets a fresh temporary tree and a
// freshly listening server.
class CatalogueServerTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listingHasFilesAndAFolder();
    void listingShowsRealFoldersOnly();
    void fileIsServedWithAnyQuery();
    void namesOutsideTheFolderAreRefused_data();
    void namesOutsideTheFolderAreRefused();
    void developmentCatalogueDownloadsThroughTheClient();

private:
    // The served folder sits two levels under the temporary root; the server is rooted at that
    // root, so this folder is reached as /assets/avelko/.
    QString folder() const { return root->filePath(QStringLiteral("assets/avelko")); }
    // Blocks until the raw request finishes, using the port the server picked in init.
    RawAnswer get(const QByteArray& target) const { return awaitTask(rawGet(server->port(), target)); }

    // Held in an optional so init can create a new temporary tree for each test and cleanup can
    // delete it explicitly once the server is gone.
    std::optional<QTemporaryDir> root;
    // Records whether link.json is a real symbolic link on this system; the link row of the
    // refusal test is skipped when it is not.
    bool symbolicLinks = true;
    std::unique_ptr<CatalogueServer> server;
};

// A small valid definition; the file test compares the served body with it byte for byte.
const QByteArray definitionText = R"({"name":"A","takeoffTable":{},"landing":{}})";

void CatalogueServerTest::init()
{
    root.emplace();
    QVERIFY(QDir(root->path()).mkpath(QStringLiteral("assets/avelko")));
    // Inside the served folder there are a definition and a non-JSON file, and both are expected
    // in the listing.
    writeFile(folder() + QStringLiteral("/a.json"), definitionText);
    writeFile(folder() + QStringLiteral("/notes.txt"), "notes");
    // secret.json sits beside assets, outside the served folder; every refusal row must keep its
    // text out of the body.
    writeFile(root->filePath(QStringLiteral("secret.json")), "secret outside the catalogue");
    const QString link = folder() + QStringLiteral("/link.json");
    // link.json points at that outside file, so serving it would expose the outside text under a
    // name that looks as if it were inside.
    QVERIFY(QFile::link(root->filePath(QStringLiteral("secret.json")), link));
    // Windows makes a shortcut file instead, an ordinary file to the server: no link to test there.
    symbolicLinks = QFileInfo(link).isSymbolicLink();
    // Without a real link, the shortcut file is removed, so the listing test sees the same entries
    // on every system.
    if (!symbolicLinks)
        QVERIFY(QFile::remove(link));
    // The server is rooted at the temporary root, not at the served folder; listen(0) asks for any
    // free port, which is read back through port().
    server = std::make_unique<CatalogueServer>(root->path());
    QVERIFY(server->listen(0));
}

void CatalogueServerTest::cleanup()
{
    // The server goes first, so it stops serving before the tree it serves is deleted.
    server.reset();
    root.reset();
}

void CatalogueServerTest::listingHasFilesAndAFolder()
{
    const RawAnswer answer = get(CatalogueServer::listingPath);
    QCOMPARE(answer.status, 200);
    QVERIFY(answer.head.contains("Content-Type: application/json"));

    const Json listing = Json::parse(answer.body.toStdString());
    QStringList entries;
    // Each entry must carry a name, a type and a path relative to the root; files also carry their
    // size on disk and a download address made of filesUrl followed by the name.
    for (const Json& entry : listing) {
        const QString name = QString::fromStdString(entry.at("name").get<std::string>());
        entries.append(QString::fromStdString(entry.at("type").get<std::string>()) + QLatin1Char(' ') + name);
        QCOMPARE(entry.at("path").get<std::string>(), "assets/avelko/" + name.toStdString());
        if (entry.at("type") == "file") {
            QCOMPARE(entry.at("size").get<qint64>(), QFileInfo(folder() + QLatin1Char('/') + name).size());
            QCOMPARE(QString::fromStdString(entry.at("download_url").get<std::string>()), server->filesUrl() + name);
        }
    }
    // Sorted so the comparison does not depend on the order in which the server lists entries.
    entries.sort();
    // The link that leads outside is not offered; a folder entry always is.
    QCOMPARE(entries, (QStringList{QStringLiteral("dir images"), QStringLiteral("file a.json"),
                                   QStringLiteral("file notes.txt")}));
}

void CatalogueServerTest::listingShowsRealFoldersOnly()
{
    // Once a real subfolder exists, it must be the only folder entry: the images entry expected in
    // the first listing test must not appear beside it.
    QVERIFY(QDir(folder()).mkdir(QStringLiteral("photos")));
    const Json listing = Json::parse(get(CatalogueServer::listingPath).body.toStdString());
    QStringList folders;
    for (const Json& entry : listing) {
        if (entry.at("type") == "dir")
            folders.append(QString::fromStdString(entry.at("name").get<std::string>()));
    }
    QCOMPARE(folders, QStringList{QStringLiteral("photos")});
}

void CatalogueServerTest::fileIsServedWithAnyQuery()
{
    // The query part must be ignored when the file is looked up.
    const RawAnswer answer = get("/assets/avelko/a.json?t=1734240000000");
    QCOMPARE(answer.status, 200);
    // Matched with a CRLF on each side so only a whole header line counts; the head is shown if
    // the check fails.
    QVERIFY2(answer.head.contains("\r\nContent-Type: application/json\r\n"), answer.head.constData());
    QCOMPARE(answer.body, definitionText);
}

void CatalogueServerTest::namesOutsideTheFolderAreRefused_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<int>("status");

    // The 403 rows are names that try to leave the folder: written raw, percent-encoded, with a
    // backslash, as an absolute path, or through the outside link. The 404 rows stay inside but
    // match no file, or lie outside the catalogue prefix.
    QTest::newRow("dot-dot") << QByteArray("/assets/avelko/../secret.json") << 403;
    QTest::newRow("encoded slash") << QByteArray("/assets/avelko/..%2Fsecret.json") << 403;
    QTest::newRow("encoded dots") << QByteArray("/assets/avelko/%2e%2e%2fsecret.json") << 403;
    QTest::newRow("backslash") << QByteArray("/assets/avelko/..%5Csecret.json") << 403;
    QTest::newRow("absolute") << QByteArray("/assets/avelko/%2Fetc%2Fpasswd") << 403;
    QTest::newRow("link leading out") << QByteArray("/assets/avelko/link.json") << 403;
    QTest::newRow("missing file") << QByteArray("/assets/avelko/missing.json") << 404;
    QTest::newRow("folder itself") << QByteArray("/assets/avelko/") << 404;
    QTest::newRow("other path") << QByteArray("/secret.json") << 404;
}

void CatalogueServerTest::namesOutsideTheFolderAreRefused()
{
    QFETCH(QByteArray, target);
    QFETCH(int, status);
    // Without a real symbolic link, link.json was removed in init, so this row would only test a
    // missing file.
    if (target.endsWith("link.json") && !symbolicLinks)
        QSKIP("this system makes shortcut files, not symbolic links");
    const RawAnswer answer = get(target);
    QCOMPARE(answer.status, status);
    // Whatever the status, the body must not contain the outside file's text, which includes the
    // word secret.
    QVERIFY(!answer.body.contains("secret"));
}

void CatalogueServerTest::developmentCatalogueDownloadsThroughTheClient()
{
    const QDir catalogue(QStringLiteral(AVELKO_CATALOGUE_FOLDER));
    // Rooted two folders above the catalogue folder, the same layout init builds, with
    // assets/avelko under the root.
    CatalogueServer development(QDir::cleanPath(catalogue.filePath(QStringLiteral("../.."))));
    QVERIFY(development.listen(0));
    // A fresh working directory receives the downloads, so the final aircraft count covers only
    // this test's files.
    TemporaryWorkingDirectory workingDirectory;
    QVERIFY(workingDirectory.isValid());
    QStringList shown;
    CatalogueClient client(StorageService{}, CatalogueAddresses{development.listingUrl(), development.filesUrl()});

    const QStringList listed = awaitTask(client._getOnlineCatalog());
    // The client must list exactly the folder's .json files, in name order.
    QCOMPARE(listed, catalogue.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name));
    for (const QString& fileName : listed)
        shown.append(awaitTask(client._downloadAircraft(fileName)).message);

    QCOMPARE(shown.size(), listed.size());
    // Every message must carry the success wording; the message is shown if the check fails.
    for (const QString& message : shown)
        QVERIFY2(message.startsWith(QStringLiteral("Avion ")) && message.endsWith(QStringLiteral(" ajouté !")),
                 qPrintable(message));
    // The store must now hold one aircraft per listed file.
    QCOMPARE(awaitTask(StorageService{}.getAircrafts()).size(), std::size_t(listed.size()));
}

QTEST_GUILESS_MAIN(CatalogueServerTest)
#include "test_catalogue_server.moc"
