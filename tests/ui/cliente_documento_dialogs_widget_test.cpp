// The consumer-document dialog, the client search and the client card over a real window, opened
// through their openers as the payment screen does, driven by taps and keys; fails on any QML warning.
#include "app_kit/app_router.h"
#include "components/cliente_card/cliente_card.h"
#include "components/cpf_cnpj_modal/cpf_cnpj_modal_model.h"
#include "components/search_client/search_client_model.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fake_router.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/overlays/notifier.h"
#include "ui/ui_window.h"
#include "unit/app_kit/actions/venda_actions_fixture.h"
#include "unit/core/pessoa/pessoa_test_support.h"

#include <QQuickItem>
#include <QTest>
#include <array>
#include <functional>
#include <gtest/gtest.h>

namespace pdv::test::cliente_documento {
namespace {

// Runs the document dialog, the client search and the client card in one real window, with time
// held by a virtual clock. A test opens a dialog through its opener, drives it with taps and keys,
// waits for it to leave the window, and only then runs the returned task to read the result. The
// members are declared in dependency order: the host and the notifier take the engine, the router
// and the clock or reporter by name, so those are built first and destroyed last.
class ClienteDocumentoDialogs : public PessoaDbFixture {
protected:
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, so no test goes on to use a
        // null window.
        ASSERT_NE(ui.window, nullptr);
        ui.window->resize(1024, 768);
        fakeRouter.setWindow(ui.window);
        // The router is given the fake after the fake has its window, and before any test opens a
        // dialog through the host.
        router.init(&fakeRouter);
    }
    void TearDown() override {
        // Each QML warning gathered during the test becomes its own non-fatal failure, so one run
        // lists them all.
        for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
    }
    CpfCnpjModalServices cpfServices() { return {clock, host, sheets}; }
    // Passing std::nullopt gives a sale without a document, the case in which the dialog opens
    // with no clear control.
    static VendaEntityStruct vendaCom(std::optional<QString> documento) {
        VendaEntityStruct venda = vendaBalcaoCom({});
        venda.setDocumentoCpfCnpj(std::move(documento));
        return venda;
    }
    // Pumps events for up to 3 seconds of real time until no item has that name. It returns true
    // at once when the name is not on screen, so it tells absence and not that something was
    // closed just now.
    bool closed(const char *name) {
        return QTest::qWaitFor([&] { return ui.find(QString::fromLatin1(name)) == nullptr; }, 3000);
    }
    // Lets 350 ms of real time pass with events running; the virtual clock does not move, so no
    // delay that is measured on it runs out here.
    void settle() { QTest::qWait(350); }

