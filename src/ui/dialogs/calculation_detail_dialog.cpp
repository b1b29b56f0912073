#include "dialogs/calculation_detail_dialog.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

#include "number_text.h"
#include "widgets/theme.h"

namespace avelko {

namespace {

// ---------------------------------------------------------------------------------------------
// Texts

QString fromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// A key or an input as the pilot typed it: no trailing zeros ("2000", "-20", "5.5").
QString plain(double value)
{
    std::string text = formatFixed(value, 2);
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
    }
    if (text == "-0")
        text = "0";
    return QString::fromStdString(text);
}

QString signedPlain(double value) { return value > 0 ? QStringLiteral("+") + plain(value) : plain(value); }

// A figure before rounding: two decimals, more where two would hide that it is not whole (so
// that "345.00 m → 346 m" never shows).
QString precise(double value)
{
    int decimals = 2;
    std::string text = formatFixed(value, decimals);
    while (decimals < 6 && value != std::floor(value) && std::stod(text) == std::floor(std::stod(text))) {
        ++decimals;
        text = formatFixed(value, decimals);
    }
    return QString::fromStdString(text);
}

// The final figures, written as the result view writes them.
QString metres(double value) { return QString::fromStdString(formatWholeMetres(value)) + QStringLiteral(" m"); }
QString factorText(double value) { return QStringLiteral("×") + QString::fromStdString(formatFixed(value, 2)); }

QString unitOf(TableAxis axis)
{
    switch (axis) {
    case TableAxis::altitude:
        return QStringLiteral(" ft");
    case TableAxis::isaDeviation:
        return QStringLiteral(" °C");
    case TableAxis::mass:
        return QStringLiteral(" kg");
    }
    return {};
}

QString axisName(TableAxis axis)
{
    switch (axis) {
    case TableAxis::altitude:
        return QStringLiteral("Altitude");
    case TableAxis::isaDeviation:
        return QStringLiteral("Écart ISA");
    case TableAxis::mass:
        return QStringLiteral("Masse");
    }
    return {};
}

QString keyText(TableAxis axis, double key)
{
    return (axis == TableAxis::isaDeviation ? signedPlain(key) : plain(key)) + unitOf(axis);
}

QString tableName(TableKind kind)
{
    switch (kind) {
    case TableKind::takeoff:
        return QStringLiteral("table de décollage");
    case TableKind::takeoffHard:
        return QStringLiteral("table de décollage, piste en dur");
    case TableKind::takeoffGrass:
        return QStringLiteral("table de décollage, piste en herbe");
    case TableKind::landing:
        return QStringLiteral("table d'atterrissage");
    case TableKind::landingGrass:
        return QStringLiteral("table d'atterrissage, piste en herbe");
    }
    return {};
}

// How the keys of one step were used: "interpolation entre 0 et 2000 ft", "clé exacte"...
QString keysUsed(const InterpolationStep& step)
{
    const QString lower = keyText(step.axis, step.lowerKey);
    switch (step.status) {
    case CalculationStatus::exact:
        return QStringLiteral("clé exacte");
    case CalculationStatus::interpolated:
        return QStringLiteral("interpolation entre ") + lower + QStringLiteral(" et ")
               + keyText(step.axis, step.upperKey);
    case CalculationStatus::extrapolated:
        if (step.lowerKey == step.upperKey)
            return QStringLiteral("extrapolation, ") + keyText(step.axis, step.beyondEdge).remove(u'+')
                   + QStringLiteral(" au-delà de la seule clé (") + lower + QStringLiteral(")");
        return QStringLiteral("extrapolation, ") + keyText(step.axis, step.beyondEdge).remove(u'+')
               + QStringLiteral(" au-delà de la table, depuis ") + lower + QStringLiteral(" et ")
               + keyText(step.axis, step.upperKey);
    case CalculationStatus::noData:
        return QStringLiteral("pas de données");
    }
    return {};
}

// Where a step sits, for the steps under the altitude: "à 0 ft", "à 0 ft, écart ISA +10 °C".
QString placeOf(const InterpolationStep& step)
{
    QString place;
    if (step.axis != TableAxis::altitude)
        place = QStringLiteral(" à ") + keyText(TableAxis::altitude, step.altitudeKey);
    if (step.axis == TableAxis::mass)
        place += QStringLiteral(", écart ISA ") + keyText(TableAxis::isaDeviation, step.deviationKey);
    return place;
}

QString pair(const PerformanceEntry& entry)
{
    return precise(entry.roll) + QStringLiteral(" / ") + precise(entry.distance) + QStringLiteral(" m");
}

QString windText(double wind)
{
    if (wind > 0)
        return QStringLiteral("Vent de face ") + plain(wind) + QStringLiteral(" kt");
    if (wind < 0)
        return QStringLiteral("Vent arrière ") + plain(-wind) + QStringLiteral(" kt");
    return QStringLiteral("Vent nul");
}

// ---------------------------------------------------------------------------------------------
// Layout of a section page

using Tone = DetailText::Tone;

Tone toneOf(CalculationStatus status) { return status == CalculationStatus::extrapolated ? Tone::warning : Tone::body; }

// ---------------------------------------------------------------------------------------------
// Chart

CalculationDetail explain(const Aircraft& aircraft, PerformanceCase in, double temperature)
{
    in.temperature = temperature;
    return explainCorrectedPerformance(aircraft, in);
}

bool extrapolatedAt(const Aircraft& aircraft, const PerformanceCase& in, double temperature, bool landing)
{
    const CalculationDetail detail = explain(aircraft, in, temperature);
    return (landing ? detail.landing.status : detail.takeoff.status) == CalculationStatus::extrapolated;
}

// The temperature between a and b (statuses differ) where the status changes, to 0.01 °C.
double edgeBetween(const Aircraft& aircraft, const PerformanceCase& in, double a, double b, bool landing)
{
    const bool atA = extrapolatedAt(aircraft, in, a, landing);
    while (std::fabs(b - a) > 0.005) {
        const double middle = (a + b) / 2.0;
        (extrapolatedAt(aircraft, in, middle, landing) == atA ? a : b) = middle;
    }
    // The first temperature that is extrapolated, as the caption names it.
    return atA ? a : b;
}

constexpr double chartStep = 0.5;

}  // namespace

