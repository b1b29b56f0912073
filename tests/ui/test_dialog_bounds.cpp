// Dialogs stay inside the window whatever the files hold: long aircraft names, long catalogues.

#include <QAbstractItemView>
#include <QComboBox>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

#include "catalogue_paths.h"
#include "dialogs/settings_dialog.h"
#include "test_dialogs_fixture.h"

using namespace avelko;
using namespace avelko::testing;

namespace {

// True only when the inner widget's frame rectangle lies wholly within the outer one's; a single
// pixel over makes the check fail.
bool inside(const QWidget* outer, const QWidget* inner)
{
    return outer->frameGeometry().contains(inner->frameGeometry());
}

}  // namespace

class DialogBoundsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { captureConsole(); }
    void init() { window.prepare(); }
    void cleanup() { window.finish(); }

    void longNamesKeepTheSettingsInsideTheWindow_data()
    {
        QTest::addColumn<int>("length");
        // The names run from short to 100 000 characters; only the 10-character one is expected in
        // full in the deletion question below.
        for (int length : {10, 60, 500, 100'000})
            QTest::addRow("%d characters", length) << length;
    }

    void longNamesKeepTheSettingsInsideTheWindow()
    {
        QFETCH(int, length);
        // Length − 1 W's followed by "é" make a name of exactly `length` characters whose last one
        // is not ASCII. For example, 10 gives nine W's then é, and the question's ending is
        // checked against that é.
        const QString name = QString(length - 1, u'W') + QStringLiteral("é");
        storeAircraft(name, 500);
        // A second, short name means the aircraft list holds more than one row.
        storeAircraft(QStringLiteral("Court"), 600);
        QVERIFY(window.start());
        auto* settings =
            window.openFromMenu<SettingsDialog>(QStringLiteral("Paramètres"), QStringLiteral("settingsDialog"));
        QVERIFY(settings);
        QVERIFY2(inside(window.app.get(), settings), qPrintable(QStringLiteral("settings at %1, %2 wide")
                                                                   .arg(settings->x())
                                                                   .arg(settings->width())));

        // The list of aircraft opens within the window too, the long name elided.
        auto* aircraft = settings->findChild<QComboBox*>(QStringLiteral("aircraftBox"));
        aircraft->showPopup();
        // The view's window is the popup's own top-level container, so the width compared is that
        // of the whole popup, not just the list inside it.
        QWidget* popup = aircraft->view()->window();
        QTRY_VERIFY(popup->isVisible());
        QVERIFY2(popup->width() <= window.app->width(), qPrintable(QString::number(popup->width())));
        aircraft->hidePopup();

        // The question names the aircraft, shortened when long, and the dialog stays inside.
        settings->findChild<QToolButton*>(QStringLiteral("deleteAircraftButton"))->click();
        QDialog* question = window.shownDialog(QStringLiteral("deleteConfirmation"));
        QVERIFY(question);
        QVERIFY(inside(window.app.get(), question));
        const QString asked = question->findChild<QLabel*>(QStringLiteral("deleteQuestion"))->text();
        // At 10 characters the whole name must appear; from 60 up an ellipsis must stand in for
        // part of it.
        QVERIFY(asked.contains(length <= 10 ? name : QStringLiteral("…")));
        // However the name is shortened, its end with "é" and the closing words must survive.
        QVERIFY(asked.endsWith(QStringLiteral("é\" de la mémoire locale ?")));
        question->reject();
    }

    // The mark of the anomalies joins the row of the aircraft; their list names it, shortened.
    void anomaliesKeepTheSettingsInsideTheWindow()
    {
        const QString name = QString(499, u'W') + QStringLiteral("é");
        // The same table is given for both coefficient tables; the summary checked below must
        // count 2 anomalies in them.
        const Json table = fixtures::pointTable(200, 400, "600");
        storeAircraft(fixtures::DefinitionBuilder(name.toStdString()).with("defaultMass", 700).coeffTables(table, table));
        QVERIFY(window.start());
        auto* settings =
            window.openFromMenu<SettingsDialog>(QStringLiteral("Paramètres"), QStringLiteral("settingsDialog"));
        QVERIFY(settings);
        auto* mark = settings->findChild<QToolButton*>(QStringLiteral("findingsButton"));
        // The mark is awaited rather than checked at once, since it may only show after the
        // settings have opened.
        QTRY_VERIFY(mark->isVisible());
        QVERIFY(inside(window.app.get(), settings));

        mark->click();
        QDialog* findings = window.shownDialog(QStringLiteral("findingsDialog"));
        QVERIFY(findings);
        // Awaited because the findings dialog may only reach its final place after it is shown.
        QTRY_VERIFY(inside(window.app.get(), findings));
        const QString summary = findings->findChild<QLabel*>(QStringLiteral("findingsSummary"))->text();
        QVERIFY2(summary.contains(QStringLiteral("…")) && summary.contains(QStringLiteral("2 anomalies dans ses tables")),
                 qPrintable(summary));
        findings->reject();
    }

    void longCataloguesScrollInsideTheDialog_data()
    {
        QTest::addColumn<int>("files");
        for (int files : {1, 14, 50, 10'000})
            QTest::addRow("%d files", files) << files;
    }

    void longCataloguesScrollInsideTheDialog()
    {
        QFETCH(int, files);
        QByteArray listing = "[";
        // Builds the JSON listing by hand, putting a comma before every entry but the first; 2
        // files give
        // [{"type":"file","name":"avion_0.json"},{"type":"file","name":"avion_1.json"}].
        for (int i = 0; i < files; ++i)
            listing += (i ? "," : "") + QByteArray(R"({"type":"file","name":"avion_)") + QByteArray::number(i) + ".json\"}";
        // Served before the window starts, so the download dialog reads this listing.
        window.server->setJson(listingPath, listing + "]");
        QVERIFY(window.start());
        // No aircraft yet: the download is offered on the screen itself.
        QTest::mouseClick(window.screen->findChild<QPushButton*>(QStringLiteral("downloadFromEmptyButton")),
                          Qt::LeftButton);
        QDialog* dialog = window.shownDialog(QStringLiteral("downloadDialog"));
        QVERIFY(dialog);
        // The list may only exist once the listing has been read, so its existence is awaited
        // before it is fetched and used.
        QTRY_VERIFY(dialog->findChild<QAbstractScrollArea*>(QStringLiteral("catalogueList")));
        auto* list = dialog->findChild<QAbstractScrollArea*>(QStringLiteral("catalogueList"));
        QTRY_VERIFY(list->isVisible());
        QVERIFY2(inside(window.app.get(), dialog),
                 qPrintable(QStringLiteral("dialog %1 px high in a window of %2").arg(dialog->height()).arg(window.app->height())));
        // What does not fit is reached by scrolling, never cut off.
        if (files >= 50)
            QVERIFY(list->verticalScrollBar()->maximum() > 0);
        // A single file must fit with no scroll range at all; 14 files are held only to the bounds
        // check.
        if (files == 1)
            QCOMPARE(list->verticalScrollBar()->maximum(), 0);
    }

private:
    WindowFixture window;
};

QTEST_MAIN(DialogBoundsTest)
#include "test_dialog_bounds.moc"
