// The application root (theme, message bar, finding the root), start-up window steps, and the
// runner of tasks that nobody waits for.

#include <stdexcept>

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QtTest>
#include <qcoro/qcorotimer.h>

#include "app/avelko_app.h"
#include "app/startup.h"
#include "avelko_config.h"
#include "await_task.h"
#include "platform/detached_task.h"
#include "screen/performance_calculator.h"
#include "storage_service.h"
#include "temporary_working_directory.h"
#include "widgets/message_bar.h"
#include "widgets/theme.h"

using namespace avelko;
using namespace std::chrono_literals;
using avelko::testing::awaitTask;
using avelko::testing::TemporaryWorkingDirectory;

// Tests the application root and its start-up helpers with Qt Test: the theme read from storage at
// start and stored on change, finding the root from any widget, the single message bar, console
// reports from detached coroutines, and window preparation and placement. Each test that builds a
// root works in its own temporary working directory. Most end by waiting for the calculator to
// stop loading, or for a storage read, so no asynchronous start-up work is still running when the
// root is destroyed. The coroutines in the anonymous namespace set a flag when they reach their
// end, which lets a test wait for a detached task it holds no handle to. The metatype declaration
// lets ThemeMode be a data column.
Q_DECLARE_METATYPE(avelko::ThemeMode)

namespace {

// Reads the application-wide palette, which is what applyTheme is checked against; the palettes of
// single widgets are checked separately.
QColor windowColor() { return QApplication::palette().color(QPalette::Window); }

// Awaited tasks are held in named locals, as everywhere else.
QCoro::Task<> failAfterWaiting(bool* reached)
{
    auto pause = QCoro::sleepFor(1ms);
    co_await pause;
    *reached = true;
    // Thrown after the timer has resumed the coroutine, so the failure comes from an event-loop
    // resumption, not from inside the runDetached call.
    throw std::runtime_error("disk on fire");
}

QCoro::Task<> failAtOnce(bool* reached)
{
    *reached = true;
    // Thrown before any suspension, so the failure happens while the task is first started; the
    // unreachable co_return is only what makes this function a coroutine.
    throw std::runtime_error("refused at once");
    co_return;
}

QCoro::Task<> failStrangely(bool* reached)
{
    auto pause = QCoro::sleepFor(1ms);
    co_await pause;
    *reached = true;
    // An int rather than a std::exception, so there is no message to print; the data row expects
    // the unknown-kind text for it.
    throw 42;
}

QCoro::Task<int> finishAfterWaiting(bool* reached)
{
    auto pause = QCoro::sleepFor(1ms);
    co_await pause;
    // A second suspension keeps the task pending after runDetached returns, which
    // detachedTasksRunToTheirEnd checks before waiting.
    auto second = QCoro::sleepFor(1ms);
    co_await second;
    *reached = true;
    co_return 7;
}

}  // namespace

class TestApp : public QObject {
    Q_OBJECT

private slots:
    void storedThemeAtStart_data()
    {
        QTest::addColumn<QString>("stored");  // empty: nothing stored
        QTest::addColumn<ThemeMode>("expected");
        QTest::newRow("nothing stored") << QString() << ThemeMode::light;
        QTest::newRow("dark") << "dark" << ThemeMode::dark;
        QTest::newRow("light") << "light" << ThemeMode::light;
        // Any text other than the exact words "dark" and "light" falls back to light.
        QTest::newRow("any other text") << "system" << ThemeMode::light;
        QTest::newRow("case counts") << "Dark" << ThemeMode::light;
    }

    void storedThemeAtStart()
    {
        QFETCH(QString, stored);
        QFETCH(ThemeMode, expected);
        TemporaryWorkingDirectory dir;
        // Only a null string skips the write, so the "nothing stored" row leaves storage
        // untouched.
        if (!stored.isNull())
            awaitTask(StorageService().setThemeMode(stored));
        dir.restartStorage();
        applyTheme(ThemeMode::dark);  // whatever came before, the root starts light

        AvelkoApp app;
        // Right after construction the root is light whatever is stored: the stored value only
        // arrives once the asynchronous read completes.
        QCOMPARE(app.themeMode(), ThemeMode::light);
        QCOMPARE(currentThemeMode(), ThemeMode::light);
        QCOMPARE(windowColor(), themeColors(ThemeMode::light).background);

        // Reads issued later complete later: once this one is back, the root's own read is done.
        awaitTask(StorageService().getThemeMode());
        QCOMPARE(app.themeMode(), expected);
        QCOMPARE(currentThemeMode(), expected);
        QCOMPARE(windowColor(), themeColors(expected).background);
        // Lets the calculator's own loading finish, so the test does not end while it is still
        // running.
        QTRY_VERIFY(!app.calculator()->state()->isLoading());
    }

