/*
 * Tests the product registration screens without a window: the form that creates, edits or copies
 * a product, the product list with its search and copy mode, and the prototype form and stepper. A
 * model test opens its model over the fixture's database, acts on it, lets the work finish by
 * running a task, draining events or stepping the virtual clock, and then reads the model, the
 * sheets and the navigations. The save tests also send their calls to a local server that records
 * them and answers with saveReply. Changes to services come before a model is opened, since it
 * keeps what it was opened with.
 */
#include "components/cadastro_list_frame/cadastro_list_frame.h"
#include "components/product_stepper/product_stepper_state.h"
#include "fakes/fake_audio_player.h"
#include "fakes/fake_router.h"
#include "infrastructure/services/barcode/barcode_service.h"
#include "pages/cadastros/cadastrar/produtos/cadastrar_produto_model.h"
#include "pages/cadastros/cadastrar/produtos/cadastro_produtos_model.h"
#include "pages/cadastros/cadastrar/produtos/produto_prototipos_model.h"
#include "shared/helpers/persisted_app_state.h"
#include "ui/gate/protected_gate.h"
#include "unit/pages/cadastros/grupos_produtos_fixture.h"

#include "app_kit/custom_functions.h"
#include "backend/api_requests/api_calls.h"
#include "backend/schema/util/param_serialization.h"
#include "shared/errors/errors.h"

#include <QTcpServer>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace pdv {
namespace {

using namespace std::chrono_literals;
using test::FakeHttpServer;
using test::kGarcom;
using test::kGerente;
using test::usuarioStruct;

// Session with a fixed company: e1 is the empresa_id written in the printer rows below. The setter
// drops its argument, so no test can change the session by accident.
class ProdutosSession final : public PersistedAppState {
public:
    [[nodiscard]] QString authToken() const override { return {}; }
    [[nodiscard]] QString empresaId() const override { return QStringLiteral("e1"); }
    [[nodiscard]] QString physicalIdentifier() const override { return {}; }
    void setPhysicalIdentifier(const QString &) override {}
};

/// Products of two groups, one inactive; complement groups linked to one product; printers, one of them
/// routed to that product.
class ProdutosScreens : public test::GruposProdutosScreens {
protected:
    // Installs the session before it stores any row. The products go in out of ordem, so the list
    // order Guaraná (1), Calabresa (2), Água (3) differs from the order of insertion; the list
    // tests rely on it when they open row 1 or row 2.
    ProdutosScreens() {
        installPersistedAppState(&session);
        test::putProduto(c(), {.id = QStringLiteral("p-calabresa"), .nome = QStringLiteral("Calabresa"),
                               .grupo = QStringLiteral("gp-pizzas"), .ordem = 2});
        test::putProduto(c(), {.id = QStringLiteral("p-guarana"), .nome = QStringLiteral("Guaraná"),
                               .grupo = QStringLiteral("gp-bebidas"), .ordem = 1, .ativo = false});
        test::putProduto(c(), {.id = QStringLiteral("p-agua"), .nome = QStringLiteral("Água"),
                               .grupo = QStringLiteral("gp-bebidas"), .ordem = 3});
        test::linkProduto(c(), QStringLiteral("p-calabresa"), QStringLiteral("gc1"));
        // The two creation dates put Cozinha before Bar, the order the form test expects, where an
        // alphabetical one would give Bar first.
        putImpressora(QStringLiteral("i-cozinha"), QStringLiteral("Cozinha"), QStringLiteral("2026-01-01T09:00:00.000Z"));
        putImpressora(QStringLiteral("i-bar"), QStringLiteral("Bar"), QStringLiteral("2026-01-02T09:00:00.000Z"));
        c().execute(QStringLiteral("INSERT INTO produto_impressora_map (id, impressora_id, produto_id, empresa_id) "
                                   "VALUES ('m1', 'i-cozinha', 'p-calabresa', 'e1')"));
    }
    // The installed pointer refers to a member of this fixture, so it is taken back here, before
    // that member is destroyed.
    ~ProdutosScreens() override { installPersistedAppState(nullptr); }

    // Stores a printer together with its mapping to terminal t1. The other keys are derived from
    // the id, so they stay distinct for each printer: i-bar gives the internal code I-BAR and the
    // mapping map-i-bar. The one date serves as both creation and update time.
    void putImpressora(const QString &id, const QString &nome, const QString &criada) {
        c().execute(QStringLiteral("INSERT INTO impressora (id, codigo_interno, nome, empresa_id, data_atualizacao, "
                                   "data_criacao) VALUES (?, ?, ?, 'e1', ?, ?)"),
                    {id, id.toUpper(), nome, criada, criada});
        c().execute(QStringLiteral("INSERT INTO impressora_terminal_map (id, impressora_id, terminal_id, empresa_id, "
                                   "modelo, ativo, modo_ficha, tipo_conexao, ip, porta, nome_impressora_usb, "
                                   "imprimir_senha) VALUES (?, ?, 't1', 'e1', 'generico', 1, 0, 'ethernet', "
                                   "'127.0.0.1', '9100', NULL, 1)"),
                    {QStringLiteral("map-") + id, id});
    }

