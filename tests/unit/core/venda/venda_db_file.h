/*
 * Prepares everything a sales test needs before its body runs. The fixture's constructor installs
 * a session, inserts the registry rows and only then builds the repositories, all over one
 * database handle. The builder methods make sales purely in memory; nothing reaches the database
 * until a test passes the result to the repository. Ids are what tie the two sides together, so a
 * builder's user, product, complement or payment means has to match an inserted row.
 */
#pragma once

// A real local database in a temporary folder holding the registry rows that stored sales name (users,
// a product with its group, complements, payment means), and sales built as the use cases build them.

#include "core/balcao/domain/entities/venda_balcao_entity.h"
#include "core/mesa/domain/entities/venda_mesa_entity.h"
#include "core/pagamento/infra/repositories/pagamento_db_repository.h"
#include "core/pessoa/infra/repositories/clientes_db_repository.h"
#include "core/pessoa/infra/repositories/pessoas_db_repository.h"
#include "core/venda/infra/repositories/venda_db_repository.h"
#include "shared/helpers/persisted_app_state.h"
#include "unit/core/pessoa/pessoa_test_support.h"
#include "unit/core/venda/venda_builders.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QUuid>

namespace pdv::test {

/// The message of what work throws, or a marker when it throws nothing.
inline QString vendaErrorMessage(const std::function<void()> &work) {
    // PdvError is caught first so that its own message() is returned instead of what(). Something
    // thrown that is neither type passes straight through to the test.
    try {
        work();
    } catch (const PdvError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<nada lançado>");
}

/// The session's persisted values as the app frame keeps them: company "e1".
class VendaSessionState final : public PersistedAppState {
public:
    [[nodiscard]] QString authToken() const override { return {}; }
    // Has to equal the company in the inserted rows and the one makeRepo passes on, or rows and
    // queries would belong to different companies.
    [[nodiscard]] QString empresaId() const override { return QStringLiteral("e1"); }
    [[nodiscard]] QString physicalIdentifier() const override { return {}; }
    void setPhysicalIdentifier(const QString &) override {}
};

class VendaDbFixture : public PessoaDbFixture {
protected:
    // A destructor's body runs before the members are destroyed, so the installed pointer is
    // cleared while session still exists.
    ~VendaDbFixture() override { installPersistedAppState(nullptr); }
    VendaDbFixture() {
        // Members are constructed before this body runs, so session is ready although it is
        // declared at the end of the class.
        installPersistedAppState(&session);
        putPerfil(QStringLiteral("perf"));
        // Names derive from ids, so "abriu" is stored as "Nome abriu"; tests compare against that
        // exact text.
        for (const char *id : {"user-1", "abriu", "cancelou"}) {
            putUsuario(QString::fromLatin1(id), QStringLiteral("Nome ") + QString::fromLatin1(id),
                       QStringLiteral("senha-") + QString::fromLatin1(id), QStringLiteral("perf"));
        }
        // Payment forms come before the means below, which refer to them by id.
        putForma(QStringLiteral("dinheiro"), QStringLiteral("01"));
        putForma(QStringLiteral("cartao_credito"), QStringLiteral("03"));
        // The id is taken from the same meio() builder that tests use for payments, so a payment
        // built in memory points at this stored row.
        putMeio(meio(pagamento::FormasPagamentoAceitas::MONEY).id, QStringLiteral("Dinheiro"), QStringLiteral("dinheiro"));
        putMeio(meio(pagamento::FormasPagamentoAceitas::CREDIT).id, QStringLiteral("Crédito"),
                QStringLiteral("cartao_credito"));
        c().execute(QStringLiteral("INSERT INTO grupo_produtos (id, nome, ativo, ordem, cor_hex, icon_name, ativo_local, "
                                   "empresa_id, data_criacao, data_atualizacao) VALUES ('g1', 'Lanches', 1, 0, '#1E88E5', "
                                   "'pizza', 1, 'e1', '2026-01-01T10:00:00Z', '2026-01-01T10:00:00Z')"));
        // Both products belong to group g1 and cost 10, so switching a line from one to the other
        // changes its product and not its price.
        for (const char *id : {"prod-1", "prod-2"}) {
            c().execute(QStringLiteral("INSERT INTO produto (id, nome, ativo, codigo_produto, valor, ordem, "
                                       "unidade_medida, ativo_local, incide_taxa, permite_desconto, permite_acrescimo, "
                                       "favorito, abre_complementos, empresa_id, grupo_produtos_id, data_criacao, "
                                       "data_atualizacao) VALUES (?, ?, 1, 1, 10, 0, 'UN', 1, 1, 1, 1, 0, 0, 'e1', "
                                       "'g1', '2026-01-01T10:00:00Z', '2026-01-01T10:00:00Z')"),
                        {QString::fromLatin1(id), QStringLiteral("Produto ") + QString::fromLatin1(id)});
        }
        // Same value of 3 but different price impact: one complement raises the line's price, the
        // other leaves it alone. linhaCompleta uses these two ids.
        for (const auto &[id, impacto] : {std::pair{"c-bacon", "aumenta"}, std::pair{"c-sem-sal", "nenhum"}}) {
            c().execute(QStringLiteral("INSERT INTO complemento_produto (id, nome, valor, tipo_impacto_preco, ativo, "
                                       "empresa_id, data_criacao, data_atualizacao) VALUES (?, ?, 3, ?, 1, 'e1', "
                                       "'2026-01-01T10:00:00Z', '2026-01-01T10:00:00Z')"),
                        {QString::fromLatin1(id), QStringLiteral("Comp ") + QString::fromLatin1(id),
                         QString::fromLatin1(impacto)});
        }
        pessoas = std::make_shared<PessoasDbRepository>(db);
        // The lambda reads the member each time it is called, so a test can assign terminalId
        // later and the provider returns the new value. It captures this, so the repository must
        // not call it after the fixture is gone.
        repo = makeRepo([this] { return terminalId; });
    }

    // Can be called again for a second repository over the same database, for instance one that
    // answers as another terminal.
    std::shared_ptr<VendaDbRepository> makeRepo(VendaDbRepository::TerminalIdProvider terminal) {
        return std::make_shared<VendaDbRepository>(QStringLiteral("e1"), db, pessoas,
                                                   std::make_shared<ClientesDbRepository>(db),
                                                   std::make_shared<PagamentoDbRepository>(db, pessoas),
                                                   std::move(terminal));
    }

    /// The id of a line's complement or note: the line's with a suffix, or a version-4 UUID of its own (made from
    /// both) for a line whose id is one, as a terminal makes them and a back office holds them to.
    static QString idFilho(const char *linha, const char *sufixo) {
        const QString base = QString::fromLatin1(linha);
        // A plain id such as "l1" with suffix "bacon" becomes "l1-bacon", which keeps failures
        // readable.
        if (QUuid::fromString(base).isNull()) return base + u'-' + QString::fromLatin1(sufixo);
        // An MD5 digest has the 16 bytes a UUID needs, and hashing makes the id repeatable: the
        // same line and suffix give the same result on every run.
        QByteArray bytes = QCryptographicHash::hash((base + u'-' + QString::fromLatin1(sufixo)).toUtf8(), QCryptographicHash::Md5);
        // The high half of byte 6 holds the version, so 0xA7 becomes 0x47.
        bytes[6] = char((bytes[6] & 0x0f) | 0x40);
        // The top two bits of byte 8 hold the variant and must be 10, so 0xE5 becomes 0xA5.
        bytes[8] = char((bytes[8] & 0x3f) | 0x80);
        return QUuid::fromRfc4122(bytes).toString(QUuid::WithoutBraces);
    }

    /// A line of product `produtoId` launched at `quando`, with one complement of each price impact and a note.
    ProdutoLancadoEntity linhaCompleta(const char *id, const char *quando, const char *produtoId = "prod-1") {
        // Product and price come from the basic line builder; the remaining fields are filled in
        // by hand and loaded as a new entity.
        ProdutoLancadoEntity base = linha({.id = id, .valor = 10, .produtoId = produtoId});
        ProdutoLancadoEntity::Fields f;
        f.id = base.id();
        f.produto = base.produto();
        f.quantidade = 1;
        f.lancadoPor = usuario();
        f.incidiuTaxa = true;
        f.valorUnitario = base.valorUnitario();
        // Equal to the unit price, so the line counts as sold without a price change.
        f.valorUnitarioOriginal = base.valorUnitario();
        f.dataLancamento = utc(quando);
        f.complementos = {
            ComplementoLancadoEntity::load(complemento("c-bacon", 3), utc(quando), QStringLiteral("gc1"), idFilho(id, "bacon"), 1),
            ComplementoLancadoEntity::load(complemento("c-sem-sal", 3, "nenhum"), utc(quando), QStringLiteral("gc1"),
                                           idFilho(id, "sal"), 1)};
        f.observacoes = {ObservacaoProdutoLancadaEntity::load(idFilho(id, "obs"), QStringLiteral("sem cebola"), utc(quando))};
        return ProdutoLancadoEntity::load(std::move(f));
    }

    VendaBalcaoEntity balcao(std::vector<ProdutoLancadoEntity> linhas, std::optional<int> numero = std::nullopt,
                             const char *id = "venda-b1", const char *criacao = "2026-03-10T15:00:00.000Z") const {
        VendaBalcaoEntity::Fields f;
        f.id = QString::fromLatin1(id);
        f.numeroVenda = numero;
        f.codigoVenda = QStringLiteral("CODIGOAB");
        // The last launch is dated from criacao whatever the lines' own times are, even when there
        // are no lines.
        f.comportamento = VendaComportamento(VendaComportamento::Fields{.produtosLancados = std::move(linhas),
                                                                        .dataUltimoProdutoLancado = utc(criacao)});
        // Opener and last responsible are different users, so a query that swapped the two would
        // return the wrong name.
        f.abertoPor = usuario("abriu");
        f.ultimoResponsavel = usuario();
        f.dataCriacao = utc(criacao);
        f.dataUltimaModificacao = f.dataCriacao;
        return VendaBalcaoEntity::load(std::move(f));
    }

    // Creation time is fixed here, unlike in balcao, so several tables tie on it unless a test
    // updates the column.
    VendaMesaEntity mesa(std::vector<ProdutoLancadoEntity> linhas, std::optional<int> numero = std::nullopt,
                         const char *id = "venda-m1", bool compartilhada = false) const {
        VendaMesaEntity::Fields f;
        f.id = QString::fromLatin1(id);
        f.numeroMesa = QStringLiteral("12");
        f.codigoVenda = QStringLiteral("MESAABCD");
        f.numeroVenda = numero;
        f.vendaCompartilhada = compartilhada;
        f.comportamento = VendaComportamento(VendaComportamento::Fields{
            .produtosLancados = std::move(linhas), .dataUltimoProdutoLancado = utc("2026-03-10T15:00:00.000Z")});
        f.abertoPor = usuario("abriu");
        f.ultimoResponsavel = usuario();
        f.dataCriacao = utc("2026-03-10T15:00:00.000Z");
        f.dataUltimaModificacao = f.dataCriacao;
        return VendaMesaEntity::load(std::move(f));
    }

    template <class Venda>
    static VendaPtr ptr(Venda venda) {
        return std::make_shared<Venda>(std::move(venda));
    }

    // Table and condition are pasted into the SQL text; the default condition "1" holds for every
    // row. COUNT(*) yields a row even for an empty table, so there is always a result to read.
    qint64 count(const QString &table, const QString &where = QStringLiteral("1")) {
        return c().selectFirst(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where))->at(0).toInt();
    }
    // The id must already be stored, because the result is dereferenced directly.
    sql::SqlRow vendaRow(const QString &id) {
        return *c().selectFirst(QStringLiteral("SELECT * FROM venda WHERE id = ?"), {id});
    }

    // Members are destroyed in reverse order, so the fixture lets go of repo before terminalId,
    // which its provider reads.
    VendaSessionState session;
    QString terminalId = QStringLiteral("t1");
    std::shared_ptr<PessoasDbRepository> pessoas;
    std::shared_ptr<VendaDbRepository> repo;
};

} // namespace pdv::test
