#pragma once

#include "core/venda/domain/ports/venda_local_remote_repository.h"

namespace pdv {

/// The table-sharing server's sale storage; it offers what both places offer and nothing more.
class VendaRemoteRepository : public VendaLocalOrRemoteRepository {};

} // namespace pdv
