#include "app_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "theme.h"

namespace avelko {

AppDialog::AppDialog(QWidget* parent, const QString& title) : QDialog(parent)
{
    // Drawn like the rest of the window rather than framed by the platform, so a dialog reads as
    // part of the application on every desktop, with or without a window manager.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);

    headline = new QLabel;
    headline->setObjectName(QStringLiteral("dialogTitle"));
    headline->setTextFormat(Qt::PlainText);
    headline->setWordWrap(true);
    QFont font = scaledFont(textSize::dialogTitle);
    font.setBold(true);
    headline->setFont(font);

    content = new QVBoxLayout(this);
    content->setContentsMargins(24, 20, 24, 16);
    content->setSpacing(metrics::spacing);
    content->addWidget(headline);
    content->addSpacing(metrics::spacing);
    setTitle(title);
}

void AppDialog::setTitle(const QString& title)
{
    setWindowTitle(title);
    headline->setText(title);
    headline->setVisible(!title.isEmpty());
}

void AppDialog::addButtonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* button : buttons)
        row->addWidget(button);
    content->addLayout(row);
}

void AppDialog::paintEvent(QPaintEvent* /*event*/)
{
    const ThemeColors& colors = currentColors();
    QPainter painter(this);
    painter.fillRect(rect(), colors.surface);
    painter.setPen(colors.outline);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void AppDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    centreOverMainWindow();
}

void AppDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A dialog whose content changes (the catalogue arriving, a redraw) stays in the middle.
    if (isVisible())
        centreOverMainWindow();
}

void AppDialog::centreOverMainWindow()
{
    // Dialogs stand over one another; the middle is always that of the window under them all.
    QWidget* window = parentWidget() ? parentWidget()->window() : nullptr;
    while (window && qobject_cast<QDialog*>(window) && window->parentWidget())
        window = window->parentWidget()->window();
    if (!window || window == this)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(window->frameGeometry().center());
    move(frame.topLeft());
}

QPushButton* actionButton(const QString& text, const QString& objectName)
{
    auto* button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    return button;
}

QFrame* divider()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

}  // namespace avelko
