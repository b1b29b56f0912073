#include "widgets/detail_text.h"

#include <algorithm>
#include <utility>

#include <QEvent>
#include <QPainter>

#include "widgets/theme.h"

namespace avelko {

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
    laid.clear();
    heights.clear();
    // Screen readers read the page as a whole.
    setAccessibleDescription(accessibleDescription().isEmpty() ? text : accessibleDescription() + u'\n' + text);
    updateGeometry();
}

void DetailText::setLines(std::vector<Line> lines)
{
    // Most keystrokes in a dialog change none of its lines: nothing is laid out again.
    if (lines == all)
        return;
    all = std::move(lines);
    laid.clear();
    heights.clear();
    QStringList texts;
    for (const Line& line : all)
        texts << line.text;
    setAccessibleDescription(texts.join(u'\n'));
    updateGeometry();
    update();
}

void DetailText::heading(const QString& text)
{
    add(text, Tone::heading);
    all.back().gapBefore = true;
}

void DetailText::setResultColor(QColor ThemeColors::*role)
{
    resultColor = role;
    update();
}

QStringList DetailText::texts(const QString& role) const
{
    QStringList found;
    for (const Line& line : all)
        if (line.role == role)
            found << line.text;
    return found;
}

const DetailText::Laid& DetailText::layOut(int width) const
{
    // The width asked last stays last: the size hint follows it.
    const auto done = std::find_if(laid.begin(), laid.end(), [width](const Laid& l) { return l.width == width; });
    if (done != laid.end()) {
        std::rotate(done, done + 1, laid.end());
        return laid.back();
    }
    if (laid.size() >= 3)
        laid.erase(laid.begin());
    Laid& next = laid.emplace_back();
    next.width = width;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    qreal y = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Line& line = all[i];
        if (i > 0)
            y += line.gapBefore ? metrics::spacing + 4 : 4;
        const QFont& font = line.tone == Tone::muted                                  ? caption
                            : line.tone == Tone::heading || line.tone == Tone::result ? bold
                                                                                      : body;
        auto layout = std::make_unique<QTextLayout>(line.text, font);
        layout->setTextOption(option);
        // Kept with its glyphs, so that painting does not shape the text again.
        layout->setCacheEnabled(true);
        layout->beginLayout();
        for (QTextLine row = layout->createLine(); row.isValid(); row = layout->createLine()) {
            row.setLineWidth(width);
            row.setPosition(QPointF(0, y));
            y += row.height();
        }
        layout->endLayout();
        next.layouts.push_back(std::move(layout));
    }
    next.height = static_cast<int>(std::ceil(y));
    return next;
}

int DetailText::heightForWidth(int width) const
{
    // Layouts ask again and again for the same few widths: each is laid out once.
    for (const auto& [wide, high] : heights)
        if (wide == width)
            return high;
    const int height = layOut(width).height;
    if (heights.size() >= 8)
        heights.clear();  // a window being resized: only the last widths matter
    heights.emplace_back(width, height);
    return height;
}

// Heights come from heightForWidth; the hints avoid laying the text out for widths never shown.
QSize DetailText::sizeHint() const
{
    const int wide = !laid.empty() ? laid.back().width : std::max(width(), 200);
    return {wide, heightForWidth(wide)};
}

QSize DetailText::minimumSizeHint() const { return {100, 0}; }

QColor DetailText::colorOf(Tone tone) const
{
    const ThemeColors& c = currentColors();
    switch (tone) {
    case Tone::body:
        return c.onSurface;
    case Tone::muted:
        return c.mutedText;
    case Tone::heading:
        return c.figureText;
    case Tone::warning:
        return c.warningRed;
    case Tone::result:
        return resultColor ? c.*resultColor : c.marginText;
    case Tone::anomaly:
        return c.noteOrange;
    }
    return c.onSurface;
}

void DetailText::paintEvent(QPaintEvent*)
{
    const Laid& shown = layOut(width());
    QPainter painter(this);
    for (std::size_t i = 0; i < all.size(); ++i) {
        painter.setPen(colorOf(all[i].tone));
        shown.layouts[i]->draw(&painter, QPointF(0, 0));
    }
}

void DetailText::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

}  // namespace avelko
