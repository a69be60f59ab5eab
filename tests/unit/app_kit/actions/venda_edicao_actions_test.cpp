/*
 * Edits an open sale through the action functions and checks what each one answers. An action
 * takes a sale or line struct and returns a new one, so a test feeds the result of one step into
 * the next and can still compare it with the struct it started from. Refusals come in two forms,
 * an answer with success false and a message, or a thrown domain error, and the tests pin which
 * form an action uses. Complement and note actions also need a menu database, which the
 * VendaLinhaActions fixture fills; the others run with at most a clock.
 */
#include "app_kit/actions/helper_update_produto_in_venda.h"
#include "app_kit/actions/venda_add_complemento_action.h"
#include "app_kit/actions/venda_add_observacao_produto_action.h"
#include "app_kit/actions/venda_add_produto_action.h"
#include "app_kit/actions/venda_altera_preco_manualmente_action.h"
#include "app_kit/actions/venda_persist_documento_cpf_cnpj_action.h"
#include "app_kit/actions/venda_pop_complemento_action.h"
#include "app_kit/actions/venda_remove_observacao_produto_action.h"
#include "app_kit/actions/venda_selected_complementos_list.h"
#include "app_kit/actions/venda_set_cliente_action.h"
#include "app_kit/actions/venda_set_identificacao_action.h"
#include "app_kit/actions/venda_update_observacao_produto_action.h"
#include "fakes/fixed_database_source.h"
#include "shared/errors/errors.h"
#include "unit/app_kit/actions/venda_actions_fixture.h"
#include "unit/core/cardapio/menu_rows.h"

#include <gtest/gtest.h>

