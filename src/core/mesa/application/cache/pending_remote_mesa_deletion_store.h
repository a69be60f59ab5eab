#pragma once

#include "shared/helpers/json_fwd.h"

#include <QSet>
#include <QString>
#include <qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pdv {

class CacheStore;
class Clock;

/// A shared table that this terminal has closed, cancelled or emptied, waiting for its remote deletion.
struct PendingRemoteMesaDeletionEntry {
    /// The table sale's id.
    QString mesaId;
    QString empresaId;
    QString terminalId;
    /// When it was marked, in UTC milliseconds since the epoch.
    qint64 markedAtMs = 0;
    /// Which operation marked it.
    std::optional<QString> source;

    bool operator==(const PendingRemoteMesaDeletionEntry &) const = default;
};

/// The tables of a company marked for remote deletion, kept in the query cache under the company's key so
/// that they stay hidden and closed across restarts until the server has deleted them. Every operation
/// reads the whole list first: marks more than 30 days old are dropped (and the rest written back), and a
/// list unwritten for 45 days reads empty. A stored list that is not a JSON object fails every operation
/// with the decoding error.
class PendingRemoteMesaDeletionStore {
public:
    using Accessor = std::function<QString()>;
    using Entries = std::vector<PendingRemoteMesaDeletionEntry>;

    /// empresaId and terminalId are asked at each operation.
    PendingRemoteMesaDeletionStore(std::shared_ptr<CacheStore> store, const Clock &clock, Accessor empresaId,
                                   Accessor terminalId);

    /// Marks the table now; marking it again moves it to the end with the new time and source. An empty
    /// source is stored as none.
    [[nodiscard]] QCoro::Task<> markPendingDeletion(QString mesaId, QString source,
                                                    std::optional<QString> empresaId = std::nullopt,
                                                    std::optional<QString> terminalId = std::nullopt) const;
    /// Writes only when the table was marked.
    [[nodiscard]] QCoro::Task<> unmarkPendingDeletion(QString mesaId) const;
    [[nodiscard]] QCoro::Task<bool> contains(QString mesaId) const;
    /// In stored order.
    [[nodiscard]] QCoro::Task<Entries> listEntries() const;
    [[nodiscard]] QCoro::Task<QSet<QString>> listMesaIds() const;

    /// The items whose table is not marked, in their order.
    template <class T>
    [[nodiscard]] QCoro::Task<std::vector<T>> filterVisible(std::vector<T> items,
                                                            std::function<QString(const T &)> idOf) const {
        const QSet<QString> pending = co_await listMesaIds();
        std::vector<T> visible;
        visible.reserve(items.size());
        for (T &item : items) {
            if (!pending.contains(idOf(item))) visible.push_back(std::move(item));
        }
        co_return visible;
    }

    /// Reads a stored list: sql::RowMappingError unless json is an object; "items" that is not a list
    /// gives none; elements that can't be read are skipped.
    [[nodiscard]] static Entries fromJson(const Json &json);
    [[nodiscard]] static Json toJson(const Entries &entries);

private:
    /// The live entries under key as of nowMs; the caller holds the key's lock.
    [[nodiscard]] QCoro::Task<Entries> read(QString key, qint64 nowMs) const;
    [[nodiscard]] QCoro::Task<> write(QString key, const Entries &entries, qint64 nowMs) const;
    [[nodiscard]] QCoro::Task<Entries> readCurrent() const;

    std::shared_ptr<CacheStore> m_store;
    const Clock &m_clock;
    Accessor m_empresaId;
    Accessor m_terminalId;
};

} // namespace pdv