    ProdutosSession session;
};

// The product the form tests edit or copy. Its id matches a stored product, which is how the form
// finds linked groups and printers. Except for permiteAcrescimo, each flag is the opposite of what
// a new product starts with, so a value taken from the product can be told from a default. An
// absent valor becomes 0.0, so no price and a price of zero are the same here.
ProdutoEntityStruct produto(std::optional<double> valor) {
    ProdutoEntityStruct p;
    p.id = QStringLiteral("p-calabresa");
    p.nome = QStringLiteral("Calabresa");
    p.valor = valor.value_or(0.0);
    p.codigoEan = QStringLiteral("7891234567895");
    p.descricao = QStringLiteral("Molho, mussarela e calabresa");
    p.ativo = false;
    p.favorito = true;
    p.incideTaxa = true;
    p.abreComplementos = true;
    p.permiteDesconto = true;
    p.permiteAcrescimo = false;
    p.unidadeMedida = QStringLiteral("KG");
    p.grupoProdutoId = QStringLiteral("gp-pizzas");
    return p;
}

// Two inputs decide the mode: isEditing with a product is an edit, a product without isEditing is
// a copy, and no product at all is a new one. Prices are written with a comma and two decimals, so
// 12.5 gives 12,50 and 0.1 gives 0,10.
TEST(CadastrarProdutoTexts, newEditAndCopyStartFromTheirOwnTexts) {
    const struct {
        const char *what;
        bool isEditing;
        std::optional<ProdutoEntityStruct> fromEdition;
        ProdutoTextosIniciais textos;
    } cases[] = {
        {"new", false, std::nullopt, {}},
        {"edit", true, produto(12.5),
         {QStringLiteral("Calabresa"), QStringLiteral("12,50"), QStringLiteral("7891234567895"),
          QStringLiteral("Molho, mussarela e calabresa")}},
        {"a whole price shows its cents", true, produto(10), {QStringLiteral("Calabresa"), QStringLiteral("10,00"),
                                                                      QStringLiteral("7891234567895"),
                                                                      QStringLiteral("Molho, mussarela e calabresa")}},
        {"no price", true, produto(std::nullopt), {QStringLiteral("Calabresa"), QStringLiteral("0,00"),
                                                   QStringLiteral("7891234567895"),
                                                   QStringLiteral("Molho, mussarela e calabresa")}},
        {"a copy drops the EAN", false, produto(0.1), {QStringLiteral("Calabresa"), QStringLiteral("0,10"), QString(),
                                                       QStringLiteral("Molho, mussarela e calabresa")}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        const ProdutoTextosIniciais textos = produtoTextosIniciais(k.isEditing, k.fromEdition);
        EXPECT_EQ(textos.nome, k.textos.nome);
        EXPECT_EQ(textos.preco, k.textos.preco);
        EXPECT_EQ(textos.codigoEan, k.textos.codigoEan);
        EXPECT_EQ(textos.descricao, k.textos.descricao);
    }
    // From a thousand up the starting price also has its grouping points.
    EXPECT_EQ(precoInicial(1234567.0), QStringLiteral("1.234.567,00"));
}

TEST(CadastrarProdutoTexts, flagsUnitAndGroupStartFromTheEditedProductOnly) {
    const ProdutoValoresIniciais novo = produtoValoresIniciais(false, std::nullopt);
    EXPECT_TRUE(novo.ativo);
    // One check covers the five flags: a single one switched on makes the whole expression true
    // and the test fail.
    EXPECT_FALSE(novo.favorito || novo.incideTaxa || novo.abreComplementos || novo.desconto || novo.acrescimo);
    // A new product is sold by the unit unless the operator picks another.
    EXPECT_EQ(novo.unidade, QStringLiteral("UN"));
    EXPECT_FALSE(novo.grupo.has_value());

    const ProdutoValoresIniciais edicao = produtoValoresIniciais(true, produto(12.5));
    EXPECT_FALSE(edicao.ativo);
    EXPECT_TRUE(edicao.favorito && edicao.incideTaxa && edicao.abreComplementos && edicao.desconto);
    EXPECT_FALSE(edicao.acrescimo);
    EXPECT_EQ(edicao.unidade, QStringLiteral("KG"));
    EXPECT_EQ(edicao.grupo, QStringLiteral("gp-pizzas"));

    // A copy starts active with the other flags off, and keeps the unit and the group.
    const ProdutoValoresIniciais copia = produtoValoresIniciais(false, produto(12.5));
    EXPECT_TRUE(copia.ativo);
    EXPECT_FALSE(copia.favorito || copia.incideTaxa || copia.abreComplementos || copia.desconto || copia.acrescimo);
    EXPECT_EQ(copia.unidade, QStringLiteral("KG"));
    EXPECT_EQ(copia.grupo, QStringLiteral("gp-pizzas"));
}

// The table shows where the rules differ on blanks. A name is measured as typed, so two spaces
// pass the minimum of two characters. An EAN is trimmed first, so blanks around it pass and blanks
// alone count as no EAN, which is allowed; a blank between the digits is refused. Only the digits
// 0 to 9 are accepted: the last row has eight digits of another script and fails although its
// length fits.
TEST(CadastrarProdutoTexts, fieldRules) {
    const QString ean = QStringLiteral("Informe um EAN válido (8, 13 ou 14 dígitos).");
    const struct {
        std::optional<QString> (*rule)(const QString &);
        const char *text;
        QString erro;
    } cases[] = {
        {validateNomeProduto, "", QStringLiteral("O produto deve conter um nome")},
        {validateNomeProduto, "C", QStringLiteral("Requires at least 2 characters.")},
        {validateNomeProduto, "  ", QString()},
        {validatePrecoProduto, "", QStringLiteral("É necessário definir um valor")},
        {validatePrecoProduto, "0", QString()},
        {validateEanProduto, "", QString()},
        {validateEanProduto, "   ", QString()},
        {validateEanProduto, " 7891234567895 ", QString()},
        {validateEanProduto, "12345670", QString()},
        {validateEanProduto, "17891234567892", QString()},
        {validateEanProduto, "789123456789", ean},
        {validateEanProduto, "789123456789A", ean},
        {validateEanProduto, "7891234 567895", ean},
        {validateEanProduto, "\u0667\u0668\u0669\u0661\u0662\u0663\u0664\u0665", ean},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.text);
        // A rule answers with no value when the text is accepted; value_or turns that into an
        // empty text, so an empty erro in the table means accepted.
        EXPECT_EQ(k.rule(QString::fromUtf8(k.text)).value_or(QString()), k.erro);
    }
}

TEST(CadastrarProdutoTexts, theSixPageLoadAnimationsByName) {
    const PageLoadAnimations &animations = cadastrarProdutoAnimations();
    ASSERT_EQ(animations.size(), 6u);
    const PageLoadAnimation &pulsando = animations.at(QStringLiteral("containerOnPageLoadAnimation2"));
    EXPECT_EQ(pulsando.effect, PageLoadAnimation::Effect::scale);
    EXPECT_TRUE(pulsando.loops);
    const PageLoadAnimation &descendo = animations.at(QStringLiteral("containerOnPageLoadAnimation6"));
    EXPECT_EQ(descendo.effect, PageLoadAnimation::Effect::move);
    EXPECT_EQ(descendo.from, -345);
    EXPECT_EQ(descendo.delay, 900ms);
    EXPECT_FALSE(animations.at(QStringLiteral("containerOnPageLoadAnimation5")).loops);
    // The map form holds delay and duration as plain numbers, 130 and 320 here, where the struct
    // above holds chrono durations.
    const QVariantMap botao = pageLoadAnimationMap(cadastroProdutosAnimations(), QStringLiteral("buttonOnPageLoadAnimation"));
    EXPECT_EQ(botao.value(QStringLiteral("effect")).toString(), QStringLiteral("fade"));
    EXPECT_EQ(botao.value(QStringLiteral("delay")).toLongLong(), 130);
    EXPECT_EQ(botao.value(QStringLiteral("duration")).toLongLong(), 320);
    // A name that is not in the set gives an empty map, so asking for it is not an error.
    EXPECT_TRUE(pageLoadAnimationMap(animations, QStringLiteral("outra")).isEmpty());
}

class CadastrarProdutoTest : public ProdutosScreens {
protected:
    // Opens the form and runs its load to the end, so the lists and links are there on return. The
    // initial values are not applied yet; a test that needs them calls aplicarValoresIniciais()
    // itself. The audio player and the fixture share one list of calls, which is how beeps can
    // still be read after the player has moved into the model. Each call starts a new list, so
    // beeps belongs to the model opened last.
    std::unique_ptr<CadastrarProdutoModel> open(bool isEditing, std::optional<ProdutoEntityStruct> fromEdition) {
        auto calls = std::make_shared<QStringList>();
        beeps = calls;
        auto barcode = std::make_unique<BarcodeService>(std::make_unique<AudioPlayerService>(
            QStringLiteral("audios/bip.wav"), std::make_unique<test::FakeAudioPlayer>(calls)));
        auto model = std::make_unique<CadastrarProdutoModel>(
            router, services,
            CadastrarProdutoParams{std::move(fromEdition), isEditing, usuarioStruct(kGarcom, false),
                                   usuarioStruct(kGerente, true)},
            std::move(barcode));
        test::runTask(model->carregar());
        return model;
    }
    // Hides the inherited nomes, which takes a model and reads its grupos(); this one takes the
    // list itself and works for groups and printers alike.
    static QStringList nomes(const auto &lista) {
        QStringList out;
        for (const auto &item : lista) out << item.nome();
        return out;
    }

