/*
 * Tests the printer drivers down to their bytes: what the network driver writes to its connection,
 * what the raw driver hands to the Windows spooler, and how the provider creates, keeps and closes
 * drivers. The fakes record connections and jobs for inspection. Time limits are tested by
 * starting a task with start, moving the virtual clock, finishing its runner with runTask and
 * reading the stored error through failureOf. The provider's state is static, so the fixture
 * configures it before each test and clears it afterwards.
 */
#include "core/print/infra/drivers/net_work_printer.h"
#include "core/print/infra/drivers/thermal_footer_branding_builder.h"
#include "core/print/infra/drivers/thermal_printer_provider.h"
#include "core/print/infra/drivers/windows_raw_printer.h"
#include "core/print/infra/drivers/windows_service.h"
#include "fakes/fake_printer_link.h"
#include "fakes/fake_spooler.h"
#include "shared/async/virtual_time.h"
#include "shared/errors/errors.h"
#include "support/run_task.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QImage>
#include <gtest/gtest.h>

#include <optional>

namespace pdv::thermal_printer_drivers_test {
namespace {

using namespace std::chrono_literals;
using test::FakePrinterNetwork;
using test::FakeSpooler;
using test::runTask;
using Driver = ThermalPrinterProvider::Driver;

// ESC @ initialises the printer and ESC t chooses its character table. The tests expect these
// bytes once when a network connection opens and again at the start of a text block.
const QByteArray kReset = QByteArray::fromHex("1B401B7402");

ImpressoraEntity networkPrinter(const QString &codigo, const QString &ip = QStringLiteral("192.168.0.50")) {
    ImpressoraEntity impressora;
    impressora.nome = QStringLiteral("Cozinha ") + codigo;
    // The provider groups drivers by this code, so two entities that share it count as the same
    // printer even if their names or ports differ.
    impressora.codigoInterno = codigo;
    impressora.tipoConexao = PrinterConnectionType::ethernet;
    impressora.ethernetConnection = EthernetConnection{ip, 9100};
    return impressora;
}

ImpressoraEntity usbPrinter(const QString &codigo, std::optional<QString> windowsName) {
    ImpressoraEntity impressora;
    impressora.nome = QStringLiteral("Balcão");
    impressora.codigoInterno = codigo;
    impressora.tipoConexao = PrinterConnectionType::usb;
    // May be left empty, in which case the driver asks the spooler for the printer's nome instead.
    impressora.windowsPrinterName = std::move(windowsName);
    return impressora;
}

QByteArray png(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it is filled before being encoded.
    image.fill(Qt::black);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

/// A task started now and watched without blocking, so virtual time can be moved while it waits.
template <class T>
struct Watched {
    // Set last, whether the task succeeded or failed. Once it is true, either value or failure is
    // filled.
    bool done = false;
    std::optional<T> value;
    std::exception_ptr failure;
    // Kept beside the state it writes to; a test moves it into runTask to wait for the end.
    QCoro::Task<> runner;
};

// Stores an exception instead of letting it out, so running the watcher to its end does not throw.
// It writes through a raw pointer, so the Watched object must outlive the coroutine.
template <class T>
QCoro::Task<> watch(QCoro::Task<T> task, Watched<T> *watched) {
    try {
        watched->value.emplace(co_await std::move(task));
    } catch (...) {
        watched->failure = std::current_exception();
    }
    watched->done = true;
}

// The state lives on the heap so that its address, held by the coroutine, stays the same when the
// pointer is returned. Draining the events lets the task get as far as it can, so that on return
// it has ended or is waiting, for example for the clock.
template <class T>
std::unique_ptr<Watched<T>> start(QCoro::Task<T> task) {
    auto watched = std::make_unique<Watched<T>>();
    watched->runner = watch(std::move(task), watched.get());
    test::drainEvents();
    return watched;
}

/// A task without a value, watched as one that gives true.
QCoro::Task<bool> valued(QCoro::Task<> task) {
    // Watched keeps its result in a std::optional, which cannot hold void, so a task without a
    // result needs a value to give.
    co_await std::move(task);
    co_return true;
}

/// The error's text when the call throws E, else a note saying what happened instead.
template <class E, class Fn>
QString failureOf(Fn &&fn) {
    // A wrong kind of error or a missing one becomes text as well, so the comparison fails with a
    // readable difference and the test goes on. E is tried first because it may derive from
    // std::exception.
    try {
        fn();
    } catch (const E &error) {
        return error.text();
    } catch (const std::exception &error) {
        return QStringLiteral("outro erro: ") + QString::fromUtf8(error.what());
    }
    return QStringLiteral("sem erro");
}

// Gives the static provider a virtual clock, a fake network and a fake spooler that knows two
// printers. Tests either go through the provider or build a driver directly on the same fakes.
class ThermalPrinterDrivers : public ::testing::Test {
protected:
    void SetUp() override {
        spooler->printers = {QStringLiteral("EPSON TM-T20"), QStringLiteral("Caixa d'Água")};
        ThermalPrinterProvider::configure({&time, network.factory(), spooler});
    }
    void TearDown() override {
        // Drivers are closed while the clock and the network still exist. The empty configuration
        // then drops the pointer to time, which would dangle once the fixture is destroyed.
        runTask(ThermalPrinterProvider::clearAll());
        ThermalPrinterProvider::configure({});
    }

    // get hands back a driver even when the printer cannot be reached, and isOff() then tells.
    // getReadyOrThrow turns the same situation into an exception.
    Driver getNow(const ImpressoraEntity &impressora) { return runTask(ThermalPrinterProvider::get(impressora)); }

    VirtualTime time;
    FakePrinterNetwork network;
    std::shared_ptr<FakeSpooler> spooler = std::make_shared<FakeSpooler>();
};

TEST_F(ThermalPrinterDrivers, aNetworkConnectionCarriesTheResetThenEachTicketAfterFsDotThenTheClose) {
    const Driver driver = getNow(networkPrinter(QStringLiteral("AAAAAA")));
    ASSERT_EQ(network.links.size(), 1);
    const auto &link = network.links.front();
    EXPECT_EQ(link->host, QStringLiteral("192.168.0.50"));
    EXPECT_EQ(link->port, 9100);
    // An open connection does not yet tell the state of the printer: the status stays unkown,
    // which is not the same as off, so tickets can be sent.
    EXPECT_EQ(driver->status(), StatusThermalPrinter::unkown);
    EXPECT_FALSE(driver->isOff());

    const QByteArray ticket = driver->createNewPrinting() + driver->addText({}, QStringLiteral("MESA 4")) + driver->addCutPaper();
    runTask(driver->sendPrint(ticket));
    runTask(driver->sendPrint(QByteArrayLiteral("2")));
    // The reset is written once, on connecting, and each of the two sends puts 1C 2E in front of
    // its bytes. The second ticket is just the character "2".
    EXPECT_EQ(link->written, kReset + QByteArrayLiteral("\x1C.") + ticket + QByteArrayLiteral("\x1C.2"));
    // The connection stays open between tickets and after the last one, until the printer is
    // released.
    EXPECT_FALSE(link->closed);

    // A newly built entity is enough to find the driver, because the code is the same.
    runTask(ThermalPrinterProvider::release(networkPrinter(QStringLiteral("AAAAAA"))));
    EXPECT_TRUE(link->closed);
    EXPECT_TRUE(ThermalPrinterProvider::activePrinters().isEmpty());
}

TEST_F(ThermalPrinterDrivers, sizesAboveTwoAreCutOnTheNetworkAndSentAsAskedToTheSpooler) {
    NetWorkPrinter net(EthernetConnection{QStringLiteral("10.0.0.9"), 9100}, time, network.factory());
    WindowsRawPrinter raw(QStringLiteral("EPSON TM-T20"), spooler);
    const PrintStyle huge{.height = 4, .width = 3};
    // GS ! takes one byte with the width less one in its high half and the height less one in its
    // low half. Width 3 and height 4 give 0x23, while both cut to 2 give 0x11.
    const QByteArray gs = QByteArray::fromHex("1D21");
    EXPECT_TRUE(net.addText(huge, QStringLiteral("SENHA")).contains(gs + char(0x11)));
    EXPECT_TRUE(raw.addText(huge, QStringLiteral("SENHA")).contains(gs + char(0x23)));
    EXPECT_TRUE(net.addRow({FlexCol{.text = QStringLiteral("X"), .styles = huge}}).contains(gs + char(0x11)));
    EXPECT_TRUE(raw.addRow({FlexCol{.text = QStringLiteral("X"), .styles = huge}}).contains(gs + char(0x23)));

    // Every block starts with the reset, so a size-1 line after a big one sends no size command.
    EXPECT_EQ(net.addText({}, QStringLiteral("A")), kReset + QByteArray::fromHex("1B2400001C2E410A"));
    // After the reset come ESC $ with position 0, then FS ., the letter A as 41 and the line feed
    // 0A. For plain text the two drivers produce the same bytes.
    EXPECT_EQ(raw.addText({}, QStringLiteral("A")), kReset + QByteArray::fromHex("1B2400001C2E410A"));
    // A QR code of 10 bytes is stored with the length 13, little-endian.
    EXPECT_TRUE(net.addQrCode(QStringLiteral("0123456789")).contains(QByteArray::fromHex("1D286B0D00315030") + "0123456789"));
}

TEST_F(ThermalPrinterDrivers, imagesAreDecodedByContentAtTheirSizeOnTheNetworkAndAt550DotsOnTheSpooler) {
    NetWorkPrinter net(EthernetConnection{QStringLiteral("10.0.0.9"), 9100}, time, network.factory());
    WindowsRawPrinter raw(QStringLiteral("EPSON TM-T20"), spooler);
    // At its own size 100 dots need 12.5 bytes, rounded up to 13 (0D 00), and the height of 20 is
    // 14 00.
    const QByteArray image = png(100, 20);
    // GS v 0, mode 0, width in bytes and height, both little-endian.
    EXPECT_TRUE(net.addImage(image).contains(QByteArray::fromHex("1D7630000D001400")));
    // Scaled to 550 dots the width takes 68.75 bytes, rounded up to 69 (45 00). The height grows
    // by the same factor of 5.5, from 20 to 110 (6E 00).
    EXPECT_TRUE(raw.addImage(image).contains(QByteArray::fromHex("1D76300045006E00")));

    const QByteArray garbage = QByteArrayLiteral("not an image");
    // The drivers differ on bytes that are no image: the network one throws, while the spooler one
    // returns nothing, so a ticket built with it just lacks the picture.
    EXPECT_EQ(failureOf<ValidationDomainError>([&] { (void)net.addImage(garbage); }),
              QStringLiteral("Invalid image bytes for thermal printer"));
    EXPECT_TRUE(raw.addImage(garbage).isEmpty());
}

TEST_F(ThermalPrinterDrivers, theFailureTableOfTheProvider) {
    struct Case {
        const char *situation;
        FakePrinterNetwork::Outcome open;
        QString ip;
        // Zero marks a refusal, which fails at once without the clock being moved.
        std::chrono::milliseconds limit;
    };
    const std::vector<Case> cases = {
        {"refused", FakePrinterNetwork::Outcome::fail, QStringLiteral("192.168.0.50"), 0ms},
        {"private address past 3 s", FakePrinterNetwork::Outcome::hang, QStringLiteral("192.168.0.50"), 3000ms},
        {"other address past 5 s", FakePrinterNetwork::Outcome::hang, QStringLiteral("127.0.0.1"), 5000ms},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.situation);
        network.openOutcome = c.open;
        const ImpressoraEntity impressora = networkPrinter(QStringLiteral("BBBBBB"), c.ip);
        // Started without waiting, because a hanging open ends only when the clock below is moved.
        auto watched = start(ThermalPrinterProvider::getReadyOrThrow(impressora));
        if (c.limit > 0ms) {
            // One millisecond before the limit the task must still be waiting; the next
            // millisecond ends it.
            time.advance(c.limit - 1ms);
            test::drainEvents();
            EXPECT_FALSE(watched->done) << "gave up before its limit";
            time.advance(1ms);
        }
        // Returns normally even though the open failed, since watch has stored the exception,
        // which is rethrown below to read its text.
        runTask(std::move(watched->runner));
        ASSERT_TRUE(watched->done);
        EXPECT_EQ(failureOf<PrinterOff>([&] { std::rethrow_exception(watched->failure); }),
                  QStringLiteral("Não foi possível conectar com a impressora ") + impressora.nome);
        // The driver is kept, off, and its half-open connection ended.
        const QList<Driver> drivers = ThermalPrinterProvider::activePrinters().value(impressora);
        ASSERT_EQ(drivers.size(), 1);
        EXPECT_TRUE(drivers.front()->isOff());
        EXPECT_TRUE(network.links.back()->closed);
        // All cases use the code BBBBBB, so without this the next one would find two drivers in
        // the list instead of one.
        runTask(ThermalPrinterProvider::release(impressora));
    }
}

TEST_F(ThermalPrinterDrivers, sendFailuresOfTheNetworkDriver) {
    // Never connected.
    NetWorkPrinter unconnected(EthernetConnection{QStringLiteral("10.0.0.9"), 9100}, time, network.factory());
    EXPECT_EQ(failureOf<StateError>([&] { runTask(unconnected.sendPrint(QByteArrayLiteral("x"))); }),
              QStringLiteral("Printer not initialized. Call init() first."));

    // Not handed over within 3 s.
    const Driver stalled = getNow(networkPrinter(QStringLiteral("CCCCCC")));
    network.writeOutcome = FakePrinterNetwork::Outcome::hang;
    // sendPrint gives no value, so it is wrapped by valued to be watched.
    auto sending = start(valued(stalled->sendPrint(QByteArrayLiteral("ticket"))));
    // Together with the 1 ms below this makes exactly the 3,000 ms allowed for handing over a
    // ticket.
    time.advance(2999ms);
    test::drainEvents();
    EXPECT_FALSE(sending->done);
    time.advance(1ms);
    runTask(std::move(sending->runner));
    EXPECT_EQ(failureOf<TimeoutError>([&] { std::rethrow_exception(sending->failure); }),
              QStringLiteral("Tempo limite atingido ao tentar enviar impressão."));

    // A connection that breaks passes its error on.
    network.writeOutcome = FakePrinterNetwork::Outcome::fail;
    const Driver broken = getNow(networkPrinter(QStringLiteral("DDDDDD")));
    // Writes were already set to fail when this driver was obtained, yet it was handed out; the
    // error shows on sending, as a SocketError with the connection's own text.
    EXPECT_EQ(failureOf<SocketError>([&] { runTask(broken->sendPrint(QByteArrayLiteral("ticket"))); }),
              QStringLiteral("Connection reset by peer"));
}

TEST_F(ThermalPrinterDrivers, aConnectionClosedWhileItOpensLeavesTheDriverClosedAndWritesNothing) {
    // The link fails the pending open from inside its close(); the connect ends off and sends no reset.
    network.openOutcome = FakePrinterNetwork::Outcome::hang;
    NetWorkPrinter driver(EthernetConnection{QStringLiteral("127.0.0.1"), 9100}, time, network.factory());
    // The pending connect works on driver, so driver is declared first and is destroyed after the
    // watcher.
    auto opening = start(valued(driver.connect()));
    ASSERT_FALSE(opening->done);
    // Closing during the open is what ends it; the clock is never moved in this test.
    runTask(driver.dispose());
    runTask(std::move(opening->runner));
    // This driver was built without a printer name, and "Unkown" is the text it uses in its place.
    EXPECT_EQ(failureOf<PrinterOff>([&] { std::rethrow_exception(opening->failure); }),
              QStringLiteral("Não foi possível conectar com a impressora Unkown"));
    ASSERT_EQ(network.links.size(), 1);
    EXPECT_TRUE(network.links.front()->written.isEmpty());
    // After dispose a send is refused with the same error as on a driver that was never connected.
    EXPECT_EQ(failureOf<StateError>([&] { runTask(driver.sendPrint(QByteArrayLiteral("x"))); }),
              QStringLiteral("Printer not initialized. Call init() first."));
}

TEST_F(ThermalPrinterDrivers, twoGetsMakeTwoConnectionsAndOneCodeSharesOneList) {
    ImpressoraEntity cozinha = networkPrinter(QStringLiteral("EEEEEE"));
    ImpressoraEntity renamed = cozinha;
    renamed.nome = QStringLiteral("Cozinha nova");
    // Name and port differ while the code stays the same, so the provider must still treat both as
    // one printer.
    renamed.ethernetConnection.porta = 9101;
    const Driver first = getNow(cozinha);
    const Driver second = getNow(renamed);
    // get does not reuse an existing driver: the second call opens a connection of its own and is
    // added to the list after the first.
    EXPECT_NE(first, second);
    ASSERT_EQ(network.links.size(), 2);
    ASSERT_EQ(ThermalPrinterProvider::activePrinters().size(), 1);
    EXPECT_EQ(ThermalPrinterProvider::activePrinters().value(cozinha), (QList<Driver>{first, second}));

    const Driver other = getNow(networkPrinter(QStringLiteral("FFFFFF")));
    // Releasing through one entity closes both drivers of the shared code, including the one
    // obtained through cozinha, and leaves the printer with another code alone.
    runTask(ThermalPrinterProvider::release(renamed));
    EXPECT_TRUE(network.links[0]->closed);
    EXPECT_TRUE(network.links[1]->closed);
    EXPECT_FALSE(network.links[2]->closed);
    runTask(ThermalPrinterProvider::release(renamed));   // nothing left: nothing happens

    runTask(ThermalPrinterProvider::clearAll());
    EXPECT_TRUE(network.links[2]->closed);
    EXPECT_TRUE(ThermalPrinterProvider::activePrinters().isEmpty());
}

TEST_F(ThermalPrinterDrivers, anIntegratedNetworkModelIsRefusedAndNothingIsRegistered) {
    ImpressoraEntity impressora = networkPrinter(QStringLiteral("GGGGGG"));
    impressora.modelo = PrinterModel::stoneIntegrada;
    // get itself throws here, unlike for a printer that is merely unreachable, and it does so
    // before a connection is opened or a driver listed.
    EXPECT_EQ(failureOf<ValueNotSupported>([&] { (void)getNow(impressora); }),
              QStringLiteral("Impressora Cozinha GGGGGG (stoneIntegrada) é integrada a terminais Android e não é "
                             "suportada nesta plataforma"));
    EXPECT_TRUE(network.links.isEmpty());
    EXPECT_TRUE(ThermalPrinterProvider::activePrinters().isEmpty());
}

TEST_F(ThermalPrinterDrivers, usbPrintersGoToTheSpoolerByTheirSystemNameUnchanged) {
    // The apostrophe and the accent must reach the spooler as they are, since the job is addressed
    // by this exact name.
    const Driver named = getNow(usbPrinter(QStringLiteral("HHHHHH"), QStringLiteral("Caixa d'Água")));
    // The spooler knows this name, so the driver is on at once, where a network driver would still
    // be unkown.
    EXPECT_EQ(named->status(), StatusThermalPrinter::on);
    const QByteArray ticket = named->createNewPrinting() + named->addText({}, QStringLiteral("TOTAL")) + named->addCutPaper();
    runTask(named->sendPrint(ticket));
    runTask(named->sendPrint({}));   // nothing to send: no job
    ASSERT_EQ(spooler->jobs.size(), 1);
    EXPECT_EQ(spooler->jobs.front().printer, QStringLiteral("Caixa d'Água"));
    EXPECT_EQ(spooler->jobs.front().jobName, QStringLiteral("Tovra PDV"));
    EXPECT_EQ(spooler->jobs.front().bytes, ticket);   // no FS . in front: only the network driver adds it

    // Without a system name the printer's own name is asked for; unknown there, the driver is off.
    const ImpressoraEntity unnamed = usbPrinter(QStringLiteral("IIIIII"), std::nullopt);
    EXPECT_TRUE(getNow(unnamed)->isOff());
    // The last name looked up shows that the fallback took place, and not just that some lookup
    // failed.
    EXPECT_EQ(spooler->checked.back(), QStringLiteral("Balcão"));
    EXPECT_EQ(failureOf<PrinterOff>([&] { (void)runTask(ThermalPrinterProvider::getReadyOrThrow(unnamed)); }),
              QStringLiteral("Não foi possível conectar com a impressora Balcão"));
}

TEST_F(ThermalPrinterDrivers, aRefusedSpoolerJobFailsAsThePrinterOff) {
    WindowsRawPrinter raw(QStringLiteral("EPSON TM-T20"), spooler);
    spooler->refusingJobs << QStringLiteral("EPSON TM-T20");
    // Built without a printer entity, the driver puts the spooler's printer name into the error
    // text.
    EXPECT_EQ(failureOf<PrinterOff>([&] { runTask(raw.sendPrint(QByteArrayLiteral("x"))); }),
              QStringLiteral("Não foi possível conectar com a impressora EPSON TM-T20"));
    // A driver without a spooler must report its printer as off instead of using the null pointer.
    WindowsRawPrinter withoutSpooler(QStringLiteral("EPSON TM-T20"), nullptr);
    EXPECT_THROW(runTask(withoutSpooler.connect()), PrinterOff);
}

TEST_F(ThermalPrinterDrivers, theLocalPrinterListIsTrimmedWithoutEmptiesAndNeverFails) {
    // One padded name, one empty, one of spaces alone and one plain: the first is trimmed, the
    // middle two are dropped and the order is kept.
    spooler->printers = {QStringLiteral("  EPSON TM-T20 "), QString(), QStringLiteral("   "), QStringLiteral("Bar")};
    EXPECT_EQ(runTask(makeListLocalWindowsPrinterUseCase()->execute()), (QStringList{QStringLiteral("EPSON TM-T20"), QStringLiteral("Bar")}));
    // A failed listing must give an empty list, as must a service built without a spooler.
    spooler->listFails = true;
    EXPECT_TRUE(runTask(makeListLocalWindowsPrinterUseCase()->execute()).isEmpty());
    EXPECT_TRUE(runTask(WindowsService(nullptr).listLocalPrinterNames()).isEmpty());
}

TEST(ThermalFooterBranding, isAWhiteLineAsWideAsThePaperWithTheTextInBlack) {
    // Registers the font from the source tree, so that the height and ink checks do not depend on
    // the fonts installed on the machine.
    QFontDatabase::addApplicationFont(QStringLiteral(PDV_SOURCE_DIR "/src/assets/fonts/Exo2-700.ttf"));
    for (const auto &[paper, width] : {std::pair{PaperWidth::mm80, 576}, std::pair{PaperWidth::mm58, 384}}) {
        const QImage image = QImage::fromData(runTask(buildBrandedLine1Png(paper)), "PNG");
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), width);
        // The height follows from the drawn text and is checked as a range; 80 or more would mean
        // that the text had wrapped.
        EXPECT_GT(image.height(), 26);
        EXPECT_LT(image.height(), 80) << "the line must fit on one line";
        // The bottom left corner lies outside the text and must show the white background.
        EXPECT_EQ(image.pixel(0, image.height() - 1), qRgb(255, 255, 255));
        // Counts the pixels darker than middle grey. Having more than 200 of them shows that text
        // was really drawn, which size and background alone would not.
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        EXPECT_GT(dark, 200);
    }
}

TEST_F(ThermalPrinterDrivers, theBrandingLineIsPrintedAsAnImageOnBothDrivers) {
    NetWorkPrinter net(EthernetConnection{QStringLiteral("10.0.0.9"), 9100}, time, network.factory());
    WindowsRawPrinter raw(QStringLiteral("EPSON TM-T20"), spooler);
    // 576 dots are 72 bytes on the network; the spooler's copy is scaled to 550 dots, 69 bytes.
    EXPECT_TRUE(runTask(net.addBrandingFooterLine()).contains(QByteArray::fromHex("1D7630004800")));
    // The prefix stops after the two width bytes, 45 00 here and 48 00 above, so the check does
    // not depend on the height of the text.
    EXPECT_TRUE(runTask(raw.addBrandingFooterLine()).contains(QByteArray::fromHex("1D7630004500")));
}

} // namespace
} // namespace pdv::thermal_printer_drivers_test
