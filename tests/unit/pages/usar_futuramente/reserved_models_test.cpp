// The reserved screens' and sheets' models without a window: start values, choices, and the actions that
// only write a line or leave.
#include "app/route_table.h"
#include "app_kit/nav/stack_router.h"
#include "backend/schema/util/param_serialization.h"
#include "app_kit/text_field_controller.h"
#include "fakes/fake_router.h"
#include "pages/usar_futuramente/impressora_com_configuracoes/impressora_com_configuracoes_model.h"
#include "pages/usar_futuramente/manutencao/manutencao_model.h"
#include "pages/usar_futuramente/vendas/vendas_model.h"
#include "pages/usar_futuramente/vendas_acrescimos/vendas_acrescimos_model.h"
#include "pages/usar_futuramente/vendas_desconto/vendas_desconto_model.h"
#include "pages/usar_futuramente/vendas_geral/vendas_geral_model.h"
#include "pages/usar_futuramente/vendas_impressoes/vendas_impressoes_model.h"
#include "pages/usar_futuramente/vendas_meios_pagamentos/vendas_meios_pagamentos_model.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace pdv {
namespace {

using namespace std::chrono_literals;

// Drives the models directly, with a FakeRouter recording pops, replacements and other navigation.
// Actions that print go through stdoutOf, whose result is compared with one shared line. Page
// navigation is queued, so the tests drain the events before they read what the router recorded.
// The hub tests also follow lifetime: opening a sheet gives a new model, closing it detaches that
// model at once, and releaseDeferred then carries out the pending deletion. The last two tests use
// the router from createRouter to see which model a path builds and what it takes from the query.
const std::string kPressedLine = "Button pressed ...\n";

// What the handler wrote to the standard output. A task runs as soon as it is made, so it is made here.
std::string stdoutOf(const std::function<QCoro::Task<>()> &handler) {
    // The capture must start before the handler is called, and it ends only after runTask returns.
    // The result holds everything written in between, so comparing it with kPressedLine also rules
    // out extra output.
    testing::internal::CaptureStdout();
    test::runTask(handler());
    return testing::internal::GetCapturedStdout();
}

// Releases what was handed to deleteLater; the event loop does so between two events.
void releaseDeferred() {
    // The null receiver covers the pending deletions of all objects of this thread, while the
    // event type leaves other queued events waiting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The items are decoded as UTF-8 because some hold accents: the "ã" of "Balcão" is two bytes and
// would become two characters if read as Latin-1. An empty item compares equal to a null QString,
// so texts({""}) matches a choice that was never made.
QStringList texts(std::initializer_list<const char *> items) {
    QStringList out;
    for (const char *item : items) out << QString::fromUtf8(item);
    return out;
}

TEST(VendasImpressoesModel, startsWithTheFixedValuesAndEmptyChoices) {
    test::FakeRouter router;
    VendasImpressoesModel model(router);
    EXPECT_EQ(model.textController1()->text(), QString());
    EXPECT_EQ(model.textController2()->text(), QString());
    EXPECT_TRUE(model.switchListTileValue1());
    EXPECT_FALSE(model.switchListTileValue2());
    EXPECT_FALSE(model.switchListTileValue3());
    for (const FormFieldController *c :
         {model.dropDownValueController1(), model.dropDownValueController2(), model.dropDownValueController3()}) {
        // The empty text is none of the options, so each choice shows its hint.
        EXPECT_EQ(c->value(), QVariant(QString()));
        EXPECT_FALSE(model.impressoraOptions().contains(c->value().toString()));
    }
    EXPECT_EQ(model.dropDownValue1(), QString());
    // Options and labels are two parallel lists matched by position, and the option is what gets
    // stored. Picking the label "Caixa", third in its list, stores "Option 3", while the stored
    // value "Caixa" is shown as "Integrada". Reordering one list without the other would change
    // what a choice means.
    EXPECT_EQ(model.impressoraOptions(), texts({"Caixa", "Option 2", "Option 3", "3"}));
    EXPECT_EQ(model.impressoraOptionLabels(), texts({"Integrada", "Cozinha", "Caixa", "Bar"}));
}

// The three choices offer the same options but hold separate values. Each is set through its
// controller and read back through the model, so a controller wired to the wrong value would show
// up in the wrong position of the list.
TEST(VendasImpressoesModel, eachPrinterChoiceKeepsTheOptionsValueAndLeavesTheOthers) {
    test::FakeRouter router;
    VendasImpressoesModel model(router);
    FormFieldController *controllers[] = {model.dropDownValueController1(), model.dropDownValueController2(),
                                          model.dropDownValueController3()};
    // Captures the model by reference and reads it again on each call, so every comparison sees
    // the current values.
    const auto values = [&model] {
        return QStringList{model.dropDownValue1(), model.dropDownValue2(), model.dropDownValue3()};
    };
    controllers[1]->setValue(QStringLiteral("3"));   // "Bar"
    EXPECT_EQ(values(), texts({"", "3", ""}));
    controllers[0]->setValue(QStringLiteral("Caixa"));   // "Integrada"
    controllers[2]->setValue(QStringLiteral("Option 3"));   // "Caixa"
    controllers[1]->setValue(QStringLiteral("Option 2"));   // changed, never cleared
    EXPECT_EQ(values(), texts({"Caixa", "Option 2", "Option 3"}));
}

TEST(VendasImpressoesModel, salvarWritesTheLineAndChangesNothingFecharLeavesLater) {
    test::FakeRouter router;
    VendasImpressoesModel model(router);
    model.textController1()->setText(QStringLiteral("loja"));
    model.setSwitchListTileValue2(true);
    model.dropDownValueController3()->setValue(QStringLiteral("3"));

    EXPECT_EQ(stdoutOf([&] { return model.salvarAsync(); }), kPressedLine);
    // The capital comes from the text field and not from saving: changePercentual below sees the
    // same effect straight after setText. "Loja" is therefore the unchanged value here.
    EXPECT_EQ(model.textController1()->text(), QStringLiteral("Loja"));
    EXPECT_TRUE(model.switchListTileValue2());
    EXPECT_EQ(model.dropDownValue3(), QStringLiteral("3"));
    // Navigation is queued, so without this drain the zero pops below would hold even if the save
    // had asked to leave.
    test::drainEvents();
    EXPECT_EQ(router.pops, 0);
    EXPECT_TRUE(router.replaced.empty());

    EXPECT_EQ(stdoutOf([&] { return model.fecharAsync(); }), std::string());
    EXPECT_EQ(router.pops, 0);   // not while the button's handler runs
    test::drainEvents();
    EXPECT_EQ(router.pops, 1);
}

// The values are chosen apart from the printer screen's start values: inactive against active, USB
// against Ethernet, a filled address against empty fields. A field copied from the record would
// therefore break the expectations. The name is optional so that a missing name and an empty one
// can be tested separately.
ImpressoraEntityStruct impressora(std::optional<QString> nome) {
    return ImpressoraEntityStruct({.id = QStringLiteral("imp-1"), .nome = std::move(nome), .modelo = QStringLiteral("CIS"),
                                   .ativo = false, .tipoConexao = QStringLiteral("USB"),
                                   .ip = QStringLiteral("127.0.0.1"), .porta = QStringLiteral("9100")});
}

struct NomeCase {
    const char *why;
    std::optional<ImpressoraEntityStruct> printer;
    QString shown;
};

// A missing printer, a missing name and an empty name all lead to the same fallback text. Only a
// name with content is shown as it is.
TEST(ImpressoraComConfiguracoesModel, showsOnlyThePrintersNameAndStartsFromFixedValues) {
    const NomeCase cases[] = {
        {"no printer", std::nullopt, QStringLiteral("Indisponível")},
        {"a printer without a name", impressora(std::nullopt), QStringLiteral("Indisponível")},
        {"an empty name", impressora(QString()), QStringLiteral("Indisponível")},
        {"a named printer", impressora(QStringLiteral("Cozinha")), QStringLiteral("Cozinha")},
    };
    for (const NomeCase &c : cases) {
        SCOPED_TRACE(c.why);
        test::FakeRouter router;
        ImpressoraComConfiguracoesModel model(router, c.printer);
        EXPECT_EQ(model.nomeImpressora(), c.shown);
        // An inactive USB printer with an address still opens as active, on Ethernet, with empty fields.
        EXPECT_TRUE(model.switchListTileValue());
        // The record's model, "CIS", is one of modeloOptions, yet the choice still starts empty:
        // the record does not preselect it.
        EXPECT_EQ(model.dropDownValue(), QString());
        EXPECT_EQ(model.dropDownValueController()->value(), QVariant(QString()));
        EXPECT_EQ(model.radioButtonValueController()->value(), QVariant(QStringLiteral("Ethernet")));
        EXPECT_EQ(model.textController1()->text(), QString());
        EXPECT_EQ(model.textController2()->text(), QString());
        EXPECT_EQ(model.checkboxGroupValues1(), QStringList());
        EXPECT_EQ(model.checkboxGroupValues2(), QStringList());
    }
    EXPECT_EQ(ImpressoraComConfiguracoesModel::modeloOptions(),
              texts({"Bematech", "CIS", "Daruma", "Urano Portable", "Datecs", "Modo Texto", "Modo Gráfico"}));
}

TEST(ImpressoraComConfiguracoesModel, ticksKeepTheirOrderPerGroupAndTheChoicesFollowTheControls) {
    test::FakeRouter router;
    ImpressoraComConfiguracoesModel model(router, std::nullopt);
    // setValue takes the whole list of ticks and not a single change. Ticking "Ficha" after
    // "Corte" means passing both in that order, and unticking "Corte" further down means passing
    // "Ficha" alone.
    model.checkboxGroupValueController1()->setValue(texts({"Corte"}));
    model.checkboxGroupValueController1()->setValue(texts({"Corte", "Ficha"}));
    model.checkboxGroupValueController2()->setValue(texts({"Inferior"}));
    EXPECT_EQ(model.checkboxGroupValues1(), texts({"Corte", "Ficha"}));
    // The second group still holds only its own tick after the first was set twice, so the groups
    // share no list.
    EXPECT_EQ(model.checkboxGroupValues2(), texts({"Inferior"}));
    model.checkboxGroupValueController1()->setValue(texts({"Ficha"}));
    EXPECT_EQ(model.checkboxGroupValues1(), texts({"Ficha"}));

    model.dropDownValueController()->setValue(QStringLiteral("Urano Portable"));
    EXPECT_EQ(model.dropDownValue(), QStringLiteral("Urano Portable"));
    model.radioButtonValueController()->setValue(QStringLiteral("USB"));
    EXPECT_EQ(model.textController1()->text(), QString());   // USB changes neither field
}

TEST(ImpressoraComConfiguracoesModel, excluirAndSalvarOnlyWriteTheLine) {
    test::FakeRouter router;
    ImpressoraComConfiguracoesModel model(router, impressora(QStringLiteral("Bar")));
    model.setSwitchListTileValue(false);
    EXPECT_EQ(stdoutOf([&] { return model.excluirAsync(); }), kPressedLine);
    EXPECT_EQ(stdoutOf([&] { return model.salvarAsync(); }), kPressedLine);
    // Lets any queued navigation reach the router first, so that the empty records below mean that
    // none was requested.
    test::drainEvents();
    EXPECT_FALSE(model.switchListTileValue());
    EXPECT_EQ(router.pops, 0);
    EXPECT_TRUE(router.replaced.empty() && router.went.empty());
}

// What a sheet shows at opening, and a change that a new opening must forget.
struct SheetCase {
    // Identifies the sheet for abrir, and is compared with what sheet() reports while it is open.
    VendasModel::Sheet sheet;
    // The class name without its namespace; the test puts "pdv::" in front, since Qt's className()
    // includes the namespace.
    const char *type;
    // Takes the base type so that one table can serve all the sheets; each function casts to the
    // model it needs.
    std::function<void(ReservedSheetModel &)> expectDefaults;
    std::function<void(ReservedSheetModel &)> change;
};

void expectPercentualDefaults(ReservedSheetModel &sheet) {
    // A reference cast throws std::bad_cast on a model of another type, so a wrong sheet cannot
    // pass unnoticed. The surcharge and discount sheets both go through this type and share these
    // checks, which leaves the class name comparison in the test to tell them apart.
    auto &m = dynamic_cast<VendasPercentualModel &>(sheet);
    EXPECT_EQ(m.textController()->text(), QString());
    EXPECT_EQ(m.checkboxGroupValues(), QStringList());
    EXPECT_EQ(m.modulos(), texts({"Balcão", "Mesa", "Delivery"}));
}

void changePercentual(ReservedSheetModel &sheet) {
    auto &m = dynamic_cast<VendasPercentualModel &>(sheet);
    m.textController()->setText(QStringLiteral("dez"));   // never parsed: letters are fine
    EXPECT_EQ(m.textController()->text(), QStringLiteral("Dez"));
    m.setCheckboxGroupValues(texts({"Mesa"}));
}

// Opens each sheet twice on the same hub. The first opening checks the start values and then
// changes them; the second runs the same checks, which fail if any change was carried over. One
// hub serves all the cases, so each sheet must also be fully closed before the next one opens.
TEST(VendasModel, everySheetOpensFreshAndClosesByItsFechar) {
    const SheetCase cases[] = {
        {VendasModel::Geral, "VendasGeralModel",
         [](ReservedSheetModel &s) {
             auto &m = dynamic_cast<VendasGeralModel &>(s);
             EXPECT_TRUE(m.switchListTileValue1());
             EXPECT_FALSE(m.switchListTileValue2());
         },
         [](ReservedSheetModel &s) {
             auto &m = dynamic_cast<VendasGeralModel &>(s);
             m.setSwitchListTileValue1(false);
             m.setSwitchListTileValue2(true);
         }},
        {VendasModel::Acrescimos, "VendasAcrescimosModel", expectPercentualDefaults, changePercentual},
        {VendasModel::Descontos, "VendasDescontoModel", expectPercentualDefaults, changePercentual},
        {VendasModel::MeiosPagamentos, "VendasMeiosPagamentosModel",
         [](ReservedSheetModel &s) {
             auto &m = dynamic_cast<VendasMeiosPagamentosModel &>(s);
             // Unlike the percentage sheets, which start with no ticks, this one starts with
             // "Balcão" ticked. Its change step therefore clears the list instead of adding to it.
             EXPECT_EQ(m.checkboxGroupValues(), texts({"Balcão"}));
             EXPECT_EQ(m.dropDownValue(), QString());
             // The starting value matches none of the options, so nothing is preselected.
             EXPECT_FALSE(m.empresaOptions().contains(m.dropDownValueController()->value().toString()));
         },
         [](ReservedSheetModel &s) {
             auto &m = dynamic_cast<VendasMeiosPagamentosModel &>(s);
             m.checkboxGroupValueController()->setValue(QStringList());
             EXPECT_EQ(m.checkboxGroupValues(), QStringList());
             m.dropDownValueController()->setValue(QStringLiteral("3"));   // "Sitef"
             EXPECT_EQ(m.dropDownValue(), QStringLiteral("3"));
         }},
    };
    test::FakeRouter router;
    VendasModel hub(router);
    EXPECT_EQ(hub.sheet(), VendasModel::Nenhuma);
    EXPECT_EQ(hub.sheetModel(), nullptr);
    for (const SheetCase &c : cases) {
        SCOPED_TRACE(c.type);
        // A QPointer turns null when its object is destroyed, which lets the test observe the
        // deletion without touching freed memory.
        QPointer<ReservedSheetModel> first;
        for (int opening = 0; opening < 2; ++opening) {
            hub.abrir(c.sheet);
            ASSERT_NE(hub.sheetModel(), nullptr);
            EXPECT_EQ(hub.sheet(), c.sheet);
            // Checked before the casts below, and as an expectation, so a wrong type is reported
            // by name even if a cast then throws.
            EXPECT_STREQ(hub.sheetModel()->metaObject()->className(), (std::string("pdv::") + c.type).c_str());
            c.expectDefaults(*hub.sheetModel());
            c.change(*hub.sheetModel());
            EXPECT_EQ(stdoutOf([&] { return hub.sheetModel()->salvarAsync(); }), kPressedLine);
            EXPECT_EQ(hub.sheet(), c.sheet);   // "Salvar" leaves the sheet open
            if (opening == 0) first = hub.sheetModel();
            // The sheet model's own handler asks for the close, so its deletion is deferred and
            // the object outlives the call. The hub forgets it at once: sheet() and sheetModel()
            // are already reset on the next lines, with no events drained, unlike the page's
            // "Fechar", whose pop is queued.
            test::runTask(hub.sheetModel()->fecharAsync());
            EXPECT_EQ(hub.sheet(), VendasModel::Nenhuma);
            EXPECT_EQ(hub.sheetModel(), nullptr);
            // Without this the closed model would still exist, as no event loop runs here to carry
            // out its deletion.
            releaseDeferred();
            EXPECT_TRUE(first.isNull());   // a closed sheet's state is gone
        }
    }
    EXPECT_EQ(router.pops, 0);   // a sheet's "Fechar" never leaves the hub
}

// Covers the two ways a sheet goes away without its own "Fechar": fecharSheet called on the hub,
// and abrir called while another sheet is open. In the second case the hub must release the old
// model itself, or it would live on unseen behind the new one.
TEST(VendasModel, aBarrierTapClosesTheSheetAndOpeningAnotherReplacesIt) {
    test::FakeRouter router;
    VendasModel hub(router);
    hub.fecharSheet();   // nothing open: nothing happens
    hub.abrir(VendasModel::Geral);
    // Watched from before the replacement, because sheetModel() returns the new sheet's model
    // afterwards.
    QPointer<ReservedSheetModel> geral = hub.sheetModel();
    hub.abrir(VendasModel::Descontos);
    EXPECT_EQ(hub.sheet(), VendasModel::Descontos);
    releaseDeferred();
    EXPECT_TRUE(geral.isNull());
    hub.fecharSheet();
    EXPECT_EQ(hub.sheet(), VendasModel::Nenhuma);
}

TEST(VendasModel, impressoesReplacesTheHubSlidingInAndTheBackArrowPops) {
    test::FakeRouter router;
    VendasModel hub(router);
    hub.abrirImpressoes();
    // Still empty, since the request is only queued; it reaches the router once the events are
    // drained.
    EXPECT_TRUE(router.replaced.empty());
    test::drainEvents();
    // Stops the test when the count is wrong, as the lines below index the first entry. The
    // optional transition is guarded in the same way before it is dereferenced.
    ASSERT_EQ(router.replaced.size(), 1u);
    EXPECT_EQ(router.replaced[0].name, QStringLiteral("Vendas-Impressoes"));
    EXPECT_TRUE(router.replaced[0].query.isEmpty());
    ASSERT_TRUE(router.replaced[0].transition.has_value());
    EXPECT_TRUE(router.replaced[0].transition->hasTransition);
    EXPECT_EQ(router.replaced[0].transition->transitionType, TransitionType::RightToLeft);
    EXPECT_EQ(router.replaced[0].transition->duration, 300ms);

    hub.voltar();
    test::drainEvents();
    EXPECT_EQ(router.pops, 1);
}

TEST(ManutencaoModel, listsThreeEntriesAndItsBackArrowReplacesItWithTheHomePage) {
    const std::pair<const char *, const char *> expected[] = {
        {"Backup dos Dados", "Faz cópia de segurança dos dados do terminal"},
        {"Restauração dos Dados", "Faz cópia de segurança dos dados do terminal"},
        {"Limpeza do Banco de Dados", "Remove dados mantendo configurações existentes"},
    };
    const QVariantList entradas = ManutencaoModel::entradas();
    // The size must match before the loop, which uses the same index in both lists and would run
    // past the end of expected if there were more entries.
    ASSERT_EQ(entradas.size(), qsizetype(std::size(expected)));
    for (qsizetype i = 0; i < entradas.size(); ++i) {
        // Each entry is a map with the keys "titulo" and "descricao", compared in order, so the
        // position of an entry is part of what is tested.
        const QVariantMap entrada = entradas[i].toMap();
        EXPECT_EQ(entrada.value(QStringLiteral("titulo")).toString(), QString::fromUtf8(expected[i].first));
        EXPECT_EQ(entrada.value(QStringLiteral("descricao")).toString(), QString::fromUtf8(expected[i].second));
    }

    test::FakeRouter router;
    ManutencaoModel model(router);
    model.voltar();
    test::drainEvents();
    ASSERT_EQ(router.replaced.size(), 1u);
    EXPECT_EQ(router.replaced[0].name, QStringLiteral("HomePage"));
    EXPECT_TRUE(router.replaced[0].query.isEmpty());
    EXPECT_TRUE(router.replaced[0].extra.empty());
    // No transition is passed, in contrast to the hub, which asks for a slide when it opens the
    // printing page.
    EXPECT_FALSE(router.replaced[0].transition.has_value());
    EXPECT_EQ(router.pops, 0);
}

// The routes build these models, a new one on every visit.
TEST(ReservedRoutes, everyVisitBuildsANewModelOfItsScreen) {
    const std::pair<const char *, const char *> routes[] = {
        {"/vendas", "pdv::VendasModel"},
        {"/vendas-impressoes", "pdv::VendasImpressoesModel"},
        {"/paginas-futuras/impressora-config", "pdv::ImpressoraComConfiguracoesModel"},
        {"/manutencao", "pdv::ManutencaoModel"},
    };
    std::unique_ptr<StackRouter> router = createRouter();
    for (const auto &[path, type] : routes) {
        SCOPED_TRACE(path);
        router->go(QString::fromLatin1(path));
        // Held in a QPointer because the second visit may destroy this model. With a plain
        // pointer, a new model placed at the freed address would compare equal and look like the
        // old one; here the pointer becomes null instead and still differs from the new model.
        QPointer<QObject> first = router->currentPageModel();
        ASSERT_NE(first, nullptr);
        EXPECT_STREQ(first->metaObject()->className(), type);
        // The same path again, so a router that kept the current page when the location had not
        // changed would fail the comparison below.
        router->go(QString::fromLatin1(path));
        EXPECT_NE(router->currentPageModel(), first.data());
    }
}

TEST(ReservedRoutes, thePrinterScreenTakesTheRecordsNameAndIgnoresIsEditing) {
    // An inactive USB printer, in the text form a route carries it.
    const std::optional<QString> text = serializeParam(impressora(QStringLiteral("Cozinha")));
    ASSERT_TRUE(text.has_value());
    // The record travels as one query value, so characters such as "&", "=" or "#" must be escaped
    // or they would cut it short. The encoded form is pure ASCII, which is why reading it as
    // Latin-1 loses nothing.
    const QString record = QString::fromLatin1(QUrl::toPercentEncoding(*text));
    // The record is sent without isEditing, with it true and with it false, and the name is the
    // same each time. Without a record the fallback text shows, whether or not isEditing is
    // present.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("?editImpressora=") + record, QStringLiteral("Cozinha")},
        {QStringLiteral("?editImpressora=") + record + QStringLiteral("&isEditing=true"), QStringLiteral("Cozinha")},
        {QStringLiteral("?editImpressora=") + record + QStringLiteral("&isEditing=false"), QStringLiteral("Cozinha")},
        {QStringLiteral("?isEditing=true"), QStringLiteral("Indisponível")},
        {QString(), QStringLiteral("Indisponível")},
    };
    std::unique_ptr<StackRouter> router = createRouter();
    for (const auto &[query, shown] : cases) {
        SCOPED_TRACE(query.toStdString());
        router->go(QStringLiteral("/paginas-futuras/impressora-config") + query);
        // qobject_cast gives null both for a missing page and for a model of another type, so the
        // check below covers both before the model is used.
        auto *model = qobject_cast<ImpressoraComConfiguracoesModel *>(router->currentPageModel());
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->nomeImpressora(), shown);
        // The record in the query is inactive and on USB, so these two values show that only its
        // name reaches the screen's controls, as when the model is built directly.
        EXPECT_TRUE(model->switchListTileValue());
        EXPECT_EQ(model->radioButtonValueController()->value(), QVariant(QStringLiteral("Ethernet")));
    }
}

} // namespace
} // namespace pdv