std::vector<TemperaturePoint> sweepTemperature(const Aircraft& aircraft, const PerformanceCase& inputs, double from,
                                               double to, double step)
{
    // Even steps no longer than asked, so that both ends are points of the sweep.
    const int intervals = std::max(1, static_cast<int>(std::ceil((to - from) / step - 1e-9)));
    std::vector<TemperaturePoint> points;
    points.reserve(static_cast<std::size_t>(intervals) + 1);
    for (int i = 0; i <= intervals; ++i) {
        const double temperature = i == intervals ? to : from + (to - from) * i / intervals;
        const CalculationDetail detail = explain(aircraft, inputs, temperature);
        TemperaturePoint point;
        point.temperature = temperature;
        point.takeoffDistance = detail.figures.takeoffDistance;
        point.takeoffDistanceWithMargin = detail.figures.takeoffDistanceWithMargin;
        point.landingDistance = detail.figures.landingDistance;
        point.landingDistanceWithMargin = detail.figures.landingDistanceWithMargin;
        point.takeoffExtrapolated = detail.takeoff.status == CalculationStatus::extrapolated;
        point.landingExtrapolated = detail.landing.status == CalculationStatus::extrapolated;
        points.push_back(point);
    }
    return points;
}

ExtrapolationEdges extrapolationEdges(const Aircraft& aircraft, const PerformanceCase& inputs,
                                      const std::vector<TemperaturePoint>& points, bool landing)
{
    ExtrapolationEdges edges;
    if (points.empty())
        return edges;
    const auto extrapolated = [landing](const TemperaturePoint& p) {
        return landing ? p.landingExtrapolated : p.takeoffExtrapolated;
    };
    edges.everywhere = std::all_of(points.begin(), points.end(), extrapolated);
    if (edges.everywhere)
        return edges;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const bool before = extrapolated(points[i - 1]);
        const bool after = extrapolated(points[i]);
        if (before && !after && !edges.below)
            edges.below = edgeBetween(aircraft, inputs, points[i - 1].temperature, points[i].temperature, landing);
        if (!before && after)
            edges.above = edgeBetween(aircraft, inputs, points[i - 1].temperature, points[i].temperature, landing);
    }
    return edges;
}

std::pair<double, double> chartTemperatureRange(double entered)
{
    return {std::min(-20.0, std::floor(entered)), std::max(45.0, std::ceil(entered))};
}

// ---------------------------------------------------------------------------------------------
// DetailText

