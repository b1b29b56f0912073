#include "platform/detached_task.h"

#include <QtGlobal>

namespace avelko {

void reportUncaughtError(std::exception_ptr error) noexcept
{
    if (!error)
        return;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        qWarning("Unhandled error: %s", e.what());
    } catch (...) {
        qWarning("Unhandled error of an unknown kind");
    }
}

}  // namespace avelko
