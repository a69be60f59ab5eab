// The payments strip's model over the dialogs, sheet and password modal fakes, with the terminal's users
// in a real database: which payments show and how, and every way a cancellation can end.
#include "core/pdv_application/factories/make_payment_use_cases.h"
#include "core/pdv_application/use_cases/payment_use_cases.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fixed_database_source.h"
#include "pages/pagamento/pagamento_inicio/components/pagamentos_list_model.h"
#include "components/nav_bar_payment/payment_icon_drawer.h"
#include "support/run_task.h"
#include "unit/core/pessoa/pessoa_test_support.h"
#include "unit/core/venda/venda_db_file.h"

#include <QFuture>
#include <QPromise>
#include <gtest/gtest.h>
#include <qcorofuture.h>

namespace pdv::pagamentos_list_test {
namespace {

using test::runTask;

// Builds one payment for the strip. An empty id or forma leaves that field unset instead of
// setting it to an empty string, so the tests can pass a payment with no id or no fiscal form. The
// creation time is fixed at 15:55 UTC, five minutes before the clock set in SetUp, which is where
// "há 5 minutos" comes from.
PagamentoEntityStruct pagamento(const QString &id, double valor, const QString &forma, bool cancelado = false,
                                bool tef = false, bool tefConfirmado = false) {
    PagamentoEntityStruct p;
    if (!id.isEmpty()) p.setId(id);
    p.setValor(valor);
    MeioPagamentoEntityStruct meio;
    meio.setNome(QStringLiteral("Meio ") + (forma.isEmpty() ? QStringLiteral("sem forma") : forma));
    if (!forma.isEmpty()) {
        FormaPagamentoFiscalStruct fiscal;
        fiscal.setNome(forma);
        meio.setFormaPagamentoFiscal(fiscal);
    }
    p.setMeioPagamento(meio);
    p.setCancelado(cancelado);
    p.setIsTefUsed(tef);
    p.setIsTefConfirmed(tefConfirmado);
    UsuarioPdvEntityStruct caixa;
    caixa.setNome(QStringLiteral("Caixa"));
    p.setRealizadoPor(caixa);
    p.setDataCriacao(QDateTime::fromString(QStringLiteral("2026-03-10T15:55:00.000Z"), Qt::ISODateWithMs));
    return p;
}

/// The cancel action as the list reaches it: records each call and answers from a queue.
struct RecordingCancel {
    struct Call {
        QString vendaId;
        QString usuarioId;
        QString pagamentoId;
    };
    std::vector<Call> calls;
    // Taken from the front, one per call. When it is empty, the cancel lambda in model() answers
    // with a failure, "sem resposta".
    std::deque<TryModifyVendaOutputStruct> answers;
};

// Holds everything the model talks to, so a test scripts answers before pressing and reads the
// records afterwards. The lambdas handed to the model capture this fixture, so a model has to be
// gone before the fixture is; the tests keep theirs as locals.
class PagamentosListModelTest : public test::PessoaDbFixture {
protected:
    // The installed state is a pointer to the session member, so it is cleared before the fixture
    // is destroyed and the pointer dangles.
    void TearDown() override { installPersistedAppState(nullptr); }
    void SetUp() override {
        installPersistedAppState(&session);
        time.setNow(QDateTime::fromString(QStringLiteral("2026-03-10T16:00:00.000Z"), Qt::ISODateWithMs));
        putPerfil(QStringLiteral("p-caixa"));
        // Only this profile carries the right to remove payments, so password 2222 can authorise a
        // cancellation and 1111 cannot.
        putPerfil(QStringLiteral("p-super"), {QStringLiteral("remover_pagamento")});
        putUsuario(QStringLiteral("u-caixa"), QStringLiteral("Caixa"), QStringLiteral("1111"), QStringLiteral("p-caixa"));
        putUsuario(QStringLiteral("u-super"), QStringLiteral("Supervisora"), QStringLiteral("2222"),
                   QStringLiteral("p-super"));
        // Has the supervisor's profile but is inactive, so a refusal of 3333 can only come from
        // the inactive flag and not from a missing right.
        putUsuario(QStringLiteral("u-inativa"), QStringLiteral("Inativa"), QStringLiteral("3333"),
                   QStringLiteral("p-super"), false);
    }

