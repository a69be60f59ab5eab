/*
 * Opens one SQLite connection on first use and shares it among direct calls, tasks and table
 * watches. They reach it through ensureOpen, which runs the factory and then the schema setup, and
 * remembers a failure. Table changes pass from the connection into a stream held in the shared
 * state, and each watch filters that stream and reruns its callback. Once closed, it does not open
 * again.
 */
#include "shared/sql/database.h"

#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

namespace pdv::sql {

namespace detail {
QCoro::Task<> readyTask() { co_return; }
} // namespace detail

struct Database::State {
    ConnectionFactory factory;
    SchemaSetup setup;
    std::shared_ptr<Connection> connection;
    // The first open or setup error, rethrown to later callers, so the factory is not tried again.
    std::exception_ptr failure;
    bool closed = false;
    // Lives across the open, so that watches made before it keep their place.
    StreamController<QSet<QString>> updates{Delivery::Sync, QStringLiteral("DB CHANGES")};
    Subscription forwarding;

    Connection &ensureOpen() {
        if (closed) throw StateError(QStringLiteral("O banco de dados foi fechado"));
        if (failure) std::rethrow_exception(failure);
        if (connection) return *connection;
        try {
            auto opened = factory();
            if (setup) setup(*opened);
            forwarding = opened->tableUpdates().listen([this](const QSet<QString> &tables) { updates.add(tables); });
            // Stored last: if the setup throws, connection stays null and isOpen() remains false.
            connection = std::move(opened);
        } catch (...) {
            failure = std::current_exception();
            throw;
        }
        return *connection;
    }
};

Database::Database(ConnectionFactory factory, SchemaSetup setup, const Clock &clock)
    : m_state(std::make_shared<State>()), m_clock(clock) {
    m_state->factory = std::move(factory);
    m_state->setup = std::move(setup);
}

Database::~Database() { close(); }

Database::ConnectionFactory Database::fileFactory(const QString &path) {
    return [path] { return std::shared_ptr<Connection>(Connection::open(path)); };
}

QCoro::Task<> Database::open() {
    return run([](Connection &) {});
}

// Setting closed first makes a watch run still waiting in the event loop return early. A second
// call finds no connection and does no harm, as when the destructor follows an explicit close.
void Database::close() noexcept {
    m_state->closed = true;
    m_state->forwarding.cancel();
    if (m_state->connection) m_state->connection->close();
    m_state->connection.reset();
}

bool Database::isOpen() const { return m_state->connection != nullptr; }

Connection &Database::connection() { return m_state->ensureOpen(); }

QCoro::Task<std::vector<SqlRow>> Database::select(const QString &sql, const SqlParams &params) {
    return run([&](Connection &c) { return c.select(sql, params); });
}

QCoro::Task<qint64> Database::execute(const QString &sql, const SqlParams &params) {
    return run([&](Connection &c) { return c.execute(sql, params); });
}

Stream<QSet<QString>> Database::tableUpdates() const { return m_state->updates.stream(); }

Subscription Database::watchTables(const std::weak_ptr<State> &state, const QSet<QString> &tables,
                                   std::function<void(Connection &)> rerun) {
    struct Watch {
        // Weak, so that a watch does not keep the state alive; runNow locks it for the length of
        // one rerun.
        std::weak_ptr<State> state;
        std::function<void(Connection &)> rerun;
        bool active = true;
        void runNow() {
            auto alive = state.lock();
            if (!alive || !active || alive->closed) return;
            try {
                rerun(alive->ensureOpen());
            } catch (...) {
                // The error stops here and the watch stays active, so the next matching change
                // runs it again.
                LogService::e(QStringLiteral("(DB WATCH) Falha ao refazer a consulta"), std::current_exception());
            }
        }
    };
    auto owner = state.lock();
    if (!owner) return {};
    auto watch = std::make_shared<Watch>(Watch{state, std::move(rerun)});
    // The first run waits for the event loop, so rerun is not called from inside watchTables.
    pdv::detail::postToEventLoop([watch] { watch->runNow(); });
    Subscription changes = owner->updates.stream().listen([watch, tables](const QSet<QString> &changed) {
        // Watching {a, b}, a change of {b, c} reruns once and {c} is ignored.
        if (changed.intersects(tables)) watch->runNow();
    });
    auto holder = std::make_shared<Subscription>(std::move(changes));
    return Subscription([watch, holder] {
        // Cancelling the stream alone would not stop the posted first run; this flag does.
        watch->active = false;
        holder->cancel();
    });
}

} // namespace pdv::sql
