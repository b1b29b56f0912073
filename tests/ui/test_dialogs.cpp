// The settings dialog and its delete confirmation, driven like a user over a real store.

#include <QListView>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <SQLiteCpp/SQLiteCpp.h>

#include "checked_model.h"
#include "dialogs/settings_dialog.h"
#include "test_dialogs_fixture.h"
#include "widgets/theme.h"

using namespace avelko;
using namespace avelko::testing;

class SettingsDialogTest : public QObject {
    Q_OBJECT

private slots:
    // Console capture is started once for the whole class, so that consoleLines() in
    // storageFailureChangesNothing can find the store's error text.
    void initTestCase() { captureConsole(); }
    // QtTest runs init and cleanup around every test function and every data row, so each row
    // starts from a freshly prepared window and store.
    void init() { window.prepare(); }
    void cleanup() { window.finish(); }

    void showsTheStateOfTheScreen();
    void closesWithFermerOrWhenDismissed_data();
    void closesWithFermerOrWhenDismissed();
    void choosingAnAircraftStoresItThenResetsTheMass_data();
    void choosingAnAircraftStoresItThenResetsTheMass();
    void pilotLevelIsStoredThenApplied_data();
    void pilotLevelIsStoredThenApplied();
    void themeIsSwitchedAtOnceAndStored();
    void storageFailureChangesNothing_data();
    void storageFailureChangesNothing();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void deletingTheLastAircraftLeavesNone();
    void manyFindingsListTheFirstThousand_data();
    void manyFindingsListTheFirstThousand();

private:
    /// Three aircraft, "Bravo" stored as the one in use; the settings dialog open.
    SettingsDialog* startWithThreeAircraft();
    SettingsDialog* openSettings();
    QDialog* askToDelete(SettingsDialog* dialog);
    // Reads the stored selection through a new StorageService and waits for it; with nothing
    // stored it returns an empty string.
    QString storedSelection() const { return awaitTask(StorageService().getSelectedAircraft()).value_or(QString()); }

    WindowFixture window;
};

SettingsDialog* SettingsDialogTest::openSettings()
{
    // openFromMenu may return null, so the model check below runs only on a dialog that actually
    // opened.
    auto* dialog = window.openFromMenu<SettingsDialog>(QStringLiteral("Paramètres"), QStringLiteral("settingsDialog"));
    // Its list of stored aircraft is checked as a model while the tests choose, delete and reload.
    if (dialog)
        checkModel(dialog->findChild<QComboBox*>(QStringLiteral("aircraftBox"))->model());
    return dialog;
}

SettingsDialog* SettingsDialogTest::startWithThreeAircraft()
{
    // Three aircraft, so that deleting one still leaves two and the list's order can be checked;
    // Alpha's 472.5 kg also tests the rounding of the displayed mass.
    storeAircraft(QStringLiteral("Alpha"), 472.5);
    storeAircraft(QStringLiteral("Bravo"), 650);
    storeAircraft(QStringLiteral("Charlie"), 800);
    // The selection is stored before the window starts, so the screen loads Bravo as the aircraft
    // in use on start-up.
    awaitTask(StorageService().setSelectedAircraft(QStringLiteral("Bravo")));
    if (!window.start())
        return nullptr;
    return openSettings();
}

QDialog* SettingsDialogTest::askToDelete(SettingsDialog* dialog)
{
    auto* trash = dialog->findChild<QToolButton*>(QStringLiteral("deleteAircraftButton"));
    // A hidden trash button means there is nothing to delete; the caller's QVERIFY then fails
    // instead of clicking a hidden widget.
    if (!trash || !trash->isVisible())
        return nullptr;
    QTest::mouseClick(trash, Qt::LeftButton);
    QDialog* found = nullptr;
    // The confirmation may appear after the click returns, so the lookup is repeated until it is
    // both found and visible, or QTest::qWaitFor times out.
    const bool shown = QTest::qWaitFor([&] {
        found = dialog->findChild<QDialog*>(QStringLiteral("deleteConfirmation"));
        return found && found->isVisible();
    });
    // found may still hold a hidden dialog when the wait times out, so only a confirmation that
    // was shown is returned.
    return shown ? found : nullptr;
}

