// The fiscal dialogs as their models see them: the opener's callbacks, the client search and form
// scripted, the notification sheet faked.
#include "components/cancelar_nota_modal/cancelar_nota_modal_model.h"
#include "components/corrigir_nota_modal/corrigir_nota_modal_model.h"
#include "components/fiscal_actions_modal/fiscal_actions_modal_model.h"
#include "components/fiscal_options_modal/fiscal_options_modal_model.h"
#include "components/nfe_cpf_cnpj_modal/nfe_cpf_cnpj_modal_model.h"
#include "fakes/fake_dialogs.h"
#include "shared/errors/errors.h"
#include "shared/async/virtual_time.h"
#include "support/run_task.h"
#include "unit/app_kit/actions/venda_actions_fixture.h"

#include <QPromise>
#include <QTest>
#include <gtest/gtest.h>

#include <QCoro/QCoroFuture>

#include <deque>

namespace pdv::test::fiscal_dialogs {
namespace {

// Both documents are written with their mask. The tests expect this form where the field shows or
// stores a document, and the bare digits 52998224725 and 11222333000181 where the NF-e
// confirmation hands it over.
const QString kCpfValido = QStringLiteral("529.982.247-25");
const QString kCnpjValido = QStringLiteral("11.222.333/0001-81");

// Takes the place of the error sheet and keeps the messages in order. A test that expects a
// refusal to be shown elsewhere can check that this list stayed empty.
class FiscalFailureRecorder final : public ActionFailureReporter {
public:
    void reportActionFailure(const QString &message) override { failures << message; }
    QStringList failures;
};

ClienteEntityStruct cliente(const QString &id, const QString &nome, const QString &cpf = {}, const QString &cnpj = {}) {
    ClienteEntityStruct::Fields f;
    f.id = id;
    f.nome = nome;
    // An empty argument leaves the document unset instead of storing an empty text, so the client
    // really has none.
    if (!cpf.isEmpty()) f.cpf = cpf;
    if (!cnpj.isEmpty()) f.cnpj = cnpj;
    return ClienteEntityStruct(f);
}

VendaEntityStruct venda(const QString &id, std::optional<ClienteEntityStruct> comCliente = std::nullopt) {
    VendaEntityStruct v;
    v.setId(id);
    v.setCliente(std::move(comCliente));
    return v;
}

// The search answers with a whole sale, not with a client: the chosen client travels on the
// updated sale, and the dialog has to take it from there.
SalesActionReturnStruct escolhaDe(const ClienteEntityStruct &escolhido) {
    SalesActionReturnStruct r;
    r.setUpdatedVenda(venda(QStringLiteral("v-1"), escolhido));
    return r;
}

// The client search and form, answering from queues; an empty queue answers none.
struct ScriptedClientes {
    // An entry may itself be none, which stands for a search closed without a choice. It differs
    // from an empty queue only in that it is used up, so refusals and answers can be put in a set
    // order.
    std::deque<std::optional<SalesActionReturnStruct>> pesquisas;
    std::deque<std::optional<ClienteEntityStruct>> edicoes;
    QStringList editados;   // the ids handed to the form
    bool pesquisaFalha = false;

    // The services hold a pointer to this object, so it must outlive the model that gets them. The
    // queues can be filled after the model is built, because they are read when a service is
    // called.
    ClienteEscolhaServices services() {
        ClienteEscolhaServices s;
        s.pesquisar = [this](std::optional<VendaEntityStruct>) -> QCoro::Task<std::optional<SalesActionReturnStruct>> {
            // The failure comes before the queue is touched, so a failing search uses up no
            // answer.
            if (pesquisaFalha) throw ApiError(QStringLiteral("Busca indisponível"));
            std::optional<SalesActionReturnStruct> r;
            if (!pesquisas.empty()) {
                r = pesquisas.front();
                pesquisas.pop_front();
            }
            co_return r;
        };
        s.editar = [this](ClienteEntityStruct atual) -> QCoro::Task<std::optional<ClienteEntityStruct>> {
            // The id is noted before the answer is known, so a form that is opened and then
            // cancelled counts as well.
            editados << atual.id();
            std::optional<ClienteEntityStruct> r;
            if (!edicoes.empty()) {
                r = edicoes.front();
                edicoes.pop_front();
            }
            co_return r;
        };
        return s;
    }
};

// ---- Fiscal options ----

struct PersistCall {
    QString documento;
    // False for a tap on an option, which reports problems, and true when the field is merely
    // left, which does not.
    bool silent;
};

class FiscalOptionsTest : public ::testing::Test {
public:
    // Builds the dialog with callbacks that write to the fixture's lists. The behaviour flags are
    // read at each call, so a test can change them between two taps on the same model.
    std::unique_ptr<FiscalOptionsModalModel> make(bool fiscalAtivo, const QString &documento) {
        FiscalOptionsModalModel::Options o;
        o.documento = documento;
        o.onOptionSelected = [this](FiscalOption opcao) -> QCoro::Task<> {
            // The option is recorded before the failure is thrown, so the list tells that the
            // continuation was reached and not that it succeeded.
            escolhidas.push_back(opcao);
            if (continuacaoFalha) throw ApiError(QStringLiteral("Falha ao finalizar"));
            co_return;
        };
        o.persist = [this](QString texto, bool silent) -> QCoro::Task<bool> {
            // The call is recorded first, whatever happens next. Then the failure flag wins over a
            // pending promise, and a pending promise over the fixed answer.
            persistidos.push_back({texto, silent});
            if (persistFalha) throw ApiError(QStringLiteral("Banco indisponível"));
            if (persistPendente) {
                QFuture<bool> espera = persistPendente->future();
                const bool r = co_await espera;
                co_return r;
            }
            co_return persistResposta;
        };
        return std::make_unique<FiscalOptionsModalModel>(std::move(o), fiscalAtivo, notifier, reporter);
    }

