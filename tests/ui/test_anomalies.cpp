// The anomalies of the tables where the figures are read: a mark beside the aircraft's name that
// opens their list, in the words of "Détail du calcul", and the entries they name marked there.

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QToolButton>
#include <QtTest>

#include "dialogs/calculation_detail_dialog.h"
#include "screen/title_bar.h"
#include "test_dialogs_fixture.h"
#include "widgets/detail_text.h"

using namespace avelko;
using namespace avelko::testing;

namespace {

// Made absolute at start: the tests then work in a temporary folder, which under Wine lies on
// another drive than the sources.
const QString catalogueFolder = QFileInfo(QStringLiteral(AVELKO_CATALOGUE_FOLDER)).absoluteFilePath();

/// The Colibri of the development catalogue under another name; faulty, its take-off distance at
/// 0 ft, ISA 0 and 750 kg is 250 m: less than at 600 kg (270 m) and than at ISA -20 (345 m).
Json colibri(const QString& name, bool faulty)
{
    QFile file(catalogueFolder + QStringLiteral("/colibri_c150.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the development catalogue's Colibri cannot be read");
    Json definition = parseJsonDocument(file.readAll().toStdString());
    definition["name"] = name.toStdString();
    if (faulty)
        definition["takeoffTable"]["0"]["0"]["750"] = fixtures::entryJson(215, 250);
    return definition;
}

const QString massFall = QStringLiteral("la distance totale baisse de 270 à 250\u00A0m quand la masse passe de 600 "
                                        "à 750\u00A0kg (altitude 0\u00A0ft, écart ISA 0\u00A0°C)");
const QString deviationFall = QStringLiteral("la distance totale baisse de 345 à 250\u00A0m quand l'écart ISA passe "
                                             "de -20 à 0\u00A0°C (altitude 0\u00A0ft, masse 750\u00A0kg)");

QString boxText(const QWidget* screen, const char* name)
{
    return screen->findChild<QWidget*>(QString::fromLatin1(name))->property("text").toString();
}

}  // namespace

class AnomaliesTest : public QObject {
    Q_OBJECT

private slots:
    void init() { window.prepare(); }
    void cleanup() { window.finish(); }

    void theMarkFollowsTheAircraftInUse_data()
    {
        QTest::addColumn<QString>("faulty");
        QTest::newRow("short name") << "Colibri copie";
        QTest::newRow("name longer than the bar") << QString(60, u'W');
    }

    // Only an aircraft with findings is marked; the mark stands right after its name, cut if need be.
    void theMarkFollowsTheAircraftInUse()
    {
        QFETCH(QString, faulty);
        QVERIFY(start(QStringLiteral("Colibri C-150"), faulty));
        auto* title = window.screen->findChild<QLabel*>(QStringLiteral("titleText"));
        auto* mark = window.screen->findChild<IconButton*>(QStringLiteral("titleWarningButton"));
        auto* largeText = window.screen->findChild<IconButton*>(QStringLiteral("largeTextButton"));
        QCOMPARE(title->text(), QStringLiteral("Avelko : Colibri C-150"));
        QVERIFY(!mark->isVisible());

        use(faulty);
        QTRY_VERIFY(mark->isVisible());
        QCOMPARE(title->text(), QStringLiteral("Avelko : ") + faulty);
        QCOMPARE(mark->toolTip(), QStringLiteral("2 anomalies dans ses tables"));
        QCOMPARE(mark->accessibleName(), mark->toolTip());
        // The title is no wider than its text, and the mark follows it within the bar.
        QTRY_VERIFY(title->width() <= title->fontMetrics().horizontalAdvance(title->text()) + 1);
        const int titleEnd = title->geometry().right();
        QVERIFY2(mark->x() > titleEnd && mark->x() <= titleEnd + 12,
                 qPrintable(QStringLiteral("title ends at %1, mark at %2").arg(titleEnd).arg(mark->x())));
        QVERIFY(mark->geometry().right() < largeText->x());

        use(QStringLiteral("Colibri C-150"));
        QTRY_VERIFY(!mark->isVisible());
    }

