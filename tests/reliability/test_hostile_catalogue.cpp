// Hostile catalogue content, through the window as the pilot uses it: a catalogue served on
// 127.0.0.1, a real store in a temporary working directory. Nothing crashes or freezes; a download
// shows the usual "Erreur : " message and stores nothing, a listing gives the empty list and one
// console line.

#include <string>
#include <utility>

#include <QAbstractButton>
#include <QDialog>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include "await_task.h"
#include "catalogue_rows.h"
#include "json_document.h"
#include "storage_service.h"
#include "stored_aircraft.h"
#include "window_fixture.h"

using namespace avelko;
using avelko::testing::awaitTask;
using avelko::testing::CatalogueRow;
using avelko::testing::catalogueRows;
using avelko::testing::consolePrefix;
using avelko::testing::filesPath;
using avelko::testing::listingPath;
using avelko::testing::WindowFixture;

namespace {

QStringList& consoleLines = avelko::testing::consoleLines();

constexpr int deep = 100000;
constexpr qsizetype fiftyMegabytes = 50 * 1024 * 1024;

QByteArray nestedArrays(int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); }

QByteArray definition(const QByteArray& name, const QByteArray& extraMember = {})
{
    // At the default mass of 900 kg: a clean definition, added without remarks.
    QByteArray text = R"({"name":")" + name + R"(","takeoffTable":{"0":{"0":{"900":{"roll":230,"distance":400}}}},)"
                      + R"("landing":{"0":{"0":{"900":{"roll":170,"distance":395}}}})";
    if (!extraMember.isEmpty())
        text += "," + extraMember;
    return text + "}";
}

/// Answers every request with the given bytes, then closes the connection.
class RawHttpServer : public QTcpServer {
public:
    explicit RawHttpServer(QByteArray response) : response(std::move(response))
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    socket->readAll();
                    socket->write(this->response);
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path); }

private:
    QByteArray response;
};

}  // namespace

class TestHostileCatalogue : public QObject, private WindowFixture {
    Q_OBJECT

private slots:
    void initTestCase() { avelko::testing::captureConsole(); }
    void cleanupTestCase() { avelko::testing::releaseConsole(); }
    void init();
    void cleanup() { finish(); }

    void hostileDefinitionIsReportedAndStoresNothing_data();
    void hostileDefinitionIsReportedAndStoresNothing();
    void aBadTransferIsReported_data();
    void aBadTransferIsReported();
    void hostileListingGivesTheEmptyList_data();
    void hostileListingGivesTheEmptyList();
    void aListingOfTenThousandFilesCanBeUsed();

private:
    QString shownMessage() const { return messageText(); }
    QStringList loadedNames() const { return testing::namesOf(screen->state()->aircraftList()); }
};

void TestHostileCatalogue::init()
{
    prepare();
    QVERIFY(server->isListening());
    testing::storeAircraft(parseJsonDocument(definition("Alpha").toStdString()));
    launch();
    QVERIFY(QTest::qWaitForWindowExposed(app.get()));
    QTRY_VERIFY(!screen->state()->isLoading());
    consoleLines.clear();
}

void TestHostileCatalogue::hostileDefinitionIsReportedAndStoresNothing_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");

    const QByteArray tooDeep = nestedArrays(deep);
    const QString invalid = QStringLiteral("Erreur : fichier d'avion invalide : ");
    QTest::newRow("nested 100000 deep") << tooDeep << invalid + QStringLiteral("Document JSON trop imbriqué (plus de 64 niveaux)");
    QTest::newRow("a member nested 100000 deep") << definition("Deep", "\"notes\":" + tooDeep)
                                                 << invalid + QStringLiteral("Document JSON trop imbriqué (plus de 64 niveaux)");
    QByteArray big = "[\"" + QByteArray(fiftyMegabytes, 'x') + "\"]";
    QTest::newRow("50 MB body") << big << QStringLiteral("Erreur : Réponse trop volumineuse (plus de 16 Mo)");
    const QByteArray whole = definition("Cut");
    QTest::newRow("cut in the middle") << whole.left(whole.size() / 2) << invalid + QStringLiteral("texte JSON incomplet");
    QTest::newRow("invalid UTF-8") << definition("Caf\xC3\x28")
                                   << invalid + QStringLiteral("Texte invalide pour le jeu de caractères UTF-8");
    QTest::newRow("1e400") << definition("Huge", "\"defaultMass\":1e400") << invalid + QStringLiteral("nombre hors limites : 1e400");
    // The reader stops on the N of the value, on the only line.
    const QByteArray notANumber = definition("NaN", "\"grassFactor\":NaN");
    QTest::newRow("NaN") << notANumber
                         << invalid + QStringLiteral("texte JSON incorrect à la ligne 1, colonne %1").arg(notANumber.lastIndexOf("NaN") + 1);
    QTest::newRow("a key Infinity")
        << QByteArray(R"({"name":"Inf","takeoffTable":{"Infinity":{"0":{"700":{"roll":1,"distance":2}}}},"landing":{}})")
        << invalid + QStringLiteral("Définition d'avion invalide : \"takeoffTable\" > \"Infinity\" : "
                                    "la clé d'altitude n'est pas un nombre décimal fini");
}

void TestHostileCatalogue::hostileDefinitionIsReportedAndStoresNothing()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);
    server->setJson(filesPath + QStringLiteral("plane.json"), body);

    awaitTask(screen->state()->downloadAircraft(QStringLiteral("plane.json")));

    QCOMPARE(shownMessage(), expected);
    QCOMPARE(messageDuration(), MessageBar::errorDisplayMilliseconds);
    QCOMPARE(loadedNames(), QStringList{QStringLiteral("Alpha")});
    QCOMPARE(awaitTask(StorageService().getAircrafts()).size(), std::size_t{1});
    QVERIFY(app->isVisible());
}

