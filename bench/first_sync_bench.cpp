// A big restaurant's first sync, as the terminal runs it after a login: the loopback back office streams its
// generated seed (tests/peers/backoffice/large_seed.js) and the sync client writes it into an empty app.db.
// Measured in one process, alone, so that its memory figures are its own:
//   - the stream read alone, every line split and dropped (what the network and the back office cost);
//   - the first sync: from connect until the download is applied;
//   - the peak resident memory during it, and the resident memory once it is over.
//
//   pdv_first_sync_bench [ci|full]     (full by default)
#include "database/powersync/backend_connector.h"
#include "database/powersync/sync_database.h"
#include "database/powersync/sync_schema.h"
#include "infrastructure/platform/heap_policy.h"
#include "infrastructure/platform/key_value_store.h"
#include "infrastructure/platform/secure_storage.h"
#include "infrastructure/services/db_services.h"
#include "shared/async/clock.h"
#include "shared/async/scheduler.h"
#include "shared/http/network_http_client.h"
#include "shared/sql/connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr double kTargetSeconds = 20;
constexpr double kTargetMiB = 400;
// How long after the sync the resident memory is read again, at rest.
constexpr int kRestMs = 5000;

// Resident and peak resident memory of this process, in MiB.
double statusMiB(const char *field) {
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

qint64 monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Runs the event loop until done() holds or the time runs out; false on time out.
template <class Done>
bool spinUntil(Done done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

class BackOffice {
public:
    explicit BackOffice(const QString &size) {
        m_process.setProgram(QStandardPaths::findExecutable(QStringLiteral("node")));
        m_process.setArguments({QStringLiteral(PDV_PEERS_DIR "/backoffice"), QStringLiteral("--port-base"),
                                QStringLiteral("0"), QStringLiteral("--data"), m_data.path(),
                                QStringLiteral("--large-seed"), size});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!environment.contains(QStringLiteral("PDV_BACKOFFICE_SCHEMA_DIR"))) {
            environment.insert(QStringLiteral("PDV_BACKOFFICE_SCHEMA_DIR"), QStringLiteral(PDV_BACKOFFICE_SCHEMA_DIR));
        }
        m_process.setProcessEnvironment(environment);
        m_process.start();
        spinUntil([this] { return readReady() || m_process.state() == QProcess::NotRunning; }, 180'000);
    }
    ~BackOffice() {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) m_process.kill();
        m_process.waitForFinished(5000);
    }
    [[nodiscard]] int port() const { return m_port; }
    [[nodiscard]] QString url(const QString &path = {}) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
    }

private:
    bool readReady() {
        while (m_process.canReadLine()) {
            const QJsonObject line = QJsonDocument::fromJson(m_process.readLine()).object();
            if (line.contains(QStringLiteral("ready"))) {
                m_port = line.value(QStringLiteral("ready")).toObject().value(QStringLiteral("http")).toInt();
            }
        }
        return m_port != 0;
    }
    QTemporaryDir m_data;
    QProcess m_process;
    int m_port = 0;
};

// The terminal the benchmark syncs as: its token names it, as every terminal's does.
constexpr auto kTerminalId = "6f1c2d3e-4b5a-4c6d-8e7f-9a0b1c2d3e4f";

