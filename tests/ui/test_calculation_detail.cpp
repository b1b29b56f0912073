// "Détail du calcul": opened from a figure or the keyboard, closed by every way out of a dialog,
// showing the screen's own figures, and a chart that marks the temperature typed.

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QShortcut>
#include <QTabBar>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>
#include <QtTest>

#include "dialogs/calculation_detail_dialog.h"
#include "reference_aircraft.h"
#include "screen_driver.h"
#include "test_dialogs_fixture.h"
#include "widgets/detail_text.h"
#include "widgets/theme.h"

using namespace avelko;
using namespace avelko::testing;

namespace {

// Made absolute at start: the tests then work in a temporary folder, which under Wine lies on
// another drive than the sources.
const QString catalogueFolder = QFileInfo(QStringLiteral(AVELKO_CATALOGUE_FOLDER)).absoluteFilePath();

using Page = CalculationDetailDialog::Page;

// Reads the generic "text" property, so the caller need not know whether the box is a label or an
// edit.
QString boxText(const QWidget* screen, const char* name)
{
    return screen->findChild<QWidget*>(QString::fromLatin1(name))->property("text").toString();
}

// One aircraft of the development catalogue, read as the application reads it.
std::shared_ptr<const Aircraft> catalogueAircraft(const QString& file)
{
    // A file that cannot be opened gives nullptr, which openDetail passes on to the state.
    QFile in(catalogueFolder + u'/' + file);
    if (!in.open(QIODevice::ReadOnly))
        return nullptr;
    // The whole file is parsed as one JSON document and built into an Aircraft.
    return Aircraft::fromJson(parseJsonDocument(in.readAll().toStdString()));
}

// A case as the pilot enters it: altitude, temperature, mass and wind, as typed.
struct TypedCase {
    QString file;
    // Altitude, temperature, mass and wind, in the order openDetail sets them.
    QStringList fields;
    // Without these, a case is a dry hard runway and an experienced pilot.
    RunwaySurface surface = RunwaySurface::hard;
    RunwayCondition condition = RunwayCondition::dry;
    PilotLevel level = PilotLevel::experienced;
};

// "r / d m" at the end of a line: the figures a step gives.
const QRegularExpression figuresAtEnd(QStringLiteral("(-?[0-9.]+) / (-?[0-9.]+) m$"));
// The single figure after the arrow at the end of a line; the margin step only gives a distance.
const QRegularExpression distanceAtEnd(QStringLiteral("→ (-?[0-9.]+) m$"));
// The factor after the multiplication sign, digits and point only.
const QRegularExpression factorIn(QStringLiteral("×([0-9.]+)"));

QString typedCaseName(const TypedCase& c)
{
    // Built from every field so that each generated data row has a distinct name.
    return c.file + u' ' + c.fields.join(u'/') + u' ' + choiceText(c.surface) + u' ' + choiceText(c.condition) + u' '
           + choiceText(c.level);
}

}  // namespace

class CalculationDetailTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // A test aircraft with a default mass of 900 is stored before the window starts.
        window.prepare();
        Json definition = referenceAircraft("Robin Essai");
        definition["defaultMass"] = 900;
        storeAircraft(definition);
        QVERIFY(window.start());
        // The window is made active, because the Ctrl+D tests send keys to whatever widget holds
        // the focus.
        QApplication::setActiveWindow(window.app.get());
        QVERIFY(QTest::qWaitForWindowActive(window.app.get()));
        // Between the keys on every axis, with some headwind.
        type("altitudeField", QStringLiteral("1000"));
        type("temperatureField", QStringLiteral("18"));
        type("massField", QStringLiteral("850"));
        type("windField", QStringLiteral("5"));
    }

    void cleanup() { window.finish(); }

    void aClickOnAFigureOpensItsSection_data()
    {
        QTest::addColumn<QString>("figure");
        QTest::addColumn<Page>("page");
        // Each of the six figure boxes belongs to either the take-off or the landing page.
        QTest::newRow("take-off roll") << "resultTakeoffRoll" << Page::takeoff;
        QTest::newRow("take-off with margin") << "resultTakeoffDistanceWithMargin" << Page::takeoff;
        QTest::newRow("take-off distance") << "resultTakeoffDistance" << Page::takeoff;
        QTest::newRow("landing roll") << "resultLandingRoll" << Page::landing;
        QTest::newRow("landing with margin") << "resultLandingDistanceWithMargin" << Page::landing;
        QTest::newRow("landing distance") << "resultLandingDistance" << Page::landing;
    }

    void aClickOnAFigureOpensItsSection()
    {
        QFETCH(QString, figure);
        QFETCH(Page, page);
        auto* box = window.screen->findChild<QWidget*>(figure);
        QVERIFY(box && box->isVisible());
        QTest::mouseClick(box, Qt::LeftButton);
        // Returns the shown dialog with this object name, or null.
        auto* dialog = window.shownDialog<CalculationDetailDialog>(QStringLiteral("calculationDetailDialog"));
        QVERIFY(dialog);
        QCOMPARE(WindowFixture::shownTitle(dialog), QStringLiteral("Détail du calcul"));
        // The page opened follows the figure clicked.
        QCOMPARE(dialog->page(), page);
    }

    // The chain ends on the figures the screen shows, for both sections.
    void theDetailEndsOnTheScreensFigures()
    {
        // A mass above the 900 stored as the aircraft's default.
        type("massField", QStringLiteral("950"));
        const QString takeoff = boxText(window.screen, "resultTakeoffDistanceWithMargin");
        const QString landing = boxText(window.screen, "resultLandingRoll");
        QVERIFY(!takeoff.isEmpty() && !landing.isEmpty());
        // The keyboard opens the take-off page, as checked below.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier);
        auto* dialog = window.shownDialog<CalculationDetailDialog>(QStringLiteral("calculationDetailDialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->page(), Page::takeoff);
        // Collects the texts of the lines with the result role on the named page.
        const auto results = [dialog](const char* page) {
            return dialog->findChild<DetailText*>(QString::fromLatin1(page))->texts(QStringLiteral("detailResult"));
        };
        // On take-off the third result line ends with the distance with margin; value() gives an
        // empty string when the line is missing, so the check fails instead of reading out of
        // range.
        QVERIFY2(results("takeoffDetail").value(2).endsWith(QStringLiteral("→ ") + takeoff),
                 qPrintable(results("takeoffDetail").join(u'|')));
        dialog->showPage(Page::landing);
        // On landing the first result line ends with the roll.
        QVERIFY2(results("landingDetail").value(0).endsWith(QStringLiteral("→ ") + landing),
                 qPrintable(results("landingDetail").join(u'|')));
        // The masses lie beyond the table: the steps that say so are marked.
        const auto& lines = dialog->findChild<DetailText*>(QStringLiteral("takeoffDetail"))->lines();
        QVERIFY(std::any_of(lines.begin(), lines.end(), [](const DetailText::Line& line) {
            return line.role == QLatin1String("detailStep") && line.tone == DetailText::Tone::warning;
        }));
        // The same table overrun also gives a note in the warning tone, not just marked steps.
        QVERIFY(std::any_of(lines.begin(), lines.end(), [](const DetailText::Line& line) {
            return line.role == QLatin1String("detailExtrapolationNote") && line.tone == DetailText::Tone::warning;
        }));
    }

    void everyWayOutCloses_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Escape") << "escape";
        QTest::newRow("click outside") << "outside";
        QTest::newRow("Fermer") << "button";
    }

    void everyWayOutCloses()
    {
        QFETCH(QString, way);
        QTest::mouseClick(window.screen->findChild<QWidget*>(QStringLiteral("resultLandingDistance")), Qt::LeftButton);
        // QPointer goes null when the dialog is deleted, so the wait below proves deletion, not
        // only hiding.
        QPointer<QDialog> dialog = window.shownDialog(QStringLiteral("calculationDetailDialog"));
        QVERIFY(dialog);
        // Taken after opening: closing by any way must leave the figure as it was.
        const QString before = boxText(window.screen, "resultLandingDistance");
        if (way == QLatin1String("escape")) {
            QTest::keyClick(dialog, Qt::Key_Escape);
        } else if (way == QLatin1String("outside")) {
            // The window behind is clicked 4 px from its left and bottom edges.
            QWidget* behind = window.app->window();
            // The dialog leaves a margin of the dimmed window around it.
            QTest::mouseClick(behind->windowHandle(), Qt::LeftButton, {}, QPoint(4, behind->height() - 4));
        } else {
            // The close button, whatever the way out, is found by its object name.
            QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("closeButton")), Qt::LeftButton);
        }
        QTRY_VERIFY(!dialog);
        QCOMPARE(boxText(window.screen, "resultLandingDistance"), before);
    }

    void theChartMarksTheTemperatureTyped_data()
    {
        QTest::addColumn<QString>("temperature");
        QTest::newRow("inside the range") << "18";
        // A temperature below the usual range must still be marked, so the axis has to stretch to
        // it.
        QTest::newRow("below it") << "-33";
        QTest::newRow("top of the range") << "45";
    }

    void theChartMarksTheTemperatureTyped()
    {
        QFETCH(QString, temperature);
        type("temperatureField", temperature);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier);
        auto* dialog = window.shownDialog<CalculationDetailDialog>(QStringLiteral("calculationDetailDialog"));
        QVERIFY(dialog);
        dialog->showPage(Page::chart);
        QChartView* chart = dialog->chartView();
        QTRY_VERIFY(chart->isVisible());
        auto* marker = chart->chart()->findChild<QScatterSeries*>(QStringLiteral("currentTemperatureMarker"));
        // When the marker is not found among the chart's children, its series are scanned by
        // object name.
        if (!marker)
            for (QAbstractSeries* series : chart->chart()->series())
                if (series->objectName() == QLatin1String("currentTemperatureMarker"))
                    marker = qobject_cast<QScatterSeries*>(series);
        QVERIFY(marker);
        const double typed = temperature.toDouble();
        // Four points, each at the typed temperature.
        QCOMPARE(marker->count(), 4);
        for (const QPointF& point : marker->points())
            QCOMPARE(point.x(), typed);
        // The marker stands on the curve of the distance with margin, at the screen's figure.
        const double withMargin = marker->at(0).y();
        // Rounded up and written with " m*": a y of 480.2 must match the screen's "481 m*".
        QCOMPARE(QString::number(std::ceil(withMargin)) + QStringLiteral(" m*"),
                 boxText(window.screen, "resultTakeoffDistanceWithMargin"));
        // The axis spans the temperature typed.
        const auto [from, to] = chartTemperatureRange(typed);
        QVERIFY(from <= typed && typed <= to);
    }

    // Far from their keys the tables can give figures below zero: the chart draws none of them,
    // names only the curves it draws, and says where nothing is drawn.
    void theChartDrawsOnlyDistances_data()
    {
        QTest::addColumn<double>("landingAtZero");  // landing distance at ISA 0 and +10, 900 kg, 0 ft
        QTest::addColumn<double>("landingAtTen");
        QTest::addColumn<bool>("landingDrawn");
        QTest::addColumn<QString>("note");
        // Falling 25 m a degree: zero at ISA +14, that is 29 °C.
        QTest::newRow("below zero when hot") << 350.0 << 100.0 << true
                                             << "Atterrissage : pas de distance (résultat négatif, nul ou infini), "
                                                "non tracé : de 29 à 45\u00a0°C.";
        QTest::newRow("below zero everywhere") << -100.0 << -100.0 << false
                                               << "Atterrissage : pas de distance (résultat négatif, nul ou infini), "
                                                  "non tracé : sur toute la plage.";
    }

    void theChartDrawsOnlyDistances()
    {
        QFETCH(double, landingAtZero);
        QFETCH(double, landingAtTen);
        QFETCH(bool, landingDrawn);
        QFETCH(QString, note);
        Json definition = referenceAircraft("Robin Essai");
        // Only the landing entries at 0 ft, ISA 0 and ISA +10 for 900 kg are replaced, with rolls
        // of 150 and 50.
        definition["landing"]["0"]["0"]["900"] = Json{{"roll", 150}, {"distance", landingAtZero}};
        definition["landing"]["0"]["10"]["900"] = Json{{"roll", 50}, {"distance", landingAtTen}};
        // The case as the state holds it: 0 ft, 15 °C, no wind, dry hard runway, experienced pilot.
        PerformanceCalculatorState state;
        state.setSelectedAircraft(Aircraft::fromJson(definition));
        state.setText(InputField::mass, QStringLiteral("900"));
        // The dialog is built straight from the state's result, without going through the screen.
        auto* dialog = new CalculationDetailDialog(window.screen, state.result(), ResultSection::takeoff, 1.0);
        dialog->show();
        dialog->showPage(Page::chart);
        QTRY_VERIFY(dialog->chartView() && dialog->chartView()->isVisible());
        bool landingSeries = false;
        for (QAbstractSeries* abstract : dialog->chartView()->chart()->series()) {
            auto* series = qobject_cast<QXYSeries*>(abstract);
            // The current temperature line is left out of the distance checks.
            if (series->objectName() == QLatin1String("currentTemperatureLine"))
                continue;
            // Records whether any drawn series is a landing curve.
            landingSeries |= series->objectName().startsWith(QLatin1String("landing"));
            // Every point drawn must be finite and strictly above zero.
            for (const QPointF& point : series->points())
                QVERIFY2(std::isfinite(point.y()) && point.y() > 0,
                         qPrintable(series->objectName() + QStringLiteral(" at ") + QString::number(point.x())));
        }
        QCOMPARE(landingSeries, landingDrawn);
        // Both landing legend names exist whichever the row, but are shown only when landing is
        // drawn.
        for (const QString& name : {QStringLiteral("Atterrissage avec marge"), QStringLiteral("Atterrissage")}) {
            QLabel* shown = nullptr;
            for (QLabel* label : dialog->findChildren<QLabel*>())
                if (label->text() == name)
                    shown = label;
            QVERIFY(shown);
            QCOMPARE(shown->isVisibleTo(dialog), landingDrawn);
        }
        const QStringList notes = dialog->findChild<DetailText*>(QStringLiteral("chartNote"))->texts(QString());
        // The expected note must appear among the texts of the chart note.
        QVERIFY2(notes.contains(note), qPrintable(notes.join(u'|')));
        dialog->close();
    }

    // The runway lengths entered stand on the chart as lines, one per section or one for both, with
    // a mark where each section's distance with margin stops fitting, and a line of the legend each.
    void theChartShowsTheRunwaysAndTheirLimits_data()
    {
        QTest::addColumn<QStringList>("lengths");  // take-off, landing
        QTest::addColumn<QStringList>("lines");    // "name at length"
        QTest::addColumn<QStringList>("marks");    // "name at temperature up to length"
        QTest::addColumn<QStringList>("legend");
        // 480 m* at 15 °C, 2.4 m more a degree on take-off; 420 m* and 1.2 m on landing.
        QTest::newRow("no length") << QStringList{"", ""} << QStringList{} << QStringList{} << QStringList{};
        // Take-off needs 480 + 2.4 x 4 = 489.6 m at 19 °C, inside 490, but 492 m at 20 °C, so the
        // limit is 19; landing stays far below 1000.
        QTest::newRow("two lengths")
            << QStringList{"490", "1000"} << QStringList{"runwayLengthTakeoff at 490", "runwayLengthLanding at 1000"}
            << QStringList{"limitMarkTakeoff at 19 up to 490"}
            << QStringList{"Piste au décollage\u202f: 490\u00a0m, limite 19\u00a0°C.",
                           "Piste à l'atterrissage\u202f: 1\u202f000\u00a0m, aucune limite jusqu'à 25\u00a0°C."};
        // Equal lengths give one shared line; take-off needs 480 m at 15 °C already, so it has no
        // mark, while landing reaches 420 + 1.2 x 8 = 429.6 m at 23 °C and 430.8 m at 24.
        QTest::newRow("one length for both")
            << QStringList{"430", "430"} << QStringList{"runwayLength at 430"}
            << QStringList{"limitMarkLanding at 23 up to 430"}
            << QStringList{"Piste\u202f: 430\u00a0m, au décollage trop courte à toute température, à l'atterrissage "
                           "limite 23\u00a0°C."};
        // A length above the chart's top is not drawn as a line, and the legend says where it is.
        QTest::newRow("far above the curves")
            << QStringList{"5000", ""} << QStringList{} << QStringList{}
            << QStringList{"Piste au décollage\u202f: 5\u202f000\u00a0m, aucune limite jusqu'à 25\u00a0°C (au-dessus "
                           "du graphique)."};
    }

    void theChartShowsTheRunwaysAndTheirLimits()
    {
        QFETCH(QStringList, lengths);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, marks);
        QFETCH(QStringList, legend);
        // The case as the state holds it: 0 ft, 15 °C, no wind, dry hard runway, experienced pilot.
        PerformanceCalculatorState state;
        state.setSelectedAircraft(Aircraft::fromJson(referenceAircraft("Robin Essai")));
        state.setText(InputField::mass, QStringLiteral("900"));
        state.setText(InputField::takeoffRunway, lengths[0]);
        state.setText(InputField::landingRunway, lengths[1]);
        auto* dialog = new CalculationDetailDialog(window.screen, state.result(), ResultSection::takeoff, 1.0);
        dialog->show();
        dialog->showPage(Page::chart);
        QTRY_VERIFY(dialog->chartView() && dialog->chartView()->isVisible());
        const auto [from, to] = chartTemperatureRange(15);
        // The top of the first vertical axis; every runway line must stay at or below it.
        const double top = qobject_cast<QValueAxis*>(dialog->chartView()->chart()->axes(Qt::Vertical).first())->max();
        QStringList linesFound;
        QStringList marksFound;
        for (QAbstractSeries* abstract : dialog->chartView()->chart()->series()) {
            const auto* series = qobject_cast<QXYSeries*>(abstract);
            const QString name = series->objectName();
            if (name.startsWith(QLatin1String("runwayLength"))) {
                QCOMPARE(series->count(), 2);
                // A runway line is horizontal and spans the whole temperature range of the axis.
                QCOMPARE(series->at(0), QPointF(from, series->at(0).y()));
                QCOMPARE(series->at(1), QPointF(to, series->at(0).y()));
                QVERIFY(series->at(0).y() <= top);
                linesFound << name + QStringLiteral(" at ") + QString::number(series->at(0).y());
            } else if (name.startsWith(QLatin1String("limitMark"))) {
                QCOMPARE(series->count(), 2);
                // A mark is vertical, from zero up to the length, at the limit temperature.
                QCOMPARE(series->at(0), QPointF(series->at(1).x(), 0));
                marksFound << name + QStringLiteral(" at ") + QString::number(series->at(0).x())
                                  + QStringLiteral(" up to ") + QString::number(series->at(1).y());
            }
        }
        QCOMPARE(linesFound, lines);
        QCOMPARE(marksFound, marks);
        // Each mark stands at the limit the screen says, and that limit holds against the figures.
        for (const QString& mark : marks) {
            const bool landing = mark.startsWith(QLatin1String("limitMarkLanding"));
            // The result's limits are reached through a pointer, and the limit's value is read as
            // present, for each row with a mark.
            const RunwayLimit& limit =
                landing ? state.result().limits->landing.temperature : state.result().limits->takeoff.temperature;
            // The third word of "name at T up to L" is the temperature T.
            QCOMPARE(mark.section(u' ', 2, 2).toDouble(), *limit.value);
        }
        QStringList legendFound;
        // Legend labels are found by the "Legend" suffix of their object name, and only visible
        // ones count.
        for (QLabel* label : dialog->findChildren<QLabel*>())
            if (label->objectName().endsWith(QLatin1String("Legend")) && label->isVisibleTo(dialog))
                legendFound << label->text();
        QCOMPARE(legendFound, legend);
        dialog->close();
    }

    void nothingOpensWithoutFigures()
    {
        // With the wind emptied, there are no figures to detail.
        type("windField", QString());
        QShortcut* detail = nullptr;
        // The Ctrl+D shortcut is found among the screen's children, to see that the keys reach it.
        for (QShortcut* shortcut : window.screen->findChildren<QShortcut*>())
            if (shortcut->key() == QKeySequence(Qt::CTRL | Qt::Key_D))
                detail = shortcut;
        QVERIFY(detail);
        QSignalSpy pressed(detail, &QShortcut::activated);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier);
        // The screen has handled the keys, and a dialog it opens is shown at once.
        QTRY_COMPARE(pressed.size(), 1);
        QVERIFY(window.shownDialogs().isEmpty());
        // The same keys open it once there are figures again: they did reach the screen.
        type("windField", QStringLiteral("5"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier);
        // The same keys open the dialog once the wind is typed again.
        QVERIFY(window.shownDialog(QStringLiteral("calculationDetailDialog")));
    }

    // A pilot multiplies the figures written before a step by its factor and finds the figures
    // written after it; a factor is otherwise written in full.
    void everyFactorChecksByHand_data()
    {
        QTest::addColumn<TypedCase>("typed");
        // Five aircraft, four typed cases and two surfaces make 40 rows.
        for (const QString& file :
             {QStringLiteral("pelican_p4.json"), QStringLiteral("colibri_c150.json"),
              QStringLiteral("alcyon_al120.json"), QStringLiteral("wt9_ulm.json"), QStringLiteral("wt9_lsa.json")})
            for (const QStringList& fields :
                 {QStringList{"1500", "20", "1000", "5"}, QStringList{"0", "15", "1050", "15"},
                  QStringList{"3300", "-7", "640", "-3"}, QStringList{"800", "31", "900", "23"}})
                for (const auto surface : {RunwaySurface::hard, RunwaySurface::grass}) {
                    // Grass is paired with a wet runway and hard with dry; only the 15 kt case is
                    // flown by a beginner.
                    const TypedCase typed{file, fields, surface,
                                          surface == RunwaySurface::grass ? RunwayCondition::wet : RunwayCondition::dry,
                                          fields[3] == QLatin1String("15") ? PilotLevel::beginner
                                                                           : PilotLevel::experienced};
                    QTest::newRow(qPrintable(typedCaseName(typed))) << typed;
                }
    }

    void everyFactorChecksByHand()
    {
        QFETCH(TypedCase, typed);
        // openDetail gives null when the case has no figures, which fails the row here.
        CalculationDetailDialog* dialog = openDetail(typed);
        QVERIFY(dialog);
        for (const Page page : {Page::takeoff, Page::landing}) {
            dialog->showPage(page);
            const auto* text = dialog->findChild<DetailText*>(page == Page::landing ? QStringLiteral("landingDetail")
                                                                                    : QStringLiteral("takeoffDetail"));
            QVERIFY(text);
            const SectionDetail& section =
                page == Page::landing ? state->result().detail.landing : state->result().detail.takeoff;
            // The start line, then the correction lines, in order, form the chain checked step by
            // step.
            QStringList chain = text->texts(QStringLiteral("detailStart"));
            chain += text->texts(QStringLiteral("detailCorrection"));
            // The grass coefficient, when there is one, then each correction.
            std::vector<double> factors;
            if (section.lookup.grassFactor)
                factors.push_back(*section.lookup.grassFactor);
            for (const CorrectionStep& step : section.corrections)
                factors.push_back(step.factor);
            // The start line carries no factor, so the chain has one line more than there are
            // factors.
            QCOMPARE(chain.size(), qsizetype(factors.size()) + 1);
            for (qsizetype i = 1; i < chain.size(); ++i) {
                const QRegularExpressionMatch before = figuresAtEnd.match(chain[i - 1]);
                QVERIFY2(before.hasMatch(), qPrintable(chain[i - 1]));
                const QRegularExpressionMatch written = factorIn.match(chain[i]);
                QVERIFY2(written.hasMatch(), qPrintable(chain[i]));
                const double factor = written.captured(1).toDouble();
                // The last line is the margin step.
                const bool margin = i == chain.size() - 1;
                std::vector<std::pair<QString, QString>> products;
                if (margin) {
                    // The margin multiplies only the distance, the second figure before it, into
                    // the one figure after the arrow.
                    products.push_back({before.captured(2), distanceAtEnd.match(chain[i]).captured(1)});
                } else {
                    const QRegularExpressionMatch after = figuresAtEnd.match(chain[i]);
                    // Other steps multiply both the roll and the distance.
                    products.push_back({before.captured(1), after.captured(1)});
                    products.push_back({before.captured(2), after.captured(2)});
                }
                bool checks = true;
                for (const auto& [in, out] : products) {
                    const qsizetype point = out.indexOf(u'.');
                    // The figure after is allowed half a unit in its last decimal: "589.38" has
                    // two decimals, so it must be within 0.005, widened by 1e-9 against
                    // floating-point error.
                    const int decimals = point < 0 ? 0 : int(out.size() - point - 1);
                    checks = checks
                             && std::fabs(in.toDouble() * factor - out.toDouble())
                                    <= 0.5 * std::pow(10.0, -decimals) * (1 + 1e-9);
                }
                // A product that does not check passes only if the written factor equals the
                // computed one, that is, if it is written in full.
                const bool writtenInFull = std::fabs(factor - factors[std::size_t(i - 1)]) <= 1e-12;
                QVERIFY2(checks || writtenInFull, qPrintable(chain[i - 1] + QStringLiteral(" | ") + chain[i]));
                // Two decimals at least, as before.
                QVERIFY2(written.captured(1).contains(QRegularExpression(QStringLiteral("\\.[0-9]{2,}$"))),
                         qPrintable(chain[i]));
            }
        }
        dialog->close();
    }

    // The cases a pilot found: a factor written with two decimals did not give the figures after it.
    void theFactorsOfTheWindAreWrittenInFull_data()
    {
        QTest::addColumn<TypedCase>("typed");
        QTest::addColumn<Page>("page");
        QTest::addColumn<QString>("wind");
        QTest::newRow("0.925") << TypedCase{"pelican_p4.json", {"1500", "20", "1000", "5"}} << Page::takeoff
                               << "Vent de face 5 kt ×0.925 → 305.02 / 589.38 m";
        QTest::newRow("0.705") << TypedCase{"pelican_p4.json",
                                            {"0", "15", "1050", "15"},
                                            RunwaySurface::grass,
                                            RunwayCondition::dry,
                                            PilotLevel::beginner}
                               << Page::landing << "Vent de face 15 kt ×0.705 → 172.73 / 373.65 m";
    }

    void theFactorsOfTheWindAreWrittenInFull()
    {
        QFETCH(TypedCase, typed);
        QFETCH(Page, page);
        QFETCH(QString, wind);
        CalculationDetailDialog* dialog = openDetail(typed);
        QVERIFY(dialog);
        dialog->showPage(page);
        const auto* text = dialog->findChild<DetailText*>(page == Page::landing ? QStringLiteral("landingDetail")
                                                                                : QStringLiteral("takeoffDetail"));
        const QStringList corrections = text->texts(QStringLiteral("detailCorrection"));
        // The exact line, factor written in full, must be among the corrections.
        QVERIFY2(corrections.contains(wind), qPrintable(corrections.join(u'|')));
        dialog->close();
    }

    // The tables, the wind and the aircraft's reference conditions are told apart, in the detail
    // and under its chart, and the chart dots only what the tables do not hold.
    void eachReasonIsSaidApart_data()
    {
        QTest::addColumn<TypedCase>("typed");
        QTest::addColumn<QStringList>("notes");  // the take-off page's notes, in order
        QTest::addColumn<QStringList>("chartReasons");
        QTest::addColumn<bool>("plainCurves");
        const QString wind = QStringLiteral("Vent arrière hors du domaine couvert (de 0 à 30\u00a0kt de face)");
        const QString rule = QStringLiteral("les tables du WT9 ULM ne valent qu'à 0\u00a0ft et 15\u00a0°C");
        // Mass 1150 keeps the tables within their limits; only the tailwind is extrapolated.
        QTest::newRow("tailwind inside the tables")
            << TypedCase{"pelican_p4.json", {"500", "25", "1150", "-5"}}
            << QStringList{wind
                           + QStringLiteral(
                               "\u202f: correction de vent extrapolée, la table est lue dans ses limites.")}
            << QStringList{wind + QStringLiteral("\u202f: correction de vent extrapolée sur toute la plage.")} << true;
        // At 1200 the mass leaves the tables, so the general note about red lines comes first, and
        // no curve is plain.
        QTest::newRow("tailwind beyond the tables")
            << TypedCase{"pelican_p4.json", {"500", "25", "1200", "-5"}}
            << QStringList{QStringLiteral("Les lignes en rouge sont extrapolées : hors des tables du constructeur."),
                           wind + QStringLiteral("\u202f: correction de vent extrapolée.")}
            << QStringList{wind + QStringLiteral("\u202f: correction de vent extrapolée sur toute la plage.")} << false;
        // 1000 ft is outside the only altitude that aircraft's tables hold, so the case is
        // extrapolated.
        QTest::newRow("reference conditions left")
            << TypedCase{"wt9_ulm.json", {"1000", "15", "472", "0"}, RunwaySurface::grass, RunwayCondition::wet}
            << QStringList{QStringLiteral("Valeurs extrapolées\u202f: ") + rule + QStringLiteral(".")}
            << QStringList{QStringLiteral("L") + rule.mid(1)
                           + QStringLiteral("\u202f: ailleurs, valeurs extrapolées (pointillés).")}
            << false;
        // At 0 ft and 15 °C the case is exactly on the reference conditions, yet the curves around
        // it are still dotted.
        QTest::newRow("at the reference conditions")
            << TypedCase{"wt9_ulm.json", {"0", "15", "472", "0"}, RunwaySurface::grass, RunwayCondition::wet}
            << QStringList{QStringLiteral("L") + rule.mid(1) + QStringLiteral("\u202f: le cas y est.")}
            << QStringList{QStringLiteral("L") + rule.mid(1)
                           + QStringLiteral("\u202f: ailleurs, valeurs extrapolées (pointillés).")}
            << false;
    }

    void eachReasonIsSaidApart()
    {
        QFETCH(TypedCase, typed);
        QFETCH(QStringList, notes);
        QFETCH(QStringList, chartReasons);
        QFETCH(bool, plainCurves);
        CalculationDetailDialog* dialog = openDetail(typed);
        QVERIFY(dialog);
        const auto* text = dialog->findChild<DetailText*>(QStringLiteral("takeoffDetail"));
        QStringList shown;
        // The three kinds of note are collected in the order they appear on the page.
        for (const DetailText::Line& line : text->lines())
            if (line.role == QLatin1String("detailExtrapolationNote") || line.role == QLatin1String("detailWindNote")
                || line.role == QLatin1String("detailReferenceNote"))
                shown << line.text;
        QCOMPARE(shown, notes);
        dialog->showPage(Page::chart);
        QTRY_VERIFY(dialog->chartView() && dialog->chartView()->isVisible());
        const auto* chartNote = dialog->findChild<DetailText*>(QStringLiteral("chartNote"));
        QCOMPARE(chartNote->texts(QStringLiteral("chartReason")), chartReasons);
        // The chart is dotted where the tables end (or hold nowhere): the range is never all one.
        bool plain = false;
        bool dotted = false;
        for (QAbstractSeries* series : dialog->chartView()->chart()->series()) {
            // Series without this property, such as marks and lines, are not counted; the others
            // set either the dotted or the plain flag.
            const QVariant extrapolated = series->property("curveExtrapolated");
            if (extrapolated.isValid())
                (extrapolated.toBool() ? dotted : plain) = true;
        }
        QCOMPARE(plain, plainCurves);
        // Every row has some dotted curve.
        QVERIFY(dotted);
        for (const QString& note : chartNote->texts(QString()))
            QVERIFY2(!plainCurves || !note.contains(QStringLiteral("sur toute la plage")), qPrintable(note));
        dialog->close();
    }

    // The result lines are not drawn in a red that the note about red lines could be read for.
    void theResultsAreNotInTheRedOfTheExtrapolation()
    {
        // Mass 1200 takes the case beyond the tables, so warning lines are present.
        CalculationDetailDialog* dialog = openDetail({"pelican_p4.json", {"500", "25", "1200", "0"}});
        QVERIFY(dialog);
        for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
            // Both themes are checked; light is applied again at the end so later tests start in
            // it.
            applyTheme(mode);
            for (const Page page : {Page::takeoff, Page::landing}) {
                dialog->showPage(page);
                const auto* text = dialog->findChild<DetailText*>(
                    page == Page::landing ? QStringLiteral("landingDetail") : QStringLiteral("takeoffDetail"));
                const QColor result = text->colorOf(DetailText::Tone::result);
                const QColor red = text->colorOf(DetailText::Tone::warning);
                // Hues apart by more than a quarter turn, and readable on the dialog.
                const int hues = std::abs(result.hslHue() - red.hslHue());
                QVERIFY2(std::min(hues, 360 - hues) > 90, qPrintable(result.name() + u' ' + red.name()));
                // A contrast of at least 4.5 against the dialog's surface colour.
                QVERIFY2(contrast(result, themeColors(mode).surface) >= 4.5, qPrintable(result.name()));
            }
        }
        applyTheme(ThemeMode::light);
        dialog->close();
    }

