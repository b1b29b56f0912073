// The download dialog over the settings dialog, against a catalogue served on 127.0.0.1.

#include <chrono>

#include <QAbstractButton>
#include <QAccessible>
#include <QListView>
#include <QToolButton>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include "catalogue_rows.h"
#include "checked_model.h"
#include "dialogs/settings_dialog.h"
#include "screen/plane_result_view.h"
#include "test_dialogs_fixture.h"
#include "widgets/theme.h"

using namespace avelko;
using namespace avelko::testing;
using Response = LoopbackHttpServer::Response;
using namespace std::chrono_literals;

namespace {

// Four entries, of which the tests expect exactly two rows, "DELTA D1" and "ECHO E2", in listing
// order. The directory and the .txt file must yield no row, and init serves a definition for each
// of the two .json names.
const QByteArray listing = R"([
    {"type": "file", "name": "delta_d1.json"},
    {"type": "dir", "name": "images"},
    {"type": "file", "name": "notes.txt"},
    {"type": "file", "name": "echo_e2.json"}
])";

// Builds a plain-text reply with the given status code and a fixed body; the tests check only how
// the code surfaces, as "code 403" for the listing or "(404)" for a definition, never the body.
Response status(int code) { return LoopbackHttpServer::makeResponse(code, "text/plain", "refused"); }

// Sum of the absolute channel differences, ignoring alpha, so it ranges from 0 to 765; for example
// (10,20,30) against (12,18,30) gives 2 + 2 + 0 = 4.
int distance(const QColor& a, const QColor& b)
{
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
}

/// How close the pixel of area nearest to colour comes to it (0: the very colour is there).
int nearest(const QImage& image, const QRect& area, const QColor& colour)
{
    // Starts from the largest possible distance, so an empty area, where the loops never run,
    // returns 765. Any pixel of the very colour brings it down to 0.
    int best = 3 * 255;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = qMin(best, distance(image.pixelColor(x, y), colour));
    return best;
}

/// over laid on base at alpha, as the painter blends a translucent fill.
QColor blend(const QColor& base, QColor over, int alpha)
{
    // Integer weighting of each channel; for example a surface channel of 255 under a primary
    // channel of 0 at alpha 24 gives (255 × 231 + 0) / 255 = 231. The division truncates, so the
    // painter's own rounding can differ by a unit per channel, which is why tinted pixels are
    // compared within a distance of 3. The alpha of over is ignored and the result is opaque.
    const auto channel = [alpha](int b, int o) { return (b * (255 - alpha) + o * alpha) / 255; };
    return QColor(channel(base.red(), over.red()), channel(base.green(), over.green()),
                  channel(base.blue(), over.blue()));
}

// Collects the shown text of each row in list order, so a whole catalogue can be compared with one
// QStringList.
QStringList texts(const QList<CatalogueRow>& rows)
{
    QStringList result;
    for (const CatalogueRow& row : rows)
        result << row.text();
    return result;
}

}  // namespace

// Exercises the download dialog through real clicks and keys against a loopback server. Each test
// function starts from init's state: two stored aircraft, Bravo selected, the settings dialog
// open, and the catalogue of two definitions served.
class DownloadDialogTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this once before any test function, so console lines gathered here are visible
    // to every test through consoleLines.
    void initTestCase() { captureConsole(); }
    // Runs before each test function and before each data row of a data-driven one, so every row
    // starts from a fresh window and server.
    void init();
    // Runs after each test function and data row, pairing with init's prepare.
    void cleanup() { window.finish(); }

    void readsListsAndDownloadsIntoTheOpenSettings();
    // QtTest calls each *_data slot to fill a table, then runs the matching slot once per row,
    // with QFETCH reading that row's columns.
    void emptyOrFailedCatalogueSaysSo_data();
    void emptyOrFailedCatalogueSaysSo();
    void aDownloadSaysItIsUnderWay_data();
    void aDownloadSaysItIsUnderWay();
    void failedDownloadIsReported();
    void aDefinitionWithFindingsIsStoredAndMarked();
    void retryReadsTheCatalogueAgain();
    void enterOnARowDownloadsIt_data();
    void enterOnARowDownloadsIt();
    void dismissedWhileReadingDropsTheReading_data();
    void dismissedWhileReadingDropsTheReading();
    void downloadOutlivesTheSettingsDialog();
    void dismissedReadingsLeaveTheServerFreeForTheNext();
    void rowsAreDrawnInTheTheme_data();
    void rowsAreDrawnInTheTheme();
    void aClickFarDownTheListDownloadsThatRow_data();
    void aClickFarDownTheListDownloadsThatRow();
    void keysMoveAlongTheListAndPick_data();
    void keysMoveAlongTheListAndPick();
    void rowsAreReadByAssistiveTools();