void SettingsDialogTest::showsTheStateOfTheScreen()
{
    // Only two aircraft here, and the level is set to Débutant, so the dialog must show stored
    // values that differ from its defaults.
    storeAircraft(QStringLiteral("Alpha"), 472.5);
    storeAircraft(QStringLiteral("Bravo"), 650);
    awaitTask(StorageService().setSelectedAircraft(QStringLiteral("Bravo")));
    awaitTask(StorageService().setPilotLevel(QStringLiteral("Débutant")));
    QVERIFY(window.start());

    auto* dialog = openSettings();
    QVERIFY(dialog);
    checkModel(dialog->findChild<QComboBox*>(QStringLiteral("aircraftBox"))->model());
    QVERIFY(dialog->isModal());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Paramètres"));
    QCOMPARE(WindowFixture::shownTitle(dialog), QStringLiteral("Paramètres"));
    QVERIFY(window.isCentredOverWindow(dialog));

    // Collects the bold section labels, leaving out the dialog's title; the comparison below also
    // fixes the order in which findChildren returns them.
    QStringList boldLabels;
    for (const QLabel* label : dialog->findChildren<QLabel*>())
        if (label->font().bold() && label->objectName() != QLatin1String("dialogTitle"))
            boldLabels << label->text();
    QCOMPARE(boldLabels, QStringList({QStringLiteral("Sélectionner un avion :"),
                                      QStringLiteral("Niveau du pilote :"), QStringLiteral("Thème :")}));

    auto* aircraftBox = dialog->findChild<QComboBox*>(QStringLiteral("aircraftBox"));
    QCOMPARE(itemTexts(aircraftBox), QStringList({QStringLiteral("Alpha"), QStringLiteral("Bravo")}));
    QCOMPARE(aircraftBox->currentText(), QStringLiteral("Bravo"));
    QVERIFY(aircraftBox->isEnabled());
    auto* trash = dialog->findChild<QToolButton*>(QStringLiteral("deleteAircraftButton"));
    QVERIFY(trash->isVisible());
    QCOMPARE(trash->toolTip(), QStringLiteral("Supprimer cet avion"));
    QVERIFY(!trash->icon().isNull());

    auto* pilotLevelBox = dialog->findChild<QComboBox*>(QStringLiteral("pilotLevelBox"));
    QCOMPARE(itemTexts(pilotLevelBox),
             QStringList({QStringLiteral("Expérimenté (+20%)"), QStringLiteral("Débutant (+40%)")}));
    // Each item's data holds a PilotLevel as an int, which is mapped back to the plain level name
    // without the percentage.
    QCOMPARE(choiceText(static_cast<PilotLevel>(pilotLevelBox->itemData(0).toInt())), QStringLiteral("Expérimenté"));
    QCOMPARE(choiceText(static_cast<PilotLevel>(pilotLevelBox->itemData(1).toInt())), QStringLiteral("Débutant"));
    QCOMPARE(pilotLevelBox->currentText(), QStringLiteral("Débutant (+40%)"));

    auto* themeBox = dialog->findChild<QComboBox*>(QStringLiteral("themeBox"));
    QCOMPARE(itemTexts(themeBox), QStringList({QStringLiteral("Clair"), QStringLiteral("Sombre")}));
    // No theme is stored, so the light theme, shown as "Clair", is the current one.
    QCOMPARE(themeBox->currentText(), QStringLiteral("Clair"));

    auto* download = dialog->findChild<QPushButton*>(QStringLiteral("downloadButton"));
    QCOMPARE(download->text(), QStringLiteral("Télécharger de nouveaux avions"));
    QVERIFY(!download->icon().isNull());
    QCOMPARE(dialog->findChild<QPushButton*>(QStringLiteral("closeButton"))->text(), QStringLiteral("Fermer"));
}

