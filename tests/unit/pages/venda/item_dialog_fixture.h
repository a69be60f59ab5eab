#pragma once

// A counter sale with launched lines, the terminal users and profiles in a real local database, and the
// launched-item dialog's model over fakes of the dialogs, the sheet and the password modal.

#include "backend/schema/structs/venda_structs.h"
#include "core/balcao/domain/entities/venda_balcao_entity.h"
#include "core/pdv_application/presenters/venda_domain_presenter.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fixed_database_source.h"
#include "pages/venda/sales_widgets/modifica_produto_lancado/modifica_produto_lancado_model.h"
#include "ui/gate/db_usuario_pdv_reader.h"
#include "unit/core/pessoa/pessoa_test_support.h"
#include "unit/core/venda/venda_builders.h"

#include <memory>
#include <vector>

namespace pdv::test {

/// Users "u-caixa" (no price or removal rights, no reason asked, password 1111), "u-super" (discounts and
/// removals, a reason asked, 2222), "u-gerente" (discounts, increases and removals, the reason flag
/// absent, 3333) and "u-desc" (discounts only, no reason asked, 4444).
class ItemDialogFixture : public PessoaDbFixture {
protected:
    void SetUp() override {
        putPerfil(QStringLiteral("p-caixa"), {}, false);
        putPerfil(QStringLiteral("p-super"), {QStringLiteral("aplicar_desconto_produto"), QStringLiteral("cancelar_produto")},
                  true);
        putPerfil(QStringLiteral("p-gerente"),
                  {QStringLiteral("aplicar_desconto_produto"), QStringLiteral("aplicar_acrescimo_produto"),
                   QStringLiteral("cancelar_produto")},
                  std::nullopt);
        putPerfil(QStringLiteral("p-desc"), {QStringLiteral("aplicar_desconto_produto")}, false);
        putUsuario(QStringLiteral("u-caixa"), QStringLiteral("Caixa"), QStringLiteral("1111"), QStringLiteral("p-caixa"));
        putUsuario(QStringLiteral("u-super"), QStringLiteral("Supervisora"), QStringLiteral("2222"),
                   QStringLiteral("p-super"));
        putUsuario(QStringLiteral("u-gerente"), QStringLiteral("Gerente"), QStringLiteral("3333"),
                   QStringLiteral("p-gerente"));
        putUsuario(QStringLiteral("u-desc"), QStringLiteral("Descontos"), QStringLiteral("4444"),
                   QStringLiteral("p-desc"));
    }

    /// The sale as the screen holds it; the responsible user by id only (none for an absent one).
    static VendaEntityStruct venda(std::vector<ProdutoLancadoEntity> linhas, const char *responsavel = "u-caixa") {
        VendaBalcaoEntity::Fields f;
        f.id = QStringLiteral("venda-b1");
        f.codigoVenda = QStringLiteral("CODIGOAB");
        f.comportamento = VendaComportamento(VendaComportamento::Fields{
            .produtosLancados = std::move(linhas), .dataUltimoProdutoLancado = utc("2026-01-01T10:00:00.000Z")});
        f.abertoPor = usuario("abriu");
        if (responsavel) f.ultimoResponsavel = usuario(responsavel);
        f.dataCriacao = utc("2026-01-01T10:00:00.000Z");
        f.dataUltimaModificacao = f.dataCriacao;
        VendaEntityStruct out = VendaDomainPresenter::toStruct(VendaBalcaoEntity::load(std::move(f)));
        if (!responsavel) out.setUltimoResponsavel(std::nullopt);
        return out;
    }

    /// The sale's line of that id, as the screen holds it.
    static ProdutoLancadoEntityStruct linhaDe(const VendaEntityStruct &v, const QString &id) {
        for (const ProdutoLancadoEntityStruct &p : v.produtosLancados()) {
            if (p.id() == id) return p;
        }
        ADD_FAILURE() << "sem a linha " << id.toStdString();
        return {};
    }

    std::unique_ptr<ModificaProdutoLancadoModel> model(const VendaEntityStruct &v, const QString &linhaId = QStringLiteral("linha-1")) {
        auto m = std::make_unique<ModificaProdutoLancadoModel>(services(), v, linhaDe(v, linhaId));
        m->start();
        return m;
    }

    ModificaProdutoLancadoServices services() {
        return {clock, clock, dialogs, notifier, prompter, reader, source};
    }

    /// Types into the value field and lets its half second pass.
    static void digitarValor(ModificaProdutoLancadoModel &m, VirtualTime &t, const QString &texto) {
        m.editarValor(texto);
        t.advance(ModificaProdutoLancadoModel::fieldDebounce);
        drainEvents();
    }

    FakeDialogHost dialogs;
    FakeNotifier notifier;
    TypingPrompter prompter;
    FixedDatabaseSource source{db};
    DbUsuarioPdvReader reader{source};
};

} // namespace pdv::test
