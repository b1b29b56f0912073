#include "widgets/theme.h"

#include <algorithm>
#include <array>

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QLabel>
#include <QPushButton>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QRegion>
#include <QStyle>
#include <QSvgRenderer>

#include <utility>

namespace avelko {

namespace {
ThemeMode appliedMode = ThemeMode::light;

/// An opaque colour: over at that fraction laid on base.
QColor mix(const QColor& base, const QColor& over, double fraction)
{
    const auto channel = [fraction](int a, int b) { return qRound(a + (b - a) * fraction); };
    return QColor(channel(base.red(), over.red()), channel(base.green(), over.green()),
                  channel(base.blue(), over.blue()));
}

ThemeColors makeLight()
{
    ThemeColors c;
    c.primary = QColor(0x19, 0x76, 0xD2);
    c.onPrimary = Qt::white;
    c.background = QColor(0xF4, 0xF7, 0xFC);
    c.surface = Qt::white;
    c.onSurface = QColor(0x1B, 0x1F, 0x26);
    c.mutedText = QColor(0x5F, 0x66, 0x70);
    c.outline = QColor(0x79, 0x80, 0x8A);
    c.disabledFill = QColor(0xE0, 0xE0, 0xE0);
    c.error = QColor(0xC6, 0x28, 0x28);
    c.titleBar = c.primary;
    c.onTitleBar = Qt::white;
    c.messageBar = QColor(0x2E, 0x32, 0x38);
    c.onMessageBar = QColor(0xF1, 0xF3, 0xF6);
    c.shadow = QColor(0x10, 0x2A, 0x50, 34);
    c.scrim = QColor(0, 0, 0, 82);  // black at 32 %
    c.hoverFill = mix(c.surface, c.primary, 0.10);
    c.takeoffTint = QColor(0xE3, 0xF2, 0xFD);
    c.landingTint = QColor(0xE8, 0xF5, 0xE9);
    c.takeoffText = QColor(0x0D, 0x47, 0xA1);
    c.landingText = QColor(0x1B, 0x5E, 0x20);
    c.marginTint = QColor(0xFF, 0xF3, 0xE0);
    c.marginText = QColor(0xBF, 0x36, 0x0C);
    c.figureText = QColor(0x37, 0x47, 0x4F);
    c.warningRed = QColor(0xC6, 0x28, 0x28);
    c.warningRedFill = QColor(0xFF, 0xEB, 0xEE);
    c.noteOrange = QColor(0xB2, 0x4A, 0x00);
    c.noteOrangeFill = QColor(0xFF, 0xF3, 0xE0);
    c.infoCardTint = QColor(0xFF, 0xF8, 0xE1);
    return c;
}

ThemeColors makeDark()
{
    ThemeColors c;
    c.primary = QColor(0x90, 0xCA, 0xF9);
    c.onPrimary = QColor(0x0D, 0x1B, 0x2A);
    c.background = QColor(0x12, 0x14, 0x18);
    c.surface = QColor(0x1E, 0x21, 0x27);
    c.onSurface = QColor(0xE6, 0xE8, 0xEC);
    c.mutedText = QColor(0xA8, 0xAE, 0xB8);
    c.outline = QColor(0x8A, 0x91, 0x9C);
    c.disabledFill = QColor(0, 0, 0, 66);  // black at 26 %
    c.error = QColor(0xEF, 0x9A, 0x9A);
    c.titleBar = QColor(0x1A, 0x27, 0x38);
    c.onTitleBar = QColor(0xE6, 0xEE, 0xF8);
    c.messageBar = QColor(0xE6, 0xE8, 0xEC);
    c.onMessageBar = QColor(0x1B, 0x1F, 0x26);
    c.shadow = QColor(0, 0, 0, 110);
    // Stronger than in light: the dark window behind must still read as set back.
    c.scrim = QColor(0, 0, 0, 128);
    c.hoverFill = mix(c.surface, c.primary, 0.14);
    c.takeoffTint = QColor(0x1E, 0x88, 0xE5, 56);
    c.landingTint = QColor(0x43, 0xA0, 0x47, 56);
    c.takeoffText = QColor(0x90, 0xCA, 0xF9);
    c.landingText = QColor(0xA5, 0xD6, 0xA7);
    c.marginTint = QColor(0xFB, 0x8C, 0x00, 56);
    c.marginText = QColor(0xFF, 0xAB, 0x91);
    c.figureText = QColor(0xCF, 0xD8, 0xDC);
    c.warningRed = QColor(0xEF, 0x9A, 0x9A);
    c.warningRedFill = QColor(0xE5, 0x39, 0x35, 46);
    c.noteOrange = QColor(0xFF, 0xCC, 0x80);
    c.noteOrangeFill = QColor(0xFB, 0x8C, 0x00, 46);
    c.infoCardTint = QColor(0xFF, 0xB3, 0x00, 36);
    return c;
}
}  // namespace

const ThemeColors& themeColors(ThemeMode mode)
{
    static const ThemeColors light = makeLight();
    static const ThemeColors dark = makeDark();
    return mode == ThemeMode::dark ? dark : light;
}

ThemeMode currentThemeMode() { return appliedMode; }

QPalette makePalette(ThemeMode mode)
{
    const ThemeColors& c = themeColors(mode);
    QPalette p;
    p.setColor(QPalette::Window, c.background);
    p.setColor(QPalette::WindowText, c.onSurface);
    p.setColor(QPalette::Base, c.surface);
    p.setColor(QPalette::AlternateBase, c.background);
    p.setColor(QPalette::Text, c.onSurface);
    p.setColor(QPalette::Button, c.surface);
    p.setColor(QPalette::ButtonText, c.onSurface);
    p.setColor(QPalette::Highlight, c.primary);
    p.setColor(QPalette::HighlightedText, c.onPrimary);
    p.setColor(QPalette::ToolTipBase, c.surface);
    p.setColor(QPalette::ToolTipText, c.onSurface);
    p.setColor(QPalette::PlaceholderText, c.mutedText);
    p.setColor(QPalette::Link, c.primary);
    p.setColor(QPalette::Mid, c.outline);
    p.setColor(QPalette::Dark, c.outline);
    p.setColor(QPalette::Disabled, QPalette::Text, c.mutedText);
    p.setColor(QPalette::Disabled, QPalette::WindowText, c.mutedText);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, c.mutedText);
    p.setColor(QPalette::Disabled, QPalette::Base, c.disabledFill);
    return p;
}