private:
    /// Clicks the settings dialog's download button; the download dialog once shown.
    QDialog* openDownload();
    /// Serves a listing of plane_0.json to plane_<files - 1>.json, and the definition of one of them.
    void serveManyFiles(int files, int served);
    // Finds the row showing exactly text; when none is found, it returns a default CatalogueRow,
    // which tests false, so callers poll it with QTRY_VERIFY before clicking.
    CatalogueRow row(QDialog* dialog, const QString& text) const;

    // Holds the loopback server, the application window and the screen state that every test
    // drives and inspects.
    WindowFixture window;
    // Set by init for each test and used as the parent that the download dialog must stand over.
    SettingsDialog* settings = nullptr;
};

void DownloadDialogTest::init()
{
    // The fixture must be prepared before anything is stored or served.
    window.prepare();
    // The baseline that later checks rely on: storedNames().size() == 2 means a test added
    // nothing, and "Bravo" stays the current item after a download.
    storeAircraft(QStringLiteral("Alpha"), 500);
    storeAircraft(QStringLiteral("Bravo"), 650);
    awaitTask(StorageService().setSelectedAircraft(QStringLiteral("Bravo")));
    // A test that needs a different catalogue replaces these entries with setJson before opening
    // the dialog; the server reads them only when a request arrives.
    window.server->setJson(listingPath, listing);
    window.server->setJson(filesPath + QStringLiteral("delta_d1.json"), definition(QStringLiteral("Delta D1"), 700));
    window.server->setJson(filesPath + QStringLiteral("echo_e2.json"), definition(QStringLiteral("Echo E2"), 720));
    // The window starts only after storage and server are set up; a failing QVERIFY here fails the
    // test before its own body runs.
    QVERIFY(window.start());
    // Opened through the window's menu, as a user would; a null result fails the test at once.
    settings = window.openFromMenu<SettingsDialog>(QStringLiteral("Paramètres"), QStringLiteral("settingsDialog"));
    QVERIFY(settings);
    // Downloads reload the list of stored aircraft under the open dialog: checked as a model.
    checkModel(settings->findChild<QComboBox*>(QStringLiteral("aircraftBox"))->model());
}

QDialog* DownloadDialogTest::openDownload()
{
    // A real mouse click, so the dialog comes from the same signal path a user triggers.
    QTest::mouseClick(settings->findChild<QPushButton*>(QStringLiteral("downloadButton")), Qt::LeftButton);
    // Returns whatever dialog named "downloadDialog" is shown, or a value callers test with
    // QVERIFY before use.
    return window.shownDialog(QStringLiteral("downloadDialog"));
}