    // Reached from the keyboard after the inputs, it opens the list; each finding names its table
    // as the detail does, and the title holds on one line in the narrowest window.
    void theMarkOpensTheListInAPilotsWords()
    {
        QVERIFY(start(QStringLiteral("Colibri C-150"), QStringLiteral("Colibri copie")));
        use(QStringLiteral("Colibri copie"));
        window.app->resize(350, 800);
        QApplication::setActiveWindow(window.app.get());
        QVERIFY(QTest::qWaitForWindowActive(window.app.get()));
        auto* runway = window.screen->findChild<QWidget*>(QStringLiteral("landingRunwayField"));
        runway->setFocus(Qt::TabFocusReason);
        QTest::keyClick(runway, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("titleWarningButton"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);

        QDialog* list = window.shownDialog(QStringLiteral("findingsDialog"));
        QVERIFY(list);
        QCOMPARE(WindowFixture::shownTitle(list), QStringLiteral("Anomalies dans les tables"));
        const auto* headline = list->findChild<QLabel*>(QStringLiteral("dialogTitle"));
        QTRY_VERIFY2(headline->height() < 2 * headline->fontMetrics().lineSpacing(),
                     qPrintable(QString::number(headline->height())));
        QVERIFY(list->frameGeometry().left() >= window.app->frameGeometry().left());
        QVERIFY(list->frameGeometry().right() <= window.app->frameGeometry().right());
        QCOMPARE(list->findChild<QLabel*>(QStringLiteral("findingsSummary"))->text(),
                 QStringLiteral("Avion Colibri copie\u202F: 2 anomalies dans ses tables. Vérifiez ces chiffres dans "
                                "le manuel de vol avant de vous y fier."));
        const QAbstractItemModel* rows = list->findChild<QListView*>(QStringLiteral("findingsList"))->model();
        QCOMPARE(rows->rowCount(), 2);
        QCOMPARE(rows->index(0, 0).data().toString(), QStringLiteral("Table de décollage\u202F: ") + massFall);
        QCOMPARE(rows->index(1, 0).data().toString(), QStringLiteral("Table de décollage\u202F: ") + deviationFall);
    }

    void theDetailMarksTheEntriesAFindingNames_data()
    {
        QTest::addColumn<QString>("aircraft");
        QTest::addColumn<QString>("mass");
        QTest::addColumn<QString>("takeoffDistance");
        QTest::addColumn<QStringList>("marked");  // the mass keys marked in the figures
        QTest::addColumn<QStringList>("quoted");
        // Herbe, Mouillée: the heavier aircraft needs the shorter runway.
        QTest::newRow("750 kg, the entry at fault")
            << "Colibri copie"
            << "750"
            << "331 m" << QStringList{"750"} << QStringList{massFall, deviationFall};
        QTest::newRow("600 kg, its lighter neighbour") << "Colibri copie"
                                                       << "600"
                                                       << "358 m" << QStringList{"600"} << QStringList{massFall};
        QTest::newRow("between them, each finding once")
            << "Colibri copie"
            << "700"
            << "340 m" << QStringList{"600", "750"} << QStringList{massFall, deviationFall};
        QTest::newRow("the same aircraft without the fault") << "Colibri C-150"
                                                             << "750"
                                                             << "556 m" << QStringList{} << QStringList{};
    }

    void theDetailMarksTheEntriesAFindingNames()
    {
        QFETCH(QString, aircraft);
        QFETCH(QString, mass);
        QFETCH(QString, takeoffDistance);
        QFETCH(QStringList, marked);
        QFETCH(QStringList, quoted);
        QVERIFY(start(QStringLiteral("Colibri C-150"), QStringLiteral("Colibri copie")));
        use(aircraft);
        PerformanceCalculatorState* state = window.screen->state();
        state->setRunwaySurface(RunwaySurface::grass);
        state->setRunwayCondition(RunwayCondition::wet);
        QApplication::setActiveWindow(window.app.get());
        QVERIFY(QTest::qWaitForWindowActive(window.app.get()));
        typeInto(field(*window.screen, InputField::mass), mass);
        QTRY_COMPARE(boxText(window.screen, "resultTakeoffDistance"), takeoffDistance);

        QTest::mouseClick(window.screen->findChild<QWidget*>(QStringLiteral("resultTakeoffDistance")), Qt::LeftButton);
        auto* dialog = window.shownDialog<CalculationDetailDialog>(QStringLiteral("calculationDetailDialog"));
        QVERIFY(dialog);
        const auto* page = dialog->findChild<DetailText*>(QStringLiteral("takeoffDetail"));
        QStringList expected;
        for (const QString& quote : quoted)
            expected << QStringLiteral("⚠\u00A0Anomalie\u202F: ") + quote;
        QCOMPARE(page->texts(QStringLiteral("detailAnomaly")), expected);
        QCOMPARE(page->texts(QStringLiteral("detailAnomalyNote")).size(), quoted.isEmpty() ? 0 : 1);
        QStringList marks;
        for (const DetailText::Line& line : page->lines())
            for (const QString& key : {QStringLiteral("600"), QStringLiteral("750")})
                if (line.text.contains(key + QStringLiteral(" kg\u00A0⚠ : ")))
                    marks << key;
        QCOMPARE(marks, marked);

        // The landing table is clean: nothing marked there.
        dialog->showPage(CalculationDetailDialog::Page::landing);
        const auto* landing = dialog->findChild<DetailText*>(QStringLiteral("landingDetail"));
        QVERIFY(landing->texts(QStringLiteral("detailAnomaly")).isEmpty());
        QVERIFY(landing->texts(QStringLiteral("detailAnomalyNote")).isEmpty());
    }

    // The mark takes its room from the aircraft list, whatever the names' lengths.
    void theSettingsKeepTheirWidthWhenTheMarkAppears_data()
    {
        QTest::addColumn<QString>("clean");
        QTest::addColumn<QString>("faulty");
        QTest::newRow("short names") << "Colibri C-150"
                                     << "Colibri copie";
        QTest::newRow("long names") << QString(40, u'C') << QString(40, u'F');
    }

    void theSettingsKeepTheirWidthWhenTheMarkAppears()
    {
        QFETCH(QString, clean);
        QFETCH(QString, faulty);
        QVERIFY(start(clean, faulty));
        auto* settings = window.openFromMenu(QStringLiteral("Paramètres"), QStringLiteral("settingsDialog"));
        QVERIFY(settings);
        auto* mark = settings->findChild<QToolButton*>(QStringLiteral("findingsButton"));
        QVERIFY(!mark->isVisible());
        const int width = settings->width();

        QVERIFY(choose(settings->findChild<QComboBox*>(QStringLiteral("aircraftBox")), faulty));
        QTRY_VERIFY(mark->isVisible());
        QCOMPARE(settings->width(), width);
    }

private:
    /// Stores a clean Colibri and a faulty one, in that order, and starts on the first.
    bool start(const QString& clean, const QString& faulty)
    {
        storeAircraft(colibri(clean, false));
        storeAircraft(colibri(faulty, true));
        return window.start();
    }

    void use(const QString& name)
    {
        for (const auto& aircraft : window.screen->state()->aircraftList())
            if (QString::fromStdString(aircraft->name) == name)
                window.screen->state()->setSelectedAircraft(aircraft);
    }

    WindowFixture window;
};

QTEST_MAIN(AnomaliesTest)
#include "test_anomalies.moc"
