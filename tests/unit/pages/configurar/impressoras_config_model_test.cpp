/*
 * Drives the form that edits one printer, from the record it opens with to the update it sends.
 * The model works on a record of its own: the controllers for text, choices and boxes write into
 * it, and saving or test printing passes it on to the faked actions. Saving first checks the
 * fields in view; a passed check and an accepted update lead back to the printer list, and
 * anything else leaves the form open. Tasks are run to their end and events drained before routes
 * or printer lists are compared, since those arrive through the event loop.
 */
#include "pages/configurar/impressoras_config/impressoras_config_model.h"
#include "unit/pages/configurar/impressoras_fixture.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::impressoraStruct;

// These texts are the values the box group holds as well as its labels, so the model has to
// compare against exactly these strings to set modoFicha and imprimirSenha.
const QString kFicha = QStringLiteral("Modo Ficha");
const QString kSenha = QStringLiteral("Imprimir senha");

// A record that passes all checks. Each call returns a new one, so a test can spoil a single field
// without touching the others.
ImpressoraEntityStruct cozinha() {
    return impressoraStruct(QStringLiteral("p1"), QStringLiteral("Cozinha"), QStringLiteral("10.0.0.5"), true);
}

class ImpressorasConfigTest : public test::ImpressorasScreens {
protected:
    // Editing is true exactly when a record is given, and is read before the record is moved into
    // the parameters.
    std::unique_ptr<ImpressorasConfigModel> open(std::optional<ImpressoraEntityStruct> record) {
        const bool editing = record.has_value();
        return std::make_unique<ImpressorasConfigModel>(router, services, fake.actions(),
                                                        ImpressorasConfigParams{std::move(record), editing});
    }
    // The drain lets the change of page reach the fake router, so a test can check right away both
    // that it came and that it did not.
    void salvar(ImpressorasConfigModel &model) {
        test::runTask(model.salvarAsync());
        test::drainEvents();
    }
};

// An empty expected error means the value is accepted, since value_or turns "no error" into an
// empty string. Ports run from 1 to 65535 without a leading zero, while an address part may have
// one: 001.010 passes.
TEST(ImpressorasConfigRules, portsAndAddressesFollowTheFormsPatterns) {
    const struct {
        QString porta;
        QString erro;
    } portas[] = {
        {QStringLiteral("1"), QString()},
        {QStringLiteral("9100"), QString()},
        {QStringLiteral("65535"), QString()},
        {QStringLiteral("0"), QStringLiteral("Porta inválida")},
        {QStringLiteral("65536"), QStringLiteral("Porta inválida")},
        {QStringLiteral("09100"), QStringLiteral("Porta inválida")},
        {QStringLiteral("91a"), QStringLiteral("Porta inválida")},
        {QString(), QStringLiteral("Porta é obrigatório")},
    };
    for (const auto &k : portas) {
        SCOPED_TRACE(k.porta.toStdString());
        EXPECT_EQ(validarPortaImpressora(k.porta).value_or(QString()), k.erro);
    }
    const struct {
        QString ip;
        QString erro;
    } ips[] = {
        {QStringLiteral("192.168.001.010"), QString()},
        {QStringLiteral("255.255.255.255"), QString()},
        {QStringLiteral("0.0.0.0"), QString()},
        {QStringLiteral("192.168.1.256"), QStringLiteral("IP inválido")},
        {QStringLiteral("192.168.1"), QStringLiteral("IP inválido")},
        {QStringLiteral("192.168.1.10.5"), QStringLiteral("IP inválido")},
        {QStringLiteral("192.168.1.10 "), QStringLiteral("IP inválido")},
        {QStringLiteral("Impressora"), QStringLiteral("IP inválido")},
        {QString(), QStringLiteral("IP é obrigatório")},
    };
    // No trimming happens: the address with a space at its end is refused. An empty field gets a
    // message of its own instead of the one for a bad format.
    for (const auto &k : ips) {
        SCOPED_TRACE(k.ip.toStdString());
        EXPECT_EQ(validarIpImpressora(k.ip).value_or(QString()), k.erro);
    }
    EXPECT_EQ(validarNomeImpressora(QString()), std::optional<QString>(QStringLiteral("Nome é obrigatório")));
    // The name is only checked for being empty, so a single space is enough to pass.
    EXPECT_EQ(validarNomeImpressora(QStringLiteral(" ")), std::nullopt);
}