void DownloadDialogTest::serveManyFiles(int files, int served)
{
    // Replaces the listing served by init; only index served gets a definition, so a download of
    // any other row would find nothing.
    QByteArray many = "[";
    for (int i = 0; i < files; ++i)
        many += (i ? "," : "") + QByteArray(R"({"type": "file", "name": "plane_)") + QByteArray::number(i) + R"(.json"})";
    window.server->setJson(listingPath, many + "]");
    window.server->setJson(filesPath + QStringLiteral("plane_%1.json").arg(served),
                           definition(QStringLiteral("Plane %1").arg(served), 700));
}

void DownloadDialogTest::aDefinitionWithFindingsIsStoredAndMarked()
{
    // Its default mass lies outside its one-mass tables: one anomaly per table, stored all the same.
    const Json table = fixtures::pointTable(200, 400, "600");
    // A one-entry listing replaces init's, so FOXTROT F3 is the only row.
    window.server->setJson(listingPath, R"([{"type": "file", "name": "foxtrot_f3.json"}])");
    window.server->setJson(filesPath + QStringLiteral("foxtrot_f3.json"),
                           QByteArray::fromStdString(fixtures::DefinitionBuilder("Foxtrot F3")
                                                         .with("defaultMass", 700)
                                                         .coeffTables(table, table)
                                                         .text()));
    // QPointer turns null once the dialog is deleted, which is how the tests see it close.
    QPointer<QDialog> dialog = openDownload();
    QTRY_VERIFY(row(dialog, QStringLiteral("FOXTROT F3")));
    row(dialog, QStringLiteral("FOXTROT F3")).click();
    // Two anomalies, one for the takeoff table and one for the landing table, both built from the
    // same table.
    QTRY_COMPARE(window.messageText(), QStringLiteral("Avion Foxtrot F3 ajouté (2 anomalies dans ses tables)"));
    // A definition with findings still counts as a success: it gets the normal display time, not
    // the error one.
    QCOMPARE(window.messageDuration(), MessageBar::displayMilliseconds);

    auto* aircraftBox = settings->findChild<QComboBox*>(QStringLiteral("aircraftBox"));
    auto* mark = settings->findChild<QToolButton*>(QStringLiteral("findingsButton"));
    // The new aircraft is appended after the two stored ones.
    QTRY_COMPARE(itemTexts(aircraftBox),
                 (QStringList{QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("Foxtrot F3")}));
    // The list marks that aircraft, and only that one.
    for (int i = 0; i < aircraftBox->count(); ++i)
        QCOMPARE(aircraftBox->itemIcon(i).isNull(), aircraftBox->itemText(i) != QStringLiteral("Foxtrot F3"));
    QVERIFY(!mark->isVisible());  // beside Bravo, still the aircraft in use

    // Selecting it is what brings up the mark, which follows the chosen aircraft rather than the
    // stored list.
    QVERIFY(choose(aircraftBox, QStringLiteral("Foxtrot F3")));
    QTRY_VERIFY(mark->isVisible());
    QCOMPARE(mark->toolTip(), QStringLiteral("2 anomalies dans ses tables"));
    // The accessible name repeats the tooltip, so assistive tools announce the same count a
    // pointer user sees.
    QCOMPARE(mark->accessibleName(), mark->toolTip());
    // In use all the same: the figures are shown.
    QVERIFY(window.screen->findChild<PlaneResultView*>()->showsFigures());

    // The mark is a button: clicking it opens a dialog listing one line per finding.
    QTest::mouseClick(mark, Qt::LeftButton);
    QDialog* findings = window.shownDialog(QStringLiteral("findingsDialog"));
    QVERIFY(findings);
    QCOMPARE(findings->windowTitle(), QStringLiteral("Anomalies dans les tables"));
    const QAbstractItemModel* rows = findings->findChild<QListView*>(QStringLiteral("findingsList"))->model();
    QCOMPARE(rows->rowCount(), 2);
    // Each table named as the detail names it, in French typography.
    QCOMPARE(rows->index(0, 0).data().toString(),
             QStringLiteral("Table de décollage\u202F: masse par défaut 700\u00A0kg hors des masses de la table "
                            "(600 à 600\u00A0kg)"));
    QCOMPARE(rows->index(1, 0).data().toString(),
             QStringLiteral("Table d'atterrissage\u202F: masse par défaut 700\u00A0kg hors des masses de la table "
                            "(600 à 600\u00A0kg)"));
}

CatalogueRow DownloadDialogTest::row(QDialog* dialog, const QString& text) const
{
    // Widgets added to a shown dialog appear an event later: only a row of a shown list can be clicked.
    for (const CatalogueRow& found : catalogueRows(dialog))
        if (found.text() == text && found)
            return found;
    // Default-constructed row: tests false and must not be clicked.
    return {};
}

void DownloadDialogTest::readsListsAndDownloadsIntoTheOpenSettings()
{
    // Holding keeps the listing request unanswered, so the dialog stays in its reading state while
    // it is inspected.
    window.server->setHolding(true);
    QPointer<QDialog> dialog = openDownload();
    QVERIFY(dialog);
    QVERIFY(dialog->isModal());
    QCOMPARE(dialog->parentWidget(), settings);  // stands over the settings dialog

    // Reading: no title, a spinner over the text, and only "Fermer".
    QTRY_COMPARE(window.server->requests().size(), 1);
    QVERIFY(dialog->windowTitle().isEmpty());
    // Both the window title and the title the dialog draws itself stay empty while reading.
    QVERIFY(WindowFixture::shownTitle(dialog).isEmpty());
    QVERIFY(dialog->findChild<QWidget*>(QStringLiteral("catalogueSpinner"))->isVisible());
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("catalogueLoadingText"))->text(),
             QStringLiteral("Lecture du catalogue..."));
    // Only visible buttons count, since the dialog may hold hidden ones, such as retry, for other
    // states.
    QStringList shownButtons;
    for (const QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->isVisible())
            shownButtons << button->text();
    QCOMPARE(shownButtons, QStringList{QStringLiteral("Fermer")});

    // Releasing the held request lets the listing arrive and the dialog switch to its list.
    window.server->setHolding(false);
    QTRY_COMPARE(dialog->windowTitle(), QStringLiteral("Télécharger un avion"));
    QCOMPARE(WindowFixture::shownTitle(dialog), QStringLiteral("Télécharger un avion"));
    // It grew from the small reading state and still stands in the middle of the window.
    QTRY_VERIFY(window.isCentredOverWindow(dialog));
    const QList<CatalogueRow> rows = catalogueRows(dialog);
    QCOMPARE(texts(rows), QStringList({QStringLiteral("DELTA D1"), QStringLiteral("ECHO E2")}));
    // Focus lands on the first row, so Return picks it without a click.
    QCOMPARE(dialog->focusWidget(), rows.first());  // reachable from the keyboard at once
    for (const CatalogueRow& each : rows)
        QVERIFY(!each->icon().isNull());
    QCOMPARE(dialog->findChild<QPushButton*>(QStringLiteral("closeButton"))->text(), QStringLiteral("Fermer"));
    // Wider than the settings dialog it covers, yet never wider than the application window.
    QVERIFY(dialog->width() > settings->width());
    QVERIFY(dialog->width() <= window.app->width());

    // Forgetting the listing request leaves only the download request to count below.
    window.server->clearRequests();
    QTRY_VERIFY(row(dialog, QStringLiteral("ECHO E2")));
    row(dialog, QStringLiteral("ECHO E2")).click();
    // The dialog closes on the click itself, before the download has finished.
    QTRY_VERIFY(!dialog);  // closed first, the settings dialog shown again
    QVERIFY(settings->isVisible());

    QTRY_COMPARE(window.messageText(), QStringLiteral("Avion Echo E2 ajouté !"));
    QCOMPARE(window.messageDuration(), MessageBar::displayMilliseconds);
    auto* aircraftBox = settings->findChild<QComboBox*>(QStringLiteral("aircraftBox"));
    QTRY_COMPARE(itemTexts(aircraftBox),
                 QStringList({QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("Echo E2")}));
    QCOMPARE(aircraftBox->currentText(), QStringLiteral("Bravo"));  // the stored selection still rules
    QCOMPARE(window.server->requests().size(), 1);
    // The definition request carries a "t" query whose value varies, so only the prefix is
    // compared.
    QVERIFY(window.server->requests().first().target.startsWith(filesPath + QStringLiteral("echo_e2.json?t=")));
    // What is stored and what the list shows agree.
    QCOMPARE(storedNames(), itemTexts(aircraftBox));
}

