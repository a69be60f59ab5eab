#include "database/powersync/sync_client.h"

#include "database/events/envio_events.h"
#include "database/local_db/app_database.h"
#include "database/powersync/backend_connector.h"
#include "database/powersync/sync_database.h"
#include "database/powersync/sync_stream_reader.h"
#include "shared/async/background.h"
#include "shared/async/detach.h"
#include "shared/async/scheduler.h"
#include "shared/async/subscription.h"
#include "shared/errors/disk_space.h"
#include "shared/errors/errors.h"
#include "shared/events/app_event_bus.h"
#include "shared/helpers/json.h"
#include "shared/http/network_http_client.h"
#include "shared/log/log_service.h"
#include "shared/sql/connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMultiHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <QUrlQuery>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>
#include <qcorofuture.h>

#include <algorithm>
#include <atomic>
#include <coroutine>
#include <deque>
#include <functional>
#include <iterator>
#include <map>

namespace pdv {

namespace {

const QString kTag = QStringLiteral("(SYNC) ");

// Bucket positions, the op log and the rows still to materialise live beside the synced tables. They are
// outside the schema, so nothing written to them is ever queued for upload.
// The op log's lookup of a row's ops. A download into an empty op log goes without it (see beginBulk); it
// is laid out again when that download ends, or at the next start after a process killed meanwhile.
const QString kOplogRowIndex = QStringLiteral("CREATE INDEX IF NOT EXISTS sync_oplog_row ON sync_oplog (row_type, row_id)");

const QStringList kLocalTables{
    QStringLiteral("CREATE TABLE IF NOT EXISTS sync_buckets (name TEXT PRIMARY KEY, "
                   "last_op_id INTEGER NOT NULL DEFAULT 0, add_checksum INTEGER NOT NULL DEFAULT 0)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS sync_oplog (bucket TEXT NOT NULL, op_id INTEGER NOT NULL, "
                   "op TEXT NOT NULL, row_type TEXT NOT NULL, row_id TEXT NOT NULL, data TEXT, "
                   "checksum INTEGER NOT NULL)"),
    kOplogRowIndex,
    QStringLiteral("CREATE INDEX IF NOT EXISTS sync_oplog_bucket ON sync_oplog (bucket)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS sync_pending_rows (row_type TEXT NOT NULL, row_id TEXT NOT NULL, "
                   "PRIMARY KEY (row_type, row_id))"),
};

// Token expiry closer than this ends the stream, so that the next one starts with fresh credentials.
constexpr qint64 kTokenRefreshMarginSeconds = 30;

// Lines split and not yet handled stop being read from the socket beyond this: a download faster than the
// database takes it waits in the kernel and at the sender instead of piling up here.
constexpr qsizetype kMaxBufferedBytes = 4 * 1024 * 1024;

// How long the data lines read so far are stored in one transaction before the UI thread turns again,
// and the most ops one transaction takes whatever the speed.
constexpr std::chrono::milliseconds kSliceBudget{20};
constexpr qint64 kMaxSliceOps = 20'000;
// How long one batch written on the connection aside holds the file: a write of the UI thread waits at most
// that long for it.
constexpr std::chrono::milliseconds kAsideBatchBudget{50};
// Ops stored between two looks at the slice's time: a few milliseconds' work.
constexpr qsizetype kOpsPerStep = 250;

// SQLite's page cache (in KiB when negative) and checkpoint interval (in pages) while a download streams
// in, and the defaults they go back to when the connection can't tell its own.
constexpr int kBulkCacheSize = -64 * 1024;
constexpr int kBulkAutoCheckpoint = 4096;
// The log a download written aside may leave to the checkpoint before the next batch waits for it: the
// batches fill the log faster than the UI thread's slices did, and each wait stops the writing.
constexpr int kAsideLogPages = 4 * kBulkAutoCheckpoint;
constexpr int kDefaultCacheSize = -2000;
// The page cache (in KiB) of the short-lived connection that sums the op log's checksums at each checkpoint.
constexpr int kSumCacheSize = -256;

// The back office never answered: the link or the server is away, and asking again costs nothing until it
// returns. A status, a refusal or a line it could not read is an answer, and what a back off is for.
bool unanswered(const std::exception &error) {
    if (dynamic_cast<const ProtocolError *>(&error)) return false;
    return dynamic_cast<const TransportError *>(&error) || dynamic_cast<const TimeoutError *>(&error)
           || dynamic_cast<const ConnectionError *>(&error);
}
constexpr int kDefaultAutoCheckpoint = 1000;
constexpr int kNormalSync = 1;
constexpr int kFullSync = 2;

// Lines read on the thread pool ahead of the one being stored.
constexpr std::size_t kLinesReadAhead = 6;

// Pending rows applied per transaction at a checkpoint's end: a few milliseconds' work. The UI thread turns
// once a slice's time is used up.
constexpr int kApplyBatchRows = 250;

// How much of a refused stream's body goes into the error.
constexpr qsizetype kMaxRefusedBytes = 4096;

// Resumes one parked coroutine: through the event loop from signals and timers, so never inside the code
// that wakes it; at once when the client stops, so that no loop outlives it waiting for an event.
struct Parking {
    struct Awaiter {
        Parking &parking;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { parking.handle = handle; }
        void await_resume() const noexcept {}
    };
    Awaiter wait() { return Awaiter{*this}; }
    void wake() {
        QCoreApplication *app = QCoreApplication::instance();
        // Without the application there is no event loop left to resume on: the loop stays parked.
        if (!handle || !app) return;
        const auto resumed = std::exchange(handle, {});
        QMetaObject::invokeMethod(app, [resumed] { resumed.resume(); }, Qt::QueuedConnection);
    }
    void wakeNow() {
        if (handle) std::exchange(handle, {}).resume();
    }
    std::coroutine_handle<> handle;
};

// One turn of the event loop: a long download handled line after line would otherwise hold the UI thread
// until the lines read so far run out, with no repaint and no timer in between.
struct EventLoopTurn {
    bool await_ready() const noexcept { return QCoreApplication::instance() == nullptr; }
    void await_suspend(std::coroutine_handle<> handle) const {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}
};

// A line read on the thread pool. `message` and `failure` are written there before `done` finishes.
struct ParsedLine {
    std::optional<SyncLine> message;
    std::exception_ptr failure;
};
struct LineInParse {
    std::shared_ptr<ParsedLine> parsed;
    QFuture<void> done;
};

// The stream's lines as they arrive, waking the reader parked on them.
struct LineReader {
    SyncLineSplitter split;
    // The bytes of the lines split and not yet taken.
    qsizetype bufferedBytes = 0;
    Parking parking;
    // Reads what the source holds; set while a source is attached.
    std::function<void()> refill;

    [[nodiscard]] bool full() const { return bufferedBytes >= kMaxBufferedBytes; }

    /// The next line already read, without waiting for the source.
    std::optional<QByteArray> takeRead() {
        if (split.lines.empty() && refill) refill();
        if (split.lines.empty()) return std::nullopt;
        QByteArray line = std::move(split.lines.front());
        split.lines.pop_front();
        bufferedBytes -= line.size();
        return line;
    }

    // Lines taken and being read on the thread pool, in stream order: the UI thread stores one line's rows
    // while the next ones are read.
    std::deque<LineInParse> parsing;
    // Where they are read: the application's pool, or a first download's own (Impl::workers).
    QThreadPool *pool = QThreadPool::globalInstance();

    void parseAhead(QByteArray line) {
        auto parsed = std::make_shared<ParsedLine>();
        const auto parse = [parsed, line = std::move(line)] {
            try {
                parsed->message = readSyncLine(std::string_view(line.constData(), size_t(line.size())));
            } catch (...) {
                parsed->failure = std::current_exception();
            }
        };
        parsing.push_back({parsed, QtConcurrent::run(pool, parse)});
    }
    /// Starts reading the lines already split, as many as may be read ahead.
    void parseWhatIsRead() {
        while (parsing.size() < kLinesReadAhead) {
            std::optional<QByteArray> line = takeRead();
            if (!line) return;
            parseAhead(std::move(*line));
        }
    }

    // Every byte the stream has brought so far.
    qint64 received = 0;

