/*
 * Plots how the four distances (take-off and landing, each with and without margin) vary over a
 * range of temperatures around the one entered, with a legend and notes built by hand beneath the
 * chart. The constructor sweeps the aircraft's tables, cuts each curve into plain and dotted
 * series, then adds the runway lines, the limit marks, and the entered temperature's line and
 * markers. It also writes the intro, legend and note texts. Series and legend swatches carry
 * dynamic properties that applyColors reads to pick their pens. Colours are therefore applied once
 * everything exists, and again on each palette change.
 */
#include "dialogs/temperature_chart_page.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

#include "dialogs/detail_wording.h"
#include "number_text.h"
#include "widgets/detail_text.h"
#include "widgets/limit_wording.h"
#include "widgets/theme.h"

namespace avelko {

using namespace wording;

namespace {

using Tone = DetailText::Tone;

// Spacing in degrees between swept temperatures; a smaller step gives more points and more data in
// each series.
constexpr double chartStep = 0.5;

}  // namespace

TemperatureChartPage::TemperatureChartPage(const CalculationResult& result, double scale, QWidget* parent)
    : QWidget(parent)
{
    const PerformanceCase& inputs = result.inputs;
    // The same range feeds the sweep and the x axis, so the curves span the whole axis.
    const auto [from, to] = chartTemperatureRange(inputs.temperature);
    const std::vector<TemperaturePoint> points = sweepTemperature(*result.aircraft, inputs, from, to, chartStep);

    auto* plot = new QChart;
    plot->setMargins(QMargins(0, 0, 0, 0));
    plot->setBackgroundRoundness(0);
    // The legend is drawn under the chart by this page: Qt's would cut the names at this width.
    plot->legend()->hide();

    auto* xAxis = new QValueAxis;
    xAxis->setObjectName(QStringLiteral("temperatureAxis"));
    xAxis->setTitleText(QStringLiteral("Température (°C)"));
    xAxis->setRange(from, to);
    xAxis->setLabelFormat(QStringLiteral("%d"));
    // Dynamic ticks anchored at 0 every 10 put labels on multiples of ten whatever the range's
    // ends are, e.g. from -7 to 33 gives 0, 10, 20, 30.
    xAxis->setTickType(QValueAxis::TicksDynamic);
    xAxis->setTickAnchor(0);
    xAxis->setTickInterval(10);
    auto* yAxis = new QValueAxis;
    yAxis->setObjectName(QStringLiteral("distanceAxis"));
    yAxis->setTitleText(QStringLiteral("Distance passage 15 m (m)"));
    yAxis->setLabelFormat(QStringLiteral("%d"));
    for (QValueAxis* axis : {xAxis, yAxis}) {
        axis->setTitleFont(scaledFont(textSize::caption, scale));
        axis->setLabelsFont(scaledFont(textSize::caption, scale));
    }
    plot->addAxis(xAxis, Qt::AlignBottom);
    plot->addAxis(yAxis, Qt::AlignLeft);

    // Largest distance actually drawn; it starts at 0 so that a chart with no curve still gets the
    // 100 m floor below.
    double highest = 0.0;
    // Pointers to members let one loop read each curve's distance and its extrapolation flag from
    // the same points.
    struct Curve {
        QString name;
        double TemperaturePoint::*value;
        bool TemperaturePoint::*extrapolated;
        bool landing;
        bool margin;
    };
    // The index into this array is also the index into curveDrawn: 0 take-off with margin, 1
    // take-off, 2 landing with margin, 3 landing.
    const Curve curves[] = {
        {QStringLiteral("Décollage avec marge"), &TemperaturePoint::takeoffDistanceWithMargin,
         &TemperaturePoint::takeoffExtrapolated, false, true},
        {QStringLiteral("Décollage"), &TemperaturePoint::takeoffDistance, &TemperaturePoint::takeoffExtrapolated, false,
         false},
        {QStringLiteral("Atterrissage avec marge"), &TemperaturePoint::landingDistanceWithMargin,
         &TemperaturePoint::landingExtrapolated, true, true},
        {QStringLiteral("Atterrissage"), &TemperaturePoint::landingDistance, &TemperaturePoint::landingExtrapolated,
         true, false},
    };
    // Points are given to a series before it joins the chart: one added to a shown series
    // recomputes the chart's geometry each time.
    const auto addSeries = [&](QXYSeries* series) {
        // The series joins the chart before its axes are attached, as Qt Charts requires.
        plot->addSeries(series);
        series->attachAxis(xAxis);
        series->attachAxis(yAxis);
    };
    // Temperatures where a curve gives no distance (below zero, zero or not finite): not drawn.
    std::vector<bool> noDistanceAt[2] = {std::vector<bool>(points.size()), std::vector<bool>(points.size())};
    // Set when a curve gets at least one stretch; the legend hides the curves that stay false.
    bool curveDrawn[std::size(curves)] = {};
    for (std::size_t c = 0; c < std::size(curves); ++c) {
        const Curve& curve = curves[c];
        const auto distanceAt = [&](std::size_t i) { return isDistance(points[i].*(curve.value)); };
        // Dotted where the tables end, or where the aircraft's tables do not hold at all.
        const auto dottedAt = [&](std::size_t i) {
            return points[i].*(curve.extrapolated) || points[i].outsideReferenceConditions;
        };
        // Indexed by the curve's landing flag, so 0 is take-off and 1 is landing; a temperature
        // counts as having no distance if either curve of that section lacks one there.
        for (std::size_t i = 0; i < points.size(); ++i)
            noDistanceAt[curve.landing][i] = noDistanceAt[curve.landing][i] || !distanceAt(i);
        // One series per stretch of segments alike: plain between two points from the tables, dotted
        // when either end is extrapolated. Neighbouring stretches share their boundary point.
        std::size_t first = 0;
        // Segments with an end lacking a distance are skipped. Otherwise the stretch grows while
        // the next segment has a distance and the same dotted state. Example: five points with
        // only point 3 dotted give a plain stretch 0–2 and a dotted one 2–4.
        while (first + 1 < points.size()) {
            if (!distanceAt(first) || !distanceAt(first + 1)) {
                ++first;
                continue;
            }
            const bool extrapolated = dottedAt(first) || dottedAt(first + 1);
            std::size_t end = first + 1;
            while (end + 1 < points.size() && distanceAt(end + 1)
                   && (dottedAt(end) || dottedAt(end + 1)) == extrapolated)
                ++end;
            QList<QPointF> stretch;
            stretch.reserve(static_cast<qsizetype>(end - first) + 1);
            for (std::size_t i = first; i <= end; ++i) {
                stretch.append(QPointF(points[i].temperature, points[i].*(curve.value)));
                highest = std::max(highest, points[i].*(curve.value));
            }
            curveDrawn[c] = true;
            auto* series = new QLineSeries;
            // Names such as "takeoffWithMarginExtrapolated" may repeat across stretches; the pens
            // come from the properties set below, not from the name.
            series->setObjectName(QStringLiteral("%1%2%3")
                                      .arg(curve.landing ? QStringLiteral("landing") : QStringLiteral("takeoff"))
                                      .arg(curve.margin ? QStringLiteral("WithMargin") : QString())
                                      .arg(extrapolated ? QStringLiteral("Extrapolated") : QString()));
            series->setProperty("curveLanding", curve.landing);
            series->setProperty("curveMargin", curve.margin);
            series->setProperty("curveExtrapolated", extrapolated);
            series->setName(curve.name);
            series->append(stretch);
            addSeries(series);
            // The next stretch starts at this boundary point; if the segment after it has no
            // distance, the skip above moves past it.
            first = end;
        }
    }

    // The runway lengths entered: a line each (one when both are the same), kept on the chart
    // when they are not far above the curves, which would flatten them.
    struct Runway {
        QString name;  ///< the series' name; "" for the line of both sections
        double length;
        std::optional<bool> landing;  ///< absent: both sections
    };
    std::vector<Runway> runways;
    const RunwayLengths& lengths = result.runwayLengths;
    const bool limitsShown = result.limits.has_value();
    if (limitsShown) {
        const bool takeoff = result.takeoffRunway.has_value();
        const bool landing = result.landingRunway.has_value();
        // Both sections with the same length share one line, whose missing section draws it grey
        // in applyColors.
        if (takeoff && landing && *lengths.takeoff == *lengths.landing)
            runways.push_back({QStringLiteral("runwayLength"), *lengths.takeoff, std::nullopt});
        else {
            if (takeoff)
                runways.push_back({QStringLiteral("runwayLengthTakeoff"), *lengths.takeoff, false});
            if (landing)
                runways.push_back({QStringLiteral("runwayLengthLanding"), *lengths.landing, true});
        }
    }
    // Runways beyond twice the highest curve (at least 100 m) are left out of the axis range.
    // Example: highest 600 m gives 1200, so a 1500 m runway does not stretch the axis.
    const double drawnUpTo = std::max(highest, 100.0) * 2.0;
    double runwayTop = 0.0;
    for (const Runway& runway : runways)
        if (runway.length <= drawnUpTo)
            runwayTop = std::max(runwayTop, runway.length);

    // The temperature entered: a vertical line and a point on each curve.
    const double entered = inputs.temperature;
    // Example: highest 600 and a 900 m runway give max(630, 100, 945) = 945 before nice numbers
    // round it. top is read afterwards so lines and marks use the final maximum.
    yAxis->setRange(0, std::max({highest * 1.05, 100.0, runwayTop * 1.05}));
    yAxis->applyNiceNumbers();
    const double top = yAxis->max();
    for (const Runway& runway : runways) {
        // A runway above the axis gets no line; its legend entry says it is above the chart
        // instead.
        if (runway.length > top)
            continue;
        auto* series = new QLineSeries;
        series->setObjectName(runway.name);
        // An invalid QVariant marks the line of both sections; the same property on the swatch
        // keeps the two pens alike.
        series->setProperty("runwaySection", runway.landing ? QVariant(*runway.landing) : QVariant());
        series->append(from, runway.length);
        series->append(to, runway.length);
        addSeries(series);
    }
    // Where each section's distance with margin stops fitting its runway: a mark up to the line.
    const auto limitMark = [&](bool landing, double length) {
        const RunwayLimit& limit = landing ? result.limits->landing.temperature : result.limits->takeoff.temperature;
        // Only a limit or a does-not-fit-now case with a value gets a mark, and only when its
        // runway line is drawn and the temperature lies on the axis.
        const bool marked = limit.value && (limit.kind == LimitKind::limit || limit.kind == LimitKind::doesNotFitNow);
        if (!marked || length > top || *limit.value < from || *limit.value > to)
            return;
        auto* mark = new QLineSeries;
        mark->setObjectName(landing ? QStringLiteral("limitMarkLanding") : QStringLiteral("limitMarkTakeoff"));
        mark->setProperty("runwaySection", landing);
        mark->setProperty("limitMark", true);
        // A vertical dotted segment from the axis up to the runway line, at the limit temperature.
        mark->append(*limit.value, 0);
        mark->append(*limit.value, length);
        addSeries(mark);
    };
    if (limitsShown) {
        if (result.takeoffRunway)
            limitMark(false, *lengths.takeoff);
        if (result.landingRunway)
            limitMark(true, *lengths.landing);
    }
    auto* line = new QLineSeries;
    line->setObjectName(QStringLiteral("currentTemperatureLine"));
    // Spans the full height, up to the nice-number maximum.
    line->append(entered, 0);
    line->append(entered, top);
    auto* marker = new QScatterSeries;
    marker->setObjectName(QStringLiteral("currentTemperatureMarker"));
    marker->setName(plain(entered) + QStringLiteral(" °C (saisie)"));
    marker->setMarkerSize(9);
    // The markers use the figures of the computed case at the exact temperature entered, not the
    // swept points; figures that are not distances get no marker.
    for (const double value : {result.detail.figures.takeoffDistanceWithMargin, result.detail.figures.takeoffDistance,
                               result.detail.figures.landingDistanceWithMargin, result.detail.figures.landingDistance})
        if (isDistance(value))
            marker->append(entered, value);
    addSeries(line);
    addSeries(marker);

    chart = new QChartView(plot);
    chart->setObjectName(QStringLiteral("temperatureChart"));
    chart->setRenderHint(QPainter::Antialiasing);
    chart->setMinimumHeight(220);

    // Where the figures leave the tables, named in words under the chart.
    const auto edgeText = [](const ExtrapolationEdges& edges) {
        const auto degrees = [](double t) { return QString::fromStdString(formatFixed(t, 1)) + QStringLiteral(" °C"); };
        if (edges.everywhere)
            return QStringLiteral("sur toute la plage");
        if (edges.below && edges.above)
            return QStringLiteral("sous ") + degrees(*edges.below) + QStringLiteral(" et au-dessus de ")
                   + degrees(*edges.above);
        if (edges.below)
            return QStringLiteral("sous ") + degrees(*edges.below);
        if (edges.above)
            return QStringLiteral("au-dessus de ") + degrees(*edges.above);
        return QString();
    };
    const QString takeoffEdges = edgeText(extrapolationEdges(*result.aircraft, inputs, points, false));
    const QString landingEdges = edgeText(extrapolationEdges(*result.aircraft, inputs, points, true));
    QString note;
    // One shared sentence when both sections leave the tables at the same temperatures, otherwise
    // a sentence per section.
    if (takeoffEdges == landingEdges && !takeoffEdges.isEmpty())
        note = QStringLiteral("Extrapolé (pointillés) ") + takeoffEdges + QStringLiteral(".");
    else {
        if (!takeoffEdges.isEmpty())
            note += QStringLiteral("Décollage extrapolé (pointillés) ") + takeoffEdges + QStringLiteral(". ");
        if (!landingEdges.isEmpty())
            note += QStringLiteral("Atterrissage extrapolé (pointillés) ") + landingEdges + QStringLiteral(".");
    }
    // Where no distance could be drawn, named in words as well.
    const auto noDistanceStretches = [&points](const std::vector<bool>& none) {
        // Every point lacking a distance reads as the whole range; otherwise each run of such
        // points is named. Example: none at -10, -9.5, -9 and 20 gives "de -10 à -9 °C, à 20 °C".
        if (std::all_of(none.begin(), none.end(), [](bool at) { return at; }))
            return QStringLiteral("sur toute la plage");
        QStringList stretches;
        // A non-breaking space keeps the number and its unit on one line.
        const auto degrees = [](double t) { return plain(t) + QStringLiteral("\u00a0°C"); };
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (!none[i])
                continue;
            std::size_t last = i;
            while (last + 1 < points.size() && none[last + 1])
                ++last;
            stretches << (i == last ? QStringLiteral("à ") + degrees(points[i].temperature)
                                    : QStringLiteral("de ") + plain(points[i].temperature) + QStringLiteral(" à ")
                                          + degrees(points[last].temperature));
            i = last;
        }
        return stretches.join(QStringLiteral(", "));
    };
    const QString noDistanceIntro = QStringLiteral("pas de distance (résultat négatif, nul ou infini), non tracé : ");
    const QString takeoffNone = noDistanceStretches(noDistanceAt[0]);
    const QString landingNone = noDistanceStretches(noDistanceAt[1]);
    QString noDistance;
    if (takeoffNone == landingNone && !takeoffNone.isEmpty())
        noDistance = QStringLiteral("P") + noDistanceIntro.mid(1) + takeoffNone + QStringLiteral(".");
    else {
        if (!takeoffNone.isEmpty())
            noDistance += QStringLiteral("Décollage : ") + noDistanceIntro + takeoffNone + QStringLiteral(". ");
        if (!landingNone.isEmpty())
            noDistance += QStringLiteral("Atterrissage : ") + noDistanceIntro + landingNone + QStringLiteral(".");
    }
    const QString intro = QStringLiteral("Passage 15 m à ") + plain(inputs.altitude) + QStringLiteral(" ft, ")
                          + plain(inputs.mass) + QStringLiteral(" kg, ") + windText(inputs.wind).toLower()
                          + QStringLiteral(", piste ") + choiceText(inputs.surface) + QStringLiteral(", ")
                          + choiceText(inputs.condition) + QStringLiteral(".");