void DownloadDialogTest::emptyOrFailedCatalogueSaysSo_data()
{
    QTest::addColumn<QByteArray>("body");
    // With code 0 the catalogue addresses point at a port nothing listens on.
    QTest::addColumn<int>("code");  // 0: no server at all
    QTest::addColumn<QString>("reason");  // the second line, when the catalogue could not be read
    QTest::newRow("no definition file")
        << QByteArray(R"([{"type": "dir", "name": "images"}, {"type": "file", "name": "notes.txt"}])") << 200
        << QString();
    QTest::newRow("empty listing") << QByteArray("[]") << 200 << QString();
    // Expected lines are the dialog's exact French text, compared in full.
    QTest::newRow("refused status") << QByteArray() << 403 << "Le serveur a répondu par le code 403.";
    QTest::newRow("not JSON") << QByteArray("<html>") << 200 << "Texte JSON incorrect à la ligne 1, colonne 1.";
    QTest::newRow("not a list") << QByteArray("{}") << 200 << "Le catalogue reçu n'est pas un tableau JSON.";
    QTest::newRow("no server") << QByteArray() << 0 << "Pas de connexion au catalogue.";
}

void DownloadDialogTest::emptyOrFailedCatalogueSaysSo()
{
    QFETCH(QByteArray, body);
    QFETCH(int, code);
    QFETCH(QString, reason);
    // The listing is served with code 200 and the given body; any other code other than 0 answers
    // the listing with that status.
    if (code == 200) {
        window.server->setJson(listingPath, body);
    } else if (code == 0) {
        // An unused loopback port makes the connection itself fail, unlike a status reply.
        const QString nowhere = QStringLiteral("http://127.0.0.1:%1").arg(LoopbackHttpServer::unusedPort());
        window.screen->state()->setCatalogueAddresses({nowhere + listingPath, nowhere + filesPath});
    } else {
        window.server->setResponse(listingPath, status(code));
    }

    QPointer<QDialog> dialog = openDownload();
    QVERIFY(dialog);
    QTRY_COMPARE(dialog->windowTitle(), QStringLiteral("Télécharger un avion"));
    QLabel* empty = nullptr;
    // The assignment sits inside the polled condition, so the label is looked up afresh on each
    // try, since it may appear only once the reading ends.
    QTRY_VERIFY((empty = dialog->findChild<QLabel*>(QStringLiteral("catalogueEmptyText"))) && empty->isVisible());
    QCOMPARE(empty->text(), QStringLiteral("Aucun avion trouvé ou erreur de connexion."));
    QVERIFY(empty->alignment() & Qt::AlignHCenter);
    auto* failure = dialog->findChild<QLabel*>(QStringLiteral("catalogueFailureText"));
    // A missing or hidden failure label counts as no reason, matching the rows whose reason is an
    // empty QString.
    QCOMPARE(failure && failure->isVisible() ? failure->text() : QString(), reason);
    if (failure) {
        // The reason sits below the empty text: its top is at or below the empty label's bottom
        // edge.
        QVERIFY(failure->y() >= empty->geometry().bottom());  // under it, not beside it
        QVERIFY(failure->alignment() & Qt::AlignHCenter);
        // Plain text, so markup in a server's reply is shown as characters rather than
        // interpreted.
        QCOMPARE(failure->textFormat(), Qt::PlainText);  // the reason may quote the server
    }
    QVERIFY(catalogueRows(dialog).isEmpty());

    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("closeButton")), Qt::LeftButton);
    QTRY_VERIFY(!dialog);
    QVERIFY(settings->isVisible());
    // Closing an empty or failed catalogue shows no message and stores nothing.
    QVERIFY(!window.isMessageShown());
    QCOMPARE(storedNames().size(), 2);
}