DetailText::DetailText(double scale, QWidget* parent)
    : QWidget(parent),
      body(scaledFont(textSize::body, scale)),
      bold(body),
      caption(scaledFont(textSize::caption, scale))
{
    bold.setBold(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

void DetailText::add(const QString& text, Tone tone, const QString& role)
{
    all.push_back({text, tone, role, false});
    laidWidth = -1;
    layouts.clear();
    // Screen readers read the page as a whole.
    setAccessibleDescription(accessibleDescription().isEmpty() ? text : accessibleDescription() + u'\n' + text);
    updateGeometry();
}

void DetailText::heading(const QString& text)
{
    add(text, Tone::heading);
    all.back().gapBefore = true;
}

QStringList DetailText::texts(const QString& role) const
{
    QStringList found;
    for (const Line& line : all)
        if (line.role == role)
            found << line.text;
    return found;
}

void DetailText::layOut(int width) const
{
    if (width == laidWidth)
        return;
    laidWidth = width;
    // Shaped once; a new width only breaks the lines again.
    if (layouts.size() != all.size()) {
        layouts.clear();
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        for (const Line& line : all) {
            const QFont& font = line.tone == Tone::muted                                  ? caption
                                : line.tone == Tone::heading || line.tone == Tone::result ? bold
                                                                                          : body;
            auto layout = std::make_unique<QTextLayout>(line.text, font);
            layout->setTextOption(option);
            layout->setCacheEnabled(true);
            layouts.push_back(std::move(layout));
        }
    }
    qreal y = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (i > 0)
            y += all[i].gapBefore ? metrics::spacing + 4 : 4;
        QTextLayout& layout = *layouts[i];
        layout.beginLayout();
        for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
            row.setLineWidth(width);
            row.setPosition(QPointF(0, y));
            y += row.height();
        }
        layout.endLayout();
    }
    laidHeight = static_cast<int>(std::ceil(y));
}

int DetailText::heightForWidth(int width) const
{
    layOut(width);
    return laidHeight;
}

// Heights come from heightForWidth; the hints avoid laying the text out for widths never shown.
QSize DetailText::sizeHint() const
{
    const int wide = laidWidth > 0 ? laidWidth : std::max(width(), 200);
    return {wide, heightForWidth(wide)};
}

QSize DetailText::minimumSizeHint() const { return {100, 0}; }

void DetailText::paintEvent(QPaintEvent*)
{
    layOut(width());
    const ThemeColors& c = currentColors();
    QPainter painter(this);
    for (std::size_t i = 0; i < all.size(); ++i) {
        switch (all[i].tone) {
        case Tone::body:
            painter.setPen(c.onSurface);
            break;
        case Tone::muted:
            painter.setPen(c.mutedText);
            break;
        case Tone::heading:
            painter.setPen(c.figureText);
            break;
        case Tone::warning:
            painter.setPen(c.warningRed);
            break;
        case Tone::result:
            painter.setPen(c.marginText);
            break;
        }
        layouts[i]->draw(&painter, QPointF(0, 0));
    }
}

void DetailText::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

// ---------------------------------------------------------------------------------------------
// CalculationDetailDialog

CalculationDetailDialog::CalculationDetailDialog(QWidget* parent, const CalculationResult& result,
                                                 ResultSection section, double scale)
    : AppDialog(parent, QStringLiteral("Détail du calcul")), result(result), scale(scale)
{
    setObjectName(QStringLiteral("calculationDetailDialog"));

    tabs = new QTabBar;
    tabs->setObjectName(QStringLiteral("detailTabs"));
    tabs->addTab(QStringLiteral("Décollage"));
    tabs->addTab(QStringLiteral("Atterrissage"));
    tabs->addTab(QStringLiteral("Température"));
    tabs->setExpanding(true);
    tabs->setDrawBase(false);
    tabs->setFont(scaledFont(textSize::body, scale));

    // A page is built when first shown: the dialog opens at the cost of the page asked for.
    pages = new QStackedWidget;
    for (int i = 0; i < 3; ++i) {
        auto* holder = new QWidget;
        auto* holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(0, 0, 0, 0);
        pages->addWidget(holder);
    }
    connect(tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (isVisible())
            buildPage(index);
        pages->setCurrentIndex(index);
    });
    // Pages turn from the keyboard as in any tabbed window.
    const auto turn = [this](int by) {
        tabs->setCurrentIndex((tabs->currentIndex() + by + tabs->count()) % tabs->count());
    };
    for (const QKeySequence& next : {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)})
        connect(new QShortcut(next, this), &QShortcut::activated, this, [turn] { turn(1); });
    for (const QKeySequence& previous :
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageUp)})
        connect(new QShortcut(previous, this), &QShortcut::activated, this, [turn] { turn(-1); });

    QPushButton* closeButton = actionButton(QStringLiteral("Fermer"), QStringLiteral("closeButton"));
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    QVBoxLayout* layout = contentLayout();
    layout->addWidget(tabs);
    layout->addWidget(pages, 1);
    addButtonRow({closeButton});

    // As large as the window allows, up to a comfortable reading size.
    const QWidget* window = mainWindow();
    const QSize room = window ? window->size() - QSize(24, 48) : QSize(560, 640);
    resize(std::min(room.width(), 560), std::min(room.height(), 680));

    showPage(section == ResultSection::takeoff ? Page::takeoff : Page::landing);
}