void SettingsDialogTest::closesWithFermerOrWhenDismissed_data()
{
    QTest::addColumn<bool>("withButton");
    QTest::newRow("Fermer") << true;
    QTest::newRow("Escape") << false;
}

void SettingsDialogTest::closesWithFermerOrWhenDismissed()
{
    QFETCH(bool, withButton);
    // A QPointer becomes null when the dialog is deleted, which lets QTRY_VERIFY below tell
    // deletion apart from hiding.
    QPointer<SettingsDialog> dialog = startWithThreeAircraft();
    QVERIFY(dialog);
    if (withButton)
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("closeButton")), Qt::LeftButton);
    else
        QTest::keyClick(dialog, Qt::Key_Escape);
    QTRY_VERIFY(!dialog);  // deleted, not just hidden
    // Dismissing the dialog changes nothing on the screen: all three aircraft remain and Bravo is
    // still in use.
    QCOMPARE(names(window.screen->state()->aircraftList()).size(), 3);
    QCOMPARE(QString::fromStdString(window.screen->state()->selectedAircraft()->name), QStringLiteral("Bravo"));
}

void SettingsDialogTest::choosingAnAircraftStoresItThenResetsTheMass_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("massText");
    // Default masses are written without decimals, a half going away from zero.
    QTest::newRow("another aircraft") << QStringLiteral("Alpha") << QStringLiteral("473");
    // Choosing Bravo, already in use, still replaces the typed 999 with its 650 kg default.
    QTest::newRow("the one already in use") << QStringLiteral("Bravo") << QStringLiteral("650");
}

void SettingsDialogTest::choosingAnAircraftStoresItThenResetsTheMass()
{
    QFETCH(QString, chosen);
    QFETCH(QString, massText);
    SettingsDialog* dialog = startWithThreeAircraft();
    QVERIFY(dialog);
    // A typed mass of 999 matches neither default, so the reset to the aircraft's default mass can
    // be seen.
    field(*window.screen, InputField::mass)->setText(QStringLiteral("999"));
    auto* aircraftBox = dialog->findChild<QComboBox*>(QStringLiteral("aircraftBox"));

    QVERIFY(choose(aircraftBox, chosen));
    // Nothing is applied before the store has written the choice.
    QCOMPARE(field(*window.screen, InputField::mass)->text(), QStringLiteral("999"));

    // The store writes asynchronously, so the test polls until the screen shows the chosen
    // aircraft's default mass.
    QTRY_COMPARE(field(*window.screen, InputField::mass)->text(), massText);
    QCOMPARE(QString::fromStdString(window.screen->state()->selectedAircraft()->name), chosen);
    QCOMPARE(aircraftBox->currentText(), chosen);
    QCOMPARE(storedSelection(), chosen);
    // Choosing an aircraft leaves the settings dialog open and shows no message.
    QVERIFY(dialog->isVisible());
    QVERIFY(!window.isMessageShown());
}

void SettingsDialogTest::pilotLevelIsStoredThenApplied_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("level");
    QTest::newRow("to Débutant") << QStringLiteral("Expérimenté") << QStringLiteral("Débutant (+40%)")
                                 << QStringLiteral("Débutant");
    QTest::newRow("to Expérimenté") << QStringLiteral("Débutant") << QStringLiteral("Expérimenté (+20%)")
                                    << QStringLiteral("Expérimenté");
}

void SettingsDialogTest::pilotLevelIsStoredThenApplied()
{
    QFETCH(QString, stored);
    QFETCH(QString, label);
    QFETCH(QString, level);
    awaitTask(StorageService().setPilotLevel(stored));
    SettingsDialog* dialog = startWithThreeAircraft();
    QVERIFY(dialog);
    // Confirms that the stored level was loaded at start-up, before the dialog changes it.
    QCOMPARE(choiceText(window.screen->state()->pilotLevel()), stored);
    auto* pilotLevelBox = dialog->findChild<QComboBox*>(QStringLiteral("pilotLevelBox"));

    QVERIFY(choose(pilotLevelBox, label));
    QCOMPARE(choiceText(window.screen->state()->pilotLevel()), stored);  // not before the write
    QTRY_COMPARE(choiceText(window.screen->state()->pilotLevel()), level);
    QCOMPARE(pilotLevelBox->currentText(), label);
    // The level is stored under its plain name, for example "Débutant", not under the combo-box
    // label with its percentage.
    QCOMPARE(awaitTask(StorageService().getPilotLevel()), level);
}