    void feed(const QByteArray &bytes) {
        if (bytes.isEmpty()) return;
        received += bytes.size();
        const std::size_t before = split.lines.size();
        const bool wake = split.feed(bytes);
        count(before);
        if (wake) parking.wake();
    }
    void finish() {
        const std::size_t before = split.lines.size();
        const bool wake = split.finish();
        count(before);
        if (wake) parking.wake();
    }

private:
    void count(std::size_t from) {
        for (auto line = split.lines.begin() + qsizetype(from); line != split.lines.end(); ++line) {
            bufferedBytes += line->size();
        }
    }
};

QCoro::Task<std::optional<QByteArray>> nextLine(std::shared_ptr<LineReader> reader) {
    while (reader->split.lines.empty() && !reader->split.finished) {
        if (reader->refill) reader->refill();
        if (!reader->split.lines.empty() || reader->split.finished) break;
        co_await reader->parking.wait();
    }
    std::optional<QByteArray> line;
    if (!reader->split.lines.empty()) {
        line = std::move(reader->split.lines.front());
        reader->split.lines.pop_front();
        reader->bufferedBytes -= line->size();
    }
    co_return line;
}

} // namespace

struct SyncClient::Impl : std::enable_shared_from_this<Impl> {
    enum class Outcome { Continue, Reconnect };

    Impl(std::shared_ptr<SyncDatabase> database, QNetworkAccessManager &manager, std::shared_ptr<Scheduler> timers,
         Options opts)
        : db(std::move(database)), network(manager), scheduler(std::move(timers)), options(opts),
          http(manager, scheduler) {
        downloadThreads->setMaxThreadCount(std::min(int(kLinesReadAhead), QThread::idealThreadCount()));
    }

    std::shared_ptr<SyncDatabase> db;
    QNetworkAccessManager &network;
    std::shared_ptr<Scheduler> scheduler;
    Options options;
    NetworkHttpClient http;

    std::shared_ptr<PowerSyncBackendConnector> connector;
    // Each connect and disconnect starts a new generation; a loop of an older one stops at its next step.
    quint64 generation = 0;
    bool active = false;
    QPointer<QNetworkReply> reply;
    std::shared_ptr<LineReader> reader;
    Parking streamPause;
    Parking uploadPause;
    Scheduler::TimerId streamTimer = 0;
    Scheduler::TimerId uploadTimer = 0;
    bool uploading = false;
    bool uploadAgain = false;
    // Uploads the back office refused in a row: each waits longer before the next offer.
    int refusedUploads = 0;
    // The pause under way follows an attempt that got no answer: the network's return ends it.
    bool streamUnanswered = false;
    bool uploadUnanswered = false;
    // The network came back while an attempt was under way: should it fail unanswered, the next goes at once.
    bool restoredDuringStream = false;
    bool restoredDuringUpload = false;
    // The link went away (networkLost): the stream open then, and how much it had brought, to tell at the
    // return whether it heard anything since.
    bool linkLost = false;
    std::weak_ptr<LineReader> readerAtLoss;
    qint64 receivedAtLoss = 0;
    Subscription localChanges;
    // Wakes the loops parked by a full disk once a write succeeds again.
    Subscription diskSpace;
    PowerSyncCredentials credentials;
    QString clientId = QUuid::createUuid().toString(QUuid::WithoutBraces);

    std::optional<SyncCheckpoint> target;
    bool completePending = false;
    // The generation whose run of applyIfPossible is under way (0: none).
    quint64 applyingGeneration = 0;
    // The back office's write checkpoint after our last upload: an older checkpoint lacks our changes.
    std::optional<qint64> writeTarget;
    // Set from an accepted upload until its write checkpoint is known: no checkpoint applies meanwhile.
    bool writeTargetPending = false;
    // Streams in a row that ended without a complete checkpoint: each waits longer before the next.
    int idleStreams = 0;
    bool streamProgressed = false;
    // Rows refused since connect (data that is not a row): reported in the download error.
    int refusedRows = 0;
    QString lastRefusal;
    // The connection's own settings while a download streams in with larger ones (beginBulk).
    struct Bulk {
        qint64 cacheSize = 0;
        qint64 autoCheckpoint = 0;
        // Restored after each slice, so that everything else commits as it always does.
        qint64 synchronous = 0;
        // The op log was empty when the download began: its row index is left out meanwhile, and the ops
        // stored since are found here instead, by a hash of bucket, type and id, each candidate checked
        // against the op log itself.
        bool fresh = false;
        QMultiHash<size_t, qint64> opRows;
        // The file the download's log is checkpointed into from the thread pool (empty: by the connection
        // itself, as a database in memory or outside WAL must).
        QString checkpointedFile;
        // A first sync's sales go in without the history's triggers, counted once at its end.
        bool historySuspended = false;
        // A first download: its lines are read on threads of its own (workers).
        bool ownThreads = false;
    };
    std::optional<Bulk> bulk;
    // Where a download into a file is written while it streams in: a connection of its own, used on the
    // thread pool a batch at a time, so that the UI thread only hands it the lines read and keeps turning.
    struct AsideStore {
        std::shared_ptr<sql::Connection> connection;
        // As Bulk::fresh and Bulk::opRows, for the ops this connection stores.
        bool fresh = false;
        QMultiHash<size_t, qint64> opRows;
    };
    std::shared_ptr<AsideStore> aside;
    // The last batch handed to it; one at a time, in the stream's order.
    QFuture<void> storing;
    // The last checkpoint started on the thread pool (checkpointAside), and the pages the log held then.
    QFuture<void> checkpointing;
    std::shared_ptr<std::atomic<int>> logPages = std::make_shared<std::atomic<int>>(0);
    // Where a first download reads its lines: a thread for each line read ahead, up to the cores. The
    // application's pool may be held to a few threads, for what each thread's arena keeps through a service;
    // on it a big restaurant's lines waited behind the batch being stored and the log being checkpointed, and
    // the first sync took a third longer. The batches and checkpoints stay on the application's pool: the
    // connection aside caches up to 64 MiB of pages, and over two threads' arenas what it frees goes back to
    // the system, where spread over many each would keep its part. These end with the download
    // (endDownloadThreads).
    std::shared_ptr<QThreadPool> downloadThreads = std::make_shared<QThreadPool>();

    // The pool the stream's lines are read on: a first download's own threads, any other download (a few
    // rows now and then during a service) the application's pool.
    QThreadPool *workers() {
        return bulk && bulk->ownThreads ? downloadThreads.get() : QThreadPool::globalInstance();
    }

    [[nodiscard]] bool current(quint64 gen) const { return active && generation == gen; }

    void status(const std::function<void(SyncStatus &)> &change) {
        if (db) db->updateStatus(change);
    }

    // The pause before the next attempt after `attempt` earlier ones in a row: doubling up to the largest.
    [[nodiscard]] std::chrono::milliseconds retryDelay(int attempt) const {
        auto delay = options.retryDelay;
        for (int i = 0; i < attempt && delay < options.maxRetryDelay; ++i) delay *= 2;
        return std::min(delay, std::max(options.maxRetryDelay, options.retryDelay));
    }

    // The pause after the refusedUploads-th refusal in a row: doubling from retryDelay up to its largest.
    [[nodiscard]] std::chrono::milliseconds refusedUploadDelay() const {
        const auto largest = std::max(options.maxRefusedUploadDelay, options.retryDelay);
        auto delay = options.retryDelay;
        for (int i = 1; i < refusedUploads && delay < largest; ++i) delay *= 2;
        return std::min(delay, largest);
    }

    void armPause(Parking &parking, Scheduler::TimerId &timer, std::chrono::milliseconds delay) {
        if (timer != 0) scheduler->cancel(timer);
        timer = scheduler->schedule(delay, [weak = weak_from_this(), &parking, &timer] {
            if (!weak.lock()) return;
            timer = 0;
            parking.wake();
        });
    }

    void cancelPause(Parking &parking, Scheduler::TimerId &timer) {
        if (timer != 0) scheduler->cancel(timer);
        timer = 0;
        parking.wakeNow();
    }

    // The terminal reaches the back office again: a loop waiting out a pause after an attempt that got no
    // answer tries at once. A pause after a refusal, and a wait for disk space, stay as they are.
    void networkRestored() {
        if (!active) return;
        wakeIfUnanswered(streamPause, streamTimer, streamUnanswered, restoredDuringStream);
        wakeIfUnanswered(uploadPause, uploadTimer, uploadUnanswered, restoredDuringUpload);
        // A stream open across the outage that heard nothing since the link went (or one asked for while it
        // was away, never answered) lost its connection with nothing to tell it so: it would wait for lines
        // that never come. Asked for again now; one that heard a line lived through it and stays.
        if (std::exchange(linkLost, false) && reply && reader) {
            const qint64 heardBefore = readerAtLoss.lock() == reader ? receivedAtLoss : 0;
            if (reader->received == heardBefore) {
                restoredDuringStream = true;
                reply->abort();
            }
        }
    }

