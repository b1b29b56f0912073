#include "plane_result_view.h"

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
#include <QVBoxLayout>

#include "number_text.h"
#include "performance_calculator_state.h"
#include "runway_line.h"
#include "theme.h"

namespace avelko {

namespace {

constexpr int iconSize = 20;
constexpr qreal boxRadius = 8;
constexpr qreal borderWidth = 1.5;

/// Rounded fill with an optional border, drawn under the widget's own content.
void paintTint(QPaintDevice* device, const QRect& rect, const QColor& fill, const QColor& border, qreal radius)
{
    if (!fill.isValid() && !border.isValid())
        return;
    QPainter painter(device);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal inset = border.isValid() ? borderWidth / 2 : 0;
    painter.setPen(border.isValid() ? QPen(border, borderWidth) : QPen(Qt::NoPen));
    painter.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    painter.drawRoundedRect(QRectF(rect).adjusted(inset, inset, -inset, -inset), radius, radius);
}

}  // namespace

/// @brief A card or framed box; fillColor is readable as a property so contrast can be checked.
class TintedFrame : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QColor fillColor READ fillColor)
public:
    using QFrame::QFrame;
    QColor fillColor() const { return fill; }
    void setColors(const QColor& newFill, const QColor& newBorder = QColor())
    {
        fill = newFill;
        border = newBorder;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        paintTint(this, rect(), fill, border, metrics::cardRadius);
        QFrame::paintEvent(event);
    }

private:
    QColor fill;
    QColor border;
};

/// @brief A figure on a rounded tint. Its size does not follow its text, so a new figure
/// repaints this box alone instead of laying out the whole panel again on every keystroke.
class ValueBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text)
    Q_PROPERTY(QColor fillColor READ fillColor)
public:
    /// @param spokenName what a screen reader says before the figure
    ValueBox(const QString& objectName, const QString& spokenName) : spokenName(spokenName)
    {
        setObjectName(objectName);
        setAccessibleName(spokenName);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // The way into the detail of the calculation: discreet, the figure itself.
        setCursor(Qt::PointingHandCursor);
        setToolTip(QStringLiteral("Détail du calcul (Ctrl+D)"));
    }

    QString text() const { return shown; }
    /// @return whether the box's size changed
    bool setText(const QString& text)
    {
        if (text == shown)
            return false;
        // Only a figure longer than the usual ones (or the one it replaces) changes the size.
        const bool resize = isLong(text) || isLong(shown);
        shown = text;
        // The star only points at the margin, which the spoken name already says.
        QString spoken = text;
        if (spoken.endsWith(u'*'))
            spoken.chop(1);
        setAccessibleName(spoken.isEmpty() ? spokenName : spokenName + QStringLiteral(" : ") + spoken);
        if (resize)
            updateGeometry();
        update();
        return resize;
    }

    QColor fillColor() const { return fill; }
    void setFill(const QColor& newFill)
    {
        fill = newFill;
        background = QPixmap();
        update();
    }

    QSize sizeHint() const override { return boxSize(textWidth(usualText())); }
    QSize minimumSizeHint() const override
    {
        return boxSize(std::max(textWidth(usualText()), isLong(shown) ? textWidth(shown) : 0));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The rounded tint is drawn once per size and colour; a keystroke only redraws the text.
        const qreal dpr = devicePixelRatioF();
        if (background.isNull() || background.size() != size() * dpr) {
            background = QPixmap(size() * dpr);
            background.setDevicePixelRatio(dpr);
            background.fill(Qt::transparent);
            paintTint(&background, rect(), fill, QColor(), boxRadius);
        }
        QPainter painter(this);
        painter.drawPixmap(0, 0, background);
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(rect(), Qt::AlignCenter, shown);
    }

    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::FontChange)
            updateGeometry();
        QWidget::changeEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            emit clicked();
        QWidget::mouseReleaseEvent(event);
    }

signals:
    void clicked();

private:
    static constexpr int padding = metrics::spacing;
    static QString usualText() { return QStringLiteral("0000 m*"); }
    static bool isLong(const QString& text) { return text.size() > usualText().size(); }
    int textWidth(const QString& text) const { return fontMetrics().horizontalAdvance(text); }
    QSize boxSize(int width) const { return {width + 2 * padding, fontMetrics().height() + 2 * padding}; }

    QString shown;
    QString spokenName;
    QColor fill;
    QPixmap background;
};

/// Only the attributes set here are fixed; family and size still follow the screen (large text).
void setFontStyle(QWidget* widget, bool bold, bool italic = false)
{
    QFont font;
    if (bold)
        font.setBold(true);
    if (italic)
        font.setItalic(true);
    widget->setFont(font);
}

QString metres(double value) { return QString::fromStdString(formatWholeMetres(value)) + QStringLiteral(" m"); }

QString metresWithMargin(double value)
{
    return QString::fromStdString(formatWholeMetres(value)) + QStringLiteral(" m*");
}

