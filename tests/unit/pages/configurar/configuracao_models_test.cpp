// The configuration menu, the preferences screen and the connection page without a window: the calls
// stood in for, the router and the sheet faked.
#include "core/configuracoes/domain/entities/preferencias_terminal_entity.h"
#include "pages/configurar/conexao/conexao_model.h"
#include "pages/configurar/configurar/configurar_model.h"
#include "pages/configurar/preferencias/preferencias_model.h"
#include "unit/pages/configurar/impressoras_fixture.h"
#include "unit/pages/configurar/preferencias_fixture.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::impressoraStruct;
using namespace std::chrono_literals;

using test::FakePreferencias;
using test::Salvo;

// The model is built from the router and services of the base class and from actions of prefs.
// Members are destroyed in reverse order and before those of the base, so the model goes first;
// keep it declared after prefs.
class PreferenciasModelTest : public test::ImpressorasScreens {
protected:
    // Builds a fresh model and runs its load to the end, so what prefs should answer must be set
    // before. A second call destroys the earlier model, and references taken from the first call
    // must not be used after it.
    PreferenciasModel &carregar() {
        model = std::make_unique<PreferenciasModel>(router, services, prefs.actions());
        test::runTask(model->load());
        return *model;
    }
    // Stores the printer by id alone, with no entity behind it, so the test decides through
    // prefs.impressoras whether that id is still listed.
    void comImpressoraGuardada(const QString &id) {
        PreferenciasTerminalEntity p;
        p.impressoraFinalizacao = EntityRef<ImpressoraEntity>{std::nullopt, id};
        p.senhaNumeroMin = 10;
        p.senhaNumeroMax = 99;
        p.senhaProximoNumero = 42;
        prefs.preferencias = p.toStruct();
    }

    FakePreferencias prefs;
    std::unique_ptr<PreferenciasModel> model;
};

TEST_F(PreferenciasModelTest, showsTheListedPrintersAndTheStoredNumbers) {
    prefs.impressoras = {impressoraStruct(QStringLiteral("p1"), QStringLiteral("Caixa"), QStringLiteral("127.0.0.1"), true),
                         impressoraStruct(QStringLiteral("p2"), QStringLiteral("Bar"), QStringLiteral("127.0.0.1"), false)};
    comImpressoraGuardada(QStringLiteral("p2"));
    PreferenciasModel &m = carregar();
    EXPECT_TRUE(m.carregado());
    // The two lists run in parallel. The first entry is the text "null", which stands for no
    // printer and is shown as Nenhum.
    EXPECT_EQ(m.opcoes(), QStringList({"null", "p1", "p2"}));
    EXPECT_EQ(m.rotulos(), QStringList({"Nenhum", "Caixa", "Bar"}));
    EXPECT_EQ(m.dica(), QStringLiteral("Impressora de finalização da venda"));
    EXPECT_EQ(m.impressoraController()->value().toString(), QStringLiteral("p2"));
    EXPECT_EQ(std::tuple(m.minimo(), m.maximo(), m.proximo()), std::tuple(QString("10"), QString("99"), QString("42")));
}

// The stored id matches none of the printers, as the list is empty, so the choice falls back to
// "null" and is saved as no printer at all.
TEST_F(PreferenciasModelTest, aStoredPrinterNoLongerListedShowsNenhumAndSavingClearsIt) {
    comImpressoraGuardada(QStringLiteral("sumiu"));
    PreferenciasModel &m = carregar();
    EXPECT_EQ(m.impressoraEscolhida(), QStringLiteral("null"));
    EXPECT_EQ(m.dica(), QStringLiteral("Nenhuma impressora cadastrada"));
    m.setProximo(QString());
    test::runTask(m.salvarAsync());
    ASSERT_EQ(prefs.salvos.size(), 1u);
    // An empty field keeps the stored number.
    EXPECT_EQ(prefs.salvos[0], (Salvo{std::nullopt, 10, 99, std::nullopt}));
    test::drainEvents();
    ASSERT_EQ(router.replaced.size(), 1u);
    EXPECT_EQ(router.replaced[0].name, QStringLiteral("Configurar"));
}

