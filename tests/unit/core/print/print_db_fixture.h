/*
 * Points the static printer provider at a fake network and the fixture's clock, and resets it when
 * the test ends. A test adds printers with putPrinter and sends products to them with route, runs
 * the services, then looks at received() and everyLinkClosed().
 */
#pragma once

// A sale database with this terminal's printers on fake network links: the print jobs and the reprint
// tests run the real services over it and read what each port received.

#include "core/print/application/tickets/ficha_print_service.h"
#include "core/print/infra/drivers/thermal_printer_provider.h"
#include "core/print/infra/repositories/order_printing_job_db_repository.h"
#include "fakes/fake_printer_link.h"
#include "fakes/fixed_database_source.h"
#include "support/escpos_decoder.h"
#include "unit/core/print/ticket_fixtures.h"
#include "unit/core/venda/venda_db_file.h"

namespace pdv::test {

// Each printer gets the same address, so the port is what tells them apart in received(); give
// each row its own. Using portaDesligada makes a printer whose connections fail.
struct PrinterRow {
    const char *id;
    const char *nome;
    int porta;
    bool ativo = true;
    bool modoFicha = false;
    bool imprimirSenha = false;
};

/// Port 9109 refuses every connection, as a printer that is switched off.
class PrintDbFixture : public VendaDbFixture {
protected:
    static constexpr quint16 portaDesligada = 9109;

    PrintDbFixture() {
        // The logo cache and the provider's settings are static and would carry over from an
        // earlier test. The members declared below are already built when this body runs, so
        // handing out the network's factory is fine.
        FichaPrintService::forgetLogo();
        ThermalPrinterProvider::configure({&clock, refusingPorts(network.factory(), {portaDesligada}), nullptr});
        c().execute(QStringLiteral("INSERT INTO terminal (id, nome, codigo_interno, bloqueado, modelo_dispositivo, "
                                   "versao_apk, empresa_id, data_criacao) VALUES ('t1', 'Caixa', 'TERM01', 0, 'pc', "
                                   "'1', 'e1', '2026-01-01T00:00:00.000Z')"));
    }
    ~PrintDbFixture() override {
        // Must come first: the provider's drivers use the network and the clock, which are
        // destroyed after this body. The settings are emptied next, so no pointer to this
        // fixture's clock stays behind.
        runTask(ThermalPrinterProvider::clearAll());
        ThermalPrinterProvider::configure({});
        FichaPrintService::forgetLogo();
    }

    void putPrinter(const PrinterRow &p) {
        // Creation times go up by one second in the order of the calls, so the first printer gets
        // 09:00:01 and code COD001. The counter fills the seconds, so it gives valid times up to
        // 59 printers.
        const QString criada = QStringLiteral("2026-01-01T09:00:%1.000Z").arg(++m_printers, 2, 10, QLatin1Char('0'));
        c().execute(QStringLiteral("INSERT INTO impressora (id, codigo_interno, nome, empresa_id, data_atualizacao, "
                                   "data_criacao) VALUES (?, ?, ?, 'e1', ?, ?)"),
                    {p.id, QStringLiteral("COD%1").arg(m_printers, 3, 10, QLatin1Char('0')), p.nome, criada, criada});
        c().execute(QStringLiteral("INSERT INTO impressora_terminal_map (id, impressora_id, terminal_id, empresa_id, "
                                   "modelo, ativo, modo_ficha, tipo_conexao, ip, porta, nome_impressora_usb, "
                                   "imprimir_senha) VALUES (?, ?, 't1', 'e1', 'generico', ?, ?, 'ethernet', "
                                   "'127.0.0.1', ?, NULL, ?)"),
                    {QStringLiteral("map-") + p.id, p.id, p.ativo, p.modoFicha, QString::number(p.porta),
                     p.imprimirSenha});
    }
    // Can be called several times for one product, which sends it to several printers; the counter
    // keeps the row ids distinct.
    void route(const char *impressoraId, const char *produtoId) {
        c().execute(QStringLiteral("INSERT INTO produto_impressora_map (id, impressora_id, produto_id, empresa_id) "
                                   "VALUES (?, ?, ?, 'e1')"),
                    {QStringLiteral("rota%1").arg(++m_routes), impressoraId, produtoId});
    }

    /// The decoded bytes each port received, in the order the connections were opened.
    [[nodiscard]] QList<std::pair<quint16, QString>> received() const {
        QList<std::pair<quint16, QString>> out;
        // Links on which nothing was written are left out, and a printer that was connected twice
        // appears twice, once for each link.
        for (const auto &link : network.links)
            if (!link->written.isEmpty()) out.append({link->port, decodeEscPos(link->written)});
        return out;
    }
    // Checks both sides: the links themselves and the provider, which must hold no active printer.
    // It is also true when no link was ever opened, so pair it with a check on received().
    [[nodiscard]] bool everyLinkClosed() const {
        for (const auto &link : network.links)
            if (!link->closed) return false;
        return ThermalPrinterProvider::activePrinters().isEmpty();
    }

    FakePrinterNetwork network;
    FixedDatabaseSource databases{db};
    std::shared_ptr<OrderPrintingJobDbRepository> events = std::make_shared<OrderPrintingJobDbRepository>(db);

private:
    int m_printers = 0;
    int m_routes = 0;
};

} // namespace pdv::test
