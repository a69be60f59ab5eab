// The complements and notes dialog's model over a real menu database and the real item actions, with a
// recording dialog host.
#include "core/pdv_application/actions/registry_list_actions.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fixed_database_source.h"
#include "pages/venda/sales_widgets/complements/complements_model.h"
#include "support/run_task.h"
#include "unit/app_kit/actions/venda_actions_fixture.h"
#include "unit/core/cardapio/menu_rows.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace pdv::test {
namespace {

// "Adicionais" (gc, up to 3) holds Bacon and Ovo and is linked to the product; "Molhos" (gc2) holds Bacon.
class ComplementsModelTest : public ::testing::Test {
protected:
    // Tests address tabs by position: 0 is gc and 1 is gc2 until one of them sets the ordem
    // column. They address complements by position too, or through indexOf, so a new row or link
    // here shifts what a literal index means.
    ComplementsModelTest() {
        putGrupoComplementos(menu.c(), {QStringLiteral("gc"), QStringLiteral("Adicionais")});
        putGrupoComplementos(menu.c(), {QStringLiteral("gc2"), QStringLiteral("Molhos")});
        putComplemento(menu.c(), {QStringLiteral("k-bacon"), QStringLiteral("Bacon")});
        putComplemento(menu.c(), {QStringLiteral("k-ovo"), QStringLiteral("Ovo")});
        linkComplemento(menu.c(), QStringLiteral("k-bacon"), QStringLiteral("gc"));
        linkComplemento(menu.c(), QStringLiteral("k-ovo"), QStringLiteral("gc"));
        // Bacon sits in both groups on purpose: the tests use it to show that a launch made
        // through gc leaves the same complement unselected in gc2.
        linkComplemento(menu.c(), QStringLiteral("k-bacon"), QStringLiteral("gc2"));
        linkProduto(menu.c(), QStringLiteral("prod-1"), QStringLiteral("gc"));
        linkProduto(menu.c(), QStringLiteral("prod-1"), QStringLiteral("gc2"));
    }

    /// The product's active groups, as the sale screens load them for the dialog.
    ReadList<GrupoComplementosEntityStruct> grupos() {
        // Reads the database at the moment of the call, so a test that edits group rows has to do
        // it before calling this; a model built earlier keeps the list it was given.
        return runTask(grupoComplementosListAction(databases, {}, true, QStringLiteral("prod-1")));
    }

    // Builds the item from dados and notas, puts it alone in a counter sale, and hands both to a
    // model that has already finished starting. The sale is also kept in the fixture's venda
    // member, replaced at each call, so a test can reuse the sale of the latest model.
    std::unique_ptr<ComplementsModel> model(ReadList<GrupoComplementosEntityStruct> gs, LinhaSpec dados = {},
                                            std::vector<QString> notas = {}) {
        ProdutoLancadoEntityStruct item = linha(dados).toStruct();
        std::vector<ObservacaoProdutoLancadaEntityStruct> obs;
        for (const QString &texto : notas) {
            ObservacaoProdutoLancadaEntityStruct o;
            // The id comes from the size before the push: the first note is "obs-1", the second
            // "obs-2". Drafts are keyed by this id, so two notes must not share one.
            o.setId(QStringLiteral("obs-") + QString::number(obs.size() + 1));
            o.setObservacao(texto);
            o.setDataLancamento(utc("2026-01-01T10:00:00.000Z"));
            obs.push_back(o);
        }
        // Without notes the item keeps whatever linha gave it instead of receiving an empty list.
        if (!notas.empty()) item.setObservacoes(obs);
        venda = vendaBalcaoCom({});
        // The sale holds exactly this item, which is why the tests can read the result with
        // produtosLancados().front().
        venda.setProdutosLancados(std::vector<ProdutoLancadoEntityStruct>{item});
        auto m = std::make_unique<ComplementsModel>(ComplementsServices{clock, dialogs, databases}, std::move(gs),
                                                    venda, item);
        // Run to completion before returning, so the first assertion already sees the opening tab
        // and its complements loaded.
        runTask(m->startAsync());
        return m;
    }

