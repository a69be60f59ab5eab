// The client search as its model sees it, over a real local database of clients: the band of the chosen
// client, the typed search with its quiet time, "Novo Cliente" and "Salvar".
#include "components/search_client/search_client_model.h"
#include "fakes/fake_dialogs.h"
#include "unit/app_kit/actions/venda_actions_fixture.h"
#include "unit/core/pessoa/pessoa_test_support.h"

#include <QSignalSpy>
#include <QVariantMap>
#include <gtest/gtest.h>

#include <deque>

namespace pdv::test::search_client {
namespace {

// Keeps the messages the model reports, so a test can tell a failure that was shown from one that
// was thrown to the caller.
class SearchClientFailures final : public ActionFailureReporter {
public:
    void reportActionFailure(const QString &message) override { failures << message; }
    QStringList failures;
};

// Id and name are the only fields filled, enough for the band and for comparing which client the
// sale ends up with.
ClienteEntityStruct clienteDe(const char *id, const char *nome) {
    return ClienteEntityStruct({.id = QString::fromUtf8(id), .nome = QString::fromUtf8(nome)});
}

class SearchClient : public PessoaDbFixture {
protected:
    // The rows are inserted from the outside in: the addresses name the region r1 and the clients
    // name an address, so each row refers to one that already exists.
    SearchClient() {
        c().execute(QStringLiteral("INSERT INTO regiao (id, cidade, estado, codigo_cidade_ibge, codigo_estado_ibge, "
                                   "empresa_id, data_criacao, data_atualizacao) VALUES ('r1', 'Curitiba', 'PR', "
                                   "'4106902', '41', 'e1', '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')"));
        c().execute(QStringLiteral("INSERT INTO endereco (id, rua, cep, numero, bairro, regiao_id, empresa_id, "
                                   "data_criacao, data_atualizacao) VALUES ('end1', 'Rua XV', '80000-000', '1', "
                                   "'Centro', 'r1', 'e1', '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')"));
        c().execute(QStringLiteral("INSERT INTO endereco (id, rua, cep, numero, bairro, regiao_id, empresa_id, data_criacao, data_atualizacao) VALUES "
                                   "('end2', 'Rua Sem Cidade', '80000-000', '1', 'Centro', 'r1', 'e1', '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')"));
        // Maria has both documents, Zeca only a CPF, the nameless one neither; Bia has no company name nor documents.
        putCliente("cli-maria", "Maria", "Maria Lanches Ltda", "52998224725", "11222333000181", "end1");
        // These four rows are the whole client table, and the counts in the tests rest on it: four
        // rows with nobody chosen, three when a stored client stands in the band.
        putCliente("cli-zeca", "Zeca", "", "11144477735", "", "end1");
        putCliente("cli-semnome", "", "", "", "", "end1");
        putCliente("cli-bia", "Bia", "", "", "", "end2");
    }

    void putCliente(const char *id, const char *nome, const char *razao, const char *cpf, const char *cnpj,
                    const char *endereco) {
        // An empty argument is stored as NULL for the company name, the documents and the address.
        // The name is passed as it is, so cli-semnome has an empty name and not a missing one.
        const auto orNull = [](const char *v) { return *v ? sql::SqlValue(QString::fromUtf8(v)) : sql::SqlValue(); };
        c().execute(QStringLiteral("INSERT INTO cliente (id, nome, razao_social, cpf, cnpj, ativo, empresa_id, "
                                   "endereco_id, data_criacao, data_atualizacao) VALUES (?, ?, ?, ?, ?, 1, 'e1', ?, "
                                   "'2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')"),
                    {QString::fromUtf8(id), QString::fromUtf8(nome), orNull(razao), orNull(cpf), orNull(cnpj), orNull(endereco)});
    }

    // Builds the model and runs its start to the end, so a test receives it with the first listing
    // already loaded.
    std::unique_ptr<SearchClientModel> open(std::optional<VendaEntityStruct> venda) {
        SearchClientServices services{clock, clock, databases, dialogs, failures, [this] { return novoCliente(); }};
        auto model = std::make_unique<SearchClientModel>(std::move(services), std::move(venda));
        // The spy is attached before the start, so a close requested that early would be counted
        // too. Each call replaces the spy, which then belongs to the latest model.
        closes = std::make_unique<QSignalSpy>(model.get(), &SearchClientModel::closeRequested);
        runTask(model->startAsync());
        return model;
    }

    // Stands in for the new-client form. Every call is counted and takes the next queued answer; a
    // queued nullopt and an empty queue both mean that the form was left without a client.
    QCoro::Task<std::optional<ClienteEntityStruct>> novoCliente() {
        ++formularios;
        std::optional<ClienteEntityStruct> criado = criados.empty() ? std::nullopt : criados.front();
        if (!criados.empty()) criados.pop_front();
        co_return criado;
    }