    // Layout top to bottom: intro, chart (taking the spare height), legend, notes.
    setObjectName(QStringLiteral("chartPage"));
    auto* pageLayout = new QVBoxLayout(this);
    pageLayout->setContentsMargins(0, 0, metrics::spacing, 0);
    pageLayout->setSpacing(4);
    auto* introText = new DetailText(scale);
    introText->add(intro, Tone::muted);
    pageLayout->addWidget(introText);
    pageLayout->addWidget(chart, 1);
    legend = new QWidget;
    auto* legendLayout = new QGridLayout(legend);
    legendLayout->setContentsMargins(0, 0, 0, 0);
    legendLayout->setHorizontalSpacing(metrics::spacing);
    legendLayout->setVerticalSpacing(2);
    const QString legendNames[] = {QStringLiteral("Décollage avec marge"), QStringLiteral("Atterrissage avec marge"),
                                   QStringLiteral("Décollage"), QStringLiteral("Atterrissage")};
    // Two rows of two column pairs: even i is take-off and odd i landing, i below 2 is with
    // margin; each swatch sits in column 0 or 2 with its name to the right.
    for (int i = 0; i < 4; ++i) {
        auto* swatch = new QLabel;
        swatch->setProperty("curveLanding", i % 2 == 1);
        swatch->setProperty("curveMargin", i < 2);
        QLabel* name = plainLabel(QString(), legendNames[i]);
        name->setFont(scaledFont(textSize::caption, scale));
        // The legend names only the curves drawn; curves[] lists them in another order.
        const std::size_t curve = i < 2 ? std::size_t(i) * 2 : std::size_t(i - 2) * 2 + 1;
        // Example of the mapping: i = 1 (landing with margin) reads curveDrawn[2], and i = 2
        // (take-off) reads curveDrawn[1].
        swatch->setVisible(curveDrawn[curve]);
        name->setVisible(curveDrawn[curve]);
        legendLayout->addWidget(swatch, i / 2, (i % 2) * 2);
        legendLayout->addWidget(name, i / 2, (i % 2) * 2 + 1);
    }
    auto* enteredSwatch = new QLabel;
    enteredSwatch->setProperty("curveEntered", true);
    QLabel* enteredName = plainLabel(QStringLiteral("chartEnteredTemperature"),
                                     plain(entered) + QStringLiteral(" °C : la température saisie"));
    enteredName->setFont(scaledFont(textSize::caption, scale));
    // Row 2 holds the entered temperature; its text spans the three columns after the swatch.
    legendLayout->addWidget(enteredSwatch, 2, 0);
    legendLayout->addWidget(enteredName, 2, 1, 1, 3);
    // Each runway line and where its section's distance with margin stops fitting it.
    int legendRow = 3;
    // Runway entries start at row 3, one row each, in the order the lines were listed.
    for (const Runway& runway : runways) {
        const auto limitOf = [&](bool landing) {
            const SectionLimits& section = landing ? result.limits->landing : result.limits->takeoff;
            return temperatureLimitText(section.temperature, entered);
        };
        const QString length = frenchNumber(runway.length) + QStringLiteral("\u00a0m");
        QString text;
        // An empty section means the shared line, so both sections' temperature limits are
        // written.
        if (!runway.landing)
            text = QStringLiteral("Piste\u202f: ") + length + QStringLiteral(", au décollage ") + limitOf(false)
                   + QStringLiteral(", à l'atterrissage ") + limitOf(true);
        else
            text = (*runway.landing ? QStringLiteral("Piste à l'atterrissage\u202f: ")
                                    : QStringLiteral("Piste au décollage\u202f: "))
                   + length + QStringLiteral(", ") + limitOf(*runway.landing);
        if (runway.length > top)
            text += QStringLiteral(" (au-dessus du graphique)");
        auto* swatch = new QLabel;
        // The same section property as on the series, so runwayPen gives the swatch and its line
        // the same colour.
        swatch->setProperty("runwaySection", runway.landing ? QVariant(*runway.landing) : QVariant());
        swatch->setProperty("runwaySwatch", true);
        QLabel* name = plainLabel(runway.name + QStringLiteral("Legend"), text + QStringLiteral("."));
        name->setFont(scaledFont(textSize::caption, scale));
        name->setWordWrap(true);
        legendLayout->addWidget(swatch, legendRow, 0, Qt::AlignTop);
        legendLayout->addWidget(name, legendRow, 1, 1, 3);
        ++legendRow;
    }
    // The name columns take the extra width; the swatch columns keep their own size.
    legendLayout->setColumnStretch(1, 1);
    legendLayout->setColumnStretch(3, 1);
    pageLayout->addWidget(legend);
    auto* noteText = new DetailText(scale);
    noteText->setObjectName(QStringLiteral("chartNote"));
    // The no-distance warning comes first in the notes.
    if (!noDistance.isEmpty())
        noteText->add(noDistance.trimmed(), Tone::warning);
    // The reasons other than the tables hold over the whole range: said apart, not dotted for the wind.
    QStringList beyondTables;
    // An extrapolated wind correction holds over the whole range, so it is said in words instead
    // of dotting the curves.
    if (result.detail.windStatus == CalculationStatus::extrapolated)
        beyondTables << windOutsideText(*result.aircraft, inputs.wind)
                            + QStringLiteral("\u202f: correction de vent extrapolée sur toute la plage.");
    if (std::any_of(points.begin(), points.end(),
                    [](const TemperaturePoint& p) { return p.outsideReferenceConditions; })) {
        QString rule = referenceRuleText(*result.aircraft);
        // Capitalised as it starts a sentence here.
        rule[0] = rule[0].toUpper();
        beyondTables << rule + QStringLiteral("\u202f: ailleurs, valeurs extrapolées (pointillés).");
    }
    // The "all from the tables" line appears only when there is nothing else to say; the
    // extrapolation note follows any no-distance warning.
    if (note.isEmpty() && noDistance.isEmpty() && beyondTables.isEmpty())
        noteText->add(QStringLiteral("Toute la plage vient des tables."), Tone::muted);
    else if (!note.isEmpty())
        noteText->add(note.trimmed(), Tone::warning);
    for (const QString& reason : beyondTables)
        noteText->add(reason, Tone::warning, QStringLiteral("chartReason"));
    pageLayout->addWidget(noteText);
    // Runs last, since it colours the legend swatches and series built above.
    applyColors();
}

