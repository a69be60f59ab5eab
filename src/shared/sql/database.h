#pragma once

#include "shared/async/clock.h"
#include "shared/async/stream.h"
#include "shared/sql/connection.h"

#include <qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <type_traits>

namespace pdv::sql {

namespace detail {
template <class T>
[[nodiscard]] QCoro::Task<T> readyTask(T value) {
    co_return value;
}
[[nodiscard]] QCoro::Task<> readyTask();
template <class T>
[[nodiscard]] QCoro::Task<T> failedTask(std::exception_ptr failure) {
    co_await std::suspend_never{};
    std::rethrow_exception(failure);
}
} // namespace detail

/// The Task-shaped entry to one database: opens its connection at the first statement and runs the
/// schema set-up once before any other statement; statements run synchronously and hand back finished
/// tasks, so callers already await and the work can move elsewhere if ever needed.
class Database {
public:
    using ConnectionFactory = std::function<std::shared_ptr<Connection>()>;
    /// Brings the schema up to date on a freshly opened connection; a throw fails the open.
    using SchemaSetup = std::function<void(Connection &)>;

    /// Nothing is opened here.
    Database(ConnectionFactory factory, SchemaSetup setup, const Clock &clock);
    virtual ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    /// A factory over one file, with the connection's default pragmas.
    [[nodiscard]] static ConnectionFactory fileFactory(const QString &path);

    /// Opens and sets up the schema now, if not done; fails as the open failed.
    [[nodiscard]] QCoro::Task<> open();
    /// Closes for good: later statements fail with a StateError.
    void close() noexcept;
    [[nodiscard]] bool isOpen() const;
    [[nodiscard]] const Clock &clock() const { return m_clock; }

    /// The open connection, opening it first. A failed open fails every later call with the same error.
    [[nodiscard]] Connection &connection();

    /// Runs body(Connection&) now and returns its result as a finished task.
    template <class Fn>
    [[nodiscard]] auto run(Fn &&body) -> QCoro::Task<std::invoke_result_t<Fn &, Connection &>> {
        using R = std::invoke_result_t<Fn &, Connection &>;
        try {
            Connection &c = connection();
            if constexpr (std::is_void_v<R>) {
                body(c);
                return detail::readyTask();
            } else {
                return detail::readyTask<R>(body(c));
            }
        } catch (...) {
            return detail::failedTask<R>(std::current_exception());
        }
    }

    /// Runs body(Connection&) inside one transaction: all of it is written, or nothing.
    template <class Fn>
    [[nodiscard]] auto transaction(Fn &&body) -> QCoro::Task<std::invoke_result_t<Fn &, Connection &>> {
        return run([&body](Connection &c) { return c.transaction([&] { return body(c); }); });
    }

    [[nodiscard]] QCoro::Task<std::vector<SqlRow>> select(const QString &sql, const SqlParams &params = {});
    [[nodiscard]] QCoro::Task<qint64> execute(const QString &sql, const SqlParams &params = {});

    /// The sets of tables changed by committed transactions (see Connection::tableUpdates), also across
    /// the open: listening does not open the database.
    [[nodiscard]] Stream<QSet<QString>> tableUpdates() const;

    /// A query run once after each listen and again after each committed change to one of tables.
    /// Values are delivered through the event loop; a failing run is logged and skipped.
    template <class T>
    [[nodiscard]] Stream<T> watch(QSet<QString> tables, std::function<T(Connection &)> query) {
        std::weak_ptr<State> state = m_state;
        return Stream<T>([state, tables = std::move(tables),
                          query = std::move(query)](typename Stream<T>::Listener listener) -> Subscription {
            return watchTables(state, tables,
                               [query, listener = std::move(listener)](Connection &c) { listener(query(c)); });
        });
    }

private:
    struct State;
    static Subscription watchTables(const std::weak_ptr<State> &state, const QSet<QString> &tables,
                                    std::function<void(Connection &)> rerun);

    std::shared_ptr<State> m_state;
    const Clock &m_clock;
};

} // namespace pdv::sql