QString factor(double value) { return QString::fromStdString(formatFixed(value, 2)); }

// What a factor adds, in whole percent: "20" for 1.2 (0.19999999999999996 before rounding).
QString percentAdded(double factor) { return QString::number(std::lround((factor - 1.0) * 100.0)); }

PlaneResultView::PlaneResultView(QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("resultView"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);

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
    statusWarning->hide();

    takeoffTitle = _buildSectionTitle(QStringLiteral("DÉCOLLAGE (Passage 15m)"));
    takeoffTitle->setObjectName(QStringLiteral("takeoffTitle"));
    _buildResultRow(Section::takeoff);
    _buildDualResultRow(Section::takeoff);
    takeoffRunway = _buildRunwayLine(Section::takeoff);

    landingTitle = _buildSectionTitle(QStringLiteral("ATTERRISSAGE (Passage 15m)"));
    landingTitle->setObjectName(QStringLiteral("landingTitle"));
    _buildResultRow(Section::landing);
    _buildDualResultRow(Section::landing);
    landingRunway = _buildRunwayLine(Section::landing);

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
    for (QLabel* line : {notesTitle, marginLine, windLine, wetRunwayLine, flapsLine}) {
        line->setWordWrap(true);
        cardLayout->addWidget(line);
    }
    bodyLayout->addSpacing(metrics::spacing);
    bodyLayout->addWidget(infoCard);
    bodyLayout->addStretch(1);

    setWidget(content);
    applyColors();
    build();
}

PlaneResultView::~PlaneResultView() = default;

void PlaneResultView::setInputs(const ResultInputs& inputs)
{
    current = inputs;
    build();
}

const ResultInputs& PlaneResultView::inputs() const { return current; }

bool PlaneResultView::showsFigures() const { return !body->isHidden(); }

void PlaneResultView::connectDetail(ValueBox* box, Section section)
{
    connect(box, &ValueBox::clicked, this, [this, section] { emit detailRequested(section); });
}