    VirtualTime clock;
    UiWindow ui;
    FakeRouter fakeRouter;
    AppRouter router;
    IgnoringReporter reporter;
    DialogHost host{ui.host.engine(), router, reporter};
    Notifier sheets{ui.host.engine(), router, clock};
};

TEST_F(ClienteDocumentoDialogs, aTypedCpfIsMaskedValidatedAndSavedOnTheSale) {
    auto opened = openCpfCnpjModal(cpfServices(), vendaCom(std::nullopt));
    settle();
    EXPECT_EQ(ui.find(QStringLiteral("documentoLimpar")), nullptr);
    // Ten digits are one short of a CPF, and while the field has the focus no message may appear
    // yet.
    ui.typeInto("documentoInput", QStringLiteral("5299822472"));
    EXPECT_EQ(ui.find(QStringLiteral("documentoMensagem")), nullptr);
    // The eleventh digit goes in as a plain key because typeInto replaces the text, as the later
    // tests show. The number is valid by the CPF rule: the first nine digits weighted 10 to 2 sum
    // to 295, remainder 9 by 11, giving 2; the next sum is 347, remainder 6, giving 5.
    QTest::keyClick(ui.window, '5');
    EXPECT_EQ(ui.textOf("documentoInput"), QStringLiteral("529.982.247-25"));
    EXPECT_EQ(ui.textOf("documentoMensagem"), QStringLiteral("CPF válido."));
    EXPECT_NE(ui.find(QStringLiteral("documentoLimpar")), nullptr);
    ui.tapNamed("salvarButton");
    EXPECT_TRUE(closed("cpfCnpjModal"));
    // The task is moved into runTask, so it can be read only once; the sale comes back with the
    // masked text, not the bare digits.
    const std::optional<VendaEntityStruct> venda = runTask(std::move(opened));
    ASSERT_TRUE(venda.has_value());
    EXPECT_EQ(venda->documentoCpfCnpj(), QStringLiteral("529.982.247-25"));
}

// Enter is "Salvar", typed in the field or after a tap beside it; a refused document keeps the dialog.
TEST_F(ClienteDocumentoDialogs, enterSavesTheTypedDocumentInTheFieldOrOutOfIt) {
    // The dialog is opened afresh on each pass, so the second pass starts without the document
    // saved by the first.
    for (const bool noCampo : {true, false}) {
        SCOPED_TRACE(noCampo ? "no campo" : "fora do campo");
        auto opened = openCpfCnpjModal(cpfServices(), vendaCom(std::nullopt));
        settle();
        ui.typeInto("documentoInput", QStringLiteral("123"));
        // Three digits are refused: a notice appears and the dialog must still be there to take
        // the corrected number.
        QTest::keyClick(ui.window, Qt::Key_Return);
        ASSERT_NE(ui.waitFor("notifyMessage"), nullptr);
        EXPECT_NE(ui.find(QStringLiteral("cpfCnpjModal")), nullptr);
        // The notifier counts on the virtual clock, so the banner leaves only when the test
        // advances it; real waiting alone would not end it.
        clock.advance(Notifier::defaultDuration);
        EXPECT_TRUE(closed("notifyBanner"));

        ui.typeInto("documentoInput", QStringLiteral("52998224725"));
        // Tapping the label takes the focus off the input, so the key that follows has to be
        // handled outside the field.
        if (!noCampo) ui.tapNamed("documentoLabel");
        // Qt tells the main Return key from the keypad Enter key, so the two passes also cover
        // both codes.
        QTest::keyClick(ui.window, noCampo ? Qt::Key_Return : Qt::Key_Enter);
        EXPECT_TRUE(closed("cpfCnpjModal"));
        const std::optional<VendaEntityStruct> venda = runTask(std::move(opened));
        ASSERT_TRUE(venda.has_value());
        EXPECT_EQ(venda->documentoCpfCnpj(), QStringLiteral("529.982.247-25"));
    }
}

TEST_F(ClienteDocumentoDialogs, aBlankSaveAsksForTheDocumentAndAnInvalidOneStaysWithItsMessage) {
    auto opened = openCpfCnpjModal(cpfServices(), vendaCom(std::nullopt));
    settle();
    // Nothing was typed, so the save must ask for a document through a notice and leave the dialog
    // open for the steps below.
    ui.tapNamed("salvarButton");
    ASSERT_NE(ui.waitFor("notifyMessage"), nullptr);
    EXPECT_EQ(ui.textOf("notifyMessage"), QStringLiteral("Informe um CPF ou CNPJ."));
    EXPECT_EQ(ui.textOf("notifyTitle"), QStringLiteral("Atenção"));
    clock.advance(Notifier::defaultDuration);
    EXPECT_TRUE(closed("notifyBanner"));

    // Letters are accepted, raised to capitals and masked as a CNPJ. All 14 places are filled, yet
    // the text is refused: the last two places of a CNPJ are check digits, and here the final one
    // is a letter.
    ui.typeInto("documentoInput", QStringLiteral("12abc34501de3a"));
    EXPECT_EQ(ui.textOf("documentoInput"), QStringLiteral("12.ABC.345/01DE-3A"));
    EXPECT_EQ(ui.textOf("documentoMensagem"), QStringLiteral("CNPJ deve conter 14 caracteres válidos"));
    // The short text replaces the CNPJ and is judged as a CPF again. Its message is expected once
    // the focus is lost, unlike the partial CPF of the first test, which kept the focus and showed
    // none.
    ui.typeInto("documentoInput", QStringLiteral("123"));
    ui.tapNamed("documentoLabel");   // the input loses the focus
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return ui.textOf("documentoMensagem") == QStringLiteral("CPF incompleto para validar"); }, 15'000));

    ui.tapNamed("closeButton");
    EXPECT_TRUE(closed("cpfCnpjModal"));
    // Closing by this button yields an empty optional, so the caller can tell it from a returned
    // sale.
    EXPECT_FALSE(runTask(std::move(opened)).has_value());
}

