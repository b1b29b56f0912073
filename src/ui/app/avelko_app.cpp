/*
 * Builds the interface root: the calculator screen fills it, the message bar shows the messages
 * the screen state emits, and the stored theme is applied once it has been read. Theme changes are
 * routed through the screen state.
 */
#include "app/avelko_app.h"

#include <QGuiApplication>
#include <QVBoxLayout>

#include "platform/detached_task.h"
#include "screen/performance_calculator.h"
#include "widgets/message_bar.h"

namespace avelko {

AvelkoApp::AvelkoApp(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("avelkoApp"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Avelko Décollage & Atterrissage"));
    // Drawn at once in the light theme; the stored one follows when it has been read.
    applyTheme(ThemeMode::light);
    setAutoFillBackground(true);

    screen = new PerformanceCalculator(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(screen);
    messageBar = new MessageBar(this);
    connect(screen->state(), &PerformanceCalculatorState::message, messageBar, &MessageBar::showMessage);

    // Started without waiting, so the window shows at once in light; _loadTheme checks the root
    // still exists before applying the theme.
    runDetached(_loadTheme());
}

AvelkoApp::~AvelkoApp()
{
    // The screen goes while the root's state still exists.
    delete screen;
}

AvelkoApp* AvelkoApp::of(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        // Walks up the parents and returns the nearest root; a widget outside any root gets null.
        if (auto* app = qobject_cast<const AvelkoApp*>(w))
            return const_cast<AvelkoApp*>(app);
    }
    return nullptr;
}

ThemeMode AvelkoApp::themeMode() const { return currentThemeMode(); }

void AvelkoApp::setThemeMode(ThemeMode chosen) { screen->state()->setThemeMode(chosen); }

QCoro::Task<> AvelkoApp::_loadTheme()
{
    QPointer<AvelkoApp> self(this);
    // A copy in the coroutine frame, so the read does not depend on this object surviving the
    // suspension.
    const StorageService storage = storageService;
    auto reading = storage.getThemeMode();  // a named task: see docs/architecture.md
    const QString stored = co_await reading;
    if (!self)
        co_return;
    // Any stored value other than "dark" gives the light theme.
    applyTheme(stored == QStringLiteral("dark") ? ThemeMode::dark : ThemeMode::light);
}

void AvelkoApp::showMessage(const QString& text, MessageKind kind) { messageBar->showMessage(text, kind); }

PerformanceCalculator* AvelkoApp::calculator() const { return screen; }

}  // namespace avelko
