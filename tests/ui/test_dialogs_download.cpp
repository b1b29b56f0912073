// The download dialog over the settings dialog, against a catalogue served on 127.0.0.1.

#include <chrono>

#include <QAbstractButton>
#include <QPushButton>
#include <QtTest>

#include "settings_dialog.h"
#include "test_dialogs_fixture.h"

using namespace avelko;
using namespace avelko::testing;
using Response = LoopbackHttpServer::Response;
using namespace std::chrono_literals;

namespace {

const QByteArray listing = R"([
    {"type": "file", "name": "delta_d1.json"},
    {"type": "dir", "name": "images"},
    {"type": "file", "name": "notes.txt"},
    {"type": "file", "name": "echo_e2.json"}
])";

Response status(int code) { return LoopbackHttpServer::makeResponse(code, "text/plain", "refused"); }

QStringList texts(const QList<QAbstractButton*>& rows)
{
    QStringList result;
    for (const QAbstractButton* row : rows)
        result << row->text();
    return result;
}

}  // namespace

class DownloadDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { captureConsole(); }
    void init();
    void cleanup() { window.finish(); }

    void readsListsAndDownloadsIntoTheOpenSettings();
    void emptyOrFailedCatalogueSaysSo_data();
    void emptyOrFailedCatalogueSaysSo();
    void failedDownloadIsReported();
    void retryReadsTheCatalogueAgain();
    void enterOnARowDownloadsIt_data();
    void enterOnARowDownloadsIt();
    void dismissedWhileReadingDropsTheReading_data();
    void dismissedWhileReadingDropsTheReading();
    void downloadOutlivesTheSettingsDialog();
    void dismissedReadingsLeaveTheServerFreeForTheNext();

private:
    /// Clicks the settings dialog's download button; the download dialog once shown.
    QDialog* openDownload();
    QAbstractButton* row(QDialog* dialog, const QString& text) const;

    WindowFixture window;
    SettingsDialog* settings = nullptr;
};

void DownloadDialogTest::init()
{
    window.prepare();
    storeAircraft(QStringLiteral("Alpha"), 500);
    storeAircraft(QStringLiteral("Bravo"), 650);
    awaitTask(StorageService().setSelectedAircraft(QStringLiteral("Bravo")));
    window.server->setJson(listingPath, listing);
    window.server->setJson(filesPath + QStringLiteral("delta_d1.json"), definition(QStringLiteral("Delta D1"), 700));
    window.server->setJson(filesPath + QStringLiteral("echo_e2.json"), definition(QStringLiteral("Echo E2"), 720));
    QVERIFY(window.start());
    window.screen->_showSettingsDialog();
    settings = window.shownDialog<SettingsDialog>(QStringLiteral("settingsDialog"));
    QVERIFY(settings);
}

QDialog* DownloadDialogTest::openDownload()
{
    QTest::mouseClick(settings->findChild<QPushButton*>(QStringLiteral("downloadButton")), Qt::LeftButton);
    return window.shownDialog(QStringLiteral("downloadDialog"));
}

QAbstractButton* DownloadDialogTest::row(QDialog* dialog, const QString& text) const
{
    // Widgets added to a shown dialog appear an event later: only a shown row can be clicked.
    for (QAbstractButton* found : dialog->findChildren<QAbstractButton*>(QStringLiteral("catalogueRow")))
        if (found->text() == text && found->isVisible())
            return found;
    return nullptr;
}