void SettingsDialogTest::themeIsSwitchedAtOnceAndStored()
{
    SettingsDialog* dialog = startWithThreeAircraft();
    QVERIFY(dialog);
    auto* themeBox = dialog->findChild<QComboBox*>(QStringLiteral("themeBox"));
    // The dark theme's background colour is taken from the theme table, not written out here, so
    // the test follows the theme's definition.
    const QColor darkBackground = themeColors(ThemeMode::dark).background;

    QVERIFY(choose(themeBox, QStringLiteral("Sombre")));
    // Applied before anything is written, the open dialog included.
    QCOMPARE(window.app->themeMode(), ThemeMode::dark);
    QCOMPARE(themeBox->currentText(), QStringLiteral("Sombre"));
    // The palette reaches the open dialog after the mode switch, so the test polls for it rather
    // than checking at once.
    QTRY_COMPARE(dialog->palette().color(QPalette::Window), darkBackground);
    // Polls until the store reports "dark", because the write finishes after the theme has already
    // been applied.
    QTRY_COMPARE(awaitTask(StorageService().getThemeMode()), QStringLiteral("dark"));

    QVERIFY(choose(themeBox, QStringLiteral("Clair")));
    QCOMPARE(window.app->themeMode(), ThemeMode::light);
    QCOMPARE(themeBox->currentText(), QStringLiteral("Clair"));
    QTRY_COMPARE(awaitTask(StorageService().getThemeMode()), QStringLiteral("light"));
}

void SettingsDialogTest::storageFailureChangesNothing_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("action");
    // Each trigger makes SQLite abort the statement with "write refused": one for any insert into
    // settings, the other for any delete from aircrafts.
    const QString refuseSettings = QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON settings BEGIN SELECT RAISE(ABORT, 'write refused'); END");
    const QString refuseDelete = QStringLiteral(
        "CREATE TRIGGER refuse BEFORE DELETE ON aircrafts BEGIN SELECT RAISE(ABORT, 'write refused'); END");
    QTest::newRow("choosing an aircraft") << refuseSettings << QStringLiteral("aircraft");
    QTest::newRow("choosing a pilot level") << refuseSettings << QStringLiteral("level");
    QTest::newRow("deleting an aircraft") << refuseDelete << QStringLiteral("delete");
}