// Each field set here is one the form has to cope with when a stored record is incomplete: no
// address, no port, no active flag and an unknown model.
TEST_F(ImpressorasConfigTest, opensFromTheRecordShowingTheDefaultsOnlyWhereItHasNoAddress) {
    ImpressoraEntityStruct vazia = cozinha();
    vazia.setIp(QString());
    vazia.setPorta(QString());
    vazia.setAtivo(std::nullopt);
    vazia.setModelo(QStringLiteral("epson"));
    vazia.setModoFicha(true);
    const auto model = open(vazia);
    EXPECT_EQ(model->titulo(), QStringLiteral("Cozinha"));
    EXPECT_EQ(model->nomeTextController()->text(), QStringLiteral("Cozinha"));
    EXPECT_EQ(model->ipTextController()->text(), QStringLiteral("192.168.1.100"));
    EXPECT_EQ(model->portaTextController()->text(), QStringLiteral("9100"));
    // An active flag that was never set shows as off, although a form opened without a record
    // starts switched on.
    EXPECT_FALSE(model->switchListTileValue());
    EXPECT_EQ(model->modeloImpressoraValue(), QString()) << "a model outside the five is no choice";
    // The connection section depends on the chosen model, so it stays hidden while there is none.
    EXPECT_FALSE(model->conexaoVisivel());
    EXPECT_EQ(model->checkboxGroupValues1(), QStringList{kFicha});
    EXPECT_TRUE(model->avisoBalcao());
    // Shown, not written: the printer entity applies the same defaults when it prints.
    EXPECT_EQ(model->impressora()->ip(), QString());
    EXPECT_EQ(model->impressora()->porta(), QString());

    // From the first edit on the text does go into the record, with no save needed in between.
    model->ipTextController()->setText(QStringLiteral("10.0.0.7"));
    model->portaTextController()->setText(QStringLiteral("9101"));
    EXPECT_EQ(model->impressora()->ip(), QStringLiteral("10.0.0.7"));
    EXPECT_EQ(model->impressora()->porta(), QStringLiteral("9101"));

    ImpressoraEntityStruct semNome = cozinha();
    semNome.setNome(QString());
    EXPECT_EQ(open(semNome)->titulo(), QStringLiteral("Nova Impressora"));
}

// Guards against a form that writes its own default over the stored flag: nothing is touched here,
// so the update must carry the same inactive state and address as the record.
TEST_F(ImpressorasConfigTest, savingAnUntouchedInactivePrinterKeepsItInactiveAndReturnsToTheList) {
    ImpressoraEntityStruct inativa = cozinha();
    inativa.setAtivo(false);
    const auto model = open(inativa);
    salvar(*model);
    ASSERT_EQ(fake.updates.size(), 1u);
    EXPECT_FALSE(fake.updates[0].ativo());
    EXPECT_EQ(fake.updates[0].ip(), QStringLiteral("10.0.0.5"));
    ASSERT_EQ(router.replaced.size(), 1u);
    EXPECT_EQ(router.replaced[0].name, QStringLiteral("Impressoras"));
    EXPECT_TRUE(notifier.sheets.isEmpty());
}