// A server slow to answer, or never answering, leaves the pilot told that the download is under
// way until its outcome takes the message's place.
void DownloadDialogTest::aDownloadSaysItIsUnderWay_data()
{
    // With answered true the held request is released after the "under way" message is checked;
    // with false it is never released.
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("answered late") << true << "Avion Echo E2 ajouté !";
    QTest::newRow("never answered") << false << "Erreur : le serveur ne répond pas";
}

void DownloadDialogTest::aDownloadSaysItIsUnderWay()
{
    QFETCH(bool, answered);
    QFETCH(QString, outcome);
    QPointer<QDialog> dialog = openDownload();
    QVERIFY(dialog);
    QTRY_VERIFY(row(dialog, QStringLiteral("ECHO E2")));
    // 30 s leaves the held download well inside its limit until it is released; 300 ms makes the
    // never-answered row give up quickly with the timeout message.
    window.screen->state()->catalogueClient().setNoProgressLimit(answered ? 30s : 300ms);
    // Held only after the listing was read, so only the download request waits.
    window.server->setHolding(true);
    row(dialog, QStringLiteral("ECHO E2")).click();
    QTRY_VERIFY(!dialog);

    // Two requests: the listing and the held download.
    QTRY_COMPARE(window.server->requests().size(), 2);
    QVERIFY(window.isMessageShown());
    QCOMPARE(window.messageText(), QStringLiteral("Téléchargement de ECHO E2 en cours…"));
    QCOMPARE(window.messageDuration(), 0);  // up until the outcome, however long that takes
    if (answered)
        window.server->setHolding(false);
    QTRY_COMPARE(window.messageText(), outcome);
    // Unlike the "under way" message, the outcome has a positive display time and goes away on its
    // own.
    QVERIFY(window.messageDuration() > 0);
}

void DownloadDialogTest::failedDownloadIsReported()
{
    // Only the definition fails; the listing is still served normally.
    window.server->setResponse(filesPath + QStringLiteral("echo_e2.json"), status(404));
    QPointer<QDialog> dialog = openDownload();
    QVERIFY(dialog);
    QTRY_VERIFY(row(dialog, QStringLiteral("ECHO E2")));
    row(dialog, QStringLiteral("ECHO E2")).click();
    QTRY_VERIFY(!dialog);

    QTRY_COMPARE(window.messageText(), QStringLiteral("Erreur : Exception: Erreur de téléchargement (404)"));
    // Errors stay up for the error display time, not the normal one.
    QCOMPARE(window.messageDuration(), MessageBar::errorDisplayMilliseconds);
    QVERIFY(settings->isVisible());
    // A failed download leaves the list, and the store, as they were.
    QCOMPARE(itemTexts(settings->findChild<QComboBox*>(QStringLiteral("aircraftBox"))),
             QStringList({QStringLiteral("Alpha"), QStringLiteral("Bravo")}));
    QCOMPARE(storedNames().size(), 2);
}