FieldBox fieldBox(bool enabled, bool focused, bool hovered)
{
    const ThemeColors& colors = currentColors();
    QColor border = colors.outline;
    if (focused)
        border = colors.primary;
    else if (enabled && hovered)
        border = colors.onSurface;
    return {enabled ? colors.surface : colors.disabledFill, QPen(border, focused ? 2.0 : 1.0)};
}

void drawFieldBox(QPainter& painter, const QSize& widgetSize, const QRectF& area, const FieldBox& box,
                  const QRect& gap)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const qreal width = box.border.widthF();
    // The look as raw numbers: formatting them as text would cost more than the drawing saves.
    const std::array<qint64, 14> look{widgetSize.width(),
                                      widgetSize.height(),
                                      qRound64(ratio * 64),
                                      qRound64(area.x() * 64),
                                      qRound64(area.y() * 64),
                                      qRound64(area.width() * 64),
                                      qRound64(area.height() * 64),
                                      box.fill.rgba(),
                                      box.border.color().rgba(),
                                      qRound64(width * 64),
                                      gap.x(),
                                      gap.y(),
                                      gap.width(),
                                      gap.height()};
    const QString key = QStringLiteral("avelko-field")
                        + QString(reinterpret_cast<const QChar*>(look.data()), qsizetype(sizeof(look) / sizeof(QChar)));
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = QPixmap((QSizeF(widgetSize) * ratio).toSize());
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter drawing(&pixmap);
        drawing.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(area.adjusted(width / 2, width / 2, -width / 2, -width / 2), metrics::fieldRadius,
                            metrics::fieldRadius);
        drawing.fillPath(path, box.fill);
        if (!gap.isEmpty())
            // A region of whole pixels: the same cut as a path, without rasterising a clip path.
            drawing.setClipRegion(QRegion(QRect(QPoint(), widgetSize)).subtracted(QRegion(gap)));
        drawing.setPen(box.border);
        drawing.setBrush(Qt::NoBrush);
        drawing.drawPath(path);
        drawing.end();
        QPixmapCache::insert(key, pixmap);
    }
    painter.drawPixmap(QPoint(), pixmap);
}

