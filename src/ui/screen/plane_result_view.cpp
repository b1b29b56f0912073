/*
 * Shows a calculation result as a vertically scrolling panel: either one of three centred
 * messages, or a body holding a status warning, takeoff and landing rows of value boxes, optional
 * runway and limit lines, and a notes card. Every widget is built once in the constructor and
 * afterwards only updated; build() chooses what to show from the result's outcome. The helpers
 * that change visibility or text set relayout only when something actually differs, and
 * settleLayout then runs the layouts in a single pass, only when needed. Colours come from
 * currentColors() and are reapplied on a palette change; the warning frame's colours also depend
 * on which warning is shown. Clicking a value box emits detailRequested with its section.
 */
#include "screen/plane_result_view.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QVBoxLayout>

#include "dialogs/result_wording.h"
#include "number_text.h"
#include "widgets/limit_line.h"
#include "widgets/limit_wording.h"
#include "widgets/runway_line.h"
#include "widgets/theme.h"
#include "widgets/tinted_frame.h"
#include "widgets/value_box.h"

namespace avelko {

namespace {

// Pixel size used both for the warning icon label and for the icon pixmaps made in applyColors.
constexpr int iconSize = 20;

/// Only the attributes set here are fixed; family and size still follow the screen (large text).
void setFontStyle(QWidget* widget, bool bold, bool italic = false)
{
    // Nothing is set to false: an attribute left unset stays inherited instead of being forced
    // off.
    QFont font;
    if (bold)
        font.setBold(true);
    if (italic)
        font.setItalic(true);
    widget->setFont(font);
}

// Plain figures end in " m"; the figures with margin use " m*", which sets them apart within the
// same row.
QString metres(double value) { return QString::fromStdString(formatWholeMetres(value)) + QStringLiteral(" m"); }

QString metresWithMargin(double value)
{
    return QString::fromStdString(formatWholeMetres(value)) + QStringLiteral(" m*");
}

}  // namespace

PlaneResultView::PlaneResultView(QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("resultView"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);

    // With widgetResizable set and the horizontal bar off, the content follows the viewport width
    // and only scrolls vertically.
    content = new QWidget;
    content->setObjectName(QStringLiteral("resultContent"));
    // The view paints its own background, so the tints always sit on a known colour.
    content->setBackgroundRole(QPalette::Window);
    content->setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(metrics::margin, metrics::margin, metrics::margin, metrics::margin);
    outer->setSpacing(0);

    missingDataText = plainLabel(QStringLiteral("missingDataText"), QStringLiteral("Données manquantes ou invalides."));
    missingDataText->setAlignment(Qt::AlignCenter);
    missingDataText->setWordWrap(true);
    // The three messages and the body each get stretch 1; showOnly leaves exactly one of them
    // visible, so that one fills the height.
    outer->addWidget(missingDataText, 1);

    noDataText = plainLabel(QStringLiteral("noDataText"), QStringLiteral("Données non disponibles."));
    noDataText->setAlignment(Qt::AlignCenter);
    noDataText->setWordWrap(true);
    setFontStyle(noDataText, true);
    outer->addWidget(noDataText, 1);

    notDistancesText =
        plainLabel(QStringLiteral("notDistancesText"),
                   QStringLiteral("Aucune distance valable : à ces valeurs, les tables de l'avion donnent un résultat "
                                  "qui n'est pas une distance (négatif, nul ou infini). Vérifiez les valeurs "
                                  "saisies."));
    notDistancesText->setAlignment(Qt::AlignCenter);
    notDistancesText->setWordWrap(true);
    setFontStyle(notDistancesText, true);
    outer->addWidget(notDistancesText, 1);

    body = new QWidget;
    body->setObjectName(QStringLiteral("resultBody"));
    bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(metrics::spacing);
    outer->addWidget(body, 1);

    // A fixed gap shown in place of the warning frame, so the spacing above the first title holds
    // when there is no warning.
    statusGap = new QWidget;
    statusGap->setObjectName(QStringLiteral("statusGap"));
    statusGap->setFixedHeight(metrics::spacing);
    bodyLayout->addWidget(statusGap);

    statusWarning = new TintedFrame;
    statusWarning->setObjectName(QStringLiteral("statusWarning"));
    auto* warningLayout = new QHBoxLayout(statusWarning);
    warningLayout->setContentsMargins(metrics::margin, metrics::spacing, metrics::margin, metrics::spacing);
    warningLayout->setSpacing(metrics::spacing);
    statusWarningIcon = plainLabel(QStringLiteral("statusWarningIcon"));
    statusWarningIcon->setFixedSize(iconSize, iconSize);
    statusWarningText = plainLabel(QStringLiteral("statusWarningText"));
    statusWarningText->setWordWrap(true);
    setFontStyle(statusWarningText, true);
    warningLayout->addWidget(statusWarningIcon, 0, Qt::AlignVCenter);
    warningLayout->addWidget(statusWarningText, 1);
    bodyLayout->addWidget(statusWarning);
    // Hidden until _buildStatusWarning finds a warning to show.
    statusWarning->hide();

    // The order of these calls is the vertical order in bodyLayout: title, roll row, distance row,
    // runway line, limit line, takeoff first, then landing.
    takeoffTitle = _buildSectionTitle(QStringLiteral("DÉCOLLAGE (Passage 15m)"));
    takeoffTitle->setObjectName(QStringLiteral("takeoffTitle"));
    _buildResultRow(Section::takeoff);
    _buildDualResultRow(Section::takeoff);
    takeoffRunway = _buildRunwayLine(Section::takeoff);
    takeoffLimit = _buildLimitLine(Section::takeoff);

    landingTitle = _buildSectionTitle(QStringLiteral("ATTERRISSAGE (Passage 15m)"));
    landingTitle->setObjectName(QStringLiteral("landingTitle"));
    _buildResultRow(Section::landing);
    _buildDualResultRow(Section::landing);
    landingRunway = _buildRunwayLine(Section::landing);
    landingLimit = _buildLimitLine(Section::landing);

    infoCard = new TintedFrame;
    infoCard->setObjectName(QStringLiteral("infoCard"));
    auto* cardLayout = new QVBoxLayout(infoCard);
    cardLayout->setContentsMargins(metrics::margin, metrics::margin, metrics::margin, metrics::margin);
    cardLayout->setSpacing(metrics::spacing / 2);
    notesTitle = plainLabel(QStringLiteral("notesTitle"), QStringLiteral("Notes et Corrections :"));
    setFontStyle(notesTitle, true);
    marginLine = plainLabel(QStringLiteral("marginLine"));
    setFontStyle(marginLine, false, true);
    windLine = plainLabel(QStringLiteral("windLine"));
    wetRunwayLine = plainLabel(QStringLiteral("wetRunwayLine"));
    setFontStyle(wetRunwayLine, false, true);
    flapsLine = plainLabel(QStringLiteral("flapsLine"));
    setFontStyle(flapsLine, false, true);
    // All five note lines wrap and share the card's tighter spacing (half of metrics::spacing).
    for (QLabel* line : {notesTitle, marginLine, windLine, wetRunwayLine, flapsLine}) {
        line->setWordWrap(true);
        cardLayout->addWidget(line);
    }
    // The final stretch keeps the card and rows at the top when the body is shorter than the
    // viewport.
    bodyLayout->addSpacing(metrics::spacing);
    bodyLayout->addWidget(infoCard);
    bodyLayout->addStretch(1);

    setWidget(content);
    // Colours come before build() so the icons exist when applyWarningColors sets them; the
    // default-constructed result gives the view its initial visible state.
    applyColors();
    build(CalculationResult{});
}

PlaneResultView::~PlaneResultView() = default;

void PlaneResultView::setResult(const CalculationResult& result) { build(result); }

// True only after a build() with figures, since showOnly(nullptr) is the only call that shows the
// body.
bool PlaneResultView::showsFigures() const { return !body->isHidden(); }

void PlaneResultView::connectDetail(ValueBox* box, Section section)
{
    // The section is captured by value, so every box reports the section it was built for.
    connect(box, &ValueBox::clicked, this, [this, section] { emit detailRequested(section); });
}

void PlaneResultView::changeEvent(QEvent* event)
{
    QScrollArea::changeEvent(event);
    // The base handling runs first; colours are then recomputed from currentColors() for the new
    // palette.
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

QLabel* PlaneResultView::_buildSectionTitle(const QString& text)
{
    // The title is created without an object name; the constructor sets it on the returned label.
    QLabel* title = plainLabel(QString(), text);
    setFontStyle(title, true);
    bodyLayout->addSpacing(metrics::spacing);
    bodyLayout->addWidget(title);
    return title;
}

void PlaneResultView::_buildResultRow(Section tint)
{
    const bool takeoff = tint == Section::takeoff;
    auto* row = new QHBoxLayout;
    row->setSpacing(metrics::spacing);
    QLabel* label = plainLabel(takeoff ? QStringLiteral("takeoffRollLabel") : QStringLiteral("landingRollLabel"),
                              QStringLiteral("Roulement"));
    const QString section = takeoff ? QStringLiteral("Décollage") : QStringLiteral("Atterrissage");
    auto* box = new ValueBox(takeoff ? QStringLiteral("resultTakeoffRoll") : QStringLiteral("resultLandingRoll"),
                             section + QStringLiteral(", roulement"));
    setFontStyle(box, true);
    connectDetail(box, tint);
    (takeoff ? takeoffRoll : landingRoll) = box;
    row->addWidget(label, 1);
    row->addWidget(box, 2);
    bodyLayout->addLayout(row);
}

void PlaneResultView::_buildDualResultRow(Section tint)
{
    const bool takeoff = tint == Section::takeoff;
    auto* row = new QHBoxLayout;
    row->setSpacing(metrics::spacing);
    QLabel* label = plainLabel(takeoff ? QStringLiteral("takeoffDistanceLabel") : QStringLiteral("landingDistanceLabel"),
                              QStringLiteral("Distance Totale"));
    label->setWordWrap(true);
    setFontStyle(label, true);
    const QString section = takeoff ? QStringLiteral("Décollage") : QStringLiteral("Atterrissage");
    auto* withMargin = new ValueBox(takeoff ? QStringLiteral("resultTakeoffDistanceWithMargin")
                                            : QStringLiteral("resultLandingDistanceWithMargin"),
                                    section + QStringLiteral(", distance totale avec marge"));
    auto* plain = new ValueBox(takeoff ? QStringLiteral("resultTakeoffDistance") : QStringLiteral("resultLandingDistance"),
                               section + QStringLiteral(", distance totale sans marge"));
    setFontStyle(withMargin, true);
    setFontStyle(plain, true);
    connectDetail(withMargin, tint);
    connectDetail(plain, tint);
    (takeoff ? takeoffDistanceWithMargin : landingDistanceWithMargin) = withMargin;
    (takeoff ? takeoffDistance : landingDistance) = plain;
    row->addWidget(label, 1);
    row->addWidget(withMargin, 1);
    row->addWidget(plain, 1);
    bodyLayout->addLayout(row);
}

RunwayLine* PlaneResultView::_buildRunwayLine(Section tint)
{
    const bool takeoff = tint == Section::takeoff;
    auto* line = new RunwayLine(takeoff ? QStringLiteral("takeoffRunwayLine") : QStringLiteral("landingRunwayLine"),
                                takeoff ? QStringLiteral("Décollage, piste") : QStringLiteral("Atterrissage, piste"));
    bodyLayout->addWidget(line);
    // Hidden until a result carries a runway margin for this section.
    line->hide();
    return line;
}

LimitLine* PlaneResultView::_buildLimitLine(Section tint)
{
    const bool takeoff = tint == Section::takeoff;
    auto* line = new LimitLine(takeoff ? QStringLiteral("takeoffLimitLine") : QStringLiteral("landingLimitLine"),
                               takeoff ? QStringLiteral("Décollage") : QStringLiteral("Atterrissage"));
    bodyLayout->addWidget(line);
    line->hide();
    return line;
}

void PlaneResultView::showLimitLine(LimitLine* line, const std::optional<RunwayMargin>& margin,
                                    const SectionLimits* limits, const PerformanceCase& inputs)
{
    // A limit line needs both a runway margin and limits; its text is rebuilt only in that case,
    // and relayout is set only if it differs.
    const bool shown = margin && limits;
    if (shown) {
        // Most keystrokes change a figure on as many lines: the panel needs no layout for it.
        if (line->setText(limitLineText(*limits, inputs)))
            relayout = true;
    }
    // Called in both cases, so a line whose margin or limits disappear is hidden again.
    setShown(line, shown);
}

void PlaneResultView::showRunwayLine(RunwayLine* line, const std::optional<RunwayMargin>& margin)
{
    // Without a margin the line is only hidden and keeps its previous margin until the next one
    // arrives.
    if (margin)
        line->setMargin(*margin);
    setShown(line, margin.has_value());
}

void PlaneResultView::showOnly(QLabel* text)
{
    // A null text means figures: all three messages are hidden and the body shown; a single
    // settleLayout follows every change.
    for (QLabel* label : {missingDataText, noDataText, notDistancesText})
        if (label != text)
            setShown(label, false);
    setShown(body, !text);
    if (text)
        setShown(text, true);
    settleLayout();
}

void PlaneResultView::build(const CalculationResult& result)
{
    using Outcome = CalculationResult::Outcome;
    // A missing aircraft and missing inputs share the same message; in these cases the hidden body
    // keeps its previous figures.
    switch (result.outcome) {
    case Outcome::noAircraft:
    case Outcome::missingInputs:
        showOnly(missingDataText);
        return;
    case Outcome::noData:
        showOnly(noDataText);
        return;
    case Outcome::notDistances:
        // A figure that is no distance is never shown as one, nor compared with the runway.
        showOnly(notDistancesText);
        return;
    case Outcome::figures:
        break;
    }

    // figures() is read only after the switch has confirmed the figures outcome.
    const CorrectedPerformance& r = result.figures();
    _buildStatusWarning(r.status, r.outsideReferenceConditions);
    const std::pair<ValueBox*, QString> figures[] = {
        {takeoffRoll, metres(r.takeoffRoll)},
        {takeoffDistanceWithMargin, metresWithMargin(r.takeoffDistanceWithMargin)},
        {takeoffDistance, metres(r.takeoffDistance)},
        {landingRoll, metres(r.landingRoll)},
        {landingDistanceWithMargin, metresWithMargin(r.landingDistanceWithMargin)},
        {landingDistance, metres(r.landingDistance)},
    };
    // Only a box whose text actually changed marks the layout as needing work.
    for (const auto& [box, text] : figures)
        if (box->setText(text))
            relayout = true;
    showRunwayLine(takeoffRunway, result.takeoffRunway);
    showRunwayLine(landingRunway, result.landingRunway);
    // Without limits both limit lines receive null and are hidden.
    const RunwayLimits* limits = result.limits ? &*result.limits : nullptr;
    showLimitLine(takeoffLimit, result.takeoffRunway, limits ? &limits->takeoff : nullptr, result.inputs);
    showLimitLine(landingLimit, result.landingRunway, limits ? &limits->landing : nullptr, result.inputs);
    _buildInfoCard(result);
    // Shows the body and settles the layout once, after all the updates above.
    showOnly(nullptr);
}

void PlaneResultView::setShown(QWidget* widget, bool shown)
{
    // Before the view is first shown every child counts as hidden: only an explicit state counts.
    if (widget->testAttribute(Qt::WA_WState_ExplicitShowHide) && widget->isHidden() == !shown)
        return;
    // For example, a label never shown or hidden explicitly goes through setVisible once even when
    // it already counts as hidden, and from then on its state is explicit.
    widget->setVisible(shown);
    relayout = true;
}

void PlaneResultView::setLabelText(QLabel* label, const QString& text)
{
    // An unchanged text neither touches the label nor asks for a layout.
    if (label->text() == text)
        return;
    label->setText(text);
    relayout = true;
}

void PlaneResultView::settleLayout()
{
    // Most keystrokes only change figures, which needs no layout at all.
    if (!relayout)
        return;
    // Cleared first, so the next build starts from a clean flag.
    relayout = false;
    // Nested layouts otherwise settle over several turns of the event loop, one level per turn,
    // and a paint in between would show a half-updated panel. Inside out, then the scroll area.
    for (QWidget* widget : {static_cast<QWidget*>(statusWarning), static_cast<QWidget*>(infoCard),
                            body, content})
        widget->layout()->activate();
    // Sent synchronously so the scroll area recomputes its range now instead of waiting for a
    // posted layout request.
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(this, &request);
}

void PlaneResultView::_buildStatusWarning(CalculationStatus status, bool outsideReferenceConditions)
{
    // A temporary result holding only the two status fields, used to ask the wording which warning
    // applies.
    CorrectedPerformance figures;
    figures.status = status;
    figures.outsideReferenceConditions = outsideReferenceConditions;
    const wording::ResultWarning warning = wording::resultWarningOf(figures);
    // Text and colours change only when the kind of warning changes; no text is set for none,
    // since the frame is hidden then.
    if (warning != shownWarning) {
        shownWarning = warning;
        if (warning != wording::ResultWarning::none)
            setLabelText(statusWarningText, wording::resultWarningText(warning));
        applyWarningColors();
    }
    // The gap and the warning frame exclude each other: exactly one of them is shown.
    setShown(statusGap, warning == wording::ResultWarning::none);
    setShown(statusWarning, warning != wording::ResultWarning::none);
}

void PlaneResultView::_buildInfoCard(const CalculationResult& result)
{
    // The margin and wind lines are always set; the wet-runway and flaps lines are shown only when
    // their wording is non-empty and keep their old text while hidden.
    setLabelText(marginLine, wording::marginNote(result));
    setLabelText(windLine, wording::windNote(result));
    const QString wet = wording::wetRunwayNote(result);
    if (!wet.isEmpty())
        setLabelText(wetRunwayLine, wet);
    setShown(wetRunwayLine, !wet.isEmpty());
    const QString flaps = wording::flapsNote(result);
    if (!flaps.isEmpty())
        setLabelText(flapsLine, flaps);
    setShown(flapsLine, !flaps.isEmpty());
}

void PlaneResultView::applyColors()
{
    const ThemeColors& c = currentColors();
    // The icon pixmaps are made at this ratio so they stay sharp on high-density screens.
    const qreal dpr = devicePixelRatioF();

    setTextColor(noDataText, c.error);
    setTextColor(notDistancesText, c.error);
    setTextColor(takeoffTitle, c.figureText);
    setTextColor(landingTitle, c.figureText);

    // The style draws the scroll bar's handle in the button colour, the cards' white, barely seen
    // on the page; in the grey of secondary text, the pilot sees that the notes go on below.
    QPalette bar = verticalScrollBar()->palette();
    bar.setColor(QPalette::Button, c.mutedText);
    verticalScrollBar()->setPalette(bar);

    // Plain boxes take their section's tint, while both boxes with margin share marginTint and
    // marginText whatever their section.
    for (ValueBox* box : {takeoffRoll, takeoffDistance})
        box->setFill(c.takeoffTint);
    for (ValueBox* box : {landingRoll, landingDistance})
        box->setFill(c.landingTint);
    for (ValueBox* box : {takeoffRoll, takeoffDistance, landingRoll, landingDistance})
        setTextColor(box, c.figureText);
    for (ValueBox* box : {takeoffDistanceWithMargin, landingDistanceWithMargin}) {
        box->setFill(c.marginTint);
        setTextColor(box, c.marginText);
    }

    takeoffRunway->setSectionColors(c.takeoffTint, c.takeoffText);
    landingRunway->setSectionColors(c.landingTint, c.landingText);
    setTextColor(takeoffLimit, c.figureText);
    setTextColor(landingLimit, c.figureText);

    infoCard->setColors(c.infoCardTint);
    setTextColor(marginLine, c.marginText);
    setTextColor(wetRunwayLine, c.figureText);
    setTextColor(flapsLine, c.figureText);

    const QSize size(iconSize, iconSize);
    // The icons are redrawn in the theme's colours, and applyWarningColors then puts the right one
    // in the warning label.
    warningIcon = themedIcon(QStringLiteral("warning"), c.warningRed).pixmap(size, dpr);
    infoIcon = themedIcon(QStringLiteral("info"), c.noteOrange).pixmap(size, dpr);
    applyWarningColors();
}

void PlaneResultView::applyWarningColors()
{
    const ThemeColors& c = currentColors();
    // Only the interpolated warning is shown as an orange note with the info icon; every other
    // warning uses the red fill and the warning icon.
    const bool note = shownWarning == wording::ResultWarning::interpolated;
    const QColor color = note ? c.noteOrange : c.warningRed;
    statusWarning->setColors(note ? c.noteOrangeFill : c.warningRedFill, color);
    setTextColor(statusWarningText, color);
    statusWarningIcon->setPixmap(note ? infoIcon : warningIcon);
}

}  // namespace avelko