// The name is checked whatever the model. Address and port count only for a generic printer on
// ethernet, so "x" and "0" pass with usb or an integrated printer, where the user could not see
// the fields to correct them.
TEST_F(ImpressorasConfigTest, saveChecksOnlyTheFieldsShown) {
    const struct {
        const char *what;
        QString modelo;
        QString conexao;
        QString nome;
        QString ip;
        QString porta;
        QString nomeErro;
        QString ipErro;
        QString portaErro;
    } cases[] = {
        {"bad address and port", QStringLiteral("generico"), QStringLiteral("ethernet"), QStringLiteral("Cozinha"),
         QStringLiteral("192.168.1.256"), QStringLiteral("09100"), QString(), QStringLiteral("IP inválido"),
         QStringLiteral("Porta inválida")},
        {"empty address and port", QStringLiteral("generico"), QStringLiteral("ethernet"), QStringLiteral("Cozinha"),
         QString(), QString(), QString(), QStringLiteral("IP é obrigatório"), QStringLiteral("Porta é obrigatório")},
        {"empty name", QStringLiteral("generico"), QStringLiteral("ethernet"), QString(), QStringLiteral("10.0.0.5"),
         QStringLiteral("9100"), QStringLiteral("Nome é obrigatório"), QString(), QString()},
        {"usb hides the address", QStringLiteral("generico"), QStringLiteral("usb"), QStringLiteral("Cozinha"),
         QStringLiteral("x"), QStringLiteral("0"), QString(), QString(), QString()},
        {"an integrated printer has no connection", QStringLiteral("sunmiIntegrada"), QStringLiteral("ethernet"),
         QStringLiteral("Cozinha"), QStringLiteral("x"), QStringLiteral("0"), QString(), QString(), QString()},
        {"an integrated printer still needs a name", QStringLiteral("sunmiIntegrada"), QStringLiteral("ethernet"),
         QString(), QStringLiteral("x"), QStringLiteral("0"), QStringLiteral("Nome é obrigatório"), QString(),
         QString()},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        // One fake serves all the cases, and each expects exactly one update and route or none.
        fake.updates.clear();
        router.replaced.clear();
        ImpressoraEntityStruct record = cozinha();
        // The name arrives with the record and the other fields through their controllers, so both
        // ways into the form are covered.
        record.setNome(k.nome);
        const auto model = open(record);
        model->modeloImpressoraValueController()->setValue(k.modelo);
        model->tipoConexaoValueController()->setValue(k.conexao);
        model->ipTextController()->setText(k.ip);
        model->portaTextController()->setText(k.porta);
        // Choosing usb does not hide the connection section, as it hangs on the model alone; only
        // the address check falls away.
        EXPECT_EQ(model->conexaoVisivel(), k.modelo == QLatin1String("generico"));
        salvar(*model);
        EXPECT_EQ(model->nomeErro(), k.nomeErro);
        EXPECT_EQ(model->ipErro(), k.ipErro);
        EXPECT_EQ(model->portaErro(), k.portaErro);
        // Derived from the expected errors, so the table needs no column for it. One error is
        // enough to hold back both the update and the change of page.
        const bool valido = k.nomeErro.isEmpty() && k.ipErro.isEmpty() && k.portaErro.isEmpty();
        EXPECT_EQ(fake.updates.size(), valido ? 1u : 0u);
        EXPECT_EQ(router.replaced.size(), valido ? 1u : 0u);
        if (valido) {
            EXPECT_EQ(fake.updates[0].modelo(), k.modelo);
            // The connection is sent as chosen even where the form hides it: the integrated
            // printer that passes still goes out with ethernet.
            EXPECT_EQ(fake.updates[0].tipoConexao(), k.conexao);
        }
    }
}

// Saving without a model stops silently: no update, no page change and no sheet.
TEST_F(ImpressorasConfigTest, withoutAModelOrWithARefusedSaveTheFormStays) {
    ImpressoraEntityStruct semModelo = cozinha();
    semModelo.setModelo(QString());
    const auto model = open(semModelo);
    salvar(*model);
    EXPECT_TRUE(fake.updates.empty());
    EXPECT_TRUE(router.replaced.empty());
    EXPECT_TRUE(notifier.sheets.isEmpty());

    // The second half goes on with the same model. The update now does reach the fake, but its
    // reply reports a failure, so the message goes to an error sheet and the user's input stays on
    // screen.
    fake.respostaUpdate = TryBaseOutputStruct(
        {.success = false, .message = QStringLiteral("Erro ao salvar impressora: Impressora not found")});
    model->modeloImpressoraValueController()->setValue(QStringLiteral("generico"));
    model->setSwitchListTileValue(false);
    salvar(*model);
    ASSERT_EQ(fake.updates.size(), 1u);
    EXPECT_EQ(fake.updates[0].modelo(), QStringLiteral("generico"));
    EXPECT_FALSE(fake.updates[0].ativo());
    EXPECT_TRUE(router.replaced.empty());
    EXPECT_EQ(notifier.sheets, QStringList{QStringLiteral("Erro | Erro ao salvar impressora: Impressora not found")});
    EXPECT_EQ(notifier.kinds.back(), schema::TiposDeNotificacao::error);
}