    /// "Nome:quantidade" of the open group's complements, the quantity only for a selected one.
    static QStringList grid(const ComplementsModel &m) {
        // Reads the maps prepared for the view, not the entities, so it checks what the screen
        // would show. A complement tapped three times gives "Bacon:3"; an unselected one has an
        // empty quantity and gives "Bacon:".
        QStringList out;
        for (const QVariant &v : m.complementosView()) {
            const QVariantMap card = v.toMap();
            out << card[QStringLiteral("nome")].toString() + u':' + card[QStringLiteral("quantidade")].toString();
        }
        return out;
    }

    // Gives the position that addComplemento and popComplemento expect, valid for the group open
    // at the time of the call; after a change of tab it has to be looked up again.
    static int indexOf(const ComplementsModel &m, const QString &nome) {
        for (std::size_t i = 0; i < m.complementos().size(); ++i)
            if (m.complementos()[i].complemento().nome() == nome) return int(i);
        // ADD_FAILURE instead of an ASSERT macro: a fatal assertion returns without a value and
        // does not compile in a function that returns int. The test therefore goes on with -1.
        ADD_FAILURE() << "sem " << nome.toStdString();
        return -1;
    }

    // Changes the stored group, so it goes before grupos(): the model then holds the same maximum
    // that a fresh read of the group would give.
    void setMaximo(const char *grupo, int maximo) {
        menu.c().execute(QStringLiteral("UPDATE grupo_complementos SET qtd_maxima = ? WHERE id = ?"),
                         {maximo, QString::fromLatin1(grupo)});
    }

    // Has to stay declared before databases, whose initializer calls menu.db(); members are built
    // in declaration order and destroyed in the reverse one.
    MenuDbFile menu;
    FixedDatabaseSource databases{menu.db()};
    VirtualTime clock;
    // Error texts pile up here across all models of one test, so tests that loop over cases or
    // provoke several failures clear the list in between.
    FakeDialogHost dialogs;
    VendaEntityStruct venda;
};

// For a price increase the border is the same whether the card is selected ("outro") or not
// ("aumenta"). With "nenhum" the selection decides: #006699 when selected, #D8E4EE when not.
TEST(ComplementsLook, cardsPriceLineAndBorderFollowThePriceImpact) {
    const struct {
        const char *tipo;
        bool selecionado;
        const char *nome;
        QString precoTexto;
        QString precoCor;
        QString borda;
    } cases[] = {
        {"aumenta", false, "Bacon", "+ R$ 2,00", "#0E8A4A", "#00B074"},
        {"diminui", true, "Bacon", "- R$ 2,00", "#C34848", "#DC2626"},
        {"nenhum", true, "Bacon", "", "", "#006699"},
        {"nenhum", false, "", "", "", "#D8E4EE"},
        // An impact this terminal doesn't know (or none) is charged as an increase, and shown as one.
        {"", false, "Bacon", "+ R$ 2,00", "#0E8A4A", "#00B074"},
        {"outro", true, "Bacon", "+ R$ 2,00", "#0E8A4A", "#00B074"},
        {"acrescimo", false, "Bacon", "+ R$ 2,00", "#0E8A4A", "#00B074"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.tipo) + (c.selecionado ? " selecionado" : ""));
        ComplementoEntityStruct k;
        k.setNome(QString::fromLatin1(c.nome));
        // The price is 2 in all cases, so the empty text expected for "nenhum" shows that the
        // impact hides the price, not a zero value.
        k.setValor(2);
        k.setTipoImpactoPreco(QString::fromLatin1(c.tipo));
        const ComplementoCardLook look = complementoCardLook(k, c.selecionado);
        // A pointer to an empty literal points at its terminator, so *c.nome is false for "" and
        // the card is expected to fall back to "complemento".
        EXPECT_EQ(look.nome, *c.nome ? QStringLiteral("Bacon") : QStringLiteral("complemento"));
        EXPECT_EQ(look.precoTexto, c.precoTexto);
        EXPECT_EQ(look.precoCor, c.precoCor);
        EXPECT_EQ(look.borda, c.borda);
    }
    // A complement of no price shows none, without a sign that would read "- R$ 0,00".
    for (const char *tipo : {"aumenta", "diminui"}) {
        ComplementoEntityStruct gratis;
        // Not exactly zero, but zero once shown with two decimals: a sign chosen by comparing the
        // raw value with 0 would give "+ R$ 0,00" here.
        gratis.setValor(0.001);
        gratis.setTipoImpactoPreco(QString::fromLatin1(tipo));
        EXPECT_EQ(complementoCardLook(gratis, false).precoTexto, QStringLiteral("R$ 0,00")) << tipo;
    }
    // The widths sit on both sides of each step: 478.9 still gives 3 columns and 479 gives 4, 766
    // and 767 part 4 from 5, and 990 and 991 part 5 from 10.
    const std::pair<double, int> columns[] = {{320, 3}, {478.9, 3}, {479, 4}, {766, 4}, {767, 5}, {990, 5}, {991, 10}};
    for (const auto &[width, n] : columns) EXPECT_EQ(complementosColumns(width), n) << width;
}