void CalculationDetailDialog::showEvent(QShowEvent* event)
{
    // Only the page asked for by the time the dialog appears is built.
    buildPage(tabs->currentIndex());
    AppDialog::showEvent(event);
}

void CalculationDetailDialog::buildPage(int index)
{
    QLayout* holder = pages->widget(index)->layout();
    if (holder->count() > 0)
        return;
    const auto page = static_cast<Page>(index);
    holder->addWidget(page == Page::chart     ? buildChartPage()
                      : page == Page::landing ? buildSectionPage(ResultSection::landing)
                                              : buildSectionPage(ResultSection::takeoff));
    applyChartColors();
}

CalculationDetailDialog::Page CalculationDetailDialog::page() const { return static_cast<Page>(tabs->currentIndex()); }

void CalculationDetailDialog::showPage(Page page) { tabs->setCurrentIndex(static_cast<int>(page)); }

QWidget* CalculationDetailDialog::buildSectionPage(ResultSection section)
{
    const bool landing = section == ResultSection::landing;
    const CalculationDetail& detail = result.detail;
    const PerformanceCase& inputs = result.inputs;
    const SectionDetail& s = landing ? detail.landing : detail.takeoff;

    auto* page = new DetailText(scale);
    page->setObjectName(landing ? QStringLiteral("landingDetail") : QStringLiteral("takeoffDetail"));

    // The case and the table that answers it.
    QString table = tableName(s.lookup.table);
    table[0] = table[0].toUpper();
    page->add(table, Tone::heading, QStringLiteral("detailTable"));
    page->add(QStringLiteral("Altitude ") + plain(inputs.altitude) + QStringLiteral(" ft, température ")
                  + plain(inputs.temperature) + QStringLiteral(" °C (écart ISA ")
                  + keyText(TableAxis::isaDeviation, s.lookup.steps.isaDeviation) + QStringLiteral("), masse ")
                  + plain(inputs.mass) + QStringLiteral(" kg"),
              Tone::body);

    // The keys, then each interpolation in the order computed.
    page->heading(QStringLiteral("Lecture de la table"));
    page->add(QStringLiteral("roulement / passage 15 m"), Tone::muted);
    for (const InterpolationStep& step : s.lookup.steps.steps) {
        const Tone tone = toneOf(step.status);
        page->add(axisName(step.axis) + QStringLiteral(" ") + keyText(step.axis, step.value) + placeOf(step)
                      + QStringLiteral(" : ") + keysUsed(step),
                  tone, QStringLiteral("detailStep"));
        QString figures = keyText(step.axis, step.lowerKey) + QStringLiteral(" : ") + pair(step.lower);
        if (step.lowerKey != step.upperKey)
            figures +=
                QStringLiteral("   ") + keyText(step.axis, step.upperKey) + QStringLiteral(" : ") + pair(step.upper);
        figures += QStringLiteral("   → ") + pair(step.result);
        page->add(figures, Tone::muted);
    }

    // The factors, in the order applied.
    page->heading(QStringLiteral("Corrections"));
    const QString start = s.lookup.grassFactor ? QStringLiteral("Lu dans la table : ") : QStringLiteral("Départ : ");
    page->add(start + pair(s.lookup.tableResult.entry), Tone::body);
    if (s.lookup.grassFactor)
        page->add(QStringLiteral("Herbe (coefficient de l'avion) ") + factorText(*s.lookup.grassFactor)
                      + QStringLiteral(" → ") + pair(s.raw.entry),
                  Tone::body, QStringLiteral("detailCorrection"));
    for (const CorrectionStep& step : s.corrections) {
        switch (step.kind) {
        case CorrectionKind::wind:
            page->add(windText(inputs.wind) + QStringLiteral(" ") + factorText(step.factor) + QStringLiteral(" → ")
                          + pair(step.after),
                      toneOf(detail.windStatus), QStringLiteral("detailCorrection"));
            break;
        case CorrectionKind::wetRunway:
            page->add(QStringLiteral("Piste ") + choiceText(RunwayCondition::wet) + QStringLiteral(" (")
                          + choiceText(inputs.surface) + QStringLiteral(") ") + factorText(step.factor)
                          + QStringLiteral(" → ") + pair(step.after),
                      Tone::body, QStringLiteral("detailCorrection"));
            break;
        case CorrectionKind::margin:
            page->add(QStringLiteral("Marge pilote (") + choiceText(inputs.pilotLevel) + QStringLiteral(") ")
                          + factorText(step.factor) + QStringLiteral(" sur le passage 15 m → ")
                          + precise(step.after.distance) + QStringLiteral(" m"),
                      Tone::body, QStringLiteral("detailCorrection"));
            break;
        }
    }

    // The figures, before and after rounding up, as the screen shows them.
    page->heading(QStringLiteral("Résultat"));
    page->add(QStringLiteral("Roulement : ") + precise(s.roll) + QStringLiteral(" m → ") + metres(s.roll), Tone::result,
              QStringLiteral("detailResult"));
    page->add(QStringLiteral("Distance totale : ") + precise(s.distance) + QStringLiteral(" m → ") + metres(s.distance),
              Tone::result, QStringLiteral("detailResult"));
    page->add(QStringLiteral("Avec marge : ") + precise(s.distanceWithMargin) + QStringLiteral(" m → ")
                  + metres(s.distanceWithMargin) + QStringLiteral("*"),
              Tone::result, QStringLiteral("detailResult"));
    if (s.status == CalculationStatus::extrapolated)
        page->add(QStringLiteral("Les lignes en rouge sont extrapolées : hors des tables du constructeur."),
                  Tone::warning, QStringLiteral("detailExtrapolationNote"));

    // In a box of its own, whose layout gives the scroll area the page's height for its width.
    auto* box = new QWidget;
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, metrics::spacing, 0);
    boxLayout->addWidget(page);
    boxLayout->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(box);
    scroll->viewport()->setAutoFillBackground(false);
    box->setAutoFillBackground(false);
    return scroll;
}

