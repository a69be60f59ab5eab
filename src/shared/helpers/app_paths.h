#pragma once

#include <QString>

namespace pdv {

/// The application-support directory: where the database and the print files live.
[[nodiscard]] QString applicationSupportDirectory();

} // namespace pdv
