#include "dialogs/settings_dialog.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "catalogue_client.h"
#include "dialogs/download_dialog.h"
#include "dialogs/findings_dialog.h"
#include "platform/detached_task.h"
#include "state/aircraft_list_model.h"
#include "state/performance_calculator_state.h"
#include "widgets/outlined_combo_box.h"
#include "widgets/theme.h"

namespace avelko {

namespace {

/// The aircraft list's width, the room of the mark of anomalies included when it shows.
constexpr int aircraftListWidth = 240;

QLabel* boldLabel(const QString& text)
{
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QComboBox* dropDown(const QString& objectName)
{
    auto* box = new OutlinedComboBox;
    box->setObjectName(objectName);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return box;
}

/// The yes/no question asked before an aircraft is deleted; emits accepted() on "Supprimer".
QDialog* makeDeleteConfirmation(QWidget* parent, const QString& aircraftName, const QColor& red)
{
    auto* dialog = new AppDialog(parent, QStringLiteral("Supprimer l'avion ?"));
    dialog->setObjectName(QStringLiteral("deleteConfirmation"));

    auto* text = new QLabel;
    // The question keeps the dialog's width whatever the name: 200 px fit the narrowest window.
    text->setText(QStringLiteral("Voulez-vous vraiment supprimer l'avion \"")
                  + elidedName(aircraftName, text->fontMetrics(), 200) + QStringLiteral("\" de la mémoire locale ?"));
    text->setObjectName(QStringLiteral("deleteQuestion"));
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);

    auto* cancel = actionButton(QStringLiteral("Annuler"), QStringLiteral("cancelButton"));
    auto* confirm = actionButton(QStringLiteral("Supprimer"), QStringLiteral("confirmDeleteButton"));
    QPalette palette = confirm->palette();
    palette.setColor(QPalette::ButtonText, red);
    confirm->setPalette(palette);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);

    QVBoxLayout* layout = dialog->contentLayout();
    layout->addWidget(text);
    layout->addSpacing(12);
    dialog->addButtonRow({cancel, confirm});
    dialog->setMinimumWidth(300);
    return dialog;
}

}  // namespace

SettingsDialog::SettingsDialog(QWidget* parent, PerformanceCalculatorState* state)
    : AppDialog(parent, QStringLiteral("Paramètres")), state(state)
{
    setObjectName(QStringLiteral("settingsDialog"));

    aircraftModel = new AircraftListModel(state, this);
    aircraftBox = dropDown(QStringLiteral("aircraftBox"));
    aircraftBox->setModel(aircraftModel);
    // Its width is its minimum, whatever the names: the mark takes its room from it.
    aircraftBox->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The mark of an aircraft whose tables hold anomalies, and the way to read them.
    findingsButton = new QToolButton;
    findingsButton->setObjectName(QStringLiteral("findingsButton"));
    findingsButton->setIconSize(QSize(24, 24));
    findingsButton->setAutoRaise(true);
    findingsButton->setIcon(themedIcon(QStringLiteral("warning"), &ThemeColors::warningRed));

    deleteButton = new QToolButton;
    deleteButton->setObjectName(QStringLiteral("deleteAircraftButton"));
    deleteButton->setIconSize(QSize(24, 24));
    deleteButton->setAutoRaise(true);
    deleteButton->setToolTip(QStringLiteral("Supprimer cet avion"));
    deleteButton->setAccessibleName(deleteButton->toolTip());
    deleteButton->setIcon(themedIcon(QStringLiteral("trash-outline"), &ThemeColors::error));

    pilotLevelBox = dropDown(QStringLiteral("pilotLevelBox"));
    for (const PilotLevel level : {PilotLevel::experienced, PilotLevel::beginner}) {
        // "Expérimenté (+20%)": the margin the level adds, from the same factor the figures use.
        const int percent = qRound((marginFactorFor(level) - 1.0) * 100.0);
        pilotLevelBox->addItem(choiceText(level) + QStringLiteral(" (+%1%)").arg(percent), static_cast<int>(level));
    }

    themeBox = dropDown(QStringLiteral("themeBox"));
    themeBox->addItem(QStringLiteral("Clair"), static_cast<int>(ThemeMode::light));
    themeBox->addItem(QStringLiteral("Sombre"), static_cast<int>(ThemeMode::dark));

    QFrame* line = divider();
    line->setObjectName(QStringLiteral("settingsDivider"));

    downloadButton = catalogueButton(QStringLiteral("Télécharger de nouveaux avions"), QStringLiteral("downloadButton"));
    downloadButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* closeButton = actionButton(QStringLiteral("Fermer"), QStringLiteral("closeButton"));

    aircraftBox->setAccessibleName(QStringLiteral("Avion"));
    pilotLevelBox->setAccessibleName(QStringLiteral("Niveau du pilote"));
    themeBox->setAccessibleName(QStringLiteral("Thème"));

    auto* aircraftRow = new QHBoxLayout;
    aircraftRow->setSpacing(metrics::spacing);
    aircraftRow->addWidget(aircraftBox, 1);
    aircraftRow->addWidget(findingsButton);
    aircraftRow->addWidget(deleteButton);

    QVBoxLayout* layout = contentLayout();
    layout->setSizeConstraint(QLayout::SetFixedSize);  // no taller than the content
    layout->addWidget(boldLabel(QStringLiteral("Sélectionner un avion :")));
    layout->addLayout(aircraftRow);
    layout->addSpacing(metrics::spacing);
    layout->addWidget(boldLabel(QStringLiteral("Niveau du pilote :")));
    layout->addWidget(pilotLevelBox);
    layout->addSpacing(metrics::spacing);
    layout->addWidget(boldLabel(QStringLiteral("Thème :")));
    layout->addWidget(themeBox);
    layout->addSpacing(metrics::spacing);
    layout->addWidget(line);
    layout->addSpacing(metrics::spacing);
    layout->addWidget(downloadButton);
    layout->addSpacing(metrics::spacing);
    addButtonRow({closeButton});

    // activated, not currentIndexChanged: choosing the aircraft already shown must still store
    // it and reset the mass.
    connect(aircraftBox, &QComboBox::activated, this, &SettingsDialog::onAircraftActivated);
    connect(pilotLevelBox, &QComboBox::activated, this, &SettingsDialog::onPilotLevelActivated);
    connect(themeBox, &QComboBox::activated, this, &SettingsDialog::onThemeActivated);
    connect(findingsButton, &QToolButton::clicked, this, &SettingsDialog::onFindingsClicked);
    connect(deleteButton, &QToolButton::clicked, this, &SettingsDialog::onDeleteClicked);
    connect(downloadButton, &QPushButton::clicked, this, &SettingsDialog::onDownloadClicked);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(state, &PerformanceCalculatorState::changed, this, &SettingsDialog::refresh);

    refresh();
}

