#pragma once
/// @file The line under a section's total distance that says whether the runway is long enough.

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include "performance_logic.h"

namespace avelko {

/// @brief "Reste 388 m avec marge" on the section's tint, or "Piste trop courte de 112 m avec marge"
/// in the red warning style: the runway against the distance with margin. Too narrow for one line,
/// "avec marge" goes under the figure. Its height follows its width, never its text, so a new figure
/// repaints the line alone.
class RunwayLine : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text)
    Q_PROPERTY(QColor fillColor READ fillColor)
public:
    /// @param spokenName what a screen reader says before the text
    RunwayLine(const QString& objectName, const QString& spokenName);

    /// @brief "Reste 388 m avec marge" or "Piste trop courte de 112 m avec marge".
    static QString textFor(const RunwayMargin& margin);

    void setMargin(const RunwayMargin& margin);
    /// @brief The colours of a runway that is long enough: the section's tint and text. Called
    /// again on every theme change, it also takes the theme's red for a runway too short.
    void setSectionColors(const QColor& fill, const QColor& text);

    QString text() const;
    bool fits() const { return runwayFits; }
    QColor fillColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    /// @brief "Reste 388 m" or "Piste trop courte de 112 m", without what it is measured against.
    static QString measureFor(const RunwayMargin& margin);
    /// @brief Measures the texts the sizes depend on, in the font of the moment.
    void measureTexts();
    int heightOfLines(int lines) const;
    void applyTextColor();

    QString shown;  ///< what is measured, without "avec marge"
    QString spokenName;
    int oneLineWidth = 0;  ///< what the longest usual text needs on one line
    int leastWidth = 0;    ///< what it needs on two
    int lineHeight = 0;
    bool runwayFits = true;
    QColor sectionFill;
    QColor sectionText;
    QPixmap warningIcon;
    QPixmap fitsBackground;
    QPixmap shortBackground;
};

}  // namespace avelko