QString elidedName(const QString& name, const QFontMetrics& metrics, int widestWord, int maxCharacters)
{
    QString shortened = name;
    if (name.size() > maxCharacters && maxCharacters >= 5) {
        const qsizetype kept = (maxCharacters - 1) / 2;
        // Never half of a character written as two UTF-16 units.
        const qsizetype head = name.at(kept - 1).isHighSurrogate() ? kept - 1 : kept;
        const qsizetype tail = name.at(name.size() - kept).isLowSurrogate() ? kept - 1 : kept;
        shortened = name.left(head) + QStringLiteral("…") + name.right(tail);
    }
    QStringList words = shortened.split(u' ');
    for (QString& word : words)
        word = metrics.elidedText(word, Qt::ElideMiddle, widestWord);
    return words.join(u' ');
}

QLabel* plainLabel(const QString& objectName, const QString& text)
{
    auto* label = new QLabel(text);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPushButton* catalogueButton(const QString& text, const QString& objectName)
{
    auto* button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setIcon(themedIcon(QStringLiteral("cloud-download"), &ThemeColors::primary));
    button->setIconSize(QSize(20, 20));
    button->setMinimumHeight(40);
    button->setAutoDefault(false);
    return button;
}

void setTextColor(QWidget* widget, const QColor& color)
{
    // A fresh palette fixes these two roles only; the others keep following the theme.
    QPalette palette;
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

QFont scaledFont(double pointSize, double scale)
{
    QFont font = QApplication::font();
    font.setPointSizeF(pointSize * scale);
    return font;
}

namespace {
/// Renders the SVG at every size asked, then paints it over in one colour.
class TintedSvgEngine : public QIconEngine {
public:
    TintedSvgEngine(QString path, QColor color, QColor ThemeColors::*role = nullptr)
        : path(std::move(path)), color(std::move(color)), role(role)
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap image = render(rect.size() * dpr, mode, state);
        image.setDevicePixelRatio(dpr);
        painter->drawPixmap(rect, image);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return render(size, mode, state);
    }

    QIconEngine* clone() const override { return new TintedSvgEngine(path, color, role); }

private:
    /// The fixed colour, or that of the theme in use when the icon is drawn.
    QColor tint() const { return role ? currentColors().*role : color; }

    QPixmap render(const QSize& size, QIcon::Mode mode, QIcon::State) const
    {
        const QColor color = tint();
        // The same few icons are drawn again on every repaint: keep each rendering.
        static QHash<QString, QPixmap> cache;
        const QString key = QStringLiteral("%1|%2|%3x%4|%5")
                                .arg(path)
                                .arg(color.rgba())
                                .arg(size.width())
                                .arg(size.height())
                                .arg(int(mode));
        if (const auto found = cache.constFind(key); found != cache.constEnd())
            return *found;
        QPixmap image = draw(path, color, size, mode);
        if (cache.size() > 256)
            cache.clear();
        cache.insert(key, image);
        return image;
    }

    static QPixmap draw(const QString& path, const QColor& color, const QSize& size, QIcon::Mode mode)
    {
        QPixmap image(size);
        image.fill(Qt::transparent);
        if (size.isEmpty())
            return image;
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QSvgRenderer(path).render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        QColor fill = color;
        if (mode == QIcon::Disabled)
            fill.setAlphaF(fill.alphaF() * 0.45);
        painter.fillRect(image.rect(), fill);
        return image;
    }

    QString path;
    QColor color;
    QColor ThemeColors::*role;
};
}  // namespace

QIcon themedIcon(const QString& name, const QColor& color)
{
    return QIcon(new TintedSvgEngine(QStringLiteral(":/icons/%1.svg").arg(name), color));
}

QIcon themedIcon(const QString& name, QColor ThemeColors::*role)
{
    return QIcon(new TintedSvgEngine(QStringLiteral(":/icons/%1.svg").arg(name), QColor(), role));
}

void applyTheme(ThemeMode mode)
{
    appliedMode = mode;
    if (QApplication::style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStringLiteral("Fusion"));
    // Setting the application palette reaches every widget, open dialogs included, with a
    // PaletteChange event; widgets that draw their own colours re-read themeColors() then.
    QApplication::setPalette(makePalette(mode));
    // Qt hands the new palette to the widgets through posted events; deliver them now so that
    // every widget and dialog has switched when this returns.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationPaletteChange);
}

}  // namespace avelko