// The warning is on while at least one of the two boxes is ticked, and goes away when the list is
// empty.
TEST_F(ImpressorasConfigTest, theCounterSaleWarningFollowsTheBoxes) {
    const auto model = open(cozinha());
    EXPECT_FALSE(model->avisoBalcao());
    auto *boxes = model->checkboxGroupValueController1();
    boxes->setValue(QStringList{kSenha});
    EXPECT_TRUE(model->avisoBalcao());
    EXPECT_TRUE(model->impressora()->imprimirSenha());
    EXPECT_FALSE(model->impressora()->modoFicha());
    boxes->setValue(QStringList{kSenha, kFicha});
    EXPECT_TRUE(model->impressora()->modoFicha());
    // Setting the value replaces the whole list, so a box left out has to clear its flag in the
    // record. Only adding flags would leave imprimirSenha on here.
    boxes->setValue(QStringList{kFicha});
    EXPECT_FALSE(model->impressora()->imprimirSenha());
    EXPECT_TRUE(model->avisoBalcao());
    boxes->setValue(QStringList{});
    EXPECT_FALSE(model->avisoBalcao());
    EXPECT_FALSE(model->impressora()->modoFicha());
}

// A test print takes the record as it stands on screen, unsaved changes included, and goes ahead
// even when the printer is switched off.
TEST_F(ImpressorasConfigTest, theTestPrintsTheRecordAsShownAndTellsTheOutcome) {
    const auto model = open(cozinha());
    model->portaTextController()->setText(QStringLiteral("91000"));   // not validated before a test
    model->setSwitchListTileValue(false);
    test::runTask(model->testarAsync());
    ASSERT_EQ(fake.testes.size(), 1u);
    EXPECT_EQ(fake.testes[0].porta(), QStringLiteral("91000"));
    EXPECT_FALSE(fake.testes[0].ativo());
    EXPECT_EQ(notifier.sheets, QStringList{QStringLiteral("Sucesso | Teste imprimido com sucesso")});
    EXPECT_EQ(notifier.kinds.back(), schema::TiposDeNotificacao::success);

    notifier.sheets.clear();
    // Only the reply changes. The failure puts its own title before the message that came back.
    fake.respostaTeste = TryBaseOutputStruct(
        {.success = false,
         .message = QStringLiteral("Verifique a conexão com a impressora e tente novamente: Não foi possível conectar "
                                   "com a impressora X")});
    test::runTask(model->testarAsync());
    EXPECT_EQ(notifier.sheets,
              QStringList{QStringLiteral("Erro ao imprimir teste | Verifique a conexão com a impressora e tente "
                                         "novamente: Não foi possível conectar com a impressora X")});
    EXPECT_EQ(notifier.kinds.back(), schema::TiposDeNotificacao::error);
    // Testing must neither save the form nor leave it.
    EXPECT_TRUE(fake.updates.empty());
    EXPECT_TRUE(router.replaced.empty());
}

// The stored name wins if it is in the installed list; otherwise the first one installed is taken,
// and with an empty list nothing is chosen. POS-58 is not among EPSON and POS-80, so the choice
// becomes EPSON and is written into the record too.
TEST_F(ImpressorasConfigTest, theStoredWindowsPrinterStaysChosenWhileItIsInstalled) {
    const struct {
        const char *what;
        QString guardada;
        QStringList instaladas;
        QString escolhida;
    } cases[] = {
        {"installed", QStringLiteral("POS-80"), {QStringLiteral("EPSON"), QStringLiteral("POS-80")}, QStringLiteral("POS-80")},
        {"gone", QStringLiteral("POS-58"), {QStringLiteral("EPSON"), QStringLiteral("POS-80")}, QStringLiteral("EPSON")},
        {"none stored", QString(), {QStringLiteral("EPSON")}, QStringLiteral("EPSON")},
        {"none installed", QStringLiteral("POS-80"), {}, QString()},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        ImpressoraEntityStruct record = cozinha();
        record.setWindowsPrinterName(k.guardada);
        fake.windows = k.instaladas;
        const auto model = open(record);
        // The list is only asked for on start() and arrives through the event loop, so the choice
        // cannot be checked before the drain.
        model->start();
        test::drainEvents();
        EXPECT_EQ(model->windowsPrinters(), k.instaladas);
        EXPECT_EQ(model->windowsPrinterEscolhida(), k.escolhida);
        // With nothing installed the stored name stays as it was.
        EXPECT_EQ(model->impressora()->windowsPrinterName(), k.escolhida.isEmpty() ? k.guardada : k.escolhida);
    }
}

