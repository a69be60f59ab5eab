// What a kitchen ticket costs on its way to the printer: a 30-line order built by the ticket service and
// sent through the network driver to a printer on this machine (connect, reset, send, close), beside a
// plain socket writing the same bytes to the same printer. The printer is a sink on its own thread, so
// neither side pays for the reading.
#include "core/print/application/tickets/order_print_service.h"
#include "core/print/infra/drivers/net_work_printer.h"
#include "core/print/infra/escpos/escpos_builder.h"
#include "shared/async/scheduler.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <benchmark/benchmark.h>
#include <qcorotask.h>

#include <atomic>
#include <memory>

namespace {

constexpr int kLinhas = 30;

pdv::OrderPrintingJobEntity pedidoDaCozinha() {
    pdv::OrderPrintingJobEntity event;
    event.id = QStringLiteral("ev-bench");
    event.vendaId = QStringLiteral("v-bench");
    event.tipoVenda = pdv::TipoVenda::mesa;
    event.codigoVenda = QStringLiteral("ABCD1234");
    event.numeroMesa = QStringLiteral("12");
    event.nomeUsuarioPdvResponsavel = QStringLiteral("Ana Garçom");
    event.identificacao = QStringLiteral("Varanda");
    for (int i = 0; i < kLinhas; ++i) {
        pdv::ProdutoPrintingEntity linha;
        linha.produtoLancadoId = QStringLiteral("pl-%1").arg(i);
        linha.produtoId = QStringLiteral("prod-%1").arg(i);
        linha.nome = QStringLiteral("Filé à parmegiana com fritas %1").arg(i);
        linha.valorUnitario = 42.9;
        linha.quantidade = 1 + i % 3;
        // A third of the lines carry what the kitchen must read: notes and complements.
        if (i % 3 == 0) {
            linha.observacoesProdutoPrinting = {{linha.produtoLancadoId + QStringLiteral("-o1"), QStringLiteral("sem cebola")},
                                                {linha.produtoLancadoId + QStringLiteral("-o2"), QStringLiteral("ponto da carne: mal passado")}};
            linha.complementosPrinting = {{QStringLiteral("c-bacon"), QStringLiteral("Bacon"), 2, QStringLiteral("aumenta")},
                                          {QStringLiteral("c-picles"), QStringLiteral("Picles"), 1, QStringLiteral("diminui")},
                                          {QStringLiteral("c-molho"), QStringLiteral("Molho da casa"), 1, QStringLiteral("nenhum")}};
        }
        event.produtosPrinting.push_back(std::move(linha));
    }
    return event;
}

const QDateTime &agora() {
    static const QDateTime now(QDate(2026, 3, 10), QTime(12, 34, 56));
    return now;
}

/// A printer that reads and forgets, on its own thread.
class PrinterSink {
public:
    PrinterSink() {
        m_thread.start();
        m_server = new QTcpServer;
        m_server->moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            m_server,
            [this] {
                QObject::connect(m_server, &QTcpServer::newConnection, m_server, [this] {
                    while (QTcpSocket *peer = m_server->nextPendingConnection()) {
                        QObject::connect(peer, &QTcpSocket::readyRead, peer, [this, peer] { m_received += peer->readAll().size(); });
                        QObject::connect(peer, &QTcpSocket::disconnected, peer, &QObject::deleteLater);
                    }
                });
                // Room for every connection a fast client opens before this thread gets to accept them: a
                // full queue drops the handshake and the client waits a second to retry.
                m_server->setListenBacklogSize(4096);
                m_server->setMaxPendingConnections(4096);
                m_server->listen(QHostAddress::LocalHost, 0);
                m_port = m_server->serverPort();
            },
            Qt::BlockingQueuedConnection);
    }
    ~PrinterSink() {
        QMetaObject::invokeMethod(m_server, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    PrinterSink(const PrinterSink &) = delete;
    PrinterSink &operator=(const PrinterSink &) = delete;

    [[nodiscard]] quint16 port() const { return m_port; }
    [[nodiscard]] qint64 received() const { return m_received.load(); }

private:
    QThread m_thread;
    QTcpServer *m_server = nullptr;
    quint16 m_port = 0;
    std::atomic<qint64> m_received{0};
};

QCoro::Task<> imprimirPedido(pdv::NetWorkPrinter &driver, const pdv::OrderPrintingJobEntity &event) {
    co_await driver.connect();
    co_await driver.sendPrint(pdv::OrderPrintService::build(driver, event, pdv::TipoVenda::mesa,
                                                            QStringLiteral("TERM01"), agora(), false));
    co_await driver.dispose();
}

void BM_PedidoCozinha30LinhasPelaImpressoraDeRede(benchmark::State &state) {
    PrinterSink sink;
    pdv::QtScheduler scheduler;
    pdv::NetWorkPrinter driver(pdv::EthernetConnection{QStringLiteral("127.0.0.1"), int(sink.port())}, scheduler,
                               &pdv::makeTcpPrinterLink);
    const pdv::OrderPrintingJobEntity event = pedidoDaCozinha();
    for (auto _ : state) QCoro::waitFor(imprimirPedido(driver, event));
    state.counters["bytes_recebidos"] = double(sink.received());
}

/// The same connection, the same bytes, on a bare socket: open, write, wait until handed over, close.
void BM_PedidoCozinha30LinhasPlataforma(benchmark::State &state) {
    PrinterSink sink;
    pdv::QtScheduler scheduler;
    pdv::NetWorkPrinter builder(pdv::EthernetConnection{QStringLiteral("127.0.0.1"), int(sink.port())}, scheduler,
                                &pdv::makeTcpPrinterLink);
    const QByteArray bytes = pdv::EscPosBuilder(pdv::PaperWidth::mm80).reset() + QByteArrayLiteral("\x1C.") +
                             pdv::OrderPrintService::build(builder, pedidoDaCozinha(), pdv::TipoVenda::mesa,
                                                           QStringLiteral("TERM01"), agora(), false);
    for (auto _ : state) {
        QTcpSocket socket;
        QEventLoop loop;
        QObject::connect(&socket, &QTcpSocket::connected, &loop, [&] { socket.write(bytes); });
        QObject::connect(&socket, &QTcpSocket::bytesWritten, &loop, [&] {
            if (socket.bytesToWrite() == 0) loop.quit();
        });
        QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, [&] { loop.quit(); });
        socket.connectToHost(QHostAddress::LocalHost, sink.port());
        loop.exec();
        socket.close();
    }
    state.counters["bytes_recebidos"] = double(sink.received());
}

/// The ticket alone: what the service adds before a byte leaves.
void BM_PedidoCozinha30LinhasMontagem(benchmark::State &state) {
    pdv::QtScheduler scheduler;
    pdv::NetWorkPrinter builder(pdv::EthernetConnection{QStringLiteral("127.0.0.1"), 9100}, scheduler,
                                &pdv::makeTcpPrinterLink);
    const pdv::OrderPrintingJobEntity event = pedidoDaCozinha();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            pdv::OrderPrintService::build(builder, event, pdv::TipoVenda::mesa, QStringLiteral("TERM01"), agora(), false));
    }
}

BENCHMARK(BM_PedidoCozinha30LinhasPelaImpressoraDeRede)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PedidoCozinha30LinhasPlataforma)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PedidoCozinha30LinhasMontagem)->Unit(benchmark::kMicrosecond);

} // namespace
