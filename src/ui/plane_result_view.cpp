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
#include <QPainter>
#include <QPaintEvent>
#include <QPixmap>
#include <QVBoxLayout>

#include "number_text.h"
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

QString choiceText(std::string_view choice)
{
    return QString::fromUtf8(choice.data(), static_cast<qsizetype>(choice.size()));
}

// What a factor adds, in whole percent: "20" for 1.2 (0.19999999999999996 before rounding).
QString percentAdded(double factor) { return QString::number(std::lround((factor - 1.0) * 100.0)); }

}  // namespace

struct PlaneResultView::Widgets {
    QWidget* content = nullptr;
    QLabel* missingDataText = nullptr;
    QLabel* noDataText = nullptr;
    QWidget* body = nullptr;

    QWidget* statusGap = nullptr;
    TintedFrame* statusWarning = nullptr;
    QLabel* statusWarningIcon = nullptr;
    QLabel* statusWarningText = nullptr;
    Warning warning = Warning::none;

    QLabel* takeoffTitle = nullptr;
    QLabel* landingTitle = nullptr;
    ValueBox* takeoffRoll = nullptr;
    ValueBox* takeoffDistanceWithMargin = nullptr;
    ValueBox* takeoffDistance = nullptr;
    ValueBox* landingRoll = nullptr;
    ValueBox* landingDistanceWithMargin = nullptr;
    ValueBox* landingDistance = nullptr;

    TintedFrame* infoCard = nullptr;
    QLabel* notesTitle = nullptr;
    QLabel* marginLine = nullptr;
    QLabel* windLine = nullptr;
    QLabel* wetRunwayLine = nullptr;
    QLabel* flapsLine = nullptr;
    double marginFactor = marginFactorExperienced;  ///< the margin of the figures shown

    QVBoxLayout* bodyLayout = nullptr;
    bool relayout = true;  ///< something changed size or visibility since the last layout
    QPixmap warningIcon;
    QPixmap infoIcon;
};

