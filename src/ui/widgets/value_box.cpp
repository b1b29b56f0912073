#include "widgets/value_box.h"

#include <algorithm>

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include "widgets/theme.h"
#include "widgets/tinted_frame.h"

namespace avelko {

namespace {

constexpr qreal boxRadius = 8;
constexpr int padding = metrics::spacing;

QString usualText() { return QStringLiteral("0000 m*"); }
bool isLong(const QString& text) { return text.size() > usualText().size(); }

}  // namespace

ValueBox::ValueBox(const QString& objectName, const QString& spokenName) : spokenName(spokenName)
{
    setObjectName(objectName);
    setAccessibleName(spokenName);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The way into the detail of the calculation: discreet, the figure itself.
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Détail du calcul (Ctrl+D)"));
}

bool ValueBox::setText(const QString& text)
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

void ValueBox::setFill(const QColor& newFill)
{
    fill = newFill;
    background = QPixmap();
    update();
}

QSize ValueBox::sizeHint() const { return boxSize(textWidth(usualText())); }

QSize ValueBox::minimumSizeHint() const
{
    return boxSize(std::max(textWidth(usualText()), isLong(shown) ? textWidth(shown) : 0));
}

void ValueBox::paintEvent(QPaintEvent*)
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

void ValueBox::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

void ValueBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

int ValueBox::textWidth(const QString& text) const { return fontMetrics().horizontalAdvance(text); }

QSize ValueBox::boxSize(int width) const { return {width + 2 * padding, fontMetrics().height() + 2 * padding}; }

}  // namespace avelko
