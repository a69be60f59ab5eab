// The payment start screen's model over fake dialogs, sheet and router: what it shows of the sale, how a
// payment tap and a finish run, and where it leaves to.
#include "components/nav_bar_payment/nav_bar_payment_model.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fake_router.h"
#include "pages/pagamento/confirmacao_venda_page/confirmacao_venda_page_model.h"
#include "pages/pagamento/pagamento_inicio/pagamento_inicio_model.h"
#include "support/run_task.h"
#include "ui/qml_test_host.h"
#include "ui/theme/app_fonts.h"
#include "unit/app_kit/actions/venda_actions_fixture.h"

#include <QFuture>
#include <QPromise>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <qcorofuture.h>

#include <deque>
#include <stdexcept>

namespace pdv::pagamento_inicio_test {
namespace {

using test::runTask;

// The fiscal form is given in lower case and its formatted name is derived by upper-casing:
// "cartao_credito" gives "CARTAO_CREDITO", the text the information dialog is expected to show. An
// empty nome is a valid input and stands for a means without a nickname.
MeioPagamentoEntityStruct meio(const QString &id, const QString &nome, const QString &forma) {
    MeioPagamentoEntityStruct m;
    m.setId(id);
    m.setNome(nome);
    FormaPagamentoFiscalStruct fiscal;
    fiscal.setNome(forma);
    fiscal.setNomeFormatado(forma.toUpper());
    m.setFormaPagamentoFiscal(fiscal);
    return m;
}

// The payment means hang off the operator's profile, so the sale's last responsible user feeds
// both the operator name and the list of means on the screen. The id "u-caixa" and the password
// "1234" are what later tests search for in route queries: the id has to be there, the password
// must not.
UsuarioPdvEntityStruct operador(std::vector<MeioPagamentoEntityStruct> meios) {
    UsuarioPdvEntityStruct u;
    u.setId(QStringLiteral("u-caixa"));
    u.setNome(QStringLiteral("Caixa"));
    u.setPassword(QStringLiteral("1234"));
    PerfilPdvEntityStruct perfil;
    perfil.setAcessoMeiosPagamento(std::move(meios));
    u.setPerfilPdv(perfil);
    return u;
}

// A sale of 100 whose parts are set by hand and not kept in step with each other. naoPago changes
// nothing but the unpaid total: venda("balcao", 0) reads as fully paid although no payment is
// attached and the total paid isn't set. Tests that need a change or a payment set it themselves.
VendaEntityStruct venda(const QString &tipo = QStringLiteral("balcao"), double naoPago = 100) {
    VendaEntityStruct v;
    v.setId(QStringLiteral("venda-1"));
    v.setTipoVenda(tipo);
    v.setValorFinal(100);
    v.setValorTotalString(QStringLiteral("100,00"));
    v.setTotalNaoPago(naoPago);
    v.setDocumentoCpfCnpj(QStringLiteral("12345678909"));
    // Cash is put last and Pix has no name on purpose: the test of the means list relies on this
    // order to see cash move to the front, and on the empty name to see the fallback label.
    v.setUltimoResponsavel(operador({meio(QStringLiteral("m-cartao"), QStringLiteral("Crédito"), QStringLiteral("cartao_credito")),
                                     meio(QStringLiteral("m-pix"), QString(), QStringLiteral("pix")),
                                     meio(QStringLiteral("m-dinheiro"), QStringLiteral("Dinheiro"), QStringLiteral("dinheiro"))}));
    return v;
}

// Each opening notes the id of the sale it was given and answers with the prepared result. An
// unset result, the default, stands for a dialog closed without a choice.
class FakeVendaDialogs final : public PagamentoInicioDialogs {
public:
    QCoro::Task<std::optional<SalesActionReturnStruct>> openClienteSearch(VendaEntityStruct venda) override {
        clienteDe << venda.id();
        // The answer is copied, so it stays in place for the next opening until a test resets or
        // replaces it.
        std::optional<SalesActionReturnStruct> r = clienteResult;
        co_return r;
    }
    QCoro::Task<std::optional<VendaEntityStruct>> openDocumentoCupom(VendaEntityStruct venda) override {
        documentoDe << venda.id();
        std::optional<VendaEntityStruct> r = documentoResult;
        co_return r;
    }
    QStringList clienteDe, documentoDe;
    std::optional<SalesActionReturnStruct> clienteResult;
    std::optional<VendaEntityStruct> documentoResult;
};

/// The fiscal dialogs as an operator answers them: a document typed (stored as on a tap), then an option
/// or a close; the NF-e dialog confirms the queued client or is closed.
class FakeFinalizaDialogs final : public FinalizaVendaDialogs {
public:
    // Plays the whole dialog in one call: it notes the document offered to the operator, then acts
    // on the choice through the callbacks the model passed in. The task ends after the chosen
    // option has run to its end, so a test that awaits the finish also awaits the work behind that
    // option.
    QCoro::Task<> openFiscalOptions(FiscalOptionsModalModel::Options options) override {
        documentosIniciais << options.documento;
        if (documentoDigitado) {
            QCoro::Task<bool> persisting = options.persist(*documentoDigitado, false);
            persistido = co_await std::move(persisting);
            if (!*persistido) co_return;
        }
        // With no option prepared the operator has closed the dialog: the opening is still on
        // record in documentosIniciais, but nothing is finished.
        if (!opcao) co_return;
        QCoro::Task<> going = options.onOptionSelected(*opcao);
        co_await std::move(going);
    }
    // Notes the sale exactly as the model handed it over, before any client is attached, then
    // confirms with the prepared client. Without one the dialog counts as closed, onConfirm isn't
    // called, and so the sale must not be finished.
    QCoro::Task<> openNfeCpfCnpj(VendaEntityStruct venda, NfeCpfCnpjModalModel::OnConfirm onConfirm) override {
        nfeDe.push_back(venda);
        if (!cliente) co_return;
        QCoro::Task<> confirming = onConfirm(QStringLiteral("11222333000181"), *cliente, venda);
        co_await std::move(confirming);
    }
    QStringList documentosIniciais;
    std::optional<QString> documentoDigitado;
    std::optional<bool> persistido;
    std::optional<FiscalOption> opcao;
    std::optional<ClienteEntityStruct> cliente;
    std::vector<VendaEntityStruct> nfeDe;
};

// One finish that reached the action, reduced to what the tests compare, so that they needn't look
// into the payload.
struct FinalizaCall {
    QString vendaId;
    FiscalOption option;
    QString clienteNome;   // "-" without NF-e data
};

// Holds the fakes and the recorded calls shared by the model and view tests. The callbacks built
// in make() read these members when they are called, not when the model is made, so a test can
// change an answer between two steps of the same model. They capture the fixture itself, so a
// model must not outlive it; the tests keep their models as locals.
class PagamentoInicioModelTest : public ::testing::Test {
protected:
    // Builds a model over the fixture's fakes. The kind of sale passed as tipo is the route's and
    // is independent of the one stored in the sale, so a test can make the two disagree. The model
    // starts without showing its sale: firstFrameAsync has to run first.
    std::unique_ptr<PagamentoInicioModel> make(std::optional<VendaEntityStruct> v, TipoVenda tipo = TipoVenda::balcao,
                                               std::optional<NotificationInfoStruct> aviso = std::nullopt) {
        PagamentoInicioCalls calls;
        // The kind is noted before the answer or the throw, so guardedTipos also counts guards
        // that refused or failed.
        calls.guard = [this](TipoVenda t) -> QCoro::Task<std::optional<bool>> {
            guardedTipos.push_back(t);
            // Thrown inside a coroutine, the error reaches the model where it awaits the guard,
            // not where it calls it.
            if (guardThrows) throw StateError(QStringLiteral("ConnectivityService is not initialized"));
            std::optional<bool> r = guardAnswer;
            co_return r;
        };
        calls.novoPagamento = [this](VendaEntityStruct venda, UsuarioPdvEntityStruct usuario,
                                     MeioPagamentoEntityStruct m, double valor) -> QCoro::Task<TryModifyVendaOutputStruct> {
            // One line per payment, such as "m-cartao 1.20 por Caixa em venda-1", lets a single
            // comparison check the means, the amount, the operator and the sale. It is written
            // before the wait below, so a payment still under way is already counted.
            pagamentos << m.id() + QStringLiteral(" ") + QString::number(valor, 'f', 2) + QStringLiteral(" por ") +
                              usuario.nome() + QStringLiteral(" em ") + venda.id();
            // With a promise set, the payment stays suspended here until the test finishes that
            // promise, which keeps the model in its busy state for as long as the test needs.
            if (pending) {
                const QFuture<void> wait = pending->future();
                co_await wait;
            }
            // Answers are used up in the order they were queued. A test must queue one for each
            // payment it expects to reach this point, because front() on an empty deque is
            // undefined behaviour.
            TryModifyVendaOutputStruct r = pagamentoAnswers.front();
            pagamentoAnswers.pop_front();
            co_return r;
        };
        // Has three outcomes, tried in this order: "123" throws as an invalid document,
        // persistAccepts = false gives a plain refusal without a sale, and anything else succeeds
        // and returns the sale with the new document. The text is recorded first, so the attempts
        // that fail show up in persistidos too.
        calls.persistDocumento = [this](VendaEntityStruct venda, QString documento) -> QCoro::Task<TryModifyVendaOutputStruct> {
            persistidos << documento;
            if (documento == u"123") throw ValidationDomainError(QStringLiteral("CPF/CNPJ inválido"));
            if (!persistAccepts) {
                TryModifyVendaOutputStruct recusa(false, QStringLiteral("Falhou"));
                co_return recusa;
            }
            // The parameter is the coroutine's own copy. The model sees the new document through
            // the sale in the returned output, not through the one it passed in.
            venda.setDocumentoCpfCnpj(documento);
            TryModifyVendaOutputStruct ok(true, QStringLiteral("Documento atualizado com sucesso."), venda);
            co_return ok;
        };
        calls.finalizaVenda = [this](VendaEntityStruct venda, FiscalPayload payload) -> QCoro::Task<TryBaseOutputStruct> {
            // The client's name is taken from the NF-e data if both the data and a client are
            // present. Otherwise "-" is stored, which keeps "no client" distinct from a client
            // with an empty name.
            finalizados.push_back({venda.id(), payload.option,
                                   payload.enviarNfe && payload.enviarNfe->cliente ? payload.enviarNfe->cliente->nome
                                                                                   : QStringLiteral("-")});
            TryBaseOutputStruct r = finalizaAnswer;
            co_return r;
        };
        // Calling an empty std::function would throw, so an unset member means that the sale
        // passes. A check refuses by throwing, as this callback returns nothing.
        calls.canFinalize = [this](const VendaEntityStruct &venda) {
            if (canFinalize) canFinalize(venda);
        };
        PagamentoInicioServices services{dialogs, notifier, prompter, time, vendaDialogs, finalizaDialogs, openers,
                                         std::move(calls), PagamentosListCalls{}};
        return std::make_unique<PagamentoInicioModel>(router, std::move(services),
                                                      PagamentoInicioParams{std::move(v), tipo, std::move(aviso)});
    }

