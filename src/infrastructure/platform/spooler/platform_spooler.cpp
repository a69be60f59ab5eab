/*
 * Chooses the backend at compile time; outside Windows and Linux the pointer is null, so the
 * caller must test it before use.
 */
#include "infrastructure/platform/spooler/platform_spooler.h"

#include "infrastructure/platform/spooler/cups_backend.h"
#include "infrastructure/platform/spooler/winspool_backend.h"

namespace pdv {

std::shared_ptr<SpoolerBackend> makePlatformSpooler() {
#if defined(Q_OS_WIN)
    return std::make_shared<WinspoolBackend>();
#elif defined(Q_OS_LINUX)
    return std::make_shared<CupsBackend>();
#else
    return nullptr;
#endif
}

} // namespace pdv