    std::shared_ptr<QStringList> beeps;
};

TEST_F(CadastrarProdutoTest, anEditLoadsTheChoicesAndTheProductsOwnComplementGroupsAndPrinters) {
    const auto model = open(true, produto(12.5));
    // The groups come by ordem, here 1, 2, 3 and 1234567, and not as they were stored. The
    // inactive group with ordem 2 is offered as well.
    EXPECT_EQ(nomes(model->gruposOferecidos()),
              (QStringList{QStringLiteral("Pizzas tradicionais da casa"), QStringLiteral("Antigos 100%"),
                           QStringLiteral("Bebidas"), QStringLiteral("Doces")}));
    // Just gc1 of the three stored groups is offered: gc2 holds only the complement stored with
    // false, and gc3 is itself stored with false.
    EXPECT_EQ(nomes(model->gruposComplementosOferecidos()),
              (QStringList{QStringLiteral("Adicionais da casa para pizzas")}));
    EXPECT_EQ(nomes(model->gruposComplementosDoProduto()),
              (QStringList{QStringLiteral("Adicionais da casa para pizzas")}));
    EXPECT_EQ(nomes(model->impressorasOferecidas()), (QStringList{QStringLiteral("Cozinha"), QStringLiteral("Bar")}));
    EXPECT_EQ(nomes(model->impressorasDoProduto()), QStringList{QStringLiteral("Cozinha")});
    EXPECT_EQ(model->precoController()->text(), QStringLiteral("12,50"));
    // Loading alone does not fill the form's values; they are absent until
    // aplicarValoresIniciais() runs.
    EXPECT_FALSE(model->valores().has_value());
    model->aplicarValoresIniciais();
    ASSERT_TRUE(model->valores().has_value());
    EXPECT_FALSE(model->valores()->ativo);
}

TEST_F(CadastrarProdutoTest, aNewProductLoadsNothingOfItsOwnAndAFailedLoadLeavesOnlyItsListEmpty) {
    const auto model = open(false, std::nullopt);
    EXPECT_EQ(model->gruposOferecidos().size(), 4u);
    EXPECT_EQ(model->impressorasOferecidas().size(), 2u);
    EXPECT_TRUE(model->gruposComplementosDoProduto().empty());
    EXPECT_TRUE(model->impressorasDoProduto().empty());

    // Breaks one of the form's queries. The printers and complement groups must still load, and
    // the failure raises no sheet, so an empty group list is the only sign of it.
    c().execute(QStringLiteral("DROP TABLE grupo_produtos"));
    const auto semGrupos = open(false, std::nullopt);
    EXPECT_TRUE(semGrupos->gruposOferecidos().empty());
    EXPECT_EQ(semGrupos->impressorasOferecidas().size(), 2u);
    EXPECT_EQ(semGrupos->gruposComplementosOferecidos().size(), 1u);
    EXPECT_TRUE(notifier.sheets.isEmpty());
}

TEST_F(CadastrarProdutoTest, theCameraTakesAnAcceptedEanOnly) {
    // The refused reads in this test are 12 digits, letters, 7 digits, and 14 characters of which
    // one is a letter. A read counts only when the trimmed text has 8, 13 or 14 digits and nothing
    // else.
    const auto model = open(false, std::nullopt);
    model->alternarCamera();
    ASSERT_TRUE(model->cameraAberta());
    // Refused reads leave the field, the panel and the speaker as they were.
    for (const char *lido : {"789123456789", "ABC", "7891234", "78912345678A5"}) {
        SCOPED_TRACE(lido);
        model->eanLido(QString::fromLatin1(lido));
        test::drainEvents();
        EXPECT_EQ(model->codigoEanController()->text(), QString());
        EXPECT_TRUE(model->cameraAberta());
        EXPECT_TRUE(beeps->isEmpty());
    }

    int preenchido = 0;
    // Connected after the refused reads, so the expected count of 1 covers the accepted read
    // alone.
    QObject::connect(model.get(), &CadastrarProdutoModel::eanPreenchido, [&preenchido] { ++preenchido; });
    // Fifteen characters come in and the field receives the 13 digits: the blanks are removed
    // before the text is checked and stored.
    model->eanLido(QStringLiteral(" 7891234567890 "));
    // The field fills before the beep has played: it is not waited for.
    EXPECT_EQ(model->codigoEanController()->text(), QStringLiteral("7891234567890"));
    EXPECT_FALSE(model->cameraAberta());
    EXPECT_EQ(preenchido, 1);
    test::drainEvents();
    EXPECT_TRUE(beeps->contains(QStringLiteral("play audios/bip.wav")));
    // validar() answers with a message for each field name; an empty one means the scanned text
    // also passes the rule the save applies.
    EXPECT_TRUE(model->validar().value(QStringLiteral("codigoEan")).toString().isEmpty());

    // A second read while the panel is shut still replaces the field and leaves it shut.
    model->eanLido(QStringLiteral("17891234567892"));
    EXPECT_EQ(model->codigoEanController()->text(), QStringLiteral("17891234567892"));
    EXPECT_FALSE(model->cameraAberta());
}

// Three functions read the same text. One gives what the field holds while typing, one the amount,
// one the form shown when the field is left. For 4,559 they give 4,55, then 4.55, then 4,55. What
// a point means depends on what follows it: in 4.5 and 12. it is the decimal mark, in 1.234, with
// three digits after it, it groups thousands.
TEST(RegistrationMoney, theTextIsReadTheBrazilianWayKeptAsTypedAndShownWithTwoDecimals) {
    const struct {
        const char *texto;
        QString digitado;   // the field after the keystroke
        std::optional<double> valor;
        QString mostrado;   // the field once left
    } cases[] = {
        {"", QString(), std::nullopt, QString()},
        {"abc", QString(), std::nullopt, QString()},
        {"4", QStringLiteral("4"), 4.0, QStringLiteral("4,00")},
        {"4,", QStringLiteral("4,"), 4.0, QStringLiteral("4,00")},
        {"4,5", QStringLiteral("4,5"), 4.5, QStringLiteral("4,50")},
        {"4,05", QStringLiteral("4,05"), 4.05, QStringLiteral("4,05")},
        // A third decimal is ignored, never rounded in; a second comma is dropped.
        {"4,559", QStringLiteral("4,55"), 4.55, QStringLiteral("4,55")},
        {"4,5,6", QStringLiteral("4,56"), 4.56, QStringLiteral("4,56")},
        {",5", QStringLiteral("0,5"), 0.5, QStringLiteral("0,50")},
        {"007", QStringLiteral("7"), 7.0, QStringLiteral("7,00")},
        // A numeric keypad's decimal key types a point.
        {"4.5", QStringLiteral("4,5"), 4.5, QStringLiteral("4,50")},
        {"12.", QStringLiteral("12,"), 12.0, QStringLiteral("12,00")},
        // The shown form, edited: its points group thousands.
        {"1.234,5", QStringLiteral("1234,5"), 1234.5, QStringLiteral("1.234,50")},
        {"1.234", QStringLiteral("1234"), 1234.0, QStringLiteral("1.234,00")},
        {"1.234.567,00", QStringLiteral("1234567,00"), 1234567.0, QStringLiteral("1.234.567,00")},
        {"-R$ 2,50", QStringLiteral("2,50"), 2.5, QStringLiteral("2,50")},
        // Nine digits before the comma at most: a tenth is ignored.
        {"9999999999,99", QStringLiteral("999999999,99"), 999999999.99, QStringLiteral("999.999.999,99")},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.texto);
        const QString texto = QString::fromUtf8(k.texto);
        EXPECT_EQ(registrationMoneyText(texto), k.digitado);
        // The amount is absent only where the text has no digit to read, as in the first two rows;
        // that is kept apart from an amount of zero.
        EXPECT_EQ(registrationMoneyValue(texto), k.valor);
        EXPECT_EQ(registrationMoneyShown(texto), k.mostrado);
        // What the field holds reads as the same amount at every step.
        EXPECT_EQ(registrationMoneyValue(k.digitado), k.valor);
        // Reading the shown form again must not change the amount: 999.999.999,99 gives
        // 999999999.99 once more, so leaving the field twice is harmless.
        EXPECT_EQ(registrationMoneyValue(k.mostrado), k.valor);
    }
}

TEST_F(CadastrarProdutoTest, typedPriceIsRewrittenAfterEachKeyShownWhenLeftAndTheHeaderFollows) {
    const auto model = open(false, std::nullopt);
    // Without a price the header keeps just the currency sign and its blank.
    EXPECT_EQ(model->cabecalhoPreco(), QStringLiteral("R$ "));
    for (const auto &[texto, mostra] : {std::pair{"1", "1"}, {"12", "12"}, {"12.", "12,"}, {"12,5", "12,5"}}) {
        model->precoEditado(QString::fromLatin1(texto));
        // The rewrite waits on the virtual clock. A step of 0ms runs what is due now without
        // letting any time pass; before it, the field has not been rewritten yet, and 12. would
        // still show its point.
        time.advance(0ms);
        test::drainEvents();
        EXPECT_EQ(model->precoController()->text(), QString::fromLatin1(mostra));
    }
    EXPECT_EQ(model->cabecalhoPreco(), QStringLiteral("R$ 12,50"));
    // Left at once after a key: the rewrite still waiting does not undo the thousands points.
    model->precoEditado(QStringLiteral("1234,5"));
    model->precoConcluido();
    time.advance(0ms);
    test::drainEvents();
    EXPECT_EQ(model->precoController()->text(), QStringLiteral("1.234,50"));
    EXPECT_EQ(model->cabecalhoPreco(), QStringLiteral("R$ 1.234,50"));

    // An edit starts from the stored price; typing in the name alone leaves the header as it was drawn.
    const auto edicao = open(true, produto(12.5));
    EXPECT_EQ(edicao->precoController()->text(), QStringLiteral("12,50"));
    EXPECT_EQ(edicao->cabecalhoPreco(), QStringLiteral("R$ 12,50"));
    edicao->nomeController()->setText(QStringLiteral("Calabresa especial da casa com borda"));
    // Setting the name does not redraw the header, so the stored name remains. The price edit that
    // follows does redraw it, and then the new name appears too.
    EXPECT_EQ(edicao->cabecalhoNome(), QStringLiteral("Calabresa"));
    edicao->precoEditado(QStringLiteral("12,5"));
    time.advance(0ms);
    test::drainEvents();
    EXPECT_EQ(edicao->precoController()->text(), QStringLiteral("12,5"));
    // The header holds the first 25 characters of the name and adds no ellipsis, so the text ends
    // in the middle of casa.
    EXPECT_EQ(edicao->cabecalhoNome(), QStringLiteral("Calabresa especial da cas"));
}