    // Sorted, so that the tests compare which clients are listed without depending on the order
    // the model lists them in.
    static QStringList nomes(const SearchClientModel &model) {
        QStringList out;
        for (const QVariant &l : model.linhas()) out << l.toMap().value(QStringLiteral("nome")).toString();
        out.sort();
        return out;
    }

    static VendaEntityStruct vendaCom(std::optional<ClienteEntityStruct> cliente) {
        VendaEntityStruct venda = vendaBalcaoCom({});
        venda.setCliente(std::move(cliente));
        return venda;
    }

    // The model takes its time from this clock, so the quiet time of the search passes only when a
    // test advances it.
    VirtualTime clock;
    FixedDatabaseSource databases{db};
    FakeDialogHost dialogs;
    SearchClientFailures failures;
    std::unique_ptr<QSignalSpy> closes;
    std::deque<std::optional<ClienteEntityStruct>> criados;
    int formularios = 0;
};

TEST_F(SearchClient, rowsShowTheNameOrClienteTheCompanyAndTheCnpjBeforeTheCpfAsStored) {
    const auto model = open(vendaCom(std::nullopt));
    // Each row is flattened to name, company and document joined by bars, so an empty part stays
    // visible. Maria has both documents and shows the CNPJ 11222333000181, Zeca shows the CPF
    // 11144477735, and "Bia||" has neither company nor document.
    QStringList linhas;
    for (const QVariant &l : model->linhas()) {
        const QVariantMap m = l.toMap();
        linhas << QStringList{m.value(QStringLiteral("nome")).toString(), m.value(QStringLiteral("razaoSocial")).toString(),
                              m.value(QStringLiteral("documento")).toString()}
                      .join(u'|');
    }
    linhas.sort();
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("Bia||"), QStringLiteral("Cliente||"),
                                   QStringLiteral("Maria|Maria Lanches Ltda|11222333000181"),
                                   QStringLiteral("Zeca||11144477735")}));
}

TEST_F(SearchClient, aSaleWithoutAClientShowsNoBandAndSavesWithNoClient) {
    const auto model = open(vendaCom(std::nullopt));
    EXPECT_FALSE(model->temSelecionado());
    EXPECT_EQ(nomes(*model).size(), 4);
    runTask(model->salvarAsync());
    ASSERT_EQ(closes->count(), 1);
    // This is the first argument of the first close signal, which is true after a save.
    EXPECT_TRUE(closes->at(0).at(0).toBool());
    ASSERT_TRUE(model->vendaAtualizada().has_value());
    // Nobody chosen: the sale carries no client rather than an empty record.
    EXPECT_FALSE(model->vendaAtualizada()->hasCliente());
}

TEST_F(SearchClient, theChosenClientStandsInTheBandAndNeverInTheList) {
    const auto model = open(vendaCom(clienteDe("cli-maria", "Maria")));
    QSignalSpy scrolls(model.get(), &SearchClientModel::scrollToTopRequested);
    EXPECT_TRUE(model->temSelecionado());
    EXPECT_EQ(model->selecionadoNome(), QStringLiteral("Maria"));
    EXPECT_EQ(nomes(*model), (QStringList{"Bia", "Cliente", "Zeca"}));

    // The row is looked up by id because escolher takes a position and the order of the list is
    // not assumed. The assertion after the loop stops the test before a position of -1 could be
    // used.
    int zeca = -1;
    for (qsizetype i = 0; i < model->linhas().size(); ++i) {
        if (model->linhas().at(i).toMap().value(QStringLiteral("id")) == QStringLiteral("cli-zeca")) zeca = int(i);
    }
    ASSERT_GE(zeca, 0);
    model->escolher(zeca);
    EXPECT_EQ(model->selecionadoNome(), QStringLiteral("Zeca"));
    // Choosing Zeca swaps the two: he leaves the list for the band and Maria, no longer chosen,
    // comes back to it.
    EXPECT_EQ(nomes(*model), (QStringList{"Bia", "Cliente", "Maria"}));
    // The spy was attached after the start, so the single signal belongs to the choice.
    EXPECT_EQ(scrolls.count(), 1);

    runTask(model->salvarAsync());
    ASSERT_TRUE(model->vendaAtualizada().has_value());
    EXPECT_EQ(model->vendaAtualizada()->cliente().id(), QStringLiteral("cli-zeca"));
}

TEST_F(SearchClient, theBandsDeleteLeavesTheSaleWithoutAClient) {
    const auto model = open(vendaCom(clienteDe("cli-maria", "Maria")));
    // Maria returns to the list, which makes four rows again, and the save must hand back a sale
    // with no client instead of the one it was opened with.
    model->removerSelecionado();
    EXPECT_FALSE(model->temSelecionado());
    EXPECT_EQ(nomes(*model).size(), 4);
    runTask(model->salvarAsync());
    ASSERT_TRUE(model->vendaAtualizada().has_value());
    EXPECT_FALSE(model->vendaAtualizada()->hasCliente());
}

