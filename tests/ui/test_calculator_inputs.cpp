// The number fields and the two runway drop-downs, driven with real keystrokes and focus.

#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include "await_task.h"
#include "definition_builder.h"
#include "reference_aircraft.h"
#include "screen/performance_calculator.h"
#include "screen/plane_result_view.h"
#include "screen_driver.h"
#include "storage_service.h"
#include "stored_aircraft.h"
#include "temporary_working_directory.h"
#include "widgets/number_field.h"
#include "widgets/outlined_field.h"
#include "widgets/theme.h"

using namespace avelko;
using avelko::testing::awaitTask;
using avelko::testing::field;
using avelko::testing::ScreenWindow;
using avelko::testing::startScreen;
using avelko::testing::storeAircraft;
using avelko::testing::TemporaryWorkingDirectory;
using avelko::testing::typeInto;

namespace {

// Both coefficient tables of the fixture aircraft are built from this one nested table, with two
// entries under the keys 300 and 600, each holding a roll and a distance. The figures computed
// from it are never checked against numbers in this file; the tests only check which entered
// number reaches the computation.
const Json smallTable = Json::parse(R"({"0": {"0": {"300": {"roll": 100, "distance": 200},
                                                     "600": {"roll": 150, "distance": 300}}}})");

/// extra: members that replace or add to a small coefficient aircraft
Json aircraftJson(const Json& extra)
{
    // Starts from a builder-made coefficient definition named Fixture with a default mass of 500,
    // then copies each top-level member of extra over it. A key present in both takes extra's
    // value, and a JSON null in extra sets that member to null rather than removing it, which is
    // how the unbounded mass row clears both bounds.
    Json json = fixtures::DefinitionBuilder("Fixture")
                    .type("coeff")
                    .with("defaultMass", 500.0)
                    .coeffTables(smallTable, smallTable);
    for (const auto& [key, value] : extra.items())
        json[key] = value;
    return json;
}

// Object names of the six number fields, used by the data functions to repeat the same rows for
// every field.
const char* const allFieldNames[] = {"altitudeField", "temperatureField",   "massField",
                                     "windField",     "takeoffRunwayField", "landingRunwayField"};

// Looks a field up by object name; findChild returns nullptr when no child has that name, and the
// callers dereference the result directly.
QLineEdit* fieldNamed(PerformanceCalculator& screen, const QString& name) { return screen.findChild<QLineEdit*>(name); }

/// The number the figures are computed from for the field of that name; a runway length is only
/// compared with them.
std::optional<double> numberUsed(PerformanceCalculator& screen, const QString& name)
{
    // Runway lengths are read from the stored input value before any case is checked, because they
    // are only compared with the figures. The other four fields report the inputs of the last
    // computed case, so they give nullopt until a case exists.
    const PerformanceCalculatorState& state = *screen.state();
    if (name == QStringLiteral("takeoffRunwayField"))
        return state.value(InputField::takeoffRunway);
    if (name == QStringLiteral("landingRunwayField"))
        return state.value(InputField::landingRunway);
    if (!state.result().hasCase())
        return std::nullopt;
    const PerformanceCase& used = state.result().inputs;
    // Any name other than the altitude, temperature and mass names falls through to the wind
    // value, so a misspelt name reads the wind silently.
    return name == QStringLiteral("altitudeField")      ? used.altitude
           : name == QStringLiteral("temperatureField") ? used.temperature
           : name == QStringLiteral("massField")        ? used.mass
                                                        : used.wind;
}

/// Moves the focus elsewhere, as a click on another field would.
void leave(PerformanceCalculator& screen, QLineEdit* edit)
{
    // Picks the wind field as the new focus unless the field being left is the wind itself, in
    // which case the altitude takes it. The mouse reason makes the focus-out look like a click to
    // the field's handlers. Callers still wait with QTRY_VERIFY until the old field has lost focus
    // before they read its corrected text.
    QLineEdit* wind = field(screen, InputField::wind);
    QLineEdit* other = edit == wind ? field(screen, InputField::altitude) : wind;
    other->setFocus(Qt::MouseFocusReason);
}

}  // namespace

// Each test starts a new calculator screen inside its own temporary working directory, with any
// aircraft stored before the screen starts so that it is there when the screen loads. Most
// data-driven tests give the keys typed, the text expected while the field has focus, and the text
// expected after the focus leaves. This keeps the filtering done at once apart from the correction
// done on focus loss.
class TestCalculatorInputs : public QObject {
    Q_OBJECT

private slots:
    // Rows cover the signed fields: altitude, temperature and wind. A maximum is enforced at once,
    // while a minimum is only applied on leaving. For example, altitude 12000 shows 10000 while
    // typing, but -1500 stays until the focus leaves and only then becomes -1000.
    void signedFields_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("whileFocused");
        QTest::addColumn<QString>("afterLeaving");

