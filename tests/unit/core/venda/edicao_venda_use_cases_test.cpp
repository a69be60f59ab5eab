/*
 * Exercises the edits of a sale through their use cases: lines, notes, complements, discounts,
 * surcharges, fees and the customer's document. An edit takes a sale or a line by reference and
 * returns a changed copy, so the tests chain results and check that the input kept its state.
 * Guarded edits check the user's profile first, either for a user passed in or for one found by
 * password in the database. The fixture supplies that database and a clock set six hours after the
 * stored sale's dates, which makes the stamp of an edit easy to tell from the original one.
 */
#include "core/balcao/domain/entities/venda_balcao_entity.h"
#include "core/mesa/domain/entities/venda_mesa_entity.h"
#include "core/pessoa/domain/policies/user_policies.h"
#include "core/pessoa/factories/make_usuario_pdv_data_provider.h"
#include "core/taxas/domain/entities/taxa_entity.h"
#include "core/venda/application/factories/make_edicao_venda_use_cases.h"
#include "core/venda/application/use_cases/add_complemento_use_case.h"
#include "core/venda/application/use_cases/add_observacao_produto_use_case.h"
#include "core/venda/application/use_cases/add_produto_lancado_use_case.h"
#include "core/venda/application/use_cases/add_taxa_use_case.h"
#include "core/venda/application/use_cases/get_produtos_agrupados_ui_use_case.h"
#include "core/venda/application/use_cases/pop_taxa_use_case.h"
#include "core/venda/application/use_cases/remove_observacao_produto_use_case.h"
#include "core/venda/application/use_cases/remove_produto_lancado_use_case.h"
#include "core/venda/application/use_cases/set_acrescimo_use_case.h"
#include "core/venda/application/use_cases/set_acrescimo_venda_use_case.h"
#include "core/venda/application/use_cases/set_desconto_use_case.h"
#include "core/venda/application/use_cases/set_desconto_venda_use_case.h"
#include "core/venda/application/use_cases/toggle_taxa_percentual_use_case.h"
#include "core/venda/application/use_cases/update_observacao_produto_use_case.h"
#include "core/venda/application/use_cases/venda_remove_documento_cpf_cnpj_use_case.h"
#include "core/venda/application/use_cases/venda_upsert_documento_cpf_cnpj_use_case.h"
#include "unit/core/cardapio/menu_rows.h"
#include "unit/core/pessoa/pessoa_test_support.h"
#include "unit/core/venda/venda_builders.h"

#include <functional>

namespace pdv {
namespace {

using test::linha;
using test::runTask;
using test::usuario;

// The sales built here carry 12:00 as creation and modification time, so 18:00 in a result can
// only come from the edit.
const QDateTime kEdicaoAgora = test::utc("2026-04-02T18:00:00.000Z");
// Kind and message together, in the form edicaoFailure returns, so a refusal of another kind with
// the same text would not match.
const QString kSemPermissao = QStringLiteral("PermissionError: Usuário não possui permissão");

/// The kind and the message of what work throws, so that a table can tell a refusal of the permission
/// from a refusal of the arguments.
QString edicaoFailure(const std::function<void()> &work) {
    // Handlers are tried from top to bottom, and one for a base class would take over the cases of
    // its derived classes. The general PdvError therefore stays last, and a new kind has to be
    // added above it. An exception of a type not listed leaves the function and fails the test.
    try {
        work();
    } catch (const PermissionError &e) {
        return QStringLiteral("PermissionError: ") + e.message();
    } catch (const ValidationDomainError &e) {
        return QStringLiteral("ValidationDomainError: ") + e.message();
    } catch (const PolicyError &e) {
        return QStringLiteral("PolicyError: ") + e.message();
    } catch (const NotFoundDomainError &e) {
        return QStringLiteral("NotFoundDomainError: ") + e.message();
    } catch (const StateError &e) {
        return QStringLiteral("StateError: ") + e.message();
    } catch (const PdvError &e) {
        return QStringLiteral("PdvError: ") + e.message();
    }
    // A marker no exception can produce, since the other results start with the name of their
    // kind. Cases that should succeed expect exactly this text.
    return QStringLiteral("<nada lançado>");
}

/// An active user whose profile grants one flag and demands a reason to cancel.
UsuarioPdvEntity operadorCom(bool PerfilPdvEntity::*flag, const char *id = "com-flag") {
    // The demand for a reason is set even without a flag. A removal with a blank reason then has
    // two grounds for refusal, and the test can see which is checked first.
    UsuarioPdvEntity u = usuario(id);
    u.perfilPdv.exigirMotivoCancelamento = true;
    // Applying a null member pointer is undefined, so nullptr stands for a user with no extra flag
    // and skips the assignment.
    if (flag) u.perfilPdv.*flag = true;
    return u;
}

// The value is read according to the kind: 0.1 on a percentual fee means 10 %, so 4 on a sale of
// 40, while 5 on a fixo fee means 5 for each unit.
TaxaEntity taxaCatalogo(const char *id, TipoTaxa tipo, double valor) {
    TaxaEntity t;
    t.id = QString::fromLatin1(id);
    t.nome = QStringLiteral("Serviço ") + t.id;
    t.tipo = tipo;
    t.valor = valor;
    t.ativo = true;
    return t;
}

// Shared ground for the edits. The database comes from the base fixture, which is constructed
// first, so the source can be initialised from it.
class EdicaoVendaUseCases : public test::PessoaDbFixture {
protected:
    /// A counter sale stored before, with the given lines and fee entries.
    [[nodiscard]] VendaPtr vendaArmazenada(std::vector<ProdutoLancadoEntity> linhas,
                                           std::vector<TaxaLancadaEntity> taxas = {}) const {
        // The sale is loaded with its lines and fees already in place, without running any edit.
        // Whether a line or fee counts as stored is decided by its own lancadoPreviamente or
        // lancadaPreviamente, not by being in this sale.
        VendaBalcaoEntity::Fields f;
        f.id = QStringLiteral("venda-1");
        f.numeroVenda = 7;
        f.codigoVenda = QStringLiteral("ABCDEFGH");
        f.comportamento = VendaComportamento(
            VendaComportamento::Fields{.produtosLancados = std::move(linhas), .taxasLancadas = std::move(taxas)});
        f.abertoPor = usuario("abriu");
        f.ultimoResponsavel = f.abertoPor;
        f.dataCriacao = test::utc("2026-04-02T12:00:00.000Z");
        f.dataUltimaModificacao = f.dataCriacao;
        // The pointer is to a const sale, so a test can keep it and compare it after several
        // edits.
        return std::make_shared<const VendaBalcaoEntity>(VendaBalcaoEntity::load(std::move(f)));
    }

