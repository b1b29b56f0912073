#pragma once
/// @file The application root: owns the theme, the message bar and the calculator screen.

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include "message_kind.h"
#include "storage_service.h"
#include "widgets/theme.h"

namespace avelko {

class MessageBar;
class PerformanceCalculator;

/// @brief The root of the interface (the window's only child tree). Drawn light at once,
/// then takes the stored theme.
class AvelkoApp : public QWidget {
    Q_OBJECT
public:
    explicit AvelkoApp(QWidget* parent = nullptr);
    ~AvelkoApp() override;

    /// @brief The root above any widget of the application (dialogs included); never null there.
    static AvelkoApp* of(const QWidget* widget);

    ThemeMode themeMode() const;
    /// @brief Switches the whole interface at once, then stores the choice without waiting.
    void setThemeMode(ThemeMode mode);

    /// @brief Reads the stored theme once at start.
    QCoro::Task<> _loadTheme();

    /// @brief Shows a transient message at the bottom of the window.
    void showMessage(const QString& text, MessageKind kind);

    PerformanceCalculator* calculator() const;

    StorageService storageService;

private:
    PerformanceCalculator* screen = nullptr;
    MessageBar* messageBar = nullptr;
};

}  // namespace avelko