TEST_F(ComplementsModelTest, opensOnTheFirstGroupOrOnTheNotesWithoutGroups) {
    auto semGrupos = model({});
    EXPECT_TRUE(semGrupos->isObservacaoTab());
    EXPECT_TRUE(semGrupos->complementos().empty());

    auto comGrupos = model(grupos());
    EXPECT_FALSE(comGrupos->isObservacaoTab());
    EXPECT_EQ(comGrupos->grupoSelecionadoId(), QStringLiteral("gc"));
    EXPECT_EQ(grid(*comGrupos), (QStringList{"Bacon:", "Ovo:"}));

    // The menu's order decides, not the names': "Molhos" set before "Adicionais" leads the tabs and opens.
    menu.c().execute(QStringLiteral("UPDATE grupo_complementos SET ordem = CASE id WHEN 'gc2' THEN 1 ELSE 2 END"));
    // The groups are read again after the update; comGrupos still holds the old order.
    auto naOrdem = model(grupos());
    EXPECT_EQ(naOrdem->grupoSelecionadoId(), QStringLiteral("gc2"));
    EXPECT_EQ(grid(*naOrdem), QStringList{"Bacon:"});
    QStringList abas;
    for (const QVariant &g : naOrdem->grupos()) abas << g.toMap()[QStringLiteral("nome")].toString();
    EXPECT_EQ(abas, (QStringList{"Molhos", "Adicionais"}));

    // A group without id or name still needs a key and a tab text: as the lone group it is
    // expected under id "1" and the title "Nome Grupo".
    GrupoComplementosEntityStruct semId;
    semId.setNome(QString());
    auto anonimo = model(std::vector{semId});
    EXPECT_EQ(anonimo->grupoSelecionadoId(), QStringLiteral("1"));
    EXPECT_EQ(anonimo->grupos().front().toMap()[QStringLiteral("nome")], QStringLiteral("Nome Grupo"));
}

