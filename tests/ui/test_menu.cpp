// The main menu: its entries, what each one does, and the pages that cannot be opened.

#include <stdexcept>

#include <QAbstractButton>
#include <QMenu>
#include <QUrlQuery>
#include <QtTest>

#include "avelko_config.h"
#include "platform/desktop_services.h"
#include "test_dialogs_fixture.h"

using namespace avelko;
using namespace avelko::testing;

namespace {
// The configured addresses are converted once. They serve as the expected opened URLs and inside
// the expected console lines.
const QString siteRoot = QString::fromUtf8(config::siteRootUrl);
const QString donationPage = QString::fromUtf8(config::donationPageUrl);
}  // namespace

// The URL opener is replaced by a lambda that records each URL and returns openerAnswer. Nothing
// is really opened, and a refusal can be simulated.
class MainMenuTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void showsItsEntriesAndCloseDoesNothing();
    void entryRunsItsAction_data();
    void entryRunsItsAction();
    void otherValuesDoNothing();
    void refusedPageShowsNothing_data();
    void refusedPageShowsNothing();
    void launchUrlFailsWithTheAddress();

private:
    void chooseEntry(const QString& label);

    WindowFixture window;
    QList<QUrl> opened;
    bool openerAnswer = true;
};

void MainMenuTest::initTestCase()
{
    captureConsole();
    QCoreApplication::setApplicationName(QStringLiteral("Avelko"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
}

void MainMenuTest::init()
{
    // Every test starts with no recorded URLs and an opener that accepts.
    opened.clear();
    openerAnswer = true;
    // The lambda captures this. cleanup() clears the opener, so it is not used after the test.
    DesktopServices::setUrlOpener([this](const QUrl& url) {
        opened << url;
        return openerAnswer;
    });
    window.prepare();
    storeAircraft(QStringLiteral("Alpha"), 500);
    QVERIFY(window.start());
}

void MainMenuTest::cleanup()
{
    window.finish();
    DesktopServices::setUrlOpener({});
}

void MainMenuTest::chooseEntry(const QString& label)
{
    // A failed QVERIFY2 returns only from this helper, so the callers check currentTestFailed()
    // themselves.
    QVERIFY2(window.chooseMenuEntry(label), qPrintable(QStringLiteral("no entry ") + label));
}

void MainMenuTest::showsItsEntriesAndCloseDoesNothing()
{
    // The QPointer goes null when the menu is deleted, which the check after Escape relies on.
    QPointer<QMenu> menu = window.openMenu();
    QVERIFY(menu);
    QStringList labels;
    QStringList values;
    // For every action, the label and the data value that the selection handler receives are
    // collected, and each action must have an icon and be enabled.
    for (const QAction* action : menu->actions()) {
        labels << action->text();
        values << action->data().toString();
        QVERIFY(!action->icon().isNull());
        QVERIFY(action->isEnabled());
    }
    QCOMPARE(labels, QStringList({QStringLiteral("Conditions du jour"), QStringLiteral("Carte de performances…"),
                                  QStringLiteral("Paramètres"), QStringLiteral("À propos"),
                                  QStringLiteral("Mes applications"), QStringLiteral("Faire un don"),
                                  QStringLiteral("Partager")}));
    QCOMPARE(values, QStringList({QStringLiteral("conditions"), QStringLiteral("card"), QStringLiteral("settings"),
                                  QStringLiteral("about"), QStringLiteral("corvane"),
                                  QStringLiteral("donate"), QStringLiteral("share")}));

    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!menu);  // not left behind
    QVERIFY(window.shownDialogs().isEmpty());
    QVERIFY(opened.isEmpty());
}

void MainMenuTest::entryRunsItsAction_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("dialog");
    // An empty dialog means the entry opens a URL instead. "share" marks the mailto check rather
    // than an exact address.
    QTest::addColumn<QString>("url");  // "share": the e-mail with the shared text
    QTest::newRow("Conditions du jour") << QStringLiteral("Conditions du jour") << QStringLiteral("conditionsDialog")
                                        << QString();
    QTest::newRow("Paramètres") << QStringLiteral("Paramètres") << QStringLiteral("settingsDialog") << QString();
    QTest::newRow("À propos") << QStringLiteral("À propos") << QStringLiteral("aboutDialog") << QString();
    QTest::newRow("Mes applications") << QStringLiteral("Mes applications") << QString() << siteRoot;
    QTest::newRow("Faire un don") << QStringLiteral("Faire un don") << QString() << donationPage;
    QTest::newRow("Partager") << QStringLiteral("Partager") << QString() << QStringLiteral("share");
}