    void changingTheThemeAppliesAtOnceAndIsStored()
    {
        TemporaryWorkingDirectory dir;
        {
            AvelkoApp app;
            app.show();
            QTRY_VERIFY(!app.calculator()->state()->isLoading());
            // Parented to the calculator and deleted on close, to show that a theme change reaches
            // dialogs already open and not only the application palette.
            auto* dialog = new QDialog(app.calculator());
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->open();

            app.setThemeMode(ThemeMode::dark);
            QCOMPARE(app.themeMode(), ThemeMode::dark);
            QCOMPARE(windowColor(), themeColors(ThemeMode::dark).background);
            QCOMPARE(dialog->palette().color(QPalette::Window), themeColors(ThemeMode::dark).background);
            QCOMPARE(app.calculator()->palette().color(QPalette::Window), themeColors(ThemeMode::dark).background);
            // The stored value is read back through a fresh service as soon as setThemeMode
            // returns.
            QCOMPARE(awaitTask(StorageService().getThemeMode()), QStringLiteral("dark"));
            dialog->close();
        }
        // A second root in the same directory must read back the mode stored by the first.
        dir.restartStorage();
        {
            AvelkoApp app;
            // Light at first again, then dark once the stored value arrives.
            QCOMPARE(app.themeMode(), ThemeMode::light);
            QTRY_COMPARE(app.themeMode(), ThemeMode::dark);
            app.setThemeMode(ThemeMode::light);
            QCOMPARE(windowColor(), themeColors(ThemeMode::light).background);
            QCOMPARE(awaitTask(StorageService().getThemeMode()), QStringLiteral("light"));
            QTRY_VERIFY(!app.calculator()->state()->isLoading());
        }
    }

    void everyWidgetFindsTheRoot()
    {
        TemporaryWorkingDirectory dir;
        AvelkoApp app;
        PerformanceCalculator* screen = app.calculator();
        // The root finds itself.
        QCOMPARE(AvelkoApp::of(&app), &app);
        QCOMPARE(AvelkoApp::of(screen), &app);
        QCOMPARE(AvelkoApp::of(screen->findChild<QLineEdit*>(QStringLiteral("massField"))), &app);
        QDialog dialog(screen);
        QCOMPARE(AvelkoApp::of(&dialog), &app);
        // A dialog opened from a dialog still finds the root, so the lookup goes up more than one
        // parent.
        QDialog stacked(&dialog);
        QCOMPARE(AvelkoApp::of(&stacked), &app);
        QMenu menu(screen);
        QCOMPARE(AvelkoApp::of(&menu), &app);
        QWidget stranger;
        // A widget with no root among its parents gets nullptr.
        QCOMPARE(AvelkoApp::of(&stranger), nullptr);
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Avelko Décollage & Atterrissage"));
        QTRY_VERIFY(!screen->state()->isLoading());
        // Waits for a read issued after the root's own, as in storedThemeAtStart, so the root's
        // read is done before teardown.
        awaitTask(StorageService().getThemeMode());
    }