TEST_F(CadastrarProdutoTest, modesGiveTheirTitleFlagsAndPickers) {
    ProdutoEntityStruct semGrupo = produto(3);
    // No stored row links anything to this id, so the pickers exist for the edit but nothing in
    // them is ticked.
    semGrupo.id = QStringLiteral("p-sem-links");
    semGrupo.grupoProdutoId = {};
    semGrupo.unidadeMedida = {};
    const struct {
        const char *what;
        bool isEditing;
        std::optional<ProdutoEntityStruct> fromEdition;
        QString titulo;
        bool ativo, favorito;
        QVariant grupo, unidade;
        bool pickers;
        QStringList complementos, impressoras;
    } cases[] = {
        {"new", false, std::nullopt, QStringLiteral("Cadastrar Novo Produto"), true, false, QVariant(),
         QStringLiteral("UN"), false, {}, {}},
        {"edit", true, produto(12.5), QStringLiteral("Editar Produto"), false, true, QStringLiteral("gp-pizzas"),
         QStringLiteral("KG"), true, {QStringLiteral("gc1")}, {QStringLiteral("i-cozinha")}},
        // A copy of an inactive favourite starts active with every flag off, and links nothing.
        {"copy", false, produto(12.5), QStringLiteral("Cadastrar Novo Produto"), true, false,
         QStringLiteral("gp-pizzas"), QStringLiteral("KG"), false, {}, {}},
        // No group or unit stored: the empty text, which the save takes as chosen.
        {"edit without group or links", true, semGrupo, QStringLiteral("Editar Produto"), false, true, QString(),
         QString(), true, {}, {}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        const auto model = open(k.isEditing, k.fromEdition);
        model->aplicarValoresIniciais();
        EXPECT_EQ(model->titulo(), k.titulo);
        EXPECT_EQ(model->ativo(), k.ativo);
        EXPECT_EQ(model->favorito(), k.favorito);
        EXPECT_FALSE(model->permiteAcrescimo());
        // An unchosen group is a null value for a new product, while an edit stored without one
        // holds an empty text. The save treats the two differently: the null is refused, the empty
        // text is let through.
        EXPECT_EQ(model->grupoController()->value(), k.grupo);
        EXPECT_EQ(model->unidadeController()->value(), k.unidade);
        ASSERT_EQ(model->gruposComplementosPicker() != nullptr, k.pickers);
        ASSERT_EQ(model->impressorasPicker() != nullptr, k.pickers);
        // New products and copies have no pickers, so the pointers are null there and must not be
        // followed.
        if (!k.pickers) continue;
        EXPECT_EQ(model->gruposComplementosPicker()->list().value_or(QStringList()), k.complementos);
        EXPECT_EQ(model->impressorasPicker()->list().value_or(QStringList()), k.impressoras);
    }
}

// Runs the two steps in the reverse order of the other tests: the initial values are applied first
// and the load comes after. This is the case of a form drawn while its links are still on the way.
TEST_F(CadastrarProdutoTest, anEditBuiltBeforeItsLinksArriveShowsTheSecondPickerThenTheFirstTicked) {
    auto model = std::make_unique<CadastrarProdutoModel>(
        router, services, CadastrarProdutoParams{produto(12.5), true, std::nullopt, std::nullopt},
        std::make_unique<BarcodeService>(std::make_unique<AudioPlayerService>(
            QStringLiteral("audios/bip.wav"), std::make_unique<test::FakeAudioPlayer>(std::make_shared<QStringList>()))));
    model->aplicarValoresIniciais();
    FormListFieldController *antes = model->gruposComplementosPicker();
    ASSERT_NE(antes, nullptr);
    EXPECT_EQ(antes->list(), std::optional<QStringList>(QStringList()));
    test::runTask(model->carregar());
    // The load puts a new controller in place of the first one and does not fill the old one. A
    // pointer taken before carregar() must therefore be fetched again; here the old one is only
    // compared, not followed.
    ASSERT_NE(model->gruposComplementosPicker(), antes);
    EXPECT_EQ(model->gruposComplementosPicker()->list(), std::optional<QStringList>(QStringList{QStringLiteral("gc1")}));
    EXPECT_EQ(model->impressorasPicker()->list(), std::optional<QStringList>(QStringList{QStringLiteral("i-cozinha")}));
}

// The save: the back office records each product write and answers with saveReply.
class SalvarProdutoTest : public CadastrarProdutoTest {
protected:
    // The handler reads saveReply when a request arrives, so a case can change the answer up to
    // the moment it saves. A path outside the products gets 404, so a call to the wrong address
    // cannot pass for a save.
    SalvarProdutoTest() {
        services.produtos = [this]() -> ProdutosGroup & { return produtosCalls; };
        server.handler = [this](const FakeHttpServer::Request &request) -> FakeHttpServer::Reply {
            if (request.path.startsWith(QStringLiteral("/api/v1/cardapio/produtos"))) return saveReply;
            return {404};
        };
    }
    // Lists every request the server recorded, whatever it was answered, so comparing the whole
    // list also proves that no further call was made.
    QStringList writes() const {
        QStringList out;
        for (const FakeHttpServer::Request &r : server.requests) out << QString::fromLatin1(r.method) + u' ' + r.path;
        return out;
    }
    static nlohmann::json bodyOf(const FakeHttpServer::Request &request) {
        return nlohmann::json::parse(request.body.toStdString());
    }
    /// A new product filled as an operator would: name, price typed, group and unit chosen.
    std::unique_ptr<CadastrarProdutoModel> novoPreenchido() {
        auto model = open(false, std::nullopt);
        model->aplicarValoresIniciais();
        model->nomeController()->setText(QStringLiteral("Coca"));
        // The clock is not stepped after this, so the save has to send 5.0 without the waiting
        // rewrite having run.
        model->precoEditado(QStringLiteral("5"));
        // No stored group has this id. The model sends the chosen value as it is, so the tests
        // need no matching row.
        model->grupoController()->setValue(QStringLiteral("g1"));
        model->unidadeController()->setValue(QStringLiteral("UN"));
        return model;
    }
    // Waits for the save to finish and then drains the events, so the navigation that follows a
    // successful save is recorded by the time this returns.
    void salvar(CadastrarProdutoModel &model) {
        test::runTask(model.salvarAsync());
        test::drainEvents();
    }

    ProdutosGroup produtosCalls{chain};
    FakeHttpServer::Reply saveReply{201, R"({"id":"p-novo"})"};
};

// The form here has no description, EAN, complement groups or printers, and the expected body has
// no keys for them. An edit leaves out ativoDelivery, which only a creation sends.
TEST_F(SalvarProdutoTest, aNewProductIsCreatedWithDeliveryOnAndTheListOpensWithANewItem) {
    const auto model = novoPreenchido();
    salvar(*model);
    ASSERT_EQ(writes(), QStringList{QStringLiteral("POST /api/v1/cardapio/produtos")});
    // Key for key, in the order the back office receives them.
    EXPECT_EQ(nlohmann::ordered_json::parse(server.requests[0].body.toStdString()).dump(),
              R"({"nome":"Coca","ativo":true,"valor":5.0,"grupoId":"g1","unidadeMedida":"UN","favorito":false,)"
              R"("abreComplementos":false,"incideTaxa":false,"permiteAcrescimo":false,"permiteDesconto":false,)"
              R"("ativoDelivery":true,"ativoLocal":true})");
    EXPECT_EQ(server.requests[0].header("Authorization"), "Bearer T");
    EXPECT_TRUE(notifier.sheets.isEmpty());
    ASSERT_EQ(router.replaced.size(), 1u);
    EXPECT_EQ(router.replaced[0].name, QStringLiteral("CadastroProdutos"));
    EXPECT_EQ(router.replaced[0].query.value(QStringLiteral("hasNewItem")), QStringLiteral("true"));
    EXPECT_EQ(deserializeParam<UsuarioPdvEntityStruct>(router.replaced[0].query.value(QStringLiteral("usuarioPdv")))->id(),
              kGarcom);
    EXPECT_EQ(
        deserializeParam<UsuarioPdvEntityStruct>(router.replaced[0].query.value(QStringLiteral("usuarioPdvAcesso")))->id(),
        kGerente);
    ASSERT_TRUE(model->respostaCriacao().has_value());
    EXPECT_EQ(model->respostaCriacao()->statusCode(), 201);
}

TEST_F(SalvarProdutoTest, eachSaveSendsWhatTheFormHoldsAndNothingEmpty) {
    using Edit = std::function<void(CadastrarProdutoModel &)>;
    ProdutoEntityStruct semGrupo = produto(8);
    // The id is still p-calabresa, so the linked group and printer are loaded and sent. The empty
    // group passes the check, and its key is left out of the body.
    semGrupo.grupoProdutoId = {};
    const struct {
        const char *what;
        bool isEditing;
        std::optional<ProdutoEntityStruct> fromEdition;
        Edit edit;
        QString write;
        const char *body;
    } cases[] = {
        {"an edit unchanged: the linked groups and printers, no delivery flag", true, produto(12.5),
         [](CadastrarProdutoModel &) {}, QStringLiteral("PATCH /api/v1/cardapio/produtos/p-calabresa"),
         R"({"nome":"Calabresa","impressorasIds":["i-cozinha"],"ativo":false,"descricao":"Molho, mussarela e calabresa",
             "codigoEan":"7891234567895","valor":12.5,"grupoId":"gp-pizzas","unidadeMedida":"KG","favorito":true,
             "abreComplementos":true,"incideTaxa":true,"permiteAcrescimo":false,"permiteDesconto":true,
             "ativoLocal":true,"gruposComplementosIds":["gc1"]})"},
        {"an edit that unticks every link and empties the description and the EAN", true, produto(12.5),
         [](CadastrarProdutoModel &m) {
             // The load has ticked both links, so one toggle each empties the pickers. The
             // expected body then has no keys for the links, and none for the emptied description
             // or for an EAN of blanks alone.
             m.gruposComplementosPicker()->toggle(QStringLiteral("gc1"));
             m.impressorasPicker()->toggle(QStringLiteral("i-cozinha"));
             m.descricaoController()->setText(QString());
             m.codigoEanController()->setText(QStringLiteral("   "));
         },
         QStringLiteral("PATCH /api/v1/cardapio/produtos/p-calabresa"),
         R"({"nome":"Calabresa","ativo":false,"valor":12.5,"grupoId":"gp-pizzas","unidadeMedida":"KG",
             "favorito":true,"abreComplementos":true,"incideTaxa":true,"permiteAcrescimo":false,"permiteDesconto":true,
             "ativoLocal":true})"},
        {"an edit of a product without a group sends none", true, semGrupo,
         [](CadastrarProdutoModel &m) { m.setPermiteAcrescimo(true); },
         QStringLiteral("PATCH /api/v1/cardapio/produtos/p-calabresa"),
         R"({"nome":"Calabresa","impressorasIds":["i-cozinha"],"ativo":false,"descricao":"Molho, mussarela e calabresa",
             "codigoEan":"7891234567895","valor":8.0,"unidadeMedida":"KG","favorito":true,"abreComplementos":true,
             "incideTaxa":true,"permiteAcrescimo":true,"permiteDesconto":true,"ativoLocal":true,
             "gruposComplementosIds":["gc1"]})"},
        {"a copy goes as a new product without its links or EAN", false, produto(12.5),
         [](CadastrarProdutoModel &m) { m.nomeController()->setText(QStringLiteral("Calabresa 2")); },
         QStringLiteral("POST /api/v1/cardapio/produtos"),
         R"({"nome":"Calabresa 2","ativo":true,"descricao":"Molho, mussarela e calabresa","valor":12.5,
             "grupoId":"gp-pizzas","unidadeMedida":"KG","favorito":false,"abreComplementos":false,"incideTaxa":false,
             "permiteAcrescimo":false,"permiteDesconto":false,"ativoDelivery":true,"ativoLocal":true})"},
        {"a scanned-looking EAN is sent trimmed, as a string", false, produto(0.1),
         [](CadastrarProdutoModel &m) {
             // The blanks are removed on sending, so the body holds the 13 digits, in quotes as
             // text.
             m.codigoEanController()->setText(QStringLiteral(" 7891234567890 "));
             m.setFavorito(true);
             m.setAtivo(false);
         },
         QStringLiteral("POST /api/v1/cardapio/produtos"),
         R"({"nome":"Calabresa","ativo":false,"descricao":"Molho, mussarela e calabresa","codigoEan":"7891234567890",
             "valor":0.1,"grupoId":"gp-pizzas","unidadeMedida":"KG","favorito":true,"abreComplementos":false,
             "incideTaxa":false,"permiteAcrescimo":false,"permiteDesconto":false,"ativoDelivery":true,
             "ativoLocal":true})"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        // The server and the router are shared by the cases; without clearing them, the first
        // request read below would be the one of the first case.
        server.requests.clear();
        router.replaced.clear();
        const auto model = open(k.isEditing, k.fromEdition);
        model->aplicarValoresIniciais();
        k.edit(*model);
        salvar(*model);
        ASSERT_EQ(writes(), QStringList{k.write});
        // Both sides are compared as parsed JSON, so key order and line breaks in the table do not
        // matter, but a missing or additional key fails.
        EXPECT_EQ(bodyOf(server.requests[0]), nlohmann::json::parse(k.body));
        EXPECT_TRUE(notifier.sheets.isEmpty());
        ASSERT_EQ(router.replaced.size(), 1u);
        EXPECT_EQ(router.replaced[0].query.value(QStringLiteral("hasNewItem")), QStringLiteral("true"));
    }
}