QWidget* CalculationDetailDialog::buildChartPage()
{
    const PerformanceCase& inputs = result.inputs;
    const auto [from, to] = chartTemperatureRange(inputs.temperature);
    const std::vector<TemperaturePoint> points = sweepTemperature(*result.aircraft, inputs, from, to, chartStep);

    auto* plot = new QChart;
    plot->setMargins(QMargins(0, 0, 0, 0));
    plot->setBackgroundRoundness(0);
    // The legend is drawn under the chart by the dialog: Qt's would cut the names at this width.
    plot->legend()->hide();

    auto* xAxis = new QValueAxis;
    xAxis->setObjectName(QStringLiteral("temperatureAxis"));
    xAxis->setTitleText(QStringLiteral("Température (°C)"));
    xAxis->setRange(from, to);
    xAxis->setLabelFormat(QStringLiteral("%d"));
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

    double highest = 0.0;
    struct Curve {
        QString name;
        double TemperaturePoint::*value;
        bool TemperaturePoint::*extrapolated;
        bool landing;
        bool margin;
    };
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
        plot->addSeries(series);
        series->attachAxis(xAxis);
        series->attachAxis(yAxis);
    };
    // Temperatures where a curve gives no distance (below zero, zero or not finite): not drawn.
    std::vector<bool> noDistanceAt[2] = {std::vector<bool>(points.size()), std::vector<bool>(points.size())};
    bool curveDrawn[std::size(curves)] = {};
    for (std::size_t c = 0; c < std::size(curves); ++c) {
        const Curve& curve = curves[c];
        const auto distanceAt = [&](std::size_t i) { return isDistance(points[i].*(curve.value)); };
        // One series per stretch: a stretch from the tables is drawn plain, an extrapolated one dotted.
        // Neighbouring stretches share their boundary point so the curve stays whole.
        std::size_t first = 0;
        while (first < points.size()) {
            if (!distanceAt(first)) {
                noDistanceAt[curve.landing][first] = true;
                ++first;
                continue;
            }
            const bool extrapolated = points[first].*(curve.extrapolated);
            std::size_t end = first;
            while (end < points.size() && distanceAt(end) && points[end].*(curve.extrapolated) == extrapolated)
                ++end;
            QList<QPointF> stretch;
            stretch.reserve(static_cast<qsizetype>(end - first) + 1);
            for (std::size_t i = first > 0 && distanceAt(first - 1) ? first - 1 : first; i < end; ++i) {
                stretch.append(QPointF(points[i].temperature, points[i].*(curve.value)));
                highest = std::max(highest, points[i].*(curve.value));
            }
            curveDrawn[c] = true;
            auto* series = new QLineSeries;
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
            first = end;
        }
    }

    // The temperature entered: a vertical line and a point on each curve.
    const double entered = inputs.temperature;
    yAxis->setRange(0, std::max(highest * 1.05, 100.0));
    yAxis->applyNiceNumbers();
    const double top = yAxis->max();
    auto* line = new QLineSeries;
    line->setObjectName(QStringLiteral("currentTemperatureLine"));
    line->append(entered, 0);
    line->append(entered, top);
    auto* marker = new QScatterSeries;
    marker->setObjectName(QStringLiteral("currentTemperatureMarker"));
    marker->setName(plain(entered) + QStringLiteral(" °C (saisie)"));
    marker->setMarkerSize(9);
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
        if (std::all_of(none.begin(), none.end(), [](bool at) { return at; }))
            return QStringLiteral("sur toute la plage");
        QStringList stretches;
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

    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("chartPage"));
    auto* pageLayout = new QVBoxLayout(page);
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
    for (int i = 0; i < 4; ++i) {
        auto* swatch = new QLabel;
        swatch->setProperty("curveLanding", i % 2 == 1);
        swatch->setProperty("curveMargin", i < 2);
        QLabel* name = plainLabel(QString(), legendNames[i]);
        name->setFont(scaledFont(textSize::caption, scale));
        // The legend names only the curves drawn; curves[] lists them in another order.
        const std::size_t curve = i < 2 ? std::size_t(i) * 2 : std::size_t(i - 2) * 2 + 1;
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
    legendLayout->addWidget(enteredSwatch, 2, 0);
    legendLayout->addWidget(enteredName, 2, 1, 1, 3);
    legendLayout->setColumnStretch(1, 1);
    legendLayout->setColumnStretch(3, 1);
    pageLayout->addWidget(legend);
    auto* noteText = new DetailText(scale);
    noteText->setObjectName(QStringLiteral("chartNote"));
    if (!noDistance.isEmpty())
        noteText->add(noDistance.trimmed(), Tone::warning);
    if (note.isEmpty() && noDistance.isEmpty())
        noteText->add(QStringLiteral("Toute la plage vient des tables."), Tone::muted);
    else if (!note.isEmpty())
        noteText->add(note.trimmed(), Tone::warning);
    pageLayout->addWidget(noteText);
    return page;
}

