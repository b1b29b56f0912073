// The result view: which texts it shows for which results, in-place redraw, theme colours.

#include <cmath>
#include <map>

#include <QLabel>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QVBoxLayout>
#include <QtTest>

#include "reference_aircraft.h"
#include "screen/plane_result_view.h"
#include "state/performance_calculator_state.h"
#include "widgets/limit_line.h"
#include "widgets/theme.h"

using namespace avelko;

namespace {

// Builds the aircraft a row names. It loads the reference aircraft of that name, then alters its
// document for the few made-up names below. An empty name returns no aircraft at all, and the "no
// aircraft" row expects only the missing-data message for it.
std::shared_ptr<const Aircraft> fixture(const QString& name)
{
    if (name.isEmpty())
        return nullptr;
    Json doc = testing::referenceAircraft(name.toStdString());
    // Emptying the landing object leaves this aircraft without usable landing figures; every row
    // using it expects "Données non disponibles.", even with a tailwind.
    if (name == QStringLiteral("Sans données"))
        doc["landing"] = Json::object();
    // With the mass locked at 900 kg, the runway rows for this aircraft expect limit lines with no
    // mass part, such as "Limite : 19 °C".
    if (name == QStringLiteral("Masse fixe")) {
        doc["isMassLocked"] = true;
        doc["defaultMass"] = 900;
    }
    // Figures that fall steeply with the mass: far below the tables they fall below zero.
    if (name == QStringLiteral("Pente"))
        doc["takeoffTable"]["0"]["0"]["800"] = Json::parse(R"({"roll": 100, "distance": 200})");
    // Figures so large that the margin takes them beyond any number.
    if (name == QStringLiteral("Démesuré"))
        doc["landing"]["0"]["0"]["900"] = Json::parse(R"({"roll": 1.7e308, "distance": 1.7e308})");
    // Each call parses a fresh document, so the changes made to one fixture never reach another.
    return Aircraft::fromJson(doc);
}

// One row of the table. The inputs are kept as the texts the pilot types, and the outputs as the
// texts the view must show. The defaults are the reference case: 0 ft, 15 °C, 900 kg, no wind, a
// hard dry runway and an experienced pilot. The "exact" row shows that this case gives 480 m* for
// take-off and 420 m* for landing.
struct Case {
    QString aircraft = QStringLiteral("Test");  // fixture name; empty: no aircraft
    QString altitude = QStringLiteral("0");
    QString temperature = QStringLiteral("15");
    QString mass = QStringLiteral("900");
    QString wind = QStringLiteral("0");
    QString surface = QStringLiteral("Dur");
    QString condition = QStringLiteral("Sèche");
    QString pilot = QStringLiteral("Expérimenté");
    QString takeoffRunway{};  // the runway length available for take-off; empty: none
    QString landingRunway{};  // and for landing