void DownloadDialogTest::retryReadsTheCatalogueAgain()
{
    // A short limit makes the held reading give up within the QTRY timeout.
    window.screen->state()->catalogueClient().setNoProgressLimit(300ms);
    window.server->setHolding(true);
    QPointer<QDialog> dialog = openDownload();
    QVERIFY(dialog);
    auto* retry = dialog->findChild<QPushButton*>(QStringLiteral("retryButton"));
    QVERIFY(retry);
    QVERIFY(!retry->isVisible());  // nothing to retry while reading

    // The catalogue never answers: the reading gives up and shows the empty text.
    QPointer<QLabel> empty;
    // A QPointer, so the label's deletion can be observed once the list replaces it.
    QTRY_VERIFY((empty = dialog->findChild<QLabel*>(QStringLiteral("catalogueEmptyText"))) && empty->isVisible());
    QCOMPARE(empty->text(), QStringLiteral("Aucun avion trouvé ou erreur de connexion."));
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("catalogueFailureText"))->text(),
             QStringLiteral("Le serveur ne répond pas."));
    // Exactly one console line, the reading's failure, logged with the console prefix.
    QCOMPARE(consoleLines(), QStringList{consolePrefix + QStringLiteral("le serveur ne répond pas")});
    QVERIFY(retry->isVisible());
    QCOMPARE(retry->text(), QStringLiteral("Réessayer"));
    // Focus moves to "Réessayer", so the keyboard can retry at once.
    QCOMPARE(dialog->focusWidget(), retry);
    QVERIFY(dialog->findChild<QPushButton*>(QStringLiteral("closeButton"))->isVisible());

    // Now it answers: "Réessayer" reads it afresh, through the reading state, into the list.
    window.server->setHolding(false);
    // Clearing requests lets the check below see only the retry's request.
    window.server->clearRequests();
    QTest::mouseClick(retry, Qt::LeftButton);
    // Hidden at once on the click, before any reply arrives.
    QVERIFY(!retry->isVisible());
    QTRY_VERIFY(row(dialog, QStringLiteral("DELTA D1")));
    // One request, to the listing path alone, with no query added.
    QCOMPARE(window.server->requestTargets(), QStringList{listingPath});
    QCOMPARE(texts(catalogueRows(dialog)),
             QStringList({QStringLiteral("DELTA D1"), QStringLiteral("ECHO E2")}));
    QCOMPARE(WindowFixture::shownTitle(dialog), QStringLiteral("Télécharger un avion"));
    QTRY_VERIFY(!empty);  // the list took its place
    QVERIFY(!retry->isVisible());
    // After the retry, focus sits on the first row, as after a first reading.
    QCOMPARE(dialog->focusWidget(), row(dialog, QStringLiteral("DELTA D1")));

    row(dialog, QStringLiteral("DELTA D1")).click();
    QTRY_COMPARE(window.messageText(), QStringLiteral("Avion Delta D1 ajouté !"));
    // The successful download adds no console line.
    QCOMPARE(consoleLines().size(), 1);
}

void DownloadDialogTest::enterOnARowDownloadsIt_data()
{
    QTest::addColumn<int>("key");
    // Both keys must pick a row, since keyboards send either one.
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
    const CatalogueRow echo = row(dialog, QStringLiteral("ECHO E2"));
    // The row is focused first, then the key is sent to the list widget that holds it.
    echo.focus();
    QTest::keyClick(echo.list(), Qt::Key(key));
    QTRY_VERIFY(!dialog);
    QVERIFY(settings->isVisible());

    QTRY_COMPARE(window.messageText(), QStringLiteral("Avion Echo E2 ajouté !"));
    QCOMPARE(storedNames(), QStringList({QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("Echo E2")}));
}

void DownloadDialogTest::dismissedWhileReadingDropsTheReading_data()
{
    // false dismisses with Escape on the dialog; true clicks its visible "Fermer".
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
    // Dismissing only after the request arrived means the reading is cut off midway.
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
    // The first reading is answered now, after its dialog is gone.
    window.server->setHolding(false);

    // Every opening reads afresh; the first reading, answered meanwhile, shows nowhere.
    QPointer<QDialog> second = openDownload();
    QVERIFY(second);
    QTRY_VERIFY(row(second, QStringLiteral("DELTA D1")));
    // Two listing requests, one per opening: nothing is reused from the dismissed reading.
    QCOMPARE(window.server->requests().size(), 2);
    // Only the settings dialog and the second download dialog are shown; the late answer opened
    // nothing.
    QCOMPARE(window.shownDialogs(), QList<QDialog*>({settings, second.data()}));
    QVERIFY(!window.isMessageShown());
    QCOMPARE(storedNames().size(), 2);
}