TEST_F(ClienteDocumentoDialogs, theClearControlRemovesTheStoredDocumentAndCancelReturnsThatSale) {
    auto opened = openCpfCnpjModal(cpfServices(), vendaCom(QStringLiteral("529.982.247-25")));
    settle();
    EXPECT_EQ(ui.textOf("documentoInput"), QStringLiteral("529.982.247-25"));
    // Clearing empties the field without closing the dialog; the wait is there because the text
    // need not change within the tap itself.
    ui.tapNamed("documentoLimpar");
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.textOf("documentoInput").isEmpty(); }, 15'000));
    EXPECT_NE(ui.find(QStringLiteral("cpfCnpjModal")), nullptr);
    ui.tapNamed("cancelarButton");
    EXPECT_TRUE(closed("cpfCnpjModal"));
    const std::optional<VendaEntityStruct> venda = runTask(std::move(opened));
    ASSERT_TRUE(venda.has_value());
    // The cancel button still returns a sale, and its document is now empty although the save
    // button was not tapped: the clearing already took effect.
    EXPECT_EQ(venda->documentoCpfCnpj(), QString());
}

TEST_F(ClienteDocumentoDialogs, theSearchChoosesAClientThroughItsRowsAndSearchAndSavesIt) {
    // The rows go in from the referred to the referring: the region, then the address that names
    // it, then the clients that name the address.
    c().execute(QStringLiteral("INSERT INTO regiao (id, cidade, estado, codigo_cidade_ibge, codigo_estado_ibge, "
                               "empresa_id, data_criacao, data_atualizacao) VALUES ('r1', 'Curitiba', 'PR', "
                               "'4106902', '41', 'e1', '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')"));
    c().execute(QStringLiteral("INSERT INTO endereco (id, rua, cep, numero, bairro, regiao_id, empresa_id, data_criacao, data_atualizacao) VALUES "
                               "('end1', 'Rua XV', '80000-000', '1', 'Centro', 'r1', 'e1', '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')"));
    // Each entry holds id, name and CPF, the CPF as bare digits.
    const char *const clientes[][3] = {{"cli-ana", "Ana", "52998224725"}, {"cli-zeca", "Zeca", "11144477735"}};
    for (const auto &cliente : clientes) {
        c().execute(QStringLiteral("INSERT INTO cliente (id, nome, cpf, ativo, empresa_id, endereco_id, data_criacao, "
                                   "data_atualizacao) VALUES (?, ?, ?, 1, 'e1', 'end1', '2026-01-01T00:00:00Z', "
                                   "'2026-01-01T00:00:00Z')"),
                    {QString::fromUtf8(cliente[0]), QString::fromUtf8(cliente[1]), QString::fromUtf8(cliente[2])});
    }
    // Declared before the dialogs are opened so that it outlives both searches that read from it.
    FixedDatabaseSource databases{db};
    auto opened = openSearchClient(SearchClientServices{clock, clock, databases, host, reporter, {}},
                                   vendaCom(std::nullopt));
    // Row names are built from the client id, so this waits until the list has loaded that client.
    ASSERT_NE(ui.waitFor("cliente_cli-zeca"), nullptr);
    EXPECT_EQ(ui.find(QStringLiteral("clienteSelecionadoBand")), nullptr);
    ui.tapNamed("cliente_cli-zeca");
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.textOf("selecionadoNome") == QStringLiteral("Zeca"); }, 15'000));
    // The chosen client leaves the list and is shown in the selected band instead.
    EXPECT_EQ(ui.find(QStringLiteral("cliente_cli-zeca")), nullptr);

    ui.typeInto("pesquisaField", QStringLiteral("nada"));
    // The search waits for a pause in typing, measured on the virtual clock, so the clock has to
    // be moved by that delay before the empty result can show.
    clock.advance(SearchClientModel::searchDebounce);
    ASSERT_NE(ui.waitFor("clientesVazio"), nullptr);
    EXPECT_EQ(ui.find(QStringLiteral("listaVaziaText"))->property("text").toString(),
              QStringLiteral("Nenhum cliente encontrado."));
    // Clearing the search brings the rows back, and the test does not advance the clock for it.
    ui.tapNamed("limparPesquisa");
    ASSERT_NE(ui.waitFor("cliente_cli-ana"), nullptr);

    ui.tapNamed("salvarButton");
    EXPECT_TRUE(closed("searchClientDialog"));
    const std::optional<SalesActionReturnStruct> result = runTask(std::move(opened));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->actionType(), schema::AvailableActionsInVenda::SearchClient);
    // The choice made before the search is what gets saved: filtering to nothing and clearing the
    // filter did not drop it.
    EXPECT_EQ(result->updatedVenda().cliente().id(), QStringLiteral("cli-zeca"));

    // The cancel button closes with nothing.
    auto cancelled = openSearchClient(SearchClientServices{clock, clock, databases, host, reporter, {}},
                                      vendaCom(std::nullopt));
    ui.tapNamed("searchCancelButton");
    EXPECT_TRUE(closed("searchClientDialog"));
    // Here cancelling gives an empty optional, whereas the document dialog's cancel button gave
    // back a sale.
    EXPECT_FALSE(runTask(std::move(cancelled)).has_value());
}