// Two counts make up the line. The one for groups belongs to the list the model was given and
// stays while the dialog is open; the one for complements belongs to the open group and changes
// with the tab.
TEST_F(ComplementsModelTest, groupsAndComplementsThatCantBeReadAreLeftOutAndTheLineSaysHowMany) {
    putGrupoComplementos(menu.c(), {QStringLiteral("gc3"), QStringLiteral("Bordas")});
    putComplemento(menu.c(), {QStringLiteral("k-catupiry"), QStringLiteral("Catupiry")});
    linkComplemento(menu.c(), QStringLiteral("k-catupiry"), QStringLiteral("gc3"));
    linkProduto(menu.c(), QStringLiteral("prod-1"), QStringLiteral("gc3"));
    // Synced with dates the terminal can't read: a whole group, and one complement of "Adicionais".
    menu.c().execute(QStringLiteral("UPDATE grupo_complementos SET data_criacao = 'ontem' WHERE id = 'gc3'"));
    // Ovo is linked to gc alone, so the omitted complement is reported on that tab and not on gc2.
    menu.c().execute(QStringLiteral("UPDATE complemento_produto SET data_criacao = 'ontem' WHERE id = 'k-ovo'"));

    auto m = model(grupos());
    ASSERT_EQ(m->grupos().size(), 2);
    EXPECT_EQ(grid(*m), QStringList{"Bacon:"});
    // The complement is told once, as a complement: the groups' read left it out too.
    EXPECT_EQ(m->omitidosTexto(), QStringLiteral("1 grupo de complementos não pôde ser lido e foi omitido. "
                                                 "1 complemento não pôde ser lido e foi omitido."));
    // Opening gc2 drops the sentence about complements, since its one complement, Bacon, reads
    // well; the sentence about groups remains.
    runTask(m->abrirGrupoAsync(1));
    EXPECT_EQ(grid(*m), QStringList{"Bacon:"});
    EXPECT_EQ(m->omitidosTexto(), QStringLiteral("1 grupo de complementos não pôde ser lido e foi omitido."));

    // Launching a complement reads its group again, alone: one that can't be read is named, nothing breaks.
    menu.c().execute(QStringLiteral("UPDATE grupo_complementos SET data_criacao = 'ontem' WHERE id = 'gc2'"));
    // The open tab is gc2 and its position 0 is Bacon. The model read the group while its row was
    // still good, so the bad date comes up when the launch reads the row again.
    runTask(m->addComplemento(0));
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(dialogs.errors[0], QStringLiteral("O grupo de complementos não pôde ser lido: há um dado inválido no seu registro."));
    EXPECT_TRUE(m->produtoLancado().complementos().empty());
}

TEST_F(ComplementsModelTest, tapsCountUpInTheBadgeAndTheMinusTakesThemOffPerGroup) {
    auto m = model(grupos());
    const int bacon = indexOf(*m, QStringLiteral("Bacon"));
    // Three taps reach the maximum of gc without passing it, so none of them is refused.
    for (int i = 0; i < 3; ++i) runTask(m->addComplemento(bacon));
    EXPECT_EQ(grid(*m), (QStringList{"Bacon:3", "Ovo:"}));

    // The same complement through the other group is another launch: not selected there.
    runTask(m->abrirGrupoAsync(1));
    EXPECT_EQ(m->grupoSelecionadoId(), QStringLiteral("gc2"));
    EXPECT_EQ(grid(*m), (QStringList{"Bacon:"}));
    runTask(m->abrirGrupoAsync(0));

    runTask(m->popComplemento(bacon));
    runTask(m->popComplemento(bacon));
    EXPECT_EQ(grid(*m), (QStringList{"Bacon:1", "Ovo:"}));
    // The quantity goes 3, 2, 1 and then to nothing: taking the last one off removes the launch
    // from the item instead of leaving it with quantity 0, which the empty complementos() below
    // confirms.
    runTask(m->popComplemento(bacon));
    EXPECT_EQ(grid(*m), (QStringList{"Bacon:", "Ovo:"}));
    EXPECT_FALSE(m->complementosView()[bacon].toMap()[QStringLiteral("selecionado")].toBool());
    EXPECT_TRUE(m->produtoLancado().complementos().empty());
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'|').toStdString();
}

// A tap past the maximum adds nothing and says so by the group's name, before the sale's own refusal.
TEST_F(ComplementsModelTest, theGroupsMaximumRefusesTheNextTapAndZeroNeverDoes) {
    // With a maximum of 2 the third tap is refused and the badge stays at 2. A maximum of 0 means
    // no limit, so five taps count to 5 without a notice.
    const struct {
        int maximo;
        int taps;
        QString badge;
        QString aviso;
    } cases[] = {{2, 3, "Bacon:2", "Máximo de 2 em Adicionais"}, {0, 5, "Bacon:5", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.maximo);
        setMaximo("gc", c.maximo);
        auto m = model(grupos());
        const int bacon = indexOf(*m, QStringLiteral("Bacon"));
        for (int i = 0; i < c.taps; ++i) runTask(m->addComplemento(bacon));
        EXPECT_EQ(grid(*m).front(), c.badge);
        EXPECT_EQ(m->aviso(), c.aviso);
        // The refusal goes to aviso, not to the error dialog; an error here would mean that the
        // tap had reached the sale's own check.
        EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'|').toStdString();
        // Taking one off makes room again, and the notice goes.
        runTask(m->popComplemento(bacon));
        EXPECT_EQ(m->aviso(), QString());
    }
}