        QTest::newRow("altitude over the maximum") << "altitudeField" << "12000" << "10000" << "10000";
        QTest::newRow("altitude below the minimum") << "altitudeField" << "-1500" << "-1500" << "-1000";
        // The length limit counts characters, minus included: -12345 keeps five characters, -1234,
        // which is still under the minimum and so becomes -1000 on leaving. The temperature row
        // below keeps three characters, -12.
        QTest::newRow("altitude five digits max") << "altitudeField" << "-12345" << "-1234" << "-1000";
        QTest::newRow("altitude at its maximum") << "altitudeField" << "10000" << "10000" << "10000";
        QTest::newRow("altitude at its minimum") << "altitudeField" << "-1000" << "-1000" << "-1000";
        QTest::newRow("temperature over") << "temperatureField" << "75" << "60" << "60";
        QTest::newRow("temperature under") << "temperatureField" << "-45" << "-45" << "-40";
        QTest::newRow("temperature at bounds") << "temperatureField" << "-40" << "-40" << "-40";
        QTest::newRow("temperature three characters") << "temperatureField" << "-123" << "-12" << "-12";
        QTest::newRow("wind over") << "windField" << "45" << "40" << "40";
        QTest::newRow("wind under") << "windField" << "-15" << "-15" << "-10";
        QTest::newRow("wind at its minimum") << "windField" << "-10" << "-10" << "-10";
        // A minus is accepted only in first place, and a letter cuts the text at that point. A
        // decimal point is refused and rounds the altitude up, so 12.5 shows 13.
        QTest::newRow("minus after digits dropped") << "altitudeField" << "12-" << "12" << "12";
        QTest::newRow("second minus dropped") << "windField" << "--5" << "-5" << "-5";
        QTest::newRow("letter cuts") << "temperatureField" << "1x" << "1" << "1";
        QTest::newRow("decimal point, decimals round the altitude up") << "altitudeField" << "12.5" << "13" << "13";
        // Texts that hold no correctable number, or whose number is already within range, are left
        // exactly as typed: leading zeros, -0, empty and a lone minus.
        QTest::newRow("leading zeros stay") << "altitudeField" << "007" << "007" << "007";
        QTest::newRow("minus zero stays") << "windField" << "-0" << "-0" << "-0";
        QTest::newRow("empty stays empty") << "altitudeField" << "" << "" << "";
        QTest::newRow("lone minus stays") << "temperatureField" << "-" << "-" << "-";
    }

    // Types the keys into the named field, checks the filtered text, then moves the focus away and
    // checks the corrected text.
    void signedFields()
    {
        QFETCH(QString, field);
        QFETCH(QString, keys);
        QFETCH(QString, whileFocused);
        QFETCH(QString, afterLeaving);
        TemporaryWorkingDirectory dir;
        auto screen = startScreen(ScreenWindow::active);
        QLineEdit* edit = fieldNamed(*screen, field);

        // Whatever was dropped from the keys, the caret must end at the end of the remaining text
        // with nothing selected.
        typeInto(edit, keys);
        QCOMPARE(edit->text(), whileFocused);
        QCOMPARE(edit->cursorPosition(), int(whileFocused.size()));
        QVERIFY(!edit->hasSelectedText());

        // The spy is made only after typing, so it counts just the redraws caused by leaving the
        // field.
        QSignalSpy refreshed(screen.get(), &PerformanceCalculator::refreshed);
        leave(*screen, edit);
        // Waits until the edit has really lost focus, since its correction runs on focus loss.
        QTRY_VERIFY(!edit->hasFocus());
        QCOMPARE(edit->text(), afterLeaving);
        // The focus-loss handler redraws whenever the text holds a number.
        if (whileFocused != afterLeaving)
            QVERIFY(!refreshed.isEmpty());
    }

    // With 123 in the altitude field and the caret after the 1, typing a gives 1a23. That text is
    // cut at the letter to 1, and the caret stays where the letter went.
    void aLetterBetweenDigitsCutsTheText()
    {
        TemporaryWorkingDirectory dir;
        auto screen = startScreen(ScreenWindow::active);
        QLineEdit* altitude = field(*screen, InputField::altitude);
        typeInto(altitude, QStringLiteral("123"));
        altitude->setCursorPosition(1);
        QTest::keyClicks(altitude, QStringLiteral("a"));
        QCOMPARE(altitude->text(), QStringLiteral("1"));
        QCOMPARE(altitude->cursorPosition(), 1);
        // The atmosphere line is checked to show that the figures follow the cut text and not the
        // digits that were dropped.
        QCOMPARE(screen->findChild<QLabel*>(QStringLiteral("atmosphereLine"))->text(),
                 QStringLiteral("Atmosphère : ISA +0.0°C"));
    }

    // Wind already holds -12, three characters, which is its limit. A second minus and a further
    // digit are both refused, and neither may leave an entry in the undo history.
    void refusedEditsKeepTheUndoHistory()
    {
        TemporaryWorkingDirectory dir;
        auto screen = startScreen(ScreenWindow::active);
        QLineEdit* wind = field(*screen, InputField::wind);
        typeInto(wind, QStringLiteral("-12"));
        QTest::keyClicks(wind, QStringLiteral("-"));   // refused
        QTest::keyClicks(wind, QStringLiteral("3"));   // at the limit: refused
        QCOMPARE(wind->text(), QStringLiteral("-12"));
        QCOMPARE(wind->cursorPosition(), 3);
        // Undo walks back through real texts only, never through a refused one.
        const QRegularExpression accepted(QStringLiteral("^-?\\d{0,3}$"));
        // Undoes at most four steps and stops earlier if the history runs out. Each text reached
        // must be an optional minus followed by at most three digits, and a failure prints the
        // offending text.
        for (int i = 0; i < 4 && wind->isUndoAvailable(); ++i) {
            wind->undo();
            QVERIFY2(accepted.match(wind->text()).hasMatch(), qPrintable(wind->text()));
        }
    }

    // Every paste replaces the whole text. A paste that is refused outright leaves the starting
    // text, which these rows expect to be 0 for altitude and 15 for temperature.
    void pastedTextIsFiltered_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("expected");
        QTest::newRow("signed: cut at the first stranger") << "altitudeField" << "-12a34" << "-12";
        // 987654 is first cut to five digits, 98765, and then clamped to the altitude maximum,
        // 10000. The mass and runway fields keep digits only, so spaces and minus signs are
        // removed rather than cutting the text.
        QTest::newRow("signed: cut to the limit") << "altitudeField" << "987654" << "10000";
        QTest::newRow("mass: strangers removed") << "massField" << "4 5-0" << "450";
        for (const char* runway : {"takeoffRunwayField", "landingRunwayField"})
            QTest::addRow("%s: strangers removed, cut to five digits", runway) << runway << "1 234 567" << "12345";
        // A group of thousands or an exponent is no decimal: rounded, 1.500 would give 2.
        QTest::newRow("signed: thousands refused") << "altitudeField" << "1.500" << "0";
        QTest::newRow("signed: groups of thousands refused") << "altitudeField" << "1.500.000" << "0";
        QTest::newRow("signed: exponent refused") << "altitudeField" << "1.5e3" << "0";
        QTest::newRow("temperature: thousands refused") << "temperatureField" << "12,500" << "15";
    }

    // No aircraft is stored. The field is focused and fully selected before the platform paste
    // shortcut is sent, so the clipboard text replaces what was there.
    void pastedTextIsFiltered()
    {
        QFETCH(QString, field);
        QFETCH(QString, clipboard);
        QFETCH(QString, expected);
        TemporaryWorkingDirectory dir;
        auto screen = startScreen(ScreenWindow::active);
        QLineEdit* edit = fieldNamed(*screen, field);
        edit->setFocus();
        edit->selectAll();
        QApplication::clipboard()->setText(clipboard);
        QTest::keySequence(edit, QKeySequence::Paste);
        QCOMPARE(edit->text(), expected);
    }

    // A paste that ends with the character the replaced text ends with ("25,0" over "30") once
    // kept the decimal after the separator: 250 instead of 25.
    void pastedDecimalsNeverMultiply_data()
    {
        // Each row places the pasted text over a selection or at the caret inside an existing
        // text. The separator and the zero after it must then vanish without their digit joining
        // the number.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("selectionStart");
        QTest::addColumn<int>("selectionLength");  // 0: the caret at selectionStart
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("expected");

        // The decimals are zero in every row, so the expected text is the same whichever way a
        // field rounds. For example, over the end: in 30, the 0 is selected and replaced by 5,0,
        // giving 35,0, which must become 35.
        for (const char* field : allFieldNames) {
            const QString name = QString::fromLatin1(field);
            QTest::addRow("%s: comma over all", field) << name << "30" << 0 << 2 << "25,0" << "25";
            QTest::addRow("%s: point over all", field) << name << "30" << 0 << 2 << "25.0" << "25";
            QTest::addRow("%s: over the end", field) << name << "30" << 1 << 1 << "5,0" << "35";
            QTest::addRow("%s: over the start", field) << name << "30" << 0 << 1 << "2,0" << "20";
            QTest::addRow("%s: at the caret, end", field) << name << "1" << 1 << 0 << "2,0" << "12";
            QTest::addRow("%s: at the caret, start", field) << name << "3" << 0 << 0 << "1,3" << "13";
            QTest::addRow("%s: into an empty field", field) << name << "" << 0 << 0 << "25,0" << "25";
            QTest::addRow("%s: no separator", field) << name << "30" << 0 << 2 << "20" << "20";
        }
    }

    // Fills the field with a text written by the program, then places the selection or caret and
    // pastes. Both the text shown and the number the state uses must equal the expected value.
    void pastedDecimalsNeverMultiply()
    {
        QFETCH(QString, field);
        QFETCH(QString, before);
        QFETCH(int, selectionStart);
        QFETCH(int, selectionLength);
        QFETCH(QString, clipboard);
        QFETCH(QString, expected);
        TemporaryWorkingDirectory dir;
        // An aircraft is stored so that the screen has something to compute the four non-runway
        // numbers from.
        storeAircraft(aircraftJson({}));
        auto screen = startScreen(ScreenWindow::active);
        QLineEdit* edit = fieldNamed(*screen, field);
        edit->setFocus();
        edit->setText(before);
        if (selectionLength > 0)
            edit->setSelection(selectionStart, selectionLength);
        else
            edit->setCursorPosition(selectionStart);
        QApplication::clipboard()->setText(clipboard);
        QTest::keySequence(edit, QKeySequence::Paste);
        QCOMPARE(edit->text(), expected);
        QCOMPARE(numberUsed(*screen, field), std::optional<double>(expected.toDouble()));
    }

    // The expected column depends on the field's rounding side. The afterCorrection column shows
    // that the digits refused after the separator no longer block typing: 12,5 on a field that
    // rounds up shows 13, Backspace leaves 1, and typing 7 gives 17.
    void aDecimalSeparatorNeverChangesTheNumber_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("afterCorrection");  // after one Backspace, then "7" typed

        // Decimals move the number up where more of it means a longer distance, down elsewhere.
        for (const char* field : allFieldNames) {
            const QString name = QString::fromLatin1(field);
            // Only the wind and the two runway fields round down; altitude, temperature and mass
            // round up.
            const bool up = name != QStringLiteral("windField") && !name.endsWith(QStringLiteral("RunwayField"));
            QTest::addRow("%s: 2,5", field) << name << "2,5" << (up ? "3" : "2") << "7";
            QTest::addRow("%s: 2.5", field) << name << "2.5" << (up ? "3" : "2") << "7";
            QTest::addRow("%s: 12,5", field) << name << "12,5" << (up ? "13" : "12") << "17";
            // With a second separator, only the first one counts: 1,2.3 gives 2 when rounding up
            // and 1 when rounding down.
            QTest::addRow("%s: a second separator", field) << name << "1,2.3" << (up ? "2" : "1") << "7";
            QTest::addRow("%s: zero decimals", field) << name << "12,00" << "12" << "17";
        }
    }

    // Besides the text, checks the frame's hint, which is named after the field with Frame added,
    // and its label, named after the field with Hint added. The hint must show while the refusal
    // lasts and be cleared by the first correction.
    void aDecimalSeparatorNeverChangesTheNumber()
    {
        QFETCH(QString, field);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        QFETCH(QString, afterCorrection);
        TemporaryWorkingDirectory dir;
        storeAircraft(aircraftJson({}));
        auto screen = startScreen(ScreenWindow::active);
        auto* edit = screen->findChild<NumberField*>(field);
        auto* frame = screen->findChild<OutlinedField*>(field + QStringLiteral("Frame"));

        typeInto(edit, keys);
        QCOMPARE(edit->text(), expected);
        QCOMPARE(frame->hint(), QStringLiteral("nombre entier"));
        QVERIFY(frame->findChild<QLabel*>(field + QStringLiteral("Hint"))->isVisible());
        // The figures use the number on screen, never the digits glued after the separator.
        QCOMPARE(numberUsed(*screen, field), std::optional<double>(expected.toDouble()));

        // A correction ends the refusal: the next digits count again.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(frame->hint(), QString());
        QTest::keyClicks(edit, QStringLiteral("7"));
        QCOMPARE(edit->text(), afterCorrection);
    }

    // Wind rounds down, so 2,5 becomes 2, and the hint stays on through leaving the field and
    // coming back to it.
    void aRefusedSeparatorEndsWithTheField()
    {
        TemporaryWorkingDirectory dir;
        auto screen = startScreen(ScreenWindow::active);
        QLineEdit* wind = field(*screen, InputField::wind);
        auto* frame = screen->findChild<OutlinedField*>(QStringLiteral("windFieldFrame"));
        typeInto(wind, QStringLiteral("2,5"));
        QCOMPARE(frame->hint(), QStringLiteral("nombre entier"));
        leave(*screen, wind);
        QTRY_VERIFY(!wind->hasFocus());
        // Left, the field still says that its entry was cut, until the pilot edits it again.
        QCOMPARE(frame->hint(), QStringLiteral("nombre entier"));
        QCOMPARE(wind->text(), QStringLiteral("2"));
        wind->setFocus(Qt::TabFocusReason);
        QCOMPARE(frame->hint(), QStringLiteral("nombre entier"));
        // typeInto replaces the whole text here, as the result 5 rather than 25 shows. Being the
        // pilot's own edit, it clears the hint.
        typeInto(wind, QStringLiteral("5"));
        QCOMPARE(wind->text(), QStringLiteral("5"));
        QCOMPARE(frame->hint(), QString());

        // A text the program writes is not the pilot's entry: the hint goes with it.
        typeInto(wind, QStringLiteral("2,5"));
        // The hint is set again first, so that clearing it can only come from the program's
        // setText.
        wind->setText(QStringLiteral("3"));
        QCOMPARE(frame->hint(), QString());
    }

    // A decimal typed or pasted takes the number to the side where the distance is longer, and
    // the figures use that number.
    void decimalsGoToTheSafeSide_data()
    {
        // Rows give the rounding side as a sign. Altitude, temperature and mass go up, even below
        // zero: -12,5 gives -12, and -0,5 gives -0 with its minus kept. Wind and runway lengths go
        // down: -5,5 gives -6.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QString>("expected");

        QTest::newRow("temperature up") << "temperatureField" << "12,5" << "13";
        QTest::newRow("temperature below zero up") << "temperatureField" << "-12,5" << "-12";
        QTest::newRow("temperature just below zero up") << "temperatureField" << "-0,5" << "-0";
        // Any non-zero decimal rounds once to the next whole number: 12,05 and 12,99 both give 13,
        // never 14.
        QTest::newRow("temperature, the first decimal that is not zero") << "temperatureField" << "12,05" << "13";
        QTest::newRow("temperature rounded once") << "temperatureField" << "12,99" << "13";
        QTest::newRow("temperature from nothing") << "temperatureField" << ",5" << "1";
        QTest::newRow("altitude up") << "altitudeField" << "1500,2" << "1501";
        // Rounding may go past the field's usual digit count: 9999,9 reaches the altitude maximum
        // of 10000, and mass 9999,5 becomes 10000.
        QTest::newRow("altitude to its maximum") << "altitudeField" << "9999,9" << "10000";
        QTest::newRow("mass up") << "massField" << "752.5" << "753";
        QTest::newRow("mass up past its digits") << "massField" << "9999,5" << "10000";
        QTest::newRow("headwind down") << "windField" << "5,5" << "5";
        QTest::newRow("tailwind up") << "windField" << "-5,5" << "-6";
        QTest::newRow("tailwind from zero") << "windField" << "-0,5" << "-1";
        QTest::newRow("take-off runway down") << "takeoffRunwayField" << "671,5" << "671";
        QTest::newRow("landing runway down") << "landingRunwayField" << "671,5" << "671";
    }

    // Runs each row twice, first typed and then pasted over a text 7 written by the program. Each
    // time it checks the text, the number used and the hint, both while the field has focus and
    // after the focus leaves.
    void decimalsGoToTheSafeSide()
    {
        QFETCH(QString, field);
        QFETCH(QString, entered);
        QFETCH(QString, expected);
        TemporaryWorkingDirectory dir;
        storeAircraft(aircraftJson({}));
        auto screen = startScreen(ScreenWindow::active);
        auto* edit = screen->findChild<NumberField*>(field);
        auto* frame = screen->findChild<OutlinedField*>(field + QStringLiteral("Frame"));

        for (const bool pasted : {false, true}) {
            if (pasted) {
                edit->setText(QStringLiteral("7"));
                edit->setFocus();
                edit->selectAll();
                QApplication::clipboard()->setText(entered);
                QTest::keySequence(edit, QKeySequence::Paste);
            } else {
                typeInto(edit, entered);
            }
            const char* how = pasted ? "pasted" : "typed";
            // QVERIFY2 is used so that a failure says whether the typed or the pasted entry gave
            // the wrong text.
            QVERIFY2(edit->text() == expected, qPrintable(QStringLiteral("%1: %2").arg(how, edit->text())));
            QCOMPARE(numberUsed(*screen, field), std::optional<double>(expected.toDouble()));
            QCOMPARE(frame->hint(), QStringLiteral("nombre entier"));

            leave(*screen, edit);
            QTRY_VERIFY(!edit->hasFocus());
            QCOMPARE(edit->text(), expected);
            QCOMPARE(frame->hint(), QStringLiteral("nombre entier"));
        }
    }

    // With bounds of 300 and 600, the maximum also caps the digit count at three and clamps at
    // once, while the minimum is applied only on leaving. For example, 4x5 loses the letter to
    // give 45, which becomes 300 on leaving.
    void boundedMass_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("whileFocused");
        QTest::addColumn<QString>("afterLeaving");

        QTest::newRow("over the maximum at once") << "650" << "600" << "600";
        QTest::newRow("under the minimum on leaving") << "25" << "25" << "300";
        QTest::newRow("three digits at most") << "5999" << "599" << "599";
        QTest::newRow("strangers removed, not cut") << "4x5" << "45" << "300";
        QTest::newRow("at the maximum") << "600" << "600" << "600";
        QTest::newRow("at the minimum") << "300" << "300" << "300";
        QTest::newRow("empty stays empty") << "" << "" << "";
        QTest::newRow("a minus is not a digit") << "-5" << "5" << "300";
    }

    // The field starts with the fixture's default mass of 500. After leaving, the number used must
    // be the corrected text, or nullopt when the field is empty.
    void boundedMass()
    {
        QFETCH(QString, keys);
        QFETCH(QString, whileFocused);
        QFETCH(QString, afterLeaving);
        TemporaryWorkingDirectory dir;
        storeAircraft(aircraftJson({{"minMass", 300.0}, {"maxMass", 600.0}}));
        auto screen = startScreen(ScreenWindow::active);
        QLineEdit* mass = field(*screen, InputField::mass);
        QCOMPARE(mass->text(), QStringLiteral("500"));

        typeInto(mass, keys);
        QCOMPARE(mass->text(), whileFocused);
        QCOMPARE(mass->cursorPosition(), int(whileFocused.size()));
        leave(*screen, mass);
        QTRY_VERIFY(!mass->hasFocus());
        QCOMPARE(mass->text(), afterLeaving);
        QCOMPARE(numberUsed(*screen, QStringLiteral("massField")),
                 afterLeaving.isEmpty() ? std::optional<double>() : std::optional<double>(afterLeaving.toDouble()));
    }

    // The bounds decide the digit limit and are written cut, not rounded. With a maximum of 1150,
    // four digits are allowed and 1200 clamps to 1150 at once. A maximum of 600.5 is written 600,
    // and a minimum of 300.9 is written 300, so an entry of 300 stays 300.
    void massLimitsFollowTheAircraft_data()
    {
        QTest::addColumn<QString>("aircraft");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("whileFocused");
        QTest::addColumn<QString>("afterLeaving");

        // JSON nulls clear both bounds through aircraftJson's copy of extra members. The field
        // then allows four digits and corrects nothing.
        QTest::newRow("no bounds: four digits, no correction")
            << R"({"minMass": null, "maxMass": null})" << "12345" << "1234" << "1234";
        QTest::newRow("maximum from 1000 up: four digits, clamped at once")
            << R"({"maxMass": 1150})" << "1200" << "1150" << "1150";
        QTest::newRow("fractional bounds written cut, not rounded")
            << R"({"minMass": 300.9, "maxMass": 600.5})" << "700" << "600" << "600";
        QTest::newRow("fractional minimum written cut")
            << R"({"minMass": 300.9, "maxMass": 600.5})" << "300" << "300" << "300";
        // With only a minimum, there is no maximum to clamp at once, and 9999 is above the
        // minimum, so it stays.
        QTest::newRow("only a minimum") << R"({"minMass": 300})" << "9999" << "9999" << "9999";
    }

    // Parses the row's aircraft members and lays them over the fixture before the screen starts.
    void massLimitsFollowTheAircraft()
    {
        QFETCH(QString, aircraft);
        QFETCH(QString, keys);
        QFETCH(QString, whileFocused);
        QFETCH(QString, afterLeaving);
        TemporaryWorkingDirectory dir;
        storeAircraft(aircraftJson(Json::parse(aircraft.toStdString())));
        auto screen = startScreen(ScreenWindow::active);
        QLineEdit* mass = field(*screen, InputField::mass);
        typeInto(mass, keys);
        QCOMPARE(mass->text(), whileFocused);
        leave(*screen, mass);
        QTRY_VERIFY(!mass->hasFocus());
        QCOMPARE(mass->text(), afterLeaving);
    }

    // With no aircraft stored, the mass keeps its four-digit limit, so 99999 becomes 9999, and
    // nothing is corrected on leaving.
    void massWithoutAircraftIsNeverCorrected()
    {
        TemporaryWorkingDirectory dir;
        auto screen = startScreen(ScreenWindow::active);
        QLineEdit* mass = field(*screen, InputField::mass);
        typeInto(mass, QStringLiteral("99999"));
        QCOMPARE(mass->text(), QStringLiteral("9999"));
        leave(*screen, mass);
        QTRY_VERIFY(!mass->hasFocus());
        QCOMPARE(mass->text(), QStringLiteral("9999"));
    }

    // The default mass of 472.5 is shown rounded up to 473. That is below the 500 minimum, yet it
    // is not corrected, since no bound is applied to a locked mass.
    void massLockedAircraft()
    {
        TemporaryWorkingDirectory dir;
        storeAircraft(aircraftJson({{"name", "WT9 ULM"}, {"defaultMass", 472.5}, {"minMass", 500.0},
                            {"maxMass", 520.0}, {"isMassLocked", true}}));
        auto screen = startScreen(ScreenWindow::active);
        QLineEdit* mass = field(*screen, InputField::mass);
        QCOMPARE(mass->text(), QStringLiteral("473"));
        QVERIFY(!mass->isEnabled());
        auto* lock = screen->findChild<QLabel*>(QStringLiteral("massLockIcon"));
        QVERIFY(lock && lock->isVisible());
        // The lock icon must be visible and 16 by 16.
        QCOMPARE(lock->size(), QSize(16, 16));

        // Whatever the program writes, the default mass comes back; no bound is applied.
        mass->setText(QStringLiteral("100"));
        QCOMPARE(mass->text(), QStringLiteral("473"));
        QCOMPARE(numberUsed(*screen, QStringLiteral("massField")), std::optional<double>(473));

        // Disabled: it cannot take the focus.
        mass->setFocus();
        QVERIFY(!mass->hasFocus());
        // A click on it still takes the focus from the field that had it, as a click on any other
        // field would: that field is corrected, and the next digits do not land in it unseen.
        QLineEdit* temperature = field(*screen, InputField::temperature);
        typeInto(temperature, QStringLiteral("-45"));
        // Clicking the disabled mass field must still take the focus from the temperature field.
        // That triggers the temperature's correction of -45 to -40.
        QTest::mouseClick(mass, Qt::LeftButton, {}, mass->rect().center());
        QTRY_VERIFY(!temperature->hasFocus());
        QCOMPARE(temperature->text(), QStringLiteral("-40"));
        // A key sent to the window after the click must reach neither the temperature nor the
        // mass.
        QTest::keyClick(screen->windowHandle(), Qt::Key_5);
        QCOMPARE(temperature->text(), QStringLiteral("-40"));
        QCOMPARE(mass->text(), QStringLiteral("473"));

        // Filled grey, as the theme says.
        auto* frame = screen->findChild<OutlinedField*>(QStringLiteral("massFieldFrame"));
        const QImage picture = frame->grab().toImage();
        const qreal dpr = picture.devicePixelRatio();
        // Samples one pixel halfway across the frame and five pixels above its bottom edge. The
        // coordinates are scaled by the device pixel ratio because the grabbed image is in device
        // pixels. The expected colour is the light theme's disabled fill.
        const QColor fill = picture.pixelColor(int(frame->width() / 2 * dpr), int((frame->height() - 5) * dpr));
        QCOMPARE(fill, themeColors(ThemeMode::light).disabledFill);
    }

    // The Locked aircraft is selected at start and the Free one is last in the list. After
    // switching to it and writing 610 into the mass, the field must be enabled and the lock icon
    // hidden.
    void otherAircraftUnlocksTheMass()
    {
        TemporaryWorkingDirectory dir;
        storeAircraft(aircraftJson({{"name", "Locked"}, {"isMassLocked", true}}));
        storeAircraft(aircraftJson({{"name", "Free"}, {"defaultMass", 610.0}}));
        auto screen = startScreen(ScreenWindow::active);
        QVERIFY(!field(*screen, InputField::mass)->isEnabled());
        screen->state()->setSelectedAircraft(screen->state()->aircraftList().back());
        field(*screen, InputField::mass)->setText(QStringLiteral("610"));
        QVERIFY(field(*screen, InputField::mass)->isEnabled());
        QVERIFY(!screen->findChild<QLabel*>(QStringLiteral("massLockIcon"))->isVisible());
    }

    // Moving the caret changes nothing the screen shows: nothing is computed nor drawn again.
    void caretMovesRedrawNothing()
    {
        // The spy and the chain counter are read only after typing, so only the arrow key and the
        // 4 that follow are counted.
        TemporaryWorkingDirectory dir;
        auto screen = startScreen(ScreenWindow::active);
        QLineEdit* altitude = field(*screen, InputField::altitude);
        typeInto(altitude, QStringLiteral("123"));
        QSignalSpy refreshed(screen.get(), &PerformanceCalculator::refreshed);
        const unsigned long long computations = correctionChainRuns();
        // A caret move must neither emit refreshed nor run the correction chain.
        QTest::keyClick(altitude, Qt::Key_Left);
        QCOMPARE(refreshed.size(), 0);
        QCOMPARE(correctionChainRuns(), computations);
        // With the caret before the 3, typing 4 gives 1243, which must cause exactly one redraw.
        QTest::keyClicks(altitude, QStringLiteral("4"));
        QCOMPARE(refreshed.size(), 1);
        QCOMPARE(screen->findChild<QLabel*>(QStringLiteral("atmosphereLine"))->text(),
                 QStringLiteral("Atmosphère : ISA +2.5°C"));
    }

    // A keystroke is read once: one computation of the figures (none for a runway length, which is
    // only compared with them), one search of the limits while a runway length is entered, and
    // one redraw; and no keystroke elsewhere writes into the mass.
    void aKeystrokeIsOneComputation_data()
    {
        // Per keystroke, the typed field runs the computation once, or not at all for a runway. A
        // limit search runs once whenever a runway field is typed or a runway length has been
        // entered. Mass rows exist only for a free mass, because a locked mass field is disabled.
        QTest::addColumn<InputField>("id");
        QTest::addColumn<bool>("massLocked");
        QTest::addColumn<QString>("otherRunway");  // typed in the runway field that is not id first
        QTest::addColumn<unsigned long long>("computations");  // per keystroke
        QTest::addColumn<unsigned long long>("limitSearches");
        for (const bool locked : {false, true}) {
            const char* aircraft = locked ? "mass locked" : "mass free";
            QTest::addRow("%s, altitude", aircraft) << InputField::altitude << locked << QString() << 1ull << 0ull;
            QTest::addRow("%s, temperature", aircraft)
                << InputField::temperature << locked << QString() << 1ull << 0ull;
            QTest::addRow("%s, wind", aircraft) << InputField::wind << locked << QString() << 1ull << 0ull;
            QTest::addRow("%s, take-off runway", aircraft)
                << InputField::takeoffRunway << locked << QString() << 0ull << 1ull;
            QTest::addRow("%s, landing runway", aircraft)
                << InputField::landingRunway << locked << QString() << 0ull << 1ull;
            QTest::addRow("%s, altitude, runways entered", aircraft)
                << InputField::altitude << locked << QStringLiteral("600") << 1ull << 1ull;
            // When the landing runway is the field typed, only the take-off runway is filled
            // first.
            QTest::addRow("%s, landing runway, take-off runway entered", aircraft)
                << InputField::landingRunway << locked << QStringLiteral("600") << 0ull << 1ull;
        }
        QTest::newRow("mass free, mass") << InputField::mass << false << QString() << 1ull << 0ull;
        QTest::newRow("mass free, mass, runways entered")
            << InputField::mass << false << QStringLiteral("600") << 1ull << 1ull;
    }

    // Fills the other runway fields if the row asks, empties the field under test, and then counts
    // everything caused by each of three keys.
    void aKeystrokeIsOneComputation()
    {
        QFETCH(InputField, id);
        QFETCH(bool, massLocked);
        QFETCH(QString, otherRunway);
        QFETCH(unsigned long long, computations);
        QFETCH(unsigned long long, limitSearches);
        TemporaryWorkingDirectory dir;
        // The default mass of 472.5 shows as 473, and that text must survive keystrokes in every
        // other field.
        storeAircraft(aircraftJson({{"defaultMass", 472.5}, {"isMassLocked", massLocked}}));
        auto screen = startScreen(ScreenWindow::active);
        const PerformanceCalculatorState& state = *screen->state();
        if (!otherRunway.isEmpty()) {
            typeInto(field(*screen, InputField::takeoffRunway), otherRunway);
            if (id != InputField::landingRunway)
                typeInto(field(*screen, InputField::landingRunway), otherRunway);
        }
        QLineEdit* edit = field(*screen, id);
        typeInto(edit, QString());
        QSignalSpy refreshed(screen.get(), &PerformanceCalculator::refreshed);
        // Counts texts that the state writes into fields on its own; none may happen while a field
        // other than the mass is typed.
        QSignalSpy written(screen->state(), &PerformanceCalculatorState::textChanged);

        // Each key an edit within the field's bounds: "1", "12", "1".
        for (const Qt::Key key : {Qt::Key_1, Qt::Key_2, Qt::Key_Backspace}) {
            const QString before = edit->text();
            const unsigned long long runs = correctionChainRuns();
            const LimitSearchRuns searches = runwayLimitsRuns();
            refreshed.clear();
            QTest::keyClick(edit, key);
            QVERIFY(edit->text() != before);
            // The limits run the chain some thirty times of their own: counted apart.
            const LimitSearchRuns limits = runwayLimitsRuns();
            QCOMPARE(limits.searches - searches.searches, limitSearches);
            // Chain runs made inside the limit searches are subtracted. What remains is the
            // computation for the keystroke itself.
            QCOMPARE(correctionChainRuns() - runs - (limits.chains - searches.chains), computations);
            // A limit search must run the chain at least once per entry of temperatureRowSteps.
            if (limitSearches > 0)
                QVERIFY(limits.chains - searches.chains >= std::size(temperatureRowSteps));
            QCOMPARE(refreshed.size(), 1);
        }
        // 1, then 12, then Backspace must leave 1.
        QCOMPARE(edit->text(), QStringLiteral("1"));
        if (id != InputField::mass) {
            QCOMPARE(written.size(), 0);
            QCOMPARE(state.text(InputField::mass), QStringLiteral("473"));
            QCOMPARE(field(*screen, InputField::mass)->text(), QStringLiteral("473"));
        }
    }

    // Checks the two drop-downs' items and that a Down key in each moves both the state's choice
    // and the computed case's input. It then checks that a new screen after a storage restart is
    // back to Dur and Sèche.
    void runwayChoices()
    {
        TemporaryWorkingDirectory dir;
        storeAircraft(aircraftJson({}));
        {
            auto screen = startScreen(ScreenWindow::active);
            auto* surface = screen->findChild<QComboBox*>(QStringLiteral("runwaySurfaceBox"));
            auto* condition = screen->findChild<QComboBox*>(QStringLiteral("runwayConditionBox"));
            QCOMPARE(surface->count(), 2);
            QCOMPARE(surface->itemText(0), QStringLiteral("Dur"));
            QCOMPARE(surface->itemText(1), QStringLiteral("Herbe"));
            QCOMPARE(condition->itemText(0), QStringLiteral("Sèche"));
            QCOMPARE(condition->itemText(1), QStringLiteral("Mouillée"));

            surface->setFocus();
            QTest::keyClick(surface, Qt::Key_Down);
            QCOMPARE(choiceText(screen->state()->runwaySurface()), QStringLiteral("Herbe"));
            QCOMPARE(choiceText(screen->state()->result().inputs.surface), QStringLiteral("Herbe"));
            condition->setFocus();
            QTest::keyClick(condition, Qt::Key_Down);
            QCOMPARE(choiceText(screen->state()->runwayCondition()), QStringLiteral("Mouillée"));
            QCOMPARE(choiceText(screen->state()->result().inputs.condition), QStringLiteral("Mouillée"));
        }
        dir.restartStorage();
        auto restarted = startScreen(ScreenWindow::active);
        QCOMPARE(choiceText(restarted->state()->runwaySurface()), QStringLiteral("Dur"));
        QCOMPARE(restarted->findChild<QComboBox*>(QStringLiteral("runwaySurfaceBox"))->currentText(),
                 QStringLiteral("Dur"));
        QCOMPARE(choiceText(restarted->state()->runwayCondition()), QStringLiteral("Sèche"));
    }

    // Each length is compared with its own section only; the line of a length left empty stays hidden.
    void eachRunwayLengthAddsItsOwnLine()
    {
        TemporaryWorkingDirectory dir;
        // Lengths are given in metres, compared with the take-off and landing figures stated in
        // the comment at the end of this line.
        storeAircraft(avelko::testing::referenceAircraft("Référence"));  // 480 m* and 420 m* at 900 kg
        auto screen = startScreen(ScreenWindow::active);
        auto* view = screen->findChild<PlaneResultView*>();
        auto* takeoffLine = view->findChild<QWidget*>(QStringLiteral("takeoffRunwayLine"));
        auto* landingLine = view->findChild<QWidget*>(QStringLiteral("landingRunwayLine"));
        QLineEdit* takeoff = field(*screen, InputField::takeoffRunway);
        QLineEdit* landing = field(*screen, InputField::landingRunway);
        QCOMPARE(takeoff->text(), QString());
        QCOMPARE(landing->text(), QString());
        // Short labels in their borders, said in full.
        QCOMPARE(screen->findChild<OutlinedField*>(QStringLiteral("takeoffRunwayFieldFrame"))->label(),
                 QStringLiteral("Piste TO (m)"));
        QCOMPARE(screen->findChild<OutlinedField*>(QStringLiteral("landingRunwayFieldFrame"))->label(),
                 QStringLiteral("Piste LD (m)"));
        QCOMPARE(takeoff->accessibleName(), QStringLiteral("Piste disponible au décollage (m)"));
        QCOMPARE(landing->accessibleName(), QStringLiteral("Piste disponible à l'atterrissage (m)"));
        // Pending events are processed before grabbing, so the reference picture shows the
        // finished layout without runway lines.
        QCoreApplication::processEvents();
        const QImage before = view->grab().toImage();
        QVERIFY(!takeoffLine->isVisible() && !landingLine->isVisible());

        // 479 m against 480 m* leaves the take-off short by 1 m.
        typeInto(takeoff, QStringLiteral("479"));
        QCOMPARE(numberUsed(*screen, QStringLiteral("takeoffRunwayField")), std::optional<double>(479));
        QVERIFY(takeoffLine->isVisible());
        QVERIFY(!landingLine->isVisible());
        QCOMPARE(takeoffLine->property("text").toString(), QStringLiteral("Piste trop courte de 1 m avec marge"));

        // A shorter landing length: 420 m* fits in 420 m, while the take-off's 479 m does not hold 480 m*.
        typeInto(landing, QStringLiteral("420"));
        QVERIFY(takeoffLine->isVisible() && landingLine->isVisible());
        QCOMPARE(takeoffLine->property("text").toString(), QStringLiteral("Piste trop courte de 1 m avec marge"));
        QCOMPARE(landingLine->property("text").toString(), QStringLiteral("Reste 0 m avec marge"));
        // Every keystroke counts, as in the other fields, and only in its own section.
        QTest::keyClick(landing, Qt::Key_Backspace);
        // Backspace leaves 42, and 420 minus 42 makes the landing short by 378 m. The take-off
        // line must not change.
        QCOMPARE(landingLine->property("text").toString(), QStringLiteral("Piste trop courte de 378 m avec marge"));
        QCOMPARE(takeoffLine->property("text").toString(), QStringLiteral("Piste trop courte de 1 m avec marge"));
        QTest::keyClicks(takeoff, QStringLiteral("0"));
        // Appending 0 makes the take-off 4790, which leaves 4790 minus 480, that is 4310 m.
        QCOMPARE(takeoffLine->property("text").toString(), QStringLiteral("Reste 4310 m avec marge"));
        QCOMPARE(landingLine->property("text").toString(), QStringLiteral("Piste trop courte de 378 m avec marge"));

        // Emptied one at a time, each line goes with its field; both empty, the screen is what it
        // was before, to the pixel.
        typeInto(takeoff, QString());
        // An emptied runway field gives no number at all, not zero.
        QCOMPARE(numberUsed(*screen, QStringLiteral("takeoffRunwayField")), std::nullopt);
        QVERIFY(!takeoffLine->isVisible() && landingLine->isVisible());
        typeInto(landing, QString());
        QVERIFY(!takeoffLine->isVisible() && !landingLine->isVisible());
        QCoreApplication::processEvents();
        // With both lengths removed, the view must match the first picture pixel for pixel, so no
        // leftover space or text remains.
        QCOMPARE(view->grab().toImage(), before);
    }

    // The lengths must outlast both a change of aircraft and a reload of the state's data, while
    // the mass follows the new aircraft. A new screen must start with both runway fields empty.
    void runwayLengthsOutliveAnAircraftChangeButNotARestart()
    {
        TemporaryWorkingDirectory dir;
        storeAircraft(aircraftJson({{"name", "Alpha"}}));
        storeAircraft(aircraftJson({{"name", "Bravo"}, {"defaultMass", 550.0}}));
        auto screen = startScreen(ScreenWindow::active);
        typeInto(field(*screen, InputField::takeoffRunway), QStringLiteral("800"));
        typeInto(field(*screen, InputField::landingRunway), QStringLiteral("650"));
        awaitTask(screen->state()->chooseAircraft(QStringLiteral("Bravo")));
        QCOMPARE(field(*screen, InputField::mass)->text(), QStringLiteral("550"));
        awaitTask(screen->state()->_loadData());
        QCOMPARE(field(*screen, InputField::takeoffRunway)->text(), QStringLiteral("800"));
        QCOMPARE(field(*screen, InputField::landingRunway)->text(), QStringLiteral("650"));
        QCOMPARE(numberUsed(*screen, QStringLiteral("takeoffRunwayField")), std::optional<double>(800));
        QCOMPARE(numberUsed(*screen, QStringLiteral("landingRunwayField")), std::optional<double>(650));

        // The first screen is destroyed before the second one starts.
        screen.reset();
        auto restarted = startScreen();
        QCOMPARE(field(*restarted, InputField::takeoffRunway)->text(), QString());
        QCOMPARE(field(*restarted, InputField::landingRunway)->text(), QString());
    }

    // Calls the static edit filter directly. It takes the text before the edit, whether a
    // selection was replaced, and the text after the edit, and returns the text to keep.
    void filterRules_data()
    {
        QTest::addColumn<bool>("digitsOnly");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("hadSelection");
        QTest::addColumn<QString>("edited");
        QTest::addColumn<QString>("expected");

        // At the limit with no selection, a longer text is refused whole and the previous text
        // comes back. A replaced selection is cut to the limit instead: 9876 gives 987.
        QTest::newRow("at the limit, lengthening refused") << false << 3 << "-12" << false << "-123" << "-12";
        QTest::newRow("at the limit with a selection: cut") << false << 3 << "-12" << true << "9876" << "987";
        QTest::newRow("below the limit: cut") << false << 5 << "1" << false << "1234567" << "12345";
        // The filters run before the limit. Digits-only removes every other character first, so
        // 1a2b3c4d5 becomes 12345 and then 1234. The signed filter cuts at the first stranger, so
        // 1-2345 becomes 1.
        QTest::newRow("filter before limit") << true << 4 << "" << false << "1a2b3c4d5" << "1234";
        QTest::newRow("cut before limit") << false << 3 << "" << false << "1-2345" << "1";
        // A non-ASCII digit character is removed like any other character that is not a digit.
        QTest::newRow("unicode digits are not digits") << true << 4 << "" << false << "1٣2" << "12";
    }

    void filterRules()
    {
        QFETCH(bool, digitsOnly);
        QFETCH(int, limit);
        QFETCH(QString, before);
        QFETCH(bool, hadSelection);
        QFETCH(QString, edited);
        QFETCH(QString, expected);
        // The caret starts at the end of the edited text, and whatever the filter does with it, it
        // must end within the returned text.
        int caret = int(edited.size());
        QCOMPARE(NumberField::filterEdit(digitsOnly ? NumberField::Filter::digits : NumberField::Filter::signedInteger,
                                         limit, before, hadSelection, edited, &caret),
                 expected);
        QVERIFY(caret >= 0 && caret <= expected.size());
    }
};

// Builds the test application and runs every private slot in order; each _data slot feeds the test
// of the same name.
QTEST_MAIN(TestCalculatorInputs)
#include "test_calculator_inputs.moc"