    void networkLost() {
        if (!active) return;
        linkLost = true;
        readerAtLoss = reader;
        receivedAtLoss = reader ? reader->received : 0;
    }

    void wakeIfUnanswered(Parking &parking, Scheduler::TimerId &timer, bool pauseUnanswered, bool &restoredDuring) {
        if (timer != 0) {
            if (!pauseUnanswered) return;
            scheduler->cancel(timer);
            timer = 0;
            parking.wake();
        } else if (!parking.handle) {
            restoredDuring = true;
        }
    }

    void start(std::shared_ptr<PowerSyncBackendConnector> next) {
        stop();
        connector = std::move(next);
        active = true;
        idleStreams = 0;
        refusedUploads = 0;
        refusedRows = 0;
        lastRefusal.clear();
        const quint64 gen = ++generation;
        const auto c = db->connection();
        c->transaction([&] {
            for (const QString &sql : kLocalTables) c->execute(sql);
        });
        localChanges = c->tableUpdates().listen([weak = weak_from_this()](const QSet<QString> &) {
            if (const auto self = weak.lock()) self->kickUpload();
        });
        diskSpace = DiskSpace::full().changes().listen([weak = weak_from_this()](const bool &full) {
            const auto self = weak.lock();
            if (full || !self) return;
            self->streamPause.wake();
            self->uploadPause.wake();
        });
        status([](SyncStatus &s) { s.connecting = true; });
        detach(streamLoop(shared_from_this(), gen), QStringLiteral("SYNC"));
        kickUpload();
    }

    void stop() {
        ++generation;
        active = false;
        localChanges = Subscription();
        diskSpace = Subscription();
        cancelPause(streamPause, streamTimer);
        cancelPause(uploadPause, uploadTimer);
        const QPointer<QNetworkReply> streaming = std::exchange(reply, {});
        if (streaming) QObject::disconnect(streaming, nullptr, streaming, nullptr);
        if (const auto open = std::exchange(reader, {})) {
            open->split.finished = true;
            open->parking.wakeNow();
        }
        if (streaming && streaming->isRunning()) streaming->abort();
        endBulk();
        // The file may be closed for good or deleted next: no connection of ours may still hold it.
        storing.waitForFinished();
        checkpointing.waitForFinished();
        uploading = false;
        uploadAgain = false;
        target.reset();
        completePending = false;
        writeTargetPending = false;
        status([](SyncStatus &s) {
            s.connected = false;
            s.connecting = false;
            s.downloading = false;
            s.uploading = false;
        });
    }

    void kickUpload() {
        if (!active) return;
        if (uploading) {
            uploadAgain = true;
            return;
        }
        uploading = true;
        detach(uploadLoop(shared_from_this(), generation), QStringLiteral("SYNC"));
    }

    // ---- upload ----

    static QCoro::Task<> uploadLoop(std::shared_ptr<Impl> self, quint64 gen) {
        bool uploadedAny = false;
        self->status([](SyncStatus &s) { s.uploading = true; });
        while (self->current(gen)) {
            self->uploadAgain = false;
            self->restoredDuringUpload = false;
            bool pending = false;
            QString failure;
            bool diskFull = false;
            bool noAnswer = false;
            // The back office's answer when it refused the upload: its status and its words.
            int refusedStatus = 0;
            QString refusal;
            try {
                QCoro::Task<bool> checking = self->db->hasPendingUploads();
                pending = co_await std::move(checking);
                if (pending) {
                    const auto connector = self->connector;
                    QCoro::Task<> sending = connector->uploadData(*self->db);
                    co_await std::move(sending);
                    uploadedAny = true;
                    self->writeTargetPending = true;
                }
            } catch (const UploadSyncError &e) {
                failure = errorText(e);
                refusedStatus = e.status();
                refusal = e.backOfficeMessage();
            } catch (const std::exception &e) {
                failure = errorText(e);
                diskFull = isDiskFull(e);
                noAnswer = unanswered(e);
            }
            if (!self->current(gen)) co_return;
            if (diskFull) {
                // Trying again can't make room: the loop waits, with no timer, for a write that succeeds.
                const QString naoSalvo = QStringLiteral("o envio das vendas ao servidor não foi registrado; ele "
                                                        "continua quando houver espaço");
                DiskSpace::reportFull(naoSalvo);
                failure = diskFullMessage(naoSalvo);
                self->status([&failure](SyncStatus &s) { s.uploadError = failure; });
                if (self->uploadTimer != 0) self->scheduler->cancel(self->uploadTimer);
                self->uploadTimer = 0;
                if (DiskSpace::isFull()) co_await self->uploadPause.wait();
                continue;
            }
            if (!failure.isEmpty()) {
                LogService::w(kTag + QStringLiteral("Falha no envio: ") + failure);
                self->status([&failure](SyncStatus &s) { s.uploadError = failure; });
                std::chrono::milliseconds pause = self->options.retryDelay;
                if (refusedStatus != 0) {
                    // Refused, not lost: said on the screens, and offered again less and less often.
                    ++self->refusedUploads;
                    pause = self->refusedUploadDelay();
                    AppEventBus::emit(EnvioRecusadoEvent(refusedStatus, refusal));
                }
                if (noAnswer && std::exchange(self->restoredDuringUpload, false)) continue;
                self->uploadUnanswered = noAnswer;
                self->armPause(self->uploadPause, self->uploadTimer, pause);
                co_await self->uploadPause.wait();
                continue;
            }
            self->status([](SyncStatus &s) { s.uploadError.clear(); });
            if (self->refusedUploads > 0) {
                self->refusedUploads = 0;
                AppEventBus::emit(EnvioRetomadoEvent{});
            }
            if (!pending && !self->uploadAgain) break;
        }
        if (!self->current(gen)) co_return;
        self->uploading = false;
        self->status([](SyncStatus &s) { s.uploading = false; });
        if (!uploadedAny) co_return;
        co_await self->fetchWriteCheckpoint(gen);
        if (!self->current(gen)) co_return;
        co_await self->applyIfPossible();
    }

    QCoro::Task<> fetchWriteCheckpoint(quint64 gen) {
        const auto self = shared_from_this();
        if (credentials.endpoint.isEmpty()) co_return;
        QUrl url(credentials.endpoint + QStringLiteral("/write-checkpoint2.json"));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("client_id"), clientId);
        url.setQuery(query);
        HttpHeaders headers{{QByteArrayLiteral("Authorization"), QByteArrayLiteral("Token ") + credentials.token.toUtf8()}};
        QString failure;
        try {
            QCoro::Task<HttpResponse> asking = http.get(url, std::move(headers));
            const HttpResponse response = co_await std::move(asking);
            if (response.statusCode != 200) {
                throw ProtocolError(QStringLiteral("Ponto de gravação recusado: ") + QString::number(response.statusCode));
            }
            const qint64 checkpoint =
                readWriteCheckpoint(std::string_view(response.body.constData(), size_t(response.body.size())));
            if (current(gen)) writeTarget = checkpoint;
        } catch (const std::exception &e) {
            failure = errorText(e);
        }
        if (current(gen)) writeTargetPending = false;
        if (!failure.isEmpty()) LogService::w(kTag + QStringLiteral("Sem ponto de gravação: ") + failure);
    }

    // ---- download ----