void SettingsDialogTest::storageFailureChangesNothing()
{
    QFETCH(QString, trigger);
    QFETCH(QString, action);
    SettingsDialog* dialog = startWithThreeAircraft();
    QVERIFY(dialog);
    field(*window.screen, InputField::mass)->setText(QStringLiteral("999"));
    {
        // Opens a second connection to the fixture's database file only to add the trigger; the
        // block's end destroys it before the dialog writes anything.
        SQLite::Database database(window.directory->databaseFile().toStdString(), SQLite::OPEN_READWRITE);
        database.exec(trigger.toStdString());
    }
    auto* aircraftBox = dialog->findChild<QComboBox*>(QStringLiteral("aircraftBox"));
    auto* pilotLevelBox = dialog->findChild<QComboBox*>(QStringLiteral("pilotLevelBox"));

    // The action column picks which write is made to fail: choosing Alpha, choosing Débutant, or
    // confirming the deletion of Bravo.
    if (action == QLatin1String("aircraft")) {
        QVERIFY(choose(aircraftBox, QStringLiteral("Alpha")));
    } else if (action == QLatin1String("level")) {
        QVERIFY(choose(pilotLevelBox, QStringLiteral("Débutant (+40%)")));
    } else {
        QDialog* confirmation = askToDelete(dialog);
        QVERIFY(confirmation);
        QTest::mouseClick(confirmation->findChild<QPushButton*>(QStringLiteral("confirmDeleteButton")),
                          Qt::LeftButton);
    }

    // The failure reaches the console only.
    QTRY_VERIFY(consoleLines().join(QLatin1Char('\n')).contains(QLatin1String("write refused")));
    // After the failed write the screen keeps Bravo, the typed 999 and three aircraft, as if
    // nothing had been chosen.
    QCOMPARE(QString::fromStdString(window.screen->state()->selectedAircraft()->name), QStringLiteral("Bravo"));
    QCOMPARE(field(*window.screen, InputField::mass)->text(), QStringLiteral("999"));
    // No level is stored in these rows, so the screen and the combo box keep showing Expérimenté.
    QCOMPARE(choiceText(window.screen->state()->pilotLevel()), QStringLiteral("Expérimenté"));
    QCOMPARE(names(window.screen->state()->aircraftList()).size(), 3);
    QCOMPARE(aircraftBox->currentText(), QStringLiteral("Bravo"));
    QCOMPARE(pilotLevelBox->currentText(), QStringLiteral("Expérimenté (+20%)"));
    QCOMPARE(itemTexts(aircraftBox).size(), 3);
    QVERIFY(!window.isMessageShown());
    // Only the settings dialog remains shown; the failure opens no message box and no other
    // dialog.
    QCOMPARE(window.shownDialogs(), QList<QDialog*>({dialog}));
    // The database still holds all three aircraft, so the refused delete was not written.
    QCOMPARE(storedNames().size(), 3);
}

void SettingsDialogTest::deleteAsksFirst_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("Annuler") << QStringLiteral("cancel") << false;
    QTest::newRow("dismissed") << QStringLiteral("escape") << false;
    QTest::newRow("Supprimer") << QStringLiteral("confirm") << true;
}

void SettingsDialogTest::deleteAsksFirst()
{
    QFETCH(QString, answer);
    QFETCH(bool, deleted);
    SettingsDialog* dialog = startWithThreeAircraft();
    QVERIFY(dialog);

    QPointer<QDialog> confirmation = askToDelete(dialog);
    QVERIFY(confirmation);
    QVERIFY(confirmation->isModal());
    // The confirmation is a child of the settings dialog, which is what places it over that
    // dialog.
    QCOMPARE(confirmation->parentWidget(), dialog);  // stands over the settings dialog
    QCOMPARE(confirmation->windowTitle(), QStringLiteral("Supprimer l'avion ?"));
    QCOMPARE(WindowFixture::shownTitle(confirmation), QStringLiteral("Supprimer l'avion ?"));
    QCOMPARE(confirmation->findChild<QLabel*>(QStringLiteral("deleteQuestion"))->text(),
             QStringLiteral("Voulez-vous vraiment supprimer l'avion \"Bravo\" de la mémoire locale ?"));
    auto* cancel = confirmation->findChild<QPushButton*>(QStringLiteral("cancelButton"));
    auto* confirm = confirmation->findChild<QPushButton*>(QStringLiteral("confirmDeleteButton"));
    QCOMPARE(cancel->text(), QStringLiteral("Annuler"));
    QCOMPARE(confirm->text(), QStringLiteral("Supprimer"));
    // Both buttons are mapped into the confirmation's coordinates, so their x positions can be
    // compared: Annuler stands to the left of Supprimer.
    QVERIFY(cancel->mapTo(confirmation, QPoint()).x() < confirm->mapTo(confirmation, QPoint()).x());
    // The confirm button's text uses the light theme's error colour, since no other theme was
    // chosen in this test.
    QCOMPARE(confirm->palette().color(QPalette::ButtonText), themeColors(ThemeMode::light).error);

    if (answer == QLatin1String("cancel"))
        QTest::mouseClick(cancel, Qt::LeftButton);
    else if (answer == QLatin1String("escape"))
        QTest::keyClick(confirmation, Qt::Key_Escape);
    else
        QTest::mouseClick(confirm, Qt::LeftButton);
    // QTRY_VERIFY waits until the QPointer is null, so each of the three answers must delete the
    // confirmation, not just hide it.
    QTRY_VERIFY(!confirmation);

    auto* aircraftBox = dialog->findChild<QComboBox*>(QStringLiteral("aircraftBox"));
    if (deleted) {
        const QStringList remaining{QStringLiteral("Alpha"), QStringLiteral("Charlie")};
        QTRY_COMPARE(itemTexts(aircraftBox), remaining);
        QCOMPARE(names(window.screen->state()->aircraftList()), remaining);
        // The first remaining aircraft is chosen again; the stored setting is left as it was.
        QCOMPARE(QString::fromStdString(window.screen->state()->selectedAircraft()->name), QStringLiteral("Alpha"));
        QCOMPARE(aircraftBox->currentText(), QStringLiteral("Alpha"));
        // Alpha's 472.5 kg default, rounded, replaces Bravo's mass.
        QCOMPARE(field(*window.screen, InputField::mass)->text(), QStringLiteral("473"));
        QCOMPARE(storedNames(), remaining);
    } else {
        QCOMPARE(storedNames().size(), 3);
        QCOMPARE(itemTexts(aircraftBox).size(), 3);
        QCOMPARE(aircraftBox->currentText(), QStringLiteral("Bravo"));
    }
    // In all three rows the stored selection remains Bravo, even when Bravo itself has been
    // deleted.
    QCOMPARE(storedSelection(), QStringLiteral("Bravo"));
    QVERIFY(dialog->isVisible());
    QVERIFY(!window.isMessageShown());
}