// "Confirmar" is refused while a group asks for more than the item holds: the notice names the first such
// group, which opens, and nothing is applied; once chosen the sale comes back.
TEST_F(ComplementsModelTest, aMandatoryGroupLeftShortRefusesConfirmarAndOpensIt) {
    // How many a group asks for: a required group with minimum 0 asks for 1, a minimum of 2 binds
    // even when the group is not marked as required, and a minimum of 4 over a maximum of 2 is
    // lowered to 2, as more could not be chosen.
    const struct {
        const char *caso;
        bool obrigatorio;
        int minimo;
        int maximo;
        QString aviso;   // empty: confirms at once
        int escolhas;    // Bacon taps in "Molhos" that satisfy it
    } cases[] = {
        {"obrigatório sem mínimo", true, 0, 3, "Escolha ao menos 1 em Molhos", 1},
        {"mínimo de dois", false, 2, 3, "Escolha ao menos 2 em Molhos", 2},
        {"mínimo acima do máximo", true, 4, 2, "Escolha ao menos 2 em Molhos", 2},
        {"opcional", false, 0, 3, "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caso);
        // Frees gc from any demand, so that gc2 is the first group found short and the one named
        // in the notice.
        menu.c().execute(QStringLiteral("UPDATE grupo_complementos SET obrigatorio = 0, qtd_minima = 0 WHERE id = 'gc'"));
        menu.c().execute(QStringLiteral("UPDATE grupo_complementos SET obrigatorio = ?, qtd_minima = ?, qtd_maxima = ? "
                                        "WHERE id = 'gc2'"),
                         {c.obrigatorio, c.minimo, c.maximo});
        auto m = model(grupos());
        QSignalSpy pops(m.get(), &ComplementsModel::popRequested);
        // Leaves the dialog on the notes tab, so that the later check of the open group proves the
        // refusal itself switched to gc2.
        m->abrirObservacoes();
        // A pending note that a refused confirmation must leave unapplied; the check on
        // observacoes() below would catch the notes being saved before the groups are checked.
        m->digitarNovaObservacao(QStringLiteral("sem sal"));
        runTask(m->confirmarAsync());
        if (c.aviso.isEmpty()) {
            EXPECT_EQ(pops.count(), 1);
            // A group that asks for nothing confirms at the first attempt, so the checks of the
            // refusal do not apply.
            continue;
        }
        EXPECT_EQ(m->aviso(), c.aviso);
        EXPECT_EQ(pops.count(), 0);
        EXPECT_FALSE(m->vendaAtualizada().has_value());
        EXPECT_TRUE(m->produtoLancado().observacoes().empty()) << "a nota foi aplicada";
        EXPECT_FALSE(m->isObservacaoTab());
        EXPECT_EQ(m->grupoSelecionadoId(), QStringLiteral("gc2"));
        // The refusal has opened gc2, so indexOf looks Bacon up there and the taps count for that
        // group.
        for (int i = 0; i < c.escolhas; ++i) runTask(m->addComplemento(indexOf(*m, QStringLiteral("Bacon"))));
        runTask(m->confirmarAsync());
        EXPECT_EQ(pops.count(), 1);
        ASSERT_TRUE(m->vendaAtualizada().has_value());
        // Units are counted, not distinct complements: two taps on Bacon satisfy a minimum of two.
        EXPECT_EQ(complementosNoGrupo(m->vendaAtualizada()->produtosLancados().front(), QStringLiteral("gc2")),
                  c.escolhas);
    }
}

// The lengths go up to 100 and back down, so a flag that was set but not cleared again would fail
// at the second 99. The new note and the existing one are checked apart, as each has its own flag.
TEST_F(ComplementsModelTest, theLimitFlagIsSetFromTheHundredthCharacter) {
    auto m = model({}, {}, {QStringLiteral("sem cebola")});
    const QString id = m->produtoLancado().observacoes().front().id();
    const struct {
        int length;
        bool limite;
    } cases[] = {{99, false}, {100, true}, {99, false}, {0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.length);
        m->digitarNovaObservacao(QString(c.length, u'a'));
        EXPECT_EQ(m->novaObservacaoNoLimite(), c.limite);
        m->digitarObservacao(id, QString(c.length, u'b'));
        EXPECT_EQ(m->noLimiteDe(id), c.limite);
        // The draft keeps its full text at 100 characters too: reaching the limit raises the flag
        // without cutting anything.
        EXPECT_EQ(m->observacaoDrafts().at(id), QString(c.length, u'b'));
    }
}

// The new note and the edited one are treated differently when blank: a blank new note is ignored,
// while blanking an existing one is an error and does not delete it. Any error keeps the dialog
// open with no sale to hand back.
TEST_F(ComplementsModelTest, confirmingAddsTheNewNoteUpdatesChangedOnesAndClosesWithTheSale) {
    const struct {
        const char *what;
        QString nova;
        QString editada;   // empty: the note left alone
        QStringList notas;
        QString erro;
    } cases[] = {
        {"blanks add nothing", QStringLiteral("   "), {}, {"sem cebola"}, {}},
        {"a new note", QStringLiteral(" bem passado "), {}, {"sem cebola", "bem passado"}, {}},
        {"a changed note", {}, QStringLiteral("sem tomate"), {"sem tomate"}, {}},
        {"an emoji", QStringLiteral("picante 🌶"), {}, {}, QStringLiteral("Observação não pode conter emojis.")},
        {"a changed note emptied", {}, QStringLiteral("  "), {}, QStringLiteral("Não pode salvar observação vazia")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.errors.clear();
        auto m = model({}, {}, {QStringLiteral("sem cebola")});
        QSignalSpy pops(m.get(), &ComplementsModel::popRequested);
        m->digitarNovaObservacao(c.nova);
        // The row with two spaces passes this test, since isEmpty() is false for blanks; that is
        // how the emptied note gets typed.
        if (!c.editada.isEmpty()) m->digitarObservacao(m->produtoLancado().observacoes().front().id(), c.editada);
        runTask(m->confirmarAsync());
        if (!c.erro.isEmpty()) {
            EXPECT_EQ(dialogs.errors, QStringList{c.erro});
            EXPECT_EQ(pops.count(), 0);
            EXPECT_FALSE(m->vendaAtualizada().has_value());
            continue;
        }
        EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'|').toStdString();
        ASSERT_EQ(pops.count(), 1);
        ASSERT_TRUE(m->vendaAtualizada().has_value());
        QStringList notas;
        // Read from the sale handed back, where a new note comes after the existing one and
        // without its outer spaces: " bem passado " is stored as "bem passado".
        for (const auto &o : m->vendaAtualizada()->produtosLancados().front().observacoes()) notas << o.observacao();
        EXPECT_EQ(notas, c.notas);
    }
}

TEST_F(ComplementsModelTest, anItemLaunchedPreviouslyRefusesChangesButConfirmsUntouchedNotes) {
    auto m = model(grupos(), {.lancadoPreviamente = true}, {QStringLiteral("sem cebola")});
    EXPECT_TRUE(m->lancadoPreviamente());
    QSignalSpy pops(m.get(), &ComplementsModel::popRequested);
    runTask(m->addComplemento(indexOf(*m, QStringLiteral("Bacon"))));
    m->digitarNovaObservacao(QStringLiteral("mais sal"));
    // The result tells the caller whether the note was added; a refusal gives false besides the
    // error shown.
    EXPECT_FALSE(runTask(m->submitNovaObservacao()));
    EXPECT_EQ(dialogs.errors,
              (QStringList{"Não é possível adicionar complemento em um produto já lançado previamente.",
                           "Não é possível adicionar observações em um produto já lançado previamente."}));
    EXPECT_EQ(grid(*m), (QStringList{"Bacon:", "Ovo:"}));

    // An unchanged note is never sent, so it is never refused.
    dialogs.errors.clear();
    // The refused text is still in the field, and confirming would submit it again and be refused;
    // it is cleared so that only the untouched note is left.
    m->digitarNovaObservacao(QString());
    runTask(m->confirmarAsync());
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'|').toStdString();
    EXPECT_EQ(pops.count(), 1);
}