    static QCoro::Task<> streamLoop(std::shared_ptr<Impl> self, quint64 gen) {
        while (self->current(gen)) {
            bool again = false;
            QString failure;
            bool diskFull = false;
            bool noAnswer = false;
            self->streamProgressed = false;
            self->restoredDuringStream = false;
            try {
                QCoro::Task<bool> streaming = self->streamOnce(gen);
                again = co_await std::move(streaming);
            } catch (const std::exception &e) {
                failure = errorText(e);
                diskFull = isDiskFull(e);
                noAnswer = unanswered(e);
            }
            if (!self->current(gen)) co_return;
            self->endBulk();
            self->target.reset();
            self->completePending = false;
            if (diskFull) {
                const QString naoSalvo = QStringLiteral("os dados recebidos do servidor não foram gravados; a "
                                                        "sincronização continua quando houver espaço");
                DiskSpace::reportFull(naoSalvo);
                failure = diskFullMessage(naoSalvo);
            }
            if (!failure.isEmpty()) LogService::w(kTag + QStringLiteral("Falha no download: ") + failure);
            self->status([&failure](SyncStatus &s) {
                s.connected = false;
                s.connecting = true;
                s.downloading = false;
                if (!failure.isEmpty()) s.downloadError = failure;
            });
            // A stream that ends before a complete checkpoint (a token about to expire, a checksum that never
            // matches, a failure) makes the next pause longer, so that a service repeating it can't make us spin.
            if (self->streamProgressed) self->idleStreams = 0;
            if (noAnswer) {
                // Nobody answered: no back off to grow, only the link to wait for; its return ends the pause.
                if (std::exchange(self->restoredDuringStream, false)) continue;
                self->streamUnanswered = true;
                self->armPause(self->streamPause, self->streamTimer, self->options.retryDelay);
                co_await self->streamPause.wait();
                continue;
            }
            self->streamUnanswered = false;
            const int attempt = self->idleStreams;
            if (self->idleStreams < 64) ++self->idleStreams;
            if (diskFull) {
                // Downloading again would only fail again: wait, with no timer, for a write that succeeds.
                if (self->streamTimer != 0) self->scheduler->cancel(self->streamTimer);
                self->streamTimer = 0;
                if (DiskSpace::isFull()) co_await self->streamPause.wait();
                continue;
            }
            if (again && attempt == 0) continue;
            self->armPause(self->streamPause, self->streamTimer, self->retryDelay(again ? attempt - 1 : attempt));
            co_await self->streamPause.wait();
        }
    }

    [[nodiscard]] QByteArray requestBody() {
        Json buckets = Json::array();
        for (const auto &row : db->connection()->select(
                 QStringLiteral("SELECT name, last_op_id FROM sync_buckets ORDER BY name"))) {
            Json bucket = Json::object();
            bucket["name"] = row.at(0).toText().toStdString();
            bucket["after"] = QString::number(row.at(1).toInt()).toStdString();
            buckets.push_back(std::move(bucket));
        }
        Json body = Json::object();
        body["buckets"] = std::move(buckets);
        body["include_checksum"] = true;
        body["raw_data"] = true;
        body["client_id"] = clientId.toStdString();
        return QByteArray::fromStdString(body.dump());
    }

    // Reads one stream to its end. True asks for a new stream at once (fresh token, dropped buckets).
    QCoro::Task<bool> streamOnce(quint64 gen) {
        const auto self = shared_from_this();
        const auto source = connector;
        QCoro::Task<PowerSyncCredentials> fetching = source->fetchCredentials();
        const PowerSyncCredentials fetched = co_await std::move(fetching);
        if (!current(gen)) co_return false;
        const QUrl endpoint(fetched.endpoint);
        const QString scheme = endpoint.scheme();
        if (!endpoint.isValid() || endpoint.host().isEmpty()
            || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
            throw ProtocolError(QStringLiteral("Endereço do serviço de sincronização inválido"));
        }
        credentials = fetched;

        QNetworkRequest request(QUrl(fetched.endpoint + QStringLiteral("/sync/stream")));
        request.setRawHeader("Content-Type", "application/json");
        request.setRawHeader("Accept", "application/x-ndjson");
        request.setRawHeader("Authorization", QByteArrayLiteral("Token ") + fetched.token.toUtf8());
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
        const auto lines = std::make_shared<LineReader>();
        lines->pool = workers();
        QNetworkReply *raw = network.post(request, requestBody());
        const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owned(
            raw, [](QNetworkReply *r) { r->deleteLater(); });
        // Bounded, so that Qt stops reading the socket while the lines read wait for the database.
        raw->setReadBufferSize(kMaxBufferedBytes);
        reply = raw;
        reader = lines;
        const QPointer<QNetworkReply> body(raw);
        lines->refill = [weak = std::weak_ptr<LineReader>(lines), body] {
            const auto open = weak.lock();
            if (open && body && !open->full() && body->bytesAvailable() > 0) open->feed(body->readAll());
        };
        // A POST starts on the next turn of the event loop, and the size given before it never reaches the
        // transfer: the whole stream then piled up in the reply. Given again once the headers are in, it does.
        QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, [raw] { raw->setReadBufferSize(kMaxBufferedBytes); });
        QObject::connect(raw, &QNetworkReply::readyRead, raw, [lines, raw] {
            if (!lines->full()) lines->feed(raw->readAll());
        });
        QObject::connect(raw, &QNetworkReply::finished, raw, [lines, raw] {
            lines->feed(raw->readAll());
            lines->finish();
        });
        const auto detachSource = qScopeGuard([lines] { lines->refill = nullptr; });