void SettingsDialogTest::deletingTheLastAircraftLeavesNone()
{
    // A single aircraft and no stored selection; the trash button must still be visible for
    // askToDelete to succeed.
    storeAircraft(QStringLiteral("Solo"), 600);
    QVERIFY(window.start());
    SettingsDialog* dialog = openSettings();
    QVERIFY(dialog);

    QDialog* confirmation = askToDelete(dialog);
    QVERIFY(confirmation);
    QTest::mouseClick(confirmation->findChild<QPushButton*>(QStringLiteral("confirmDeleteButton")), Qt::LeftButton);

    auto* aircraftBox = dialog->findChild<QComboBox*>(QStringLiteral("aircraftBox"));
    // The combo box empties once the asynchronous delete completes, so the test polls for a count
    // of zero.
    QTRY_COMPARE(aircraftBox->count(), 0);
    QVERIFY(!window.screen->state()->selectedAircraft());
    // With no aircraft left, the screen shows its hint text pointing to the settings.
    QTRY_VERIFY(window.screen->findChild<QLabel*>(QStringLiteral("noAircraftText"))->isVisible());
    QCOMPARE(window.screen->findChild<QLabel*>(QStringLiteral("noAircraftText"))->text(),
             QStringLiteral("Aucun avion sélectionné. Allez dans les paramètres."));
    QVERIFY(dialog->findChild<QToolButton*>(QStringLiteral("deleteAircraftButton"))->isHidden());
    QVERIFY(storedNames().isEmpty());

    // With nothing to choose, the list stays shut; everything else still works.
    QVERIFY(!aircraftBox->isEnabled());
    // A click on the disabled, empty list must not open its popup view.
    QTest::mouseClick(aircraftBox, Qt::LeftButton);
    QVERIFY(!aircraftBox->view()->isVisible());
    QVERIFY(dialog->findChild<QComboBox*>(QStringLiteral("pilotLevelBox"))->isEnabled());
    QVERIFY(dialog->findChild<QComboBox*>(QStringLiteral("themeBox"))->isEnabled());
    QVERIFY(dialog->findChild<QPushButton*>(QStringLiteral("downloadButton"))->isEnabled());
    QVERIFY(choose(dialog->findChild<QComboBox*>(QStringLiteral("pilotLevelBox")),
                   QStringLiteral("Débutant (+40%)")));
    // Changing the level still writes and applies after the last aircraft is gone.
    QTRY_COMPARE(choiceText(window.screen->state()->pilotLevel()), QStringLiteral("Débutant"));
}