TEST_F(ComplementsModelTest, cancellingClosesWithNothingWhateverWasChanged) {
    auto m = model(grupos());
    runTask(m->addComplemento(0));
    QSignalSpy pops(m.get(), &ComplementsModel::popRequested);
    m->cancelar();
    EXPECT_EQ(pops.count(), 1);
    // Both ways out emit popRequested; the absent vendaAtualizada is what tells a cancellation
    // from a confirmation.
    EXPECT_FALSE(m->vendaAtualizada().has_value());
}

TEST_F(ComplementsModelTest, aDraftTypedIntoANoteSurvivesAnotherNotesChangeAndIsSaved) {
    auto m = model({}, {}, {QStringLiteral("sem cebola"), QStringLiteral("sem sal")});
    const QString primeira = m->produtoLancado().observacoes()[0].id();
    const QString segunda = m->produtoLancado().observacoes()[1].id();
    // This edit lives only in the drafts, so the stored note still reads "sem cebola" when the
    // other note is removed.
    m->digitarObservacao(primeira, QStringLiteral("sem cebola roxa"));
    runTask(m->removeObservacao(segunda));
    ASSERT_EQ(m->produtoLancado().observacoes().size(), 1U);
    // The view shows the draft over the stored text, so replacing the item after the removal does
    // not bring the old text back into the field.
    EXPECT_EQ(m->observacoesView().front().toMap()[QStringLiteral("texto")], QStringLiteral("sem cebola roxa"));
    // The removed note's draft goes with it; otherwise confirming could try to update a note that
    // no longer exists.
    EXPECT_EQ(m->observacaoDrafts().count(segunda), 0U);

    runTask(m->confirmarAsync());
    ASSERT_TRUE(m->vendaAtualizada().has_value());
    EXPECT_EQ(m->vendaAtualizada()->produtosLancados().front().observacoes().front().observacao(),
              QStringLiteral("sem cebola roxa"));
}