        QByteArray refused;
        bool reconnect = false;
        QElapsedTimer sinceTurn;
        sinceTurn.start();
        while (true) {
            if (lines->parsing.empty()) {
                QCoro::Task<std::optional<QByteArray>> reading = nextLine(lines);
                std::optional<QByteArray> line = co_await std::move(reading);
                if (!current(gen)) co_return false;
                if (!line) break;
                const int code = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                if (code != 200) {
                    if (refused.size() < kMaxRefusedBytes) refused += line->left(kMaxRefusedBytes - refused.size());
                    continue;
                }
                lines->parseAhead(std::move(*line));
            }
            lines->parseWhatIsRead();
            const LineInParse next = lines->parsing.front();
            co_await next.done;
            if (!current(gen)) co_return false;
            lines->parsing.pop_front();
            if (next.parsed->failure) std::rethrow_exception(next.parsed->failure);
            status([](SyncStatus &s) {
                s.connected = true;
                s.connecting = false;
            });
            QCoro::Task<Outcome> handling = handleMessage(std::move(*next.parsed->message));
            const Outcome outcome = co_await std::move(handling);
            if (!current(gen)) co_return false;
            if (outcome == Outcome::Reconnect) {
                reconnect = true;
                break;
            }
            // Lines handled one after another would hold the UI thread until those read run out.
            if (sinceTurn.elapsed() >= kSliceBudget.count()) {
                co_await EventLoopTurn{};
                if (!current(gen)) co_return false;
                sinceTurn.restart();
            }
        }
        if (reconnect) {
            QObject::disconnect(raw, nullptr, raw, nullptr);
            raw->abort();
            co_return true;
        }
        if (lines->split.overlong) {
            QObject::disconnect(raw, nullptr, raw, nullptr);
            raw->abort();
            throw ProtocolError(QStringLiteral("Linha longa demais no fluxo de sincronização"));
        }
        const QVariant code = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Cut mid-stream (the link or the server went away) is no answer either, though its headers came.
        const QNetworkReply::NetworkError cut = raw->error();
        if (!code.isValid() || (cut != QNetworkReply::NoError && cut < QNetworkReply::ContentAccessDenied)) {
            throw SocketError(QStringLiteral("Falha de conexão com o serviço de sincronização: ") + raw->errorString());
        }
        if (code.toInt() != 200) {
            throw ProtocolError(QStringLiteral("Serviço de sincronização respondeu ") + QString::number(code.toInt())
                                + u'\n' + QString::fromUtf8(refused));
        }
        co_return false;
    }

    QCoro::Task<Outcome> handleMessage(SyncLine message) {
        const auto self = shared_from_this();
        // What follows reads or drops ops across the op log: the download so far ends its bulk first.
        if (!std::holds_alternative<SyncData>(message) && !std::holds_alternative<SyncTokenExpiry>(message)
            && !std::holds_alternative<SyncOtherLine>(message)) {
            const quint64 gen = generation;
            QCoro::Task<> ending = finishBulk();
            co_await std::move(ending);
            if (!current(gen)) co_return Outcome::Continue;
        }
        if (auto *checkpoint = std::get_if<SyncCheckpoint>(&message)) {
            dropBucketsOutside(*checkpoint);
            target = std::move(*checkpoint);
            completePending = false;
            announceDownload();
        } else if (const auto *diff = std::get_if<SyncCheckpointDiff>(&message)) {
            if (!target) throw ProtocolError(QStringLiteral("Diferença de checkpoint sem checkpoint"));
            target = diff->applyTo(*target);
            dropBucketsOutside(*target);
            completePending = false;
            announceDownload();
        } else if (auto *data = std::get_if<SyncData>(&message)) {
            QCoro::Task<> storing = storeData(std::move(*data));
            co_await std::move(storing);
        } else if (std::holds_alternative<SyncCheckpointComplete>(message)) {
            if (!target) throw ProtocolError(QStringLiteral("Checkpoint concluído sem checkpoint"));
            const quint64 gen = generation;
            QCoro::Task<QStringList> checking = failedBuckets();
            const QStringList failed = co_await std::move(checking);
            if (!current(gen) || !target) co_return Outcome::Continue;
            if (!failed.isEmpty()) {
                dropBuckets(failed);
                const QString text = QStringLiteral("Checksum divergente nos buckets: ") + failed.join(QStringLiteral(", "));
                LogService::w(kTag + text);
                status([&text](SyncStatus &s) { s.downloadError = text; });
                co_return Outcome::Reconnect;
            }
            completePending = true;
            streamProgressed = true;
            co_await applyIfPossible();
        } else if (const auto *expiry = std::get_if<SyncTokenExpiry>(&message)) {
            if (expiry->seconds <= kTokenRefreshMarginSeconds) co_return Outcome::Reconnect;
        }
        co_return Outcome::Continue;
    }

    // The rows held already count as received: a download resumed after a lost stream goes on from them.
    void announceDownload() {
        const qint64 announced = target->announcedRows();
        const auto held = db->connection()->selectFirst(QStringLiteral("SELECT count(*) FROM sync_oplog"));
        const qint64 received = std::min(held ? held->at(0).toInt() : 0, announced);
        status([announced, received](SyncStatus &s) {
            s.downloading = true;
            s.announcedRows = announced;
            s.downloadedRows = received;
        });
    }

    void refuseRow(const QString &type, const QString &rowId, const QString &reason) {
        ++refusedRows;
        lastRefusal = type + u'/' + rowId + QStringLiteral(": ") + reason;
        LogService::w(kTag + QStringLiteral("Linha recusada no download: ") + lastRefusal);
    }

    // Whether downloaded rows may go into the tables now: nothing local waits for upload and the
    // checkpoint already holds our last upload; otherwise the rows would undo local changes the back
    // office hasn't seen.
    [[nodiscard]] QCoro::Task<bool> mayApply() {
        if (!target || writeTargetPending) co_return false;
        if (writeTarget && (!target->writeCheckpoint || *target->writeCheckpoint < *writeTarget)) co_return false;
        QCoro::Task<bool> checking = db->hasPendingUploads();
        const bool pending = co_await std::move(checking);
        co_return !pending;
    }

    // Before the next slice or batch of a download: whether its rows may go into the tables (mayApply). The
    // log starts over only at a commit that began with all of it in the file; with a checkpoint always under
    // way it would grow by the whole download, and every read would look through it. Once it holds
    // `logLimit` pages, the checkpoint under way ends first (the event loop turns meanwhile).
    QCoro::Task<bool> readyToStore(int logLimit) {
        const auto self = shared_from_this();
        if (bulk && !checkpointing.isFinished() && logPages->load() >= logLimit) {
            QFuture<void> running = checkpointing;
            co_await running;
        }
        QCoro::Task<bool> asking = mayApply();
        const bool applyNow = co_await std::move(asking);
        co_return applyNow;
    }

    // Data lines in one transaction: their ops into the op log and, when the tables may take them, their
    // rows into the tables at once, so that a large download is applied in batches as it streams in.
    // Removals, and every row while the tables may not take it, wait in sync_pending_rows for the
    // checkpoint's end, where the op log across buckets decides. The lines already read join this one
    // until the slice is used up, so that a large download commits a few times a second instead of once a
    // line, and the UI thread still turns between slices.
    QCoro::Task<> storeData(SyncData first) {
        const auto self = shared_from_this();
        const quint64 gen = generation;
        // A file in WAL, where a connection of its own may write beside the UI thread's (Bulk::checkpointedFile).
        beginBulk(*db->connection());
        if (!bulk->checkpointedFile.isEmpty()) {
            QCoro::Task<> storing = storeDataAside(std::move(first));
            co_await std::move(storing);
            co_return;
        }
        SyncData data = std::move(first);
        // Ops of the line being stored that are not stored yet: a long line is stored in parts, in as many
        // slices as it takes.
        qsizetype stored = 0;
        while (true) {
            QCoro::Task<bool> asking = readyToStore(kBulkAutoCheckpoint);
            const bool applyNow = co_await std::move(asking);
            if (!current(gen)) co_return;
            storeSlice(data, stored, applyNow);
            checkpointAside();
            if (stored == qsizetype(data.ops.size())) co_return;
            // The rest of a long line after the UI thread turns; a client stopped meanwhile downloads it again
            // from the bucket's position committed with the part stored.
            co_await EventLoopTurn{};
            if (!current(gen)) co_return;
        }
    }

    // One slice: the ops of `data` from `stored` on, then the lines already read, in one transaction until
    // the slice is used up. `data` is left as the line whose ops it stopped in, with `stored` its ops done.
    void storeSlice(SyncData &data, qsizetype &stored, bool applyNow) {
        const auto c = db->connection();
        const std::shared_ptr<LineReader> more = reader;
        QElapsedTimer slice;
        slice.start();
        qint64 received = 0;
        beginBulk(*c);
        // The slice's commit doesn't wait for the disk: a power cut loses at most the last slices, which
        // come down again from the bucket positions committed with them, and the next commit made with
        // the connection's own setting (a sale) syncs the log with them.
        const qint64 ownSync = bulk->synchronous;
        if (ownSync > kNormalSync) c->execute(QStringLiteral("PRAGMA synchronous = %1").arg(kNormalSync));
        const auto restoreSync = qScopeGuard([&c, ownSync] {
            if (ownSync <= kNormalSync) return;
            try {
                c->execute(QStringLiteral("PRAGMA synchronous = %1").arg(ownSync));
            } catch (const std::exception &e) {
                LogService::e(kTag + QStringLiteral("Falha ao restaurar a gravação segura do banco"), e);
            }
        });
        const OpSink sink{[this](std::vector<DownloadedChange> rows) { db->writeDownload(std::move(rows)); },
                          [this](const QString &type, const QString &rowId, const QString &reason) {
                              refuseRow(type, rowId, reason);
                          }};
        c->transaction([&] {
            while (true) {
                const qsizetype left = qsizetype(data.ops.size()) - stored;
                const qsizetype step = std::min(left, kOpsPerStep);
                storeStep(*c, data, stored, step, applyNow, bulk && bulk->fresh ? &bulk->opRows : nullptr, sink);
                stored += step;
                received += step;
                if (received >= kMaxSliceOps || slice.elapsed() >= kSliceBudget.count()) break;
                if (stored < qsizetype(data.ops.size())) continue;
                if (!more) break;
                std::optional<SyncData> next = takeParsedData(*more);
                if (!next) break;
                data = std::move(*next);
                stored = 0;
            }
        });
        status([received](SyncStatus &s) { s.downloadedRows += received; });
    }

    // Where storeOps puts what is not op log: the rows for the tables, and the rows refused.
    struct OpSink {
        std::function<void(std::vector<DownloadedChange>)> write;
        std::function<void(const QString &type, const QString &rowId, const QString &reason)> refuse;
    };

    // The ops of `data` from `stored` on, `step` of them: the whole line when that is all of it, else a part
    // of it as a line of its own (the same bucket, its ops in order).
    static void storeStep(sql::Connection &c, SyncData &data, qsizetype stored, qsizetype step, bool applyNow,
                          QMultiHash<size_t, qint64> *freshRows, const OpSink &sink) {
        if (stored == 0 && step == qsizetype(data.ops.size())) {
            storeOps(c, data, applyNow, freshRows, sink);
            return;
        }
        SyncData part{data.bucket, {}};
        part.ops.reserve(size_t(step));
        std::move(data.ops.begin() + stored, data.ops.begin() + stored + step, std::back_inserter(part.ops));
        storeOps(c, part, applyNow, freshRows, sink);
    }

    // Data lines handed to the connection aside, and what it reports back. Touched by one thread at a time:
    // the UI thread fills it, the batch's job stores it, the UI thread reads what it left.
    struct AsideBatch {
        // The lines not stored yet, the first of them possibly in part: `stored` of its ops are.
        std::deque<SyncData> lines;
        qsizetype stored = 0;
        qint64 received = 0;
        QSet<QString> tables;
        struct Refusal {
            QString type;
            QString rowId;
            QString reason;
        };
        std::vector<Refusal> refused;
        std::exception_ptr failure;
    };

    // storeData for a database file in WAL: the lines go to the connection aside a batch at a time, each in
    // one transaction until its time is used up, while the UI thread turns. The tables they change are
    // announced through the UI thread's connection, whose watches then read them as for any commit.
    QCoro::Task<> storeDataAside(SyncData first) {
        const auto self = shared_from_this();
        const quint64 gen = generation;
        auto batch = std::make_shared<AsideBatch>();
        batch->lines.push_back(std::move(first));
        while (!batch->lines.empty()) {
            QCoro::Task<bool> asking = readyToStore(kAsideLogPages);
            const bool applyNow = co_await std::move(asking);
            if (!current(gen)) co_return;
            beginBulk(*db->connection());
            if (!aside) {
                aside = std::make_shared<AsideStore>();
                aside->connection = db->openDownloadConnection();
                aside->connection->execute(QStringLiteral("PRAGMA cache_size = %1").arg(kBulkCacheSize));
                // Its log goes into the file from the thread pool too (checkpointAside).
                (void)aside->connection->select(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
                aside->fresh = bulk && bulk->fresh;
            }
            takeLinesRead(*batch);
            batch->received = 0;
            batch->tables.clear();
            batch->refused.clear();
            batch->failure = nullptr;
            storing = QtConcurrent::run([store = aside, batch, applyNow, database = db, before = storing]() mutable {
                before.waitForFinished();
                try {
                    storeBatch(*store, *batch, applyNow, *database);
                } catch (...) {
                    batch->failure = std::current_exception();
                }
            });
            QFuture<void> running = storing;
            co_await running;
            for (const AsideBatch::Refusal &refusal : batch->refused) refuseRow(refusal.type, refusal.rowId, refusal.reason);
            // A batch that failed was rolled back whole: nothing of it is in the tables or counted.
            if (batch->failure) std::rethrow_exception(batch->failure);
            if (db && db->isInitialized()) db->connection()->announce(batch->tables);
            status([received = batch->received](SyncStatus &s) { s.downloadedRows += received; });
            if (!current(gen)) co_return;
            checkpointAside();
        }
    }

    // The data lines already read join the batch, up to a transaction's worth of ops.
    void takeLinesRead(AsideBatch &batch) {
        const std::shared_ptr<LineReader> more = reader;
        if (!more) return;
        qint64 ops = -batch.stored;
        for (const SyncData &line : batch.lines) ops += qint64(line.ops.size());
        while (ops < kMaxSliceOps) {
            std::optional<SyncData> next = takeParsedData(*more);
            if (!next) return;
            ops += qint64(next->ops.size());
            batch.lines.push_back(std::move(*next));
        }
    }

    // One batch on the connection aside, on the thread pool: its lines in one transaction until the time of
    // a slice is used up, so that a write of the UI thread never waits long for the file.
    static void storeBatch(AsideStore &store, AsideBatch &batch, bool checkpointAllows, const SyncDatabase &database) {
        sql::Connection &c = *store.connection;
        const OpSink sink{[&c, &batch, &database](std::vector<DownloadedChange> rows) {
                              for (const DownloadedChange &row : rows) batch.tables.insert(row.table);
                              database.writeDownloadOn(c, std::move(rows));
                          },
                          [&batch](const QString &type, const QString &rowId, const QString &reason) {
                              batch.refused.push_back({type, rowId, reason});
                          }};
        QElapsedTimer slice;
        slice.start();
        c.transaction([&] {
            // Asked with the file's write lock held: a local change the UI thread committed since it last
            // asked holds these rows back as well, as one committed before would.
            const bool applyNow =
                checkpointAllows && !c.selectFirst(QStringLiteral("SELECT 1 FROM sync_crud LIMIT 1")).has_value();
            while (!batch.lines.empty()) {
                SyncData &data = batch.lines.front();
                const qsizetype step = std::min(qsizetype(data.ops.size()) - batch.stored, kOpsPerStep);
                storeStep(c, data, batch.stored, step, applyNow, store.fresh ? &store.opRows : nullptr, sink);
                batch.stored += step;
                batch.received += step;
                if (batch.stored == qsizetype(data.ops.size())) {
                    batch.lines.pop_front();
                    batch.stored = 0;
                }
                if (batch.received >= kMaxSliceOps || slice.elapsed() >= kAsideBatchBudget.count()) break;
            }
        });
        batch.tables.unite({QStringLiteral("sync_buckets"), QStringLiteral("sync_oplog"),
                            QStringLiteral("sync_pending_rows")});
    }

    // A download's slices dirty pages of the op log's and the tables' indexes all over the file: with
    // SQLite's small default cache they are read and written again and again, and with its default
    // checkpoint every commit copies them into the file once more. While a download streams in, the
    // connection keeps more pages and checkpoints less often; both come back once it ends.
    //
    // A download into an empty op log (a first sync) also goes without the op log's row index: kept up
    // row after row, its pages are the most scattered of all. It is built in one pass when the download
    // ends.
    void beginBulk(sql::Connection &c) {
        if (bulk) return;
        const bool fresh = !c.selectFirst(QStringLiteral("SELECT 1 FROM sync_oplog LIMIT 1")).has_value();
        if (fresh) {
            c.execute(QStringLiteral("DROP INDEX IF EXISTS sync_oplog_row"));
            AppDatabase::suspendKeptHistory(c);
        }
        const auto cache = c.selectFirst(QStringLiteral("PRAGMA cache_size"));
        const auto checkpoint = c.selectFirst(QStringLiteral("PRAGMA wal_autocheckpoint"));
        const auto synchronous = c.selectFirst(QStringLiteral("PRAGMA synchronous"));
        const auto journal = c.selectFirst(QStringLiteral("PRAGMA journal_mode"));
        const bool wal = journal && journal->at(0).toText().compare(QStringLiteral("wal"), Qt::CaseInsensitive) == 0;
        const QString file = wal && c.path() != QStringLiteral(":memory:") ? c.path() : QString();
        bulk = Bulk{cache ? cache->at(0).toInt() : kDefaultCacheSize,
                    checkpoint ? checkpoint->at(0).toInt() : kDefaultAutoCheckpoint,
                    synchronous ? synchronous->at(0).toInt() : kFullSync, fresh, {}, file, fresh, fresh};
        if (reader) reader->pool = workers();
        c.execute(QStringLiteral("PRAGMA cache_size = %1").arg(kBulkCacheSize));
        // A commit that checkpoints copies megabytes into the file and syncs it before the UI thread turns
        // again: the slices' log goes into the file from the thread pool instead.
        (void)c.select(QStringLiteral("PRAGMA wal_autocheckpoint = %1").arg(file.isEmpty() ? kBulkAutoCheckpoint : 0));
    }

    // Starts a checkpoint of the download's log on the thread pool, unless one is still running; `last`, the
    // one at the download's end, after it. None of them holds up the writer: a checkpoint that empties the
    // log would wait for the UI thread's reads while the UI thread waits for it to write.
    void checkpointAside(bool last = false) {
        if (!bulk || bulk->checkpointedFile.isEmpty()) return;
        if (!checkpointing.isFinished() && !last) return;
        // A failure leaves the log to a later checkpoint; nothing is lost.
        runAside(QStringLiteral("Falha ao gravar o log do banco no arquivo: "),
                 [file = bulk->checkpointedFile, pages = logPages] { pages->store(sql::checkpointWalFile(file)); });
    }

    // Runs job on the thread pool after the work already started there (one at a time on the file), logging
    // its failure; `checkpointing` is then the job.
    void runAside(const QString &failure, std::function<void()> job) {
        checkpointing = QtConcurrent::run([failure, job = std::move(job), before = checkpointing]() mutable {
            before.waitForFinished();
            try {
                job();
            } catch (const std::exception &e) {
                LogService::w(kTag + failure + errorText(e));
            }
        });
    }

    // endBulk, with the op log's index of a first download built on a connection of its own on the thread
    // pool: built on the UI thread, it would hold it for half a second at the end of a big restaurant's
    // first sync. A write of the UI thread meanwhile waits for it, as it would have anyway.
    QCoro::Task<> finishBulk() {
        if (!bulk || !bulk->fresh || bulk->checkpointedFile.isEmpty() || !db || !db->isInitialized()) {
            endBulk();
            co_return;
        }
        auto built = std::make_shared<std::atomic<bool>>(false);
        auto counted = std::make_shared<std::atomic<bool>>(false);
        runAside(QStringLiteral("Falha ao criar o índice do log de operações à parte: "),
                 [file = bulk->checkpointedFile, built, counted, count = bulk->historySuspended] {
                     sql::executeOnOwnConnection(file, kOplogRowIndex);
                     built->store(true);
                     // Counting and indexing a big restaurant's sales would hold the UI thread for a second.
                     if (!count) return;
                     sql::Connection::Options options;
                     options.synchronousFull = false;
                     options.announcesChanges = false;
                     AppDatabase::ensureKeptHistory(*sql::Connection::open(file, options));
                     counted->store(true);
                 });
        // A client stopped meanwhile waits for it before the file closes, and leaves the index to it.
        bulk->fresh = false;
        bulk->historySuspended = false;
        QFuture<void> indexing = checkpointing;
        co_await indexing;
        // Built and counted on the UI thread after all when the connection aside could not.
        if (bulk && !built->load()) bulk->fresh = true;
        if (bulk && !counted->load()) bulk->historySuspended = true;
        endBulk();
    }

    void endBulk() noexcept {
        // The connection aside closes after its last batch, on the thread pool: it lets go of a download's
        // worth of cached pages, which would hold the UI thread.
        if (auto store = std::exchange(aside, {})) {
            storing = QtConcurrent::run([store = std::move(store), before = storing]() mutable {
                before.waitForFinished();
                if (store->connection) store->connection->close();
            });
        }
        if (!bulk || !db || !db->isInitialized()) {
            dropBulk();
            return;
        }
        try {
            const auto c = db->connection();
            if (bulk->fresh) c->execute(kOplogRowIndex);
            if (bulk->historySuspended) AppDatabase::ensureKeptHistory(*c);
            // Integers only in the text: a pragma takes no bound value.
            c->execute(QStringLiteral("PRAGMA cache_size = %1").arg(bulk->cacheSize));
            (void)c->select(QStringLiteral("PRAGMA wal_autocheckpoint = %1").arg(bulk->autoCheckpoint));
            // What the download left in the log goes into the file now, synced, rather than at the next
            // sale's commit.
            if (bulk->checkpointedFile.isEmpty()) {
                (void)c->select(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            } else {
                checkpointAside(true);
            }
        } catch (const std::exception &e) {
            LogService::w(kTag + QStringLiteral("Falha ao restaurar o cache do banco: ") + errorText(e));
        }
        dropBulk();
    }

    void dropBulk() noexcept {
        const bool ownThreads = bulk && bulk->ownThreads;
        bulk.reset();
        if (reader) reader->pool = workers();
        if (ownThreads) {
            try {
                detach(endDownloadThreads(downloadThreads, options.afterFirstDownload), QStringLiteral("SYNC"));
            } catch (...) {
                // Left to end idle on their own; nothing of the download depends on it.
            }
        }
    }

    // Once the first download's lines are read, its threads end, waited for on the application's pool (a
    // line may still be in hand), rather than idling on, and the owner hears of it, also when the client has
    // stopped meanwhile. What each thread freed stays in its allocator arena, which the next thread to start
    // takes over: a trim then hands back the free blocks inside them (the top of each, a few MiB below the
    // trim threshold, stays for that next thread).
    static QCoro::Task<> endDownloadThreads(std::shared_ptr<QThreadPool> threads, std::function<void()> ended) {
        QThreadPool *const pool = threads.get();
        const auto join = [pool] { pool->waitForDone(); };
        co_await runInBackground(join);
        if (ended) ended();
    }

    // The next line when it is already read and is a data line; any other line, one still being read or
    // one that can't be read stays first for the stream's loop, which waits for it, handles or refuses it.
    static std::optional<SyncData> takeParsedData(LineReader &lines) {
        lines.parseWhatIsRead();
        if (lines.parsing.empty() || !lines.parsing.front().done.isFinished()) return std::nullopt;
        ParsedLine &parsed = *lines.parsing.front().parsed;
        auto *data = parsed.message ? std::get_if<SyncData>(&*parsed.message) : nullptr;
        if (!data) return std::nullopt;
        std::optional<SyncData> taken = std::move(*data);
        lines.parsing.pop_front();
        return taken;
    }

    // One data line's ops, inside the caller's transaction.
    static void storeOps(sql::Connection &c, SyncData &data, bool applyNow, QMultiHash<size_t, qint64> *freshRows,
                         const OpSink &sink) {
        static const sql::Statement addBucket(QStringLiteral("INSERT OR IGNORE INTO sync_buckets (name) VALUES (?)"));
        static const sql::Statement findOlder(
            QStringLiteral("SELECT rowid, checksum FROM sync_oplog WHERE row_type = ? AND row_id = ? AND bucket = ?"));
        static const sql::Statement checkOlder(QStringLiteral(
            "SELECT checksum FROM sync_oplog WHERE rowid = ? AND row_type = ? AND row_id = ? AND bucket = ?"));
        static const sql::Statement dropOlder(QStringLiteral("DELETE FROM sync_oplog WHERE rowid = ?"));
        static const sql::Statement addOp(QStringLiteral("INSERT INTO sync_oplog (bucket, op_id, op, row_type, row_id, "
                                                         "data, checksum) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        static const sql::Statement markPending(QStringLiteral("INSERT OR IGNORE INTO sync_pending_rows VALUES (?, ?)"));
        static const sql::Statement addChecksum(QStringLiteral(
            "UPDATE sync_buckets SET add_checksum = (add_checksum + ?) & 4294967295 WHERE name = ?"));
        static const sql::Statement lastOp(
            QStringLiteral("UPDATE sync_buckets SET last_op_id = max(last_op_id, ?) WHERE name = ?"));
        static const QString put = QStringLiteral("PUT");
        static const QString remove = QStringLiteral("REMOVE");

        const QString &bucket = data.bucket;
        std::vector<DownloadedChange> rows;
        c.execute(addBucket, {bucket});
        // Checksums that leave the op log and still count: moved ops, refused rows, replaced ops.
        quint32 added = 0;
        qint64 last = 0;
        std::vector<std::pair<qint64, quint32>> older;
        for (SyncOp &op : data.ops) {
            last = std::max(last, op.id);
            const qint64 checksum = op.checksum;
            if (op.kind == "PUT" || op.kind == "REMOVE") {
                const QString &type = op.objectType;
                const QString &rowId = op.objectId;
                if (op.refusedRow) {
                    // Its checksum still counts, as a moved op's does; the row keeps what it had.
                    sink.refuse(type, rowId, QStringLiteral("dados não são um objeto JSON"));
                    added += op.checksum;
                    continue;
                }
                // A newer op replaces the older one of the same row; its checksum stays counted. Looked up
                // first: in a first sync there is none, and a read is cheaper than a delete.
                older.clear();
                const size_t key = qHashMulti(0, bucket, type, rowId);
                if (freshRows) {
                    // A row deleted here may give its rowid to one stored later, so one row can stand behind
                    // several entries: each row counts once, and its entries go with it.
                    auto it = freshRows->find(key);
                    while (it != freshRows->end() && it.key() == key) {
                        const qint64 rowid = it.value();
                        const auto row = c.selectFirst(checkOlder, {rowid, type, rowId, bucket});
                        if (!row) {
                            ++it;
                            continue;
                        }
                        const bool seen = std::any_of(older.begin(), older.end(),
                                                      [rowid](const auto &found) { return found.first == rowid; });
                        if (!seen) older.emplace_back(rowid, quint32(row->at(0).toInt()));
                        it = freshRows->erase(it);
                    }
                } else {
                    c.selectEach(findOlder, {type, rowId, bucket}, [&older](sql::SqlRow &&row) {
                        older.emplace_back(row.at(0).toInt(), quint32(row.at(1).toInt()));
                    });
                }
                for (const auto &[rowid, sum] : older) {
                    c.execute(dropOlder, {rowid});
                    added += sum;
                }
                c.execute(addOp, {bucket, op.id, op.kind == "PUT" ? put : remove, type, rowId, op.data, checksum});
                if (freshRows) freshRows->insert(key, c.lastInsertRowId());
                if (applyNow && !op.data.isNull()) {
                    rows.push_back(DownloadedChange{DownloadedChange::Kind::Put, type, rowId, std::move(op.columns)});
                } else {
                    c.execute(markPending, {type, rowId});
                }
            } else if (op.kind == "MOVE") {
                added += op.checksum;
            } else if (op.kind == "CLEAR") {
                c.execute(QStringLiteral("INSERT OR IGNORE INTO sync_pending_rows "
                                         "SELECT row_type, row_id FROM sync_oplog WHERE bucket = ?"),
                          {bucket});
                c.execute(QStringLiteral("DELETE FROM sync_oplog WHERE bucket = ?"), {bucket});
                // The count starts again from the clear's checksum: what was added before it is gone.
                c.execute(QStringLiteral("UPDATE sync_buckets SET add_checksum = ? WHERE name = ?"), {checksum, bucket});
                added = 0;
            }
        }
        if (added != 0) c.execute(addChecksum, {qint64(added), bucket});
        c.execute(lastOp, {last, bucket});
        if (!rows.empty()) sink.write(std::move(rows));
    }

    // The buckets whose ops held here don't add up to the checkpoint's checksums. A big restaurant's op log
    // takes a fifth of a second to sum: it is read on a connection of its own on the thread pool, which sees
    // every slice committed, while the UI thread turns.
    QCoro::Task<QStringList> failedBuckets() {
        const auto self = shared_from_this();
        const std::map<QString, quint32> expected = target->buckets;
        const QString file = fileReadableAside();
        if (!file.isEmpty()) {
            auto failed = std::make_shared<std::optional<QStringList>>();
            runAside(QStringLiteral("Falha ao somar os checksums à parte: "), [file, expected, failed] {
                sql::Connection::Options options;
                options.walJournal = false;
                options.synchronousFull = false;
                const auto aside = sql::Connection::open(file, options);
                // Each page of a bucket's ops is read about once: a cache that holds them all only follows
                // the op log's growth through the day, in the arena of whichever thread of the pool sums.
                aside->execute(QStringLiteral("PRAGMA cache_size = %1").arg(kSumCacheSize));
                *failed = failedBucketsOn(*aside, expected);
            });
            QFuture<void> summing = checkpointing;
            co_await summing;
            if (*failed) {
                QStringList found = **failed;
                co_return found;
            }
        }
        // In memory, outside WAL, or when the connection aside could not: summed here.
        QStringList found = failedBucketsOn(*db->connection(), expected);
        co_return found;
    }

    static QStringList failedBucketsOn(sql::Connection &c, const std::map<QString, quint32> &expected) {
        static const sql::Statement sum(
            QStringLiteral("SELECT coalesce((SELECT add_checksum FROM sync_buckets WHERE name = ?), 0) + "
                           "coalesce((SELECT sum(checksum) FROM sync_oplog WHERE bucket = ?), 0)"));
        QStringList failed;
        for (const auto &[name, checksum] : expected) {
            const auto row = c.selectFirst(sum, {name, name});
            const quint32 local = row ? quint32(row->at(0).toInt()) : 0;
            if (local != checksum) failed << name;
        }
        return failed;
    }

    // The database file, where a connection of its own may read it beside the one that writes (WAL); empty
    // for a database in memory or with a rollback journal.
    [[nodiscard]] QString fileReadableAside() const {
        if (!db || !db->isInitialized()) return {};
        const auto c = db->connection();
        if (c->path().isEmpty() || c->path() == QLatin1String(":memory:")) return {};
        const auto journal = c->selectFirst(QStringLiteral("PRAGMA journal_mode"));
        const bool wal = journal && journal->at(0).toText().compare(QStringLiteral("wal"), Qt::CaseInsensitive) == 0;
        return wal ? c->path() : QString();
    }

    void dropBuckets(const QStringList &names) {
        const auto c = db->connection();
        c->transaction([&] {
            for (const QString &name : names) {
                c->execute(QStringLiteral("INSERT OR IGNORE INTO sync_pending_rows "
                                          "SELECT row_type, row_id FROM sync_oplog WHERE bucket = ?"),
                           {name});
                c->execute(QStringLiteral("DELETE FROM sync_oplog WHERE bucket = ?"), {name});
                c->execute(QStringLiteral("DELETE FROM sync_buckets WHERE name = ?"), {name});
            }
        });
    }

    void dropBucketsOutside(const SyncCheckpoint &checkpoint) {
        QStringList gone;
        for (const auto &row : db->connection()->select(QStringLiteral("SELECT name FROM sync_buckets"))) {
            const QString name = row.at(0).toText();
            if (!checkpoint.buckets.contains(name)) gone << name;
        }
        if (!gone.isEmpty()) dropBuckets(gone);
    }

    // Writes the rows still pending into the tables once they may take them (mayApply), a batch per
    // transaction with their pending marks, and then tells that the download is applied. A row with a
    // local change queued stays pending for a later checkpoint.
    QCoro::Task<> applyIfPossible() {
        const auto self = shared_from_this();
        // One run at a time: the stream's and the upload's loops both ask, and a run turns the event loop.
        const quint64 gen = generation;
        if (!completePending || !target || applyingGeneration == gen) co_return;
        applyingGeneration = gen;
        const auto done = qScopeGuard([self, gen] {
            if (self->applyingGeneration == gen) self->applyingGeneration = 0;
        });
        QCoro::Task<bool> asking = mayApply();
        const bool allowed = co_await std::move(asking);
        if (!allowed || !current(gen)) co_return;

        static const sql::Statement pendingBatch(QStringLiteral(
            "SELECT p.rowid, p.row_type, p.row_id, (SELECT o.data FROM sync_oplog o WHERE o.row_type = p.row_type "
            "AND o.row_id = p.row_id AND o.op = 'PUT' ORDER BY o.op_id DESC LIMIT 1) FROM sync_pending_rows p "
            "WHERE p.rowid > ? AND NOT EXISTS (SELECT 1 FROM sync_crud q WHERE q.table_name = p.row_type "
            "AND q.row_id = p.row_id) ORDER BY p.rowid LIMIT ?"));
        static const sql::Statement dropPending(QStringLiteral("DELETE FROM sync_pending_rows WHERE rowid = ?"));
        qint64 after = 0;
        QElapsedTimer sinceTurn;
        sinceTurn.start();
        while (true) {
            const auto c = db->connection();
            // Read in the transaction that writes them, with the file's write lock held: a batch of the
            // download stored aside in between could otherwise leave a newer op behind the row written here.
            const bool applied = c->transaction([&] {
                std::vector<DownloadedChange> changes;
                std::vector<qint64> taken;
                c->selectEach(pendingBatch, {after, kApplyBatchRows}, [&](sql::SqlRow &&row) {
                    after = row.at(0).toInt();
                    taken.push_back(after);
                    DownloadedChange change;
                    change.table = row.at(1).toText();
                    change.id = row.at(2).toText();
                    if (row.at(3).isNull()) {
                        change.kind = DownloadedChange::Kind::Remove;
                    } else if (auto columns = syncRowColumns(row.at(3).toText())) {
                        change.data = std::move(*columns);
                    } else {
                        // Stored before rows were checked at receipt: left as it is, so the others still apply.
                        refuseRow(change.table, change.id, QStringLiteral("dados não são um objeto JSON"));
                        return;
                    }
                    changes.push_back(std::move(change));
                });
                if (taken.empty()) return false;
                db->writeDownload(std::move(changes));
                for (const qint64 rowid : taken) c->execute(dropPending, {rowid});
                return true;
            });
            if (!applied) break;
            // Many rows held back (a download that came in while our own changes waited for the back office)
            // would otherwise hold the UI thread until the last of them is in.
            if (sinceTurn.elapsed() >= kSliceBudget.count()) {
                co_await EventLoopTurn{};
                if (!current(gen) || !target) co_return;
                sinceTurn.restart();
            }
        }
        db->markDownloadApplied();
        if (refusedRows > 0) {
            const QString text = QStringLiteral("Linhas recusadas no download: %1 (a última: %2)")
                                     .arg(refusedRows)
                                     .arg(lastRefusal);
            status([&text](SyncStatus &s) { s.downloadError = text; });
        }
        completePending = false;
        writeTarget.reset();
        endBulk();
        status([](SyncStatus &s) { s.downloading = false; });
    }
};

SyncClient::SyncClient(std::shared_ptr<SyncDatabase> database, QNetworkAccessManager &network,
                       std::shared_ptr<Scheduler> scheduler, Options options)
    : m_impl(std::make_shared<Impl>(std::move(database), network, std::move(scheduler), options)) {}

SyncClient::~SyncClient() { m_impl->stop(); }

void SyncClient::connect(std::shared_ptr<PowerSyncBackendConnector> connector) { m_impl->start(std::move(connector)); }

void SyncClient::disconnect() { m_impl->stop(); }

bool SyncClient::isConnected() const { return m_impl->active; }

void SyncClient::networkRestored() { m_impl->networkRestored(); }

void SyncClient::networkLost() { m_impl->networkLost(); }

} // namespace pdv