    // A successful payment that hands back v as the new state of the sale. The tests recognise the
    // swap by v's own figures, such as an unpaid total of 0 or a change.
    static TryModifyVendaOutputStruct pago(VendaEntityStruct v) {
        return TryModifyVendaOutputStruct(true, QStringLiteral("Pagamento adicionado"), std::move(v));
    }

    test::FakeDialogHost dialogs;
    test::FakeNotifier notifier;
    test::TypingPrompter prompter;
    VirtualTime time;
    test::FakeRouter router;
    // Shared with the model, so a test can prepare an answer after make() and read afterwards what
    // was recorded.
    std::shared_ptr<FakeVendaDialogs> vendaDialogs = std::make_shared<FakeVendaDialogs>();
    std::shared_ptr<FakeFinalizaDialogs> finalizaDialogs = std::make_shared<FakeFinalizaDialogs>();
    std::shared_ptr<PlaceholderVendaDialogOpeners> openers = std::make_shared<PlaceholderVendaDialogOpeners>();

    // Three states: true lets the action go on, false refuses, and an empty value means the
    // guard's question was dismissed. The last two must both stop the action.
    std::optional<bool> guardAnswer = true;
    bool guardThrows = false;
    std::vector<TipoVenda> guardedTipos;
    QStringList pagamentos;
    std::deque<TryModifyVendaOutputStruct> pagamentoAnswers;
    // Null for most tests, in which case payments answer at once.
    std::unique_ptr<QPromise<void>> pending;
    QStringList persistidos;
    bool persistAccepts = true;
    std::vector<FinalizaCall> finalizados;
    // Read at each finish, so a test can have the first one refused and the retry accepted.
    TryBaseOutputStruct finalizaAnswer{{.success = true, .message = QStringLiteral("Venda finalizada com sucesso")}};
    // Left empty, any sale may be finished, even one with an amount still due; one test puts the
    // real check here.
    std::function<void(const VendaEntityStruct &)> canFinalize;
};

// The sale and the notice passed by the route wait for the first frame, and a second first frame,
// as after a rebuilt view, must not repeat the notice.
TEST_F(PagamentoInicioModelTest, theSaleAppearsAfterTheFirstFrameAndThePassedNoticeShowsOnce) {
    NotificationInfoStruct aviso({schema::TiposDeNotificacao::success, QStringLiteral("Pagamento confirmado"),
                                  QStringLiteral("Pagamento confirmado com sucesso")});
    auto model = make(venda(), TipoVenda::balcao, aviso);
    EXPECT_FALSE(model->hasVenda());
    EXPECT_EQ(model->clienteLabel(), QStringLiteral("Cliente"));
    // A key pressed before the sale is on screen must leave no trace: after the first frame the
    // amount still reads 0,00 and not 0,05.
    model->onClickInTecladoButton(QStringLiteral("5"));

    runTask(model->firstFrameAsync());
    EXPECT_TRUE(model->hasVenda());
    EXPECT_EQ(model->valorDigitado().formatted(), QStringLiteral("0,00"));
    EXPECT_EQ(model->valorDigitado().value(), 0);
    ASSERT_EQ(notifier.sheets, QStringList{QStringLiteral("Pagamento confirmado | Pagamento confirmado com sucesso")});
    EXPECT_EQ(notifier.heights.front(), 130);
    EXPECT_EQ(notifier.kinds.front(), schema::TiposDeNotificacao::success);

    runTask(model->firstFrameAsync());   // a rebuilt view
    EXPECT_EQ(notifier.sheets.size(), 1);

    // A sale without an id counts as no sale, even though the route did pass one.
    VendaEntityStruct semId = venda();
    semId.setId(QString());
    auto vazio = make(semId);
    runTask(vazio->firstFrameAsync());
    EXPECT_FALSE(vazio->hasVenda());
}

// Either source is enough to make it a table: the sale's own kind or the route's. The table number
// is trimmed and left out when empty.
TEST_F(PagamentoInicioModelTest, theTitleFollowsTheKindOfSaleAndTheTable) {
    struct Case {
        const char *tipoVenda;
        TipoVenda rota;
        const char *numeroMesa;
        const char *titulo;
    };
    // " 12 " becomes "Mesa 12" and an empty number gives plain "Mesa", with no trailing space.
    const Case cases[] = {
        {"mesa", TipoVenda::mesa, " 12 ", "Mesa 12"},
        {"mesa", TipoVenda::mesa, "", "Mesa"},
        {"balcao", TipoVenda::mesa, "7", "Mesa 7"},   // the route's kind alone makes it a table
        {"balcao", TipoVenda::balcao, "", "Balcão"},
    };
    for (const Case &c : cases) {
        VendaEntityStruct v = venda(QString::fromLatin1(c.tipoVenda));
        MesaInfoStruct mesa;
        mesa.setNumeroMesa(QString::fromLatin1(c.numeroMesa));
        v.setMesaInfo(mesa);
        auto model = make(v, c.rota);
        // The title has to be right while hasVenda() is still false, so it can't depend on the
        // sale having been handed over; otherwise the app bar would change its text on the first
        // frame.
        EXPECT_EQ(model->titulo(), QString::fromUtf8(c.titulo)) << c.numeroMesa << " before the first frame";
        runTask(model->firstFrameAsync());
        EXPECT_EQ(model->titulo(), QString::fromUtf8(c.titulo)) << c.numeroMesa;
    }
}

// Walks one model through three states: a sale with nothing but a cancelled payment, the same sale
// after a client is chosen and a valid payment counts, and dialogs closed without a result.
TEST_F(PagamentoInicioModelTest, theAppBarAndCardsShowTheClientTheChangeAndTheValidPayments) {
    VendaEntityStruct v = venda(QStringLiteral("balcao"), 30);
    v.setTotalPago(70);
    PagamentoEntityStruct cancelado;
    // The sale claims a total paid of 70, but its one payment is cancelled. The text must
    // therefore stay at "Total pago: " with no figure: it takes a valid payment to show the total.
    cancelado.setValor(70);
    cancelado.setCancelado(true);
    v.setPagamentos(std::vector<PagamentoEntityStruct>{cancelado});
    auto model = make(v);
    runTask(model->firstFrameAsync());
    EXPECT_EQ(model->clienteLabel(), QStringLiteral("Identificar Cliente"));
    EXPECT_FALSE(model->clienteDestacado());
    EXPECT_EQ(model->operadorNome(), QStringLiteral("Caixa"));
    EXPECT_EQ(model->primeiroCardTitulo(), QStringLiteral("A pagar"));
    EXPECT_EQ(model->primeiroCardValor(), QStringLiteral("30,00"));
    EXPECT_EQ(model->totalPagoText(), QStringLiteral("Total pago: "));

    // Copied from v, so it still has 30 unpaid. With a change set as well, the first card must
    // show the change and not the amount due.
    VendaEntityStruct comCliente = v;
    ClienteEntityStruct cliente;
    cliente.setId(QStringLiteral("c-1"));
    cliente.setNome(QStringLiteral("Maria"));
    comCliente.setCliente(cliente);
    PagamentoEntityStruct valido;
    valido.setValor(1250);
    comCliente.setPagamentos(std::vector<PagamentoEntityStruct>{cancelado, valido});
    comCliente.setTotalPago(1250);
    // Not what the payment would give (1250 - 100 = 1150): the card has to show the figure stored
    // in the sale. The value also covers the thousands separator and the cents, as "1.150,50".
    comCliente.setTroco(1150.5);
    // The sale in the result replaces the one held by the model; every label checked below is read
    // from that new sale.
    vendaDialogs->clienteResult = SalesActionReturnStruct({std::nullopt, comCliente});
    runTask(model->openClienteModalAsync());
    EXPECT_EQ(vendaDialogs->clienteDe, QStringList{QStringLiteral("venda-1")});
    EXPECT_EQ(model->clienteLabel(), QStringLiteral("Maria"));
    EXPECT_TRUE(model->clienteDestacado());
    EXPECT_EQ(model->primeiroCardTitulo(), QStringLiteral("Troco"));
    EXPECT_EQ(model->primeiroCardValor(), QStringLiteral("1.150,50"));
    EXPECT_EQ(model->totalPagoText(), QStringLiteral("Total pago: 1.250,00"));

    // Closing the client search or the document dialog without a result changes nothing.
    vendaDialogs->clienteResult.reset();
    runTask(model->openClienteModalAsync());
    runTask(model->openDocumentoCupomModalAsync());
    EXPECT_EQ(model->clienteLabel(), QStringLiteral("Maria"));
    VendaEntityStruct comDocumento = comCliente;
    comDocumento.setDocumentoCpfCnpj(QStringLiteral("98765432100"));
    vendaDialogs->documentoResult = comDocumento;
    runTask(model->openDocumentoCupomModalAsync());
    EXPECT_EQ(model->venda()->documentoCpfCnpj(), QStringLiteral("98765432100"));
}

// Cash moves to the front and the other means keep their order. A means without a name is labelled
// "Cartão de Crédito" whatever its fiscal form is: here it is the Pix one.
TEST_F(PagamentoInicioModelTest, cashComesFirstAndANamelessMeansReadsAsCreditCard) {
    auto model = make(venda());
    runTask(model->firstFrameAsync());
    const QVariantList meios = model->meios();
    ASSERT_EQ(meios.size(), 3);
    QStringList ordem;
    for (const QVariant &m : meios) ordem << m.toMap().value(QStringLiteral("nome")).toString();
    EXPECT_EQ(ordem, (QStringList{QStringLiteral("Dinheiro"), QStringLiteral("Crédito"), QStringLiteral("Cartão de Crédito")}));

    // The index counts in the list as shown, after cash has moved up: 0 is Dinheiro and 1 is
    // Crédito. In the order of the profile, 1 would be the nameless Pix.
    runTask(model->showMeioPagamentoInfoAsync(1));
    EXPECT_EQ(dialogs.informationals,
              QStringList{QStringLiteral("Informações meio de pagamento | Apelido: Crédito|Nome oficial: CARTAO_CREDITO")});

    // Without a last responsible user there is no profile to read, and the screen has to cope with
    // an empty list and an empty name.
    VendaEntityStruct semMeios = venda();
    semMeios.setUltimoResponsavel(std::nullopt);
    auto vazio = make(semMeios);
    runTask(vazio->firstFrameAsync());
    EXPECT_TRUE(vazio->meios().isEmpty());
    EXPECT_TRUE(vazio->operadorNome().isEmpty());
}

// Tells apart who said no. If the guard stops the tap, the action isn't called and the typed
// amount stays. Once the action has run, the amount is cleared, whether the payment was accepted
// or refused.
TEST_F(PagamentoInicioModelTest, aMeansTapRunsTheGuardThenTheActionAndAlwaysClearsTheSpinner) {
    // The change of 20 turns the first card's title into "Troco", which is how the loop below
    // recognises that the model took over the returned sale.
    VendaEntityStruct paga = venda(QStringLiteral("balcao"), 0);
    paga.setTroco(20);
    struct Case {
        const char *nome;
        std::optional<bool> guard;
        std::optional<TryModifyVendaOutputStruct> answer;
        QStringList sheets;
        QString digitadoDepois;
        bool vendaTrocada;
    };
    const Case cases[] = {
        {"guard refuses", false, std::nullopt, {}, QStringLiteral("1,20"), false},
        {"guard dismissed", std::nullopt, std::nullopt, {}, QStringLiteral("1,20"), false},
        {"paid", true, pago(paga), {}, QStringLiteral("0,00"), true},
        {"over-typed card", true,
         TryModifyVendaOutputStruct(false, QStringLiteral("Valor digitado maior que valor restante")),
         {QStringLiteral("Erro ao adicionar pagamento | Valor digitado maior que valor restante")}, QStringLiteral("0,00"),
         false},
    };
    for (const Case &c : cases) {
        notifier.sheets.clear();
        notifier.heights.clear();
        pagamentos.clear();
        guardAnswer = c.guard;
        // Queued just for the cases that reach the action. An answer left over from a refused
        // guard would be handed to the next case.
        if (c.answer) pagamentoAnswers.push_back(*c.answer);
        // The sale itself says balcao while the route says mesa, and the guard must be asked about
        // mesa.
        auto model = make(venda(), TipoVenda::mesa);
        runTask(model->firstFrameAsync());
        // Digits enter as cents from the right: 1 gives 0,01, then 2 gives 0,12, then 0 gives
        // 1,20, which reaches the action as 1.20.
        for (const char *d : {"1", "2", "0"}) model->onClickInTecladoButton(QString::fromLatin1(d));
        runTask(model->addPagamentoAsync(meio(QStringLiteral("m-cartao"), QStringLiteral("Crédito"),
                                              QStringLiteral("cartao_credito"))));
        EXPECT_EQ(guardedTipos.back(), TipoVenda::mesa) << c.nome;
        EXPECT_EQ(pagamentos.size(), c.answer ? 1 : 0) << c.nome;
        if (c.answer) {
            EXPECT_EQ(pagamentos.front(), QStringLiteral("m-cartao 1.20 por Caixa em venda-1")) << c.nome;
        }
        EXPECT_EQ(notifier.sheets, c.sheets) << c.nome;
        if (!c.sheets.isEmpty()) {
            EXPECT_EQ(notifier.heights.front(), 130) << c.nome;
        }
        EXPECT_EQ(model->valorDigitado().formatted(), c.digitadoDepois) << c.nome;
        EXPECT_EQ(model->primeiroCardTitulo(), c.vendaTrocada ? QStringLiteral("Troco") : QStringLiteral("A pagar"))
            << c.nome;
        EXPECT_TRUE(model->methodLoadingList().isEmpty()) << c.nome;
        // The stored output tells "the action ran" from "the guard stopped it": it is also set
        // when the payment was refused.
        EXPECT_EQ(model->novoPagamentoOutput().has_value(), c.answer.has_value()) << c.nome;
    }
}

// An exception from the guard takes another way than a refusal: it ends up in the notifier's
// failures instead of a sheet, the spinner is still removed, and the 0,09 typed stays for another
// try.
TEST_F(PagamentoInicioModelTest, aFailureEscapingTheGuardIsShownAndKeepsTheTypedAmount) {
    guardThrows = true;
    auto model = make(venda());
    runTask(model->firstFrameAsync());
    model->onClickInTecladoButton(QStringLiteral("9"));
    runTask(model->addPagamentoAsync(meio(QStringLiteral("m-pix"), QString(), QStringLiteral("pix"))));
    EXPECT_EQ(notifier.failures, QStringList{QStringLiteral("ConnectivityService is not initialized")});
    EXPECT_TRUE(model->methodLoadingList().isEmpty());
    EXPECT_EQ(model->valorDigitado().formatted(), QStringLiteral("0,09"));
    EXPECT_TRUE(pagamentos.isEmpty());
}

// While one payment is under way, neither another tap on a means nor a finish may start; otherwise
// the same sale could be paid twice or closed halfway.
TEST_F(PagamentoInicioModelTest, aSecondTapOrAFinishWhileAPaymentRunsIsIgnored) {
    pending = std::make_unique<QPromise<void>>();
    pending->start();
    pagamentoAnswers.push_back(pago(venda(QStringLiteral("balcao"), 0)));
    auto model = make(venda());
    runTask(model->firstFrameAsync());
    const MeioPagamentoEntityStruct pix = meio(QStringLiteral("m-pix"), QString(), QStringLiteral("pix"));
    // A QCoro task starts running when it is called. By the time this line returns, the guard has
    // answered and the payment is suspended on the pending promise, so the spinner for m-pix can
    // be checked right away.
    QCoro::Task<> first = model->addPagamentoAsync(pix);
    EXPECT_EQ(model->methodLoadingList(), QStringList{QStringLiteral("m-pix")});
    // This must return by itself: the promise is finished further down, so a second payment that
    // got through would wait here for something that can't happen yet.
    runTask(model->addPagamentoAsync(pix));
    // With an option prepared, a finish that slipped through would be recorded in finalizados;
    // without it the empty list would prove nothing.
    finalizaDialogs->opcao = FiscalOption::naoImprimir;
    runTask(model->finalizarAsync());
    EXPECT_EQ(pagamentos.size(), 1);
    EXPECT_TRUE(finalizados.empty());
    EXPECT_TRUE(finalizaDialogs->documentosIniciais.isEmpty());

    pending->finish();
    // Runs the first payment to its end after the promise is finished. The spinner and the sale
    // change during this step, so they are checked after it.
    runTask(std::move(first));
    EXPECT_TRUE(model->methodLoadingList().isEmpty());
    // The 0,00 comes from the returned sale; the sale the model started with had 100 to pay.
    EXPECT_EQ(model->primeiroCardValor(), QStringLiteral("0,00"));
}

TEST_F(PagamentoInicioModelTest, theRealPreCheckRefusesInTheWarningSheetAndOpensNothing) {
    VirtualTime relogio;
    // The real calls are built for their canFinalize alone. The payment, the document and the
    // finish remain the fixture's fakes, so finalizados still tells whether anything got past the
    // check.
    const PagamentoInicioCalls reais = pagamentoInicioCalls(dialogs, VendaActionsContext{nullptr, relogio}, {});
    canFinalize = reais.canFinalize;
    struct Case {
        VendaEntityStruct venda;
        const char *mensagem;
    };
    // A sale with no lines is refused for having no value, and one with a line but no payment for
    // being unpaid.
    const Case cases[] = {
        {test::vendaBalcaoCom({}), "Não é possível finalizar uma venda sem valor"},
        {test::vendaBalcaoCom({test::linha({})}), "Finalize o pagamento antes de concluir"},
    };
    for (const Case &c : cases) {
        notifier.sheets.clear();
        auto model = make(c.venda);
        runTask(model->firstFrameAsync());
        runTask(model->finalizarAsync());
        EXPECT_EQ(notifier.sheets, QStringList{QStringLiteral("Atenção | ") + QString::fromUtf8(c.mensagem)});
        EXPECT_EQ(notifier.kinds.back(), schema::TiposDeNotificacao::warn);
    }
    EXPECT_TRUE(finalizaDialogs->documentosIniciais.isEmpty());
    EXPECT_TRUE(finalizados.empty());

    guardAnswer = false;
    auto model = make(venda());
    runTask(model->firstFrameAsync());
    runTask(model->finalizarAsync());
    EXPECT_TRUE(finalizaDialogs->documentosIniciais.isEmpty());
}

// Follows a finish through the fiscal dialog, and for NF-e through the client dialog as well, to
// the action and on to the confirmation page. Closing the client dialog must leave both the action
// and the router untouched.
TEST_F(PagamentoInicioModelTest, theChosenOptionFinishesTheSaleAndLeavesForTheConfirmation) {
    struct Case {
        FiscalOption opcao;
        bool comCliente;
        std::size_t nfeAbertos;
        const char *clienteFinal;
    };
    const Case cases[] = {
        {FiscalOption::naoImprimir, false, 0, "-"},
        {FiscalOption::imprimir, false, 0, "-"},
        {FiscalOption::enviarNfe, true, 1, "Empresa"},
        {FiscalOption::enviarNfe, false, 1, nullptr},   // the NF-e dialog closed: nothing finished
    };
    // The fakes are shared by all the cases, so what they recorded and what they will answer is
    // reset on each turn. documentosIniciais is not cleared, which is why its last entry is the
    // one compared.
    for (const Case &c : cases) {
        finalizados.clear();
        router.replaced.clear();
        finalizaDialogs->nfeDe.clear();
        finalizaDialogs->opcao = c.opcao;
        finalizaDialogs->cliente.reset();
        if (c.comCliente) {
            ClienteEntityStruct cliente;
            cliente.setId(QStringLiteral("c-9"));
            cliente.setNome(QStringLiteral("Empresa"));
            finalizaDialogs->cliente = cliente;
        }
        // Nothing is left to pay, and both the sale and the route are of the table kind, which
        // must come back in the confirmation's query.
        auto model = make(venda(QStringLiteral("mesa"), 0), TipoVenda::mesa);
        runTask(model->firstFrameAsync());
        runTask(model->finalizarAsync());
        test::drainEvents();
        // The dialog opens with the document the sale already has, so the operator doesn't have to
        // type it again.
        EXPECT_EQ(finalizaDialogs->documentosIniciais.back(), QStringLiteral("12345678909"));
        ASSERT_EQ(finalizaDialogs->nfeDe.size(), c.nfeAbertos);
        if (c.nfeAbertos) {   // the sale as held before the dialog, without its client
            EXPECT_TRUE(finalizaDialogs->nfeDe.front().cliente().id().isEmpty());
        }
        if (!c.clienteFinal) {
            EXPECT_TRUE(finalizados.empty());
            EXPECT_TRUE(router.replaced.empty());
            continue;
        }
        // ASSERT leaves the test on a mismatch, so front() below isn't reached with an empty list.
        ASSERT_EQ(finalizados.size(), 1U);
        EXPECT_EQ(finalizados.front().option, c.opcao);
        EXPECT_EQ(finalizados.front().clienteNome, QString::fromLatin1(c.clienteFinal));
        ASSERT_EQ(router.replaced.size(), 1U);
        const test::FakeRouter::Navigation &nav = router.replaced.front();
        EXPECT_EQ(nav.name, QStringLiteral("ConfirmacaoVendaPage"));
        EXPECT_EQ(nav.query.value(QStringLiteral("tipoVenda")), QStringLiteral("mesa"));
        // The user travels inside the route as text. The id must be there for the next screen,
        // while the password must have been left out before the user was written to the query.
        EXPECT_TRUE(nav.query.value(QStringLiteral("responsavel")).contains(QStringLiteral("u-caixa")));
        EXPECT_FALSE(nav.query.value(QStringLiteral("responsavel")).contains(QStringLiteral("1234")));
        ASSERT_TRUE(nav.transition);
        EXPECT_EQ(nav.transition->transitionType, TransitionType::Fade);
        EXPECT_EQ(nav.transition->duration, std::chrono::milliseconds(200));
        EXPECT_TRUE(model->finalizaVendaOutput()->success());
    }
}

// What decides whether the page is left is the output's success flag, not whether it carries an
// error. The same model goes through a refusal, a retry and a further attempt, so the state kept
// between them is tested too.
TEST_F(PagamentoInicioModelTest, aRefusedFinishStaysAndAFailedReceiptStillLeavesWithAWarning) {
    finalizaDialogs->opcao = FiscalOption::naoImprimir;
    finalizaAnswer = TryBaseOutputStruct({.success = false, .message = QStringLiteral("Sem conexão")});
    auto model = make(venda(QStringLiteral("balcao"), 0));
    runTask(model->firstFrameAsync());
    runTask(model->finalizarAsync());
    test::drainEvents();
    EXPECT_EQ(notifier.sheets, QStringList{QStringLiteral("Erro ao finalizar venda | Sem conexão")});
    EXPECT_EQ(notifier.heights.back(), 160);
    EXPECT_TRUE(router.replaced.empty());
    // The sale must still be held after a refusal, as the retry below works on it.
    EXPECT_TRUE(model->hasVenda());

    // Retried, the sale closes but the receipt request fails: no error, on to the confirmation.
    notifier.sheets.clear();
    const QString aviso = QStringLiteral("Venda finalizada, mas a nota fiscal não foi solicitada: HTTP 500");
    finalizaAnswer = TryBaseOutputStruct({.success = true, .message = aviso});
    // Success and an error together mean that the sale is closed but its receipt was not
    // requested. The message is shown as a warning and not as a failed finish, and the page is
    // left all the same.
    finalizaAnswer.setError(std::make_exception_ptr(FiscalError(QStringLiteral("HTTP 500"))));
    runTask(model->finalizarAsync());
    test::drainEvents();
    ASSERT_EQ(router.replaced.size(), 1U);
    EXPECT_EQ(router.replaced.front().query.value(QStringLiteral("tipoVenda")), QStringLiteral("balcao"));
    EXPECT_EQ(notifier.sheets, QStringList{QStringLiteral("Atenção | ") + aviso});
    EXPECT_EQ(notifier.kinds.back(), schema::TiposDeNotificacao::warn);

    // The sale is closed: a further finish from the page still on screen is refused.
    EXPECT_FALSE(runTask(model->finalizarVenda(FiscalPayload{FiscalOption::naoImprimir, std::nullopt})));
    // The refused finish and the retry reached the action. The third attempt was stopped before
    // it, although the fake would have answered with success again.
    EXPECT_EQ(finalizados.size(), 2U);
}

// The text is trimmed before it is sent on, and the sale held by the model changes just when the
// action accepts. On any failure it keeps the document it had, 12345678909.
TEST_F(PagamentoInicioModelTest, theDocumentTypedInTheFiscalDialogIsAttachedOrRefused) {
    struct Case {
        const char *digitado;
        bool aceita;
        bool silent;
        bool esperado;
        const char *persistido;   // null: the action isn't called
        QStringList sheets;
        const char *documentoFinal;
    };
    // The two refusals differ in silent alone: the result is false in both, but the silent one
    // shows no sheet. "123" makes the action throw; that too ends as false without a sheet,
    // instead of an exception reaching the caller.
    const Case cases[] = {
        {"   ", true, false, true, "", {}, ""},   // emptied: the sale's document is taken off
        {" 52998224725 ", true, false, true, "52998224725", {}, "52998224725"},
        {"52998224725", false, false, false, "52998224725",
         {QStringLiteral("Atenção | Não foi possível atualizar CPF/CNPJ da venda")}, "12345678909"},
        {"52998224725", false, true, false, "52998224725", {}, "12345678909"},
        {"123", true, false, false, "123", {}, "12345678909"},   // invalid: the dialog warns, not the screen
    };
    for (const Case &c : cases) {
        notifier.sheets.clear();
        persistidos.clear();
        persistAccepts = c.aceita;
        // A new model for each case, so that each starts from the sale's original document.
        auto model = make(venda(QStringLiteral("balcao"), 0));
        runTask(model->firstFrameAsync());
        const bool ok = runTask(model->persistDocumentoFromFiscalModal(QString::fromLatin1(c.digitado), c.silent));
        EXPECT_EQ(ok, c.esperado) << c.digitado;
        EXPECT_EQ(persistidos, c.persistido ? QStringList{QString::fromLatin1(c.persistido)} : QStringList{})
            << c.digitado;
        EXPECT_EQ(notifier.sheets, c.sheets) << c.digitado;
        EXPECT_EQ(model->venda()->documentoCpfCnpj(), QString::fromLatin1(c.documentoFinal)) << c.digitado;
    }
}

// Going back replaces the page with the sale screen of the right kind and hands the sale over in
// the query, so that screen can go on with it.
TEST_F(PagamentoInicioModelTest, backReturnsToTheSaleScreenOfItsKind) {
    VendaEntityStruct mesa = venda(QStringLiteral("mesa"));
    MesaInfoStruct info;
    info.setNumeroMesa(QStringLiteral("12"));
    mesa.setMesaInfo(info);
    auto model = make(mesa, TipoVenda::mesa);
    runTask(model->firstFrameAsync());
    model->voltar();
    ASSERT_EQ(router.replaced.size(), 1U);
    const auto &q = router.replaced.front().query;
    EXPECT_EQ(router.replaced.front().name, QStringLiteral("VendaMesa"));
    EXPECT_EQ(q.value(QStringLiteral("mesaNumber")), QStringLiteral("12"));
    // The key has to be present although its value is empty: the two checks together tell an empty
    // parameter from a missing one.
    EXPECT_TRUE(q.contains(QStringLiteral("mesaIdFromList")));
    EXPECT_TRUE(q.value(QStringLiteral("mesaIdFromList")).isEmpty());
    EXPECT_EQ(q.value(QStringLiteral("existentMesa")), QStringLiteral("true"));
    EXPECT_TRUE(q.value(QStringLiteral("fromContext")).contains(QStringLiteral("venda-1")));
    EXPECT_FALSE(q.value(QStringLiteral("usuarioPdv")).contains(QStringLiteral("1234")));

    auto balcao = make(venda());
    runTask(balcao->firstFrameAsync());
    balcao->voltar();
    // Both models share the fixture's router, so the second navigation is added to the first and
    // is read from the back.
    ASSERT_EQ(router.replaced.size(), 2U);
    const auto &b = router.replaced.back().query;
    EXPECT_EQ(router.replaced.back().name, QStringLiteral("VendaBalcao"));
    EXPECT_EQ(b.value(QStringLiteral("existentVenda")), QStringLiteral("true"));
    EXPECT_TRUE(b.value(QStringLiteral("existentVendaContext")).contains(QStringLiteral("venda-1")));
    EXPECT_TRUE(b.value(QStringLiteral("usuarioPdv")).contains(QStringLiteral("u-caixa")));
}

// The sizes are a pure function of the width, tested as a static call without a window.
TEST_F(PagamentoInicioModelTest, theNarrowLayoutSizesFollowTheWidth) {
    struct Case {
        double width;
        double cardMargin, stripMargin, totaisHeight, valorHeight, meiosHeight, meioWidth;
    };
    // The widths sit around the steps. From 349 to 350 the card margin goes from 5 to 10 and the
    // totals shrink from 94 to 90; at 387 the totals are back at 94 and the amount and means rows
    // are taller. From 766 to 767 the margins become 16 and each means widens from 100 to 105; at
    // 1040 the margins are 300, which keeps the content in a central column.
    const Case cases[] = {{349, 5, 5, 94, 55, 75, 100},     {350, 10, 5, 90, 55, 75, 100},
                          {387, 10, 5, 94, 60, 80, 100},    {766, 10, 5, 94, 60, 80, 100},
                          {767, 16, 16, 94, 70, 90, 105},   {1040, 300, 300, 94, 70, 90, 105}};
    for (const Case &c : cases) {
        const QVariantMap s = PagamentoInicioModel::narrowSizes(c.width);
        EXPECT_EQ(s.value(QStringLiteral("cardMargin")).toDouble(), c.cardMargin) << c.width;
        EXPECT_EQ(s.value(QStringLiteral("stripMargin")).toDouble(), c.stripMargin) << c.width;
        EXPECT_EQ(s.value(QStringLiteral("totaisHeight")).toDouble(), c.totaisHeight) << c.width;
        EXPECT_EQ(s.value(QStringLiteral("valorHeight")).toDouble(), c.valorHeight) << c.width;
        EXPECT_EQ(s.value(QStringLiteral("meiosHeight")).toDouble(), c.meiosHeight) << c.width;
        EXPECT_EQ(s.value(QStringLiteral("meioWidth")).toDouble(), c.meioWidth) << c.width;
    }
}

// Time is virtual, so the half second is checked to the millisecond without waiting. With no kind
// of sale known, there is nowhere to go and the page stays.
TEST(ConfirmacaoVendaPageModelTest, leavesForTheNextSaleOfItsKindHalfASecondAfterTheFirstFrame) {
    UsuarioPdvEntityStruct responsavel = operador({});
    struct Case {
        std::optional<TipoVenda> tipo;
        bool comResponsavel;
        const char *destino;   // null: stays
    };
    const Case cases[] = {
        {TipoVenda::balcao, true, "VendaBalcao"},
        {TipoVenda::mesa, true, "AbrirMesas"},
        {TipoVenda::mesa, false, "AbrirMesas"},
        {std::nullopt, true, nullptr},
    };
    for (const Case &c : cases) {
        test::FakeRouter router;
        VirtualTime time;
        // The conditional needs one type for both branches, so the user is wrapped in its optional
        // before it meets nullopt.
        ConfirmacaoVendaPageModel model(router, time,
                                        {c.comResponsavel ? OptionalUsuario(responsavel) : std::nullopt, c.tipo});
        // Called twice, as after a rebuilt view. The check for exactly one navigation below shows
        // that the second call doesn't start another departure.
        model.firstFrame();
        model.firstFrame();
        // At 499 ms nothing may have happened yet; the one millisecond added next brings the clock
        // to 500 and triggers the departure.
        time.advance(std::chrono::milliseconds(499));
        EXPECT_TRUE(router.replaced.empty());
        time.advance(std::chrono::milliseconds(1));
        if (!c.destino) {
            EXPECT_TRUE(router.replaced.empty());
            continue;
        }
        ASSERT_EQ(router.replaced.size(), 1U) << c.destino;
        EXPECT_EQ(router.replaced.front().name, QString::fromLatin1(c.destino));
        const auto &q = router.replaced.front().query;
        // A missing user is left out of the query altogether and not sent as an empty value.
        EXPECT_EQ(q.contains(QStringLiteral("usuarioPdv")), c.comResponsavel) << c.destino;
        if (c.comResponsavel) {
            EXPECT_TRUE(q.value(QStringLiteral("usuarioPdv")).contains(QStringLiteral("u-caixa")));
            EXPECT_FALSE(q.value(QStringLiteral("usuarioPdv")).contains(QStringLiteral("1234")));
        }
    }

    // A page left before the wait ends navigates nowhere.
    test::FakeRouter router;
    VirtualTime time;
    {
        // The inner scope destroys the model while its wait is still running. The router and the
        // clock live on, so a callback that had not been cancelled would fire on the advance to
        // 600 ms and show up as a navigation.
        ConfirmacaoVendaPageModel model(router, time, {responsavel, TipoVenda::balcao});
        model.firstFrame();
    }
    time.advance(std::chrono::milliseconds(600));
    EXPECT_TRUE(router.replaced.empty());
}

// Drives the same fakes through the real QML page: input goes in as mouse and key events, and the
// results are read both from the visible items and from the fixture's records.
class PagamentoInicioViewTest : public PagamentoInicioModelTest {
protected:
    void SetUp() override {
        test::useMaterialStyle();
        loadBundledFonts();
    }
    // The window is destroyed before the warnings are read, so those raised while the page is torn
    // down count too. Any QML warning fails the test, even if all its checks passed.
    void TearDown() override {
        window.reset();
        for (const QString &w : host.warnings()) ADD_FAILURE() << w.toStdString();
    }
    // Wraps the content in a Window of the given size and returns its content item, or null if the
    // QML could not be created, so callers assert on the result. The content reaches the C++ model
    // through the window's property named model, as in "pageModel: model".
    QQuickItem *show(int width, int height, const QByteArray &content, QObject *model) {
        const QByteArray qml = QByteArrayLiteral("import QtQuick\nimport Pdv\nWindow { visible: true; width: ") +
                               QByteArray::number(width) + "; height: " + QByteArray::number(height) +
                               "\n    property var model: null\n" + content + "\n}\n";
        window = host.create(qml, {{QStringLiteral("model"), QVariant::fromValue(model)}});
        if (!window) return nullptr;
        (void)QTest::qWaitForWindowExposed(qobject_cast<QQuickWindow *>(window.get()));
        // Events queued by showing the window are run before returning; the callers count on the
        // page having passed its first frame, as they assert hasVenda() straight away.
        test::drainEvents();
        return qobject_cast<QQuickWindow *>(window.get())->contentItem();
    }
    // Looks the item up afresh from the window's root on each call, so a test doesn't hold on to
    // an item that an update has replaced. A hidden item is reported as null, just like a missing
    // one.
    QQuickItem *named(const char *name) const {
        auto *w = qobject_cast<QQuickWindow *>(window.get());
        if (!w) return nullptr;
        return within(w->contentItem(), name);
    }
    // Searches depth first and returns the first match. In Qt Quick an item inside a hidden parent
    // is itself not visible, so nothing in the layout that isn't shown can match, even if both
    // layouts use the same object names.
    static QQuickItem *within(QQuickItem *item, const char *name) {
        if (!item) return nullptr;
        if (item->objectName() == QLatin1String(name) && item->isVisible()) return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = within(child, name)) return found;
        }
        return nullptr;
    }
    // Collects the text of each visible item in tree order, parents before children. A control and
    // the label inside it may both carry the same text, so the tests ask whether a text is
    // contained and don't compare whole lists.
    static QStringList texts(QQuickItem *item) {
        QStringList out;
        if (!item || !item->isVisible()) return out;
        const QVariant text = item->property("text");
        if (text.isValid() && !text.toString().isEmpty()) out << text.toString();
        for (QQuickItem *child : item->childItems()) out << texts(child);
        return out;
    }
    // Clicks at the item's centre in window coordinates, so the event takes the normal route
    // through the scene: an item that is covered or lies outside the window won't get it. The item
    // must not be null; callers check that first.
    void tap(QQuickItem *item) {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(qobject_cast<QQuickWindow *>(window.get()), Qt::LeftButton, {}, centre.toPoint());
        test::drainEvents();
    }