void CalculationDetailDialog::applyChartColors()
{
    if (applyingColors)
        return;
    applyingColors = true;
    const ThemeColors& c = currentColors();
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
        const QColor takeoff = dark ? QColor(0x90, 0xCA, 0xF9) : QColor(0x15, 0x65, 0xC0);
        const QColor landing = dark ? QColor(0xA5, 0xD6, 0xA7) : QColor(0x2E, 0x7D, 0x32);
        const auto curvePen = [&](const QObject* item) {
            QPen pen(item->property("curveLanding").toBool() ? landing : takeoff);
            pen.setWidthF(item->property("curveMargin").toBool() ? 3.0 : 1.5);
            pen.setStyle(item->property("curveExtrapolated").toBool() ? Qt::DotLine : Qt::SolidLine);
            pen.setCapStyle(Qt::FlatCap);
            return pen;
        };
        const qreal dpr = devicePixelRatioF();
        for (QLabel* swatch : legend->findChildren<QLabel*>()) {
            if (!swatch->property("curveMargin").isValid() && !swatch->property("curveEntered").isValid()) {
                setTextColor(swatch, c.onSurface);
                continue;
            }
            QPixmap picture(QSize(28, 12) * dpr);
            picture.setDevicePixelRatio(dpr);
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::Antialiasing);
            if (swatch->property("curveEntered").toBool()) {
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
        for (QAbstractSeries* abstract : plot->series()) {
            auto* series = qobject_cast<QXYSeries*>(abstract);
            if (!series)
                continue;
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

void CalculationDetailDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        applyChartColors();
    AppDialog::changeEvent(event);
}

}  // namespace avelko