void DownloadDialogTest::dismissedReadingsLeaveTheServerFreeForTheNext()
{
    // Short enough that a reading left waiting for a connection would give up within the wait below.
    window.screen->state()->catalogueClient().setNoProgressLimit(std::chrono::milliseconds(3000));
    window.server->setHolding(true);
    // Seven readings are started and dismissed while held, one after another.
    for (int i = 1; i <= 7; ++i) {
        QPointer<QDialog> dialog = openDownload();
        QVERIFY(dialog);
        // Waiting for the i-th request ensures each reading reached the server before its dialog
        // is dismissed.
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
    // No console line mentions the catalogue reading, so none of the dismissed readings was logged
    // as failing.
    QVERIFY(!consoleLines().join(u'\n').contains(QStringLiteral("lecture du catalogue")));
}

void DownloadDialogTest::downloadOutlivesTheSettingsDialog()
{
    QPointer<QDialog> dialog = openDownload();
    QVERIFY(dialog);
    QTRY_VERIFY(row(dialog, QStringLiteral("DELTA D1")));
    // Held after the listing, so the download is still pending when the settings dialog closes.
    window.server->setHolding(true);
    row(dialog, QStringLiteral("DELTA D1")).click();
    QTRY_VERIFY(!dialog);
    // Both the listing and the held download have arrived before settings is closed.
    QTRY_COMPARE(window.server->requests().size(), 2);

    // A QPointer on the settings dialog, so its deletion after Escape can be waited for.
    QPointer<SettingsDialog> closed = settings;
    QTest::keyClick(settings, Qt::Key_Escape);
    QTRY_VERIFY(!closed);
    window.server->setHolding(false);

    QTRY_COMPARE(window.messageText(), QStringLiteral("Avion Delta D1 ajouté !"));
    // The aircraft reaches the screen state even though the dialog that asked for it is gone.
    QTRY_COMPARE(names(window.screen->state()->aircraftList()),
                 QStringList({QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("Delta D1")}));
    QVERIFY(window.shownDialogs().isEmpty());
}

void DownloadDialogTest::rowsAreDrawnInTheTheme_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void DownloadDialogTest::rowsAreDrawnInTheTheme()
{
    QFETCH(bool, dark);
    // The theme is applied before the dialog opens, so its rows are drawn in that theme from the
    // start.
    const ThemeMode mode = dark ? ThemeMode::dark : ThemeMode::light;
    applyTheme(mode);
    const ThemeColors& colors = themeColors(mode);
    // The pointer in a corner of the window, where the dialog won't come under it: only the
    // keyboard marks a row.
    QTest::mouseMove(window.app.get(), QPoint(2, 2));
    QPointer<QDialog> dialog = openDownload();
    QVERIFY(dialog);
    QTRY_VERIFY(row(dialog, QStringLiteral("ECHO E2")));
    QWidget* viewport = catalogueList(dialog)->viewport();
    const QRect first = row(dialog, QStringLiteral("DELTA D1")).area();
    const QRect second = row(dialog, QStringLiteral("ECHO E2")).area();
    // Each call grabs the viewport afresh, so later shots see repaints after keys and mouse
    // presses.
    const auto shot = [viewport] { return viewport->grab().toImage(); };
    // Rows as tall as a 24 px icon with 12 px above and below, one after the other.
    QVERIFY(first.height() >= 48);
    QCOMPARE(second.top(), first.bottom() + 1);
    QCOMPARE(first.width(), viewport->width());

    // The keyboard starts on the first row: it is tinted, the second one is not.
    QImage image = shot();
    // The keyboard tint is the primary colour over the surface at alpha 24; the pressed shade
    // below uses 48.
    const QColor tinted = blend(colors.surface, colors.primary, 24);
    const int x = 4;  // in the padding, clear of the text
    QVERIFY(distance(image.pixelColor(x, first.top() + 4), tinted) <= 3);
    QCOMPARE(image.pixelColor(x, second.top() + 4), colors.surface);
    // A one-pixel line in the outline colour after each row but the last.
    const int line = second.top() - 2;
    QCOMPARE(image.pixelColor(x, line), colors.outline);
    QCOMPARE(image.pixelColor(viewport->width() - 1, line), colors.outline);
    QCOMPARE(image.pixelColor(x, line + 1), colors.surface);
    // The second row is the last, so near its bottom there is surface and no line.
    QCOMPARE(image.pixelColor(x, second.bottom() - 1), colors.surface);
    // The name in the text colour from 16 px in; the icon in the primary colour, 16 px from the end.
    const QRect text(16, second.top(), 120, second.height() - 4);
    QVERIFY(nearest(image, text, colors.onSurface) <= 60);
    // Nothing close to the text colour lies in the left 16 px padding.
    QVERIFY(nearest(image, QRect(0, second.top(), 16, second.height() - 4), colors.onSurface) > 200);
    // A 24 px wide band ending 16 px before the right edge, where the icon is expected.
    const QRect icon(viewport->width() - 16 - 24, second.top(), 24, second.height() - 4);
    QVERIFY(nearest(image, icon, colors.primary) <= 60);
    QVERIFY(nearest(image, QRect(viewport->width() - 16, second.top(), 16, second.height() - 4), colors.primary) > 100);

    // An arrow takes the tint to the next row.
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Down);
    image = shot();
    QCOMPARE(image.pixelColor(x, first.top() + 4), colors.surface);
    QVERIFY(distance(image.pixelColor(x, second.top() + 4), tinted) <= 3);

    // Held down, a row darkens; let go over another one, nothing is picked and the shade goes.
    const QColor held = blend(colors.surface, colors.primary, 48);
    // Pressing on the first row darkens it while the button is held.
    QTest::mousePress(viewport, Qt::LeftButton, {}, first.center());
    QVERIFY(distance(shot().pixelColor(x, first.top() + 4), held) <= 3);
    // Released over the second row: no download starts, the dialog stays, and the shade goes.
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, second.center());
    QVERIFY(dialog);
    QVERIFY(distance(shot().pixelColor(x, first.top() + 4), held) > 3);
    QVERIFY(dialog->isVisible());
    // Restoring the light theme, so the next test does not start in dark.
    applyTheme(ThemeMode::light);
}