    test::QmlTestHost host;
    // Declared after host, so it is destroyed first if a test ends with the window still open.
    std::unique_ptr<QObject> window;
};

TEST_F(PagamentoInicioViewTest, bothLayoutsShowTheSaleAndAMeansTapPays) {
    struct Layout {
        int width, height;
        const char *shown;
        const char *hidden;
    };
    // One size for each layout: 1024 wide must show the wide one and 400 the narrow one, with the
    // other hidden.
    for (const Layout &l : {Layout{1024, 600, "layoutLargo", "layoutEstreito"}, Layout{400, 800, "layoutEstreito", "layoutLargo"}}) {
        pagamentos.clear();
        VendaEntityStruct paga = venda(QStringLiteral("balcao"), 0);
        paga.setTroco(20);
        // Each turn makes one payment and needs its own queued answer.
        pagamentoAnswers.push_back(pago(paga));
        auto model = make(venda());
        const QByteArray page = R"(PagamentoInicioWidget { anchors.fill: parent; pageModel: model })";
        ASSERT_NE(show(l.width, l.height, page, model.get()), nullptr) << l.width;
        ASSERT_TRUE(model->hasVenda()) << "the first frame hands the sale over";
        EXPECT_NE(named(l.shown), nullptr) << l.width;
        EXPECT_EQ(named(l.hidden), nullptr) << l.width;
        QQuickItem *layout = named(l.shown);
        const QStringList shown = texts(layout);
        EXPECT_TRUE(shown.contains(QStringLiteral("A pagar"))) << shown.join(u'|').toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("100,00"))) << shown.join(u'|').toStdString();
        EXPECT_TRUE(texts(named("pagamentoAppBar")).contains(QStringLiteral("Balcão")));

        QQuickItem *dinheiro = within(layout, "meio_m-dinheiro");
        ASSERT_NE(dinheiro, nullptr) << l.width;
        tap(dinheiro);
        // No amount was typed, and the tap still goes through: the model hands 0.00 to the action
        // instead of blocking it.
        EXPECT_EQ(pagamentos, QStringList{QStringLiteral("m-dinheiro 0.00 por Caixa em venda-1")}) << l.width;
        EXPECT_TRUE(texts(named(l.shown)).contains(QStringLiteral("Troco"))) << l.width;
        // The model is a local of this turn and is destroyed at its end. Closing the window first
        // keeps the page's bindings from outliving the model they read.
        window.reset();
    }
}