TEST_F(SearchClient, aTypedSearchListsOnceQuietAndTellsNoMatchFromOnlyTheChosenOne) {
    const auto model = open(vendaCom(clienteDe("cli-maria", "Maria")));
    struct Caso {
        const char *texto;
        QStringList linhas;
        bool listaVazia;
    };
    // The cases run one after another on the same model, so each starts from the rows the previous
    // one left. "Lanches" is found in Maria's company name, but she stands in the band: no rows,
    // yet listaVazia stays false. "ninguém" matches nobody and sets it.
    const Caso casos[] = {
        {"Zec", {"Zeca"}, false},
        {"11144477735", {"Zeca"}, false},
        {"Lanches", {}, false},        // only the chosen one matches: no placeholder
        {"ninguém", {}, true},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.texto);
        const QStringList antes = nomes(*model);
        model->pesquisar(QString::fromUtf8(caso.texto));
        // The clock stops one millisecond short of the quiet time, where the old rows must still
        // stand. The last millisecond completes it, and flushPesquisa is awaited so that the
        // listing has finished before the rows are read.
        clock.advance(SearchClientModel::searchDebounce - std::chrono::milliseconds(1));
        drainEvents();
        EXPECT_EQ(nomes(*model), antes) << "listed before the quiet time";
        clock.advance(std::chrono::milliseconds(1));
        runTask(model->flushPesquisa());
        EXPECT_EQ(nomes(*model), caso.linhas);
        EXPECT_EQ(model->listaVazia(), caso.listaVazia);
    }
    // A listing without text drops the search and brings back every client but Maria, who is still
    // chosen.
    runTask(model->listClients());
    EXPECT_EQ(nomes(*model).size(), 3);
}

TEST_F(SearchClient, aListingOvertakenByANewerOneIsDropped) {
    const auto model = open(vendaCom(std::nullopt));
    // The older listing is filtered and the newer one is not, and the newer is awaited first. Had
    // the older result been applied afterwards, one row would be left instead of four.
    QCoro::Task<> antiga = model->listClients(QStringLiteral("Zeca"));
    QCoro::Task<> nova = model->listClients();
    runTask(std::move(nova));
    runTask(std::move(antiga));
    EXPECT_EQ(nomes(*model).size(), 4);
}

TEST_F(SearchClient, aFailingListingIsShownAndTheListKeepsWhatItHad) {
    const auto model = open(vendaCom(std::nullopt));
    // Replacing the source with one that has no database makes the next listing fail, after the
    // start has already filled the list.
    databases = FixedDatabaseSource{};
    // The call must end without throwing: the error goes to the reporter once and the four rows
    // stay.
    runTask(model->listClients(QStringLiteral("Zeca")));
    EXPECT_EQ(failures.failures.size(), 1);
    EXPECT_EQ(nomes(*model).size(), 4);
}

TEST_F(SearchClient, aNewClientGoesToTheBandAndAFormLeftEmptyChangesNothing) {
    const auto model = open(vendaCom(clienteDe("cli-maria", "Maria")));
    // The first form is left without a client and the second returns one, so the same press is
    // tested both ways on one model.
    criados = {std::nullopt, clienteDe("cli-nova", "Nova")};
    runTask(model->novoClienteAsync());
    EXPECT_EQ(model->selecionadoNome(), QStringLiteral("Maria"));
    runTask(model->novoClienteAsync());
    EXPECT_EQ(formularios, 2);
    EXPECT_EQ(model->selecionadoNome(), QStringLiteral("Nova"));
    // Nova was never written to the table, so all four stored clients are listed, Maria among them
    // now that she is out of the band.
    EXPECT_EQ(nomes(*model), (QStringList{"Bia", "Cliente", "Maria", "Zeca"}));
    runTask(model->salvarAsync());
    ASSERT_TRUE(model->vendaAtualizada().has_value());
    EXPECT_EQ(model->vendaAtualizada()->cliente().id(), QStringLiteral("cli-nova"));
}

TEST_F(SearchClient, aRefusedSaveKeepsTheDialogOpen) {
    VendaEntityStruct estranha = vendaCom(std::nullopt);
    // The listing does not depend on the kind of sale, so the dialog opens as usual and the
    // refusal comes at the save.
    estranha.setTipoVenda(QStringLiteral("delivery"));
    const auto model = open(estranha);
    // The refusal reaches the caller as an exception. No close is signalled, and busy must be down
    // again so that the user can go on working in the dialog.
    EXPECT_THROW(runTask(model->salvarAsync()), ValidationDomainError);
    EXPECT_EQ(closes->count(), 0);
    EXPECT_FALSE(model->busy());
}

} // namespace
} // namespace pdv::test::search_client