TEST_F(SalvarProdutoTest, theUnitGoesAsShownAndAnEditStoredWithoutOneAsksForIt) {
    // A new product whose unit field was never touched sends the "UN" it shows.
    const auto novo = open(false, std::nullopt);
    novo->aplicarValoresIniciais();
    novo->nomeController()->setText(QStringLiteral("Açaí 300 ml"));
    novo->precoEditado(QStringLiteral("15"));
    novo->grupoController()->setValue(QStringLiteral("g1"));
    salvar(*novo);
    ASSERT_EQ(writes(), QStringList{QStringLiteral("POST /api/v1/cardapio/produtos")});
    EXPECT_EQ(bodyOf(server.requests[0]).at("unidadeMedida"), "UN");

    // An edit of a product synced without a unit is refused before anything is sent, and goes once one is chosen.
    server.requests.clear();
    router.replaced.clear();
    // A missing unit is treated more strictly than a missing group: an edit stored without a group
    // can be saved, one stored without a unit cannot.
    ProdutoEntityStruct semUnidade = produto(8);
    semUnidade.unidadeMedida = {};
    const auto edicao = open(true, semUnidade);
    edicao->aplicarValoresIniciais();
    salvar(*edicao);
    EXPECT_EQ(edicao->unidadeErro(), QStringLiteral("Escolha a unidade de medida do Produto"));
    EXPECT_TRUE(server.requests.empty());
    edicao->unidadeController()->setValue(QStringLiteral("LT"));
    // Choosing a unit removes the message at once, with no further save needed.
    EXPECT_TRUE(edicao->unidadeErro().isEmpty());
    salvar(*edicao);
    ASSERT_EQ(writes(), QStringList{QStringLiteral("PATCH /api/v1/cardapio/produtos/p-calabresa")});
    EXPECT_EQ(bodyOf(server.requests[0]).at("unidadeMedida"), "LT");
}

TEST_F(SalvarProdutoTest, offlineOnlyTheConnectionSheetShowsAndNothingIsValidatedOrSent) {
    const struct {
        const char *what;
        std::function<bool()> check;
        QString sheet;
    } cases[] = {
        {"offline", [] { return false; }, QStringLiteral("Erro de conexão  | Verifique a conexão com a internet")},
        {"a connectivity service that isn't up shows why",
         []() -> bool { throw StateError(QStringLiteral("ConnectivityService is not initialized")); },
         QStringLiteral("Erro de conexão  | ConnectivityService is not initialized")},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        notifier.sheets.clear();
        // Set before the model is opened, because the model keeps the check it was opened with.
        services.checkInternet = k.check;
        const auto model = open(false, std::nullopt);
        model->aplicarValoresIniciais();
        salvar(*model);
        // The text is compared whole, including the two blanks before the bar; the product list's
        // connection sheet has one.
        EXPECT_EQ(notifier.sheets, QStringList{k.sheet});
        // A check that throws is recorded as offline, the same as one that answers false, and its
        // message becomes the text of the sheet. The product list handles this differently and
        // leaves the flag absent.
        EXPECT_EQ(model->onlineAoSalvar(), std::optional<bool>(false));
        // The form is blank, so validation would have filled these messages. They are empty
        // because the connection is checked first and the save stops there.
        EXPECT_TRUE(model->nomeErro().isEmpty());
        EXPECT_TRUE(model->grupoErro().isEmpty());
        EXPECT_FALSE(model->salvando());
    }
    EXPECT_TRUE(server.requests.empty());
    EXPECT_TRUE(router.replaced.empty());
}

TEST_F(SalvarProdutoTest, aFieldThatFailsShowsItsMessageAndNothingIsSent) {
    using Edit = std::function<void(CadastrarProdutoModel &)>;
    const struct {
        const char *what;
        Edit edit;
        // The unit's message defaults to empty, so only the case about the unit has to give one.
        QString nome, preco, ean, grupo, unidade = {};
    } cases[] = {
        {"a one-letter name", [](CadastrarProdutoModel &m) { m.nomeController()->setText(QStringLiteral("C")); },
         QStringLiteral("Requires at least 2 characters."), QString(), QString(), QString()},
        {"no name and no price",
         [](CadastrarProdutoModel &m) {
             // Two fields fail together and both messages are expected, so the check does not stop
             // at the first one.
             m.nomeController()->setText(QString());
             m.precoEditado(QString());
         },
         QStringLiteral("O produto deve conter um nome"), QStringLiteral("É necessário definir um valor"), QString(),
         QString()},
        {"an EAN of 12 digits",
         [](CadastrarProdutoModel &m) { m.codigoEanController()->setText(QStringLiteral("789123456789")); }, QString(),
         QString(), QStringLiteral("Informe um EAN válido (8, 13 ou 14 dígitos)."), QString()},
        {"no group chosen", [](CadastrarProdutoModel &m) { m.grupoController()->setValue(QVariant()); }, QString(),
         QString(), QString(), QStringLiteral("Escolha o grupo do Produto")},
        {"the unit emptied", [](CadastrarProdutoModel &m) { m.unidadeController()->setValue(QVariant()); }, QString(),
         QString(), QString(), QString(), QStringLiteral("Escolha a unidade de medida do Produto")},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        // A new model for each case, so the messages of one edit cannot appear in the next.
        const auto model = novoPreenchido();
        k.edit(*model);
        salvar(*model);
        EXPECT_EQ(model->nomeErro(), k.nome);
        EXPECT_EQ(model->precoErro(), k.preco);
        EXPECT_EQ(model->eanErro(), k.ean);
        EXPECT_EQ(model->grupoErro(), k.grupo);
        EXPECT_EQ(model->unidadeErro(), k.unidade);
        EXPECT_FALSE(model->salvando());
    }
    // Checked after the loop, so it holds for all the cases together: none of them reached the
    // server.
    EXPECT_TRUE(server.requests.empty());
    EXPECT_TRUE(notifier.sheets.isEmpty());
    EXPECT_TRUE(router.replaced.empty());
}