void DownloadDialogTest::aClickFarDownTheListDownloadsThatRow_data()
{
    QTest::addColumn<int>("picked");
    QTest::newRow("second") << 1;
    // Indices 1, 70 and 149 of 150 rows: one near the top, one mid-list, and the last.
    QTest::newRow("middle") << 70;
    QTest::newRow("last") << 149;
}

void DownloadDialogTest::aClickFarDownTheListDownloadsThatRow()
{
    QFETCH(int, picked);
    serveManyFiles(150, picked);
    QPointer<QDialog> dialog = openDownload();
    QVERIFY(dialog);
    // PLANE 0 appearing shows the listing has been read.
    QTRY_VERIFY(row(dialog, QStringLiteral("PLANE 0")));
    const QList<CatalogueRow> rows = catalogueRows(dialog);
    QCOMPARE(rows.size(), 150);
    const CatalogueRow target = rows.at(picked);
    QCOMPARE(target.text(), QStringLiteral("PLANE %1").arg(picked));
    // Far rows are reached by scrolling the list, the near ones are there at once.
    QVERIFY(catalogueList(dialog)->viewport()->rect().contains(target.area()));
    // Index 1 needs no scrolling; 70 and 149 do, since the list is scrolled exactly when picked >
    // 10.
    QCOMPARE(catalogueList(dialog)->verticalScrollBar()->value() > 0, picked > 10);

    window.server->clearRequests();
    target.click();
    QTRY_VERIFY(!dialog);
    QTRY_COMPARE(window.messageText(), QStringLiteral("Avion Plane %1 ajouté !").arg(picked));
    QCOMPARE(window.server->requests().size(), 1);
    // The request names the picked file, proving the clicked row and not a neighbour was
    // downloaded.
    QVERIFY(window.server->requests().first().target.startsWith(filesPath + QStringLiteral("plane_%1.json?t=").arg(picked)));
}

void DownloadDialogTest::keysMoveAlongTheListAndPick_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("picked");
    // In a list of 40 rows (0 to 39), End then Up ends on 38; Up stops at 0 and Down stops at 39.
    QTest::newRow("Return at once") << QList<int>{Qt::Key_Return} << 0;
    QTest::newRow("down twice") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Enter} << 2;
    QTest::newRow("up stops at the first") << QList<int>{Qt::Key_Down, Qt::Key_Up, Qt::Key_Up, Qt::Key_Return} << 0;
    QTest::newRow("end, then up") << QList<int>{Qt::Key_End, Qt::Key_Up, Qt::Key_Return} << 38;
    QTest::newRow("down stops at the last") << QList<int>{Qt::Key_End, Qt::Key_Down, Qt::Key_Return} << 39;
    QTest::newRow("space bar") << QList<int>{Qt::Key_Down, Qt::Key_Space} << 1;
}

void DownloadDialogTest::keysMoveAlongTheListAndPick()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, picked);
    // Only the expected pick has a definition served.
    serveManyFiles(40, picked);
    QPointer<QDialog> dialog = openDownload();
    QVERIFY(dialog);
    QTRY_VERIFY(row(dialog, QStringLiteral("PLANE 0")));
    // Forgetting the listing request leaves only the download request to count.
    window.server->clearRequests();
    for (const int key : keys) {
        // Checked before each key, so a key that closed the dialog early fails the row instead of
        // dereferencing a deleted dialog.
        QVERIFY(dialog);
        // Keys go where the keyboard is, as typed ones do.
        QTest::keyClick(dialog->focusWidget(), Qt::Key(key));
    }
    QTRY_VERIFY(!dialog);
    QTRY_COMPARE(window.messageText(), QStringLiteral("Avion Plane %1 ajouté !").arg(picked));
    // Exactly one download, however many keys were pressed.
    QCOMPARE(window.server->requests().size(), 1);
}

void DownloadDialogTest::rowsAreReadByAssistiveTools()
{
    QPointer<QDialog> dialog = openDownload();
    QVERIFY(dialog);
    QTRY_VERIFY(row(dialog, QStringLiteral("ECHO E2")));
    QAbstractItemView* list = catalogueList(dialog);
    QCOMPARE(list->accessibleName(), QStringLiteral("Avions du catalogue"));
    // The list's accessible interface as Qt builds it for assistive tools.
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(list);
    QVERIFY(spoken);
    QCOMPARE(spoken->text(QAccessible::Name), QStringLiteral("Avions du catalogue"));
    QStringList names;
    // Each accessible child is named by the row text, in list order.
    for (int i = 0; i < spoken->childCount(); ++i)
        names << spoken->child(i)->text(QAccessible::Name);
    QCOMPARE(names, QStringList({QStringLiteral("DELTA D1"), QStringLiteral("ECHO E2")}));
}

// Supplies main, which runs every private slot, with init and cleanup around each test function
// and data row.
QTEST_MAIN(DownloadDialogTest)
#include "test_dialogs_download.moc"