PlaneResultView::PlaneResultView(QWidget* parent) : QScrollArea(parent), ui(std::make_unique<Widgets>())
{
    setObjectName(QStringLiteral("resultView"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);

    ui->content = new QWidget;
    ui->content->setObjectName(QStringLiteral("resultContent"));
    // The view paints its own background, so the tints always sit on a known colour.
    ui->content->setBackgroundRole(QPalette::Window);
    ui->content->setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(ui->content);
    outer->setContentsMargins(metrics::margin, metrics::margin, metrics::margin, metrics::margin);
    outer->setSpacing(0);

    ui->missingDataText = plainLabel(QStringLiteral("missingDataText"), QStringLiteral("Données manquantes ou invalides."));
    ui->missingDataText->setAlignment(Qt::AlignCenter);
    ui->missingDataText->setWordWrap(true);
    outer->addWidget(ui->missingDataText, 1);

    ui->noDataText = plainLabel(QStringLiteral("noDataText"), QStringLiteral("Données non disponibles."));
    ui->noDataText->setAlignment(Qt::AlignCenter);
    ui->noDataText->setWordWrap(true);
    setFontStyle(ui->noDataText, true);
    outer->addWidget(ui->noDataText, 1);

    ui->body = new QWidget;
    ui->body->setObjectName(QStringLiteral("resultBody"));
    ui->bodyLayout = new QVBoxLayout(ui->body);
    ui->bodyLayout->setContentsMargins(0, 0, 0, 0);
    ui->bodyLayout->setSpacing(metrics::spacing);
    outer->addWidget(ui->body, 1);

    ui->statusGap = new QWidget;
    ui->statusGap->setObjectName(QStringLiteral("statusGap"));
    ui->statusGap->setFixedHeight(metrics::spacing);
    ui->bodyLayout->addWidget(ui->statusGap);

    ui->statusWarning = new TintedFrame;
    ui->statusWarning->setObjectName(QStringLiteral("statusWarning"));
    auto* warningLayout = new QHBoxLayout(ui->statusWarning);
    warningLayout->setContentsMargins(metrics::margin, metrics::spacing, metrics::margin, metrics::spacing);
    warningLayout->setSpacing(metrics::spacing);
    ui->statusWarningIcon = plainLabel(QStringLiteral("statusWarningIcon"));
    ui->statusWarningIcon->setFixedSize(iconSize, iconSize);
    ui->statusWarningText = plainLabel(QStringLiteral("statusWarningText"));
    ui->statusWarningText->setWordWrap(true);
    setFontStyle(ui->statusWarningText, true);
    warningLayout->addWidget(ui->statusWarningIcon, 0, Qt::AlignVCenter);
    warningLayout->addWidget(ui->statusWarningText, 1);
    ui->bodyLayout->addWidget(ui->statusWarning);
    ui->statusWarning->hide();

    ui->takeoffTitle = _buildSectionTitle(QStringLiteral("DÉCOLLAGE (Passage 15m)"));
    ui->takeoffTitle->setObjectName(QStringLiteral("takeoffTitle"));
    _buildResultRow(Section::takeoff);
    _buildDualResultRow(Section::takeoff);

    ui->landingTitle = _buildSectionTitle(QStringLiteral("ATTERRISSAGE (Passage 15m)"));
    ui->landingTitle->setObjectName(QStringLiteral("landingTitle"));
    _buildResultRow(Section::landing);
    _buildDualResultRow(Section::landing);

    ui->infoCard = new TintedFrame;
    ui->infoCard->setObjectName(QStringLiteral("infoCard"));
    auto* cardLayout = new QVBoxLayout(ui->infoCard);
    cardLayout->setContentsMargins(metrics::margin, metrics::margin, metrics::margin, metrics::margin);
    cardLayout->setSpacing(metrics::spacing / 2);
    ui->notesTitle = plainLabel(QStringLiteral("notesTitle"), QStringLiteral("Notes et Corrections :"));
    setFontStyle(ui->notesTitle, true);
    ui->marginLine = plainLabel(QStringLiteral("marginLine"));
    setFontStyle(ui->marginLine, false, true);
    ui->windLine = plainLabel(QStringLiteral("windLine"));
    ui->wetRunwayLine = plainLabel(QStringLiteral("wetRunwayLine"));
    setFontStyle(ui->wetRunwayLine, false, true);
    ui->flapsLine = plainLabel(QStringLiteral("flapsLine"));
    setFontStyle(ui->flapsLine, false, true);
    for (QLabel* line : {ui->notesTitle, ui->marginLine, ui->windLine, ui->wetRunwayLine, ui->flapsLine}) {
        line->setWordWrap(true);
        cardLayout->addWidget(line);
    }
    ui->bodyLayout->addSpacing(metrics::spacing);
    ui->bodyLayout->addWidget(ui->infoCard);
    ui->bodyLayout->addStretch(1);

    setWidget(ui->content);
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
    ui->bodyLayout->addSpacing(metrics::spacing);
    ui->bodyLayout->addWidget(title);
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
    (takeoff ? ui->takeoffRoll : ui->landingRoll) = box;
    row->addWidget(label, 1);
    row->addWidget(box, 2);
    ui->bodyLayout->addLayout(row);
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
    (takeoff ? ui->takeoffDistanceWithMargin : ui->landingDistanceWithMargin) = withMargin;
    (takeoff ? ui->takeoffDistance : ui->landingDistance) = plain;
    row->addWidget(label, 1);
    row->addWidget(withMargin, 1);
    row->addWidget(plain, 1);
    ui->bodyLayout->addLayout(row);
}

void PlaneResultView::build()
{
    const ResultInputs& in = current;
    const bool complete = in.aircraft && in.altitude && in.temperature && in.mass && in.wind;
    if (!complete) {
        setShown(ui->body, false);
        setShown(ui->noDataText, false);
        setShown(ui->missingDataText, true);
        settleLayout();
        return;
    }

    const CorrectedPerformance r = computeCorrectedPerformance(
        *in.aircraft, in.aircraftName.toStdString(), *in.altitude, *in.temperature, *in.mass, *in.wind,
        in.runwaySurface.toStdString(), in.runwayCondition.toStdString(), in.pilotLevel.toStdString());

    if (r.status == CalculationStatus::noData) {
        setShown(ui->body, false);
        setShown(ui->missingDataText, false);
        setShown(ui->noDataText, true);
        settleLayout();
        return;
    }

    _buildStatusWarning(r.status, r.outsideReferenceConditions);
    const std::pair<ValueBox*, QString> figures[] = {
        {ui->takeoffRoll, metres(r.takeoffRoll)},
        {ui->takeoffDistanceWithMargin, metresWithMargin(r.takeoffDistanceWithMargin)},
        {ui->takeoffDistance, metres(r.takeoffDistance)},
        {ui->landingRoll, metres(r.landingRoll)},
        {ui->landingDistanceWithMargin, metresWithMargin(r.landingDistanceWithMargin)},
        {ui->landingDistance, metres(r.landingDistance)},
    };
    for (const auto& [box, text] : figures)
        if (box->setText(text))
            ui->relayout = true;
    ui->marginFactor = r.marginFactor;
    _buildInfoCard(r.windFactorTakeoff, r.windFactorLanding);

    setShown(ui->missingDataText, false);
    setShown(ui->noDataText, false);
    setShown(ui->body, true);
    settleLayout();
}

void PlaneResultView::setShown(QWidget* widget, bool shown)
{
    // Before the view is first shown every child counts as hidden: only an explicit state counts.
    if (widget->testAttribute(Qt::WA_WState_ExplicitShowHide) && widget->isHidden() == !shown)
        return;
    widget->setVisible(shown);
    ui->relayout = true;
}

void PlaneResultView::setLabelText(QLabel* label, const QString& text)
{
    if (label->text() == text)
        return;
    label->setText(text);
    ui->relayout = true;
}

void PlaneResultView::settleLayout()
{
    // Most keystrokes only change figures, which needs no layout at all.
    if (!ui->relayout)
        return;
    ui->relayout = false;
    // Nested layouts otherwise settle over several turns of the event loop, one level per turn,
    // and a paint in between would show a half-updated panel. Inside out, then the scroll area.
    for (QWidget* widget : {static_cast<QWidget*>(ui->statusWarning), static_cast<QWidget*>(ui->infoCard),
                            ui->body, ui->content})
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

    if (warning != ui->warning) {
        ui->warning = warning;
        switch (warning) {
        case Warning::none:
            break;
        case Warning::referenceConditions:
            setLabelText(ui->statusWarningText, QStringLiteral("Valeurs extrapolées."));
            break;
        case Warning::extrapolated:
            setLabelText(ui->statusWarningText, QStringLiteral("EXTRAPOLATION : résultats calculés et imprécis."));
            break;
        case Warning::interpolated:
            setLabelText(ui->statusWarningText, QStringLiteral("Note : Valeurs interpolées."));
            break;
        }
        applyWarningColors();
    }
    setShown(ui->statusGap, warning == Warning::none);
    setShown(ui->statusWarning, warning != Warning::none);
}

void PlaneResultView::_buildInfoCard(double windFactorTakeoff, double windFactorLanding)
{
    const ResultInputs& in = current;
    setLabelText(ui->marginLine, QStringLiteral("(*) Distance majorée de ") + percentAdded(ui->marginFactor) +
                                     QStringLiteral("% (Pilote ") + in.pilotLevel + QStringLiteral(")"));
    setLabelText(ui->windLine, QStringLiteral("• Vent TO: x") + factor(windFactorTakeoff) +
                                   QStringLiteral(" | LD: x") + factor(windFactorLanding));

    const bool wet = in.runwayCondition == choiceText(runwayConditionWet);
    if (wet) {
        const WetRunwayFactors factors = wetRunwayFactorsFor(in.runwaySurface.toStdString());
        setLabelText(ui->wetRunwayLine, QStringLiteral("• Piste ") + choiceText(runwayConditionWet) +
                                            QStringLiteral(" (") + in.runwaySurface + QStringLiteral(") : TO +") +
                                            percentAdded(factors.takeoff) + QStringLiteral("% | LD +") +
                                            percentAdded(factors.landing) + QStringLiteral("%"));
    }
    setShown(ui->wetRunwayLine, wet);

    QString flaps;
    if (in.aircraftName == QStringLiteral("WT9 ULM"))
        flaps = QStringLiteral("• WT9 ULM : Décollage volets 15° (Flaps 1), Atterrissage volets 35° (Flaps 3)");
    else if (in.aircraftName == QStringLiteral("WT9 LSA"))
        flaps = QStringLiteral("• WT9 LSA : Décollage volets 15° (Flaps 1), Atterrissage volets 24° (Flaps 2)");
    if (!flaps.isEmpty())
        setLabelText(ui->flapsLine, flaps);
    setShown(ui->flapsLine, !flaps.isEmpty());
}

void PlaneResultView::applyColors()
{
    const ThemeColors& c = currentColors();
    const qreal dpr = devicePixelRatioF();

    setTextColor(ui->noDataText, c.error);
    setTextColor(ui->takeoffTitle, c.figureText);
    setTextColor(ui->landingTitle, c.figureText);

    for (ValueBox* box : {ui->takeoffRoll, ui->takeoffDistance})
        box->setFill(c.takeoffTint);
    for (ValueBox* box : {ui->landingRoll, ui->landingDistance})
        box->setFill(c.landingTint);
    for (ValueBox* box : {ui->takeoffRoll, ui->takeoffDistance, ui->landingRoll, ui->landingDistance})
        setTextColor(box, c.figureText);
    for (ValueBox* box : {ui->takeoffDistanceWithMargin, ui->landingDistanceWithMargin}) {
        box->setFill(c.marginTint);
        setTextColor(box, c.marginText);
    }

    ui->infoCard->setColors(c.infoCardTint);
    setTextColor(ui->marginLine, c.marginText);
    setTextColor(ui->wetRunwayLine, c.figureText);
    setTextColor(ui->flapsLine, c.figureText);

    const QSize size(iconSize, iconSize);
    ui->warningIcon = themedIcon(QStringLiteral("warning"), c.warningRed).pixmap(size, dpr);
    ui->infoIcon = themedIcon(QStringLiteral("info"), c.noteOrange).pixmap(size, dpr);
    applyWarningColors();
}

void PlaneResultView::applyWarningColors()
{
    const ThemeColors& c = currentColors();
    const bool note = ui->warning == Warning::interpolated;
    const QColor color = note ? c.noteOrange : c.warningRed;
    ui->statusWarning->setColors(note ? c.noteOrangeFill : c.warningRedFill, color);
    setTextColor(ui->statusWarningText, color);
    ui->statusWarningIcon->setPixmap(note ? ui->infoIcon : ui->warningIcon);
}

}  // namespace avelko

#include "plane_result_view.moc"