void MainMenuTest::entryRunsItsAction()
{
    QFETCH(QString, label);
    QFETCH(QString, dialog);
    QFETCH(QString, url);
    chooseEntry(label);
    // Stops here, because a failure inside chooseEntry() ends only that helper.
    if (QTest::currentTestFailed())
        return;

    // A dialog entry shows exactly one modal dialog and opens no URL.
    if (!dialog.isEmpty()) {
        QDialog* shown = window.shownDialog(dialog);
        QVERIFY(shown);
        QVERIFY(shown->isModal());
        QCOMPARE(window.shownDialogs().size(), 1);
        QVERIFY(opened.isEmpty());
        return;
    }
    // QTRY waits, because the URL may be opened only after the event loop runs.
    QTRY_COMPARE(opened.size(), 1);
    if (url == QLatin1String("share")) {
        // Exactly the text, as the body of a new e-mail, and nothing else.
        QCOMPARE(opened.first().scheme(), QStringLiteral("mailto"));
        QVERIFY(opened.first().path().isEmpty());
        // The query is fully decoded, so the body is compared as plain text, and it must be the
        // only item.
        const QUrlQuery query(opened.first());
        QCOMPARE(query.queryItems(QUrl::FullyDecoded),
                 (QList<QPair<QString, QString>>{{QStringLiteral("body"), QStringLiteral("Découvrez Avelko !")}}));
    } else {
        QCOMPARE(opened.first(), QUrl(url));
    }
    QVERIFY(window.shownDialogs().isEmpty());
    QVERIFY(!window.isMessageShown());
}

void MainMenuTest::otherValuesDoNothing()
{
    // Each value is near a real one but not equal: empty, a different case, a trailing space, a
    // label in place of a value. None of them may open anything.
    for (const QString& value : {QString(), QStringLiteral("Settings"), QStringLiteral("share "),
                                 QStringLiteral("paramètres")})
        window.screen->_onMenuSelected(value);
    QVERIFY(window.shownDialogs().isEmpty());
    QVERIFY(opened.isEmpty());
}

void MainMenuTest::refusedPageShowsNothing_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("consoleLine");
    QTest::newRow("Mes applications") << QStringLiteral("Mes applications")
                                      << QStringLiteral("Could not launch ") + siteRoot;
    QTest::newRow("Faire un don") << QStringLiteral("Faire un don") << QStringLiteral("Could not launch ") + donationPage;
    QTest::newRow("Partager") << QStringLiteral("Partager") << QStringLiteral("Could not share");
}

void MainMenuTest::refusedPageShowsNothing()
{
    QFETCH(QString, label);
    QFETCH(QString, consoleLine);
    // The opener refuses. The console must get the failure line, and no dialog or message may
    // appear.
    openerAnswer = false;
    chooseEntry(label);
    if (QTest::currentTestFailed())
        return;

    QTRY_VERIFY(consoleLines().join(QLatin1Char('\n')).contains(consoleLine));
    // Exactly one attempt is made, with no retry after the refusal.
    QCOMPARE(opened.size(), 1);
    QVERIFY(window.shownDialogs().isEmpty());
    QVERIFY(!window.isMessageShown());
}

void MainMenuTest::launchUrlFailsWithTheAddress()
{
    // The address holds an accented letter, a space and a query. The recorded URL must equal QUrl
    // built from the same string.
    const QString address = QStringLiteral("https://example.org/pages/été 2026.html?x=1&y=2");
    awaitTask(DesktopServices::launchUrl(address));
    QCOMPARE(opened, QList<QUrl>({QUrl(address)}));

    openerAnswer = false;
    // When the opener refuses, the awaited task throws std::runtime_error, whose text is "Could
    // not launch " followed by the address as given.
    try {
        awaitTask(DesktopServices::launchUrl(address));
        QFAIL("a refused address must fail");
    } catch (const std::runtime_error& error) {
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Could not launch ") + address);
    }
}

QTEST_MAIN(MainMenuTest)
#include "test_menu.moc"
