#pragma once

#include <QString>

#include <chrono>

namespace pdv {

class AsyncKeyLock;

/// The query-cache entries of the shared tables. Every key names the company by its id.
namespace mesa_cache {

using namespace std::chrono_literals;

inline constexpr qint64 kSchemaVersion = 1;

inline constexpr std::chrono::milliseconds kResumidasSoftTtl = 10s;
inline constexpr std::chrono::milliseconds kResumidasHardTtl = 600s;
inline constexpr std::chrono::milliseconds kVendaSoftTtl = 10s;
inline constexpr std::chrono::milliseconds kVendaHardTtl = 3000s;
/// A mark older than this is forgotten on the next read (exactly this old is kept).
inline constexpr std::chrono::milliseconds kPendingSoftTtl{2'592'000'000};
/// A pending list unwritten for longer than this is dropped whole.
inline constexpr std::chrono::milliseconds kPendingHardTtl{3'888'000'000};

/// The open-table summaries of a company.
[[nodiscard]] QString mesasResumidasKey(const QString &empresaId);
/// The full sale of one shared table.
[[nodiscard]] QString mesaFullKey(const QString &empresaId, const QString &mesaId);
/// The tables of a company waiting for their remote deletion.
[[nodiscard]] QString pendingDeleteKey(const QString &empresaId);

/// The lock that every read-change-write of these entries takes on its key, whichever object makes it.
[[nodiscard]] AsyncKeyLock &keyLock();

} // namespace mesa_cache

} // namespace pdv