    // The real authorizer over the fixture's database, so typed passwords are checked against the
    // users stored in SetUp.
    std::shared_ptr<const UserPolicyAuthorizer> authorizer() {
        return makeCancelPayment(PersistenceLocation::local, source, time);
    }
    /// A user as the sale carries it: the profile travels with it, so the check reads no database.
    static UsuarioPdvEntityStruct usuario(const char *senha) {
        // Only "2222" yields the supervisor with the right; every other value yields the caixa
        // without it.
        const QByteArray s(senha);
        UsuarioPdvEntityStruct u;
        u.setId(s == "2222" ? QStringLiteral("u-super") : QStringLiteral("u-caixa"));
        u.setNome(s == "2222" ? QStringLiteral("Supervisora") : QStringLiteral("Caixa"));
        u.setAtivo(true);
        PerfilPdvEntityStruct perfil;
        perfil.setRemoverPagamento(s == "2222");
        u.setPerfilPdv(perfil);
        return u;
    }

    // Builds a model on a "mesa" sale with the given payments. Without a responsavel the sale gets
    // the caixa, who lacks the right, so a confirmed cancellation goes on to the password modal.
    std::unique_ptr<PagamentosListModel> model(std::vector<PagamentoEntityStruct> pagamentos,
                                               std::optional<UsuarioPdvEntityStruct> responsavel = std::nullopt) {
        PagamentosListCalls calls;
        // A coroutine lambda's captures live in the lambda object and not in the coroutine frame,
        // so the model that holds these calls must outlive a task still running in them.
        calls.guard = [this](TipoVenda tipo) -> QCoro::Task<std::optional<bool>> {
            guardedKinds.push_back(tipo);
            // With a gate set, the guard suspends here until the test finishes the promise, which
            // keeps a cancellation in flight. Without one it answers straight away.
            if (guardGate) {
                QFuture<void> opened = guardGate->future();
                co_await opened;
            }
            // Read after the wait, so a test could still change the answer while the guard is
            // suspended. An empty optional ends the cancellation before the confirmation dialog.
            const std::optional<bool> answer = guardAnswer;
            co_return answer;
        };
        calls.authorizer = [this] { return authorizer(); };
        // The parameters are taken by value, so the coroutine frame owns its copies and does not
        // depend on the caller's objects.
        calls.cancel = [this](VendaEntityStruct venda, UsuarioPdvEntityStruct quem,
                              QString id) -> QCoro::Task<TryModifyVendaOutputStruct> {
            cancel.calls.push_back({venda.id(), quem.id(), id});
            // Stands when no answer is queued, so an unexpected call shows up as a failed
            // cancellation instead of reading the front of an empty deque.
            TryModifyVendaOutputStruct answer(false, QStringLiteral("sem resposta"));
            if (!cancel.answers.empty()) {
                answer = cancel.answers.front();
                cancel.answers.pop_front();
            }
            co_return answer;
        };
        auto m = std::make_unique<PagamentosListModel>(std::move(calls), dialogs, notifier, prompter, time);
        VendaEntityStruct venda;
        venda.setId(QStringLiteral("venda-1"));
        venda.setTipoVenda(QStringLiteral("mesa"));
        venda.setPagamentos(std::move(pagamentos));
        venda.setUltimoResponsavel(responsavel.value_or(usuario("1111")));
        m->setVenda(venda);
        m->setTipoVenda(TipoVenda::mesa);
        // The callbacks are attached after the sale is set, so the lists below hold only what
        // happens once the test starts acting.
        m->setOnVendaChanged([this](VendaEntityStruct v) { changed.push_back(v); });
        m->setOnRemoveConfirmed([this](std::optional<bool> a) { confirmed.push_back(a); });
        m->setOnRemoveResult([this](TryModifyVendaOutputStruct r) { results.push_back(r.message()); });
        return m;
    }

    // The sale a successful cancel returns: the same id with its single payment cancelled, which
    // leaves the strip nothing to show.
    static VendaEntityStruct vendaCancelada() {
        VendaEntityStruct v;
        v.setId(QStringLiteral("venda-1"));
        v.setPagamentos(std::vector<PagamentoEntityStruct>{pagamento(QStringLiteral("p1"), 10, {}, true)});
        return v;
    }

