#include "dialogs/app_dialog.h"

#include <algorithm>

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>

#include "widgets/theme.h"

namespace avelko {

namespace {

/// The dialogs shown, oldest first.
QList<QPointer<AppDialog>>& openDialogs()
{
    static QList<QPointer<AppDialog>> dialogs;
    return dialogs;
}

void activateTopmost()
{
    if (AppDialog* top = AppDialog::topmost())
        top->activateWindow();
}

/// Dims the window a dialog stands over and eats its input: a click on it dismisses the topmost
/// dialog; keys meant for that window are dropped, and the keyboard goes back to the topmost
/// dialog whenever the window is activated.
class Scrim : public QWidget {
public:
    explicit Scrim(QWidget* covered) : QWidget(covered)
    {
        setObjectName(QStringLiteral("scrim"));
        setGeometry(covered->rect());
        covered->installEventFilter(this);
        // Keys go to the focused widget, not to the window: only the application sees them all.
        qApp->installEventFilter(this);
        raise();
        show();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Resize:
            if (watched == parentWidget())
                setGeometry(parentWidget()->rect());
            break;
        case QEvent::WindowActivate:
            if (watched == parentWidget())
                activateTopmost();
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::InputMethod:
            if (watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == parentWidget()) {
                activateTopmost();
                return true;
            }
            break;
        default:
            break;
        }
        return false;
    }

    void paintEvent(QPaintEvent* /*event*/) override { QPainter(this).fillRect(rect(), currentColors().scrim); }

    // Every mouse event stops here, so nothing under the scrim reacts. A click (press and release
    // on the scrim) dismisses; the second press of a double click does not, so that one gesture
    // never closes two dialogs.
    void mousePressEvent(QMouseEvent* event) override { pressed = event->button() == Qt::LeftButton; }
    void mouseDoubleClickEvent(QMouseEvent* /*event*/) override { pressed = false; }
    void mouseMoveEvent(QMouseEvent* /*event*/) override {}
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const bool click = pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
        pressed = false;
        if (click) {
            if (AppDialog* top = AppDialog::topmost())
                top->reject();
        }
    }
    void wheelEvent(QWheelEvent* /*event*/) override {}
    void contextMenuEvent(QContextMenuEvent* /*event*/) override {}

private:
    bool pressed = false;
};

}  // namespace

AppDialog::AppDialog(QWidget* parent, const QString& title) : QDialog(parent)
{
    // Drawn like the rest of the window rather than framed by the platform, so a dialog reads as
    // part of the application on every desktop, with or without a window manager.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    // paintEvent() covers every pixel: the window's own background would be filled for nothing.
    setAttribute(Qt::WA_OpaquePaintEvent);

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

AppDialog::~AppDialog()
{
    removeScrim();
    openDialogs().removeAll(this);
}

AppDialog* AppDialog::topmost()
{
    const auto& dialogs = openDialogs();
    for (auto it = dialogs.crbegin(); it != dialogs.crend(); ++it) {
        if (*it && (*it)->isVisible())
            return *it;
    }
    return nullptr;
}

void AppDialog::setTitle(const QString& title)
{
    setWindowTitle(title);
    headline->setText(title);
    headline->setVisible(!title.isEmpty());
}

void AppDialog::keepTitleOnOneLine()
{
    const QMargins margins = content->contentsMargins();
    // A pixel over the text's own width: a label as wide as its text may still break it.
    int wanted = headline->fontMetrics().horizontalAdvance(headline->text()) + margins.left() + margins.right() + 1;
    if (const QWidget* window = mainWindow())
        wanted = std::min(wanted, window->width() - 2 * metrics::margin);
    setMinimumWidth(std::max(minimumWidth(), wanted));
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
    // Qt drops every click on a window that a modal window blocks, so a click outside could never
    // dismiss. The dialog stays modal to the program (open(), isModal()); the scrim over the
    // window behind blocks that window's input instead. This runs before the native window is
    // shown, which is when its modality takes effect.
    if (QWindow* native = windowHandle())
        native->setModality(Qt::NonModal);
    openDialogs().removeAll(this);
    openDialogs().append(this);
    QWidget* behind = parentWidget() ? parentWidget()->window() : nullptr;
    if (behind && !scrim)
        scrim = new Scrim(behind);
    centreOverMainWindow();
    // Qt gives the keyboard to a modal window as it appears; this one has to ask.
    activateWindow();
}

void AppDialog::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // Hiding may already have taken the keyboard away from this window, leaving it to no one.
    const bool hadKeyboard = !QApplication::activeWindow() || QApplication::activeWindow() == this;
    removeScrim();
    openDialogs().removeAll(this);
    // The keyboard goes back to what this dialog stood over, even without a window manager.
    if (hadKeyboard && !event->spontaneous()) {
        QWidget* next = topmost();
        if (!next && parentWidget())
            next = parentWidget()->window();
        if (next)
            next->activateWindow();
    }
}

void AppDialog::removeScrim()
{
    delete scrim;
}

void AppDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A dialog whose content changes (the catalogue arriving, a redraw) stays in the middle.
    if (isVisible())
        centreOverMainWindow();
}

QWidget* AppDialog::mainWindow() const
{
    // Dialogs stand over one another; the main window is the one under them all.
    QWidget* window = parentWidget() ? parentWidget()->window() : nullptr;
    while (window && qobject_cast<QDialog*>(window) && window->parentWidget())
        window = window->parentWidget()->window();
    return window;
}

void AppDialog::centreOverMainWindow()
{
    QWidget* window = mainWindow();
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

QScrollArea* scrollingPage(QWidget* page)
{
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(page);
    scroll->viewport()->setAutoFillBackground(false);
    page->setAutoFillBackground(false);
    return scroll;
}

}  // namespace avelko