    void messagesReplaceEachOtherAndGoAway()
    {
        TemporaryWorkingDirectory dir;
        AvelkoApp app;
        // The position of the bar is checked against this size.
        app.resize(450, 800);
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        auto* bar = app.findChild<QWidget*>(QStringLiteral("messageBar"));
        QVERIFY(bar && !bar->isVisible());

        app.calculator()->state()->showMessage(QStringLiteral("Avion <b>X</b> ajouté !"), MessageKind::information);
        QVERIFY(bar->isVisible());
        auto* text = bar->findChild<QLabel*>(QStringLiteral("messageText"));
        QCOMPARE(text->text(), QStringLiteral("Avion <b>X</b> ajouté !"));
        // Plain text, so "<b>X</b>" is shown as typed and not as bold markup.
        QCOMPARE(text->textFormat(), Qt::PlainText);
        QVERIFY(app.rect().contains(bar->geometry()));
        // The bar's bottom lies within 40 px of the window's bottom edge.
        QVERIFY(bar->geometry().bottom() > app.height() - 40);
        auto* messageBar = qobject_cast<MessageBar*>(bar);
        // An information message uses the normal display time.
        QCOMPARE(messageBar->displayDuration(), MessageBar::displayMilliseconds);

        // The error's own time, a hundred times shorter, so that the test sees it run out.
        messageBar->setDisplayTimes(MessageBar::displayMilliseconds / 100, MessageBar::errorDisplayMilliseconds / 100);
        app.showMessage(QStringLiteral("Erreur : plus de réseau"), MessageKind::error);
        // The second message reuses the one bar instead of stacking another.
        QCOMPARE(app.findChildren<MessageBar*>().size(), qsizetype(1));
        QCOMPARE(text->text(), QStringLiteral("Erreur : plus de réseau"));
        // An error switches the bar to the shortened error time set just above.
        QCOMPARE(messageBar->displayDuration(), MessageBar::errorDisplayMilliseconds / 100);
        // The bar hides itself once that time runs out, well inside the default five-second wait
        // of QTRY_VERIFY.
        QTRY_VERIFY(!bar->isVisible());
    }

    void detachedFailuresReachTheConsole_data()
    {
        // The kind picks one of the three failing coroutines in the test body.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("after waiting") << 0 << "Unhandled error: disk on fire";
        QTest::newRow("before any wait") << 1 << "Unhandled error: refused at once";
        QTest::newRow("not a standard exception") << 2 << "Unhandled error of an unknown kind";
    }