TEST_F(SalvarProdutoTest, aRefusedSaveShowsTheBodysMessageAndKeepsTheInput) {
    QTcpServer probe;
    // Port 0 lets the system pick a free port. Once the probe is closed nothing listens there, so
    // a call to that address finds nobody.
    probe.listen(QHostAddress::LocalHost, 0);
    const QString closed = QStringLiteral("http://127.0.0.1:%1/api/v1").arg(probe.serverPort());
    probe.close();
    const struct {
        const char *what;
        bool editing;
        FakeHttpServer::Reply reply;
        bool portClosed;
        QString sheet;
        int status;
    } cases[] = {
        {"a create refused with a message", false, {422, R"({"message":"Já existe um produto com esse EAN"})"}, false,
         QStringLiteral("Erro ao criar produto | Já existe um produto com esse EAN"), 422},
        {"an update answered without a body", true, {500, {}}, false, QStringLiteral("Erro ao atualizar produto | "),
         500},
        {"an update answered with a body that isn't an object", true, {400, R"(["message"])"}, false,
         QStringLiteral("Erro ao atualizar produto | "), 400},
        {"a create that reaches nobody", false, {}, true, QStringLiteral("Erro ao criar produto | "), -1},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        server.requests.clear();
        notifier.sheets.clear();
        saveReply = k.reply;
        // The closed address is in place only while the model is opened. It still has to be the
        // one the save uses, although services is put back two lines on for the cases that follow.
        if (k.portClosed) services.backOfficeUrl = closed;
        const auto model = k.editing ? open(true, produto(12.5)) : novoPreenchido();
        services.backOfficeUrl = server.url(QStringLiteral("/api/v1")).toString();
        // For a creation this is the second call, as novoPreenchido() has already made one. The
        // chosen group has to survive it, or the save would stop at the checks and send nothing.
        model->aplicarValoresIniciais();
        model->nomeController()->setText(QStringLiteral("Coca Lata"));
        salvar(*model);
        // When the answer has no readable message, as with an empty body, a JSON array or no
        // connection, the sheet ends right after the bar.
        EXPECT_EQ(notifier.sheets, QStringList{k.sheet});
        EXPECT_TRUE(router.replaced.empty());
        EXPECT_FALSE(model->salvando());
        EXPECT_EQ(model->nomeController()->text(), QStringLiteral("Coca Lata"));
        // The answer is kept in a member of its own for each kind of save, and a refused one is
        // kept too. When nobody could be reached its status is -1.
        const std::optional<ApiCallResponse> &resposta = k.editing ? model->respostaAtualizacao() : model->respostaCriacao();
        ASSERT_TRUE(resposta.has_value());
        EXPECT_EQ(resposta->statusCode(), k.status);
        EXPECT_EQ(server.requests.size(), k.portClosed ? 0u : 1u);
    }
}

TEST_F(SalvarProdutoTest, anUpdateWithoutAnIdSendsNothing) {
    ProdutoEntityStruct semId = produto(12.5);
    // The path of an update ends in the product's id, so without one the save stops with its own
    // message before any request is made.
    semId.id = QString();
    const auto model = open(true, semId);
    model->aplicarValoresIniciais();
    salvar(*model);
    EXPECT_EQ(notifier.sheets, QStringList{QStringLiteral("Erro ao atualizar produto | Produto sem identificador.")});
    EXPECT_TRUE(server.requests.empty());
    EXPECT_TRUE(router.replaced.empty());
}

TEST_F(SalvarProdutoTest, aSecondPressWhileSavingIsIgnoredAndBackLeavesWithoutANewItem) {
    saveReply = FakeHttpServer::Reply::stalled();
    const auto model = novoPreenchido();
    // Starts the save and returns at once. The fixture's salvar() helper would wait for the end of
    // it, and the stalled reply does not let it end.
    model->salvar();
    // Turns the event loop for up to five seconds until the request has arrived, so the second
    // press really falls within the first save.
    ASSERT_TRUE(test::GruposProdutosScreens::esperar([&] { return server.requests.size() == 1; }));
    EXPECT_TRUE(model->salvando());
    model->salvar();
    test::drainEvents();
    EXPECT_EQ(server.requests.size(), 1u);

    // Leaving works while the save is still waiting for its answer. The list is then opened
    // without hasNewItem, so it does not expect a new row.
    model->voltar();
    test::drainEvents();
    ASSERT_EQ(router.replaced.size(), 1u);
    EXPECT_EQ(router.replaced[0].name, QStringLiteral("CadastroProdutos"));
    EXPECT_FALSE(router.replaced[0].query.contains(QStringLiteral("hasNewItem")));
    EXPECT_TRUE(router.replaced[0].query.contains(QStringLiteral("usuarioPdvAcesso")));
}

class CadastroProdutosTest : public ProdutosScreens {
protected:
    // Opens the list and lets its first load finish. The virtual clock is not moved, so after a
    // save the delayed second read is still pending when this returns.
    std::unique_ptr<CadastroProdutosModel> open(bool hasNewItem, std::optional<QString> pesquisa = std::nullopt) {
        auto model = std::make_unique<CadastroProdutosModel>(
            router, services,
            CadastroProdutosParams{std::move(pesquisa), hasNewItem, usuarioStruct(kGarcom, false),
                                   usuarioStruct(kGerente, true)});
        model->start();
        test::drainEvents();
        return model;
    }
    static QStringList nomes(const CadastroProdutosModel &model) {
        QStringList out;
        for (const ProdutoEntityStruct &p : model.produtos()) out << p.nome;
        return out;
    }
};

TEST_F(CadastroProdutosTest, listsEveryProductByOrdemWhateverTheSearchTextThenChecksTheConnection) {
    int checks = 0;
    services.checkInternet = [&checks] {
        ++checks;
        return false;
    };
    // The text handed over fills the search field but does not filter: all three rows are listed,
    // the inactive Guaraná among them.
    const auto model = open(false, QStringLiteral("calab"));
    EXPECT_EQ(model->pesquisaController()->text(), QStringLiteral("calab"));
    EXPECT_EQ(nomes(*model), (QStringList{QStringLiteral("Guaraná"), QStringLiteral("Calabresa"), QStringLiteral("Água")}));
    // The flag has three states: online, offline and absent. Comparing with an optional makes sure
    // that the check did run and answered no.
    EXPECT_EQ(model->online(), std::optional<bool>(false));
    EXPECT_EQ(checks, 1);
    EXPECT_FALSE(model->copiando());
    EXPECT_FALSE(model->produtoParaCopia().has_value());
    EXPECT_FALSE(model->expandido());
}

TEST_F(CadastroProdutosTest, afterASaveItReadsTwiceOneSecondApartAndChecksTheConnectionOnce) {
    int checks = 0;
    services.checkInternet = [&checks] {
        ++checks;
        return true;
    };
    const auto model = open(true);
    EXPECT_EQ(model->quantidade(), 3);
    // Stored after the first read, so only the second one can find it; that is what moves the
    // count from 3 to 4.
    test::putProduto(c(), {.id = QStringLiteral("p-novo"), .nome = QStringLiteral("Portuguesa"),
                           .grupo = QStringLiteral("gp-pizzas"), .ordem = 4});
    // One millisecond before the second is up nothing may change, and the next step of 1ms brings
    // the reload. The pair pins the delay to exactly one second.
    time.advance(999ms);
    EXPECT_EQ(model->quantidade(), 3);
    time.advance(1ms);
    test::drainEvents();
    EXPECT_EQ(model->quantidade(), 4);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(model->online(), std::optional<bool>(true));
}

TEST_F(CadastroProdutosTest, aFailedLoadIsShownLeavesTheConnectionUncheckedAndSkipsTheDelayedReload) {
    int checks = 0;
    services.checkInternet = [&checks] {
        ++checks;
        return true;
    };
    // Dropped before the model is opened, so the very first read fails.
    c().execute(QStringLiteral("DROP TABLE produto"));
    const auto model = open(true);
    // Goes well past the one-second delay. A second read would fail as well and raise another
    // sheet, so the single sheet below shows that it never ran.
    time.advance(2s);
    test::drainEvents();
    EXPECT_EQ(model->quantidade(), 0);
    EXPECT_FALSE(model->online().has_value());
    EXPECT_EQ(checks, 0);
    ASSERT_EQ(notifier.sheets.size(), 1);
    EXPECT_TRUE(notifier.sheets[0].startsWith(QStringLiteral("Erro ao carregar a lista | ")));
}

TEST_F(CadastroProdutosTest, aConnectivityServiceThatIsntUpLeavesTheFlagAbsent) {
    services.checkInternet = []() -> bool { throw StateError(QStringLiteral("ConnectivityService is not initialized")); };
    const auto model = open(false);
    EXPECT_EQ(model->quantidade(), 3);
    // The rows are listed all the same; only the flag is missing. The save form, in the same
    // situation, records offline instead.
    EXPECT_FALSE(model->online().has_value());
}

TEST_F(CadastroProdutosTest, aResponsibleUserWithAnEmptyIdIsAskedForAPassword) {
    prompter.passwords = {QStringLiteral("1234")};
    // Built here and not with open(), which would pass two users with ids. This one has the
    // permission but an empty id, so it identifies nobody. The password typed is the one stored
    // for kGerente, and the list loads after a single prompt.
    auto model = std::make_unique<CadastroProdutosModel>(
        router, services, CadastroProdutosParams{std::nullopt, false, usuarioStruct(QString(), true), std::nullopt});
    model->start();
    test::drainEvents();
    EXPECT_EQ(prompter.modals, 1);
    EXPECT_EQ(model->quantidade(), 3);
}

