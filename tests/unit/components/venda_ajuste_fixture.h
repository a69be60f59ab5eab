#pragma once

// A counter sale of 200,00, the terminal users and profiles in a real local database, this terminal's fee
// catalogue, and the sale dialogs' services over fakes of the dialogs, the sheet and the password modal.

#include "backend/schema/structs/venda_structs.h"
#include "components/desconto_acrescimo_venda/venda_ajuste_services.h"
#include "core/balcao/domain/entities/venda_balcao_entity.h"
#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/pdv_application/presenters/venda_domain_presenter.h"
#include "core/shared/cache/tovra_app_state.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fixed_database_source.h"
#include "shared/helpers/persisted_app_state.h"
#include "ui/gate/db_usuario_pdv_reader.h"
#include "unit/core/pessoa/pessoa_test_support.h"
#include "unit/core/shared/terminal_context_fakes.h"
#include "unit/core/venda/venda_builders.h"

#include <vector>

namespace pdv::test {

/// Company "e1" as the session keeps it.
class AjusteSessionState final : public PersistedAppState {
public:
    [[nodiscard]] QString authToken() const override { return {}; }
    [[nodiscard]] QString empresaId() const override { return QStringLiteral("e1"); }
    [[nodiscard]] QString physicalIdentifier() const override { return {}; }
    void setPhysicalIdentifier(const QString &) override {}
};

/// Users "u-caixa" (no right, password 1111), "u-super" (sale increase and discount, fee launch, 2222),
/// "u-acresc" (sale increase only, 4444) and "u-gerente" (fee removal only, 3333). Fees of terminal "t1":
/// "Serviço" 10 % and "Couvert" R$ 5,00 active, "Antiga" inactive on the terminal, "Sem terminal" without a
/// row for it.
class VendaAjusteFixture : public PessoaDbFixture {
protected:
    void SetUp() override {
        putPerfil(QStringLiteral("p-caixa"));
        putPerfil(QStringLiteral("p-super"), {QStringLiteral("aplicar_acrescimo_venda"),
                                              QStringLiteral("aplicar_desconto_venda"), QStringLiteral("lancar_taxa")});
        putPerfil(QStringLiteral("p-acresc"), {QStringLiteral("aplicar_acrescimo_venda")});
        putPerfil(QStringLiteral("p-gerente"), {QStringLiteral("remover_taxa")});
        putUsuario(QStringLiteral("u-caixa"), QStringLiteral("Caixa"), QStringLiteral("1111"), QStringLiteral("p-caixa"));
        putUsuario(QStringLiteral("u-super"), QStringLiteral("Supervisora"), QStringLiteral("2222"),
                   QStringLiteral("p-super"));
        putUsuario(QStringLiteral("u-acresc"), QStringLiteral("Acréscimos"), QStringLiteral("4444"),
                   QStringLiteral("p-acresc"));
        putUsuario(QStringLiteral("u-gerente"), QStringLiteral("Gerente"), QStringLiteral("3333"),
                   QStringLiteral("p-gerente"));
        putTaxa("tx-servico", "Serviço", "percentual", 0.1);
        putTaxaTerminal("tt-servico", "tx-servico", true);
        putTaxa("tx-couvert", "Couvert", "fixo", 5);
        putTaxaTerminal("tt-couvert", "tx-couvert", true);
        putTaxa("tx-antiga", "Antiga", "fixo", 7);
        putTaxaTerminal("tt-antiga", "tx-antiga", false);
        putTaxa("tx-sem", "Sem terminal", "fixo", 9);
        installPersistedAppState(&session);
        TovraAppState::markNotLoaded();
        runTask(TovraAppState::init(std::make_shared<TerminalFixo>(), std::make_shared<EmpresaFixa>(), windows));
    }
    void TearDown() override {
        TovraAppState::markNotLoaded();
        installPersistedAppState(nullptr);
        drainEvents();
    }

    void putTaxa(const char *id, const char *nome, const char *tipo, double valor) {
        c().execute(QStringLiteral("INSERT INTO taxa (id, empresa_id, nome, valor, tipo, ativo, tributado, ncm, "
                                   "data_criacao, data_atualizacao, data_exclusao) VALUES (?, 'e1', ?, ?, ?, 1, 0, NULL, "
                                   "'2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z', NULL)"),
                    {QString::fromLatin1(id), QString::fromUtf8(nome), valor, QString::fromLatin1(tipo)});
    }
    void putTaxaTerminal(const char *id, const char *taxaId, bool ativo) {
        c().execute(QStringLiteral("INSERT INTO taxa_terminal (id, taxa_id, terminal_id, empresa_id, ativo, automatico, "
                                   "mesa, balcao) VALUES (?, ?, 't1', 'e1', ?, 0, 1, 1)"),
                    {QString::fromLatin1(id), QString::fromLatin1(taxaId), ativo});
    }

    /// The sale as the payment screen holds it: lines of the given values, fees already on it, and the
    /// responsible user by id only (none for an absent one).
    static VendaEntityStruct venda(std::vector<double> valores = {200}, const char *responsavel = "u-caixa",
                                   std::vector<TaxaLancadaEntity> taxas = {}) {
        std::vector<ProdutoLancadoEntity> linhas;
        int n = 0;
        for (const double valor : valores) {
            const QByteArray id = "linha-" + QByteArray::number(++n);
            linhas.push_back(linha({.id = id.constData(), .valor = valor}));
        }
        VendaBalcaoEntity::Fields f;
        f.id = QStringLiteral("venda-b1");
        f.codigoVenda = QStringLiteral("CODIGOAB");
        f.comportamento = VendaComportamento(VendaComportamento::Fields{
            .produtosLancados = std::move(linhas), .taxasLancadas = std::move(taxas),
            .dataUltimoProdutoLancado = utc("2026-01-01T10:00:00.000Z")});
        f.abertoPor = usuario("abriu");
        if (responsavel) f.ultimoResponsavel = usuario(responsavel);
        f.dataCriacao = utc("2026-01-01T10:00:00.000Z");
        f.dataUltimaModificacao = f.dataCriacao;
        VendaEntityStruct out = VendaDomainPresenter::toStruct(VendaBalcaoEntity::load(std::move(f)));
        if (!responsavel) out.setUltimoResponsavel(std::nullopt);
        return out;
    }

    VendaAjusteServices services() { return {clock, dialogs, notifier, prompter, reader, source}; }

    AjusteSessionState session;
    FakeDialogHost dialogs;
    FakeNotifier notifier;
    TypingPrompter prompter;
    FixedDatabaseSource source{db};
    DbUsuarioPdvReader reader{source};
};

} // namespace pdv::test