QByteArray syncToken(QNetworkAccessManager &network, const BackOffice &backOffice) {
    QNetworkRequest request(QUrl(backOffice.url(QStringLiteral("/api/v1/powersync/token"))));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // In the contract's key order, which a JSON object's sorted keys would not keep.
    const QByteArray body = QByteArrayLiteral(R"({"username":"demo","password":"demo123","terminalId":")") + kTerminalId + "\"}";
    QNetworkReply *reply = network.post(request, body);
    spinUntil([reply] { return reply->isFinished(); }, 30'000);
    if (reply->error() != QNetworkReply::NoError) {
        std::fprintf(stderr, "the sync token was refused: %s\n", reply->readAll().constData());
    }
    const QByteArray token = QJsonDocument::fromJson(reply->readAll()).object().value(QStringLiteral("accessToken")).toString().toUtf8();
    reply->deleteLater();
    return token;
}

// The stream read to its first completed checkpoint, each line found and dropped: the floor under any sync.
double readStreamAlone(QNetworkAccessManager &network, const BackOffice &backOffice, qint64 &bytes) {
    QNetworkRequest request(QUrl(backOffice.url(QStringLiteral("/sync/stream"))));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Authorization", "Token " + syncToken(network, backOffice));
    QElapsedTimer timer;
    timer.start();
    QNetworkReply *reply = network.post(request, QByteArrayLiteral(R"({"buckets":[]})"));
    QByteArray partial;
    bool complete = false;
    bytes = 0;
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        const QByteArray chunk = reply->readAll();
        bytes += chunk.size();
        partial += chunk;
        qsizetype start = 0;
        for (qsizetype end = partial.indexOf('\n'); end >= 0; end = partial.indexOf('\n', start)) {
            if (partial.sliced(start, end - start).startsWith("{\"checkpoint_complete\"")) complete = true;
            start = end + 1;
        }
        partial.remove(0, start);
    });
    spinUntil([&] { return complete || reply->isFinished(); }, 600'000);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (!complete) {
        std::fprintf(stderr, "the stream alone ended before its checkpoint: HTTP %d, %s\n",
                     reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), partial.left(300).constData());
    }
    reply->abort();
    reply->deleteLater();
    QCoreApplication::processEvents();
    return seconds;
}

QCoro::Task<QString> fixedTerminalId() { co_return QString::fromLatin1(kTerminalId); }
QCoro::Task<QString> fixedText(QString text) { co_return text; }

} // namespace