// The failure names the field it belongs to, and that decides where the message shows: under the
// maximum, with no sheet and no change of page.
TEST_F(PreferenciasModelTest, aRefusedNumberGoesUnderItsFieldUntilTypedIn) {
    prefs.impressoras = {impressoraStruct(QStringLiteral("p1"), QStringLiteral("Caixa"), QStringLiteral("127.0.0.1"), true)};
    PreferenciasModel &m = carregar();
    m.escolherImpressora(QStringLiteral("p1"));
    EXPECT_EQ(m.editado().impressoraFinalizacao().id(), QStringLiteral("p1"));
    // The spaces are there on purpose: the number is saved as 10.
    m.setMinimo(QStringLiteral(" 10 "));
    m.setMaximo(QStringLiteral("9"));
    prefs.falhaAoSalvar = [] {
        throw PreferenciasTerminalValidationError(
            QStringLiteral("O número máximo da senha não pode ser menor que o número mínimo."),
            PreferenciasTerminalValidationField::senhaNumeroMax);
    };
    test::runTask(m.salvarAsync());
    // The attempt is recorded even though it fails. Its next number, 1, was never typed here, so
    // it comes from what was loaded.
    ASSERT_EQ(prefs.salvos.size(), 1u);
    EXPECT_EQ(prefs.salvos[0], (Salvo{QStringLiteral("p1"), 10, 9, 1}));
    EXPECT_EQ(m.erroMaximo(), QStringLiteral("O número máximo da senha não pode ser menor que o número mínimo."));
    EXPECT_TRUE(m.erroMinimo().isEmpty() && m.erroProximo().isEmpty());
    EXPECT_FALSE(m.salvando());
    test::drainEvents();
    EXPECT_TRUE(router.replaced.empty());
    EXPECT_TRUE(notifier.sheets.isEmpty());

    m.setMinimo(QStringLiteral("1"));
    EXPECT_FALSE(m.erroMaximo().isEmpty()) << "only typing in that field clears it";
    m.setMaximo(QStringLiteral("90"));
    EXPECT_TRUE(m.erroMaximo().isEmpty());
}

// An error that names no field has no place in the form, so it goes to the sheet. Either way
// salvando() must drop back to false, or the form would look busy after a failed save.
TEST_F(PreferenciasModelTest, otherFailuresGoToTheSheetAndAFailedLoadHidesTheSections) {
    PreferenciasModel &m = carregar();
    prefs.falhaAoSalvar = [] { throw PdvError(QStringLiteral("disk I/O error")); };
    test::runTask(m.salvarAsync());
    EXPECT_EQ(notifier.sheets, QStringList({"Erro | Não foi possível salvar: disk I/O error"}));
    EXPECT_FALSE(m.salvando());

    prefs.falhaAoLer = [] { throw PdvError(QStringLiteral("Impressora not found")); };
    PreferenciasModel &falhou = carregar();
    EXPECT_FALSE(falhou.carregado());
    // Only the last sheet is compared, because the one from the failed save is still in the list.
    EXPECT_EQ(notifier.sheets.last(), QStringLiteral("Erro ao carregar preferências | Impressora not found"));
}

// Zero is a number and must stay distinct from nothing. "4a" is refused as a whole instead of
// being read as 4.
TEST(NumeroDoCampo, readsTrimmedIntegersAndNothingElse) {
    EXPECT_EQ(numeroDoCampo(QStringLiteral(" 42 ")), 42);
    EXPECT_EQ(numeroDoCampo(QStringLiteral("0")), 0);
    EXPECT_EQ(numeroDoCampo(QString()), std::nullopt);
    EXPECT_EQ(numeroDoCampo(QStringLiteral("4a")), std::nullopt);
}

TEST(ConfigurarModel, everyWayOutReplacesThePage) {
    test::FakeRouter router;
    ConfigurarModel model(router);
    model.abrirImpressoras();
    model.abrirPreferencias();
    model.voltar();
    test::drainEvents();
    ASSERT_EQ(router.replaced.size(), 3u);
    // Replacing leaves no page behind to go back to, so the router's other way of navigating must
    // stay unused.
    EXPECT_TRUE(router.went.empty());
    EXPECT_EQ(router.replaced[0].name, QStringLiteral("Impressoras"));
    EXPECT_EQ(router.replaced[1].name, QStringLiteral("Preferencias"));
    // The transition is optional, so it is checked before the lines that look inside it.
    ASSERT_TRUE(router.replaced[1].transition);
    EXPECT_EQ(router.replaced[1].transition->transitionType, TransitionType::RightToLeft);
    EXPECT_EQ(router.replaced[1].transition->duration, 300ms);
    EXPECT_EQ(router.replaced[2].name, QStringLiteral("HomePage"));
    EXPECT_TRUE(router.replaced[2].query.isEmpty());
}

TEST(ConexaoModel, theSwitchStartsOffAndTheAddressTakesACapitalFirstLetter) {
    test::FakeRouter router;
    ConexaoModel model(router);
    // Before start() the switch has no value at all, which is not the same as off.
    EXPECT_EQ(model.switchValue(), std::nullopt);
    model.start();
    EXPECT_EQ(model.switchValue(), false);
    model.setEndereco(QStringLiteral("servidor local"));
    // Only the first letter changes: "local" keeps its small l. The empty text is tried next
    // because it has no first letter to raise.
    EXPECT_EQ(model.endereco(), QStringLiteral("Servidor local"));
    model.setEndereco(QString());
    EXPECT_EQ(model.endereco(), QString());
    model.voltar();
    test::drainEvents();
    ASSERT_EQ(router.replaced.size(), 1u);
    EXPECT_EQ(router.replaced[0].name, QStringLiteral("HomePage"));
}

} // namespace
} // namespace pdv