TEST(ProdutoTextos, rowsAndTheChoiceCardCutTheirTextsAndFormatThePrice) {
    const auto make = [](const QString &nome, const QString &grupo, std::optional<double> valor) {
        ProdutoEntityStruct p;
        p.nome = nome;
        p.nomeGrupo = grupo;
        p.valor = valor.value_or(0.0);
        return p;
    };
    // Names are cut to 15 characters, groups to 20 in a row and 18 on the card, each with an
    // ellipsis; prices are cut to 7 characters without one. So Pão de queijo 1, exactly 15 long,
    // stays whole, 1.234,50 ends as 1.234,5 and 12.345,00 as 12.345, with the comma.
    const struct {
        const char *what;
        ProdutoEntityStruct produto;
        ProdutoTextos linha;
        ProdutoTextos cartao;
    } cases[] = {
        {"a long name and group", make(QStringLiteral("Refrigerante Lata"), QStringLiteral("Bebidas geladas da casa"), 8),
         {QStringLiteral("Refrigerante La…"), QStringLiteral("Bebidas geladas da c…"), QStringLiteral("8,00")},
         {QStringLiteral("Refrigerante La…"), QStringLiteral("Bebidas geladas da…"), QStringLiteral("8,00")}},
        {"names that just fit", make(QStringLiteral("Pão de queijo 1"), QStringLiteral("Salgados"), 1234.5),
         {QStringLiteral("Pão de queijo 1"), QStringLiteral("Salgados"), QStringLiteral("1.234,5")},
         {QStringLiteral("Pão de queijo 1"), QStringLiteral("Salgados"), QStringLiteral("1.234,5")}},
        // The cut keeps the comma when the decimals fall off.
        {"a price past the cut", make(QStringLiteral("Combo"), QStringLiteral("Lanches"), 12345),
         {QStringLiteral("Combo"), QStringLiteral("Lanches"), QStringLiteral("12.345,")},
         {QStringLiteral("Combo"), QStringLiteral("Lanches"), QStringLiteral("12.345,")}},
        {"empty texts and no price", make(QString(), QString(), std::nullopt),
         {QString(), QString(), QStringLiteral("0,00")},
         {QStringLiteral("XXXXXXXXXXXXXXX…"), QStringLiteral("nulo"), QStringLiteral("0,00")}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        const ProdutoTextos linha = produtoTextosLinha(k.produto);
        EXPECT_EQ(linha.nome, k.linha.nome);
        EXPECT_EQ(linha.grupo, k.linha.grupo);
        EXPECT_EQ(linha.valor, k.linha.valor);
        // The card differs from the row when a text is empty: it shows filler for the name and the
        // group, where the row stays blank.
        const ProdutoTextos cartao = produtoTextosCartao(k.produto);
        EXPECT_EQ(cartao.nome, k.cartao.nome);
        EXPECT_EQ(cartao.grupo, k.cartao.grupo);
        EXPECT_EQ(cartao.valor, k.cartao.valor);
    }
}

TEST_F(CadastroProdutosTest, eachEditSearchesAtOnceAndClearAndRefreshListEverything) {
    test::putProduto(c(), {.id = QStringLiteral("p-coca"), .nome = QStringLiteral("Coca-Cola"),
                           .grupo = QStringLiteral("gp-bebidas"), .ordem = 4, .ean = QStringLiteral("7894900011517")});
    const auto model = open(false);
    // Searching ignores case and accents, so gua also finds Água, and it looks inside the EAN:
    // 49000115 is part of 7894900011517. The text is not trimmed, so cola with a blank after it
    // finds nothing, but blanks alone list everything.
    const struct {
        const char *texto;
        QStringList nomes;
    } cases[] = {
        {"COLA", {QStringLiteral("Coca-Cola")}},
        {"cola ", {}},
        {"   ", {QStringLiteral("Guaraná"), QStringLiteral("Calabresa"), QStringLiteral("Água"), QStringLiteral("Coca-Cola")}},
        {"49000115", {QStringLiteral("Coca-Cola")}},
        {"gua", {QStringLiteral("Guaraná"), QStringLiteral("Água")}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.texto);
        model->pesquisar(QString::fromUtf8(k.texto));
        // A search waits on the virtual clock with no delay, so it needs this step before its
        // result can be drained.
        time.advance(0ms);
        test::drainEvents();
        EXPECT_EQ(nomes(*model), k.nomes);
        EXPECT_EQ(model->quantidadeTexto(), QString::number(k.nomes.size()));
    }
    // Narrows the list to one row first, so that the refresh has something to bring back.
    model->pesquisar(QStringLiteral("coca"));
    time.advance(0ms);
    test::drainEvents();
    ASSERT_EQ(model->quantidade(), 1);
    // Pulling the list down lists everything and leaves the field's text.
    model->atualizar();
    test::drainEvents();
    EXPECT_EQ(model->quantidade(), 4);
    EXPECT_EQ(model->pesquisaController()->text(), QStringLiteral("coca"));
    // Empties the list, so the four rows after limpar() can only come from a new read. Unlike
    // atualizar(), limpar() also clears the field.
    model->pesquisar(QStringLiteral("zzz"));
    time.advance(0ms);
    test::drainEvents();
    EXPECT_EQ(model->quantidadeTexto(), QStringLiteral("0"));
    model->limpar();
    test::drainEvents();
    EXPECT_EQ(model->quantidade(), 4);
    EXPECT_EQ(model->pesquisaController()->text(), QString());
    EXPECT_TRUE(notifier.sheets.isEmpty());
}

TEST_F(CadastroProdutosTest, aFailedSearchKeepsTheRowsAndShowsWhy) {
    const auto model = open(false);
    ASSERT_EQ(model->quantidade(), 3);
    // Dropped after the first load has succeeded, so only the search fails. The three rows already
    // listed stay, whereas a failed first load leaves the list empty.
    c().execute(QStringLiteral("DROP TABLE produto"));
    model->pesquisar(QStringLiteral("cal"));
    time.advance(0ms);
    test::drainEvents();
    EXPECT_EQ(model->quantidade(), 3);
    ASSERT_EQ(notifier.sheets.size(), 1);
    EXPECT_TRUE(notifier.sheets[0].startsWith(QStringLiteral("Erro ao carregar a lista | ")));
}

TEST_F(CadastroProdutosTest, novoAndCopiarFollowTheConnectionAsTheLoadFoundIt) {
    const struct {
        const char *what;
        std::function<bool()> check;
        bool acts;
        QStringList sheets;
    } cases[] = {
        {"online", [] { return true; }, true, {}},
        {"offline", [] { return false; }, false,
         {QStringLiteral("Erro de conexão | Verifique a conexão com a internet")}},
        {"unknown: nothing at all", []() -> bool { throw StateError(QStringLiteral("sem serviço")); }, false, {}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        router.replaced.clear();
        notifier.sheets.clear();
        services.checkInternet = k.check;
        const auto model = open(false);
        // What the connection does later doesn't matter: the flag is the load's.
        services.checkInternet = [] { return true; };
        // An unknown connection blocks the action just as an offline one does, but silently, with
        // no sheet to explain it.
        model->novo();
        test::drainEvents();
        ASSERT_EQ(router.replaced.size(), k.acts ? 1u : 0u);
        if (k.acts) {
            const test::FakeRouter::Navigation &n = router.replaced[0];
            EXPECT_EQ(n.name, QStringLiteral("CadastrarProduto"));
            EXPECT_EQ(n.query.value(QStringLiteral("isEditing")), QStringLiteral("false"));
            EXPECT_FALSE(n.query.contains(QStringLiteral("fromEdition")));
            ASSERT_TRUE(n.transition.has_value());
            EXPECT_EQ(n.transition->transitionType, TransitionType::RightToLeft);
            EXPECT_EQ(n.transition->duration, 300ms);
            EXPECT_EQ(deserializeParam<UsuarioPdvEntityStruct>(n.query.value(QStringLiteral("usuarioPdvAcesso")))->id(),
                      kGerente);
        }
        model->copiar();
        test::drainEvents();
        EXPECT_EQ(model->copiando(), k.acts);
        // The sheets are not cleared between novo() and copiar(), so the expected list is doubled:
        // each of the two shows the connection sheet once when offline.
        QStringList sheets = k.sheets;
        sheets += k.sheets;
        EXPECT_EQ(notifier.sheets, sheets);
    }
}

TEST_F(CadastroProdutosTest, theCopyModeChoosesAProductAndContinuesWithItAsANewOne) {
    const auto model = open(false);
    model->copiar();
    test::drainEvents();
    ASSERT_TRUE(model->copiando());
    EXPECT_EQ(model->titulo(), QStringLiteral("Selecione um produto"));
    EXPECT_FALSE(model->temEscolha());

    // Nothing has been chosen yet, so this shows a sheet and stays in copy mode without
    // navigating.
    model->continuar();
    test::drainEvents();
    EXPECT_EQ(notifier.sheets, QStringList{QStringLiteral("Erro ao copiar produto | Selecione um produto para cópia")});
    EXPECT_TRUE(model->copiando());
    EXPECT_TRUE(router.replaced.empty());

    // In copy mode a row is chosen instead of opened. Row 1 is Calabresa, whose ordem of 2 makes
    // it the second in the list.
    model->abrirProduto(1);
    test::drainEvents();
    EXPECT_TRUE(model->temEscolha());
    EXPECT_EQ(model->escolhaNome(), QStringLiteral("Calabresa"));
    // The card's cut of 18 characters applies to the group, so Pizzas tradicionais da casa ends
    // after tradicionai.
    EXPECT_EQ(model->escolhaGrupo(), QStringLiteral("Pizzas tradicionai…"));
    EXPECT_EQ(model->escolhaValor(), QStringLiteral("12,50"));
    EXPECT_TRUE(router.replaced.empty());

    // Cancelling keeps the choice for the next copy.
    model->cancelarCopia();
    EXPECT_FALSE(model->copiando());
    // Outside copy mode no choice is reported, although it is still remembered: it is back after
    // the next copiar() without a row being touched.
    EXPECT_FALSE(model->temEscolha());
    EXPECT_EQ(model->titulo(), QStringLiteral("Produtos"));
    model->copiar();
    test::drainEvents();
    EXPECT_TRUE(model->temEscolha());
    model->continuar();
    test::drainEvents();
    ASSERT_EQ(router.replaced.size(), 1u);
    const test::FakeRouter::Navigation &n = router.replaced[0];
    EXPECT_EQ(n.name, QStringLiteral("CadastrarProduto"));
    // A product in fromEdition with isEditing false is what the form takes as a copy, so the two
    // parameters have to travel together.
    EXPECT_EQ(n.query.value(QStringLiteral("isEditing")), QStringLiteral("false"));
    EXPECT_EQ(deserializeParam<ProdutoEntityStruct>(n.query.value(QStringLiteral("fromEdition")))->id,
              QStringLiteral("p-calabresa"));
    // Continuing a copy asks for no transition, while novo() slides in from the right.
    EXPECT_FALSE(n.transition.has_value());
    EXPECT_EQ(deserializeParam<UsuarioPdvEntityStruct>(n.query.value(QStringLiteral("usuarioPdv")))->id(), kGarcom);
}

TEST_F(CadastroProdutosTest, aRowOpensItsProductToEditEvenOfflineAndBackLeadsToTheMenu) {
    services.checkInternet = [] { return false; };
    const auto model = open(false);
    // Row 2 is Água, with ordem 3. Opening a row does not look at the connection flag, unlike
    // novo() and copiar(), so no sheet appears offline.
    model->abrirProduto(2);
    test::drainEvents();
    ASSERT_EQ(router.replaced.size(), 1u);
    EXPECT_EQ(router.replaced[0].name, QStringLiteral("CadastrarProduto"));
    EXPECT_EQ(router.replaced[0].query.value(QStringLiteral("isEditing")), QStringLiteral("true"));
    EXPECT_EQ(deserializeParam<ProdutoEntityStruct>(router.replaced[0].query.value(QStringLiteral("fromEdition")))->nome,
              QStringLiteral("Água"));
    EXPECT_TRUE(notifier.sheets.isEmpty());

    testing::internal::CaptureStdout();
    model->carrinho();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "IconButton pressed ...\n");

    // The edit's navigation is still recorded, so it is removed before the way back is counted.
    router.replaced.clear();
    model->voltar();
    test::drainEvents();
    ASSERT_EQ(router.replaced.size(), 1u);
    EXPECT_EQ(router.replaced[0].name, QStringLiteral("Cadastros"));
}

TEST(ProductStepperState, stepsAdvanceToFinalizarAndEachTitleOpensItsOwnStep) {
    ProductStepperState stepper;
    EXPECT_EQ(stepper.currentStep(), 0);
    EXPECT_EQ(stepper.botaoTexto(), QStringLiteral("Próximo"));
    stepper.avancar();
    stepper.avancar();
    EXPECT_EQ(stepper.currentStep(), 2);
    EXPECT_EQ(stepper.botaoTexto(), QStringLiteral("Finalizar"));
    stepper.setFavorito(true);
    // The stepper is already on the last of its steps, 2, so a further press leaves it there and
    // does not touch the flag set before.
    stepper.avancar();
    EXPECT_EQ(stepper.currentStep(), 2);
    EXPECT_TRUE(stepper.favorito());

    // Each title is opened from more than one starting step, so the result depends on the title
    // alone. The case 2, 2 also shows that pressing the title of the open step does not close it.
    const struct {
        int from;
        int titulo;
        int step;
    } cases[] = {{2, 2, 2}, {0, 2, 2}, {2, 0, 0}, {1, 0, 0}, {0, 1, 1}, {2, 1, 1}};
    for (const auto &k : cases) {
        SCOPED_TRACE(testing::Message() << k.from << " " << k.titulo);
        stepper.abrirPeloTitulo(k.from);
        stepper.abrirPeloTitulo(k.titulo);
        EXPECT_EQ(stepper.currentStep(), k.step);
    }
}

TEST(ProdutoPrototipos, theSimpleFormHasThreeTabsAndFiveEmptyFields) {
    CadastrarProdutoSimplesModel model;
    int changes = 0;
    QObject::connect(model.tabBarController(), &TabController::indexChanged, [&changes] { ++changes; });
    EXPECT_EQ(model.tabBarController()->count(), 3);
    EXPECT_EQ(model.tabBarController()->index(), 0);
    model.tabBarController()->setIndex(2);
    // An index past the last tab is refused: the controller stays at 2 and sends no signal, which
    // is why a single change is counted.
    model.tabBarController()->setIndex(3);
    EXPECT_EQ(model.tabBarController()->index(), 2);
    EXPECT_EQ(changes, 1);
    for (TextFieldController *field : {model.textController1(), model.textController2(), model.textController3(),
                                       model.textController4(), model.textController5()}) {
        EXPECT_EQ(field->text(), QString());
    }
}

TEST(ProdutoPrototipos, theStepButtonsMoveOneTabAndNeverLeaveTheThree) {
    // An index outside the tabs is brought back into the range 0 to 2: from -1 both buttons lead
    // to 0, and from 3 both lead to 2. Within the range they move by one and stop at the ends.
    const struct {
        int from;
        int proxima;
        int anterior;
    } cases[] = {{-1, 0, 0}, {0, 1, 0}, {1, 2, 0}, {2, 2, 1}, {3, 2, 2}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.from);
        EXPECT_EQ(CadastrarProdutoSimplesModel::proximaAba(k.from), k.proxima);
        EXPECT_EQ(CadastrarProdutoSimplesModel::abaAnterior(k.from), k.anterior);
    }
}

