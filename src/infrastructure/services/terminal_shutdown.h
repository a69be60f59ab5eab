#pragma once

namespace pdv {

class DbServices;

/// Closes what the running terminal holds open, in order: the job engine (no job starts on a closing
/// database), the table-sharing sockets, then the sync and the databases. Call it once the event loop has
/// ended and while the application object still exists: nothing of this may be left to the process's
/// exit, when the objects it needs are gone. databases may be null (the start-up never got that far).
void shutDownTerminal(DbServices *databases) noexcept;

} // namespace pdv