namespace pdv::test {
namespace {

// Value and price permission are the two inputs that vary: 8 with permission is launched below,
// while 0 without it is refused.
ProdutoEntityStruct produtoDe(double valor, bool permiteAlterarPreco) {
    ProdutoEntity p = produto(valor);
    p.id = QStringLiteral("prod-9");
    p.nome = QStringLiteral("Suco");
    p.permiteAlterarPreco = permiteAlterarPreco;
    return p.toStruct();
}

TEST(VendaEdicaoActions, priceRecordAnswersTheNewSaleAndLineOrTheRefusalUntouched) {
    VirtualTime clock;
    const VendaEntityStruct venda = vendaBalcaoCom({});
    const AddProdutoOutputStruct added =
        runTask(vendaAddProdutoAction(clock, venda, produtoDe(8, true), usuario().toStruct()));
    // Asserted rather than expected, because front() on an empty list would be undefined behaviour
    // in the lines that follow.
    ASSERT_EQ(added.venda().produtosLancados().size(), 1U);
    const QString linhaId = added.produtoLancado().id();
    // The new line is answered twice, on its own and inside the sale. Both must carry one id,
    // since the price change below finds the line by it.
    EXPECT_EQ(added.venda().produtosLancados().front().id(), linhaId);

    struct Case {
        const char *what;
        QString id;
        double preco;
        bool success;
        QString message;
    };
    // An empty message in a row means the exact text is not pinned; the refusal branch below still
    // demands that there is one.
    const std::vector<Case> cases = {
        {"novo preço", linhaId, 11.5, true, QStringLiteral("Preço do produto alterado com sucesso")},
        {"zero", linhaId, 0, false, QStringLiteral("O valor informado precisa ser maior que zero.")},
        {"linha inexistente", QStringLiteral("nao-ha"), 3, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Every row starts again from the sale as first added, so the 11.5 of the first row is not
        // carried into the others.
        const TryModifyVendaProdutoOutputStruct out =
            runTask(vendaAlteraPrecoManualmenteAction(clock, added.venda(), c.id, c.preco));
        EXPECT_EQ(out.success(), c.success);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(out.message(), c.message);
        }
        // A success gives the new price both on the line and within the sale, which holds just
        // that line. A refusal carries neither struct, so the caller has to go on with the sale it
        // already had.
        if (c.success) {
            EXPECT_DOUBLE_EQ(out.produtoLancado().valorUnitario(), c.preco);
            EXPECT_DOUBLE_EQ(out.venda().produtosLancados().front().valorUnitario(), c.preco);
        } else {
            EXPECT_FALSE(out.message().isEmpty());
            EXPECT_FALSE(out.hasVenda());
            EXPECT_FALSE(out.hasProdutoLancado());
        }
    }
}

TEST(VendaEdicaoActions, aProductThatMayNotBeLaunchedIsThrownBack) {
    VirtualTime clock;
    // Caught by hand because the text matters as well as the type; reaching FAIL means that
    // nothing was thrown.
    try {
        (void)runTask(vendaAddProdutoAction(clock, vendaBalcaoCom({}), produtoDe(0, false), usuario().toStruct()));
        FAIL() << "sem exceção";
    } catch (const ValidationDomainError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Valor do produto lançado tem que ser maior que 0"));
    }
}

TEST(VendaEdicaoActions, setClienteSetsTheClientAndNothingClearsIt) {
    VirtualTime clock;
    const ClienteEntityStruct maria({.id = QStringLiteral("cli-1"), .nome = QStringLiteral("Maria")});
    // The sale goes in with one line and must come out with it, so setting the client leaves the
    // products alone.
    const VendaEntityStruct com = runTask(vendaSetClienteAction(clock, vendaBalcaoCom({linha({})}), maria));
    EXPECT_EQ(com.cliente().id(), QStringLiteral("cli-1"));
    EXPECT_EQ(com.produtosLancados().size(), 1U);

    // Starts from the sale that already has Maria, so the missing client afterwards is a real
    // removal.
    const VendaEntityStruct sem = runTask(vendaSetClienteAction(clock, com, std::nullopt));
    EXPECT_FALSE(sem.hasCliente());

    // Only the sale type differs from a sale that was just accepted. This action throws for the
    // unknown type, unlike the document action further down, which answers success false.
    VendaEntityStruct estranha = com;
    estranha.setTipoVenda(QStringLiteral("delivery"));
    EXPECT_THROW((void)runTask(vendaSetClienteAction(clock, estranha, std::nullopt)), ValidationDomainError);
}

TEST(VendaEdicaoActions, identificationAndLineReplacementGiveTheNewSale) {
    VirtualTime clock;
    const VendaEntityStruct venda = vendaBalcaoCom({linha({.quantidade = 2})});
    const VendaEntityStruct identificada = runTask(vendaSetIdentificacaoAction(clock, venda, QStringLiteral("João")));
    EXPECT_EQ(identificada.identificacao(), QStringLiteral("João"));

    // The line is copied from the sale as it was before the identification and is then put into
    // the later sale. It still finds its place there, and the name given in between must survive
    // the replacement.
    ProdutoLancadoEntityStruct trocada = venda.produtosLancados().front();
    trocada.setQuantidade(5);
    const VendaEntityStruct atualizada = runTask(helperUpdateProdutoInVenda(clock, identificada, trocada));
    EXPECT_DOUBLE_EQ(atualizada.produtosLancados().front().quantidade(), 5);
    // The total is worked out again from the new quantity: 5 units at 10 each give 50, where the
    // original 2 units would give 20.
    EXPECT_DOUBLE_EQ(atualizada.valorFinal(), 50);
    EXPECT_EQ(atualizada.identificacao(), QStringLiteral("João"));
}

TEST(VendaEdicaoActions, documentBlankTakesItOffValidSetsItInvalidIsThrown) {
    VirtualTime clock;
    const VendaEntityStruct venda = vendaBalcaoCom({linha({})});
    // The number is a valid CPF typed with punctuation and a space at each end, so the action has
    // to accept the text as an operator may enter it. The stored form is not pinned, only that
    // there is one.
    const TryModifyVendaOutputStruct com =
        runTask(vendaPersistDocumentoCpfCnpjAction(clock, venda, QStringLiteral(" 529.982.247-25 ")));
    ASSERT_TRUE(com.success());
    EXPECT_EQ(com.message(), QStringLiteral("Documento atualizado com sucesso."));
    EXPECT_FALSE(com.venda().documentoCpfCnpj().isEmpty());

    // Emptied, the field takes the document off; with none on the sale, nothing changes.
    const TryModifyVendaOutputStruct vazio =
        runTask(vendaPersistDocumentoCpfCnpjAction(clock, com.venda(), QStringLiteral("   ")));
    EXPECT_TRUE(vazio.success());
    EXPECT_TRUE(vazio.venda().documentoCpfCnpj().isEmpty());
    // Goes on from the sale whose document was just removed. With nothing left to take off, the
    // answer has its own message and the whole sale must compare equal to the one passed in.
    const TryModifyVendaOutputStruct nada = runTask(vendaPersistDocumentoCpfCnpjAction(clock, vazio.venda(), QString()));
    EXPECT_TRUE(nada.success());
    EXPECT_EQ(nada.message(), QStringLiteral("Documento vazio, mantendo venda sem alterações."));
    EXPECT_EQ(nada.venda(), vazio.venda());

    // The check digits for 123.456.789 are 09, so the ending 00 makes the document invalid. That
    // is thrown, not answered with success false.
    EXPECT_THROW((void)runTask(vendaPersistDocumentoCpfCnpjAction(clock, venda, QStringLiteral("123.456.789-00"))),
                 ValidationDomainError);

    // The document is a valid one here, so the refusal can only come from the sale type. It
    // arrives as an answer with a message and not as an exception.
    VendaEntityStruct estranha = venda;
    estranha.setTipoVenda(QStringLiteral("delivery"));
    const TryModifyVendaOutputStruct falhou =
        runTask(vendaPersistDocumentoCpfCnpjAction(clock, estranha, QStringLiteral("52998224725")));
    EXPECT_FALSE(falhou.success());
    EXPECT_FALSE(falhou.message().isEmpty());
}

// The menu of one complement group holding two active complements and an inactive one, and another group.
class VendaLinhaActions : public ::testing::Test {
protected:
    // The inactive complement is linked to "gc" like the active ones, so its absence from the
    // listing comes from its inactive state and not from a missing link. Bacon is linked to both
    // groups, which lets one line hold it once per group.
    VendaLinhaActions() {
        putGrupoComplementos(menu.c(), {QStringLiteral("gc"), QStringLiteral("Adicionais")});
        putGrupoComplementos(menu.c(), {QStringLiteral("gc2"), QStringLiteral("Molhos")});
        putComplemento(menu.c(), {QStringLiteral("k-bacon"), QStringLiteral("Bacon")});
        putComplemento(menu.c(), {QStringLiteral("k-ovo"), QStringLiteral("Ovo")});
        putComplemento(menu.c(), {QStringLiteral("k-velho"), QStringLiteral("Velho"), false});
        for (const char *k : {"k-bacon", "k-ovo", "k-velho"})
            linkComplemento(menu.c(), QString::fromLatin1(k), QStringLiteral("gc"));
        linkComplemento(menu.c(), QStringLiteral("k-bacon"), QStringLiteral("gc2"));
    }

