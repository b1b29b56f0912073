#pragma once
/// @file Colours and metrics of the light and dark themes, derived from one blue primary colour.

#include <QColor>
#include <QPalette>
#include <QString>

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
    // Result view
    QColor takeoffTint;    ///< blue boxes of the take-off section
    QColor landingTint;    ///< green boxes of the landing section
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

/// @brief Switches the whole application, open dialogs included, to a theme at once.
void applyTheme(ThemeMode mode);

QPalette makePalette(ThemeMode mode);

namespace metrics {
inline constexpr int cardRadius = 12;
inline constexpr int fieldRadius = 6;
inline constexpr int margin = 12;
inline constexpr int spacing = 8;
inline constexpr int iconButton = 32;
}  // namespace metrics

}  // namespace avelko