    FakeNotifier notifier;
    FiscalFailureRecorder reporter;
    std::vector<FiscalOption> escolhidas;
    std::vector<PersistCall> persistidos;
    // False is a store that declines without an exception. The dialog treats this differently from
    // persistFalha: the first gives the warning sheet, the second goes to the failure reporter.
    bool persistResposta = true;
    bool persistFalha = false;
    bool continuacaoFalha = false;
    // When set, the store does not finish until the test completes the promise, which holds the
    // dialog in its busy state.
    std::optional<QPromise<bool>> persistPendente;
};

QStringList titulos(const QVariantList &opcoes) {
    QStringList out;
    for (const QVariant &o : opcoes) out << o.toMap().value(QStringLiteral("titulo")).toString();
    return out;
}

TEST_F(FiscalOptionsTest, theNfeOptionAndTheFieldExistOnlyWithTheFiscalMode) {
    EXPECT_EQ(titulos(make(false, {})->opcoes()), (QStringList{"Não Imprimir", "Imprimir"}));
    EXPECT_FALSE(make(false, {})->fiscalAtivo());
    EXPECT_EQ(titulos(make(true, {})->opcoes()), (QStringList{"Não Imprimir", "Imprimir", "Enviar para NFe"}));
    // A tap on the NF-e option that slips past a dialog without it goes nowhere.
    auto off = make(false, {});
    // The call names the option directly, as the list of a dialog without the fiscal mode does not
    // offer it. The model must check the mode itself and not rely on the view.
    runTask(off->selecionarAsync(FiscalOption::enviarNfe));
    EXPECT_TRUE(escolhidas.empty());
}

// One tap with its expected outcome. passes and fieldError are separate because a store that
// declines stops the option without marking the field, as the document itself is valid.
struct TapCase {
    const char *name;
    bool fiscalAtivo;
    QString documento;
    bool persistResposta;
    FiscalOption opcao;
    bool passes;
    bool fieldError;
    int persists;
};

TEST_F(FiscalOptionsTest, aTapValidatesAndStoresTheDocumentBeforeTheOptionGoesOn) {
    const TapCase cases[] = {
        // An empty field is the way to say "no document": the sale is told to hold none.
        {"fiscal off, no document", false, {}, true, FiscalOption::naoImprimir, true, false, 1},
        {"fiscal on, empty document", true, QStringLiteral("   "), true, FiscalOption::enviarNfe, true, false, 1},
        {"three digits", true, QStringLiteral("123"), true, FiscalOption::imprimir, false, true, 0},
        {"valid CPF stored", true, kCpfValido, true, FiscalOption::imprimir, true, false, 1},
        {"valid CNPJ, store refused", true, kCnpjValido, false, FiscalOption::naoImprimir, false, false, 1},
        // With the mode off the field is hidden, yet the sale's stored document is still checked.
        {"fiscal off, bad stored document", false, QStringLiteral("123"), true, FiscalOption::imprimir, false, true, 0},
    };
    for (const TapCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The lists and the notifier belong to the fixture and last through the loop, so each row
        // starts by emptying them. The model is new for each row.
        escolhidas.clear();
        persistidos.clear();
        notifier.sheets.clear();
        notifier.kinds.clear();
        notifier.heights.clear();
        persistResposta = c.persistResposta;
        auto model = make(c.fiscalAtivo, c.documento);
        runTask(model->selecionarAsync(c.opcao));

        EXPECT_EQ(escolhidas, c.passes ? std::vector<FiscalOption>{c.opcao} : std::vector<FiscalOption>{});
        // The count is asserted first because the next lines read the first entry. It also shows
        // that an invalid document stops before the store, with 0 calls.
        ASSERT_EQ(int(persistidos.size()), c.persists);
        if (c.persists) {
            // Only the outer blanks are removed: three blanks are stored as an empty text, while a
            // valid CPF keeps its dots and dash.
            EXPECT_EQ(persistidos[0].documento, c.documento.trimmed());
            EXPECT_FALSE(persistidos[0].silent);
        }
        EXPECT_EQ(!model->documento()->errorText().isEmpty(), c.fieldError);
        if (c.passes) {
            EXPECT_TRUE(notifier.sheets.isEmpty());
        } else {
            // The same sheet serves an invalid document and a store that declined. Asserting the
            // whole list also rules out a second sheet for the same tap.
            ASSERT_EQ(notifier.sheets, QStringList{"Atenção | Informe um CPF/CNPJ válido antes de finalizar."});
            EXPECT_EQ(notifier.kinds[0], schema::TiposDeNotificacao::error);
            EXPECT_EQ(notifier.heights[0], 130.0);
        }
        // Neither outcome counts as a failure. The reporter is kept for exceptions, which this
        // table does not raise.
        EXPECT_TRUE(reporter.failures.isEmpty());
    }
}

TEST_F(FiscalOptionsTest, whileTheDocumentIsBeingStoredEverythingIsDisabledAndTapsAreDropped) {
    // The promise is started but has no result yet, so the first tap stays suspended inside the
    // store for as long as the test needs.
    persistPendente.emplace();
    persistPendente->start();
    auto model = make(true, kCpfValido);
    int busyChanges = 0;
    QObject::connect(model.get(), &FiscalOptionsModalModel::busyChanged, [&busyChanges] { ++busyChanges; });

    bool done = false;
    // The model and the flag are passed as parameters and not captured: the closure is a temporary
    // that is gone after this statement, while the parameters live in the coroutine's frame. The
    // task is kept in first so that it can finish later.
    auto first = [](FiscalOptionsModalModel &m, bool &d) -> QCoro::Task<> {
        QCoro::Task<> tocando = m.selecionarAsync(FiscalOption::imprimir);
        co_await std::move(tocando);
        d = true;
    }(*model, done);
    drainEvents();
    EXPECT_TRUE(model->busy());
    // This second tap returns at once instead of waiting for the store, or runTask could not
    // finish here. The lost focus that follows is dropped as well, and the store has still seen
    // one call.
    runTask(model->selecionarAsync(FiscalOption::naoImprimir));
    model->focoPerdido();
    drainEvents();
    EXPECT_EQ(persistidos.size(), 1U);

    // The result has to be added before finish, since the waiting coroutine reads it when it
    // resumes. It resumes through the event loop, hence the wait with a limit of three seconds.
    persistPendente->addResult(true);
    persistPendente->finish();
    EXPECT_TRUE(QTest::qWaitFor([&done] { return done; }, 3000));
    EXPECT_FALSE(model->busy());
    // One change when the store starts and one when all is done. The dropped tap and the dropped
    // blur caused no further signal.
    EXPECT_EQ(busyChanges, 2);
    EXPECT_EQ(escolhidas, std::vector<FiscalOption>{FiscalOption::imprimir});
}

TEST_F(FiscalOptionsTest, leavingTheFieldStoresQuietlyAndShowsNothingWhateverComesOfIt) {
    auto model = make(true, {});
    model->documento()->field()->setText(kCnpjValido);
    persistResposta = false;
    // Leaving the field is tried with a store that declines and then with one that throws. Neither
    // may disturb the operator, who has not asked for anything yet. The tap on an option is where
    // a problem is told.
    runTask(model->focoPerdidoAsync());
    persistFalha = true;
    runTask(model->focoPerdidoAsync());
    ASSERT_EQ(persistidos.size(), 2U);
    EXPECT_TRUE(persistidos[0].silent);
    EXPECT_TRUE(notifier.sheets.isEmpty());
    EXPECT_TRUE(reporter.failures.isEmpty());
    EXPECT_TRUE(escolhidas.empty());
    EXPECT_FALSE(model->busy());
}

TEST_F(FiscalOptionsTest, typingAgainClearsTheFieldsMessage) {
    auto model = make(true, QStringLiteral("123"));
    runTask(model->selecionarAsync(FiscalOption::imprimir));
    ASSERT_FALSE(model->documento()->errorText().isEmpty());
    // The new text is still incomplete, so the message goes because of the edit itself and not
    // because the document became valid.
    model->documento()->field()->setText(QStringLiteral("1234"));
    EXPECT_TRUE(model->documento()->errorText().isEmpty());
}

TEST_F(FiscalOptionsTest, aFailingStoreOrContinuationIsShownInTheErrorSheetAndClearsBusy) {
    persistFalha = true;
    auto model = make(true, kCpfValido);
    // The exception is caught inside the model: runTask returns normally, the reporter gets the
    // text, and the option does not go on.
    runTask(model->selecionarAsync(FiscalOption::imprimir));
    EXPECT_EQ(reporter.failures, QStringList{"Banco indisponível"});
    EXPECT_FALSE(model->busy());
    EXPECT_TRUE(escolhidas.empty());

    persistFalha = false;
    // Now the store works and the step after it fails. The same model is used again, which is
    // possible only because the first failure left it free.
    continuacaoFalha = true;
    runTask(model->selecionarAsync(FiscalOption::naoImprimir));
    EXPECT_EQ(reporter.failures, (QStringList{"Banco indisponível", "Falha ao finalizar"}));
    EXPECT_FALSE(model->busy());
}

// ---- NF-e client ----

struct NfeConfirmacao {
    QString digitos;
    QString clienteId;
    std::optional<QString> vendaClienteId;   // the client on the sale handed over; none without a sale
};

class NfeCpfCnpjTest : public ::testing::Test {
public:
    // Builds the dialog over an optional sale. Both the confirmation and the step that puts the
    // client on the sale are recorded, so their order and their absence can be checked.
    std::unique_ptr<NfeCpfCnpjModalModel> make(std::optional<VendaEntityStruct> v) {
        NfeCpfCnpjModalModel::Options o;
        o.venda = std::move(v);
        o.clientes = clientes.services();
        o.onConfirm = [this](QString digitos, ClienteEntityStruct c, std::optional<VendaEntityStruct> atualizada)
            -> QCoro::Task<> {
            // A confirmation without a sale is stored with none, which keeps it apart from a sale
            // whose client has an empty id.
            confirmacoes.push_back(
                {digitos, c.id(), atualizada ? std::optional<QString>(atualizada->cliente().id()) : std::nullopt});
            if (confirmFalha) throw ApiError(QStringLiteral("Emissão recusada"));
            co_return;
        };
        o.setCliente = [this](VendaEntityStruct alvo, std::optional<ClienteEntityStruct> c) -> QCoro::Task<VendaEntityStruct> {
            // The attempt is noted before it may fail. On success the client is put on the
            // function's own copy of the sale, so the dialog gets it only if it uses the sale
            // returned.
            vinculos << alvo.id();
            if (vinculoFalha) throw ValidationDomainError(QStringLiteral("Venda já finalizada"));
            alvo.setCliente(std::move(c));
            co_return alvo;
        };
        return std::make_unique<NfeCpfCnpjModalModel>(std::move(o), reporter);
    }