TEST_F(ClienteDocumentoDialogs, theCardAndTheSharedControlsDrawAndTakeTapsAsTold) {
    const ClienteEntityStruct ana(
        {.nome = QStringLiteral("Ana"), .razaoSocial = QStringLiteral("Ana ME"), .cpf = QStringLiteral("52998224725")});
    // The controls are built from inline QML whose root counts the taps. The disabled option would
    // add 1 and the enabled one adds 10, so the total tells which of them fired: 10 is the enabled
    // one alone, 11 would be both. Setting the parent to the window's content item puts the
    // controls where taps reach them.
    auto item = ui.host.create(
        "import QtQuick\nimport QtQuick.Layouts\nimport Pdv\nColumnLayout {\n"
        "  id: box\n  width: 400\n  property var blocos: []\n"
        "  property int removidos: 0\n  property int opcoes: 0\n  property int cancelados: 0\n"
        "  ClienteCardWidget { nome: 'Ana'; razaoSocial: 'Ana ME'; blocos: box.blocos;"
        " removeAction: function () { box.removidos++ } }\n"
        "  OptionButtonWidget { objectName: 'opcaoDesligada'; title: 'Imprimir'; subtitle: ''; disabled: true;"
        " tapAction: function () { box.opcoes++ } }\n"
        "  OptionButtonWidget { objectName: 'opcaoLigada'; title: 'Corrigir Nota'; subtitle: 'Alterar';"
        " tapAction: function () { box.opcoes += 10 } }\n"
        "  ReusableCancelButton { action: function () { box.cancelados++ } }\n"
        "}\n",
        {{QStringLiteral("parent"), QVariant::fromValue<QObject *>(ui.window->contentItem())},
         {QStringLiteral("blocos"), clienteCardBlocos(ana)}});
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(ui.textOf("clienteNome"), QStringLiteral("Ana"));
    EXPECT_EQ(ui.textOf("clienteRazaoSocial"), QStringLiteral("Ana ME"));
    // The entity holds bare digits; the mask is applied on the way to the card.
    EXPECT_EQ(ui.textOf("clienteValor_CPF"), QStringLiteral("529.982.247-25"));
    EXPECT_NE(ui.find(QStringLiteral("clienteBloco_Documentos")), nullptr);
    // The client has no contact data, so that block must be left out rather than drawn empty.
    EXPECT_EQ(ui.find(QStringLiteral("clienteBloco_Contato")), nullptr);

    ui.tapNamed("clienteRemover");
    ui.tapNamed("opcaoDesligada");
    ui.tapNamed("opcaoLigada");
    ui.tapNamed("reusableCancelButton");
    // This button was tapped last, so once its counter moves the earlier taps have been handled
    // and the other counters can be read without waiting.
    EXPECT_TRUE(QTest::qWaitFor([&] { return item->property("cancelados").toInt() == 1; }, 15'000));
    EXPECT_EQ(item->property("removidos").toInt(), 1);
    // The disabled option took no tap; the other one tap.
    EXPECT_EQ(item->property("opcoes").toInt(), 10);
    // An empty subtitle shows the title alone.
    QQuickItem *desligada = ui.find(QStringLiteral("opcaoDesligada"));
    ASSERT_NE(desligada, nullptr);
    int subtitulosVisiveis = 0;
    // Both options can hold an item with this name, so the walk starts from the disabled one
    // instead of searching the window. It is a std::function because the lambda calls itself, and
    // isVisible also takes hidden ancestors into account.
    const std::function<void(QQuickItem *)> count = [&](QQuickItem *it) {
        if (it->objectName() == QStringLiteral("optionSubtitle") && it->isVisible()) ++subtitulosVisiveis;
        for (QQuickItem *child : it->childItems()) count(child);
    };
    count(desligada);
    EXPECT_EQ(subtitulosVisiveis, 0);
}

} // namespace
} // namespace pdv::test::cliente_documento