    QString message{};    // the only text shown; empty when the figures are shown
    QString warning{};    // empty: the gap
    // When true, checkShows expects the warning in the theme's note orange; when false, in its
    // warning red.
    bool warningIsNote = false;
    QStringList takeoff{};  // roll, with margin, without; empty: not checked
    QStringList landing{};
    // The default margin line matches the default experienced pilot. Rows for a beginner replace
    // it with the 40% line.
    QString marginLine = QStringLiteral("(*) Distance majorée de 20% (Pilote Expérimenté)");
    // With no wind, both factors are 1.00. Every row that enters a wind states its own line.
    QString windLine = QStringLiteral("• Vent TO: x1.00 | LD: x1.00");
    QString wetLine{};    // empty: no such line
    QString flapsLine{};
    QStringList runwayLines{};  // take-off, landing (an empty text: that line hidden); empty: no runway lines
    QStringList limitLines{};   // under each runway line shown, in the same order
};

/// The choice the pilot reads as that text.
template <typename Choice>
Choice choiceNamed(const QString& text, std::initializer_list<Choice> choices)
{
    // Matches on choiceText, the same text the pilot reads, so a row spelled differently from the
    // application finds no choice.
    for (const Choice choice : choices)
        if (choiceText(choice) == text)
            return choice;
    // This aborts the whole run rather than failing one row, because an unknown name is a mistake
    // in the table, not a wrong result.
    qFatal("no choice named %s", qPrintable(text));
}

/// What the state computes from the case entered as the pilot enters it.
CalculationResult resultOf(const Case& c)
{
    // A fresh state for every case, so nothing entered for one row can carry over into the next.
    PerformanceCalculatorState state;
    state.setSelectedAircraft(fixture(c.aircraft));
    // The runway lengths go in even when empty, so a row without a length sets that field to an
    // empty text.
    const std::pair<InputField, QString> texts[] = {{InputField::altitude, c.altitude},
                                                    {InputField::temperature, c.temperature},
                                                    {InputField::mass, c.mass},
                                                    {InputField::wind, c.wind},
                                                    {InputField::takeoffRunway, c.takeoffRunway},
                                                    {InputField::landingRunway, c.landingRunway}};
    // Every field receives its text in one pass before the choices below are set, and the result
    // is read only after both are done.
    for (const auto& [id, text] : texts)
        state.setText(id, text);
    // Each list holds only the choices the table uses. A text outside it stops the run through
    // choiceNamed.
    state.setRunwaySurface(choiceNamed(c.surface, {RunwaySurface::hard, RunwaySurface::grass}));
    state.setRunwayCondition(choiceNamed(c.condition, {RunwayCondition::dry, RunwayCondition::wet}));
    state.setPilotLevel(choiceNamed(c.pilot, {PilotLevel::experienced, PilotLevel::beginner}));
    // The view is given only this computed result. It never sees the state or the aircraft.
    return state.result();
}

// Every line and box visible at once: a red warning, the wet line and a flap line.
CalculationResult busyResult()
{
    // Used as the fullest state before a redraw. Whatever it shows and a later result does not
    // must then be hidden again, which the checks that follow catch.
    return resultOf(Case{.aircraft = QStringLiteral("WT9 ULM"),
                         .altitude = QStringLiteral("1000"),
                         .condition = QStringLiteral("Mouillée")});
}

// The exact texts the view must show alone; checkShows also compares against the second and third
// to pick the bold error style.
const QString missing = QStringLiteral("Données manquantes ou invalides.");
const QString noData = QStringLiteral("Données non disponibles.");
const QString notDistances = QStringLiteral(
    "Aucune distance valable : à ces valeurs, les tables de l'avion donnent un résultat qui n'est pas une distance "
    "(négatif, nul ou infini). Vérifiez les valeurs saisies.");
const QString red = QStringLiteral("red");

// Labels and figure boxes alike carry their text as a property.
QString textOf(const QWidget* widget) { return widget->property("text").toString(); }

// isVisibleTo(&view) judges visibility relative to the view, so the list is right even before the
// view is shown. A widget with no "text" property gives an empty string and is left out, as is a
// label whose text is empty.
QList<QWidget*> visibleTextWidgets(const PlaneResultView& view)
{
    QList<QWidget*> widgets;
    for (QWidget* widget : view.findChildren<QWidget*>())
        if (widget->isVisibleTo(&view) && !textOf(widget).isEmpty())
            widgets << widget;
    return widgets;
}

// The texts come in findChildren order. Callers therefore either compare the whole list or count
// and remove entries, never relying on positions.
QStringList visibleTexts(const PlaneResultView& view)
{
    QStringList texts;
    for (const QWidget* widget : visibleTextWidgets(view))
        texts << textOf(widget);
    return texts;
}

// Reads the colour the widget's palette gives for its foreground role, which is the colour the
// theme checks compare against.
QColor textColor(const QWidget* widget) { return widget->palette().color(widget->foregroundRole()); }

// Source-over blending of a possibly translucent colour onto an opaque one; the alpha of the
// bottom colour is ignored. Example: pure red at alpha 0.25 over white gives red 0.25·1 + 0.75·1 =
// 1 and green 0.25·0 + 0.75·1 = 0.75.
QColor over(const QColor& top, const QColor& bottom)
{
    const double a = top.alphaF();
    return QColor::fromRgbF(float(a * top.redF() + (1 - a) * bottom.redF()),
                            float(a * top.greenF() + (1 - a) * bottom.greenF()),
                            float(a * top.blueF() + (1 - a) * bottom.blueF()));
}

// What a label's text is drawn on: the view's background, then every tint from the outside in.
QColor backdrop(const PlaneResultView& view, const QWidget* label)
{
    // Walks up from the label to just below the scrolled content widget, prepending each step so
    // the outermost widget comes first. The label itself is included, since a figure box carries
    // its own fill.
    QList<const QWidget*> chain;
    for (const QWidget* w = label; w && w != view.widget(); w = w->parentWidget())
        chain.prepend(w);
    // The starting colour is the content widget's window colour. Each fill found on the way in is
    // then blended over what lies beneath it.
    QColor color = view.widget()->palette().color(QPalette::Window);
    for (const QWidget* w : chain) {
        // A widget without a fillColor property yields an invalid QColor and adds nothing.
        const QColor fill = w->property("fillColor").value<QColor>();
        if (fill.isValid())
            color = over(fill, color);
    }
    return color;
}

double luminance(const QColor& c)
{
    auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The ratio is symmetric in its two colours and runs from 1 (same luminance) to 21 (black on
// white: 1.05 / 0.05). Text below must reach 4.5 and the scroll handle 3.0.
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

// These declarations let Case and ThemeMode travel through QTest data columns and QFETCH.
Q_DECLARE_METATYPE(Case)
Q_DECLARE_METATYPE(ThemeMode)

class TestPlaneResultView : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function and data row. Tests that switch to dark would otherwise
    // leave it set for the next one, which checks against the light colours.
    void init() { applyTheme(ThemeMode::light); }

    // The first loop makes eight rows: each of the four numeric fields either empty or holding a
    // lone "-", with every other field at its default. All eight expect only the missing-data
    // message.
    void showsTheTextsOfItsInputs_data()
    {
        QTest::addColumn<Case>("c");
        const char* fields[] = {"altitude", "temperature", "mass", "wind"};
        for (int i = 0; i < 4; ++i) {
            for (const QString& text : {QString(), QStringLiteral("-")}) {
                Case c{.message = missing};
                // The pointers are listed in the same order as the names in fields, so index i
                // edits the field its row is named after.
                QString* field[] = {&c.altitude, &c.temperature, &c.mass, &c.wind};
                *field[i] = text;
                QTest::addRow("%s '%s'", fields[i], qPrintable(text)) << c;
            }
        }
        QTest::addRow("no aircraft") << Case{.aircraft = QString(), .message = missing};
        QTest::addRow("empty table") << Case{.aircraft = QStringLiteral("Sans données"), .message = noData};
        QTest::addRow("empty table, tailwind")
            << Case{.aircraft = QStringLiteral("Sans données"), .wind = QStringLiteral("-5"), .message = noData};

        // The reference figures: 400 m × 1.2 = 480 m* and 350 m × 1.2 = 420 m*. The roll carries
        // no margin and no asterisk.
        QTest::addRow("exact") << Case{.takeoff = {"220 m", "480 m*", "400 m"}, .landing = {"150 m", "420 m*", "350 m"}};
        // 850 kg lies between table masses. The note is orange, and the margin again applies to
        // the total: 390 × 1.2 = 468.
        QTest::addRow("interpolated mass")
            << Case{.mass = QStringLiteral("850"), .warning = QStringLiteral("Note : Valeurs interpolées."),
                    .warningIsNote = true, .takeoff = {"210 m", "468 m*", "390 m"}};
        // From these rows, each knot of tailwind adds 5%: −1 kt gives ×1.05, −2 kt gives ×1.10 and
        // −5 kt gives ×1.25.
        QTest::addRow("tailwind, exact tables")
            << Case{.wind = QStringLiteral("-1"),
                    .warning = QStringLiteral("EXTRAPOLATION : résultats calculés et imprécis."),
                    .windLine = QStringLiteral("• Vent TO: x1.05 | LD: x1.05")};
        // An interpolated mass with a tailwind shows the red extrapolation warning, not the orange
        // note. Only one status text is ever shown.
        QTest::addRow("tailwind beats interpolation")
            << Case{.mass = QStringLiteral("850"), .wind = QStringLiteral("-2"),
                    .warning = QStringLiteral("EXTRAPOLATION : résultats calculés et imprécis."),
                    .windLine = QStringLiteral("• Vent TO: x1.10 | LD: x1.10")};
        // At reference conditions, this aircraft shows its flaps line and no status warning.
        QTest::addRow("WT9 ULM, reference conditions")
            << Case{.aircraft = QStringLiteral("WT9 ULM"),
                    .flapsLine = QStringLiteral(
                        "• WT9 ULM : Décollage volets 15° (Flaps 1), Atterrissage volets 35° (Flaps 3)")};
        // For this aircraft, leaving the tables at 1000 ft gives "Valeurs extrapolées.", shown in
        // red, instead of the Test aircraft's extrapolation text.
        QTest::addRow("WT9 ULM, 1000 ft")
            << Case{.aircraft = QStringLiteral("WT9 ULM"), .altitude = QStringLiteral("1000"),
                    .warning = QStringLiteral("Valeurs extrapolées."),
                    .flapsLine = QStringLiteral(
                        "• WT9 ULM : Décollage volets 15° (Flaps 1), Atterrissage volets 35° (Flaps 3)")};
        QTest::addRow("WT9 ULM, 16 °C, tailwind")
            << Case{.aircraft = QStringLiteral("WT9 ULM"), .temperature = QStringLiteral("16"),
                    .wind = QStringLiteral("-5"), .warning = QStringLiteral("Valeurs extrapolées."),
                    .windLine = QStringLiteral("• Vent TO: x1.25 | LD: x1.25"),
                    .flapsLine = QStringLiteral(
                        "• WT9 ULM : Décollage volets 15° (Flaps 1), Atterrissage volets 35° (Flaps 3)")};
        // The flaps line names the aircraft and its own flap settings, which differ between the
        // two WT9 variants.
        QTest::addRow("WT9 LSA, 1000 ft")
            << Case{.aircraft = QStringLiteral("WT9 LSA"), .altitude = QStringLiteral("1000"),
                    .warning = QStringLiteral("Note : Valeurs interpolées."), .warningIsNote = true,
                    .flapsLine = QStringLiteral(
                        "• WT9 LSA : Décollage volets 15° (Flaps 1), Atterrissage volets 24° (Flaps 2)")};
        // A name that only begins with "WT9 ULM" gets no flaps line and is interpolated at 1000
        // ft, unlike the plain WT9 ULM.
        QTest::addRow("WT9 ULM in a longer name")
            << Case{.aircraft = QStringLiteral("WT9 ULM 2"), .altitude = QStringLiteral("1000"),
                    .warning = QStringLiteral("Note : Valeurs interpolées."), .warningIsNote = true};
        // 40% margin: 400 × 1.4 = 560 and 350 × 1.4 = 490; the rolls and unmargined totals do not
        // change.
        QTest::addRow("beginner")
            << Case{.pilot = QStringLiteral("Débutant"), .takeoff = {"220 m", "560 m*", "400 m"},
                    .landing = {"150 m", "490 m*", "350 m"},
                    .marginLine = QStringLiteral("(*) Distance majorée de 40% (Pilote Débutant)")};
        // +10% on take-off and +15% on landing, as the wet line states. For example, 350 × 1.15 =
        // 402.5 is shown as 403 m.
        QTest::addRow("wet hard")
            << Case{.condition = QStringLiteral("Mouillée"), .takeoff = {"243 m", "528 m*", "441 m"},
                    .landing = {"173 m", "483 m*", "403 m"},
                    .wetLine = QStringLiteral("• Piste Mouillée (Dur) : TO +10% | LD +15%")};
        QTest::addRow("wet grass")
            << Case{.surface = QStringLiteral("Herbe"), .condition = QStringLiteral("Mouillée"),
                    .wetLine = QStringLiteral("• Piste Mouillée (Herbe) : TO +15% | LD +20%")};
        // Grass on a dry runway adds no wet line; its figures are left unchecked.
        QTest::addRow("dry grass") << Case{.surface = QStringLiteral("Herbe")};
        // Here the factors differ by section. Take-off: 400 × 0.85 = 340 and 340 × 1.2 = 408.
        // Landing: 350 × 0.78 = 273 and 273 × 1.2 = 327.6, shown 328.
        QTest::addRow("10 kt headwind") << Case{.wind = QStringLiteral("10"),
                                                .takeoff = {"187 m", "408 m*", "340 m"},
                                                .landing = {"117 m", "328 m*", "273 m"},
                                                .windLine = QStringLiteral("• Vent TO: x0.85 | LD: x0.78")};
        // The spaces around the number are part of the input, and the wind line still shows the
        // factors for 15 kt.
        QTest::addRow("15 kt headwind") << Case{.wind = QStringLiteral(" 15 "),
                                                .windLine = QStringLiteral("• Vent TO: x0.75 | LD: x0.71")};

        // The runway against the figures with margin: 480 m* and 420 m*, or 560 m* and 490 m*.
        QTest::addRow("runway that fits") << Case{.takeoffRunway = QStringLiteral("1000"),
                                                  .landingRunway = QStringLiteral("1000"),
                                                  .runwayLines = {"Reste 520 m avec marge", "Reste 580 m avec marge"},
                    .limitLines = {"Limite\u202F: aucune jusqu'à 25\u00A0°C / aucune jusqu'à 900\u00A0kg", "Limite\u202F: aucune jusqu'à 25\u00A0°C / aucune jusqu'à 900\u00A0kg"}};
        // A runway equal to the margined figure fits and shows "Reste 0 m". The take-off limit is
        // then exactly the temperature entered, 15 °C; landing keeps 480 − 420 = 60 m.
        QTest::addRow("runway that exactly fits")
            << Case{.takeoffRunway = QStringLiteral("480"),
                    .landingRunway = QStringLiteral("480"),
                    .runwayLines = {"Reste 0 m avec marge", "Reste 60 m avec marge"},
                    .limitLines = {"Limite\u202F: 15\u00A0°C / aucune jusqu'à 900\u00A0kg", "Limite\u202F: aucune jusqu'à 25\u00A0°C / aucune jusqu'à 900\u00A0kg"}};
        // One metre short turns the take-off line red. Its limit names the mass at which 479 m
        // would suffice, 895 kg, and no temperature.
        QTest::addRow("runway 1 m too short")
            << Case{.takeoffRunway = QStringLiteral("479"),
                    .landingRunway = QStringLiteral("479"),
                    .runwayLines = {"Piste trop courte de 1 m avec marge", "Reste 59 m avec marge"},
                    .limitLines = {"Limite dépassée\u202F: aucune température / 895\u00A0kg", "Limite\u202F: aucune jusqu'à 25\u00A0°C / aucune jusqu'à 900\u00A0kg"}};
        // 560 − 500 = 60 m short for take-off, while landing keeps 500 − 490 = 10 m. The landing
        // limit is then a temperature, 22 °C.
        QTest::addRow("runway, beginner's margin")
            << Case{.pilot = QStringLiteral("Débutant"),
                    .takeoffRunway = QStringLiteral("500"),
                    .landingRunway = QStringLiteral("500"),
                    .marginLine = QStringLiteral("(*) Distance majorée de 40% (Pilote Débutant)"),
                    .runwayLines = {"Piste trop courte de 60 m avec marge", "Reste 10 m avec marge"},
                    .limitLines = {"Limite dépassée\u202F: aucune température / aucune masse", "Limite\u202F: 22\u00A0°C / aucune jusqu'à 900\u00A0kg"}};
        // 327.6 m with margin on landing is shown 328 m*: the runway line counts that figure.
        QTest::addRow("runway against a figure rounded up")
            << Case{.wind = QStringLiteral("10"),
                    .takeoffRunway = QStringLiteral("327"),
                    .landingRunway = QStringLiteral("327"),
                    .landing = {"117 m", "328 m*", "273 m"},
                    .windLine = QStringLiteral("• Vent TO: x0.85 | LD: x0.78"),
                    .runwayLines = {"Piste trop courte de 81 m avec marge", "Piste trop courte de 1 m avec marge"},
                    .limitLines = {"Limite dépassée\u202F: aucune température / aucune masse", "Limite dépassée\u202F: aucune température / 896\u00A0kg"}};
        // Any result that shows a message hides the runway and limit lines, even when lengths are
        // entered.
        QTest::addRow("runway, missing data") << Case{.altitude = QString(),
                                                      .takeoffRunway = QStringLiteral("1000"),
                                                      .landingRunway = QStringLiteral("1000"),
                                                      .message = missing};
        QTest::addRow("runway, no data") << Case{.aircraft = QStringLiteral("Sans données"),
                                                 .takeoffRunway = QStringLiteral("1000"),
                                                 .landingRunway = QStringLiteral("1000"),
                                                 .message = noData};
        // Each section against its own length; a length left empty hides its line alone.
        QTest::addRow("take-off length only")
            << Case{.takeoffRunway = QStringLiteral("1000"), .runwayLines = {"Reste 520 m avec marge", ""},
                    .limitLines = {"Limite\u202F: aucune jusqu'à 25\u00A0°C / aucune jusqu'à 900\u00A0kg", ""}};
        // 420 − 400 = 20 m short. The take-off texts are empty, so checkShows expects that line
        // and its limit hidden.
        QTest::addRow("landing length only, too short") << Case{
            .landingRunway = QStringLiteral("400"), .runwayLines = {"", "Piste trop courte de 20 m avec marge"},
                    .limitLines = {"", "Limite dépassée\u202F: aucune température / 816\u00A0kg"}};
        // What stands for a limit when there is none to give.
        QTest::addRow("runway, one mass")
            << Case{.aircraft = QStringLiteral("Masse fixe"),
                    .landingRunway = QStringLiteral("400"),
                    .runwayLines = {"", "Piste trop courte de 20 m avec marge"},
                    .limitLines = {"", "Limite dépassée\u202F: aucune température"}};
        // 490 − 480 = 10 m left, with a limit that can only be a temperature.
        QTest::addRow("runway, one mass, a limit")
            << Case{.aircraft = QStringLiteral("Masse fixe"),
                    .takeoffRunway = QStringLiteral("490"),
                    .runwayLines = {"Reste 10 m avec marge", ""},
                    .limitLines = {"Limite\u202F: 19\u00A0°C", ""}};
        // At 30 °C the margined figures become 516 m* and 438 m* (1000 − 484, 1000 − 562). Both
        // limits carry the "(extrapolé)" tag.
        QTest::addRow("runway, warmer than the tables")
            << Case{.temperature = QStringLiteral("30"),
                    .takeoffRunway = QStringLiteral("1000"),
                    .landingRunway = QStringLiteral("1000"),
                    .warning = QStringLiteral("EXTRAPOLATION : résultats calculés et imprécis."),
                    .runwayLines = {"Reste 484 m avec marge", "Reste 562 m avec marge"},
                    .limitLines = {"Limite\u202F: au-delà des tables / aucune jusqu'à 900\u00A0kg\u00A0(extrapolé)",
                                   "Limite\u202F: au-delà des tables / aucune jusqu'à 900\u00A0kg\u00A0(extrapolé)"}};
        // At 3000 ft and 850 kg, take-off needs 616 m* (560 + 56) and landing 488 m* (1200 − 712).
        // The short take-off line marks both of its limits as extrapolated.
        QTest::addRow("runway, higher than the tables")
            << Case{.altitude = QStringLiteral("3000"),
                    .mass = QStringLiteral("850"),
                    .takeoffRunway = QStringLiteral("560"),
                    .landingRunway = QStringLiteral("1200"),
                    .warning = QStringLiteral("EXTRAPOLATION : résultats calculés et imprécis."),
                    .runwayLines = {"Piste trop courte de 56 m avec marge", "Reste 712 m avec marge"},
                    .limitLines = {"Limite dépassée\u202F: aucune température\u00A0(extrapolée) / aucune masse\u00A0(extrapolée)",
                                   "Limite\u202F: aucune jusqu'à 19\u00A0°C\u00A0(extrapolé) / aucune jusqu'à "
                                   "900\u00A0kg\u00A0(extrapolé)"}};
        // 482 m* at 15.5 °C, 483 m* at 16 °C: the limit is the temperature entered.
        QTest::addRow("runway, a temperature between whole degrees")
            << Case{.temperature = QStringLiteral("15.5"),
                    .takeoffRunway = QStringLiteral("482"),
                    .landingRunway = QStringLiteral("1000"),
                    .warning = QStringLiteral("Note : Valeurs interpolées."),
                    .warningIsNote = true,
                    .runwayLines = {"Reste 0 m avec marge", "Reste 579 m avec marge"},
                    .limitLines = {"Limite\u202F: 15,5\u00A0°C / aucune jusqu'à 900\u00A0kg",
                                   "Limite\u202F: aucune jusqu'à 25\u00A0°C / aucune jusqu'à 900\u00A0kg"}};
        // A typo for 750 kg: never "-306 m*", never "Reste 1106 m".
        QTest::addRow("figures below zero") << Case{.aircraft = QStringLiteral("Pente"),
                                                    .mass = QStringLiteral("75"),
                                                    .takeoffRunway = QStringLiteral("800"),
                                                    .landingRunway = QStringLiteral("800"),
                                                    .message = notDistances};
        // The same aircraft at a mass its tables hold gives the usual 480 m* and 420 m*. The
        // figures at 900 kg are what the row compares against.
        QTest::addRow("the same mass within the tables")
            << Case{.aircraft = QStringLiteral("Pente"),
                    .mass = QStringLiteral("900"),
                    .takeoffRunway = QStringLiteral("800"),
                    .landingRunway = QStringLiteral("800"),
                    .runwayLines = {"Reste 320 m avec marge", "Reste 380 m avec marge"},
                    .limitLines = {"Limite\u202F: aucune jusqu'à 25\u00A0°C / aucune jusqu'à 900\u00A0kg", "Limite\u202F: aucune jusqu'à 25\u00A0°C / aucune jusqu'à 900\u00A0kg"}};
        // 1.7e308 lies just under the largest double, about 1.8e308; raised by a 20% margin, it no
        // longer fits in one.
        QTest::addRow("figures beyond any number") << Case{.aircraft = QStringLiteral("Démesuré"),
                                                           .takeoffRunway = QStringLiteral("800"),
                                                           .landingRunway = QStringLiteral("800"),
                                                           .message = notDistances};
    }

    // Each row is checked twice: first as the first result the view gets, then after the busiest
    // result, so widgets shown only there must be hidden again.
    void showsTheTextsOfItsInputs()
    {
        QFETCH(Case, c);
        PlaneResultView view;
        view.resize(400, 700);
        view.setResult(resultOf(c));  // filled while hidden, as the screen does at first
        view.show();
        checkShows(view, c);
        // A failed QCOMPARE inside checkShows returns only from checkShows, so this test stops
        // here itself rather than running the second pass on a view already known to be wrong.
        if (QTest::currentTestFailed())
            return;
        // From the fullest state, so that anything left over from it shows up.
        view.setResult(busyResult());
        view.setResult(resultOf(c));
        checkShows(view, c);
    }

private:
    // Checks one row against the view. A message row returns early, after checking only the
    // message and its style. Otherwise it checks the status area, titles, figures, notes, runway
    // and limit lines, then confirms that no other text is on show.
    void checkShows(const PlaneResultView& view, const Case& c)
    {
        // Used where the widget must exist; a wrong object name stops the run instead of
        // dereferencing null.
        auto label = [&](const char* name) {
            auto* found = view.findChild<QWidget*>(QLatin1String(name));
            if (!found)
                qFatal("no label %s", name);
            return found;
        };
        // Unlike label, this tolerates an absent widget and treats it as not shown.
        auto shown = [&](const char* name) {
            auto* found = view.findChild<QWidget*>(QLatin1String(name));
            return found && found->isVisibleTo(&view);
        };
        // Light colours, since init resets the theme before every row.
        const ThemeColors& colors = themeColors(ThemeMode::light);

        if (!c.message.isEmpty()) {
            QCOMPARE(visibleTexts(view), QStringList{c.message});
            QVERIFY(!shown("resultBody"));
            // Both the no-data and the no-distances messages are bold and in the error colour; the
            // missing-data text is checked only for centring.
            if (c.message == noData || c.message == notDistances) {
                const char* name = c.message == noData ? "noDataText" : "notDistancesText";
                QVERIFY(label(name)->font().bold());
                QCOMPARE(textColor(label(name)), colors.error);
            } else {
                QVERIFY(qobject_cast<QLabel*>(label("missingDataText"))->alignment() & Qt::AlignHCenter);
            }
            return;
        }

        QVERIFY(!shown("missingDataText"));
        QVERIFY(!shown("noDataText"));
        // The warning and the gap are exclusive: exactly one of them occupies the status area.
        QCOMPARE(shown("statusWarning"), !c.warning.isEmpty());
        QCOMPARE(shown("statusGap"), c.warning.isEmpty());
        if (!c.warning.isEmpty()) {
            QWidget* text = label("statusWarningText");
            QCOMPARE(textOf(text), c.warning);
            QVERIFY(text->font().bold());
            QCOMPARE(textColor(text), c.warningIsNote ? colors.noteOrange : colors.warningRed);
            QVERIFY(!qobject_cast<QLabel*>(label("statusWarningIcon"))->pixmap().isNull());
        }

        QCOMPARE(textOf(label("takeoffTitle")), QStringLiteral("DÉCOLLAGE (Passage 15m)"));
        QCOMPARE(textOf(label("landingTitle")), QStringLiteral("ATTERRISSAGE (Passage 15m)"));
        QVERIFY(shown("takeoffTitle") && shown("landingTitle"));
        // A row with an empty list leaves that section's figures unchecked; the final count still
        // requires six figure texts.
        if (!c.takeoff.isEmpty()) {
            QCOMPARE(textOf(label("resultTakeoffRoll")), c.takeoff[0]);
            QCOMPARE(textOf(label("resultTakeoffDistanceWithMargin")), c.takeoff[1]);
            QCOMPARE(textOf(label("resultTakeoffDistance")), c.takeoff[2]);
        }
        if (!c.landing.isEmpty()) {
            QCOMPARE(textOf(label("resultLandingRoll")), c.landing[0]);
            QCOMPARE(textOf(label("resultLandingDistanceWithMargin")), c.landing[1]);
            QCOMPARE(textOf(label("resultLandingDistance")), c.landing[2]);
        }

        QCOMPARE(textOf(label("marginLine")), c.marginLine);
        QCOMPARE(textOf(label("windLine")), c.windLine);
        QCOMPARE(shown("wetRunwayLine"), !c.wetLine.isEmpty());
        if (!c.wetLine.isEmpty())
            QCOMPARE(textOf(label("wetRunwayLine")), c.wetLine);
        QCOMPARE(shown("flapsLine"), !c.flapsLine.isEmpty());
        if (!c.flapsLine.isEmpty())
            QCOMPARE(textOf(label("flapsLine")), c.flapsLine);

        const char* runwayLines[] = {"takeoffRunwayLine", "landingRunwayLine"};
        const QColor sectionText[] = {colors.takeoffText, colors.landingText};
        // A line fits exactly when its text starts with "Reste ". It then uses its section's text
        // colour and tint; a short runway uses the warning red on the red fill for either section.
        for (int i = 0; i < 2; ++i) {
            const bool expectedShown = !c.runwayLines.isEmpty() && !c.runwayLines[i].isEmpty();
            QCOMPARE(shown(runwayLines[i]), expectedShown);
            if (!expectedShown)
                continue;
            QWidget* line = label(runwayLines[i]);
            QCOMPARE(textOf(line), c.runwayLines[i]);
            QVERIFY(line->font().bold());
            const bool fits = c.runwayLines[i].startsWith(QStringLiteral("Reste "));
            QCOMPARE(textColor(line), fits ? sectionText[i] : colors.warningRed);
            QCOMPARE(line->property("fillColor").value<QColor>(), fits ? (i == 0 ? colors.takeoffTint : colors.landingTint)
                                                                        : colors.warningRedFill);
        }

        const char* limitLines[] = {"takeoffLimitLine", "landingLimitLine"};
        for (int i = 0; i < 2; ++i) {
            // A limit line is shown exactly when the runway line above it is. value(i) gives an
            // empty text if the row lists no limits.
            const bool expectedShown = !c.runwayLines.isEmpty() && !c.runwayLines[i].isEmpty();
            QCOMPARE(shown(limitLines[i]), expectedShown);
            if (expectedShown)
                QCOMPARE(textOf(label(limitLines[i])), c.limitLines.value(i));
        }

        // Nothing else is on show: the fixed texts, the rows and the lines above.
        QStringList expected = {QStringLiteral("DÉCOLLAGE (Passage 15m)"), QStringLiteral("ATTERRISSAGE (Passage 15m)"),
                                QStringLiteral("Notes et Corrections :"), c.marginLine, c.windLine};
        // Empty entries mark hidden lines and are skipped, so only the texts actually on show are
        // expected.
        for (const QString& text : c.runwayLines + c.limitLines)
            if (!text.isEmpty())
                expected << text;
        for (const QString& text : {c.warning, c.wetLine, c.flapsLine})
            if (!text.isEmpty())
                expected << text;
        QStringList texts = visibleTexts(view);
        // The two row labels each appear once per section. They are counted here and left in the
        // list for the final size check.
        QCOMPARE(texts.count(QStringLiteral("Roulement")), 2);
        QCOMPARE(texts.count(QStringLiteral("Distance Totale")), 2);
        // removeOne takes away a single occurrence, so two identical limit lines need two visible
        // widgets. A text missing from the view fails with its own name in the message.
        for (const QString& text : expected)
            QVERIFY2(texts.removeOne(text), qPrintable(text));
        QCOMPARE(texts.size(), 4 + 6);  // the row labels and the six figures
    }

private slots:
    // The view is never shown here. Fonts, palettes and the fillColor property are readable as
    // soon as setResult has run.
    void styles()
    {
        PlaneResultView view;
        // The wet condition gives the wet line a text, so its italic font and colour are checked
        // on a real line.
        view.setResult(resultOf(Case{.condition = QStringLiteral("Mouillée")}));
        const ThemeColors& colors = themeColors(ThemeMode::light);
        auto label = [&](const char* name) { return view.findChild<QWidget*>(QLatin1String(name)); };
        for (const char* name : {"takeoffTitle", "landingTitle"}) {
            QVERIFY(label(name)->font().bold());
            QCOMPARE(textColor(label(name)), colors.figureText);
        }
        for (const char* name : {"resultTakeoffDistanceWithMargin", "resultLandingDistanceWithMargin"}) {
            QVERIFY(label(name)->font().bold());
            QCOMPARE(textColor(label(name)), colors.marginText);
            QCOMPARE(label(name)->property("fillColor").value<QColor>(), colors.marginTint);
        }
        QCOMPARE(label("resultTakeoffDistance")->property("fillColor").value<QColor>(), colors.takeoffTint);
        QCOMPARE(label("resultLandingDistance")->property("fillColor").value<QColor>(), colors.landingTint);
        QVERIFY(label("resultTakeoffDistance")->font().bold());
        QCOMPARE(textColor(label("resultTakeoffDistance")), colors.figureText);
        QVERIFY(label("takeoffDistanceLabel")->font().bold());
        QVERIFY(label("notesTitle")->font().bold());
        QVERIFY(label("marginLine")->font().italic());
        QCOMPARE(textColor(label("marginLine")), colors.marginText);
        QVERIFY(label("wetRunwayLine")->font().italic());
        QCOMPARE(textColor(label("wetRunwayLine")), colors.figureText);
    }

    // A second result must update the existing widgets in place: same children, same scroll
    // position and the same figure box with new text.
    void refreshKeepsWidgetsAndScrollPosition()
    {
        PlaneResultView view;
        // Small enough that the wet result overflows and the scroll bar gets a range.
        view.resize(360, 220);
        view.show();
        view.setResult(resultOf(Case{.condition = QStringLiteral("Mouillée")}));
        QCoreApplication::processEvents();  // lay out, so that there is something to scroll
        QScrollBar* bar = view.verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum() / 2);
        const int position = bar->value();
        // A snapshot of every child pointer in order. Equal lists afterwards mean nothing was
        // created or deleted.
        const QList<QWidget*> widgets = view.findChildren<QWidget*>();
        auto* distance = view.findChild<QWidget*>(QStringLiteral("resultTakeoffDistance"));

        view.setResult(resultOf(Case{.mass = QStringLiteral("800"), .condition = QStringLiteral("Mouillée")}));
        QCoreApplication::processEvents();
        // 800 kg wet: 380 m × 1.1 is shown as 419 m, from the same box found before the update.
        QCOMPARE(textOf(distance), QStringLiteral("419 m"));  // 380 × 1.1 lands just above 418
        QCOMPARE(bar->value(), position);
        QCOMPARE(view.findChildren<QWidget*>(), widgets);

        // Through the other states and back: still the same widgets.
        view.setResult(resultOf(Case{.altitude = QString()}));
        view.setResult(resultOf(Case{.aircraft = QStringLiteral("Sans données")}));
        view.setResult(busyResult());
        view.setResult(resultOf(Case{.condition = QStringLiteral("Mouillée")}));
        QCoreApplication::processEvents();
        QCOMPARE(view.findChildren<QWidget*>(), widgets);
        // Back to 900 kg wet: 400 × 1.1 gives 441 m, as in the "wet hard" row.
        QCOMPARE(textOf(distance), QStringLiteral("441 m"));
    }

    // A paint right after setResult already shows the final layout: no intermediate frame.
    void laysOutAtOnce()
    {
        // The view sits inside a plain parent widget, and is owned and deleted by it.
        QWidget screen;
        screen.resize(400, 700);
        auto& view = *new PlaneResultView(&screen);
        view.resize(screen.size());
        screen.show();
        view.setResult(busyResult());
        QCoreApplication::processEvents();
        auto* card = view.findChild<QWidget*>(QStringLiteral("infoCard"));
        // The card's height in the fullest state, compared at the end to show the layout also
        // shrank.
        const int busyHeight = card->height();

        for (const Case& c : {Case{}, Case{.altitude = QString()}, Case{.condition = QStringLiteral("Mouillée")}}) {
            view.setResult(resultOf(c));
            // Grabbed before any event is processed. If a queued layout still changed anything,
            // the grab after five rounds of events would differ.
            const QImage atOnce = view.grab().toImage();
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
            QCOMPARE(atOnce, view.grab().toImage());
        }
        // All three later cases show fewer lines than the busiest one, so the card must have given
        // back height.
        QVERIFY(card->height() < busyHeight);
    }

    // Figures wider than usual (far outside the tables) get room at once and give it back.
    void wideFiguresFit()
    {
        QWidget screen;
        // Sets the narrow width the next comment relies on.
        screen.resize(250, 700);  // narrow enough for the boxes to sit at their smallest
        auto& view = *new PlaneResultView(&screen);
        view.resize(screen.size());
        screen.show();
        view.setResult(resultOf(Case{}));
        auto* box = view.findChild<QWidget*>(QStringLiteral("resultTakeoffDistanceWithMargin"));
        // The width at that size, to which the box must return.
        const int usualWidth = box->width();

        // 99999 kg lies far beyond the tables and gives a five-digit figure that the usual width
        // cannot hold.
        view.setResult(resultOf(Case{.mass = QStringLiteral("99999")}));
        QCOMPARE(textOf(box), QStringLiteral("24264 m*"));
        QVERIFY(box->minimumSizeHint().width() > usualWidth);
        // The box takes exactly its new minimum width straight after setResult, without waiting
        // for events.
        QCOMPARE(box->width(), box->minimumSizeHint().width());

        view.setResult(resultOf(Case{}));
        // With the usual figures back, the box returns to its earlier width.
        QCOMPARE(box->width(), usualWidth);
    }

    void followsTheTheme()
    {
        QWidget screen;  // as in the application, the view is never a window of its own
        auto& view = *new PlaneResultView(&screen);
        view.setResult(busyResult());
        auto* box = view.findChild<QWidget*>(QStringLiteral("resultLandingDistanceWithMargin"));
        auto* warning = view.findChild<QWidget*>(QStringLiteral("statusWarningText"));
        // A copy of the light icon, so the dark one can be compared against it.
        const QImage lightIcon = view.findChild<QLabel*>(QStringLiteral("statusWarningIcon"))->pixmap().toImage();

        applyTheme(ThemeMode::dark);  // reaches the widgets through the event loop
        const ThemeColors& dark = themeColors(ThemeMode::dark);
        // QTRY_COMPARE keeps processing events until the dark colour arrives or the timeout
        // passes. The checks after it read values set by the same theme change.
        QTRY_COMPARE(textColor(box), dark.marginText);
        QCOMPARE(box->property("fillColor").value<QColor>(), dark.marginTint);
        QCOMPARE(textColor(warning), dark.warningRed);
        QVERIFY(view.findChild<QLabel*>(QStringLiteral("statusWarningIcon"))->pixmap().toImage() != lightIcon);

        // Switching back must restore the light colours as well, not only apply dark once.
        applyTheme(ThemeMode::light);
        QTRY_COMPARE(textColor(box), themeColors(ThemeMode::light).marginText);
        QCOMPARE(textColor(warning), themeColors(ThemeMode::light).warningRed);
    }

    // Taller than its room, the view scrolls, and its handle stands out from the page in both
    // themes: the pilot sees that more notes follow.
    void aScrollingViewShowsItsHandle_data()
    {
        // One row per theme; the handle's contrast is checked against that theme's page colour.
        QTest::addColumn<ThemeMode>("mode");
        QTest::newRow("light") << ThemeMode::light;
        QTest::newRow("dark") << ThemeMode::dark;
    }

    // A limit line whose new text keeps its height at this width but not at another: once the
    // window narrows, it takes the height of the text it shows, not one an earlier text took there.
    void aLimitLineFollowsItsTextWhenItsWidthChanges()
    {
        // The stretch below the line keeps the layout from giving it more height than it asks for.
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        auto* line = new LimitLine(QStringLiteral("limitProbe"), QStringLiteral("Limite"));
        layout->addWidget(line);
        layout->addStretch(1);
        const QString longText = QStringLiteral("Limite\u202F: aucune jusqu'à 25\u00A0°C / aucune jusqu'à "
                                                "1\u202F082\u00A0kg (extrapolé)");
        // The short text is set first, at the narrow width.
        line->setText(QStringLiteral("Limite\u202F: 22\u00A0°C"));
        host.resize(120, 400);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        host.resize(600, 400);
        // Waits until the line fills the widened host, less the layout margins, before the long
        // text arrives.
        QTRY_COMPARE(line->width(), 600 - layout->contentsMargins().left() - layout->contentsMargins().right());
        // The long text is set while the host is wide; then the host narrows again.
        line->setText(longText);
        host.resize(120, 400);
        QTRY_COMPARE(line->height(), line->heightForWidth(line->width()));
        QVERIFY(line->height() > line->fontMetrics().height());
    }

    void aScrollingViewShowsItsHandle()
    {
        QFETCH(ThemeMode, mode);
        applyTheme(mode);
        // The busiest case, plus one-metre runways that show both red lines, is more than 300
        // pixels of content.
        Case c{.aircraft = QStringLiteral("WT9 ULM"),
               .altitude = QStringLiteral("1000"),
               .condition = QStringLiteral("Mouillée")};
        c.takeoffRunway = c.landingRunway = QStringLiteral("1");
        PlaneResultView view;
        view.resize(400, 300);
        view.setResult(resultOf(c));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QScrollBar* bar = view.verticalScrollBar();
        QTRY_VERIFY(bar->isVisible());
        QVERIFY(bar->maximum() > 0);

        // Fills the style option as the scroll bar would, so the style reports where it draws the
        // handle.
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = bar->orientation();
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = option.sliderValue = bar->value();
        option.pageStep = bar->pageStep();
        option.singleStep = bar->singleStep();
        option.subControls = QStyle::SC_All;
        const QRect handle =
            bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
        QVERIFY(!handle.isEmpty());
        const QImage drawn = bar->grab().toImage();
        // Samples the horizontal centre of the grabbed image at the handle's middle. The y
        // coordinate is scaled from widget units to image pixels, since the grab may hold more
        // pixels than the widget has units.
        const QColor centre =
            drawn.pixelColor(drawn.rect().center().x(), handle.center().y() * drawn.height() / bar->height());
        // The handle is compared with the page colour of the scrolled content.
        const QColor page = view.widget()->palette().color(QPalette::Window);
        QVERIFY2(
            contrast(centre, page) >= 3.0,
            qPrintable(QStringLiteral("%1 on %2: %3").arg(centre.name(), page.name()).arg(contrast(centre, page))));
    }

    // Five cases in each theme, covering the red warning, the orange note, both messages and the
    // runway lines in both their fitting and their short colours.
    void textContrast_data()
    {
        QTest::addColumn<ThemeMode>("mode");
        QTest::addColumn<Case>("c");
        // A local case with the same settings as busyResult; inside this function it hides the
        // file-level red string.
        const Case red{.aircraft = QStringLiteral("WT9 ULM"),
                       .altitude = QStringLiteral("1000"),
                       .condition = QStringLiteral("Mouillée")};
        const Case orange{.mass = QStringLiteral("850")};
        const Case unavailable{.aircraft = QStringLiteral("Sans données")};
        const Case incomplete{.altitude = QString()};
        const Case runway{.takeoffRunway = QStringLiteral("479"),
                          .landingRunway = QStringLiteral("479")};  // one line fits, the other does not
        for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
            const char* name = mode == ThemeMode::light ? "light" : "dark";
            QTest::addRow("%s, red warning", name) << mode << red;
            QTest::addRow("%s, orange note", name) << mode << orange;
            QTest::addRow("%s, no data", name) << mode << unavailable;
            QTest::addRow("%s, missing data", name) << mode << incomplete;
            QTest::addRow("%s, runway lines", name) << mode << runway;
        }
    }

    // Every visible text, in either theme, must reach a 4.5 contrast ratio against the colour it
    // is drawn on, including the tints of the boxes it sits in.
    void textContrast()
    {
        QFETCH(ThemeMode, mode);
        QFETCH(Case, c);
        applyTheme(mode);
        PlaneResultView view;
        // The view is shown before the result arrives, the reverse of the first pass in
        // showsTheTextsOfItsInputs.
        view.show();
        view.setResult(resultOf(c));
        int checked = 0;
        for (const QWidget* widget : visibleTextWidgets(view)) {
            const double ratio = contrast(textColor(widget), backdrop(view, widget));
            QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1: %2").arg(textOf(widget)).arg(ratio)));
            ++checked;
        }
        // Guards against a run that checks nothing, for instance if no text widget were visible.
        QVERIFY(checked > 0);
    }
};

// QTEST_MAIN creates the application object that the widgets need and runs every private slot.
QTEST_MAIN(TestPlaneResultView)
#include "test_plane_result_view.moc"