// At desktop sizes the amount cards must not take the keypad's height: a key squeezed to nothing can't be
// tapped, and only the keypad types the amount.
TEST_F(PagamentoInicioViewTest, desktopKeypadKeysAreTappableAndTypeTheAmount) {
    struct Size {
        int width, height;
    };
    // The names are the object names of the page's keys, looked up through named(), so a key that
    // exists but isn't visible fails as well.
    const char *const keys[] = {"tecla0", "tecla1", "tecla2", "tecla3", "tecla4", "tecla5",
                                "tecla6", "tecla7", "tecla8", "tecla9", "teclaApagar"};
    for (const Size &s : {Size{1366, 768}, Size{1920, 1080}}) {
        auto model = make(venda());
        const QByteArray page = R"(PagamentoInicioWidget { anchors.fill: parent; pageModel: model })";
        ASSERT_NE(show(s.width, s.height, page, model.get()), nullptr) << s.width;
        ASSERT_TRUE(model->hasVenda()) << s.width;
        const QRectF janela(0, 0, s.width, s.height);
        for (const char *name : keys) {
            QQuickItem *key = named(name);
            ASSERT_NE(key, nullptr) << s.width << " " << name;
            // Measured in window coordinates, because a key can have a fair size of its own and
            // still lie partly outside the window, which the last check in this loop would catch.
            const QRectF area = key->mapRectToScene(QRectF(0, 0, key->width(), key->height()));
            EXPECT_GE(area.height(), 40) << s.width << " " << name;
            EXPECT_GE(area.width(), 40) << s.width << " " << name;
            EXPECT_TRUE(janela.contains(area)) << s.width << " " << name;
        }

        // Entered as cents: 3 gives 0,03, and the four zeros take it through 0,30, 3,00 and 30,00
        // to 300,00. Every key was found in the loop above, so none of these lookups is null.
        for (const char *name : {"tecla3", "tecla0", "tecla0", "tecla0", "tecla0"}) tap(named(name));
        EXPECT_TRUE(texts(named("valorCard")).contains(QStringLiteral("300,00")))
            << s.width << " " << texts(named("valorCard")).join(u'|').toStdString();
        EXPECT_DOUBLE_EQ(model->valorDigitado().value(), 300) << s.width;
        window.reset();
    }
}

