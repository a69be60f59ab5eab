/*
 * Holds off display and system sleep through a single Windows call.
 */
#include "infrastructure/platform/wake_lock.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace pdv {

namespace {

class PlatformWakeLock final : public WakeLock {
public:
    void enable() override {
#ifdef Q_OS_WIN
        // ES_CONTINUOUS keeps the request in force until this thread changes it or ends.
        SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED);
#endif
    }
};

} // namespace

std::unique_ptr<WakeLock> makePlatformWakeLock() { return std::make_unique<PlatformWakeLock>(); }

} // namespace pdv