void DownloadDialogTest::readsListsAndDownloadsIntoTheOpenSettings()
{
    window.server->setHolding(true);
    QPointer<QDialog> dialog = openDownload();
    QVERIFY(dialog);
    QVERIFY(dialog->isModal());
    QCOMPARE(dialog->parentWidget(), settings);  // stands over the settings dialog

    // Reading: no title, a spinner over the text, and only "Fermer".
    QTRY_COMPARE(window.server->requests().size(), 1);
    QVERIFY(dialog->windowTitle().isEmpty());
    QVERIFY(WindowFixture::shownTitle(dialog).isEmpty());
    QVERIFY(dialog->findChild<QWidget*>(QStringLiteral("catalogueSpinner"))->isVisible());
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("catalogueLoadingText"))->text(),
             QStringLiteral("Lecture du catalogue..."));
    QStringList shownButtons;
    for (const QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->isVisible())
            shownButtons << button->text();
    QCOMPARE(shownButtons, QStringList{QStringLiteral("Fermer")});

    window.server->setHolding(false);
    QTRY_COMPARE(dialog->windowTitle(), QStringLiteral("Télécharger un avion"));
    QCOMPARE(WindowFixture::shownTitle(dialog), QStringLiteral("Télécharger un avion"));
    // It grew from the small reading state and still stands in the middle of the window.
    QTRY_VERIFY(window.isCentredOverWindow(dialog));
    const QList<QAbstractButton*> rows = dialog->findChildren<QAbstractButton*>(QStringLiteral("catalogueRow"));
    QCOMPARE(texts(rows), QStringList({QStringLiteral("DELTA D1"), QStringLiteral("ECHO E2")}));
    QCOMPARE(dialog->focusWidget(), rows.first());  // reachable from the keyboard at once
    for (const QAbstractButton* each : rows)
        QVERIFY(!each->icon().isNull());
    QCOMPARE(dialog->findChild<QPushButton*>(QStringLiteral("closeButton"))->text(), QStringLiteral("Fermer"));
    QVERIFY(dialog->width() > settings->width());
    QVERIFY(dialog->width() <= window.app->width());

    window.server->clearRequests();
    QTRY_VERIFY(row(dialog, QStringLiteral("ECHO E2")));
    QTest::mouseClick(row(dialog, QStringLiteral("ECHO E2")), Qt::LeftButton);
    QTRY_VERIFY(!dialog);  // closed first, the settings dialog shown again
    QVERIFY(settings->isVisible());

    QTRY_COMPARE(window.messageText(), QStringLiteral("Avion Echo E2 ajouté !"));
    auto* aircraftBox = settings->findChild<QComboBox*>(QStringLiteral("aircraftBox"));
    QTRY_COMPARE(itemTexts(aircraftBox),
                 QStringList({QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("Echo E2")}));
    QCOMPARE(aircraftBox->currentText(), QStringLiteral("Bravo"));  // the stored selection still rules
    QCOMPARE(window.server->requests().size(), 1);
    QVERIFY(window.server->requests().first().target.startsWith(filesPath + QStringLiteral("echo_e2.json?t=")));
    QCOMPARE(storedNames(), itemTexts(aircraftBox));
}

void DownloadDialogTest::emptyOrFailedCatalogueSaysSo_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("code");  // 0: no server at all
    QTest::newRow("no definition file")
        << QByteArray(R"([{"type": "dir", "name": "images"}, {"type": "file", "name": "notes.txt"}])") << 200;
    QTest::newRow("empty listing") << QByteArray("[]") << 200;
    QTest::newRow("refused status") << QByteArray() << 403;
    QTest::newRow("not JSON") << QByteArray("<html>") << 200;
    QTest::newRow("no server") << QByteArray() << 0;
}

void DownloadDialogTest::emptyOrFailedCatalogueSaysSo()
{
    QFETCH(QByteArray, body);
    QFETCH(int, code);
    if (code == 200) {
        window.server->setJson(listingPath, body);
    } else if (code == 0) {
        const QString nowhere = QStringLiteral("http://127.0.0.1:%1").arg(LoopbackHttpServer::unusedPort());
        window.screen->setCatalogueAddresses({nowhere + listingPath, nowhere + filesPath});
    } else {
        window.server->setResponse(listingPath, status(code));
    }

    QPointer<QDialog> dialog = openDownload();
    QVERIFY(dialog);
    QTRY_COMPARE(dialog->windowTitle(), QStringLiteral("Télécharger un avion"));
    QLabel* empty = nullptr;
    QTRY_VERIFY((empty = dialog->findChild<QLabel*>(QStringLiteral("catalogueEmptyText"))) && empty->isVisible());
    QCOMPARE(empty->text(), QStringLiteral("Aucun avion trouvé ou erreur de connexion."));
    QVERIFY(empty->alignment() & Qt::AlignHCenter);
    QVERIFY(dialog->findChildren<QAbstractButton*>(QStringLiteral("catalogueRow")).isEmpty());

    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("closeButton")), Qt::LeftButton);
    QTRY_VERIFY(!dialog);
    QVERIFY(settings->isVisible());
    QVERIFY(!window.isMessageShown());
    QCOMPARE(storedNames().size(), 2);
}