    test::VendaSessionState session;
    VirtualTime time;
    // Can be initialised from db here because the base fixture is constructed before this class's
    // members.
    std::shared_ptr<const AppDatabaseSource> source = std::make_shared<test::FixedDatabaseSource>(db);
    test::FakeDialogHost dialogs;
    test::FakeNotifier notifier;
    test::TypingPrompter prompter;
    std::optional<bool> guardAnswer = true;
    /// Set: the guard waits for it, as the real one waits for its notice.
    std::unique_ptr<QPromise<void>> guardGate;
    std::vector<TipoVenda> guardedKinds;
    RecordingCancel cancel;
    std::vector<VendaEntityStruct> changed;
    // What the confirmation reported: true for accepted, false for declined, empty for dismissed.
    // It stays empty as a list when the guard stops the flow earlier.
    std::vector<std::optional<bool>> confirmed;
    QStringList results;
};

TEST(PagamentosListTexts, amountsAndIcons) {
    struct ValorCase {
        double valor;
        const char *tile;
        const char *plain;
    };
    // Dots group the thousands and a comma precedes two decimals: 1234567.89 becomes
    // "1.234.567,89". The plain text adds "R$ " to the same digits.
    for (const ValorCase &c : {ValorCase{1234.5, "1.234,50", "R$ 1.234,50"}, ValorCase{10, "10,00", "R$ 10,00"},
                               ValorCase{0, "0,00", "R$ 0,00"}, ValorCase{0.1, "0,10", "R$ 0,10"},
                               ValorCase{1234567.89, "1.234.567,89", "R$ 1.234.567,89"}}) {
        EXPECT_EQ(pagamentoValorTileText(c.valor), QString::fromLatin1(c.tile)) << c.valor;
        EXPECT_EQ(pagamentoValorPlainText(c.valor), QString::fromLatin1(c.plain)) << c.valor;
    }
    struct IconCase {
        const char *forma;
        QString svg;
        int size;
    };
    // The form is matched exactly, case included: "dinheiro" has an icon while "Dinheiro", an
    // unknown form and an empty one get an empty svg and size 0.
    for (const IconCase &c : {IconCase{"dinheiro", PaymentIconDrawer::dinheiro(), 28},
                              IconCase{"pix", PaymentIconDrawer::pix(), 28},
                              IconCase{"cartao_credito", PaymentIconDrawer::cartao(), 28},
                              IconCase{"cartao_debito", PaymentIconDrawer::cartao(), 28},
                              IconCase{"vale_refeicao", PaymentIconDrawer::vale(), 35},
                              IconCase{"vale_combustivel", PaymentIconDrawer::vale(), 35},
                              IconCase{"", QString(), 0}, IconCase{"boleto", QString(), 0},
                              IconCase{"Dinheiro", QString(), 0}}) {
        const PagamentoIcon icon = pagamentoIconFor(QString::fromLatin1(c.forma));
        EXPECT_EQ(icon.svg, c.svg) << c.forma;
        EXPECT_EQ(icon.size, c.size) << c.forma;
    }
    // Each pair sits on either side of a step: the height goes from 45 to 60 at 387 and from 60 to
    // 70 at 767.
    EXPECT_EQ(PagamentosListModel::stripHeight(386), 45);
    EXPECT_EQ(PagamentosListModel::stripHeight(387), 60);
    EXPECT_EQ(PagamentosListModel::stripHeight(766), 60);
    EXPECT_EQ(PagamentosListModel::stripHeight(767), 70);
}

TEST_F(PagamentosListModelTest, showsOnlyValidPaymentsInTheSalesOrder) {
    // p2 is cancelled and p3 is a TEF payment not yet confirmed, so both are left out. p4 is TEF
    // but confirmed, and p5 merely lacks a fiscal form, so it stays with icon size 0.
    auto m = model({pagamento(QStringLiteral("p1"), 1234.5, QStringLiteral("dinheiro")),
                    pagamento(QStringLiteral("p2"), 5, QStringLiteral("pix"), true),
                    pagamento(QStringLiteral("p3"), 7, QStringLiteral("cartao_credito"), false, true, false),
                    pagamento(QStringLiteral("p4"), 8, QStringLiteral("cartao_debito"), false, true, true),
                    pagamento(QStringLiteral("p5"), 9, QString())});
    ASSERT_TRUE(m->hasPagamentos());
    QStringList shown;
    for (const QVariant &tile : m->tiles()) {
        const QVariantMap t = tile.toMap();
        shown << t[QStringLiteral("pagamentoId")].toString() + u' ' + t[QStringLiteral("nome")].toString() + u' ' +
                     t[QStringLiteral("valorTexto")].toString() + u' ' + t[QStringLiteral("iconSize")].toString();
    }
    EXPECT_EQ(shown, QStringList({QStringLiteral("p1 Meio dinheiro 1.234,50 28"),
                                  QStringLiteral("p4 Meio cartao_debito 8,00 28"), QStringLiteral("p5 Meio sem forma 9,00 0")}));

    m->setVenda(vendaCancelada());
    EXPECT_FALSE(m->hasPagamentos());
    EXPECT_TRUE(m->tiles().isEmpty());
    m->setVenda(std::nullopt);
    EXPECT_FALSE(m->hasPagamentos());
}

TEST_F(PagamentosListModelTest, aTapShowsThePaymentsDetails) {
    auto m = model({pagamento(QStringLiteral("p1"), 1234.5, QStringLiteral("dinheiro"))});
    runTask(m->showPaymentInfoAsync(0));
    EXPECT_EQ(dialogs.informationals,
              QStringList{QStringLiteral("Informações do pagamento | Meio pagamento: Meio dinheiro|Valor: R$ 1.234,50|"
                                         "Realizado por: Caixa|Lançamento: há 5 minutos")});
}

TEST_F(PagamentosListModelTest, aCancellationByAnAuthorisedResponsibleHandsBackTheSale) {
    // The responsible already holds the right, so the flow goes from confirmation to cancel
    // without opening the password modal.
    auto m = model({pagamento(QStringLiteral("p1"), 10, QStringLiteral("dinheiro"))}, usuario("2222"));
    dialogs.confirmAnswers = {true};
    cancel.answers = {TryModifyVendaOutputStruct(true, QStringLiteral("Pagamento cancelado"), vendaCancelada())};

    runTask(m->removePagamentoAsync(0));

    EXPECT_EQ(guardedKinds, std::vector<TipoVenda>{TipoVenda::mesa});
    EXPECT_EQ(dialogs.confirms, QStringList{QStringLiteral("Tem certeza que deseja cancelar este pagamento?")});
    EXPECT_EQ(confirmed, std::vector<std::optional<bool>>{true});
    EXPECT_EQ(prompter.modals, 0);
    ASSERT_EQ(cancel.calls.size(), 1u);
    EXPECT_EQ(cancel.calls[0].usuarioId, QStringLiteral("u-super"));
    EXPECT_EQ(cancel.calls[0].pagamentoId, QStringLiteral("p1"));
    EXPECT_EQ(results, QStringList{QStringLiteral("Pagamento cancelado")});
    ASSERT_EQ(changed.size(), 1u);
    // The callback receives the sale from the cancel answer, with the payment already cancelled,
    // and not the one the model was given.
    EXPECT_TRUE(changed[0].pagamentos()[0].cancelado());
    EXPECT_TRUE(notifier.sheets.isEmpty());
    EXPECT_FALSE(m->busy());
}

TEST_F(PagamentosListModelTest, aResponsibleWithoutTheRightOrInactiveAsksForAPassword) {
    // The caixa lacks the flag; the inactive user holds it but may not use it.
    for (const char *responsavel : {"1111", "inativa"}) {
        std::optional<UsuarioPdvEntityStruct> quem;
        if (QByteArray(responsavel) == "inativa") {
            // Starts from the user who has the right and changes only the id and the active flag,
            // so inactivity alone is what sends the flow to the modal.
            quem = usuario("2222");
            quem->setId(QStringLiteral("u-inativa"));
            quem->setAtivo(false);
        }
        auto m = model({pagamento(QStringLiteral("p1"), 10, QStringLiteral("dinheiro"))},
                       quem ? quem : std::optional(usuario(responsavel)));
        // The recorders belong to the fixture and outlive each round's model, so the ones checked
        // below are emptied before the next round.
        cancel.calls.clear();
        prompter.modals = 0;
        prompter.refusals.clear();
        dialogs.confirmAnswers = {true};
        // A wrong password, the inactive supervisor's, then the active one's.
        prompter.passwords = {QStringLiteral("0000"), QStringLiteral("3333"), QStringLiteral("2222")};
        cancel.answers = {TryModifyVendaOutputStruct(true, QStringLiteral("Pagamento cancelado"), vendaCancelada())};

        runTask(m->removePagamentoAsync(0));

        // All three passwords are typed into one modal: a refusal leaves it open for another try.
        // The cancellation is then made in the name of the user whose password was accepted, not
        // the sale's responsible.
        EXPECT_EQ(prompter.modals, 1) << responsavel;
        EXPECT_EQ(prompter.refusals,
                  QStringList({QStringLiteral("Senha incorreta"), QStringLiteral("Usuário não possui permissão")}));
        ASSERT_EQ(cancel.calls.size(), 1u);
        EXPECT_EQ(cancel.calls[0].usuarioId, QStringLiteral("u-super"));
    }
}

TEST_F(PagamentosListModelTest, endsSilentlyWhenRefusedDismissedOrTheModalIsClosed) {
    struct Case {
        const char *name;
        std::optional<bool> guard;
        std::optional<bool> answer;
        bool passwordGiven;
        std::vector<std::optional<bool>> confirmedSeen;
    };
    // Each case stops one step later or differently: the guard before any dialog, then a declined,
    // then a dismissed confirmation, then the modal. The last one expects {true} because the
    // confirmation is reported before the password is asked.
    for (const Case &c : {Case{"guarda", std::nullopt, true, true, {}},
                          Case{"cancelar", true, false, true, {false}},
                          Case{"fora", true, std::nullopt, true, {std::nullopt}},
                          Case{"modal fechado", true, true, false, {true}}}) {
        auto m = model({pagamento(QStringLiteral("p1"), 10, QStringLiteral("dinheiro"))});
        confirmed.clear();
        guardAnswer = c.guard;
        dialogs.confirmAnswers = {c.answer};
        prompter.passwords.clear();
        // With no password queued, the prompter stands for a modal closed without one.
        if (c.passwordGiven) prompter.passwords = {QStringLiteral("2222")};

        runTask(m->removePagamentoAsync(0));

        EXPECT_EQ(confirmed, c.confirmedSeen) << c.name;
        EXPECT_TRUE(cancel.calls.empty()) << c.name;
        EXPECT_TRUE(changed.empty()) << c.name;
        EXPECT_TRUE(notifier.sheets.isEmpty()) << c.name;
        EXPECT_FALSE(m->busy()) << c.name;
    }
}

TEST_F(PagamentosListModelTest, aTefPaymentNeedsTheTypedWord) {
    auto m = model({pagamento(QStringLiteral("p1"), 10, QStringLiteral("cartao_credito"), false, true, true)},
                   usuario("2222"));
    // The word is compared without surrounding spaces or case, so "  CANCELAR " passes for
    // "cancelar", while the incomplete "cancela" is refused and the dialog takes another attempt.
    dialogs.typedWords = {QStringLiteral("cancela"), QStringLiteral("  CANCELAR ")};
    cancel.answers = {TryModifyVendaOutputStruct(true, QStringLiteral("Pagamento cancelado"), vendaCancelada())};

    runTask(m->removePagamentoAsync(0));

    EXPECT_TRUE(dialogs.confirms.isEmpty());
    EXPECT_EQ(dialogs.wordConfirms, QStringList{QStringLiteral("Cancelar pagamento efetivado? | cancelar")});
    EXPECT_EQ(dialogs.refusedWords, QStringList{QStringLiteral("cancela")});
    EXPECT_EQ(confirmed, std::vector<std::optional<bool>>{true});
    EXPECT_EQ(cancel.calls.size(), 1u);

    // "Voltar" ends it.
    dialogs.typedWords = {std::nullopt};
    // The change callback only records the returned sale and never sets it on the model, so row 0
    // is still the TEF payment and can be pressed again.
    runTask(m->removePagamentoAsync(0));
    EXPECT_EQ(confirmed.back(), false);
    EXPECT_EQ(cancel.calls.size(), 1u);
}

TEST_F(PagamentosListModelTest, aFailedCancellationShowsItsMessageAndKeepsTheSale) {
    auto m = model({pagamento(QString(), 10, QString())}, usuario("2222"));
    dialogs.confirmAnswers = {true};
    cancel.answers = {TryModifyVendaOutputStruct(false, QStringLiteral("Pagamento não encontrado"))};

    runTask(m->removePagamentoAsync(0));

    ASSERT_EQ(cancel.calls.size(), 1u);
    EXPECT_EQ(cancel.calls[0].pagamentoId, QString());   // a payment without id still reaches the action
    EXPECT_EQ(results, QStringList{QStringLiteral("Pagamento não encontrado")});
    EXPECT_TRUE(changed.empty());
    // A failure reaches the user through the error sheet with the action's own message, as well as
    // through the result callback.
    EXPECT_EQ(notifier.sheets, QStringList{QStringLiteral("Erro ao cancelar pagamento | Pagamento não encontrado")});
    EXPECT_EQ(notifier.kinds, std::vector<std::optional<schema::TiposDeNotificacao>>{schema::TiposDeNotificacao::error});
    EXPECT_EQ(notifier.heights, std::vector<std::optional<double>>{130.0});
    EXPECT_TRUE(m->hasPagamentos());
}

TEST_F(PagamentosListModelTest, aLongPressWhileACancellationRunsIsIgnored) {
    auto m = model({pagamento(QStringLiteral("p1"), 10, QStringLiteral("dinheiro"))}, usuario("2222"));
    // Two confirmations are queued so that a second run would not be stopped by a missing answer;
    // only the busy check may stop it.
    dialogs.confirmAnswers = {true, true};
    cancel.answers = {TryModifyVendaOutputStruct(true, QStringLiteral("Pagamento cancelado"), vendaCancelada())};
    guardGate = std::make_unique<QPromise<void>>();
    guardGate->start();
    // A QCoro task starts running when it is called, so it has already reached the closed gate
    // when this line returns and busy() is true.
    QCoro::Task<> first = m->removePagamentoAsync(0);
    EXPECT_TRUE(m->busy());
    // Must end by itself: if this press got as far as the guard, it would wait on a gate that is
    // only opened on the next line.
    runTask(m->removePagamentoAsync(0));   // the second press, while the first waits for the guard
    guardGate->finish();
    runTask(std::move(first));
    EXPECT_EQ(cancel.calls.size(), 1u);
    EXPECT_EQ(changed.size(), 1u);
}

TEST_F(PagamentosListModelTest, aFailureEscapingTheGuardReachesTheErrorSheet) {
    PagamentosListCalls calls;
    calls.guard = [](TipoVenda) -> QCoro::Task<std::optional<bool>> {
        // The co_return below is never reached, but it makes the lambda a coroutine, so the
        // exception is kept in the task and surfaces where the model awaits it.
        throw StateError(QStringLiteral("ConnectivityService is not initialized"));
        co_return true;
    };
    // Built by hand because model() installs a guard that does not throw. The other calls stay
    // empty, since the flow fails before it needs them.
    PagamentosListModel quebrado(std::move(calls), dialogs, notifier, prompter, time);
    VendaEntityStruct venda;
    venda.setPagamentos(std::vector<PagamentoEntityStruct>{pagamento(QStringLiteral("p1"), 10, {})});
    quebrado.setVenda(venda);

    // Goes through the entry point QML uses instead of the Async one, because the failure has to
    // end up in the notifier and not in the caller. The events are drained so the task can finish.
    QCoro::QmlTask pressed = quebrado.removePagamento(0);
    test::drainEvents();

    EXPECT_EQ(notifier.failures, QStringList{QStringLiteral("ConnectivityService is not initialized")});
    // The busy flag has to be released on the exception path too, or every later press would be
    // ignored.
    EXPECT_FALSE(quebrado.busy());
}

} // namespace
} // namespace pdv::pagamentos_list_test
