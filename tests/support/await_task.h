#pragma once
/// @file Waiting for a coroutine from plain test code.

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

#include <QEventLoop>
#include <qcoro/qcorotask.h>

namespace avelko::testing {

namespace detail {

template <typename T>
using Outcome = std::optional<std::conditional_t<std::is_void_v<T>, bool, T>>;

template <typename T>
QCoro::Task<> settle(QCoro::Task<T> task, Outcome<T>& value, std::exception_ptr& error, bool& done,
                     QEventLoop& loop) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            value.emplace(true);
        } else {
            value.emplace(co_await task);
        }
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}

}  // namespace detail

/// @brief Runs a nested event loop until the task ends; returns its result or rethrows its
/// failure (QCoro::waitFor would wait forever on a failed task).
template <typename T>
T awaitTask(QCoro::Task<T> task) {
    detail::Outcome<T> value;
    std::exception_ptr error;
    bool done = false;
    QEventLoop loop;
    auto settling = detail::settle(std::move(task), value, error, done, loop);
    if (!done) {
        loop.exec();
    }
    if (error) {
        std::rethrow_exception(error);
    }
    if constexpr (!std::is_void_v<T>) {
        return std::move(*value);
    }
}

}  // namespace avelko::testing