void DownloadDialogTest::failedDownloadIsReported()
{
    window.server->setResponse(filesPath + QStringLiteral("echo_e2.json"), status(404));
    QPointer<QDialog> dialog = openDownload();
    QVERIFY(dialog);
    QTRY_VERIFY(row(dialog, QStringLiteral("ECHO E2")));
    QTest::mouseClick(row(dialog, QStringLiteral("ECHO E2")), Qt::LeftButton);
    QTRY_VERIFY(!dialog);

    QTRY_COMPARE(window.messageText(), QStringLiteral("Erreur : Exception: Erreur de téléchargement (404)"));
    QVERIFY(settings->isVisible());
    QCOMPARE(itemTexts(settings->findChild<QComboBox*>(QStringLiteral("aircraftBox"))),
             QStringList({QStringLiteral("Alpha"), QStringLiteral("Bravo")}));
    QCOMPARE(storedNames().size(), 2);
}

void DownloadDialogTest::retryReadsTheCatalogueAgain()
{
    window.screen->catalogueClient().setNoProgressLimit(300ms);
    window.server->setHolding(true);
    QPointer<QDialog> dialog = openDownload();
    QVERIFY(dialog);
    auto* retry = dialog->findChild<QPushButton*>(QStringLiteral("retryButton"));
    QVERIFY(retry);
    QVERIFY(!retry->isVisible());  // nothing to retry while reading

    // The catalogue never answers: the reading gives up and shows the empty text.
    QPointer<QLabel> empty;
    QTRY_VERIFY((empty = dialog->findChild<QLabel*>(QStringLiteral("catalogueEmptyText"))) && empty->isVisible());
    QCOMPARE(empty->text(), QStringLiteral("Aucun avion trouvé ou erreur de connexion."));
    QCOMPARE(consoleLines(), QStringList{consolePrefix + QStringLiteral("le serveur ne répond pas")});
    QVERIFY(retry->isVisible());
    QCOMPARE(retry->text(), QStringLiteral("Réessayer"));
    QCOMPARE(dialog->focusWidget(), retry);
    QVERIFY(dialog->findChild<QPushButton*>(QStringLiteral("closeButton"))->isVisible());

    // Now it answers: "Réessayer" reads it afresh, through the reading state, into the list.
    window.server->setHolding(false);
    window.server->clearRequests();
    QTest::mouseClick(retry, Qt::LeftButton);
    QVERIFY(!retry->isVisible());
    QTRY_VERIFY(row(dialog, QStringLiteral("DELTA D1")));
    QCOMPARE(window.server->requestTargets(), QStringList{listingPath});
    QCOMPARE(texts(dialog->findChildren<QAbstractButton*>(QStringLiteral("catalogueRow"))),
             QStringList({QStringLiteral("DELTA D1"), QStringLiteral("ECHO E2")}));
    QCOMPARE(WindowFixture::shownTitle(dialog), QStringLiteral("Télécharger un avion"));
    QTRY_VERIFY(!empty);  // the list took its place
    QVERIFY(!retry->isVisible());
    QCOMPARE(dialog->focusWidget(), row(dialog, QStringLiteral("DELTA D1")));

    QTest::mouseClick(row(dialog, QStringLiteral("DELTA D1")), Qt::LeftButton);
    QTRY_COMPARE(window.messageText(), QStringLiteral("Avion Delta D1 ajouté !"));
    QCOMPARE(consoleLines().size(), 1);
}

void DownloadDialogTest::enterOnARowDownloadsIt_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
}