void SettingsDialogTest::manyFindingsListTheFirstThousand_data()
{
    QTest::addColumn<double>("landingRoll");
    QTest::addColumn<double>("landingDistance");
    QTest::addColumn<int>("findings");
    QTest::addColumn<QString>("lastRow");

    // The take-off table's thousand findings come first; the landing table adds its own.
    QTest::newRow("a thousand") << 200.0 << 400.0 << 1000
                                << QStringLiteral("Table de décollage\u202F: la distance totale "
                                                  "baisse de 9500 à 9499\u00A0m quand la masse "
                                                  "passe de 500 à 501\u00A0kg (altitude 0\u00A0ft, "
                                                  "écart ISA 0\u00A0°C)");
    QTest::newRow("one more") << 400.0 << 390.0 << 1001 << QStringLiteral("… et 1 autre");
    QTest::newRow("three more") << 0.0 << -5.0 << 1003 << QStringLiteral("… et 3 autres");
}

void SettingsDialogTest::manyFindingsListTheFirstThousand()
{
    QFETCH(double, landingRoll);
    QFETCH(double, landingDistance);
    QFETCH(int, findings);
    QFETCH(QString, lastRow);
    // Both figures fall at each of 500 steps of mass: a thousand findings.
    std::vector<int> masses;
    // Masses 1 to 501 give 501 table points and 500 steps of mass.
    for (int mass = 1; mass <= 501; ++mass)
        masses.push_back(mass);
    // One altitude and one ISA deviation, both 0, with both figures at 10000 minus the mass, so at
    // each step both fall by 1: 500 steps times 2 figures makes 1000 findings.
    const Json takeoff = fixtures::gridTable(
        {0}, {0}, masses, [](int, int, int mass) { return fixtures::entryJson(10'000 - mass, 10'000 - mass); });
    storeAircraft(fixtures::DefinitionBuilder("Faulty")
                      .with("defaultMass", 1)
                      .coeffTables(takeoff, fixtures::pointTable(landingRoll, landingDistance, "1")));
    QVERIFY(window.start());
    SettingsDialog* dialog = openSettings();
    QVERIFY(dialog);

    // The same count text must appear both in the button's tooltip and in the summary of the
    // findings dialog.
    const QString count = QString::number(findings) + QStringLiteral(" anomalies dans ses tables");
    auto* mark = dialog->findChild<QToolButton*>(QStringLiteral("findingsButton"));
    QVERIFY(mark->isVisible());
    QCOMPARE(mark->toolTip(), count);
    QTest::mouseClick(mark, Qt::LeftButton);
    QDialog* list = window.shownDialog(QStringLiteral("findingsDialog"));
    QVERIFY(list);
    QVERIFY(list->findChild<QLabel*>(QStringLiteral("findingsSummary"))->text().contains(count));
    const QAbstractItemModel* rows = list->findChild<QListView*>(QStringLiteral("findingsList"))->model();
    // At most 1000 findings are listed; beyond that a single summary row is added, so 1003
    // findings give 1000 rows plus "… et 3 autres".
    QCOMPARE(rows->rowCount(), findings == 1000 ? 1000 : 1001);
    // The first row is the roll's fall from 9999 to 9998 between 1 and 2 kg, which is the take-off
    // table's first step.
    QCOMPARE(rows->index(0, 0).data().toString(),
             QStringLiteral("Table de décollage\u202F: le roulement baisse de 9999 à 9998\u00A0m quand la masse "
                            "passe de 1 à 2\u00A0kg (altitude 0\u00A0ft, écart ISA 0\u00A0°C)"));
    // With exactly 1000 findings the last row is the distance's fall from 9500 to 9499 between 500
    // and 501 kg; otherwise it is the summary row.
    QCOMPARE(rows->index(rows->rowCount() - 1, 0).data().toString(), lastRow);
}

// QTEST_MAIN creates the application and runs every private slot; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(SettingsDialogTest)
#include "test_dialogs.moc"
