#pragma once
/// @file Item models checked against Qt's rules for models while the tests drive them.

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>

namespace avelko::testing {

/// Checks the model now and after each of its changes until it is destroyed; a broken rule fails
/// the running test. A model already checked is left as it is.
inline void checkModel(QAbstractItemModel* model)
{
    if (model && !model->findChild<QAbstractItemModelTester*>())
        new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest, model);
}

}  // namespace avelko::testing
