// New sales take the automatic fees of their kind from the terminal's fee catalogue, a real database.
#include "core/pdv_application/factories/venda_factory.h"
#include "core/taxas/infra/repositories/taxa_db_repository.h"
#include "unit/core/venda/venda_db_file.h"

#include <gtest/gtest.h>

namespace pdv::venda_factory_test {
namespace {

using test::runTask;

// One fee and its link to a terminal, flattened. The flags from ativo to balcao are written to
// taxa_terminal, not to taxa, and terminal defaults to t1, the one the repository below asks for.
struct Taxa {
    const char *id;
    const char *nome;
    bool ativo;
    bool automatico;
    bool mesa;
    bool balcao;
    const char *terminal = "t1";
};

class VendaFactoryTest : public test::VendaDbFixture {
protected:
    VendaFactoryTest() {
        // Three fees must not be launched, and each fails a single condition: tx-n is not
        // automatic, tx-i is inactive, tx-o belongs to t9. Zeladoria goes in before Acesso, so
        // rows returned in insertion order would not pass for name order.
        for (const Taxa &t : {Taxa{"tx-z", "Zeladoria", true, true, true, true}, Taxa{"tx-a", "Acesso", true, true, false, true},
                              Taxa{"tx-m", "Musica", true, true, true, false}, Taxa{"tx-n", "Nao automatica", true, false, true, true},
                              Taxa{"tx-i", "Inativa", false, true, true, true},
                              Taxa{"tx-o", "Outro terminal", true, true, true, true, "t9"}}) {
            // The catalogue row has ativo 1 for every fee, tx-i included, so what keeps Inativa
            // out is the flag in its taxa_terminal row.
            c().execute(QStringLiteral("INSERT INTO taxa (id, empresa_id, nome, valor, tipo, ativo, tributado, "
                                       "data_criacao, data_atualizacao) VALUES (?, 'e1', ?, 10.0, 'percentual', 1, 0, "
                                       "'2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')"),
                        {QString::fromLatin1(t.id), QString::fromLatin1(t.nome)});
            c().execute(QStringLiteral("INSERT INTO taxa_terminal (id, taxa_id, terminal_id, empresa_id, ativo, "
                                       "automatico, mesa, balcao) VALUES (?, ?, ?, 'e1', ?, ?, ?, ?)"),
                        {QStringLiteral("tt-") + QString::fromLatin1(t.id), QString::fromLatin1(t.id),
                         QString::fromLatin1(t.terminal), t.ativo, t.automatico, t.mesa, t.balcao});
        }
    }
    static QStringList nomes(const VendaDomain &venda) {
        QStringList out;
        for (const TaxaLancadaEntity &t : venda.taxasLancadas()) out << t.nome();
        return out;
    }

    // The two callables give the company and terminal whose fees are read; they have to agree with
    // the e1 and t1 of the inserted rows.
    std::shared_ptr<TaxaDbRepository> taxas = std::make_shared<TaxaDbRepository>(
        db, [] { return QStringLiteral("e1"); }, [] { return QStringLiteral("t1"); });
};

TEST_F(VendaFactoryTest, eachKindGetsItsActiveAutomaticFeesInNameOrderLaunchedByTheUser) {
    const auto balcao = runTask(VendaFactory::createBalcao(taxas, clock, test::usuario("abriu")));
    // Musica has balcao false and drops out, which leaves Acesso, for the counter only, and
    // Zeladoria, for both kinds.
    EXPECT_EQ(nomes(*balcao), (QStringList{"Acesso", "Zeladoria"}));
    for (const TaxaLancadaEntity &t : balcao->taxasLancadas()) {
        EXPECT_EQ(t.lancadoPorId(), QStringLiteral("abriu"));
        EXPECT_EQ(t.vendaId(), balcao->id());
        EXPECT_EQ(t.quantidade(), 1);
    }
    EXPECT_TRUE(balcao->produtosLancados().empty());
    EXPECT_TRUE(balcao->pagamentos().empty());

    // The table number is text, so 07 keeps its zero. usuario() without an argument is the user-1
    // expected as opener.
    const auto mesa = runTask(VendaFactory::createMesa(taxas, clock, true, QStringLiteral("07"), test::usuario()));
    EXPECT_EQ(nomes(*mesa), (QStringList{"Musica", "Zeladoria"}));
    EXPECT_EQ(mesa->numeroMesa(), QStringLiteral("07"));
    EXPECT_TRUE(mesa->vendaCompartilhada());
    EXPECT_EQ(mesa->abertoPor().id, QStringLiteral("user-1"));
}

} // namespace
} // namespace pdv::venda_factory_test