private:
    // WCAG contrast ratio.
    static double contrast(const QColor& a, const QColor& b)
    {
        const auto luminance = [](const QColor& c) {
            // Linearises an sRGB channel given between 0 and 1.
            const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        };
        const double la = luminance(a);
        const double lb = luminance(b);
        // Lighter over darker, each with 0.05 added: white against black gives 1.05 / 0.05 = 21.
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    }

    CalculationDetailDialog* openDetail(const TypedCase& typed)
    {
        // Kept in a member, so the state outlives this call and the tests can read its result
        // after the dialog opens.
        state = std::make_unique<PerformanceCalculatorState>();
        state->setSelectedAircraft(catalogueAircraft(typed.file));
        const InputField fields[] = {InputField::altitude, InputField::temperature, InputField::mass, InputField::wind};
        // value() gives an empty string for any field the case does not list.
        for (int i = 0; i < 4; ++i)
            state->setText(fields[i], typed.fields.value(i));
        state->setRunwaySurface(typed.surface);
        state->setRunwayCondition(typed.condition);
        state->setPilotLevel(typed.level);
        // Only a result with figures has a detail to open.
        if (state->result().outcome != CalculationResult::Outcome::figures)
            return nullptr;
        auto* dialog = new CalculationDetailDialog(window.screen, state->result(), ResultSection::takeoff, 1.0);
        dialog->show();
        return dialog;
    }

    void type(const char* field, const QString& text)
    {
        // Types into the screen's edit of that object name.
        typeInto(window.screen->findChild<QLineEdit*>(QString::fromLatin1(field)), text);
    }

    WindowFixture window;
    // Replaced by each openDetail call.
    std::unique_ptr<PerformanceCalculatorState> state;
};

QTEST_MAIN(CalculationDetailTest)
#include "test_calculation_detail.moc"
