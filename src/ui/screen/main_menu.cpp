// The main menu and what its entries open: the performance card, settings, about, the maker's
// pages, sharing.
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QStandardPaths>
#include <QUrl>

#include "avelko_config.h"
#include "dialogs/about_dialog.h"
#include "dialogs/calculation_detail_dialog.h"
#include "dialogs/conditions_dialog.h"
#include "dialogs/download_dialog.h"
#include "dialogs/findings_dialog.h"
#include "dialogs/performance_card.h"
#include "dialogs/settings_dialog.h"
#include "platform/desktop_services.h"
#include "platform/detached_task.h"
#include "screen/performance_calculator.h"
#include "screen/plane_result_view.h"
#include "widgets/theme.h"

namespace avelko {

namespace {

struct MenuEntry {
    const char* label;
    const char* icon;
    const char* value;
};

constexpr MenuEntry menuEntries[] = {
    {"Conditions du jour", "windsock", "conditions"},
    {"Carte de performances…", "card", "card"},
    {"Paramètres", "gear", "settings"},
    {"À propos", "help-circle", "about"},
    {"Mes applications", "apps-grid", "corvane"},
    {"Faire un don", "redeem", "donate"},
    {"Partager", "share", "share"},
};

/// The dialog that stands on top over base (base itself when none is open), so that a new
/// dialog stacks over whatever the window shows.
QWidget* topDialogOver(QWidget* base)
{
    QWidget* top = base;
    for (;;) {
        QWidget* next = nullptr;
        for (QDialog* dialog : top->findChildren<QDialog*>(Qt::FindDirectChildrenOnly)) {
            if (dialog->isVisible())
                next = dialog;
        }
        if (!next)
            return top;
        top = next;
    }
}

/// The menu drawn like the dialogs: a surface-coloured panel with an outline, the row under the
/// pointer (or chosen with the keyboard) tinted with the primary colour. Rows are 44 px tall, the
/// icon 12 px from the edge and the label 14 px after it. Built for the
/// theme in use: a menu lives only while it is open, and the theme cannot change meanwhile.
QString menuStyleSheet(const ThemeColors& colors)
{
    return QStringLiteral("QMenu { background: %1; border: 1px solid %2; padding: 8px 0px; icon-size: 20px; }"
                          "QMenu::item { color: %3; background: transparent; padding: 12px 24px 12px 18px; }"
                          "QMenu::item:selected { background: %4; }"
                          "QMenu::icon { left: 10px; }")
        .arg(colors.surface.name(), colors.outline.name(), colors.onSurface.name(), colors.hoverFill.name());
}

}  // namespace

void PerformanceCalculator::openMainMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("mainMenu"));
    menu->setFont(scaledFont(textSize::body));
    menu->setStyleSheet(menuStyleSheet(currentColors()));
    for (const MenuEntry& entry : menuEntries) {
        QAction* action = menu->addAction(themedIcon(QString::fromLatin1(entry.icon), currentColors().mutedText),
                                          QString::fromUtf8(entry.label));
        action->setData(QString::fromUtf8(entry.value));
    }
    connect(menu, &QMenu::triggered, this, [this](QAction* action) { _onMenuSelected(action->data().toString()); });
    // triggered() comes after aboutToHide(), within the same event, so a deferred delete is safe.
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);

    // Over the right end of the title bar, where the menu button sits, as a pop-up menu opens.
    const QSize size = menu->sizeHint();
    menu->popup(mapToGlobal(QPoint(qMax(0, width() - size.width()), 0)));
}

void PerformanceCalculator::_onMenuSelected(const QString& value)
{
    if (value == QLatin1String("conditions"))
        _showConditionsDialog();
    else if (value == QLatin1String("card"))
        _writePerformanceCard();
    else if (value == QLatin1String("settings"))
        _showSettingsDialog();
    else if (value == QLatin1String("about"))
        runDetached(_showAboutDialog());
    else if (value == QLatin1String("corvane"))
        runDetached(DesktopServices::launchUrl(QString::fromUtf8(config::siteRootUrl)));
    else if (value == QLatin1String("donate"))
        runDetached(DesktopServices::launchUrl(QString::fromUtf8(config::donationPageUrl)));
    else if (value == QLatin1String("share"))
        _share();
}

