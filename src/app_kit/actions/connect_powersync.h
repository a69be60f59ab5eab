#pragma once

#include <qcorotask.h>

namespace pdv {

class DbServices;
class Scheduler;

/// Starts syncing and waits until the terminal's row has come down, so that what runs next (the check-in,
/// the home page) reads a terminal. Returns at once when sync is already connected. Reads the row up to
/// 120 times, 1 s apart on the scheduler; then fails with "Timeout aguardando sincronização do terminal.
/// Verifique sua conexão com a internet.". Every failure is logged and reaches the caller unchanged.
[[nodiscard]] QCoro::Task<> connectPowersync(DbServices &dbServices, Scheduler &scheduler);

} // namespace pdv