// The amount typed as a cashier types it on the keyboard: digits as cents, the comma for the reais, Backspace;
// a tap on a means leaves the keys with the keypad, and Enter is the bar's finish.
TEST_F(PagamentoInicioViewTest, thePhysicalKeyboardTypesTheAmountAndEnterFinishes) {
    struct Tecla {
        Qt::Key key;
        const char *valor;
    };
    // The rows are one continuous session, each expected value building on the keys before it, so
    // inserting or moving a row changes what follows. A comma turns 12,65 into 1.265,00 because
    // the typed digits 1265 become whole reais; a third digit of cents is ignored. Once the cents
    // are gone, one more Backspace removes the comma itself and gives 12,65 again. The period
    // works like the comma, and a second separator does nothing.
    const std::vector<Tecla> teclas = {
        {Qt::Key_1, "0,01"}, {Qt::Key_2, "0,12"}, {Qt::Key_6, "1,26"}, {Qt::Key_5, "12,65"}, {Qt::Key_9, "126,59"},
        {Qt::Key_Backspace, "12,65"},
        // The comma: what was typed is the reais, then two digits of cents at most.
        {Qt::Key_Comma, "1.265,00"}, {Qt::Key_3, "1.265,30"}, {Qt::Key_4, "1.265,34"}, {Qt::Key_7, "1.265,34"},
        {Qt::Key_Backspace, "1.265,30"}, {Qt::Key_Backspace, "1.265,00"},
        // Without the comma the digits are cents again.
        {Qt::Key_Backspace, "12,65"}, {Qt::Key_Period, "1.265,00"}, {Qt::Key_Comma, "1.265,00"},
    };
    for (const auto &[width, height] : {std::pair{1366, 768}, std::pair{1920, 1080}, std::pair{400, 800}}) {
        SCOPED_TRACE(width);
        pagamentos.clear();
        // Emptied on each turn, so the wait for one opening at the end counts the finish made at
        // this size.
        finalizaDialogs->documentosIniciais.clear();
        // The returned sale still has 100 to pay. No pre-check is set in this test, so Enter can
        // open the fiscal dialog all the same.
        pagamentoAnswers.push_back(pago(venda()));
        auto model = make(venda());
        const QByteArray page = R"(PagamentoInicioWidget { anchors.fill: parent; pageModel: model })";
        ASSERT_NE(show(width, height, page, model.get()), nullptr);
        ASSERT_TRUE(model->hasVenda());
        auto *janela = qobject_cast<QQuickWindow *>(window.get());
        // Key events go to the item that has the focus, so the first digits would be lost if they
        // were sent before the keypad has it. The name is looked up again on every poll because
        // the keypad may not exist yet.
        ASSERT_TRUE(QTest::qWaitFor([&] { return named("tecladoPagamento") && named("tecladoPagamento")->hasActiveFocus(); },
                                    15'000));
        for (const Tecla &t : teclas) {
            QTest::keyClick(janela, t.key);
            test::drainEvents();
            EXPECT_EQ(model->valorDigitadoText(), QString::fromLatin1(t.valor)) << t.key;
        }
        EXPECT_TRUE(texts(named("valorCard")).contains(QStringLiteral("1.265,00")))
            << texts(named("valorCard")).join(u'|').toStdString();

        // A means tapped pays what was typed; the keys still reach the keypad afterwards.
        QQuickItem *dinheiro = named("meio_m-dinheiro");
        ASSERT_NE(dinheiro, nullptr);
        tap(dinheiro);
        EXPECT_EQ(pagamentos, QStringList{QStringLiteral("m-dinheiro 1265.00 por Caixa em venda-1")});
        EXPECT_EQ(model->valorDigitadoText(), QStringLiteral("0,00"));
        // Sent as a key of the numeric pad, which carries its own modifier and has to type like
        // the main row. The 0,07 also shows that the click on the means did not keep the focus
        // away from the keypad.
        QTest::keyClick(janela, Qt::Key_7, Qt::KeypadModifier);
        test::drainEvents();
        EXPECT_EQ(model->valorDigitadoText(), QStringLiteral("0,07"));

        QTest::keyClick(janela, Qt::Key_Return);
        // No option is prepared, so the fake dialog closes at once; its opening is the evidence
        // that Enter started the finish.
        EXPECT_TRUE(QTest::qWaitFor([&] { return finalizaDialogs->documentosIniciais.size() == 1; }, 15'000))
            << "Enter não finalizou";
        window.reset();
    }
}

// Loading without warnings is checked in TearDown, which turns each QML warning into a failure.
TEST_F(PagamentoInicioViewTest, theConfirmationPageLoadsWithoutWarnings) {
    ConfirmacaoVendaPageModel model(router, time, {std::nullopt, TipoVenda::mesa});
    const QByteArray page = R"(ConfirmacaoVendaPageWidget { anchors.fill: parent; pageModel: model })";
    ASSERT_NE(show(400, 600, page, &model), nullptr);
    ASSERT_NE(named("confirmacaoCirculo"), nullptr);
    // Nothing in this test calls firstFrame, so the navigation at 500 ms shows that the page
    // itself starts the model's wait.
    time.advance(std::chrono::milliseconds(500));
    ASSERT_EQ(router.replaced.size(), 1U);
    EXPECT_EQ(router.replaced.front().name, QStringLiteral("AbrirMesas"));
}

} // namespace
} // namespace pdv::pagamento_inicio_test
