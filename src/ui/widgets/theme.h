#pragma once
/// @file Colours and metrics of the light and dark themes, derived from one blue primary colour.

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QIcon>
#include <QPainterPath>
#include <QPalette>
#include <QPen>
#include <QString>

class QWidget;

class QLabel;
class QPushButton;
class QPainter;
class QWidget;

namespace avelko {

enum class ThemeMode { light, dark };

/// @brief The colours the widgets draw with, beyond the palette.
struct ThemeColors {
    QColor primary;        ///< blue primary colour
    QColor onPrimary;      ///< text on the primary colour
    QColor background;     ///< window background
    QColor surface;        ///< cards and dialogs
    QColor onSurface;      ///< body text
    QColor mutedText;      ///< secondary text (the atmosphere line)
    QColor outline;        ///< field borders
    QColor disabledFill;   ///< fill of a disabled field
    QColor error;          ///< red texts
    QColor titleBar;       ///< title bar background
    QColor onTitleBar;     ///< title bar text and icons
    QColor messageBar;     ///< transient message bar background
    QColor onMessageBar;   ///< transient message bar text
    QColor shadow;         ///< soft shadow under cards and bars
    QColor scrim;          ///< translucent veil over the window behind a dialog
    QColor hoverFill;      ///< menu entry under the pointer or the keyboard
    // Result view
    QColor takeoffTint;    ///< blue boxes of the take-off section
    QColor landingTint;    ///< green boxes of the landing section
    QColor takeoffText;    ///< blue text on the take-off tint (the runway left)
    QColor landingText;    ///< green text on the landing tint
    QColor marginTint;     ///< orange box of the figure with margin
    QColor marginText;     ///< deep orange
    QColor figureText;     ///< blue-grey
    QColor warningRed;     ///< red warning box: frame, icon and text
    QColor warningRedFill;
    QColor noteOrange;     ///< orange note box: frame, icon and text
    QColor noteOrangeFill;
    QColor infoCardTint;   ///< amber notes card
};

const ThemeColors& themeColors(ThemeMode mode);

/// @brief The theme the application shows now (set by applyTheme, light at start).
ThemeMode currentThemeMode();

/// @brief The colours of the theme shown now.
inline const ThemeColors& currentColors() { return themeColors(currentThemeMode()); }

/// @brief Switches the whole application, open dialogs included, to a theme at once.
void applyTheme(ThemeMode mode);

QPalette makePalette(ThemeMode mode);

/// @brief Text sizes in points (at 96 dpi a point is 4/3 pixel: 10.5 pt is 14 px).
namespace textSize {
inline constexpr double body = 10.5;
inline constexpr double caption = 9.0;  ///< the atmosphere line, field labels
inline constexpr double field = 12.0;  ///< the text typed in a field
inline constexpr double title = 15.0;  ///< the title bar
inline constexpr double dialogTitle = 13.5;  ///< the headline of a dialog
}  // namespace textSize

/// @brief Factor of the large-text mode, applied below the title bar only.
inline constexpr double largeTextScale = 1.12;

/// @brief The application's font at a size of textSize times scale.
QFont scaledFont(double pointSize, double scale = 1.0);

/// @brief How the rounded box of a field or drop-down looks in a state: its fill, and the pen its
/// border is drawn with (wider and in the primary colour while focused).
struct FieldBox {
    QColor fill;
    QPen border;
};
FieldBox fieldBox(bool enabled, bool focused, bool hovered);

/// @brief Draws that box over area (inset by half the border), its border left out over gap (a
/// notch for a label), in a painter on a widget of that size. The antialiased outline is slow to
/// draw and fields repaint often in the same look, so each look is drawn once into a cached pixmap.
void drawFieldBox(QPainter& painter, const QSize& widgetSize, const QRectF& area, const FieldBox& box,
                  const QRect& gap = QRect());

/// @brief A name as a sentence quotes it, so that a name from a file can't stretch a dialog off the
/// screen: past maxCharacters its middle gives way to "…", and so does the middle of any word
/// wider than widestWord in that font (the sentence wraps between words only).
QString elidedName(const QString& name, const QFontMetrics& metrics, int widestWord, int maxCharacters = 60);

/// @brief A label showing text as it is, never as markup (names come from files and the store).
QLabel* plainLabel(const QString& objectName, const QString& text = QString());

/// @brief The button that opens the catalogue: the cloud icon, 40 px high, never pressed by Enter.
QPushButton* catalogueButton(const QString& text, const QString& objectName);

/// @brief Fixes the text colour of a widget; its other colours keep following the theme.
void setTextColor(QWidget* widget, const QColor& color);

/// @brief An icon of the resource ":/icons/<name>.svg" drawn in one colour, sharp at any size.
QIcon themedIcon(const QString& name, const QColor& color);

/// @brief The same, in the colour of that role in the theme in use whenever it is drawn: it
/// follows theme switches by itself.
QIcon themedIcon(const QString& name, QColor ThemeColors::*role);

namespace metrics {
inline constexpr int cardRadius = 12;
inline constexpr int fieldRadius = 6;
inline constexpr int margin = 12;
inline constexpr int spacing = 8;
inline constexpr int iconButton = 32;
inline constexpr int titleBarHeight = 56;
}  // namespace metrics

}  // namespace avelko