void TestHostileCatalogue::aBadTransferIsReported_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<QString>("described");

    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
    const QByteArray half = definition("Cut").left(100);
    QTest::newRow("cut in the middle") << head + "Content-Length: 1000\r\n\r\n" + half
                                       << QStringLiteral("réponse du serveur incomplète");
    // Without a length the size shows only as the body arrives.
    QTest::newRow("20 MB without a length")
        << head + "Connection: close\r\n\r\n[\"" + QByteArray(20 * 1024 * 1024, 'x') + "\"]"
        << QStringLiteral("Réponse trop volumineuse (plus de 16 Mo)");
}

void TestHostileCatalogue::aBadTransferIsReported()
{
    QFETCH(QByteArray, response);
    QFETCH(QString, described);
    RawHttpServer raw(response);
    QVERIFY(raw.isListening());
    screen->state()->setCatalogueAddresses({raw.url(QStringLiteral("/listing")), raw.url(QStringLiteral("/files/"))});

    awaitTask(screen->state()->downloadAircraft(QStringLiteral("plane.json")));
    QVERIFY2(shownMessage().startsWith(QStringLiteral("Erreur : ")) && shownMessage().size() > 9,
             qPrintable(shownMessage()));
    QCOMPARE(shownMessage(), QStringLiteral("Erreur : ") + described);
    QCOMPARE(loadedNames(), QStringList{QStringLiteral("Alpha")});

    QCOMPARE(awaitTask(screen->state()->catalogueClient()._getOnlineCatalog()), QStringList{});
    QCOMPARE(consoleLines.size(), 1);
    QVERIFY2(consoleLines.first().startsWith(consolePrefix), qPrintable(consoleLines.first()));
    QCOMPARE(consoleLines.first(), consolePrefix + described);
}

void TestHostileCatalogue::hostileListingGivesTheEmptyList_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("described");

    const QString tooDeep = QStringLiteral("Document JSON trop imbriqué (plus de 64 niveaux)");
    QTest::newRow("nested 100000 deep") << nestedArrays(deep) << tooDeep;
    // A name that is not text is written out to be tested: the deep one never gets that far.
    QTest::newRow("a name nested 100000 deep") << R"([{"type":"file","name":)" + nestedArrays(deep) + "}]" << tooDeep;
    QTest::newRow("50 MB body") << "{\"x\":\"" + QByteArray(fiftyMegabytes, 'x') + "\"}"
                                << QStringLiteral("Réponse trop volumineuse (plus de 16 Mo)");
    QTest::newRow("invalid UTF-8") << QByteArray("[{\"type\":\"file\",\"name\":\"\xC3\x28.json\"}]")
                                   << QStringLiteral("Texte invalide pour le jeu de caractères UTF-8");
    const QByteArray cut = R"([{"type":"file","name":"a.json"},{"type":"fi)";
    QTest::newRow("cut in the middle") << cut << QStringLiteral("texte JSON incomplet");
}

void TestHostileCatalogue::hostileListingGivesTheEmptyList()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, described);
    server->setJson(listingPath, body);

    QCOMPARE(awaitTask(screen->state()->catalogueClient()._getOnlineCatalog()), QStringList{});
    QCOMPARE(consoleLines, QStringList{consolePrefix + described});
}

void TestHostileCatalogue::aListingOfTenThousandFilesCanBeUsed()
{
    // Entries as the hosting service writes them, every member included: about 9 MB in all.
    constexpr int count = 10000;
    const QByteArray site = "https://api.github.com/repos/avelko-app/avelko-app.github.io";
    QByteArray listing = "[";
    for (int i = 0; i < count; ++i) {
        const QByteArray name = "plane_" + QByteArray::number(i) + ".json";
        const QByteArray path = "assets/avelko/" + name;
        const QByteArray sha = QByteArray::number(0x5eed0000 + i, 16).repeated(5);
        const QByteArray self = site + "/contents/" + path + "?ref=main";
        const QByteArray html = "https://github.com/avelko-app/avelko-app.github.io/blob/main/" + path;
        const QByteArray git = site + "/git/blobs/" + sha;
        listing += (i ? "," : "") + QByteArray(R"({"name":")") + name + R"(","path":")" + path + R"(","sha":")" + sha
                   + R"(","size":4777,"url":")" + self + R"(","html_url":")" + html + R"(","git_url":")" + git
                   + R"(","download_url":"https://raw.githubusercontent.com/avelko-app/avelko-app.github.io/main/)"
                   + path + R"(","type":"file","_links":{"self":")" + self + R"(","git":")" + git + R"(","html":")"
                   + html + R"("}})";
    }
    listing += "]";
    server->setJson(listingPath, listing);
    server->setJson(filesPath + QStringLiteral("plane_%1.json").arg(count - 1), definition("Last"));

    QDialog* dialog = openDownloadDialog();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->findChild<QWidget*>(QStringLiteral("catalogueList")));
    const QList<CatalogueRow> rows = catalogueRows(dialog);
    QCOMPARE(rows.size(), count);
    QCOMPARE(rows.first()->text(), QStringLiteral("PLANE 0"));
    QCOMPARE(rows.last()->text(), QStringLiteral("PLANE 9999"));

    rows.last()->click();
    QTRY_COMPARE(shownMessage(), QStringLiteral("Avion Last ajouté !"));
    QCOMPARE(loadedNames(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Last")}));
}

QTEST_MAIN(TestHostileCatalogue)
#include "test_hostile_catalogue.moc"
