#pragma once
/// @file A text field drawn with an outlined border and its label set into the border.

#include <QIcon>
#include <QStaticText>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;

namespace avelko {

/// @brief Frames a QLineEdit: rounded outline, label on the top border, optional trailing
/// icon, grey fill while the line edit is disabled. Text sizes follow this widget's font.
class OutlinedField : public QWidget {
    Q_OBJECT
public:
    /// @param lineEdit becomes a child of the frame
    OutlinedField(const QString& label, QLineEdit* lineEdit, QWidget* parent = nullptr);

    /// @brief A small icon (size 16) at the right end, drawn in the secondary text colour.
    void setTrailingIcon(const QString& iconName, const QString& objectName);
    void setTrailingIconVisible(bool visible);

    /// @brief A short warning at the right end, with the outline in the error colour; empty hides it.
    void setHint(const QString& text);
    QString hint() const;
    /// @brief The label set into the border.
    QString label() const { return labelText; }

    /// @brief Never narrower than its label, so the label is never cut.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QFont labelFont() const;
    QLabel* iconLabel();
    void updateFonts();
    void updateIcon();
    void updateHintColor();

    QString labelText;
    // Measured when the font changes rather than at every paint and layout.
    int labelWidth = 0;
    int labelHeight = 0;
    QStaticText labelLayout;
    QLineEdit* edit;
    QLabel* icon = nullptr;
    QLabel* hintLabel = nullptr;
    QString iconName;
};

}  // namespace avelko