int main(int argc, char **argv) {
    pdv::applyHeapPolicy();
    QCoreApplication app(argc, argv);
    const QString size = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("full");

    if (QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty()
        || !QFileInfo::exists(QStringLiteral(PDV_PEERS_DIR "/node_modules"))) {
        std::fprintf(stderr, "node and tests/peers/node_modules are needed (npm ci in tests/peers)\n");
        return 77;
    }
    std::printf("Starting the loopback back office with the %s seed...\n", qPrintable(size));
    std::fflush(stdout);
    BackOffice backOffice(size);
    if (backOffice.port() == 0) {
        std::fprintf(stderr, "the back office did not start\n");
        return 2;
    }
    QNetworkAccessManager network;
    qint64 bytes = 0;
    std::printf("Reading the stream alone...\n");
    std::fflush(stdout);
    const double streamSeconds = readStreamAlone(network, backOffice, bytes);
    const double idleMiB = statusMiB("VmRSS");

    // The database service as the terminal runs it: the sync client over app.db, its heap released after a
    // large download.
    pdv::SystemClock clock;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("app.db"));
    pdv::InMemorySecureStorage secrets;
    pdv::SyncConnectionSetup setup;
    const pdv::BackendPowersyncConnector::Addresses addresses{
        backOffice.url(), backOffice.url(QStringLiteral("/api/v1")), backOffice.url(QStringLiteral("/api/v1/powersync/token"))};
    setup.makeConnector = [addresses] {
        return std::make_shared<pdv::BackendPowersyncConnector>(
            addresses, std::shared_ptr<pdv::HttpClient>(pdv::makeDefaultHttpClient()),
            [] { return pdv::AuthCredentials{QStringLiteral("demo"), QStringLiteral("demo123")}; }, &fixedTerminalId);
    };
    setup.scheduler = std::make_shared<pdv::QtScheduler>();
    pdv::DbServices services(clock,
                             std::make_shared<pdv::SettingsKeyValueStore>(folder.filePath(QStringLiteral("prefs.ini"))),
                             secrets, [path] { return fixedText(path); }, {}, setup);
    QCoro::waitFor(services.initialize());
    const std::shared_ptr<pdv::SyncDatabase> database = services.powerSyncDb();

    // The UI thread's longest turns while the sync runs, as input meets them: a thread writes the time into a
    // pipe every 5 ms, as the display server writes events into its socket, and the UI thread reads it when it
    // turns. A Qt timer would not do: the event loop puts timers behind a stream of posted events.
    int pipeEnds[2] = {-1, -1};
    if (::pipe(pipeEnds) != 0) return 2;
    ::fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);
    std::atomic<bool> ticking{true};
    std::thread ticks([&ticking, fd = pipeEnds[1]] {
        while (ticking.load()) {
            const qint64 ns = monotonicNs();
            if (::write(fd, &ns, sizeof ns) != sizeof ns) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    qint64 longestTurnMs = 0;
    int turnsOver100Ms = 0;
    QElapsedTimer timer;
    QSocketNotifier input(pipeEnds[0], QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &input, [&] {
        qint64 sent = 0;
        qint64 oldest = -1;
        while (::read(pipeEnds[0], &sent, sizeof sent) == sizeof sent) {
            if (oldest < 0) oldest = sent;
        }
        if (oldest < 0) return;
        const qint64 waited = (monotonicNs() - oldest) / 1'000'000;
        longestTurnMs = std::max(longestTurnMs, waited);
        if (waited > 100) ++turnsOver100Ms;
    });

    qint64 lastReported = -1;
    timer.start();
    QCoro::waitFor(services.connectPowerSync());
    const bool synced = spinUntil(
        [&] {
            const pdv::SyncStatus &status = database->status().value();
            if (timer.elapsed() / 2000 != lastReported) {
                lastReported = timer.elapsed() / 2000;
                std::printf("  %lld of %lld rows at %.1f s\n", static_cast<long long>(status.downloadedRows),
                            static_cast<long long>(status.announcedRows), double(timer.elapsed()) / 1000.0);
                std::fflush(stdout);
            }
            return status.hasSynced && !status.downloading;
        },
        600'000);
    const double syncSeconds = double(timer.nsecsElapsed()) / 1e9;
    input.setEnabled(false);
    ticking = false;
    ticks.join();
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    const qint64 announced = database->status().value().announcedRows;
    QCoro::waitFor(services.disconnectPowerSync());
    QCoreApplication::processEvents();
    const double peakMiB = statusMiB("VmHWM");
    const double afterMiB = statusMiB("VmRSS");
    // What the terminal holds once the download's last work aside has ended (its connection closed, its
    // threads gone, the freed heap handed back): what it keeps through the service that follows.
    spinUntil([] { return false; }, kRestMs);
    const double restMiB = statusMiB("VmRSS");
    qint64 rows = 0;
    for (const auto &table : pdv::syncSchema()) {
        const auto row = database->connection()->selectFirst(QStringLiteral("SELECT count(*) FROM ") + table.name);
        rows += row ? row->at(0).toInt() : 0;
    }
    const double fileMiB = double(QFileInfo(folder.filePath(QStringLiteral("app.db"))).size()) / (1024.0 * 1024.0);

    std::printf("\nFirst sync of the %s seed (%lld rows announced, %lld in the tables, %.0f MiB streamed)\n",
                qPrintable(size), static_cast<long long>(announced), static_cast<long long>(rows),
                double(bytes) / (1024.0 * 1024.0));
    std::printf("  stream read alone        %8.2f s\n", streamSeconds);
    std::printf("  first sync               %8.2f s   (%.2f x the stream alone; target <= %.0f s)\n", syncSeconds,
                syncSeconds / streamSeconds, kTargetSeconds);
    std::printf("  longest wait for the UI thread %3lld ms   (%d waits over 100 ms)\n", static_cast<long long>(longestTurnMs),
                turnsOver100Ms);
    std::printf("  resident before          %8.0f MiB\n", idleMiB);
    std::printf("  peak resident            %8.0f MiB   (target <= %.0f MiB)\n", peakMiB, kTargetMiB);
    std::printf("  resident after           %8.0f MiB\n", afterMiB);
    std::printf("  resident %lld s later      %8.0f MiB\n", static_cast<long long>(kRestMs / 1000), restMiB);
    std::printf("  app.db                   %8.0f MiB\n", fileMiB);
    const bool met = synced && syncSeconds <= kTargetSeconds && peakMiB <= kTargetMiB;
    if (!synced) std::printf("  the sync did not finish\n");
    std::printf("%s\n", met ? "within the targets" : "OUTSIDE the targets");
    return synced ? 0 : 1;
}
