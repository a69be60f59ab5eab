#pragma once

#include "core/print/domain/ports/spooler_backend.h"

#include <memory>

namespace pdv {

/// This system's spooler: winspool on Windows, CUPS on Linux; none elsewhere.
[[nodiscard]] std::shared_ptr<SpoolerBackend> makePlatformSpooler();

} // namespace pdv