void DownloadDialogTest::enterOnARowDownloadsIt()
{
    QFETCH(int, key);
    QPointer<QDialog> dialog = openDownload();
    QVERIFY(dialog);
    QTRY_VERIFY(row(dialog, QStringLiteral("ECHO E2")));
    // The second row, so that it is the focused row that is picked and not the first.
    QAbstractButton* echo = row(dialog, QStringLiteral("ECHO E2"));
    echo->setFocus(Qt::TabFocusReason);
    QTest::keyClick(echo, Qt::Key(key));
    QTRY_VERIFY(!dialog);
    QVERIFY(settings->isVisible());

    QTRY_COMPARE(window.messageText(), QStringLiteral("Avion Echo E2 ajouté !"));
    QCOMPARE(storedNames(), QStringList({QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("Echo E2")}));
}

void DownloadDialogTest::dismissedWhileReadingDropsTheReading_data()
{
    QTest::addColumn<bool>("withCloseButton");
    QTest::newRow("Escape") << false;
    QTest::newRow("Fermer") << true;
}

void DownloadDialogTest::dismissedWhileReadingDropsTheReading()
{
    QFETCH(bool, withCloseButton);
    window.server->setHolding(true);
    QPointer<QDialog> first = openDownload();
    QVERIFY(first);
    QTRY_COMPARE(window.server->requests().size(), 1);
    if (withCloseButton) {
        auto* close = first->findChild<QPushButton*>(QStringLiteral("closeButton"));
        QVERIFY(close->isVisible());
        QCOMPARE(close->text(), QStringLiteral("Fermer"));
        QTest::mouseClick(close, Qt::LeftButton);
    } else {
        QTest::keyClick(first, Qt::Key_Escape);
    }
    QTRY_VERIFY(!first);
    QVERIFY(settings->isVisible());
    window.server->setHolding(false);

    // Every opening reads afresh; the first reading, answered meanwhile, shows nowhere.
    QPointer<QDialog> second = openDownload();
    QVERIFY(second);
    QTRY_VERIFY(row(second, QStringLiteral("DELTA D1")));
    QCOMPARE(window.server->requests().size(), 2);
    QCOMPARE(window.shownDialogs(), QList<QDialog*>({settings, second.data()}));
    QVERIFY(!window.isMessageShown());
    QCOMPARE(storedNames().size(), 2);
}

void DownloadDialogTest::dismissedReadingsLeaveTheServerFreeForTheNext()
{
    // Short enough that a reading left waiting for a connection would give up within the wait below.
    window.screen->catalogueClient().setNoProgressLimit(std::chrono::milliseconds(3000));
    window.server->setHolding(true);
    for (int i = 1; i <= 7; ++i) {
        QPointer<QDialog> dialog = openDownload();
        QVERIFY(dialog);
        QTRY_COMPARE(window.server->requests().size(), i);
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(!dialog);
    }
    // Nobody waits for those readings any more: they have let go of their connections.
    QTRY_COMPARE(window.server->openConnections(), 0);
    window.server->setHolding(false);

    QPointer<QDialog> last = openDownload();
    QVERIFY(last);
    QTRY_VERIFY(row(last, QStringLiteral("DELTA D1")));
    QVERIFY(!consoleLines().join(u'\n').contains(QStringLiteral("lecture du catalogue")));
}

void DownloadDialogTest::downloadOutlivesTheSettingsDialog()
{
    QPointer<QDialog> dialog = openDownload();
    QVERIFY(dialog);
    QTRY_VERIFY(row(dialog, QStringLiteral("DELTA D1")));
    window.server->setHolding(true);
    QTest::mouseClick(row(dialog, QStringLiteral("DELTA D1")), Qt::LeftButton);
    QTRY_VERIFY(!dialog);
    QTRY_COMPARE(window.server->requests().size(), 2);

    QPointer<SettingsDialog> closed = settings;
    QTest::keyClick(settings, Qt::Key_Escape);
    QTRY_VERIFY(!closed);
    window.server->setHolding(false);

    QTRY_COMPARE(window.messageText(), QStringLiteral("Avion Delta D1 ajouté !"));
    QTRY_COMPARE(names(window.screen->aircraftList()),
                 QStringList({QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("Delta D1")}));
    QVERIFY(window.shownDialogs().isEmpty());
}

QTEST_MAIN(DownloadDialogTest)
#include "test_dialogs_download.moc"
