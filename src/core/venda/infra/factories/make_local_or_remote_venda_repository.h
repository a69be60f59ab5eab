#pragma once

#include "core/shared/domain/persistence_location.h"

#include <functional>
#include <memory>

namespace pdv {

class AppDatabaseSource;
class VendaLocalOrRemoteRepository;
class VendaRemoteRepository;

/// Builds the table-sharing server's sale repository in place of the real one (a test's server, a double).
using MakeRemoteVendaRepository = std::function<std::shared_ptr<VendaRemoteRepository>()>;

/// The local repository for `local`, the remote one for `remote`: `makeRemote`'s, or the table-sharing
/// server's client (makeRemoteVendaRepository) when none is given. The open database is taken first either
/// way: the database service's StateError while none is open.
[[nodiscard]] std::shared_ptr<VendaLocalOrRemoteRepository>
makeLocalOrRemoteVendaRepository(PersistenceLocation location, const AppDatabaseSource &databases,
                                 const MakeRemoteVendaRepository &makeRemote = {});

} // namespace pdv