void SettingsDialog::refresh()
{
    if (!state)
        return;
    const auto selected = state->selectedAircraft();
    aircraftBox->setCurrentIndex(selected ? aircraftModel->rowOf(QString::fromStdString(selected->name)) : -1);
    aircraftBox->setEnabled(aircraftModel->rowCount() > 0);
    deleteButton->setVisible(selected != nullptr);
    const std::size_t findings = aircraftModel->findingCount(aircraftBox->currentIndex());
    // The dialog keeps its width when the mark appears or goes: showing or hiding it lays the
    // dialog out at once, so the list gives up its room before the mark shows, and takes it back
    // after the mark is hidden.
    if (findings == 0)
        findingsButton->setVisible(false);
    aircraftBox->setMinimumWidth(aircraftListWidth
                                 - (findings > 0 ? findingsButton->sizeHint().width() + metrics::spacing : 0));
    if (findings > 0)
        findingsButton->setVisible(true);
    findingsButton->setToolTip(findingsCountText(findings));
    findingsButton->setAccessibleName(findingsButton->toolTip());

    pilotLevelBox->setCurrentIndex(pilotLevelBox->findData(static_cast<int>(state->pilotLevel())));
    themeBox->setCurrentIndex(themeBox->findData(static_cast<int>(currentThemeMode())));
}

void SettingsDialog::onAircraftActivated(int index)
{
    const QString name = aircraftBox->itemData(index).toString();
    if (index < 0 || name.isEmpty())
        return;
    // The list shows the aircraft in use until the choice is stored, and keeps it if that fails.
    refresh();
    if (state)
        runDetached(state->chooseAircraft(name));
}

void SettingsDialog::onPilotLevelActivated(int index)
{
    if (index < 0)
        return;
    const auto level = static_cast<PilotLevel>(pilotLevelBox->itemData(index).toInt());
    refresh();
    if (state)
        runDetached(state->choosePilotLevel(level));
}

void SettingsDialog::onThemeActivated(int index)
{
    if (index < 0)
        return;
    const auto mode = static_cast<ThemeMode>(themeBox->itemData(index).toInt());
    // Applied at once, stored in the background.
    if (state)
        state->setThemeMode(mode);
    refresh();
}

void SettingsDialog::onDeleteClicked()
{
    if (!state || !state->selectedAircraft())
        return;
    // The name is taken now, so that what is deleted is what the question named.
    const QString name = QString::fromStdString(state->selectedAircraft()->name);
    QDialog* confirmation = makeDeleteConfirmation(this, name, currentColors().error);
    connect(confirmation, &QDialog::accepted, this, [this, name] {
        if (state)
            runDetached(state->deleteAircraft(name));
    });
    confirmation->open();
}

void SettingsDialog::onFindingsClicked()
{
    const int row = aircraftBox->currentIndex();
    const std::size_t count = aircraftModel->findingCount(row);
    const std::shared_ptr<const Aircraft> aircraft = aircraftModel->aircraftAt(row);
    if (count == 0 || !aircraft)
        return;
    // Written only now: the dialog keeps counts, not texts.
    (new FindingsDialog(this, *aircraft, count))->open();
}

void SettingsDialog::onDownloadClicked()
{
    // Over this dialog, which follows the state by itself once the download is stored.
    if (state)
        (new DownloadDialog(this, state))->open();
}

}  // namespace avelko
