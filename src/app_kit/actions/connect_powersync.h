#pragma once

#include <qcorotask.h>

namespace pdv {

class DbServices;
class Scheduler;

/// Starts syncing and waits until the terminal's row has come down, so that what runs next (the check-in,
/// the home page) reads a terminal. Returns at once when the local copy already holds the terminal (right
/// after the connect, or without one when sync is already connected). Otherwise it reads once a second on the
/// scheduler until the download holding the terminal is applied, for as long as rows keep arriving; 60 s
/// without a new row fails with "Timeout aguardando sincronização do terminal. Verifique sua conexão com a
/// internet.". Every failure is logged and reaches the caller unchanged.
[[nodiscard]] QCoro::Task<> connectPowersync(DbServices &dbServices, Scheduler &scheduler);

} // namespace pdv