    // Lists one group's complements for a line, each paired with what the line has launched of it
    // in that group, if anything.
    std::vector<ComplementosSelectedOuputStruct> selecionados(const ProdutoLancadoEntityStruct &l,
                                                              const char *grupo = "gc") {
        return runTask(vendaSelectedComplementosList(databases, l, QString::fromLatin1(grupo)));
    }

    MenuDbFile menu;
    // Has to stay below the menu: members are initialised in declaration order, and this one takes
    // the menu's database.
    FixedDatabaseSource databases{menu.db()};
    VirtualTime clock;
};

TEST_F(VendaLinhaActions, complementsAreListedActiveWithTheLinesOwnByGroupAndAddedWithinTheMaximum) {
    const ProdutoLancadoEntityStruct nova = linha({}).toStruct();
    std::vector<ComplementosSelectedOuputStruct> lista = selecionados(nova);
    ASSERT_EQ(lista.size(), 2U);
    for (const auto &item : lista) EXPECT_FALSE(item.hasComplementoLancado());
    // The listing order is not assumed. The size was asserted as two, so when the first item is
    // not bacon the last one is checked as such by the quantities below.
    const ComplementoEntityStruct bacon = lista.front().complemento().id() == QStringLiteral("k-bacon")
                                              ? lista.front().complemento()
                                              : lista.back().complemento();

    // Bacon twice in "gc", once through "gc2": each group keeps its own launched complement.
    ProdutoLancadoEntityStruct l = nova;
    // Each answer becomes the next input, so the launches add up on one line: after the three
    // rounds "gc" holds bacon with quantity 2 and "gc2" holds it with quantity 1.
    for (const char *grupo : {"gc", "gc", "gc2"}) {
        const TryModifyProdutoLancadoOuputStruct out =
            runTask(vendaAddComplementoAction(databases, clock, bacon, l, QString::fromLatin1(grupo)));
        ASSERT_TRUE(out.success()) << out.message().toStdString();
        EXPECT_EQ(out.message(), QStringLiteral("sucesso"));
        l = out.produtoLancado();
    }
    // Two entries for three launches: a repeat within a group raises the quantity, and another
    // group opens an entry of its own.
    ASSERT_EQ(l.complementos().size(), 2U);
    lista = selecionados(l);
    for (const auto &item : lista) {
        const bool isBacon = item.complemento().id() == QStringLiteral("k-bacon");
        // The egg is still offered, with nothing launched for it, so the listing shows the group's
        // choices and not just what was picked.
        EXPECT_EQ(item.hasComplementoLancado(), isBacon);
        if (isBacon) {
            // The line also holds bacon under "gc2", so matching by complement id alone could pick
            // the wrong entry.
            EXPECT_EQ(item.complementoLancado().grupoComplementoId(), QStringLiteral("gc"));
            EXPECT_DOUBLE_EQ(item.complementoLancado().quantidade(), 2);
        }
    }

    // The group allows three: the fourth is refused and the line stays as it was.
    const TryModifyProdutoLancadoOuputStruct terceiro =
        runTask(vendaAddComplementoAction(databases, clock, bacon, l, QStringLiteral("gc")));
    // Counting both groups the line already had three bacons, so this success shows that the one
    // under "gc2" does not use up the maximum of "gc".
    ASSERT_TRUE(terceiro.success());
    const TryModifyProdutoLancadoOuputStruct quarto =
        runTask(vendaAddComplementoAction(databases, clock, bacon, terceiro.produtoLancado(), QStringLiteral("gc")));
    EXPECT_FALSE(quarto.success());
    EXPECT_EQ(quarto.message(), QStringLiteral("Quantidade máxima de complementos definida pelo grupo foi atingida"));
    EXPECT_FALSE(quarto.hasProdutoLancado());

    // Both entries are bacon, so the one to take from is found by its group.
    const ComplementoLancadoEntityStruct lancado = [&] {
        for (const auto &c : terceiro.produtoLancado().complementos())
            if (c.grupoComplementoId() == QStringLiteral("gc")) return c;
        return ComplementoLancadoEntityStruct();
    }();
    const TryModifyProdutoLancadoOuputStruct popped =
        runTask(vendaPopComplementoAction(terceiro.produtoLancado(), lancado));
    ASSERT_TRUE(popped.success());
    EXPECT_EQ(popped.message(), QStringLiteral("sucesso"));
    for (const auto &c : popped.produtoLancado().complementos())
        if (c.grupoComplementoId() == QStringLiteral("gc")) {
            // Taking off removes one unit, from 3 to 2, and leaves the entry on the line.
            EXPECT_DOUBLE_EQ(c.quantidade(), 2);
        }
}

TEST_F(VendaLinhaActions, notesAreAddedRewrittenAndRemovedOrRefusedWithTheDomainsText) {
    const ProdutoLancadoEntityStruct nova = linha({}).toStruct();
    const TryModifyProdutoLancadoOuputStruct vazia =
        runTask(vendaAddObservacaoProdutoAction(databases, clock, QStringLiteral("   "), nova));
    EXPECT_FALSE(vazia.success());
    EXPECT_EQ(vazia.message(), QStringLiteral("Não pode salvar observação vazia"));

    // The spaces around the text are dropped before the note is kept; text made only of spaces, as
    // above, leaves nothing to keep and is refused.
    const TryModifyProdutoLancadoOuputStruct com =
        runTask(vendaAddObservacaoProdutoAction(databases, clock, QStringLiteral(" sem cebola "), nova));
    ASSERT_TRUE(com.success()) << com.message().toStdString();
    ASSERT_EQ(com.produtoLancado().observacoes().size(), 1U);
    const ObservacaoProdutoLancadaEntityStruct nota = com.produtoLancado().observacoes().front();
    EXPECT_EQ(nota.observacao(), QStringLiteral("sem cebola"));

    const TryModifyProdutoLancadoOuputStruct mudada = runTask(
        vendaUpdateObservacaoProdutoAction(databases, nota, QStringLiteral("bem passado"), com.produtoLancado()));
    ASSERT_TRUE(mudada.success());
    // Still one note: the rewrite replaces the text in place and adds no second entry.
    ASSERT_EQ(mudada.produtoLancado().observacoes().size(), 1U);
    EXPECT_EQ(mudada.produtoLancado().observacoes().front().observacao(), QStringLiteral("bem passado"));

    // The note handed over still has its old text, "sem cebola", while the line now says "bem
    // passado". It is removed all the same, so text is not what identifies a note.
    const TryModifyProdutoLancadoOuputStruct removida =
        runTask(vendaRemoveObservacaoProdutoAction(databases, nota, mudada.produtoLancado()));
    ASSERT_TRUE(removida.success());
    EXPECT_TRUE(removida.produtoLancado().observacoes().empty());

    // A line launched in an earlier save takes no new note.
    const TryModifyProdutoLancadoOuputStruct antiga = runTask(vendaAddObservacaoProdutoAction(
        databases, clock, QStringLiteral("gelo"), linha({.lancadoPreviamente = true}).toStruct()));
    EXPECT_FALSE(antiga.success());
    EXPECT_EQ(antiga.message(), QStringLiteral("Não é possível adicionar observações em um produto já lançado previamente."));
}

TEST(VendaLinhaActionsSemBanco, theLineActionsThatReadTheMenuAnswerTheClosedDatabase) {
    VirtualTime clock;
    // A source built without a database behaves as one that has not been opened.
    FixedDatabaseSource fechado;
    const TryModifyProdutoLancadoOuputStruct out =
        runTask(vendaAddObservacaoProdutoAction(fechado, clock, QStringLiteral("x"), linha({}).toStruct()));
    EXPECT_FALSE(out.success());
    EXPECT_EQ(out.message(), QStringLiteral("DbServices não foi inicializado. Chame initialize() primeiro."));
    // The listing returns a plain vector with no room for a message, so the closed database
    // reaches the caller as an exception, where the note action turns it into an answer.
    EXPECT_THROW((void)runTask(vendaSelectedComplementosList(fechado, linha({}).toStruct(), QStringLiteral("gc"))),
                 StateError);
}

} // namespace
} // namespace pdv::test
