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

#include <gtest/gtest.h>

namespace pdv {
namespace {

using namespace std::chrono_literals;
using test::kGarcom;
using test::kGerente;
using test::usuarioStruct;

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
    ProdutosScreens() {
        installPersistedAppState(&session);
        test::putProduto(c(), {.id = QStringLiteral("p-calabresa"), .nome = QStringLiteral("Calabresa"),
                               .grupo = QStringLiteral("gp-pizzas"), .ordem = 2});
        test::putProduto(c(), {.id = QStringLiteral("p-guarana"), .nome = QStringLiteral("Guaraná"),
                               .grupo = QStringLiteral("gp-bebidas"), .ordem = 1, .ativo = false});
        test::putProduto(c(), {.id = QStringLiteral("p-agua"), .nome = QStringLiteral("Água"),
                               .grupo = QStringLiteral("gp-bebidas"), .ordem = 3});
        test::linkProduto(c(), QStringLiteral("p-calabresa"), QStringLiteral("gc1"));
        putImpressora(QStringLiteral("i-cozinha"), QStringLiteral("Cozinha"), QStringLiteral("2026-01-01T09:00:00.000Z"));
        putImpressora(QStringLiteral("i-bar"), QStringLiteral("Bar"), QStringLiteral("2026-01-02T09:00:00.000Z"));
        c().execute(QStringLiteral("INSERT INTO produto_impressora_map (id, impressora_id, produto_id, empresa_id) "
                                   "VALUES ('m1', 'i-cozinha', 'p-calabresa', 'e1')"));
    }
    ~ProdutosScreens() override { installPersistedAppState(nullptr); }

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

ProdutoEntityStruct produto(std::optional<double> valor) {
    ProdutoEntityStruct p;
    p.setId(QStringLiteral("p-calabresa"));
    p.setNome(QStringLiteral("Calabresa"));
    p.setValor(valor);
    p.setCodigoEan(QStringLiteral("7891234567895"));
    p.setDescricao(QStringLiteral("Molho, mussarela e calabresa"));
    p.setAtivo(false);
    p.setFavorito(true);
    p.setIncideTaxa(true);
    p.setAbreComplementos(true);
    p.setPermiteDesconto(true);
    p.setPermiteAcrescimo(false);
    p.setUnidadeMedida(QStringLiteral("KG"));
    p.setGrupoProdutoId(QStringLiteral("gp-pizzas"));
    return p;
}

TEST(CadastrarProdutoTexts, newEditAndCopyStartFromTheirOwnTexts) {
    const struct {
        const char *what;
        bool isEditing;
        std::optional<ProdutoEntityStruct> fromEdition;
        ProdutoTextosIniciais textos;
    } cases[] = {
        {"new", false, std::nullopt, {}},
        {"edit", true, produto(12.5),
         {QStringLiteral("Calabresa"), QStringLiteral("12.5"), QStringLiteral("7891234567895"),
          QStringLiteral("Molho, mussarela e calabresa")}},
        {"a whole price still shows its decimal", true, produto(10), {QStringLiteral("Calabresa"), QStringLiteral("10.0"),
                                                                      QStringLiteral("7891234567895"),
                                                                      QStringLiteral("Molho, mussarela e calabresa")}},
        {"no price", true, produto(std::nullopt), {QStringLiteral("Calabresa"), QStringLiteral("0.0"),
                                                   QStringLiteral("7891234567895"),
                                                   QStringLiteral("Molho, mussarela e calabresa")}},
        {"a copy drops the EAN", false, produto(0.1), {QStringLiteral("Calabresa"), QStringLiteral("0.1"), QString(),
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
    EXPECT_EQ(precoInicial(1234567.0), QStringLiteral("1234567.0"));
}

TEST(CadastrarProdutoTexts, flagsUnitAndGroupStartFromTheEditedProductOnly) {
    const ProdutoValoresIniciais novo = produtoValoresIniciais(false, std::nullopt);
    EXPECT_TRUE(novo.ativo);
    EXPECT_FALSE(novo.favorito || novo.incideTaxa || novo.abreComplementos || novo.desconto || novo.acrescimo);
    EXPECT_FALSE(novo.unidade.has_value());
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
    const QVariantMap botao = pageLoadAnimationMap(cadastroProdutosAnimations(), QStringLiteral("buttonOnPageLoadAnimation"));
    EXPECT_EQ(botao.value(QStringLiteral("effect")).toString(), QStringLiteral("fade"));
    EXPECT_EQ(botao.value(QStringLiteral("delay")).toLongLong(), 130);
    EXPECT_EQ(botao.value(QStringLiteral("duration")).toLongLong(), 320);
    EXPECT_TRUE(pageLoadAnimationMap(animations, QStringLiteral("outra")).isEmpty());
}

class CadastrarProdutoTest : public ProdutosScreens {
protected:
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
    static QStringList nomes(const auto &lista) {
        QStringList out;
        for (const auto &item : lista) out << item.nome();
        return out;
    }

    std::shared_ptr<QStringList> beeps;
};

TEST_F(CadastrarProdutoTest, anEditLoadsTheChoicesAndTheProductsOwnComplementGroupsAndPrinters) {
    const auto model = open(true, produto(12.5));
    EXPECT_EQ(nomes(model->gruposOferecidos()),
              (QStringList{QStringLiteral("Pizzas tradicionais da casa"), QStringLiteral("Antigos 100%"),
                           QStringLiteral("Bebidas"), QStringLiteral("Doces")}));
    EXPECT_EQ(nomes(model->gruposComplementosOferecidos()),
              (QStringList{QStringLiteral("Adicionais da casa para pizzas")}));
    EXPECT_EQ(nomes(model->gruposComplementosDoProduto()),
              (QStringList{QStringLiteral("Adicionais da casa para pizzas")}));
    EXPECT_EQ(nomes(model->impressorasOferecidas()), (QStringList{QStringLiteral("Cozinha"), QStringLiteral("Bar")}));
    EXPECT_EQ(nomes(model->impressorasDoProduto()), QStringList{QStringLiteral("Cozinha")});
    EXPECT_EQ(model->precoController()->text(), QStringLiteral("12.5"));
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

    c().execute(QStringLiteral("DROP TABLE grupo_produtos"));
    const auto semGrupos = open(false, std::nullopt);
    EXPECT_TRUE(semGrupos->gruposOferecidos().empty());
    EXPECT_EQ(semGrupos->impressorasOferecidas().size(), 2u);
    EXPECT_EQ(semGrupos->gruposComplementosOferecidos().size(), 1u);
    EXPECT_TRUE(notifier.sheets.isEmpty());
}

TEST_F(CadastrarProdutoTest, theCameraTakesAnAcceptedEanOnly) {
    const auto model = open(false, std::nullopt);
    model->alternarCamera();
    ASSERT_TRUE(model->cameraAberta());
    test::runTask(model->eanLidoAsync(QStringLiteral("789123456789")));
    EXPECT_EQ(model->codigoEanController()->text(), QString());
    EXPECT_TRUE(model->cameraAberta());
    EXPECT_TRUE(beeps->isEmpty());

    test::runTask(model->eanLidoAsync(QStringLiteral(" 17891234567892\n")));
    EXPECT_EQ(model->codigoEanController()->text(), QStringLiteral("17891234567892"));
    EXPECT_FALSE(model->cameraAberta());
    EXPECT_TRUE(beeps->contains(QStringLiteral("play audios/bip.wav")));
    EXPECT_TRUE(model->validar().value(QStringLiteral("codigoEan")).toString().isEmpty());
}

class CadastroProdutosTest : public ProdutosScreens {
protected:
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
        for (const ProdutoEntityStruct &p : model.produtos()) out << p.nome();
        return out;
    }
};

TEST_F(CadastroProdutosTest, listsEveryProductByOrdemWhateverTheSearchTextThenChecksTheConnection) {
    int checks = 0;
    services.checkInternet = [&checks] {
        ++checks;
        return false;
    };
    const auto model = open(false, QStringLiteral("calab"));
    EXPECT_EQ(model->pesquisaController()->text(), QStringLiteral("calab"));
    EXPECT_EQ(nomes(*model), (QStringList{QStringLiteral("Guaraná"), QStringLiteral("Calabresa"), QStringLiteral("Água")}));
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
    test::putProduto(c(), {.id = QStringLiteral("p-novo"), .nome = QStringLiteral("Portuguesa"),
                           .grupo = QStringLiteral("gp-pizzas"), .ordem = 4});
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
    c().execute(QStringLiteral("DROP TABLE produto"));
    const auto model = open(true);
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
    EXPECT_FALSE(model->online().has_value());
}

TEST_F(CadastroProdutosTest, aResponsibleUserWithAnEmptyIdIsAskedForAPassword) {
    prompter.passwords = {QStringLiteral("1234")};
    auto model = std::make_unique<CadastroProdutosModel>(
        router, services, CadastroProdutosParams{std::nullopt, false, usuarioStruct(QString(), true), std::nullopt});
    model->start();
    test::drainEvents();
    EXPECT_EQ(prompter.modals, 1);
    EXPECT_EQ(model->quantidade(), 3);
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
    stepper.avancar();
    EXPECT_EQ(stepper.currentStep(), 2);
    EXPECT_TRUE(stepper.favorito());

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
    model.tabBarController()->setIndex(3);
    EXPECT_EQ(model.tabBarController()->index(), 2);
    EXPECT_EQ(changes, 1);
    for (TextFieldController *field : {model.textController1(), model.textController2(), model.textController3(),
                                       model.textController4(), model.textController5()}) {
        EXPECT_EQ(field->text(), QString());
    }
}

TEST(ProdutoPrototipos, theStepButtonsMoveOneTabAndNeverLeaveTheThree) {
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
        test::FakeRouter router;
        CadastrarProdutoSimplesModel model(router);
        model.tabBarController()->setIndex(k.from);
        model.proximo();
        test::drainEvents();
        EXPECT_EQ(model.tabBarController()->index(), k.depoisDeProximo);
        ASSERT_EQ(router.replaced.size(), k.proximoSai ? 1u : 0u);
        if (k.proximoSai) {
            EXPECT_EQ(router.replaced[0].name, QStringLiteral("CadastroProdutos"));
            EXPECT_TRUE(router.replaced[0].query.isEmpty());
        }
        model.tabBarController()->setIndex(k.from);
        model.voltarAba();
        EXPECT_EQ(model.tabBarController()->index(), k.depoisDeVoltar);
        EXPECT_EQ(router.pops, 0);
    }
    test::FakeRouter router;
    CadastrarProdutoSimplesModel model(router);
    model.cancelar();
    test::drainEvents();
    EXPECT_EQ(router.pops, 1);
    EXPECT_TRUE(router.replaced.empty());
    model.voltar();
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
    EXPECT_EQ(model.checkboxGroupValues(), std::optional<QStringList>(QStringList()));
    model.dropDownValueController1()->setValue(QStringLiteral("Kg"));
    EXPECT_TRUE(model.dropDownValueController4()->value().isNull());
    model.dropDownValueController4()->setValue(QStringLiteral("Metro"));
    EXPECT_EQ(model.dropDownValueController1()->value().toString(), QStringLiteral("Kg"));
    int changes = 0;
    QObject::connect(model.checkboxGroupValueController(), &FormFieldController::valueChanged, [&changes] { ++changes; });
    model.setCheckboxGroupValues({QStringLiteral("Permite Desconto"), QStringLiteral("Favorito")});
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(model.checkboxGroupValues(),
              std::optional<QStringList>({QStringLiteral("Permite Desconto"), QStringLiteral("Favorito")}));
}

} // namespace
} // namespace pdv