void PlaneResultView::changeEvent(QEvent* event)
{
    QScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

QLabel* PlaneResultView::_buildSectionTitle(const QString& text)
{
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
    line->hide();
    return line;
}

void PlaneResultView::showRunwayLine(RunwayLine* line, double distanceWithMargin)
{
    const std::optional<RunwayMargin> margin =
        current.runwayLength ? runwayMargin(distanceWithMargin, *current.runwayLength) : std::nullopt;
    if (margin)
        line->setMargin(*margin);
    setShown(line, margin.has_value());
}

void PlaneResultView::build()
{
    const ResultInputs& in = current;
    const bool complete = in.aircraft && in.altitude && in.temperature && in.mass && in.wind;
    if (!complete) {
        setShown(body, false);
        setShown(noDataText, false);
        setShown(notDistancesText, false);
        setShown(missingDataText, true);
        settleLayout();
        return;
    }

    const CorrectedPerformance r = computeCorrectedPerformance(
        *in.aircraft, in.aircraftName.toStdString(), *in.altitude, *in.temperature, *in.mass, *in.wind,
        in.runwaySurface.toStdString(), in.runwayCondition.toStdString(), in.pilotLevel.toStdString());

    if (r.status == CalculationStatus::noData) {
        setShown(body, false);
        setShown(missingDataText, false);
        setShown(notDistancesText, false);
        setShown(noDataText, true);
        settleLayout();
        return;
    }
    // A figure that is no distance is never shown as one, nor compared with the runway.
    if (!figuresAreDistances(r)) {
        setShown(body, false);
        setShown(missingDataText, false);
        setShown(noDataText, false);
        setShown(notDistancesText, true);
        settleLayout();
        return;
    }

    _buildStatusWarning(r.status, r.outsideReferenceConditions);
    const std::pair<ValueBox*, QString> figures[] = {
        {takeoffRoll, metres(r.takeoffRoll)},
        {takeoffDistanceWithMargin, metresWithMargin(r.takeoffDistanceWithMargin)},
        {takeoffDistance, metres(r.takeoffDistance)},
        {landingRoll, metres(r.landingRoll)},
        {landingDistanceWithMargin, metresWithMargin(r.landingDistanceWithMargin)},
        {landingDistance, metres(r.landingDistance)},
    };
    for (const auto& [box, text] : figures)
        if (box->setText(text))
            relayout = true;
    showRunwayLine(takeoffRunway, r.takeoffDistanceWithMargin);
    showRunwayLine(landingRunway, r.landingDistanceWithMargin);
    marginFactor = r.marginFactor;
    _buildInfoCard(r.windFactorTakeoff, r.windFactorLanding);

    setShown(missingDataText, false);
    setShown(noDataText, false);
    setShown(notDistancesText, false);
    setShown(body, true);
    settleLayout();
}

void PlaneResultView::setShown(QWidget* widget, bool shown)
{
    // Before the view is first shown every child counts as hidden: only an explicit state counts.
    if (widget->testAttribute(Qt::WA_WState_ExplicitShowHide) && widget->isHidden() == !shown)
        return;
    widget->setVisible(shown);
    relayout = true;
}

void PlaneResultView::setLabelText(QLabel* label, const QString& text)
{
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
    relayout = false;
    // Nested layouts otherwise settle over several turns of the event loop, one level per turn,
    // and a paint in between would show a half-updated panel. Inside out, then the scroll area.
    for (QWidget* widget : {static_cast<QWidget*>(statusWarning), static_cast<QWidget*>(infoCard),
                            body, content})
        widget->layout()->activate();
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(this, &request);
}

void PlaneResultView::_buildStatusWarning(CalculationStatus status, bool outsideReferenceConditions)
{
    Warning warning = Warning::none;
    if (outsideReferenceConditions)
        warning = Warning::referenceConditions;
    else if (status == CalculationStatus::extrapolated)
        warning = Warning::extrapolated;
    else if (status == CalculationStatus::interpolated)
        warning = Warning::interpolated;

    if (warning != shownWarning) {
        shownWarning = warning;
        switch (warning) {
        case Warning::none:
            break;
        case Warning::referenceConditions:
            setLabelText(statusWarningText, QStringLiteral("Valeurs extrapolées."));
            break;
        case Warning::extrapolated:
            setLabelText(statusWarningText, QStringLiteral("EXTRAPOLATION : résultats calculés et imprécis."));
            break;
        case Warning::interpolated:
            setLabelText(statusWarningText, QStringLiteral("Note : Valeurs interpolées."));
            break;
        }
        applyWarningColors();
    }
    setShown(statusGap, warning == Warning::none);
    setShown(statusWarning, warning != Warning::none);
}

void PlaneResultView::_buildInfoCard(double windFactorTakeoff, double windFactorLanding)
{
    const ResultInputs& in = current;
    setLabelText(marginLine, QStringLiteral("(*) Distance majorée de ") + percentAdded(marginFactor) +
                                     QStringLiteral("% (Pilote ") + in.pilotLevel + QStringLiteral(")"));
    setLabelText(windLine, QStringLiteral("• Vent TO: x") + factor(windFactorTakeoff) +
                                   QStringLiteral(" | LD: x") + factor(windFactorLanding));

    const bool wet = in.runwayCondition == choiceText(runwayConditionWet);
    if (wet) {
        const WetRunwayFactors factors = wetRunwayFactorsFor(in.runwaySurface.toStdString());
        setLabelText(wetRunwayLine, QStringLiteral("• Piste ") + choiceText(runwayConditionWet) +
                                            QStringLiteral(" (") + in.runwaySurface + QStringLiteral(") : TO +") +
                                            percentAdded(factors.takeoff) + QStringLiteral("% | LD +") +
                                            percentAdded(factors.landing) + QStringLiteral("%"));
    }
    setShown(wetRunwayLine, wet);

    QString flaps;
    if (in.aircraftName == QStringLiteral("WT9 ULM"))
        flaps = QStringLiteral("• WT9 ULM : Décollage volets 15° (Flaps 1), Atterrissage volets 35° (Flaps 3)");
    else if (in.aircraftName == QStringLiteral("WT9 LSA"))
        flaps = QStringLiteral("• WT9 LSA : Décollage volets 15° (Flaps 1), Atterrissage volets 24° (Flaps 2)");
    if (!flaps.isEmpty())
        setLabelText(flapsLine, flaps);
    setShown(flapsLine, !flaps.isEmpty());
}

void PlaneResultView::applyColors()
{
    const ThemeColors& c = currentColors();
    const qreal dpr = devicePixelRatioF();

    setTextColor(noDataText, c.error);
    setTextColor(notDistancesText, c.error);
    setTextColor(takeoffTitle, c.figureText);
    setTextColor(landingTitle, c.figureText);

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

    infoCard->setColors(c.infoCardTint);
    setTextColor(marginLine, c.marginText);
    setTextColor(wetRunwayLine, c.figureText);
    setTextColor(flapsLine, c.figureText);

    const QSize size(iconSize, iconSize);
    warningIcon = themedIcon(QStringLiteral("warning"), c.warningRed).pixmap(size, dpr);
    infoIcon = themedIcon(QStringLiteral("info"), c.noteOrange).pixmap(size, dpr);
    applyWarningColors();
}

void PlaneResultView::applyWarningColors()
{
    const ThemeColors& c = currentColors();
    const bool note = shownWarning == Warning::interpolated;
    const QColor color = note ? c.noteOrange : c.warningRed;
    statusWarning->setColors(note ? c.noteOrangeFill : c.warningRedFill, color);
    setTextColor(statusWarningText, color);
    statusWarningIcon->setPixmap(note ? infoIcon : warningIcon);
}

}  // namespace avelko

#include "plane_result_view.moc"
