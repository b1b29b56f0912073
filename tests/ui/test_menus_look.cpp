// The main menu drawn in the theme's colours, and the number fields' context menu in French.

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QtTest>

#include "app/startup.h"
#include "test_dialogs_fixture.h"
#include "widgets/theme.h"

using namespace avelko;
using namespace avelko::testing;

Q_DECLARE_METATYPE(avelko::ThemeMode)

namespace {

/// Within a step or two of each other (antialiasing of text edges).
bool within(const QColor& a, const QColor& b, int steps)
{
    return qAbs(a.red() - b.red()) <= steps && qAbs(a.green() - b.green()) <= steps
        && qAbs(a.blue() - b.blue()) <= steps;
}

int distance(const QColor& a, const QColor& b)
{
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
}

/// The pixel of the area that stands out most from the background: the ink of the text there.
QColor ink(const QImage& image, const QRect& area, const QColor& background)
{
    QColor strongest = background;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (distance(image.pixelColor(x, y), background) > distance(strongest, background))
                strongest = image.pixelColor(x, y);
    return strongest;
}

QString describe(const QColor& seen, const QColor& wanted)
{
    return seen.name() + QStringLiteral(" instead of ") + wanted.name();
}

}  // namespace

class MenuLookTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup() { window.finish(); }

    void mainMenuIsDrawnInTheThemeColours_data();
    void mainMenuIsDrawnInTheThemeColours();
    void fieldContextMenuIsInFrench_data();
    void fieldContextMenuIsInFrench();

private:
    QMenu* openMainMenu();

    WindowFixture window;
};

void MenuLookTest::initTestCase()
{
    captureConsole();
    // Installed by scripts/install-deps (qt6-translations-l10n), as the .deb depends on it.
    QVERIFY(installQtTranslations());
}

void MenuLookTest::init()
{
    window.prepare();
    storeAircraft(QStringLiteral("Alpha"), 500);
}

QMenu* MenuLookTest::openMainMenu()
{
    QTest::mouseClick(window.app->findChild<QAbstractButton*>(QStringLiteral("menuButton")), Qt::LeftButton);
    QMenu* menu = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        menu = window.screen->findChild<QMenu*>(QStringLiteral("mainMenu"));
        return menu && menu->isVisible();
    });
    return shown ? menu : nullptr;
}

void MenuLookTest::mainMenuIsDrawnInTheThemeColours_data()
{
    QTest::addColumn<ThemeMode>("theme");
    QTest::addColumn<bool>("largeText");
    QTest::newRow("light") << ThemeMode::light << false;
    QTest::newRow("dark") << ThemeMode::dark << false;
    QTest::newRow("light, large text") << ThemeMode::light << true;
    QTest::newRow("dark, large text") << ThemeMode::dark << true;
}

void MenuLookTest::mainMenuIsDrawnInTheThemeColours()
{
    QFETCH(ThemeMode, theme);
    QFETCH(bool, largeText);
    awaitTask(StorageService().setThemeMode(theme == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light")));
    awaitTask(StorageService().setIsLargeText(largeText));
    QVERIFY(window.start());
    QTRY_COMPARE(window.app->themeMode(), theme);
    QCOMPARE(window.screen->state()->isLargeText(), largeText);
    const ThemeColors& colors = themeColors(theme);

    QPointer<QMenu> menu = openMainMenu();
    QVERIFY(menu);
    const QList<QAction*> entries = menu->actions();
    QCOMPARE(entries.size(), 7);
    // The dialogs' body text, in either text size: the large text belongs to the screen.
    QCOMPARE(menu->font().pointSizeF(), textSize::body);

    // The first entry chosen with the keyboard, drawn as under the pointer: it takes the hover
    // tint, the others stay on the surface.
    const QRect first = menu->actionGeometry(entries[0]);
    const QRect second = menu->actionGeometry(entries[1]);
    QTest::keyClick(menu, Qt::Key_Down);
    QTRY_COMPARE(menu->activeAction(), entries[0]);
    const QImage image = menu->grab().toImage();

    QCOMPARE(image.pixelColor(0, 0), colors.outline);
    QCOMPARE(image.pixelColor(image.width() - 1, image.height() / 2), colors.outline);
    QCOMPARE(image.pixelColor(image.width() / 2, 2), colors.surface);  // the padding above the entries
    QVERIFY(first.top() >= 4);
    // Rows a finger's width apart, as the screen's fields.
    QVERIFY2(second.height() >= 40, qPrintable(QString::number(second.height())));

    const int blank = first.right() - 4;  // right of every label
    QCOMPARE(image.pixelColor(blank, first.center().y()), colors.hoverFill);
    QCOMPARE(image.pixelColor(blank, second.center().y()), colors.surface);
    QVERIFY(colors.hoverFill != colors.surface);

    // The labels in the body-text colour, over either background.
    const QRect secondLabel(second.left() + second.width() / 3, second.top(), second.width() / 3, second.height());
    const QColor seen = ink(image, secondLabel, colors.surface);
    QVERIFY2(within(seen, colors.onSurface, 24), qPrintable(describe(seen, colors.onSurface)));
    const QRect firstLabel(first.left() + first.width() / 3, first.top(), first.width() / 3, first.height());
    const QColor seenHovered = ink(image, firstLabel, colors.hoverFill);
    QVERIFY2(within(seenHovered, colors.onSurface, 24), qPrintable(describe(seenHovered, colors.onSurface)));

    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!menu);
}

void MenuLookTest::fieldContextMenuIsInFrench_data()
{
    QTest::addColumn<QString>("field");
    for (const char* field : {"altitudeField", "temperatureField", "massField", "windField"})
        QTest::newRow(field) << field;
}

void MenuLookTest::fieldContextMenuIsInFrench()
{
    QFETCH(QString, field);
    QVERIFY(window.start());
    auto* edit = window.screen->findChild<QLineEdit*>(field);
    QVERIFY(edit);
    const QString textBefore = edit->text();

    // A right click, as the platform delivers it to the window.
    QWidget* root = edit->window();
    QTest::mouseClick(root->windowHandle(), Qt::RightButton, {}, edit->mapTo(root, edit->rect().center()));
    QMenu* menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));

    QStringList labels;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator())
            labels << action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
    }
    QCOMPARE(labels, QStringList({QStringLiteral("Annuler"), QStringLiteral("Rétablir"), QStringLiteral("Couper"),
                                  QStringLiteral("Copier"), QStringLiteral("Coller"), QStringLiteral("Supprimer"),
                                  QStringLiteral("Tout sélectionner")}));

    QPointer<QMenu> shown = menu;
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!shown);
    QCOMPARE(edit->text(), textBefore);
}

QTEST_MAIN(MenuLookTest)
#include "test_menus_look.moc"