    // Guarded use cases need a provider for the password route, even in tests that pass the user
    // directly.
    [[nodiscard]] std::shared_ptr<UsuarioPdvDataProvider> provider() const {
        return makeUsuarioPdvDataProvider(source);
    }

    test::FixedDatabaseSource source{db};
    VirtualTime agora{kEdicaoAgora};
};

// ---- The permission pattern -------------------------------------------------------------------------

/// One guarded edit run with arguments that are wrong in some other way, so that the order of the
/// checks shows.
struct GuardedEditCase {
    const char *name;
    // A pointer to the profile member, so the same loop can grant a different permission in each
    // case.
    bool PerfilPdvEntity::*flag;
    std::function<void(const UsuarioPdvEntity &)> run;
    const char *failureWhenAllowed; // what the other check says once the permission passes
};

// Each case runs three times: without the flag, with the flag but inactive, and with the flag on
// an active user. The first two must give the permission error although most cases also carry a
// bad argument; only the third may reach the other check. If an edit validated its arguments
// first, the first run would already show the wrong message.
TEST_F(EdicaoVendaUseCases, aGuardedEditRefusesTheUserBeforeItLooksAtAnythingElse) {
    // The line is marked as stored, because removing one launched in the current edit needs no
    // flag and the removal case would not be refused.
    const VendaPtr venda = vendaArmazenada({linha({.id = "a", .lancadoPreviamente = true})});
    // The reason is only blanks, which counts as none once the permission has passed.
    const auto removeSemMotivo = [&](const UsuarioPdvEntity &u) {
        RemoveProdutoLancadoUseCase uc(
            std::make_shared<const CanCancelarProdutoPolicy>(venda->produtosLancados().front()), provider(),
            MotivoCancelamentoObrigatorioPolicy{}, agora);
        (void)uc.execute(QStringLiteral("   "), QStringLiteral("a"), u, *venda);
    };
    // The two fee cases have nothing wrong besides the permission, so they end with nothing
    // thrown. That includes taking off t1 from a sale that has no fees, which is not an error.
    const std::vector<GuardedEditCase> cases{
        {"desconto do produto", &PerfilPdvEntity::aplicarDescontoProduto,
         [&](const UsuarioPdvEntity &u) {
             // The kind accepted for a percentage is "porcentagem"; the similar "percentual" is a
             // kind of fee and is refused here.
             SetDescontoUseCase uc(provider(), std::make_shared<const CanAplicarDescontoProdutoPolicy>(), agora);
             (void)uc.execute(*venda, QStringLiteral("a"), QStringLiteral("percentual"), u, 10);
         },
         "ValidationDomainError: Tipo de desconto não suportado"},
        {"acréscimo do produto", &PerfilPdvEntity::aplicarAcrescimoProduto,
         [&](const UsuarioPdvEntity &u) {
             // The accepted word is "fixo" in lower case, so the capital letter alone is enough
             // for a refusal.
             SetAcrescimoUseCase uc(provider(), std::make_shared<const CanAplicarAcrescimoProdutoPolicy>(), agora);
             (void)uc.execute(*venda, QStringLiteral("a"), QStringLiteral("Fixo"), u, 10);
         },
         "ValidationDomainError: Tipo de acréscimo não suportado"},
        {"desconto da venda", &PerfilPdvEntity::aplicarDescontoVenda,
         [&](const UsuarioPdvEntity &u) {
             // A null string takes the same path as an unknown word.
             SetDescontoVendaUseCase uc(provider(), std::make_shared<const CanAplicarDescontoVendaPolicy>(), agora);
             (void)uc.execute(*venda, QString(), u, 10);
         },
         "ValidationDomainError: Tipo de desconto não suportado"},
        {"acréscimo da venda", &PerfilPdvEntity::aplicarAcrescimoVenda,
         [&](const UsuarioPdvEntity &u) {
             SetAcrescimoVendaUseCase uc(provider(), std::make_shared<const CanAplicarAcrescimoVendaPolicy>(), agora);
             (void)uc.execute(*venda, QStringLiteral("porcento"), u, 10);
         },
         "ValidationDomainError: Tipo de acréscimo não suportado"},
        {"desconto num produto que não está na venda", &PerfilPdvEntity::aplicarDescontoProduto,
         [&](const UsuarioPdvEntity &u) {
             // Kind and amount are valid here, which leaves the unknown line id as the only thing
             // to fail. The message lists the ids the sale does have.
             SetDescontoUseCase uc(provider(), std::make_shared<const CanAplicarDescontoProdutoPolicy>(), agora);
             (void)uc.execute(*venda, QStringLiteral("sumida"), QStringLiteral("fixo"), u, 1);
         },
         "NotFoundDomainError: (setProdutoDiscount): produto com id sumida não encontrado na lista de produtos "
         "lançados [a]"},
        {"remoção sem motivo", &PerfilPdvEntity::cancelarProduto, removeSemMotivo,
         "ValidationDomainError: Motivo de cancelamento obrigatório"},
        {"taxa lançada", &PerfilPdvEntity::lancarTaxa,
         [&](const UsuarioPdvEntity &u) {
             (void)makeAddTaxaUseCase(source, agora)->execute(u.id, u, taxaCatalogo("t1", TipoTaxa::fixo, 5), *venda);
         },
         "<nada lançado>"},
        {"taxa retirada", &PerfilPdvEntity::removerTaxa,
         [&](const UsuarioPdvEntity &u) {
             (void)makePopTaxaUseCase(source, agora)->execute(u.id, u, QStringLiteral("t1"), *venda);
         },
         "<nada lançado>"},
    };
    for (const GuardedEditCase &c : cases) {
        EXPECT_EQ(edicaoFailure([&] { c.run(operadorCom(nullptr)); }), kSemPermissao) << c.name;
        // Holding the right flag does not help an inactive user, and the message is the same as
        // for a missing flag.
        UsuarioPdvEntity inativo = operadorCom(c.flag);
        inativo.ativo = false;
        EXPECT_EQ(edicaoFailure([&] { c.run(inativo); }), kSemPermissao) << c.name;
        EXPECT_EQ(edicaoFailure([&] { c.run(operadorCom(c.flag)); }), QString::fromUtf8(c.failureWhenAllowed))
            << c.name;
    }
}

/// A guarded edit as a screen builds it, through its factory or by hand with a users provider.
struct PasswordCase {
    // The edits have different constructors and signatures but share the authorizer base, which is
    // all this table needs. That is why a function builds each one.
    const char *name;
    const char *flagColumn; // the profile flag the edit demands; nullptr when any active user may
    std::function<std::shared_ptr<UserPolicyAuthorizer>(const AppDatabaseSource &, const Clock &)> make;
};

// Every edit is tried with the same five passwords against users written anew for it. The password
// selects the user and the edit's own policy then judges that user, so the same person passes for
// one edit and fails for another.
TEST_F(EdicaoVendaUseCases, authorizeByPasswordFindsTheUserByPasswordAndTestsThemAgainstTheEditsPolicy) {
    // The two lines differ in being stored or not, and the removal policy is built from the line.
    // It demands the flag for the stored one and only an active user for the new one.
    const ProdutoLancadoEntity armazenada = linha({.id = "a", .lancadoPreviamente = true});
    const ProdutoLancadoEntity nova = linha({.id = "b"});
    // The two removal entries capture their lines by reference, so the lines have to be declared
    // before this table and outlive it.
    const std::vector<PasswordCase> edits{
        {"desconto do produto", "aplicar_desconto_produto",
         [](const AppDatabaseSource &s, const Clock &k) {
             return std::make_shared<SetDescontoUseCase>(makeUsuarioPdvDataProvider(s),
                                                         std::make_shared<const CanAplicarDescontoProdutoPolicy>(), k);
         }},
        {"acréscimo do produto", "aplicar_acrescimo_produto",
         [](const AppDatabaseSource &s, const Clock &k) {
             return std::make_shared<SetAcrescimoUseCase>(
                 makeUsuarioPdvDataProvider(s), std::make_shared<const CanAplicarAcrescimoProdutoPolicy>(), k);
         }},
        {"desconto da venda", "aplicar_desconto_venda",
         [](const AppDatabaseSource &s, const Clock &k) {
             return std::make_shared<SetDescontoVendaUseCase>(
                 makeUsuarioPdvDataProvider(s), std::make_shared<const CanAplicarDescontoVendaPolicy>(), k);
         }},
        {"acréscimo da venda", "aplicar_acrescimo_venda",
         [](const AppDatabaseSource &s, const Clock &k) {
             return std::make_shared<SetAcrescimoVendaUseCase>(
                 makeUsuarioPdvDataProvider(s), std::make_shared<const CanAplicarAcrescimoVendaPolicy>(), k);
         }},
        {"taxa lançada", "lancar_taxa",
         [](const AppDatabaseSource &s, const Clock &k) { return makeAddTaxaUseCase(s, k); }},
        {"taxa retirada", "remover_taxa",
         [](const AppDatabaseSource &s, const Clock &k) { return makePopTaxaUseCase(s, k); }},
        {"remoção de linha armazenada", "cancelar_produto",
         [&armazenada](const AppDatabaseSource &s, const Clock &k) {
             // The policy is tied to one line when the use case is built, so a screen needs a new
             // use case for each line it wants to remove.
             return std::make_shared<RemoveProdutoLancadoUseCase>(
                 std::make_shared<const CanCancelarProdutoPolicy>(armazenada), makeUsuarioPdvDataProvider(s),
                 MotivoCancelamentoObrigatorioPolicy{}, k);
         }},
        {"remoção de linha nova", nullptr,
         [&nova](const AppDatabaseSource &s, const Clock &k) {
             return std::make_shared<RemoveProdutoLancadoUseCase>(
                 std::make_shared<const CanCancelarProdutoPolicy>(nova), makeUsuarioPdvDataProvider(s),
                 MotivoCancelamentoObrigatorioPolicy{}, k);
         }},
    };
    struct Typed {
        const char *password;
        const char *user; // the user given back, or nullptr
        // Used only where no user is expected back. An unknown password and an empty one give
        // "Senha incorreta", while a known user without the right gets the permission message.
        const char *failureWithFlag;
    };
    // "com": holds the flag; "inativo": holds it but is inactive; "outras": holds every other flag.
    const Typed typed[] = {
        {"com-1", "u-com", nullptr},
        {"inativo-1", nullptr, "PermissionError: Usuário não possui permissão"},
        {"outras-1", nullptr, "PermissionError: Usuário não possui permissão"},
        {"ninguem", nullptr, "PermissionError: Senha incorreta"},
        {"", nullptr, "PermissionError: Senha incorreta"},
    };
    for (const PasswordCase &e : edits) {
        // The same ids and passwords are written again for each edit, so the earlier rows have to
        // go first. Users are deleted before the profiles they refer to.
        c().transaction([&] {
            c().execute(QStringLiteral("DELETE FROM usuario_pdv"));
            c().execute(QStringLiteral("DELETE FROM perfil_pdv"));
            // Starts from every flag and takes out the one under test. An edit that checked the
            // wrong flag would therefore let this user in and fail the case. For the edit without
            // a flag nothing is taken out, and the profile p-com gets no flag at all.
            QStringList outras = test::perfilFlagColumns();
            if (e.flagColumn) outras.removeAll(QString::fromLatin1(e.flagColumn));
            putPerfil(QStringLiteral("p-com"),
                      e.flagColumn ? QStringList{QString::fromLatin1(e.flagColumn)} : QStringList{});
            putPerfil(QStringLiteral("p-outras"), outras);
            putUsuario(QStringLiteral("u-com"), QStringLiteral("Ana"), QStringLiteral("com-1"),
                       QStringLiteral("p-com"));
            // Shares the profile p-com with the accepted user, so being inactive is the only
            // difference between them.
            putUsuario(QStringLiteral("u-inativo"), QStringLiteral("Bia"), QStringLiteral("inativo-1"),
                       QStringLiteral("p-com"), false);
            putUsuario(QStringLiteral("u-outras"), QStringLiteral("Caio"), QStringLiteral("outras-1"),
                       QStringLiteral("p-outras"));
        });
        // Built from the source alone: no user is passed in, so the one found has to come from the
        // rows just written.
        const std::shared_ptr<UserPolicyAuthorizer> edit = e.make(source, agora);
        for (const Typed &t : typed) {
            const QString password = QString::fromUtf8(t.password);
            // A line launched in this edit may be taken back by any active user, whatever the profile.
            const bool anyActive = !e.flagColumn && QByteArray(t.password) == "outras-1";
            // When a line of the current edit is removed, "outras-1" is accepted as well and its
            // own user comes back. The inactive user stays refused even there.
            if (t.user || anyActive) {
                const UsuarioPdvEntity found = runTask(edit->authorizeByPassword(password));
                EXPECT_EQ(found.id, anyActive ? QStringLiteral("u-outras") : QString::fromUtf8(t.user)) << e.name;
                // The refusal check below must not run for a password that was accepted, since the
                // call throws nothing.
                continue;
            }
            EXPECT_EQ(edicaoFailure([&] { (void)runTask(edit->authorizeByPassword(password)); }),
                      QString::fromUtf8(t.failureWithFlag))
                << e.name << ": " << t.password;
        }
    }
}

TEST_F(EdicaoVendaUseCases, theFactoriesThatNeedTheDatabaseRefuseToBuildWhileNoneIsOpen) {
    // A source whose database is null, as before the application has opened one.
    const test::FixedDatabaseSource fechado{nullptr};
    const std::vector<std::pair<const char *, std::function<void()>>> factories{
        {"nota adicionada", [&] { (void)makeAddObservacaoProduto(fechado, agora); }},
        {"nota alterada", [&] { (void)makeUpdateObservacaoProduto(fechado); }},
        {"nota removida", [&] { (void)makeRemoveObservacaoProduto(fechado); }},
        {"complemento", [&] { (void)makeAddComplemento(fechado); }},
        {"taxa lançada", [&] { (void)makeAddTaxaUseCase(fechado, agora); }},
        {"taxa retirada", [&] { (void)makePopTaxaUseCase(fechado, agora); }},
    };
    // Only the factory is called and no task is awaited, so the error has to come from building
    // the use case. A screen learns of it before it offers the edit.
    for (const auto &[name, make] : factories) {
        EXPECT_EQ(edicaoFailure(make),
                  QStringLiteral("StateError: DbServices não foi inicializado. Chame initialize() primeiro."))
            << name;
    }
    // These two take just a clock and no source, so they have to work with no database open.
    EXPECT_NE(makeAddProdutoLancadoUseCase(agora), nullptr);
    EXPECT_NE(makeToggleTaxaPercentualUseCase(agora), nullptr);
}

// ---- Lines ------------------------------------------------------------------------------------------

TEST_F(EdicaoVendaUseCases, twoLaunchesOfOneProductShowAsOneRowUntilANoteSetsOneApart) {
    // Covers the path from launching to the grouped bill. Lines are stored one by one, each with
    // its own id, and grouping happens only when the bill is computed.
    const auto lancar = makeAddProdutoLancadoUseCase(agora);
    const ProdutoEntity xBurguer = test::produto(25.5);
    const VendaPtr vazia = vendaArmazenada({});
    const VendaDomain::ProdutoAlterado primeira = lancar->execute(xBurguer, usuario("caixa"), *vazia);
    // Launched on the sale the first launch returned. Using the empty sale again would give a sale
    // with one line.
    const VendaDomain::ProdutoAlterado segunda = lancar->execute(xBurguer, usuario("caixa"), *primeira.venda);

    ASSERT_EQ(segunda.venda->produtosLancados().size(), 2U);
    EXPECT_NE(primeira.produto.id(), segunda.produto.id());
    EXPECT_EQ(segunda.produto.lancadoPor().id, QStringLiteral("caixa"));
    EXPECT_EQ(segunda.produto.valorUnitario(), test::money("25.5"));
    EXPECT_FALSE(segunda.produto.lancadoPreviamente());
    // Both launches worked on copies, so the sale they started from still has no lines.
    EXPECT_TRUE(vazia->produtosLancados().empty());

    std::vector<ProdutoLancadoAgrupadoDto> conta = GetProdutosAgrupadosUiUseCase::execute(*segunda.venda);
    // Same product, same price and no notes make one row: 2 units, 2 × 25.5 = 51.
    ASSERT_EQ(conta.size(), 1U);
    EXPECT_DOUBLE_EQ(conta[0].quantidade, 2);
    EXPECT_DOUBLE_EQ(conta[0].valorTotal, 51);

    // The note use case returns only the changed line, and the sale does not know about it until
    // updateProdutoLancado puts it in place of the line with the same id.
    const ProdutoLancadoEntity comNota =
        runTask(makeAddObservacaoProduto(source, agora)->execute(segunda.produto, QStringLiteral("  sem   cebola ")));
    const VendaPtr separada = segunda.venda->updateProdutoLancado(agora, comNota);
    conta = GetProdutosAgrupadosUiUseCase::execute(*separada);
    // The note makes the lines differ, so they no longer share a row. The bill shows it in
    // capitals, without the outer blanks and with the inner run of blanks reduced to one.
    ASSERT_EQ(conta.size(), 2U);
    EXPECT_DOUBLE_EQ(conta[0].quantidade, 1);
    EXPECT_TRUE(conta[0].observacoes.isEmpty());
    EXPECT_EQ(conta[1].observacoes, QStringList{QStringLiteral("SEM CEBOLA")});
}

TEST_F(EdicaoVendaUseCases, aLaunchWithoutAPositivePriceIsRefused) {
    const VendaPtr vazia = vendaArmazenada({});
    // The boundary itself is refused: a price of exactly 0 is not enough.
    EXPECT_EQ(
        edicaoFailure([&] { (void)makeAddProdutoLancadoUseCase(agora)->execute(test::produto(0), usuario(), *vazia); }),
        QStringLiteral("ValidationDomainError: Valor do produto lançado tem que ser maior que 0"));
}

TEST_F(EdicaoVendaUseCases, removedLinesNeverShowInTheGroupedBill) {
    const VendaPtr venda =
        vendaArmazenada({linha({.id = "a", .lancadoPreviamente = true}), linha({.id = "b", .lancadoPreviamente = true}),
                         linha({.id = "c", .produtoId = "prod-2", .nome = "Suco"})});
    // This user has to give a reason, so removing the stored line tests the flag and the reason
    // together.
    UsuarioPdvEntity gerente = operadorCom(&PerfilPdvEntity::cancelarProduto, "gerente");
    const RemoveProdutoLancadoUseCase removeArmazenada(
        std::make_shared<const CanCancelarProdutoPolicy>(venda->produtosLancados()[0]), provider(),
        MotivoCancelamentoObrigatorioPolicy{}, agora);
    // Returns a new sale with the line still at index 0, which is why the next step can look it up
    // by position.
    const VendaPtr semA =
        removeArmazenada.execute(QStringLiteral("  cliente desistiu \n"), QStringLiteral("a"), gerente, *venda);

    // The stored line stays, marked, with the reason trimmed; the bill no longer counts it.
    const ProdutoLancadoEntity &removida = semA->produtosLancados()[0];
    EXPECT_TRUE(removida.removido());
    EXPECT_EQ(removida.removidoPor()->id, QStringLiteral("gerente"));
    EXPECT_EQ(removida.motivoRemocao(), QStringLiteral("cliente desistiu"));
    EXPECT_EQ(removida.dataRemocao(), kEdicaoAgora);

    // A line of this edit goes away whole, taken back by an active user without the flag or a reason.
    UsuarioPdvEntity caixa = usuario("caixa");
    caixa.perfilPdv.exigirMotivoCancelamento = false;
    // The policy takes the third line from the original sale, where it is not marked as stored, so
    // the flag is not asked for.
    const RemoveProdutoLancadoUseCase removeNova(
        std::make_shared<const CanCancelarProdutoPolicy>(venda->produtosLancados()[2]), provider(),
        MotivoCancelamentoObrigatorioPolicy{}, agora);
    // Runs on the result of the first removal so that both are in the final sale. Passing no
    // reason is accepted because this profile does not demand one.
    const VendaPtr semC = removeNova.execute(std::nullopt, QStringLiteral("c"), caixa, *semA);
    // The marked line a and the untouched line b remain; only c has left the list.
    EXPECT_EQ(semC->produtosLancados().size(), 2U);

    const std::vector<ProdutoLancadoAgrupadoDto> conta = GetProdutosAgrupadosUiUseCase::execute(*semC);
    // Lines a and b are the same product and would show 2 units. With a removed the row counts 1,
    // and no row for Suco is left.
    ASSERT_EQ(conta.size(), 1U);
    EXPECT_EQ(conta[0].nome, QStringLiteral("X-Burguer"));
    EXPECT_DOUBLE_EQ(conta[0].quantidade, 1);
}

// The removal gets past the permission and fails on the reason. Everything a removal would change
// is then read from the original sale.
TEST_F(EdicaoVendaUseCases, aFailingEditLeavesTheSaleItWasGivenAsItWas) {
    const VendaPtr venda = vendaArmazenada({linha({.id = "a", .lancadoPreviamente = true})},
                                           {test::taxaLancada({.taxaId = "t1", .lancadaPreviamente = true})});
    const RemoveProdutoLancadoUseCase remove(
        std::make_shared<const CanCancelarProdutoPolicy>(venda->produtosLancados()[0]), provider(),
        MotivoCancelamentoObrigatorioPolicy{}, agora);
    EXPECT_EQ(edicaoFailure([&] {
                  (void)remove.execute(QStringLiteral(" "), QStringLiteral("a"),
                                       operadorCom(&PerfilPdvEntity::cancelarProduto), *venda);
              }),
              QStringLiteral("ValidationDomainError: Motivo de cancelamento obrigatório"));

    ASSERT_EQ(venda->produtosLancados().size(), 1U);
    EXPECT_FALSE(venda->produtosLancados()[0].removido());
    EXPECT_FALSE(venda->produtosLancados()[0].motivoRemocao().has_value());
    // The old time is still there; a failed edit that had touched the sale would show 18:00.
    EXPECT_EQ(venda->dataUltimaModificacao(), test::utc("2026-04-02T12:00:00.000Z"));
    // The default line is worth 10 and the default fee adds 1. Had the line been dropped, the
    // total could not be 11.
    EXPECT_EQ(venda->valorFinalVenda(), test::money("11"));
}

// Follows one note through its whole life, each step working on the line the step before returned.
TEST_F(EdicaoVendaUseCases, notesAreAddedRewrittenAndRemovedAndTheirRefusalsComeOutOfTheTask) {
    const ProdutoLancadoEntity original = linha({.id = "a"});
    const ProdutoLancadoEntity comNota =
        runTask(makeAddObservacaoProduto(source, agora)->execute(original, QStringLiteral(" bem passado ")));
    ASSERT_EQ(comNota.observacoes().size(), 1U);
    // Copied out of the line, because the update needs the note to be replaced as an argument and
    // the id is compared afterwards.
    const ObservacaoProdutoLancadaEntity nota = comNota.observacoes()[0];
    EXPECT_EQ(nota.observacao(), QStringLiteral("bem passado"));
    EXPECT_EQ(nota.dataLancamento(), kEdicaoAgora);

    const ProdutoLancadoEntity reescrita =
        runTask(makeUpdateObservacaoProduto(source)->execute(comNota, QStringLiteral("ao ponto"), nota));
    ASSERT_EQ(reescrita.observacoes().size(), 1U);
    // Rewriting keeps the id and changes only the text, so it remains the same note and is not a
    // second one.
    EXPECT_EQ(reescrita.observacoes()[0].id(), nota.id());
    EXPECT_EQ(reescrita.observacoes()[0].observacao(), QStringLiteral("ao ponto"));

    EXPECT_TRUE(runTask(makeRemoveObservacaoProduto(source)->execute(reescrita, reescrita.observacoes()[0]))
                    .observacoes()
                    .empty());

    // A refused note starts the task all the same: the refusal is met where the screen awaits it.
    QCoro::Task<ProdutoLancadoEntity> vazia =
        makeAddObservacaoProduto(source, agora)->execute(original, QStringLiteral("  "));
    // The task was created outside this check, so a throw at the call itself would have failed the
    // test. It is moved in because a task has a single owner.
    EXPECT_EQ(edicaoFailure([&] { (void)runTask(std::move(vazia)); }),
              QStringLiteral("ValidationDomainError: Não pode salvar observação vazia"));
    // One character over the limit of 100, the shortest plain text that has to be refused.
    EXPECT_EQ(edicaoFailure([&] {
                  (void)runTask(makeUpdateObservacaoProduto(source)->execute(comNota, QString(101, u'a'), nota));
              }),
              QStringLiteral("ValidationDomainError: Observação não pode ter mais que 100 caracteres"));
}

TEST_F(EdicaoVendaUseCases, eachAdjustmentLandsOnItsLineOrOnTheSaleWithTheKindTyped) {
    // A single line of 100 makes a percentage and an amount easy to follow: 10 % and 10 both take
    // off 10.
    const VendaPtr venda = vendaArmazenada({linha({.id = "a", .valor = 100})});
    UsuarioPdvEntity gerente = usuario("gerente");
    // One user holds all four flags, so permissions play no part here and only the effect of the
    // edits is compared.
    gerente.perfilPdv.aplicarDescontoProduto = gerente.perfilPdv.aplicarAcrescimoProduto = true;
    gerente.perfilPdv.aplicarDescontoVenda = gerente.perfilPdv.aplicarAcrescimoVenda = true;
    const SetDescontoUseCase descontoProduto(provider(), std::make_shared<const CanAplicarDescontoProdutoPolicy>(),
                                             agora);
    const SetAcrescimoUseCase acrescimoProduto(provider(), std::make_shared<const CanAplicarAcrescimoProdutoPolicy>(),
                                               agora);
    const SetDescontoVendaUseCase descontoVenda(provider(), std::make_shared<const CanAplicarDescontoVendaPolicy>(),
                                                agora);
    const SetAcrescimoVendaUseCase acrescimoVenda(provider(), std::make_shared<const CanAplicarAcrescimoVendaPolicy>(),
                                                  agora);
    struct Case {
        const char *name;
        std::function<VendaPtr()> run;
        const char *linhaFinal; // the line's final value afterwards
        // The sale's final value. It differs from the line's only when the adjustment was made on
        // the sale.
        const char *vendaFinal;
    };
    // Each case starts again from the same sale, so adjustments do not add up between them. On the
    // line, 10 % off gives 90 for both values. On the sale, the line stays at 100 while the total
    // becomes 90 with 10 off, or 110 with 10 % added.
    const std::vector<Case> cases{
        {"10 % de desconto no produto",
         [&] {
             return descontoProduto.execute(*venda, QStringLiteral("a"), QStringLiteral("porcentagem"), gerente, 10)
                 .venda;
         },
         "90", "90"},
        {"5 de acréscimo no produto",
         [&] {
             return acrescimoProduto.execute(*venda, QStringLiteral("a"), QStringLiteral("fixo"), gerente, 5).venda;
         },
         "105", "105"},
        {"10 de desconto na venda", [&] { return descontoVenda.execute(*venda, QStringLiteral("fixo"), gerente, 10); },
         "100", "90"},
        {"10 % de acréscimo na venda",
         [&] { return acrescimoVenda.execute(*venda, QStringLiteral("porcentagem"), gerente, 10); }, "100", "110"},
    };
    for (const Case &c : cases) {
        const VendaPtr nova = c.run();
        EXPECT_EQ(nova->produtosLancados()[0].valorFinal(), test::money(c.linhaFinal)) << c.name;
        EXPECT_EQ(nova->valorFinalVenda(), test::money(c.vendaFinal)) << c.name;
        EXPECT_EQ(nova->dataUltimaModificacao(), kEdicaoAgora) << c.name;
    }
    // A product edit returns both the changed line and the new sale, and the two have to agree:
    // 100 − 15 = 85 in each.
    const VendaDomain::ProdutoAlterado comDesconto =
        descontoProduto.execute(*venda, QStringLiteral("a"), QStringLiteral("fixo"), gerente, 15);
    EXPECT_EQ(comDesconto.produto.valorFinal(), test::money("85"));
    EXPECT_EQ(comDesconto.venda->produtosLancados()[0].valorFinal(), test::money("85"));
}

// ---- Complements ------------------------------------------------------------------------------------

TEST_F(EdicaoVendaUseCases, aComplementIsAddedUpToItsGroupsMaximumAndNeedsAGroupInTheMenu) {
    // Both groups allow 3 units.
    test::putGrupoComplementos(c(), {.id = QStringLiteral("g-molhos"), .nome = QStringLiteral("Molhos")});
    // A second group with the same maximum shows that units are counted by group and not over the
    // whole line.
    test::putGrupoComplementos(c(), {.id = QStringLiteral("g-extras"), .nome = QStringLiteral("Extras")});
    const auto addComplemento = makeAddComplemento(source);
    // One launched complement is used for every addition below, so the repeated calls concern the
    // same complement and can join into one entry.
    const ComplementoLancadoEntity molho =
        ComplementoLancadoEntity::create(agora, test::complemento("barbecue", 2), QStringLiteral("g-molhos"));
    const ComplementoLancadoEntity extra =
        ComplementoLancadoEntity::create(agora, test::complemento("bacon", 4), QStringLiteral("g-extras"));

    ProdutoLancadoEntity produto = linha({.id = "a"});
    // Each result is the input of the next call. Three additions give one entry with quantity 3,
    // exactly the maximum, which is still allowed.
    for (int i = 0; i < 3; ++i)
        produto = runTask(addComplemento->execute(molho, produto));
    ASSERT_EQ(produto.complementos().size(), 1U);
    EXPECT_DOUBLE_EQ(produto.complementos()[0].quantidade(), 3);

    // The fourth unit is the first one refused. The line is not reassigned here, so it still holds
    // 3 units for the steps that follow.
    EXPECT_EQ(edicaoFailure([&] { (void)runTask(addComplemento->execute(molho, produto)); }),
              QStringLiteral("PolicyError: Quantidade máxima de complementos definida pelo grupo foi atingida"));
    // Another group counts its own units.
    const ProdutoLancadoEntity comExtra = runTask(addComplemento->execute(extra, produto));
    EXPECT_EQ(comExtra.complementos().size(), 2U);
    EXPECT_EQ(comExtra.valorFinal(), test::money("20")); // 10 + 3 × 2 + 4

    // No group with this id was written to the menu. The complement itself is valid, so the
    // refusal comes from looking up its group.
    const ComplementoLancadoEntity semGrupo =
        ComplementoLancadoEntity::create(agora, test::complemento("ketchup", 1), QStringLiteral("g-apagado"));
    EXPECT_EQ(edicaoFailure([&] { (void)runTask(addComplemento->execute(semGrupo, produto)); }),
              QStringLiteral("NotFoundDomainError: Grupo de complementos não encontrado"));
}

// ---- Fees -------------------------------------------------------------------------------------------

TEST_F(EdicaoVendaUseCases, aFeeIsLaunchedForTheSaleByTheLauncherWithTheCalculatorOfItsKind) {
    // A sale of 40 gives the 10 % fee a value of 4, which cannot be confused with the fixed fee of
    // 5.
    const VendaPtr venda = vendaArmazenada({linha({.id = "a", .valor = 40})});
    const auto addTaxa = makeAddTaxaUseCase(source, agora);
    // The approver supplies the permission while the launcher is only an id. The two are kept
    // different so the test can see that the entry records the launcher.
    const UsuarioPdvEntity aprovador = operadorCom(&PerfilPdvEntity::lancarTaxa, "aprovador");

    const VendaDomain::TaxaResultante servico =
        addTaxa->execute(QStringLiteral("garcom"), aprovador, taxaCatalogo("t-10", TipoTaxa::percentual, 0.1), *venda);
    EXPECT_EQ(servico.taxa.lancadoPorId(), QStringLiteral("garcom"));
    EXPECT_EQ(servico.taxa.vendaId(), QStringLiteral("venda-1"));
    EXPECT_EQ(servico.taxa.taxaId(), QStringLiteral("t-10"));
    EXPECT_EQ(servico.taxa.dataLancamento(), kEdicaoAgora);
    // Each launch continues from the sale returned by the one before, so the fees add up in a
    // single sale.
    const VendaDomain::TaxaResultante couvert = addTaxa->execute(
        QStringLiteral("garcom"), aprovador, taxaCatalogo("t-couvert", TipoTaxa::fixo, 5), *servico.venda);
    const VendaDomain::TaxaResultante doisCouverts = addTaxa->execute(
        QStringLiteral("garcom"), aprovador, taxaCatalogo("t-couvert", TipoTaxa::fixo, 5), *couvert.venda);
    // The same fee launched twice raises the quantity of its entry instead of adding another.
    EXPECT_EQ(doisCouverts.taxa.quantidade(), 2);
    EXPECT_EQ(doisCouverts.venda->totalTaxas(), test::money("14")); // 10 % of 40 + 2 × 5
    EXPECT_TRUE(venda->taxasLancadas().empty());
}

// The search runs from the end of the list and looks only at entries of the requested fee. A unit
// is taken first, and then the last entry of that fee still in the sale is returned, which may be
// a different one from the entry that lost the unit.
TEST_F(EdicaoVendaUseCases, popGivesTheLastEntryOfTheFeeThatIsLeftFromTheEnd) {
    const UsuarioPdvEntity gerente = operadorCom(&PerfilPdvEntity::removerTaxa, "gerente");
    // A stored entry that someone else already took off at 13:00. It stays in the list with
    // quantity 0, so it can be found again but has no unit to give.
    const TaxaLancadaEntity retiradaAntes =
        test::taxaLancada(
            {.taxaId = "t1", .tipo = TipoTaxa::fixo, .valor = 5, .lancadaPreviamente = true, .id = "t1-antiga"})
            .copyWith({.quantidade = 0,
                       .removidoPorId = QStringLiteral("outro"),
                       .dataRemocao = test::utc("2026-04-02T13:00:00.000Z")});
    struct Case {
        const char *name;
        std::vector<TaxaLancadaEntity> taxas;
        const char *devolvida; // the entry id given back, or nullptr
        int quantidade;
        // Whether this pop recorded the removal. It is false for an entry that was taken off
        // earlier, even though that one has a removal recorded too.
        bool removidaAgora;
    };
    // A new entry of one unit disappears with it, while a stored entry stays with quantity 0 and
    // the removal recorded. With 2 units either kind goes down to 1 and nothing is recorded as
    // removed. Where the new entry disappears and the earlier one exists, the earlier one comes
    // back unchanged, with its 0 units.
    const std::vector<Case> cases{
        {"a última unidade de uma entrada nova some com ela",
         {test::taxaLancada({.taxaId = "t1", .tipo = TipoTaxa::fixo, .valor = 5, .id = "t1-nova"})},
         nullptr,
         0,
         false},
        {"some a nova e volta a anterior da mesma taxa",
         {retiradaAntes, test::taxaLancada({.taxaId = "t1", .tipo = TipoTaxa::fixo, .valor = 5, .id = "t1-nova"})},
         "t1-antiga",
         0,
         false},
        {"uma entrada armazenada fica, com 0 unidades e a remoção registrada",
         {test::taxaLancada(
              {.taxaId = "t1", .tipo = TipoTaxa::fixo, .valor = 5, .lancadaPreviamente = true, .id = "t1-armazenada"}),
          test::taxaLancada({.taxaId = "t2", .id = "t2-depois"})},
         "t1-armazenada",
         0,
         true},
        {"com uma retirada antes, vem a entrada que perdeu a unidade, a última da lista",
         {retiradaAntes, test::taxaLancada({.taxaId = "t1",
                                            .tipo = TipoTaxa::fixo,
                                            .valor = 5,
                                            .quantidade = 2,
                                            .lancadaPreviamente = true,
                                            .id = "t1-atual"})},
         "t1-atual",
         1,
         false},
        {"de duas unidades sai uma",
         {test::taxaLancada({.taxaId = "t1", .tipo = TipoTaxa::fixo, .valor = 5, .quantidade = 2, .id = "t1-dupla"})},
         "t1-dupla",
         1,
         false},
        {"uma taxa que a venda não tem não muda nada",
         {test::taxaLancada({.taxaId = "t2", .id = "t2-so"})},
         nullptr,
         0,
         false},
    };
    const auto pop = makePopTaxaUseCase(source, agora);
    for (const Case &c : cases) {
        const VendaPtr venda = vendaArmazenada({linha({})}, c.taxas);
        const PopTaxaUseCase::Resultado r =
            pop->execute(QStringLiteral("gerente"), gerente, QStringLiteral("t1"), *venda);
        EXPECT_EQ(r.taxa.has_value(), c.devolvida != nullptr) << c.name;
        // Without an entry there is nothing more to compare. If only one side is missing, the
        // check above has already reported it, and this avoids reading an empty optional or a null
        // id.
        if (!r.taxa || !c.devolvida) continue;
        EXPECT_EQ(r.taxa->id(), QString::fromLatin1(c.devolvida)) << c.name;
        EXPECT_EQ(r.taxa->quantidade(), c.quantidade) << c.name;
        // The comparison itself is set against the flag, so a removal by "outro" or no removal at
        // all both count as not removed now.
        EXPECT_EQ(r.taxa->removidoPorId() == QStringLiteral("gerente"), c.removidaAgora) << c.name;
        EXPECT_EQ(r.taxa->dataRemocao() == kEdicaoAgora, c.removidaAgora) << c.name;
    }
}

TEST_F(EdicaoVendaUseCases, aPercentualFeeIsSwitchedOnOnceAndOffAgain) {
    // Needs no database and no profile: the use case is given only a clock, and the user appears
    // just as an id.
    const auto toggle = makeToggleTaxaPercentualUseCase(agora);
    const TaxaEntity servico = taxaCatalogo("t-10", TipoTaxa::percentual, 0.1);
    const VendaPtr venda = vendaArmazenada({linha({.id = "a", .valor = 40})});

    const VendaPtr ligada = toggle->execute(true, QStringLiteral("garcom"), servico, *venda);
    // Switching on what is already on must not launch the fee again. The total stays at 10 % of 40
    // = 4, where a second entry would give 8.
    const VendaPtr deNovo = toggle->execute(true, QStringLiteral("garcom"), servico, *ligada);
    ASSERT_EQ(deNovo->taxasLancadasValidas().size(), 1U);
    EXPECT_EQ(deNovo->taxasLancadasValidas()[0].lancadoPorId(), QStringLiteral("garcom"));
    EXPECT_EQ(deNovo->totalTaxas(), test::money("4"));

    const VendaPtr desligada = toggle->execute(false, QStringLiteral("garcom"), servico, *deNovo);
    // The full list is checked and not only the valid entries: a fee switched on in this edit
    // leaves no trace when it is switched off.
    EXPECT_TRUE(desligada->taxasLancadas().empty());
}

// ---- The customer's document ------------------------------------------------------------------------

TEST_F(EdicaoVendaUseCases, theDocumentIsValidatedSetAndCleared) {
    // Goes through setting, refusing and clearing, and checks the sale with the document again at
    // the end.
    const VendaPtr venda = vendaArmazenada({linha({})});
    const VendaUpsertDocumentoCpfCnpjUseCase upsert(agora);
    const VendaPtr comCpf = upsert.execute(*venda, QStringLiteral("529.982.247-25"));
    ASSERT_TRUE(comCpf->documentoCpfCnpj().has_value());
    // The number is typed with dots and a dash and kept as its 11 digits only.
    EXPECT_EQ(comCpf->documentoCpfCnpj()->value(), QStringLiteral("52998224725"));
    EXPECT_EQ(comCpf->dataUltimaModificacao(), kEdicaoAgora);

    // Only the last check digit differs from the valid number. The weighted sum for it is 347, and
    // 3470 mod 11 = 5, so a 6 cannot be right. Just the kind of error is compared, which leaves
    // the wording free.
    EXPECT_TRUE(edicaoFailure([&] {
                    (void)upsert.execute(*comCpf, QStringLiteral("529.982.247-26"));
                }).startsWith(QStringLiteral("ValidationDomainError: ")));
    EXPECT_FALSE(VendaRemoveDocumentoCpfCnpjUseCase(agora).execute(*comCpf)->documentoCpfCnpj().has_value());
    // Neither the refused number nor the removal changed this sale; the cleared document exists
    // only in the copy the removal returned.
    EXPECT_EQ(comCpf->documentoCpfCnpj()->value(), QStringLiteral("52998224725"));
}

} // namespace
} // namespace pdv