TEST_F(ComplementsModelTest, failuresAreShownAndLeaveTheGridAndTheDialogAsTheyWere) {
    auto m = model(grupos());
    const QStringList antes = grid(*m);
    // Without the link table the complements of a group can't be read, so opening the other tab
    // fails after the first one has loaded.
    menu.c().execute(QStringLiteral("DROP TABLE complemento_grupo_complementos_map"));
    runTask(m->abrirGrupoAsync(1));
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_FALSE(dialogs.errors.front().isEmpty());
    // The old grid stays in place: the failed read neither empties it nor shows part of the new
    // group.
    EXPECT_EQ(grid(*m), antes);

    // The sale cannot take the item back: the failure is shown and the dialog stays open.
    dialogs.errors.clear();
    (void)model({});   // the sale holding the item
    VendaEntityStruct delivery = venda;
    delivery.setTipoVenda(QStringLiteral("delivery"));
    // Built by hand because model() makes a counter sale, while this case needs the item paired
    // with a sale of another type. For the same reason startAsync has to be run here.
    ComplementsModel recusada(ComplementsServices{clock, dialogs, databases}, {}, delivery,
                              venda.produtosLancados().front());
    QSignalSpy recusas(&recusada, &ComplementsModel::popRequested);
    runTask(recusada.startAsync());
    runTask(recusada.confirmarAsync());
    EXPECT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(recusas.count(), 0);
    EXPECT_FALSE(recusada.vendaAtualizada().has_value());
}

} // namespace
} // namespace pdv::test