    ScriptedClientes clientes;
    FiscalFailureRecorder reporter;
    std::vector<NfeConfirmacao> confirmacoes;
    QStringList vinculos;
    bool vinculoFalha = false;
    bool confirmFalha = false;
};

const QString kSemCliente = QStringLiteral("Selecione um cliente para enviar a venda para NFe.");

TEST_F(NfeCpfCnpjTest, withoutAClientTheConfirmationIsRefusedAndNothingIsCalled) {
    // Three ways to lack a client: no sale, a sale without one, and a sale whose client has an
    // empty id. The last shows that a client object is not enough, as the confirmation needs its
    // id.
    for (const std::optional<VendaEntityStruct> &v :
         {std::optional<VendaEntityStruct>(), std::optional<VendaEntityStruct>(venda(QStringLiteral("v-1"))),
          std::optional<VendaEntityStruct>(venda(QStringLiteral("v-1"), cliente({}, QStringLiteral("Sem id"))))}) {
        auto model = make(v);
        EXPECT_EQ(model->clientes()->hasCliente(), v && v->hasCliente());
        runTask(model->confirmarAsync());
        EXPECT_EQ(model->errorText(), kSemCliente);
        EXPECT_FALSE(model->processing());
    }
    EXPECT_TRUE(confirmacoes.empty());
    EXPECT_TRUE(vinculos.isEmpty());
}

TEST_F(NfeCpfCnpjTest, theCnpjWinsOverTheCpfAndTheClientIsPutOnTheSaleFirst) {
    auto model = make(venda(QStringLiteral("v-1"),
                            cliente(QStringLiteral("c-1"), QStringLiteral("Ana"), kCpfValido, kCnpjValido)));
    EXPECT_TRUE(model->clientes()->hasCliente());
    runTask(model->confirmarAsync());
    ASSERT_EQ(confirmacoes.size(), 1U);
    // The mask is gone from what is confirmed, and of the two documents the CNPJ is the one sent.
    EXPECT_EQ(confirmacoes[0].digitos, QStringLiteral("11222333000181"));
    EXPECT_EQ(confirmacoes[0].clienteId, QStringLiteral("c-1"));
    // The client id is read from the sale handed over. With the single entry in vinculos it shows
    // that the confirmation got the sale returned by setCliente.
    EXPECT_EQ(confirmacoes[0].vendaClienteId, QStringLiteral("c-1"));
    EXPECT_EQ(vinculos, QStringList{"v-1"});
    EXPECT_FALSE(model->processing());
    EXPECT_TRUE(model->errorText().isEmpty());
}

TEST_F(NfeCpfCnpjTest, thePickerIsHeededOnlyForANamedClient) {
    auto model = make(std::nullopt);
    // Confirming first puts the message in place, so the steps below can show which search answers
    // leave it there and which one removes it.
    runTask(model->confirmarAsync());
    ASSERT_EQ(model->errorText(), kSemCliente);

    // The first search is closed without a choice and the second brings a client with an id and a
    // CPF but no name. Both are ignored. The third has a name and is taken, which fills the
    // document and clears the message.
    clientes.pesquisas = {std::nullopt, escolhaDe(cliente(QStringLiteral("c-0"), {}, kCpfValido)),
                          escolhaDe(cliente(QStringLiteral("c-2"), QStringLiteral("Bia"), kCpfValido))};
    runTask(model->clientes()->selecionarAsync());
    runTask(model->clientes()->selecionarAsync());
    EXPECT_FALSE(model->clientes()->cliente().has_value());
    EXPECT_EQ(model->errorText(), kSemCliente);

    runTask(model->clientes()->selecionarAsync());
    EXPECT_TRUE(model->clientes()->hasCliente());
    EXPECT_TRUE(model->errorText().isEmpty());
    EXPECT_EQ(model->documento()->text(), kCpfValido);

    // Without a sale nothing is put on one, and none is handed over.
    runTask(model->confirmarAsync());
    ASSERT_EQ(confirmacoes.size(), 1U);
    EXPECT_EQ(confirmacoes[0].digitos, QStringLiteral("52998224725"));
    EXPECT_FALSE(confirmacoes[0].vendaClienteId.has_value());
    EXPECT_TRUE(vinculos.isEmpty());
}

TEST_F(NfeCpfCnpjTest, removingTheClientEmptiesTheDocumentAndTheNextConfirmationFails) {
    auto model = make(venda(QStringLiteral("v-1"), cliente(QStringLiteral("c-1"), QStringLiteral("Ana"), kCpfValido)));
    ASSERT_EQ(model->documento()->text(), kCpfValido);
    // Removing the client must empty the document too, or the dialog would go on showing the CPF
    // of somebody who is no longer chosen.
    model->clientes()->remover();
    EXPECT_TRUE(model->documento()->text().isEmpty());
    EXPECT_FALSE(model->clientes()->hasCliente());
    runTask(model->confirmarAsync());
    EXPECT_EQ(model->errorText(), kSemCliente);
    EXPECT_TRUE(confirmacoes.empty());
}

TEST_F(NfeCpfCnpjTest, theFormEditsOnlyANamedClientAndItsSavedClientIsTaken) {
    auto model = make(venda(QStringLiteral("v-1"), cliente(QStringLiteral("c-1"), {})));
    // The client on the sale has an id but no name, so the form is not opened at all, as the empty
    // list of edited ids shows.
    runTask(model->clientes()->editarAsync());
    EXPECT_TRUE(clientes.editados.isEmpty());

    model->clientes()->setCliente(cliente(QStringLiteral("c-1"), QStringLiteral("Ana"), kCpfValido));
    // The first form is closed without saving and the second returns a client with a new name and
    // a CNPJ instead of the CPF. The name must stay "Ana" after the first and change after the
    // second.
    clientes.edicoes = {std::nullopt, cliente(QStringLiteral("c-1"), QStringLiteral("Ana Souza"), {}, kCnpjValido)};
    runTask(model->clientes()->editarAsync());
    EXPECT_EQ(model->clientes()->nome(), QStringLiteral("Ana"));
    runTask(model->clientes()->editarAsync());
    EXPECT_EQ(clientes.editados, (QStringList{"c-1", "c-1"}));
    EXPECT_EQ(model->clientes()->nome(), QStringLiteral("Ana Souza"));
    // The document shown follows the saved client: the old CPF is gone, because the new data has
    // none.
    EXPECT_EQ(model->documento()->text(), kCnpjValido);
}

// With the real sale action the confirmed sale carries the client, as the domain wrote it.
TEST_F(NfeCpfCnpjTest, theRealSaleActionPutsTheClientOnTheConfirmedSale) {
    // The sale action gets its time from this clock, which must outlive the model built below.
    VirtualTime relogio{utc("2026-03-10T16:00:00.000Z")};
    VendaEntityStruct balcao = vendaBalcaoCom({});
    balcao.setCliente(cliente(QStringLiteral("c-1"), QStringLiteral("Ana"), kCpfValido));
    // The options are filled in by hand because make would install the scripted setCliente, and
    // the real action is what this test is about.
    NfeCpfCnpjModalModel::Options o;
    o.venda = balcao;
    o.clientes = clientes.services();
    std::optional<VendaEntityStruct> confirmada;
    o.onConfirm = [&confirmada](QString, ClienteEntityStruct, std::optional<VendaEntityStruct> v) -> QCoro::Task<> {
        confirmada = std::move(v);
        co_return;
    };
    // This is the real action, so the sale passes through the domain and back. The checks on id
    // and name below make sure that neither the sale nor the client was exchanged on the way.
    o.setCliente = NfeCpfCnpjModalModel::vendaSetCliente(relogio);
    NfeCpfCnpjModalModel model(std::move(o), reporter);
    runTask(model.confirmarAsync());
    EXPECT_TRUE(model.errorText().isEmpty()) << model.errorText().toStdString();
    ASSERT_TRUE(confirmada.has_value());
    EXPECT_EQ(confirmada->id(), balcao.id());
    EXPECT_EQ(confirmada->cliente().id(), QStringLiteral("c-1"));
    EXPECT_EQ(confirmada->cliente().nome(), QStringLiteral("Ana"));
    EXPECT_TRUE(reporter.failures.isEmpty());
}

TEST_F(NfeCpfCnpjTest, aFailureToPutTheClientOnTheSaleShowsInTheBoxAndTheDialogStays) {
    vinculoFalha = true;
    auto model = make(venda(QStringLiteral("v-1"), cliente(QStringLiteral("c-1"), QStringLiteral("Ana"), kCpfValido)));
    runTask(model->confirmarAsync());
    // A validation error from this step is shown inside the dialog and not in the error sheet, so
    // the operator can choose another client. The confirmation is not called, as the sale does not
    // carry the client yet.
    EXPECT_EQ(model->errorText(), QStringLiteral("Venda já finalizada"));
    EXPECT_FALSE(model->processing());
    EXPECT_TRUE(confirmacoes.empty());
    EXPECT_TRUE(reporter.failures.isEmpty());
}

TEST_F(NfeCpfCnpjTest, aFailingContinuationOrSearchGoesToTheErrorSheet) {
    confirmFalha = true;
    auto model = make(venda(QStringLiteral("v-1"), cliente(QStringLiteral("c-1"), QStringLiteral("Ana"), kCpfValido)));
    runTask(model->confirmarAsync());
    // Here the client is already on the sale and the step after it fails, which goes to the
    // reporter and not to the dialog's own text.
    EXPECT_EQ(reporter.failures, QStringList{"Emissão recusada"});
    EXPECT_FALSE(model->processing());

    clientes.pesquisaFalha = true;
    runTask(model->clientes()->selecionarAsync());
    EXPECT_EQ(reporter.failures, (QStringList{"Emissão recusada", "Busca indisponível"}));
    EXPECT_FALSE(model->clientes()->busy());
    // A search that fails leaves the earlier choice in place and releases the busy state, so the
    // operator can try again.
    EXPECT_EQ(model->clientes()->nome(), QStringLiteral("Ana"));
}

TEST(ClienteEscolhaCard, theCardShowsFormattedDocumentsContactAndAddress) {
    FiscalFailureRecorder reporter;
    // No services are given, because the card only formats the client it is handed and opens
    // neither the search nor the form.
    ClienteEscolhaModel escolha({}, reporter, std::nullopt);
    // The documents go in as bare digits, so the masks expected below are added by the card. It
    // puts each document on a line of its own and joins phone and e-mail with a bullet.
    ClienteEntityStruct c = cliente(QStringLiteral("c-1"), QStringLiteral("Ana"), QStringLiteral("52998224725"),
                                    QStringLiteral("11222333000181"));
    c.setTelefone(QStringLiteral("(11) 99999-0000"));
    c.setEmail(QStringLiteral("ana@exemplo.com"));
    EnderecoEntityStruct::Fields e;
    e.rua = QStringLiteral("Rua A");
    e.numero = QStringLiteral("10");
    e.cidade = QStringLiteral("Santos");
    e.estado = QStringLiteral("SP");
    c.setEndereco(EnderecoEntityStruct(e));
    escolha.setCliente(c);
    EXPECT_EQ(escolha.documentos(), QStringLiteral("CPF: 529.982.247-25\nCNPJ: 11.222.333/0001-81"));
    EXPECT_EQ(escolha.contato(), QStringLiteral("(11) 99999-0000 • ana@exemplo.com"));
    EXPECT_EQ(escolha.endereco(), QStringLiteral("Rua A, 10, Santos/SP"));
}

// ---- Note actions ----

TEST(FiscalActionsModal, theThreeActionsAreOfferedInOrderAndPassTheirValue) {
    const QVariantList acoes = FiscalActionsModalModel::acoes();
    // The size is asserted first, as the loop reads the three entries by index.
    ASSERT_EQ(acoes.size(), 3);
    // The order of these rows is part of the check: entry i of the offered list is compared with
    // row i.
    const struct {
        const char *titulo;
        bool chevron;
        const char *cor;
        FiscalAction acao;
    } esperado[] = {{"Cancelar Nota Fiscal", false, "error", FiscalAction::cancelarNotaFiscal},
                    {"Corrigir Nota", true, "warning", FiscalAction::corrigirNota},
                    {"Imprimir NFCe", true, "primary", FiscalAction::imprimirNfce}};
    FiscalFailureRecorder reporter;
    std::vector<FiscalAction> recebidas;
    FiscalActionsModalModel model(
        [&recebidas](FiscalAction a) -> QCoro::Task<> {
            // The action is recorded before the printing one throws, so the loop can check all
            // three in the same way. The failure surfaces in the reporter after the loop.
            recebidas.push_back(a);
            if (a == FiscalAction::imprimirNfce) throw ApiError(QStringLiteral("Impressora offline"));
            co_return;
        },
        reporter);
    for (int i = 0; i < 3; ++i) {
        const QVariantMap m = acoes[i].toMap();
        EXPECT_EQ(m.value(QStringLiteral("titulo")).toString(), QString::fromUtf8(esperado[i].titulo));
        EXPECT_EQ(m.value(QStringLiteral("chevron")).toBool(), esperado[i].chevron);
        EXPECT_EQ(m.value(QStringLiteral("cor")).toString(), QString::fromLatin1(esperado[i].cor));
        // The value is taken from the entry and turned back into the enum, the way a list that
        // only knows the number has to do it. An entry with the wrong number would then fire
        // another action and fail the next check.
        runTask(model.acionarAsync(static_cast<FiscalAction>(m.value(QStringLiteral("acao")).toInt())));
        EXPECT_EQ(recebidas.back(), esperado[i].acao);
    }
    EXPECT_EQ(reporter.failures, QStringList{"Impressora offline"});
}

// ---- Cancellation ----

TEST(CancelarNotaModal, aMissingSaleOrBlankJustificationIsRefusedUnderTheField) {
    // A row expects either an error text or a call, with the side that does not apply left empty.
    // A sale without an id is treated like no sale, and a justification of spaces, tabs and line
    // breaks counts as empty.
    const struct {
        const char *name;
        std::optional<VendaEntityStruct> venda;
        QString texto;
        QString erro;
        QString enviado;
    } cases[] = {
        {"no sale", std::nullopt, QStringLiteral("Cliente desistiu"), QStringLiteral("Venda não encontrada"), {}},
        {"sale without id", venda({}), QStringLiteral("Cliente desistiu"), QStringLiteral("Venda não encontrada"), {}},
        {"blanks", venda(QStringLiteral("v-1")), QStringLiteral("  \n\t "), QStringLiteral("Justificativa é obrigatória"), {}},
        {"trimmed", venda(QStringLiteral("v-1")), QStringLiteral("  Erro de digitação \n"), {},
         QStringLiteral("v-1|Erro de digitação")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FiscalFailureRecorder reporter;
        QStringList enviados;
        CancelarNotaModalModel model(
            [&enviados](QString id, QString justificativa) -> QCoro::Task<> {
                // Id and text are joined into one string so that a single comparison covers both.
                // The trimmed row gives "v-1|Erro de digitação", with the inner spaces kept.
                enviados << id + u'|' + justificativa;
                co_return;
            },
            c.venda, reporter);
        model.justificativa()->setText(c.texto);
        runTask(model.confirmarAsync());
        EXPECT_EQ(model.errorText(), c.erro);
        EXPECT_EQ(enviados, c.enviado.isEmpty() ? QStringList{} : QStringList{c.enviado});
        // The flag has to be off after a refusal as well as after a sent cancellation.
        EXPECT_FALSE(model.processing());
    }
}

TEST(CancelarNotaModal, typingClearsTheErrorAndAFailingCallbackGoesToTheSheet) {
    FiscalFailureRecorder reporter;
    CancelarNotaModalModel model(
        [](QString, QString) -> QCoro::Task<> {
            throw ApiError(QStringLiteral("SEFAZ indisponível"));
            co_return;
        },
        venda(QStringLiteral("v-1")), reporter);
    // Nothing has been typed, so the first confirmation stops at the field. The callback would
    // throw if it were reached, and that would show up in the reporter.
    runTask(model.confirmarAsync());
    ASSERT_EQ(model.errorText(), QStringLiteral("Justificativa é obrigatória"));
    // A single letter clears the message and is also enough for the next confirmation to reach the
    // callback.
    model.justificativa()->setText(QStringLiteral("E"));
    EXPECT_TRUE(model.errorText().isEmpty());
    runTask(model.confirmarAsync());
    EXPECT_EQ(reporter.failures, QStringList{"SEFAZ indisponível"});
    EXPECT_FALSE(model.processing());
}

// ---- Correction ----

TEST(CorrigirNotaModal, handsOverTheSaleIdTheNumberAndTheClientOrTheirAbsence) {
    // The absence of a number or of a client is kept as none, so that it cannot be mistaken for 0
    // or for an empty id.
    struct Recebido {
        QString vendaId;
        std::optional<int> numero;
        std::optional<QString> clienteId;
    };
    // Unlike the cancellation, a sale without an id still goes through, with an empty id. A client
    // without a name is handed over as none, and a number typed between blanks arrives as 1042.
    const struct {
        const char *name;
        VendaEntityStruct venda;
        std::optional<int> numeroAtual;
        std::optional<QString> digitado;   // none: the field keeps its start
        // False for the oversized number alone: 99999999999 is above the 2147483647 that a 32-bit
        // int can hold, so the confirmation is not sent.
        bool chamado;
        QString vendaId;
        std::optional<int> numero;
        std::optional<QString> clienteId;
    } cases[] = {
        {"empty number, no client", venda(QStringLiteral("v-1")), std::nullopt, std::nullopt, true,
         QStringLiteral("v-1"), std::nullopt, std::nullopt},
        {"current number kept, named client", venda(QStringLiteral("v-1"), cliente(QStringLiteral("c-1"), QStringLiteral("Ana"))),
         1041, std::nullopt, true, QStringLiteral("v-1"), 1041, QStringLiteral("c-1")},
        {"typed number, unnamed client ignored", venda(QStringLiteral("v-1"), cliente(QStringLiteral("c-1"), {})),
         std::nullopt, QStringLiteral(" 1042 "), true, QStringLiteral("v-1"), 1042, std::nullopt},
        {"sale without id", venda({}), std::nullopt, std::nullopt, true, QString(), std::nullopt, std::nullopt},
        {"oversized number", venda(QStringLiteral("v-1")), std::nullopt, QStringLiteral("99999999999"), false, {},
         std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FiscalFailureRecorder reporter;
        std::vector<Recebido> recebidos;
        CorrigirNotaModalModel::Options o;
        o.venda = c.venda;
        o.numeroAtual = c.numeroAtual;
        o.onConfirm = [&recebidos](QString id, std::optional<int> numero,
                                   std::optional<ClienteEntityStruct> cl) -> QCoro::Task<> {
            recebidos.push_back({id, numero, cl ? std::optional<QString>(cl->id()) : std::nullopt});
            co_return;
        };
        CorrigirNotaModalModel model(std::move(o), reporter);
        // The text is set only when the row has one. Otherwise the field keeps what numeroAtual
        // put there, 1041 in one row and nothing in the others.
        if (c.digitado) model.numero()->setText(*c.digitado);
        runTask(model.confirmarAsync());
        ASSERT_EQ(recebidos.size(), c.chamado ? 1U : 0U);
        EXPECT_FALSE(model.processing());
        // With no call there is no first entry to compare, so the row ends here.
        if (!c.chamado) continue;
        EXPECT_EQ(recebidos[0].vendaId, c.vendaId);
        EXPECT_EQ(recebidos[0].numero, c.numero);
        EXPECT_EQ(recebidos[0].clienteId, c.clienteId);
    }
}

TEST(CorrigirNotaModal, aClientPickedOrRemovedIsWhatGoesWithTheCorrection) {
    FiscalFailureRecorder reporter;
    ScriptedClientes clientes;
    std::vector<std::optional<QString>> recebidos;
    CorrigirNotaModalModel::Options o;
    o.venda = venda(QStringLiteral("v-1"), cliente(QStringLiteral("c-1"), QStringLiteral("Ana")));
    o.clientes = clientes.services();
    o.onConfirm = [&recebidos](QString, std::optional<int>, std::optional<ClienteEntityStruct> cl) -> QCoro::Task<> {
        recebidos.push_back(cl ? std::optional<QString>(cl->id()) : std::nullopt);
        co_return;
    };
    CorrigirNotaModalModel model(std::move(o), reporter);
    // The sale still has its client c-1, but what counts is the choice in the dialog. After the
    // removal the correction goes without a client instead of falling back to the sale's own.
    model.clientes()->remover();
    runTask(model.confirmarAsync());
    // The answer is queued after the first confirmation and taken by the search below. The same
    // model then confirms a second time, so the list ends with none followed by c-2.
    clientes.pesquisas = {escolhaDe(cliente(QStringLiteral("c-2"), QStringLiteral("Bia")))};
    runTask(model.clientes()->selecionarAsync());
    runTask(model.confirmarAsync());
    EXPECT_EQ(recebidos, (std::vector<std::optional<QString>>{std::nullopt, QStringLiteral("c-2")}));
}

} // namespace
} // namespace pdv::test::fiscal_dialogs
