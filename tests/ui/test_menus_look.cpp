// The number fields' context menu in French.

#include <QApplication>
#include <QMenu>
#include <QtTest>

#include "startup.h"
#include "test_dialogs_fixture.h"

using namespace avelko;
using namespace avelko::testing;

class MenuLookTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup() { window.finish(); }

    void fieldContextMenuIsInFrench_data();
    void fieldContextMenuIsInFrench();

private:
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