void PerformanceCalculator::_showSettingsDialog()
{
    auto* dialog = new SettingsDialog(this, state());
    dialog->open();
}

void PerformanceCalculator::_showConditionsDialog()
{
    // One at a time, and never over another dialog: its values go to the screen.
    if (topDialogOver(this) != this)
        return;
    auto* dialog = new ConditionsDialog(this, state());
    dialog->open();
}

void PerformanceCalculator::_showDownloadDialog()
{
    auto* dialog = new DownloadDialog(topDialogOver(this), state());
    dialog->open();
}

QCoro::Task<> PerformanceCalculator::_showAboutDialog()
{
    const QPointer<PerformanceCalculator> self(this);
    auto reading = DesktopServices::applicationInfo();
    const ApplicationInfo info = co_await reading;
    if (!self)
        co_return;
    auto* dialog = new AboutDialog(self, info);
    dialog->open();
}

void PerformanceCalculator::_showCalculationDetail(ResultSection section)
{
    const CalculationResult& result = calculatorState.result();
    if (!resultView->isVisible() || result.outcome != CalculationResult::Outcome::figures)
        return;
    auto* dialog = new CalculationDetailDialog(topDialogOver(this), result, section,
                                               calculatorState.isLargeText() ? largeTextScale : 1.0);
    dialog->open();
}

void PerformanceCalculator::_showFindings()
{
    const std::shared_ptr<const Aircraft> aircraft = calculatorState.selectedAircraft();
    if (!aircraft || calculatorState.findingCount() == 0)
        return;
    auto* dialog = new FindingsDialog(topDialogOver(this), *aircraft, calculatorState.findingCount());
    dialog->open();
}

void PerformanceCalculator::_writePerformanceCard()
{
    const QPointer<PerformanceCalculator> self(this);
    const auto noFigures = [this] {
        calculatorState.showMessage(QStringLiteral("Carte de performances : aucun chiffre à y porter."),
                                    MessageKind::error);
    };
    const CalculationResult& before = calculatorState.result();
    if (before.outcome != CalculationResult::Outcome::figures || !resultView->isVisible()) {
        noFigures();
        return;
    }
    const QDateTime now = QDateTime::currentDateTime();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString suggested =
        QDir(folder).filePath(performanceCardFileName(QString::fromStdString(before.aircraft->name), now.date()));
    QString path = DesktopServices::chooseSaveFile(this, suggested);
    if (!self || path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty() && !QFileInfo(path).isDir()) {
        path += QStringLiteral(".pdf");
        // The dialog asked before replacing the name typed, not this one: nothing is replaced unasked.
        if (QFileInfo::exists(path)) {
            calculatorState.showMessage(QStringLiteral("Carte de performances : ") + QDir::toNativeSeparators(path)
                                            + QStringLiteral(" existe déjà ; choisissez-le ou un autre nom."),
                                        MessageKind::error);
            return;
        }
    }
    // What the screen shows once the dialog has closed.
    const CalculationResult& result = calculatorState.result();
    if (result.outcome != CalculationResult::Outcome::figures) {
        noFigures();
        return;
    }
    const PerformanceCardContext context{now, result.runwayLengths};
    const std::optional<QString> failure = writePerformanceCard(path, result, context);
    if (failure)
        calculatorState.showMessage(*failure, MessageKind::error);
    else
        calculatorState.showMessage(QStringLiteral("Carte de performances enregistrée : ") + QDir::toNativeSeparators(path),
                                    MessageKind::information);
}

void PerformanceCalculator::_share()
{
    runDetached(DesktopServices::shareText(QStringLiteral("Découvrez Avelko !")));
}

}  // namespace avelko
