// Dialogs stay inside the window whatever the files hold: long aircraft names, long catalogues.

#include <QAbstractItemView>
#include <QComboBox>
#include <QToolButton>
#include <QtTest>

#include "settings_dialog.h"
#include "test_dialogs_fixture.h"

using namespace avelko;
using namespace avelko::testing;

namespace {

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
        for (int length : {10, 60, 500, 100'000})
            QTest::addRow("%d characters", length) << length;
    }

    void longNamesKeepTheSettingsInsideTheWindow()
    {
        QFETCH(int, length);
        const QString name = QString(length - 1, u'W') + QStringLiteral("é");
        storeAircraft(name, 500);
        storeAircraft(QStringLiteral("Court"), 600);
        QVERIFY(window.start());
        window.screen->_showSettingsDialog();
        auto* settings = window.shownDialog<SettingsDialog>(QStringLiteral("settingsDialog"));
        QVERIFY(settings);
        QVERIFY2(inside(window.app.get(), settings), qPrintable(QStringLiteral("settings at %1, %2 wide")
                                                                   .arg(settings->x())
                                                                   .arg(settings->width())));

        // The list of aircraft opens within the window too, the long name elided.
        auto* aircraft = settings->findChild<QComboBox*>(QStringLiteral("aircraftBox"));
        aircraft->showPopup();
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
        QVERIFY(asked.contains(length <= 10 ? name : QStringLiteral("…")));
        QVERIFY(asked.endsWith(QStringLiteral("é\" de la mémoire locale ?")));
        question->reject();
    }

private:
    WindowFixture window;
};

QTEST_MAIN(DialogBoundsTest)
#include "test_dialog_bounds.moc"