    void detachedFailuresReachTheConsole()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        bool reached = false;
        // The exact warning text is registered in advance; Qt Test fails the row if that message
        // is never emitted.
        QTest::ignoreMessage(QtWarningMsg, message.toUtf8().constData());
        if (kind == 0)
            runDetached(failAfterWaiting(&reached));
        else if (kind == 1)
            runDetached(failAtOnce(&reached));
        else
            runDetached(failStrangely(&reached));
        // Waiting lets the event loop resume the coroutines that sleep first; for kind 1 the flag
        // is already true.
        QTRY_VERIFY(reached);
    }

    void detachedTasksRunToTheirEnd()
    {
        bool reached = false;
        runDetached(finishAfterWaiting(&reached));
        QVERIFY(!reached);
        QTRY_VERIFY(reached);
    }

    void windowIsPreparedInTheNormalState_data()
    {
        QTest::addColumn<Qt::WindowStates>("initial");
        QTest::newRow("normal") << Qt::WindowStates(Qt::WindowNoState);
        QTest::newRow("maximised") << Qt::WindowStates(Qt::WindowMaximized);
        QTest::newRow("minimised") << Qt::WindowStates(Qt::WindowMinimized);
        QTest::newRow("full screen") << Qt::WindowStates(Qt::WindowFullScreen);
        // All three state flags at once must also end in the normal state.
        QTest::newRow("everything") << (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen);
    }

    void windowIsPreparedInTheNormalState()
    {
        QFETCH(Qt::WindowStates, initial);
        QWidget window;
        window.setWindowState(initial);
        prepareWindow(window);
        QVERIFY(window.isVisible());
        QVERIFY(!window.isMinimized() && !window.isMaximized() && !window.isFullScreen());
        // The screen under the cursor, or the primary screen when there is none, is where the
        // window is expected.
        QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        const QRect available = screen->availableGeometry();
        // The frame is measured on each side as the gap between frame geometry and client
        // geometry; it is zero without window decoration.
        const QMargins frame(window.geometry().left() - window.frameGeometry().left(),
                             window.geometry().top() - window.frameGeometry().top(),
                             window.frameGeometry().right() - window.geometry().right(),
                             window.frameGeometry().bottom() - window.geometry().bottom());
        // 450 x 800 where the screen has room for it with its frame, 350 x 600 at the least.
        const QSize room = available.size().shrunkBy(frame);
        // boundedTo keeps the smaller of each dimension: room 1904 x 1001 gives 450 x 800, room
        // 1077 x 543 gives 450 x 543.
        QCOMPARE(window.size(), QSize(450, 800).boundedTo(room));
        QCOMPARE(window.minimumSize(), QSize(350, 600).boundedTo(room));
        QVERIFY(available.contains(window.frameGeometry()));
        QCOMPARE(window.windowTitle(), QStringLiteral("Avelko"));
        QVERIFY(!window.windowIcon().pixmap(32).isNull());
        // The window is centred with its frame included.
        QCOMPARE(window.frameGeometry().center(), available.center());

        // Never smaller than its minimum.
        window.resize(200, 300);
        // A resize below the minimum is clamped to it.
        QCOMPARE(window.size(), window.minimumSize());
    }

    void windowFitsTheScreen_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QSize>("minimum");

        const QMargins none;
        // Frame margins in left, top, right, bottom order.
        const QMargins desktop(8, 31, 8, 8);
        QTest::newRow("full HD") << QRect(0, 0, 1920, 1040) << none << QRect(735, 120, 450, 800) << QSize(350, 600);
        QTest::newRow("full HD with a frame")
            << QRect(0, 0, 1920, 1040) << desktop << QRect(735, 131, 450, 800) << QSize(350, 600);
        // 1366 x 768 at 125 %: 1093 x 614, less a task bar.
        QTest::newRow("small laptop at 125 %")
            << QRect(0, 0, 1093, 582) << desktop << QRect(322, 31, 450, 543) << QSize(350, 543);
        QTest::newRow("second screen above and left")
            << QRect(-1280, -1024, 1280, 984) << none << QRect(-864, -931, 450, 800) << QSize(350, 600);
        QTest::newRow("a screen narrower than the minimum")
            << QRect(0, 0, 320, 480) << none << QRect(0, 0, 320, 480) << QSize(320, 480);
        // A frame wider and taller than the 10 x 10 area leaves no room; the result is still a 1 x
        // 1 rectangle whose frame starts at the area's corner.
        QTest::newRow("no room at all") << QRect(0, 0, 10, 10) << desktop << QRect(8, 31, 1, 1) << QSize(1, 1);
    }

    void windowFitsTheScreen()
    {
        QFETCH(QRect, available);
        QFETCH(QMargins, frame);
        QFETCH(QRect, geometry);
        QFETCH(QSize, minimum);
        const WindowPlacement placement = placeWindow(available, frame);
        QCOMPARE(placement.geometry, geometry);
        QCOMPARE(placement.minimumSize, minimum);
        // The outer rectangle is the client geometry grown by the frame.
        const QRect outside = placement.geometry.marginsAdded(frame);
        // The title bar, which holds the menu, is never above or left of the free area.
        QVERIFY(outside.top() >= available.top() && outside.left() >= available.left());
        // Containment is only required when the frame alone fits in the area, which the "no room
        // at all" row does not meet.
        if (available.width() > frame.left() + frame.right() && available.height() > frame.top() + frame.bottom())
            QVERIFY(available.contains(outside));
    }

    void captionStaysShortWithTheRoot()
    {
        TemporaryWorkingDirectory dir;
        QWidget window;
        prepareWindow(window);
        // The root becomes a child of a prepared window and must not change its short title.
        auto* root = new AvelkoApp(&window);
        QCOMPARE(window.windowTitle(), QStringLiteral("Avelko"));
        // The native window's title is checked as well as the widget's property.
        QCOMPARE(window.windowHandle()->title(), QStringLiteral("Avelko"));
        QTRY_VERIFY(!root->calculator()->state()->isLoading());
    }

    void platformServicesNameTheApplication()
    {
        registerPlatformServices();
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Avelko"));
        QCOMPARE(QCoreApplication::applicationVersion(), QString::fromUtf8(config::applicationVersion));
        // The version comes from the build configuration and must not be empty.
        QVERIFY(!QCoreApplication::applicationVersion().isEmpty());
        loadSqlite();
    }
};

QTEST_MAIN(TestApp)
#include "test_app.moc"
