#pragma once
/// @file Lines of text in tones, one widget for a whole page of them.

#include <memory>
#include <utility>
#include <vector>

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QTextLayout>
#include <QWidget>

namespace avelko {

struct ThemeColors;

/// @brief Lines of text in tones, wrapped to the width given and painted in the theme's colours;
/// one widget for a whole page, laid out once per width. Each line may carry a role, by which
/// the lines are found again.
class DetailText : public QWidget {
    Q_OBJECT
public:
    /// @brief warning: figures outside the tables; anomaly: what the check of the tables found.
    enum class Tone { body, muted, heading, warning, result, anomaly };
    struct Line {
        QString text;
        Tone tone = Tone::body;
        QString role;
        bool gapBefore = false;
        bool operator==(const Line&) const = default;
    };

    explicit DetailText(double scale, QWidget* parent = nullptr);

    void add(const QString& text, Tone tone, const QString& role = QString());
    /// @brief Replaces every line at once, for a page redrawn in place.
    void setLines(std::vector<Line> lines);
    /// @brief A heading after a gap.
    void heading(const QString& text);
    /// @brief The theme colour of the result lines (deep orange unless given).
    void setResultColor(QColor ThemeColors::*role);

    const std::vector<Line>& lines() const { return all; }
    /// @brief The colour a tone is painted in, in the theme shown now.
    QColor colorOf(Tone tone) const;
    /// @brief The texts of the lines of a role, in order.
    QStringList texts(const QString& role) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    /// @brief The lines laid out at that width: the last few widths are kept, so that a layout that
    /// measures other widths before the one it gives does not lay the text out again to paint it.
    struct Laid {
        int width = 0;
        int height = 0;
        std::vector<std::unique_ptr<QTextLayout>> layouts;
    };
    const Laid& layOut(int width) const;

    std::vector<Line> all;
    QFont body, bold, caption;
    QColor ThemeColors::*resultColor = nullptr;
    mutable std::vector<Laid> laid;                    ///< the latest last
    mutable std::vector<std::pair<int, int>> heights;  ///< width, height: every width asked since the text changed
};

}  // namespace avelko
