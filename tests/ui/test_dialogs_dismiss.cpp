// Every way out of a dialog (Escape, a click on the dimmed window behind it, its button), and the
// scrim that dims the window behind a dialog and keeps that window's input from its widgets.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>

#include "test_dialogs_fixture.h"
#include "widgets/theme.h"

using namespace avelko;
using namespace avelko::testing;

namespace {

const QByteArray listing = R"([{"type": "file", "name": "delta_d1.json"}])";

enum class Way { escape, clickOutside, button };

/// What a dismissal must leave as it was.
struct Snapshot {
    QStringList dialogs;  ///< shown dialogs, oldest first
    QStringList screenAircraft;
    QString selected;
    QString massText;
    QString pilotLevel;
    QStringList stored;
    QString storedSelection;
    QStringList downloads;  ///< definition files asked of the catalogue

    bool operator==(const Snapshot&) const = default;
};

char* toString(const Snapshot& s)
{
    return QTest::toString(QStringList{s.dialogs.join(QLatin1Char('+')), s.screenAircraft.join(QLatin1Char('+')),
                                       s.selected, s.massText, s.pilotLevel, s.stored.join(QLatin1Char('+')),
                                       s.storedSelection, s.downloads.join(QLatin1Char('+'))}
                               .join(QStringLiteral(" | ")));
}

/// The scrim standing over that window, if any.
QWidget* scrimOver(QWidget* window)
{
    return window ? window->findChild<QWidget*>(QStringLiteral("scrim"), Qt::FindDirectChildrenOnly) : nullptr;
}

int scrimCount(QWidget* window)
{
    return int(window->findChildren<QWidget*>(QStringLiteral("scrim"), Qt::FindDirectChildrenOnly).size());
}

/// A point of widget (near a corner), in its own coordinates, that no part of dialog covers.
std::optional<QPoint> pointOutside(QWidget* widget, const QDialog* dialog)
{
    const QRect area = widget->rect().adjusted(6, 6, -6, -6);
    for (const QPoint& p : {area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight()}) {
        if (!dialog->frameGeometry().contains(widget->mapToGlobal(p)))
            return p;
    }
    return std::nullopt;
}

/// A click as the platform delivers it: to the window, then to the widget under the pointer.
void clickWindow(QWidget* window, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(window->windowHandle(), button, {}, at);
}

QColor pixel(QWidget* widget, QPoint at) { return widget->grab().toImage().pixelColor(at); }

/// The colour seen through the scrim over a colour.
QColor dimmed(const QColor& under, const QColor& scrim)
{
    const double a = scrim.alphaF();
    const auto channel = [a](int u, int s) { return qRound(u * (1 - a) + s * a); };
    return QColor(channel(under.red(), scrim.red()), channel(under.green(), scrim.green()),
                  channel(under.blue(), scrim.blue()));
}

bool nearlyEqual(const QColor& a, const QColor& b)
{
    // The painter's alpha blending rounds on its own: one step either way.
    return qAbs(a.red() - b.red()) <= 1 && qAbs(a.green() - b.green()) <= 1 && qAbs(a.blue() - b.blue()) <= 1;
}

}  // namespace

Q_DECLARE_METATYPE(Way)
Q_DECLARE_METATYPE(avelko::ThemeMode)

class DialogDismissTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup() { window.finish(); }

    void eachWayOutClosesOnlyThatDialog_data();
    void eachWayOutClosesOnlyThatDialog();
    void scrimDimsTheWindowWhileADialogIsUp_data();
    void scrimDimsTheWindowWhileADialogIsUp();
    void clickOutsideClosesOnlyTheTopmost_data();
    void clickOutsideClosesOnlyTheTopmost();
    void dimmedWindowIgnoresInput_data();
    void dimmedWindowIgnoresInput();
    void keyboardStaysWithTheTopmostDialog();

private:
    QDialog* openSettings();
    /// Opens the dialog by its object name as a user reaches it; the download dialog and the
    /// confirmation from the settings dialog, which must be open. listed: once the catalogue is read.
    QDialog* open(const QString& name, bool listed = true);
    Snapshot snapshot() const;

    WindowFixture window;
};