TEST(ProdutoPrototipos, theSimpleFormsButtonsMoveBetweenTabsAndLeaveOnlyByTheirExits) {
    // From each tab: where "Próximo" and "Voltar" lead, and whether "Próximo" leaves for the product list.
    const struct {
        int from;
        int depoisDeProximo;
        bool proximoSai;
        int depoisDeVoltar;
    } cases[] = {{0, 1, false, 0}, {1, 2, false, 0}, {2, 2, true, 1}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.from);
        // A router for each case, so the navigation of the last tab is not counted in another.
        test::FakeRouter router;
        CadastrarProdutoSimplesModel model(router);
        model.tabBarController()->setIndex(k.from);
        model.proximo();
        test::drainEvents();
        // On the last tab the index stays at 2 while the button leaves for the product list; on
        // the others it only moves the tab.
        EXPECT_EQ(model.tabBarController()->index(), k.depoisDeProximo);
        ASSERT_EQ(router.replaced.size(), k.proximoSai ? 1u : 0u);
        if (k.proximoSai) {
            EXPECT_EQ(router.replaced[0].name, QStringLiteral("CadastroProdutos"));
            EXPECT_TRUE(router.replaced[0].query.isEmpty());
        }
        // proximo() may have moved the tab, so the starting tab is set again before the other
        // button is tried.
        model.tabBarController()->setIndex(k.from);
        model.voltarAba();
        EXPECT_EQ(model.tabBarController()->index(), k.depoisDeVoltar);
        // The tab's back button never leaves the form, not even on the first tab, where it simply
        // stays.
        EXPECT_EQ(router.pops, 0);
    }
    test::FakeRouter router;
    CadastrarProdutoSimplesModel model(router);
    // Cancelling pops the form off the router, while voltar() below replaces it with the product
    // list.
    model.cancelar();
    test::drainEvents();
    EXPECT_EQ(router.pops, 1);
    EXPECT_TRUE(router.replaced.empty());
    model.voltar();
    // A second prototype on the same router. The two navigations counted below are one voltar()
    // from each model.
    TesteCadastrarProduto2Model stepped(router);
    stepped.voltar();
    test::drainEvents();
    ASSERT_EQ(router.replaced.size(), 2u);
    for (const test::FakeRouter::Navigation &n : router.replaced) {
        EXPECT_EQ(n.name, QStringLiteral("CadastroProdutos"));
        EXPECT_TRUE(n.query.isEmpty());
    }
}

TEST(ProdutoPrototipos, theTwoUnitDropDownsAndTheTickedOptionsAreEachTheirOwn) {
    CadastrarProdutoSimplesModel model;
    // With nothing ticked the value is an empty list that is present, not an absent one.
    EXPECT_EQ(model.checkboxGroupValues(), std::optional<QStringList>(QStringList()));
    model.dropDownValueController1()->setValue(QStringLiteral("Kg"));
    // The first drop-down has just been set, so a null here shows that the two do not share a
    // controller.
    EXPECT_TRUE(model.dropDownValueController4()->value().isNull());
    model.dropDownValueController4()->setValue(QStringLiteral("Metro"));
    EXPECT_EQ(model.dropDownValueController1()->value().toString(), QStringLiteral("Kg"));
    int changes = 0;
    QObject::connect(model.checkboxGroupValueController(), &FormFieldController::valueChanged, [&changes] { ++changes; });
    model.setCheckboxGroupValues({QStringLiteral("Permite Desconto"), QStringLiteral("Favorito")});
    // Two options are ticked in one call and listeners hear a single change, so they see the
    // complete list and no step in between.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(model.checkboxGroupValues(),
              std::optional<QStringList>({QStringLiteral("Permite Desconto"), QStringLiteral("Favorito")}));
}

} // namespace
} // namespace pdv
