#pragma once
/// @file What the dialog and menu tests share: the window on a real store and a local catalogue,
/// the console, and helpers that store aircraft, drive drop-downs and find dialogs.

#include <QAbstractItemView>
#include <QComboBox>

#include "await_task.h"
#include "definition_builder.h"
#include "screen_driver.h"
#include "storage_service.h"
#include "stored_aircraft.h"
#include "window_fixture.h"

namespace avelko::testing {

/// A small valid definition; only the name and the default mass matter to the dialogs. Its
/// tables hold the default mass, so that it is added without remarks on its tables.
inline QByteArray definition(const QString& name, double defaultMass)
{
    const Json table = fixtures::pointTable(200, 400, QString::number(defaultMass).toStdString());
    return QByteArray::fromStdString(
        fixtures::DefinitionBuilder(name.toStdString()).with("defaultMass", defaultMass).coeffTables(table, table).text());
}

inline void storeAircraft(const QString& name, double defaultMass)
{
    storeAircraft(Json::parse(definition(name, defaultMass).toStdString()));
}

inline QStringList itemTexts(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

/// The dialog tests' shorter name for namesOf().
inline constexpr auto names = namesOf;

/// Chooses an item the way a user does: opens the list, moves to the item, presses Return.
/// QComboBox::activated follows, even for the item already shown.
inline bool choose(QComboBox* box, int index)
{
    box->showPopup();
    QAbstractItemView* view = box->view();
    if (!QTest::qWaitFor([&] { return view->isVisible(); }))
        return false;
    view->setCurrentIndex(box->model()->index(index, box->modelColumn()));
    QTest::keyClick(view, Qt::Key_Return);
    return !view->isVisible();
}

inline bool choose(QComboBox* box, const QString& text)
{
    const int index = box->findText(text);
    return index >= 0 && choose(box, index);
}

}  // namespace avelko::testing
