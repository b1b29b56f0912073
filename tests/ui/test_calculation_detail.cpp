// "Détail du calcul": opened from a figure or the keyboard, closed by every way out of a dialog,
// showing the screen's own figures, and a chart that marks the temperature typed.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QShortcut>
#include <QTabBar>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtTest>

#include "dialogs/calculation_detail_dialog.h"
#include "reference_aircraft.h"
#include "screen_driver.h"
#include "test_dialogs_fixture.h"
#include "widgets/detail_text.h"

using namespace avelko;
using namespace avelko::testing;

namespace {

using Page = CalculationDetailDialog::Page;

QString boxText(const QWidget* screen, const char* name)
{
    return screen->findChild<QWidget*>(QString::fromLatin1(name))->property("text").toString();
}

}  // namespace

class CalculationDetailTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        window.prepare();
        Json definition = referenceAircraft("Robin Essai");
        definition["defaultMass"] = 900;
        storeAircraft(definition);
        QVERIFY(window.start());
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
        auto* dialog = window.shownDialog<CalculationDetailDialog>(QStringLiteral("calculationDetailDialog"));
        QVERIFY(dialog);
        QCOMPARE(WindowFixture::shownTitle(dialog), QStringLiteral("Détail du calcul"));
        QCOMPARE(dialog->page(), page);
    }

    // The chain ends on the figures the screen shows, for both sections.
    void theDetailEndsOnTheScreensFigures()
    {
        type("massField", QStringLiteral("950"));
        const QString takeoff = boxText(window.screen, "resultTakeoffDistanceWithMargin");
        const QString landing = boxText(window.screen, "resultLandingRoll");
        QVERIFY(!takeoff.isEmpty() && !landing.isEmpty());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier);
        auto* dialog = window.shownDialog<CalculationDetailDialog>(QStringLiteral("calculationDetailDialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->page(), Page::takeoff);
        const auto results = [dialog](const char* page) {
            return dialog->findChild<DetailText*>(QString::fromLatin1(page))->texts(QStringLiteral("detailResult"));
        };
        QVERIFY2(results("takeoffDetail").value(2).endsWith(QStringLiteral("→ ") + takeoff),
                 qPrintable(results("takeoffDetail").join(u'|')));
        dialog->showPage(Page::landing);
        QVERIFY2(results("landingDetail").value(0).endsWith(QStringLiteral("→ ") + landing),
                 qPrintable(results("landingDetail").join(u'|')));
        // The masses lie beyond the table: the steps that say so are marked.
        const auto& lines = dialog->findChild<DetailText*>(QStringLiteral("takeoffDetail"))->lines();
        QVERIFY(std::any_of(lines.begin(), lines.end(), [](const DetailText::Line& line) {
            return line.role == QLatin1String("detailStep") && line.tone == DetailText::Tone::warning;
        }));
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
        QPointer<QDialog> dialog = window.shownDialog(QStringLiteral("calculationDetailDialog"));
        QVERIFY(dialog);
        const QString before = boxText(window.screen, "resultLandingDistance");
        if (way == QLatin1String("escape")) {
            QTest::keyClick(dialog, Qt::Key_Escape);
        } else if (way == QLatin1String("outside")) {
            QWidget* behind = window.app->window();
            // The dialog leaves a margin of the dimmed window around it.
            QTest::mouseClick(behind->windowHandle(), Qt::LeftButton, {}, QPoint(4, behind->height() - 4));
        } else {
            QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("closeButton")), Qt::LeftButton);
        }
        QTRY_VERIFY(!dialog);
        QCOMPARE(boxText(window.screen, "resultLandingDistance"), before);
    }

    void theChartMarksTheTemperatureTyped_data()
    {
        QTest::addColumn<QString>("temperature");
        QTest::newRow("inside the range") << "18";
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
        if (!marker)
            for (QAbstractSeries* series : chart->chart()->series())
                if (series->objectName() == QLatin1String("currentTemperatureMarker"))
                    marker = qobject_cast<QScatterSeries*>(series);
        QVERIFY(marker);
        const double typed = temperature.toDouble();
        QCOMPARE(marker->count(), 4);
        for (const QPointF& point : marker->points())
            QCOMPARE(point.x(), typed);
        // The marker stands on the curve of the distance with margin, at the screen's figure.
        const double withMargin = marker->at(0).y();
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
        definition["landing"]["0"]["0"]["900"] = Json{{"roll", 150}, {"distance", landingAtZero}};
        definition["landing"]["0"]["10"]["900"] = Json{{"roll", 50}, {"distance", landingAtTen}};
        // The case as the state holds it: 0 ft, 15 °C, no wind, dry hard runway, experienced pilot.
        PerformanceCalculatorState state;
        state.setSelectedAircraft(Aircraft::fromJson(definition));
        state.setText(InputField::mass, QStringLiteral("900"));
        auto* dialog = new CalculationDetailDialog(window.screen, state.result(), ResultSection::takeoff, 1.0);
        dialog->show();
        dialog->showPage(Page::chart);
        QTRY_VERIFY(dialog->chartView() && dialog->chartView()->isVisible());
        bool landingSeries = false;
        for (QAbstractSeries* abstract : dialog->chartView()->chart()->series()) {
            auto* series = qobject_cast<QXYSeries*>(abstract);
            if (series->objectName() == QLatin1String("currentTemperatureLine"))
                continue;
            landingSeries |= series->objectName().startsWith(QLatin1String("landing"));
            for (const QPointF& point : series->points())
                QVERIFY2(std::isfinite(point.y()) && point.y() > 0,
                         qPrintable(series->objectName() + QStringLiteral(" at ") + QString::number(point.x())));
        }
        QCOMPARE(landingSeries, landingDrawn);
        for (const QString& name : {QStringLiteral("Atterrissage avec marge"), QStringLiteral("Atterrissage")}) {
            QLabel* shown = nullptr;
            for (QLabel* label : dialog->findChildren<QLabel*>())
                if (label->text() == name)
                    shown = label;
            QVERIFY(shown);
            QCOMPARE(shown->isVisibleTo(dialog), landingDrawn);
        }
        const QStringList notes = dialog->findChild<DetailText*>(QStringLiteral("chartNote"))->texts(QString());
        QVERIFY2(notes.contains(note), qPrintable(notes.join(u'|')));
        dialog->close();
    }

    void nothingOpensWithoutFigures()
    {
        type("windField", QString());
        QShortcut* detail = nullptr;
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
        QVERIFY(window.shownDialog(QStringLiteral("calculationDetailDialog")));
    }

private:
    void type(const char* field, const QString& text)
    {
        typeInto(window.screen->findChild<QLineEdit*>(QString::fromLatin1(field)), text);
    }

    WindowFixture window;
};

QTEST_MAIN(CalculationDetailTest)
#include "test_calculation_detail.moc"