TEST_F(ImpressorasConfigTest, choosingUsbListsThePrintersAgainAndTheChoiceSurvives) {
    fake.windows = {QStringLiteral("EPSON"), QStringLiteral("POS-80")};
    const auto model = open(cozinha());
    model->start();
    // The second start() is deliberate: it must not list the printers again, hence the count of 1
    // below.
    model->start();
    test::drainEvents();
    EXPECT_EQ(fake.listagensWindows, 1);
    // POS-80 is not first in the list, so falling back to the first entry after the new listing
    // would show up as EPSON.
    model->escolherWindowsPrinter(QStringLiteral("POS-80"));
    // A printer plugged in while the form is open: it must appear once usb is chosen, because that
    // choice asks for the list again.
    fake.windows = {QStringLiteral("EPSON"), QStringLiteral("POS-80"), QStringLiteral("Nova")};
    model->tipoConexaoValueController()->setValue(QStringLiteral("usb"));
    test::drainEvents();
    EXPECT_EQ(fake.listagensWindows, 2);
    EXPECT_TRUE(model->usb());
    EXPECT_EQ(model->windowsPrinters().size(), 3);
    EXPECT_EQ(model->windowsPrinterEscolhida(), QStringLiteral("POS-80"));
    EXPECT_EQ(model->impressora()->tipoConexao(), QStringLiteral("usb"));
    EXPECT_EQ(model->impressora()->windowsPrinterName(), QStringLiteral("POS-80"));

    model->tipoConexaoValueController()->setValue(QStringLiteral("ethernet"));
    test::drainEvents();
    // Going to ethernet needs no printer list, so the count stays at 2.
    EXPECT_EQ(fake.listagensWindows, 2);
    // An empty QVariant is what a cleared choice looks like.
    model->tipoConexaoValueController()->setValue(QVariant());
    EXPECT_EQ(model->impressora()->tipoConexao(), QStringLiteral("ethernet")) << "no choice is written as ethernet";
}

// The new record is named "Nova Impressora", but the name field starts empty. The check looks at
// the field, so the placeholder name cannot be saved by accident.
TEST_F(ImpressorasConfigTest, aFormWithoutARecordStartsFromANewPrinterThatCannotPassTheNameCheck) {
    const auto model = open(std::nullopt);
    EXPECT_EQ(model->titulo(), QStringLiteral("Nova Impressora"));
    EXPECT_EQ(model->nomeTextController()->text(), QString());
    EXPECT_TRUE(model->switchListTileValue());
    EXPECT_EQ(model->modeloImpressoraValue(), QStringLiteral("generico"));
    EXPECT_EQ(model->tipoConexaoValue(), QStringLiteral("ethernet"));
    // The default address is only shown, as with a stored record that has none.
    EXPECT_EQ(model->ipTextController()->text(), QStringLiteral("192.168.1.100"));
    EXPECT_EQ(model->impressora()->nome(), QStringLiteral("Nova Impressora"));
    salvar(*model);
    EXPECT_EQ(model->nomeErro(), QStringLiteral("Nome é obrigatório"));
    EXPECT_TRUE(fake.updates.empty());
}

// The switch is changed first so that there is something to lose: leaving must drop it without an
// update and still go back to the list.
TEST_F(ImpressorasConfigTest, fecharLeavesWithoutSaving) {
    const auto model = open(cozinha());
    model->setSwitchListTileValue(false);
    test::runTask(model->fecharAsync());
    test::drainEvents();
    EXPECT_TRUE(fake.updates.empty());
    ASSERT_EQ(router.replaced.size(), 1u);
    EXPECT_EQ(router.replaced[0].name, QStringLiteral("Impressoras"));
}

} // namespace
} // namespace pdv
