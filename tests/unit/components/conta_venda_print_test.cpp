// The bill printed for real: the terminal's printers from its database, the receipt built by the print use
// case and sent over TCP to a socket on 127.0.0.1 standing in for the printer.
#include "components/conta_venda/conta_venda_model.h"
#include "components/select_printer_from_list/select_printer_from_list_model.h"
#include "core/balcao/domain/entities/venda_balcao_entity.h"
#include "core/pdv_application/presenters/venda_domain_presenter.h"
#include "shared/helpers/environment.h"
#include "support/loopback_printer_links.h"
#include "support/wait_until.h"
#include "unit/core/shared/cache/terminal_rows.h"
#include "unit/core/venda/venda_builders.h"
#include "unit/pages/impressoes/impressoes_fixture.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::runTask;

// The whole print path runs here against a local TCP socket that collects the bytes it is sent.
// The bill's model opens its picker, the picker loads the printers from the database, and the
// chosen one receives the receipt over the network. Setup order matters: the socket must be
// listening before the printer is stored, since the stored row carries its port. The printer
// provider is set up with links limited to the loopback address. The environment is process-wide
// and is emptied after each test, so that the address loaded here does not carry over.
class ContaPrint : public test::ImpressoesFixture {
protected:
    void SetUp() override {
        // No port is given, so the system picks a free one and runs side by side do not collide. A
        // failure here is fatal, as no later step would have a printer to reach.
        ASSERT_TRUE(sink.listen(QHostAddress::LocalHost));
        QObject::connect(&sink, &QTcpServer::newConnection, [this] {
            // Takes all the connections that are waiting, in case more than one came in before
            // this handler ran.
            while (QTcpSocket *s = sink.nextPendingConnection()) {
                // A receipt can arrive in several pieces, so each is appended to what came before.
                QObject::connect(s, &QTcpSocket::readyRead, [this, s] { recebido += s->readAll(); });
            }
        });
        putPrinter({"p-sink", "Caixa", int(sink.serverPort())});
        // The receipt's header names the company.
        test::putEmpresa(c(), QStringLiteral("e1"), QStringLiteral("Bar do Centro"));
        ThermalPrinterProvider::configure({&clock, test::loopbackOnlyLinks(), nullptr});
        // The receipt's footer links to the back office.
        Environment::load({{QStringLiteral("GESTOR_BASE_URL"), QStringLiteral("http://127.0.0.1:3002/gestor")}});
    }
    void TearDown() override { Environment::load({}); }

    // A counter sale with a single line, whose plain ASCII name can be searched for in the raw
    // bytes whatever text encoding the printer uses.
    static VendaEntityStruct venda() {
        VendaBalcaoEntity::Fields f;
        f.id = QStringLiteral("venda-conta");
        f.codigoVenda = QStringLiteral("CONTA001");
        f.comportamento = VendaComportamento(VendaComportamento::Fields{
            .produtosLancados = {test::linha({.id = "l1", .valor = 12.5, .nome = "X-Burguer", .quantidade = 2})},
            .dataUltimoProdutoLancado = test::utc("2026-03-10T17:00:00.000Z")});
        f.abertoPor = test::usuario("u-garcom");
        f.ultimoResponsavel = test::usuario("u-garcom");
        f.dataCriacao = test::utc("2026-03-10T17:00:00.000Z");
        f.dataUltimaModificacao = f.dataCriacao;
        return VendaDomainPresenter::toStruct(VendaBalcaoEntity::load(std::move(f)));
    }

    /// Picks the printer by name in the bill's picker and presses "Imprimir" there.
    void imprimirEm(ContaVendaModel &model, const QString &nome) {
        model.imprimir();
        // Guarded, so it turns null if the picker is deleted while one of the tasks below runs.
        QPointer<SelectPrinterFromListModel> picker = model.picker();
        ASSERT_TRUE(picker);
        // The load has to finish before the list is read, or the printer would not be found.
        runTask(picker->load());
        const std::vector<ImpressoraEntityStruct> &lista = picker->impressorasModel()->impressoras();
        // Stays at -1 when no printer has the name; if two shared it, the later one would be
        // taken.
        int row = -1;
        for (int i = 0; i < int(lista.size()); ++i)
            if (lista[size_t(i)].nome() == nome) row = i;
        // This ends the helper but not the test that called it, whose own checks still run. The
        // name is printed to tell a missing printer from a failed print.
        ASSERT_GE(row, 0) << nome.toStdString();
        picker->selecionar(row);
        runTask(picker->imprimirAsync());
    }

    QTcpServer sink;
    QByteArray recebido;
};

TEST_F(ContaPrint, theReceiptReachesThePrinterAndThePickerClosesAfterTheSuccessSheet) {
    ContaVendaModel model({clock, notifier, databases, contaVendaImpressao(databases, clock)}, venda());
    imprimirEm(model, QStringLiteral("Caixa"));

    // The task can end before the socket has handed over all its bytes, so the text is waited for.
    // Raising it to capitals makes the search independent of how the receipt writes the name.
    EXPECT_TRUE(test::waitUntil([this] { return recebido.toUpper().contains("X-BURGUER"); })) << recebido.toStdString();
    EXPECT_EQ(notifier.sheets, QStringList{QStringLiteral("Sucesso | Pedido impresso com sucesso")});
    EXPECT_EQ(model.picker(), nullptr);
    ASSERT_TRUE(model.printResult().has_value());
    EXPECT_TRUE(model.printResult()->success());
}

TEST_F(ContaPrint, anUnreachableOrSwitchedOffPrinterShowsTheErrorAndKeepsThePicker) {
    struct Case {
        const char *name;
        const char *impressora;
        bool fecharSocket;
    };
    // The closed socket is not opened again, so a case that needs it listening would have to come
    // before the first one.
    const Case cases[] = {
        {"socket fechado", "Caixa", true},
        {"desligada aqui", "Bar", false},
    };
    for (const Case &c : cases) {
        // The notifier belongs to the fixture and is shared by both cases, so its sheets and
        // heights are emptied together.
        notifier.sheets.clear();
        notifier.heights.clear();
        if (c.fecharSocket) sink.close();
        ContaVendaModel model({clock, notifier, databases, contaVendaImpressao(databases, clock)}, venda());
        imprimirEm(model, QString::fromUtf8(c.impressora));
        EXPECT_EQ(notifier.sheets,
                  QStringList{QStringLiteral("Erro ao imprimir pedido | Verifique a conexão com a impressora e tente novamente")})
            << c.name;
        EXPECT_EQ(notifier.heights, std::vector<std::optional<double>>{130.0}) << c.name;
        EXPECT_NE(model.picker(), nullptr) << c.name;
        EXPECT_FALSE(model.printResult()->success()) << c.name;
    }
    // Checked after both cases: neither failure let a part of a receipt through.
    EXPECT_TRUE(recebido.isEmpty());
}

} // namespace
} // namespace pdv