void DialogDismissTest::initTestCase()
{
    captureConsole();
    QCoreApplication::setApplicationName(QStringLiteral("Avelko"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
}

void DialogDismissTest::init()
{
    window.prepare();
    storeAircraft(QStringLiteral("Alpha"), 472.5);
    storeAircraft(QStringLiteral("Bravo"), 650);
    awaitTask(StorageService().setSelectedAircraft(QStringLiteral("Bravo")));
    window.server->setJson(listingPath, listing);
    window.server->setJson(filesPath + QStringLiteral("delta_d1.json"), definition(QStringLiteral("Delta D1"), 700));
    QVERIFY(window.start());
    // A mass typed over the default one: a dismissal must not put the default back.
    field(*window.screen, InputField::mass)->setText(QStringLiteral("612"));
}

QDialog* DialogDismissTest::openSettings()
{
    return window.openFromMenu(QStringLiteral("Paramètres"), QStringLiteral("settingsDialog"));
}

QDialog* DialogDismissTest::open(const QString& name, bool listed)
{
    if (name == QLatin1String("settingsDialog"))
        return openSettings();
    if (name == QLatin1String("aboutDialog"))
        return window.openFromMenu(QStringLiteral("À propos"), name);
    auto* settings = window.screen->findChild<QDialog*>(QStringLiteral("settingsDialog"));
    if (!settings)
        return nullptr;
    if (name == QLatin1String("deleteConfirmation")) {
        QTest::mouseClick(settings->findChild<QToolButton*>(QStringLiteral("deleteAircraftButton")), Qt::LeftButton);
        return window.shownDialog(name);
    }
    window.server->setHolding(!listed);
    QTest::mouseClick(settings->findChild<QPushButton*>(QStringLiteral("downloadButton")), Qt::LeftButton);
    QDialog* dialog = window.shownDialog(name);
    const auto isListed = [&] { return dialog->findChild<QPushButton*>(QStringLiteral("closeButton")) != nullptr; };
    if (dialog && listed && !QTest::qWaitFor(isListed))
        return nullptr;
    return dialog;
}

Snapshot DialogDismissTest::snapshot() const
{
    Snapshot s;
    // Oldest first: a dialog stacked over another is its child.
    QList<QDialog*> shown = window.shownDialogs();
    std::sort(shown.begin(), shown.end(), [](QDialog* a, QDialog* b) { return a->isAncestorOf(b); });
    for (QDialog* dialog : shown)
        s.dialogs << dialog->objectName();
    s.screenAircraft = names(window.screen->state()->aircraftList());
    if (const auto selected = window.screen->state()->selectedAircraft())
        s.selected = QString::fromStdString(selected->name);
    s.massText = field(*window.screen, InputField::mass)->text();
    s.pilotLevel = choiceText(window.screen->state()->pilotLevel());
    s.stored = storedNames();
    s.storedSelection = awaitTask(StorageService().getSelectedAircraft()).value_or(QString());
    for (const QString& target : window.server->requestTargets())
        if (target.startsWith(filesPath))
            s.downloads << target;
    return s;
}

void DialogDismissTest::eachWayOutClosesOnlyThatDialog_data()
{
    QTest::addColumn<QString>("dialogName");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<Way>("way");
    QTest::addColumn<QString>("button");  // the dialog's own way out

    const struct {
        const char* row;
        const char* dialog;
        bool listed;
        const char* button;  // none while the catalogue is being read
    } dialogs[] = {
        {"settings", "settingsDialog", true, "closeButton"},
        {"about", "aboutDialog", true, "closeButton"},
        {"download", "downloadDialog", true, "closeButton"},
        {"download while reading", "downloadDialog", false, nullptr},
        {"delete confirmation", "deleteConfirmation", true, "cancelButton"},
    };
    for (const auto& d : dialogs) {
        QTest::addRow("%s, Escape", d.row) << d.dialog << d.listed << Way::escape << QString();
        QTest::addRow("%s, click outside", d.row) << d.dialog << d.listed << Way::clickOutside << QString();
        if (d.button)
            QTest::addRow("%s, button", d.row) << d.dialog << d.listed << Way::button << d.button;
    }
}

void DialogDismissTest::eachWayOutClosesOnlyThatDialog()
{
    QFETCH(QString, dialogName);
    QFETCH(bool, listed);
    QFETCH(Way, way);
    QFETCH(QString, button);

    // The download dialog and the confirmation stand over the settings dialog, which must stay.
    if (dialogName == QLatin1String("downloadDialog") || dialogName == QLatin1String("deleteConfirmation"))
        QVERIFY(openSettings());
    const Snapshot before = snapshot();
    QPointer<QDialog> dialog = open(dialogName, listed);
    QVERIFY(dialog);
    QCOMPARE(dialog->isVisible(), true);
    QWidget* behind = dialog->parentWidget()->window();
    QPointer<QWidget> scrim = scrimOver(behind);
    QVERIFY(scrim && scrim->isVisible());

    switch (way) {
    case Way::escape:
        QTest::keyClick(dialog, Qt::Key_Escape);
        break;
    case Way::clickOutside: {
        const auto outside = pointOutside(behind, dialog);
        QVERIFY(outside);
        clickWindow(behind, *outside);
        break;
    }
    case Way::button:
        QTest::mouseClick(dialog->findChild<QPushButton*>(button), Qt::LeftButton);
        break;
    }

    QTRY_VERIFY(!dialog);
    QVERIFY(!scrim);
    if (!listed)
        window.server->releaseHeld();  // the reading ends; its result is dropped
    QCOMPARE(snapshot(), before);
    QVERIFY(!window.isMessageShown());
}

void DialogDismissTest::scrimDimsTheWindowWhileADialogIsUp_data()
{
    QTest::addColumn<ThemeMode>("theme");
    QTest::newRow("light") << ThemeMode::light;
    QTest::newRow("dark") << ThemeMode::dark;
}

void DialogDismissTest::scrimDimsTheWindowWhileADialogIsUp()
{
    QFETCH(ThemeMode, theme);
    window.app->setThemeMode(theme);
    const QColor scrimColor = themeColors(theme).scrim;
    QVERIFY(scrimColor.alpha() > 0 && scrimColor.alpha() < 255);

    QWidget* root = window.app.get();
    auto* menuButton = root->findChild<QWidget*>(QStringLiteral("menuButton"));
    // The title bar and the screen's background, both left bare by the dialog.
    const QList<QPoint> spots{menuButton->mapTo(root, QPoint(2, 2)), QPoint(2, root->height() - 3)};
    QList<QColor> bare;
    for (const QPoint& spot : spots)
        bare << pixel(root, spot);

    QPointer<QDialog> dialog = openSettings();
    QVERIFY(dialog);
    QPointer<QWidget> scrim = scrimOver(root);
    QVERIFY(scrim && scrim->isVisible());
    QCOMPARE(scrim->geometry(), root->rect());
    for (int i = 0; i < spots.size(); ++i) {
        const QColor seen = pixel(root, spots[i]);
        QVERIFY2(nearlyEqual(seen, dimmed(bare[i], scrimColor)),
                 qPrintable(seen.name() + QStringLiteral(" over ") + bare[i].name()));
    }

    // It covers the whole window as the window changes size.
    root->resize(root->width() + 40, root->height() + 60);
    QTRY_COMPARE(scrim->geometry(), root->rect());

    QTest::keyClick(dialog, Qt::Key_Escape);
    QTRY_VERIFY(!dialog);
    QVERIFY(!scrim);
    QCOMPARE(pixel(root, spots[0]), bare[0]);
}

void DialogDismissTest::clickOutsideClosesOnlyTheTopmost_data()
{
    QTest::addColumn<QString>("upper");
    QTest::addColumn<bool>("doubleClick");
    for (const char* upper : {"deleteConfirmation", "downloadDialog"}) {
        QTest::addRow("%s, click", upper) << upper << false;
        QTest::addRow("%s, double click", upper) << upper << true;
    }
}

void DialogDismissTest::clickOutsideClosesOnlyTheTopmost()
{
    QFETCH(QString, upper);
    QFETCH(bool, doubleClick);

    QPointer<QDialog> settings = openSettings();
    QVERIFY(settings);
    const Snapshot withSettings = snapshot();
    QPointer<QDialog> top = open(upper);
    QVERIFY(top);
    // One scrim per level: over the window, and over the settings dialog.
    QWidget* root = window.app.get();
    QCOMPARE(scrimCount(root), 1);
    QVERIFY(scrimOver(settings));

    // A click on the main window, outside both dialogs, closes the upper one only.
    const auto outside = pointOutside(root, settings);
    QVERIFY(outside);
    if (doubleClick)
        QTest::mouseDClick(root->windowHandle(), Qt::LeftButton, {}, *outside);
    else
        clickWindow(root, *outside);
    QTRY_VERIFY(!top);
    QVERIFY(settings && settings->isVisible());
    QVERIFY(!scrimOver(settings));
    QCOMPARE(scrimCount(root), 1);
    QCOMPARE(snapshot(), withSettings);

    // The next click closes the settings dialog, and the window is bare again.
    clickWindow(root, *outside);
    QTRY_VERIFY(!settings);
    QCOMPARE(scrimCount(root), 0);
    QVERIFY(window.shownDialogs().isEmpty());
}

void DialogDismissTest::dimmedWindowIgnoresInput_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("dismisses");
    QTest::newRow("click on the menu button") << "menuButton" << "left click" << true;
    QTest::newRow("click on the large-text button") << "largeTextButton" << "left click" << true;
    QTest::newRow("click in the altitude field") << "altitudeField" << "left click" << true;
    QTest::newRow("right click in the altitude field") << "altitudeField" << "right click" << false;
    QTest::newRow("wheel over the focused surface list") << "runwaySurfaceBox" << "wheel" << false;
}

void DialogDismissTest::dimmedWindowIgnoresInput()
{
    QFETCH(QString, target);
    QFETCH(QString, input);
    QFETCH(bool, dismisses);

    QWidget* root = window.app.get();
    // Tall enough that the dialog, in the middle, leaves the screen's controls bare.
    root->resize(450, 1200);
    auto* widget = root->findChild<QWidget*>(target);
    QVERIFY(widget);
    // The surface list has the keyboard, so a wheel turn that reached it would change it.
    auto* surface = root->findChild<QComboBox*>(QStringLiteral("runwaySurfaceBox"));
    surface->setFocus();
    const Snapshot before = snapshot();
    const QString surfaceBefore = surface->currentText();
    const bool largeTextBefore = window.screen->state()->isLargeText();

    QPointer<QDialog> dialog = openSettings();
    QVERIFY(dialog);
    const auto spot = pointOutside(widget, dialog);
    QVERIFY(spot);
    const QPoint at = widget->mapTo(root, *spot);
    if (input == QLatin1String("wheel")) {
        for (int turn = 0; turn < 3; ++turn) {
            QWheelEvent wheel(at, root->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(root->windowHandle(), &wheel);
        }
    } else {
        clickWindow(root, at, input == QLatin1String("right click") ? Qt::RightButton : Qt::LeftButton);
    }

    if (dismisses)
        QTRY_VERIFY(!dialog);
    else
        QVERIFY(dialog && dialog->isVisible());
    // Nothing under the scrim reacted: no menu, no focus moved, no choice or mode changed.
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(!window.screen->findChild<QMenu*>());
    QCOMPARE(root->focusWidget(), surface);
    QCOMPARE(surface->currentText(), surfaceBefore);
    QCOMPARE(window.screen->state()->isLargeText(), largeTextBefore);
    Snapshot after = snapshot();
    after.dialogs.removeAll(QStringLiteral("settingsDialog"));
    QCOMPARE(after, before);
}

void DialogDismissTest::keyboardStaysWithTheTopmostDialog()
{
    QWidget* root = window.app.get();
    QLineEdit* altitude = field(*window.screen, InputField::altitude);
    altitude->setFocus();
    const QString altitudeText = altitude->text();
    QDialog* settings = openSettings();
    QVERIFY(settings);
    QPointer<QDialog> top = open(QStringLiteral("deleteConfirmation"));
    QVERIFY(top);
    QTRY_VERIFY(top->isActiveWindow());

    // Whichever window behind is activated or sent keys, the keyboard goes back to the dialog on
    // top, and the keys reach nothing behind: no digit typed, no dialog closed by Escape.
    for (QWidget* behind : {root, static_cast<QWidget*>(settings)}) {
        behind->activateWindow();
        QTRY_VERIFY(top->isActiveWindow());
        QTest::keyClick(behind->windowHandle(), Qt::Key_9);
        QTest::keyClick(behind->windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(top && top->isActiveWindow());
        QVERIFY(settings->isVisible());
    }
    QCOMPARE(altitude->text(), altitudeText);
    QCOMPARE(root->focusWidget(), altitude);

    QWidget* keyboard = QApplication::focusWidget();
    QVERIFY(keyboard && (keyboard == top || top->isAncestorOf(keyboard)));
    QTest::keyClick(keyboard, Qt::Key_Escape);
    QTRY_VERIFY(!top);
    QCOMPARE(storedNames(), QStringList({QStringLiteral("Alpha"), QStringLiteral("Bravo")}));
    QVERIFY(settings->isVisible());
    // Back to the settings dialog, which takes the keyboard again.
    QTRY_VERIFY(settings->isActiveWindow());
}

QTEST_MAIN(DialogDismissTest)
#include "test_dialogs_dismiss.moc"
