#pragma once
/// @file Runs tasks that nobody waits for, so that none of their failures goes unseen.

#include <exception>
#include <utility>

#include <qcoro/qcorotask.h>

namespace avelko {

/// @brief The handler of uncaught errors: writes the failure to the console (qWarning, stderr).
void reportUncaughtError(std::exception_ptr error) noexcept;

namespace detail {
template <typename T>
QCoro::Task<> awaitAndReport(QCoro::Task<T> task)
{
    try {
        co_await task;
    } catch (...) {
        reportUncaughtError(std::current_exception());
    }
}
}  // namespace detail

/// @brief Runs task to its end without anybody waiting for it; a failure goes to the console.
///
/// A QCoro task whose Task object is dropped keeps running, but its exception is destroyed with
/// it unseen. Here a wrapper coroutine owns the task and awaits it; the wrapper itself never
/// throws and frees itself when it finishes.
template <typename T>
void runDetached(QCoro::Task<T> task)
{
    auto wrapper = detail::awaitAndReport(std::move(task));
    (void)wrapper;
}

}  // namespace avelko
