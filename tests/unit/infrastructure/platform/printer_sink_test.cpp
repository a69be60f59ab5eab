/*
 * Sends tickets over real connections to the printer sinks of a BackOfficePeer and compares the
 * bytes each sink recorded with the bytes sent. The suite shares one peer, reset before each test,
 * and each test hands its own virtual clock to ThermalPrinterProvider, so a timeout is reached by
 * advancing that clock rather than by waiting. A sink lists a job once its connection closes, so
 * the tests send, release the printer and then poll for the job. The Linux part leaves the
 * provider out and takes a ticket through CupsBackend and a temporary cupsd to another sink.
 */
#include "core/print/infra/drivers/thermal_printer_provider.h"
#include "core/print/infra/drivers/windows_raw_printer.h"
#include "infrastructure/platform/spooler/cups_backend.h"
#include "shared/async/virtual_time.h"
#include "shared/errors/errors.h"
#include "support/back_office_peer.h"
#include "support/loopback_printer_links.h"
#include "support/run_task.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <optional>

namespace pdv::printer_sink_test {
namespace {

using namespace std::chrono_literals;
using test::BackOfficePeer;
using test::runTask;
using test::waitUntil;
using Driver = ThermalPrinterProvider::Driver;

// ESC @ followed by ESC t 2, five bytes. The network tests expect them ahead of the ticket, sent
// by the connection itself; on the CUPS route they are the ticket's own first bytes.
const QByteArray kReset = QByteArray::fromHex("1B401B7402");

using test::loopbackOnlyLinks;

// The port is a parameter because each sink of the peer listens on its own; the host is always
// loopback.
ImpressoraEntity sinkPrinter(const QString &nome, int port, const QString &codigo) {
    ImpressoraEntity impressora;
    impressora.nome = nome;
    impressora.codigoInterno = codigo;
    impressora.ethernetConnection = EthernetConnection{QStringLiteral("127.0.0.1"), port};
    return impressora;
}

// A file that can't be opened reads as empty, so a missing job file shows up as a failed
// comparison and not as an exception.
QByteArray fileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Catches whatever type is thrown and returns null when nothing is, so a test can first assert
// that there was a failure and then rethrow it to check its type and text.
template <class Fn>
std::exception_ptr failureOf(Fn &&fn) {
    try {
        fn();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// Outcome of a send left running while the test goes on. The coroutine writes here through a plain
// pointer, so the object has to stay in place until the runner has ended.
struct Sending {
    bool done = false;
    std::exception_ptr failure;
    QCoro::Task<> runner;
};

// Takes the driver and the bytes by value, so the coroutine's frame owns them while it is
// suspended. The exception is stored instead of leaving the task: awaiting the runner doesn't
// throw, and the test reads the failure from the struct.
QCoro::Task<> watchSend(Driver driver, QByteArray bytes, Sending *sending) {
    try {
        co_await driver->sendPrint(std::move(bytes));
    } catch (...) {
        sending->failure = std::current_exception();
    }
    // Set after a failure as well as after a success, so it means "ended", not "sent".
    sending->done = true;
}

class PrinterSinks : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Stays null when the peer can't run here; SetUp then skips each test before it uses the
        // pointer.
        if (BackOfficePeer::unavailableReason().isEmpty()) peer = new BackOfficePeer();
    }
    static void TearDownTestSuite() {
        delete peer;
        peer = nullptr;
    }
    void SetUp() override {
        const QString reason = BackOfficePeer::unavailableReason();
        if (!reason.isEmpty()) GTEST_SKIP() << reason.toStdString();
        ASSERT_TRUE(peer->started()) << peer->output().toStdString();
        ASSERT_TRUE(peer->reset());
        // The provider gets a pointer to this test's clock, which is why TearDown has to configure
        // it again before the fixture goes.
        ThermalPrinterProvider::configure({&time, loopbackOnlyLinks(), nullptr});
    }
    void TearDown() override {
        // TearDown also runs after a skipped SetUp, when there may be no peer and nothing was
        // configured.
        if (peer == nullptr) return;
        // Connections are cleared while the clock they were given is still configured; only then
        // does the empty configuration replace it.
        runTask(ThermalPrinterProvider::clearAll());
        ThermalPrinterProvider::configure({});
    }

    // Built anew on each call. The tests get, release and look up connections with separate
    // copies, so the provider has to match printers by value.
    [[nodiscard]] ImpressoraEntity cozinha() const {
        return sinkPrinter(QStringLiteral("Cozinha"), peer->printerPort(QStringLiteral("Cozinha")), QStringLiteral("COZINH"));
    }

    static inline BackOfficePeer *peer = nullptr;
    VirtualTime time;
};

// Two gets for the same printer must give two connections, seen as two separate jobs at the sink.
TEST_F(PrinterSinks, eachGetIsAConnectionThatCarriesTheResetItsTicketsAndTheClose) {
    const Driver first = runTask(ThermalPrinterProvider::getReadyOrThrow(cozinha()));
    const Driver second = runTask(ThermalPrinterProvider::getReadyOrThrow(cozinha()));
    const QByteArray ticket = first->createNewPrinting() + first->addText({.height = 4, .width = 4}, QStringLiteral("SENHA 12")) +
                              first->addCutPaper();
    runTask(first->sendPrint(ticket));
    // A second send on the same connection, one byte long, to show that it joins the same job and
    // gets its own FS . prefix.
    runTask(first->sendPrint(QByteArrayLiteral("2")));
    runTask(second->sendPrint(ticket));
    EXPECT_TRUE(peer->printerJobs(QStringLiteral("Cozinha")).isEmpty()) << "a job ends only with its connection";

    // One release for the printer closes both connections, and so ends both jobs.
    runTask(ThermalPrinterProvider::release(cozinha()));
    ASSERT_TRUE(waitUntil([] { return peer->printerJobs(QStringLiteral("Cozinha")).size() == 2; }));
    QList<QByteArray> jobs;
    for (const QJsonValue &job : peer->printerJobs(QStringLiteral("Cozinha")))
        jobs << fileBytes(job.toObject().value(QStringLiteral("file")).toString());
    // The order in which the two closes are recorded isn't fixed, so the jobs are told apart by
    // size: the second connection's lacks the extra FS . 2 and is three bytes shorter.
    std::sort(jobs.begin(), jobs.end(), [](const QByteArray &a, const QByteArray &b) { return a.size() < b.size(); });
    EXPECT_EQ(jobs[0], kReset + QByteArrayLiteral("\x1C.") + ticket);
    EXPECT_EQ(jobs[1], kReset + QByteArrayLiteral("\x1C.") + ticket + QByteArrayLiteral("\x1C.2"));
    // GS ! holds width minus one in the high half of its byte and height minus one in the low
    // half: 0x11 is 2 by 2, although 4 by 4 was asked for.
    EXPECT_TRUE(ticket.contains(QByteArray::fromHex("1D2111"))) << "size 4 is sent as 2";
}

TEST_F(PrinterSinks, aConnectionReleasedWithoutATicketStillDeliversItsReset) {
    // The reset waits in the socket for the ticket that usually follows; a close must send it, not drop it.
    (void)runTask(ThermalPrinterProvider::getReadyOrThrow(cozinha()));
    runTask(ThermalPrinterProvider::release(cozinha()));
    ASSERT_TRUE(waitUntil([] { return peer->printerJobs(QStringLiteral("Cozinha")).size() == 1; }));
    const QJsonObject job = peer->printerJobs(QStringLiteral("Cozinha")).first().toObject();
    // No FS . here: that prefix comes with each send, not with the connection.
    EXPECT_EQ(fileBytes(job.value(QStringLiteral("file")).toString()), kReset);
}

TEST_F(PrinterSinks, aRefusingPrinterIsOff) {
    ASSERT_TRUE(peer->setPrinterMode(QStringLiteral("Cozinha"), QStringLiteral("refuse")));
    const std::exception_ptr failure = failureOf([&] { (void)runTask(ThermalPrinterProvider::getReadyOrThrow(cozinha())); });
    ASSERT_TRUE(failure);
    try {
        std::rethrow_exception(failure);
    } catch (const PrinterOff &error) {
        EXPECT_EQ(error.text(), QStringLiteral("Não foi possível conectar com a impressora Cozinha"));
    } catch (const std::exception &error) {
        ADD_FAILURE() << error.what();
    }
    // The failed driver stays registered under its printer, marked off, rather than disappearing
    // from the active list.
    EXPECT_TRUE(ThermalPrinterProvider::activePrinters().value(cozinha()).front()->isOff());
}

/// A ticket larger than every buffer between the two ends, so the printer's reading decides the outcome.
QByteArray hugeTicket() { return QByteArray(64 * 1024 * 1024, 'x'); }

TEST_F(PrinterSinks, aPrinterThatStopsReadingTimesTheSendOutAfterThreeSeconds) {
    ASSERT_TRUE(peer->setPrinterMode(QStringLiteral("Cozinha"), QStringLiteral("stall")));
    // Connecting still succeeds in this mode; only the reading stops, so the failure has to come
    // from the send.
    const Driver driver = runTask(ThermalPrinterProvider::getReadyOrThrow(cozinha()));
    Sending sending;
    sending.runner = watchSend(driver, hugeTicket(), &sending);
    // Let the buffers fill on the wire; the send can't end while the printer reads nothing.
    waitUntil([&] { return sending.done; }, 500);
    // Up to half a second of real time has gone by, but the virtual clock hasn't moved, so the
    // timeout can't have ended the send yet.
    ASSERT_FALSE(sending.done);
    // Moves the clock by the whole limit at once: 3000 ms pass for the driver without a real wait.
    time.advance(3000ms);
    // Lets the coroutine run to its end, so that the stored failure can be read.
    runTask(std::move(sending.runner));
    ASSERT_TRUE(sending.failure);
    try {
        std::rethrow_exception(sending.failure);
    } catch (const TimeoutError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Tempo limite atingido ao tentar enviar impressão."));
    } catch (const std::exception &error) {
        ADD_FAILURE() << error.what();
    }
}

TEST_F(PrinterSinks, aPrinterThatClosesInTheMiddleOfAJobFailsTheSend) {
    ASSERT_TRUE(peer->setPrinterMode(QStringLiteral("Cozinha"), QStringLiteral("close_mid_job")));
    const Driver driver = runTask(ThermalPrinterProvider::getReadyOrThrow(cozinha()));
    // The virtual clock isn't advanced here, so the error comes from the lost connection and not
    // from the timeout.
    EXPECT_THROW(runTask(driver->sendPrint(hugeTicket())), SocketError);
}


#ifdef Q_OS_LINUX
/// A cupsd of the test's own (configuration, spool and socket in a temporary folder) with one raw queue,
/// "TOVRA_TEST", whose device is a socket on the back office's "Bar" sink. CUPS's socket backend comes
/// with the full driver package, which this machine needn't have: a stand-in copies the job to the
/// device's address instead.
class PrivateCupsd {
public:
    // Each early return leaves a reason and a process that was never started; the caller must
    // check the reason before using the socket.
    explicit PrivateCupsd(int sinkPort) {
        const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
        if (cupsd.isEmpty()) {
            m_unavailable = QStringLiteral("cupsd não está instalado (pacote cups-daemon)");
            return;
        }
        const QString base = m_dir.path();
        // cupsd starts its backends as user lp, who must reach the folder.
        QFile::setPermissions(base, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                        QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
        // The folders come before the files because write() doesn't create them and says nothing
        // when a file can't be opened.
        for (const char *folder : {"conf", "spool", "tmp", "cache", "state", "log", "bin/backend", "bin/daemon"})
            QDir(base).mkpath(QString::fromLatin1(folder));
        // cupsd starts every backend through its own exec helper, looked up under the server's binaries.
        const QString exec = QStringLiteral("/usr/lib/cups/daemon/cups-exec");
        if (!QFileInfo::exists(exec)) {
            m_unavailable = QStringLiteral("cups-exec não está instalado (pacote cups-daemon)");
            return;
        }
        QFile::link(exec, base + QStringLiteral("/bin/daemon/cups-exec"));
        m_socket = base + QStringLiteral("/cups.sock");
        write(QStringLiteral("conf/cupsd.conf"),
              QStringLiteral("Listen %1\nLogLevel warn\nBrowsing Off\nDefaultAuthType None\n"
                             "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                             "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                  .arg(m_socket));
        write(QStringLiteral("conf/cups-files.conf"),
              QStringLiteral("ServerRoot %1/conf\nRequestRoot %1/spool\nTempDir %1/tmp\nCacheDir %1/cache\n"
                             "StateDir %1/state\nServerBin %1/bin\nDataDir /usr/share/cups\nErrorLog %1/log/error_log\n"
                             "AccessLog %1/log/access_log\nPageLog %1/log/page_log\nUser lp\nGroup lp\nSystemGroup root\n")
                  .arg(base));
        write(QStringLiteral("conf/printers.conf"),
              QStringLiteral("<Printer TOVRA_TEST>\nState Idle\nAccepting Yes\nDeviceURI socket://127.0.0.1:%1\n</Printer>\n").arg(sinkPort));
        write(QStringLiteral("bin/backend/socket"),
              QStringLiteral("#!/bin/bash\n[ $# -eq 0 ] && { echo 'network socket \"Unknown\" \"Socket\"'; exit 0; }\n"
                             "target=${DEVICE_URI#socket://}\n"
                             "exec 3<>\"/dev/tcp/${target%%:*}/${target##*:}\" || exit 1\n"
                             "cat \"${6:-/dev/stdin}\" >&3\n"));
        QFile::setPermissions(base + QStringLiteral("/bin/backend/socket"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                  QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
        m_process.setProgram(cupsd);
        // -f keeps cupsd in the foreground, so QProcess holds the server itself and the destructor
        // can stop it.
        m_process.setArguments({QStringLiteral("-f"), QStringLiteral("-c"), base + QStringLiteral("/conf/cupsd.conf"),
                                QStringLiteral("-s"), base + QStringLiteral("/conf/cups-files.conf")});
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start();
        // The wait also ends when cupsd exits early, so the socket file is checked again below to
        // tell a running server from a dead one.
        const bool listening = waitUntil([this] { return QFileInfo::exists(m_socket) || m_process.state() == QProcess::NotRunning; }, 15'000);
        if (!listening || !QFileInfo::exists(m_socket)) {
            m_unavailable = QStringLiteral("cupsd não iniciou: ") + QString::fromUtf8(m_process.readAll()) +
                            QString::fromUtf8(fileBytes(base + QStringLiteral("/log/error_log")));
        }
    }
    ~PrivateCupsd() {
        // Covers a constructor that returned before starting anything, and a server that has
        // already exited.
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.terminate();
        // Asks first and kills after five seconds; the last wait collects the process before its
        // folder is removed.
        if (!m_process.waitForFinished(5000)) m_process.kill();
        m_process.waitForFinished(5000);
    }
    PrivateCupsd(const PrivateCupsd &) = delete;
    PrivateCupsd &operator=(const PrivateCupsd &) = delete;

    [[nodiscard]] const QString &unavailableReason() const { return m_unavailable; }
    [[nodiscard]] const QString &socket() const { return m_socket; }

private:
    void write(const QString &name, const QString &text) const {
        QFile file(m_dir.path() + u'/' + name);
        if (file.open(QIODevice::WriteOnly)) file.write(text.toUtf8());
    }

    // Declared before the process, so it is destroyed after it and the folder outlives the server
    // that uses it.
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_socket;
    QString m_unavailable;
};

TEST_F(PrinterSinks, aRawCupsQueueCarriesTheTicketUntouchedToThePrinter) {
    PrivateCupsd cupsd(peer->printerPort(QStringLiteral("Bar")));
    if (!cupsd.unavailableReason().isEmpty()) GTEST_SKIP() << cupsd.unavailableReason().toStdString();
    // One backend on the private socket serves both drivers below, so neither talks to the
    // machine's own CUPS.
    const auto spooler = std::make_shared<CupsBackend>(cupsd.socket());
    EXPECT_TRUE(runTask(spooler->listPrinterNames()).contains(QStringLiteral("TOVRA_TEST")));

    WindowsRawPrinter driver(QStringLiteral("TOVRA_TEST"), spooler);
    runTask(driver.connect());
    EXPECT_EQ(driver.status(), StatusThermalPrinter::on);
    const QByteArray ticket = driver.createNewPrinting() + driver.addText({.height = 3, .width = 3}, QStringLiteral("SENHA 7")) +
                              driver.addCutPaper();
    runTask(driver.sendPrint(ticket));
    ASSERT_TRUE(waitUntil([] { return peer->printerJobs(QStringLiteral("Bar")).size() == 1; }));
    const QByteArray printed = fileBytes(peer->printerJobs(QStringLiteral("Bar")).first().toObject().value(QStringLiteral("file")).toString());
    // The whole job has to equal the ticket: the driver, the spooler and the queue may add
    // nothing, unlike the network route with its reset and FS . prefix.
    EXPECT_EQ(printed, ticket);
    EXPECT_TRUE(printed.startsWith(kReset)) << "no FS . in front on the spooler";
    // 0x22 is 3 by 3 in the same GS ! coding, so this driver doesn't reduce the size as the
    // network one does.
    EXPECT_TRUE(printed.contains(QByteArray::fromHex("1D2122"))) << "size 3 is sent as asked";

    // The same working spooler with a queue it doesn't have: connect() must fail with the queue's
    // name in the text.
    WindowsRawPrinter unknown(QStringLiteral("NAO_EXISTE"), spooler);
    try {
        runTask(unknown.connect());
        ADD_FAILURE() << "an unknown queue connected";
    } catch (const PrinterOff &error) {
        EXPECT_EQ(error.text(), QStringLiteral("Não foi possível conectar com a impressora NAO_EXISTE"));
    }
}
#endif

} // namespace
} // namespace pdv::printer_sink_test
