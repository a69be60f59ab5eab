#pragma once

#include "core/shared/domain/persistence_location.h"

#include <functional>
#include <memory>

namespace pdv {

class AppDatabaseSource;
class VendaLocalOrRemoteRepository;
class VendaRemoteRepository;

/// Builds the table-sharing server's sale repository; given by the module that owns that server's client.
using MakeRemoteVendaRepository = std::function<std::shared_ptr<VendaRemoteRepository>()>;

/// The local repository for `local`, the remote one for `remote`. The open database is taken first either
/// way: the database service's StateError while none is open.
[[nodiscard]] std::shared_ptr<VendaLocalOrRemoteRepository>
makeLocalOrRemoteVendaRepository(PersistenceLocation location, const AppDatabaseSource &databases,
                                 const MakeRemoteVendaRepository &makeRemote);

} // namespace pdv