void TemperatureChartPage::applyColors()
{
    // Stops re-entry, e.g. if a change made here sends a PaletteChange back through changeEvent;
    // the flag makes that nested call return.
    if (applyingColors)
        return;
    applyingColors = true;
    const ThemeColors& c = currentColors();
    // Checked so that a page whose chart view is not set skips the chart and legend colouring.
    if (chart) {
        QChart* plot = chart->chart();
        plot->setBackgroundBrush(c.surface);
        plot->setPlotAreaBackgroundVisible(false);
        chart->setBackgroundBrush(c.surface);
        for (QAbstractAxis* axis : plot->axes()) {
            axis->setLabelsColor(c.onSurface);
            axis->setTitleBrush(c.onSurface);
            axis->setLinePenColor(c.outline);
            axis->setGridLineColor(c.outline);
        }
        const bool dark = currentThemeMode() == ThemeMode::dark;
        // Fixed per theme mode, lighter in dark mode, while the rest comes from the theme colours.
        const QColor takeoff = dark ? QColor(0x90, 0xCA, 0xF9) : QColor(0x15, 0x65, 0xC0);
        const QColor landing = dark ? QColor(0xA5, 0xD6, 0xA7) : QColor(0x2E, 0x7D, 0x32);
        const auto curvePen = [&](const QObject* item) {
            QPen pen(item->property("curveLanding").toBool() ? landing : takeoff);
            // Margin curves are drawn thicker (3 against 1.5) and extrapolated stretches dotted;
            // the flat caps let the dots end where the data ends.
            pen.setWidthF(item->property("curveMargin").toBool() ? 3.0 : 1.5);
            pen.setStyle(item->property("curveExtrapolated").toBool() ? Qt::DotLine : Qt::SolidLine);
            pen.setCapStyle(Qt::FlatCap);
            return pen;
        };
        // A runway in its section's colour, grey when it is both sections' one; dashed apart from the curves.
        const auto runwayPen = [&](const QObject* item) {
            const QVariant section = item->property("runwaySection");
            // An invalid section is the shared line, drawn in the text colour; otherwise the
            // section's own colour.
            QPen pen(!section.isValid() ? c.onSurface : section.toBool() ? landing : takeoff);
            pen.setWidthF(item->property("limitMark").toBool() ? 1.5 : 2.0);
            pen.setStyle(item->property("limitMark").toBool() ? Qt::DotLine : Qt::DashLine);
            return pen;
        };
        // The pixmap is sized in device pixels and tagged with the ratio, so a 28×12 swatch stays
        // sharp on high-density screens.
        const qreal dpr = devicePixelRatioF();
        for (QLabel* swatch : legend->findChildren<QLabel*>()) {
            // Labels with none of these properties are legend texts, which only need their text
            // colour.
            if (!swatch->property("curveMargin").isValid() && !swatch->property("curveEntered").isValid()
                && !swatch->property("runwaySwatch").isValid()) {
                setTextColor(swatch, c.onSurface);
                continue;
            }
            // Swatches are redrawn on each call so a theme change recolours them too.
            QPixmap picture(QSize(28, 12) * dpr);
            picture.setDevicePixelRatio(dpr);
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::Antialiasing);
            if (swatch->property("runwaySwatch").toBool()) {
                painter.setPen(runwayPen(swatch));
                painter.drawLine(QPointF(2, 6), QPointF(26, 6));
            } else if (swatch->property("curveEntered").toBool()) {
                painter.setPen(c.surface);
                painter.setBrush(c.marginText);
                painter.drawEllipse(QPointF(14, 6), 4.5, 4.5);
            } else {
                painter.setPen(curvePen(swatch));
                painter.drawLine(QPointF(2, 6), QPointF(26, 6));
            }
            painter.end();
            swatch->setPixmap(picture);
        }
        // Series are told apart by name or property, checked in this order: runway lines and limit
        // marks, the entered temperature's line, the scatter markers, and the remaining ones,
        // which are the curves.
        for (QAbstractSeries* abstract : plot->series()) {
            auto* series = qobject_cast<QXYSeries*>(abstract);
            if (!series)
                continue;
            // The "runwayLength" prefix matches the shared, take-off and landing runway names
            // alike.
            if (series->objectName().startsWith(QLatin1String("runwayLength"))
                || series->property("limitMark").toBool()) {
                series->setPen(runwayPen(series));
                continue;
            }
            if (series->objectName() == QStringLiteral("currentTemperatureLine")) {
                series->setPen(QPen(c.mutedText, 1, Qt::DashLine));
                continue;
            }
            if (auto* marker = qobject_cast<QScatterSeries*>(series)) {
                marker->setColor(c.marginText);
                marker->setBorderColor(c.surface);
                continue;
            }
            series->setPen(curvePen(series));
        }
    }
    applyingColors = false;
}

void TemperatureChartPage::changeEvent(QEvent* event)
{
    // A palette change, such as a theme switch, recolours the chart before the base class handles
    // the event.
    if (event->type() == QEvent::PaletteChange)
        applyColors();
    QWidget::changeEvent(event);
}

}  // namespace avelko
