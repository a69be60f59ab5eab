#pragma once

#include <memory>

namespace pdv {

class AppDatabaseSource;
class VendaDomainService;

/// The numbering and closing checks over a new local sale repository; the database service's StateError
/// while no database is open.
[[nodiscard]] std::shared_ptr<VendaDomainService> makeVendaDomainService(const AppDatabaseSource &databases);

} // namespace pdv
