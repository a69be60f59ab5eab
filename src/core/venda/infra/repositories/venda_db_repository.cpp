/*
 * Stores sales with their lines, complements, notes, fees and payments in the local database and
 * reads them back as whole records. A stored sale goes through insertVenda or rewriteVenda, which
 * write the venda row, the children and the finalization date in that order, then answer with what
 * the database now holds. Full reads meet in readBackAll, which gathers the rows of many sales by
 * id and attaches users and clients last. Helpers that take a connection open no transaction
 * themselves; the public methods choose between a transaction and a plain run. The history has its
 * own path, with SQL texts kept per combination of filters.
 */
#include "core/venda/infra/repositories/venda_db_repository.h"

#include "core/balcao/domain/entities/venda_balcao_entity.h"
#include "core/fiscal/infra/mappers/resumo_fiscal_row_mapper.h"
#include "core/mesa/domain/entities/venda_mesa_entity.h"
#include "core/pagamento/application/pagamento_mapper.h"
#include "core/pagamento/infra/repositories/pagamento_db_repository.h"
#include "core/pessoa/infra/repositories/clientes_db_repository.h"
#include "core/pessoa/infra/repositories/pessoas_db_repository.h"
#include "core/shared/domain/confirm_tef_payment.h"
#include "core/shared/helpers/parse_stored_date.h"
#include "core/shared/helpers/stored_id.h"
#include "core/venda/application/mappers/produto_lancado_mapper.h"
#include "core/venda/application/mappers/taxa_lancada_mapper.h"
#include "core/venda/application/mappers/venda_fields_mapper.h"
#include "database/local_db/app_database.h"
#include "database/powersync/sale_recovery.h"
#include "shared/errors/errors.h"
#include "shared/helpers/date_format.h"
#include "shared/sql/row_omissions.h"
#include "shared/sql/query.h"

#include <QSet>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace pdv {

namespace {

// Table names and join aliases that prefix the columns of a joined row. The queries of
// vendaReadBackSql and the mapping in readBackAll must use the same ones, or a record would look
// for its columns under the wrong prefix.
const QString kVendaLinha = QStringLiteral("produto_lancado");
const QString kVendaProduto = QStringLiteral("p");
const QString kVendaGrupo = QStringLiteral("g");
const QString kVendaComplementoLancado = QStringLiteral("complemento_lancado");
const QString kVendaComplemento = QStringLiteral("cp");
const QString kVendaObservacao = QStringLiteral("observacao_lancada");

QString vendaPersistText(const QDateTime &moment) {
    return formatDateToPersist(std::optional<QDateTime>(moment)).value_or(QString());
}

// One parameter per id, in the order given, to fill an IN list of the same size.
sql::SqlParams vendaIdParams(const QStringList &ids) {
    sql::SqlParams params;
    params.reserve(size_t(ids.size()));
    for (const QString &id : ids) params.emplace_back(id);
    return params;
}

/// The venda row of a sale as a new insert writes it; the table's own columns follow its kind.
VendaData vendaDataOf(const VendaDomain &venda, const QString &empresaId, int numeroVenda, const QString &terminalId) {
    // The common columns come first; the assignments below then set the number, company, terminal
    // and total, so these win over whatever the mapper put there.
    VendaData d = vendaDataComum(venda);
    d.numeroVenda = numeroVenda;
    // Table and counter sales fill different columns. A sale of neither class keeps what the
    // common mapping gave.
    if (const auto *mesa = dynamic_cast<const VendaMesaEntity *>(&venda)) {
        d.vendaCompartilhada = mesa->vendaCompartilhada();
        d.numeroMesa = mesa->numeroMesa();
        d.statusMesa = enumName(mesa->status());
    } else if (const auto *balcao = dynamic_cast<const VendaBalcaoEntity *>(&venda)) {
        d.senha = balcao->senha();
    }
    d.empresaId = empresaId;
    d.terminalId = terminalId;
    // Asked of the sale at each write, so the stored total belongs to the same object whose
    // children are written next.
    d.valorFinal = venda.valorFinalVenda().toDouble();
    return d;
}

/// The update of a stored sale: what opened it (company, terminal, creation, opener, sharing, cash
/// operation) stays as stored, and data_finalizacao is only ever set apart. The back office's sync stamps
/// (first_synced_at, finalizacao_synced_at) are its own: a copy of the sale read before they arrived must not
/// clear them.
VendaCompanion vendaUpdateOf(const VendaData &d) {
    // A field left unassigned stays out of the UPDATE, while one assigned an empty optional writes
    // NULL: a sale without a cancellation date clears a stored one. Adding a column here therefore
    // lets every update overwrite it.
    VendaCompanion u;
    u.numeroVenda = d.numeroVenda;
    u.codigoVenda = d.codigoVenda;
    u.senha = d.senha;
    u.tipoVenda = d.tipoVenda;
    u.identificacao = d.identificacao;
    u.numeroMesa = d.numeroMesa;
    u.statusMesa = d.statusMesa;
    u.valorFinal = d.valorFinal;
    u.totalDesconto = d.totalDesconto;
    u.totalAcrescimo = d.totalAcrescimo;
    u.tipoDesconto = d.tipoDesconto;
    u.valorDesconto = d.valorDesconto;
    u.tipoAcrescimo = d.tipoAcrescimo;
    u.valorAcrescimo = d.valorAcrescimo;
    u.dataUltimaModificacao = d.dataUltimaModificacao;
    u.dataUltimoProdutoLancado = d.dataUltimoProdutoLancado;
    u.dataCancelamento = d.dataCancelamento;
    u.motivoCancelamento = d.motivoCancelamento;
    u.feedbackEmissaoFiscal = d.feedbackEmissaoFiscal;
    u.documentoCpfCnpj = d.documentoCpfCnpj;
    u.clientId = d.clientId;
    u.ultimoResponsavelId = d.ultimoResponsavelId;
    u.canceladoPorId = d.canceladoPorId;
    return u;
}

} // namespace

/// Writes the child rows of one sale; the terminal id is asked for at the first child row only, so a sale
/// without children is written without a loaded terminal context.
class VendaDbRepository::ChildWriter {
public:
    // Keeps references only, so a writer must not outlive the connection it was given;
    // writeChildren uses it as a temporary.
    ChildWriter(const VendaDbRepository &repo, sql::Connection &c) : m_repo(repo), m_c(c) {}

    const QString &terminalId() {
        // Asked once and kept, so all child rows of the sale carry the same terminal.
        if (!m_terminalId) m_terminalId = m_repo.m_terminalId();
        return *m_terminalId;
    }

    void write(const VendaDomain &venda) {
        AppDatabase &db = *m_repo.m_db;
        const QString &empresaId = m_repo.m_empresaId;
        // Goes through the full list, removed lines included, not through
        // produtosLancadosValidos(): a rewrite deletes the stored lines first, so one skipped here
        // would be lost.
        for (const ProdutoLancadoEntity &produto : venda.produtosLancados()) {
            ProdutoLancadoData linha = ProdutoLancadoMapper::toProdutoLancadoData(produto, venda.id(), terminalId());
            // This mapper is not given the company, unlike those of the other children, so it is
            // set apart.
            linha.empresaId = empresaId;
            db.produtoLancado().insert(m_c, linha);
            for (const ComplementoLancadoEntity &complemento : produto.complementos()) {
                ComplementoLancadoData row =
                    ComplementoLancadoMapper::toComplementoData(complemento, empresaId, terminalId(), produto.id());
                // A complement that does not move the price is worth nothing on the bill, whatever was typed.
                if (complemento.complemento().tipoImpactoPreco == QStringLiteral("nenhum")) row.valorUnitario = 0;
                db.complementoLancado().insert(m_c, row);
            }
            for (const ObservacaoProdutoLancadaEntity &nota : produto.observacoes()) {
                db.observacaoLancada().insert(
                    m_c, ObservacaoProdutoLancadaMapper::toObservacaoData(nota, empresaId, terminalId(), produto.id()));
            }
        }
        // Worked out once, before the loop: each fee is mapped against the same sum of taxable
        // products, so no fee is charged on top of another.
        const SaleValue base = venda.somaProdutosTaxaveis();
        for (const TaxaLancadaEntity &taxa : venda.taxasLancadas()) {
            db.taxaLancada().insert(m_c, TaxaLancadaMapper::toCompanion(empresaId, taxa, base, terminalId(), venda.id()));
        }
        for (const PagamentoEntity &pagamento : venda.pagamentos()) {
            db.pagamento().insert(m_c, PagamentoMapper::toPagamentoData(empresaId, pagamento, terminalId(), venda.id()));
        }
    }

private:
    const VendaDbRepository &m_repo;
    sql::Connection &m_c;
    std::optional<QString> m_terminalId;
};

// The helper repositories must work on the same database as `database`, because readBackAll hands
// them a connection taken from it.
VendaDbRepository::VendaDbRepository(QString empresaId, std::shared_ptr<AppDatabase> database,
                                     std::shared_ptr<PessoasDbRepository> pessoas,
                                     std::shared_ptr<ClientesDbRepository> clientes,
                                     std::shared_ptr<PagamentoDbRepository> pagamentos, TerminalIdProvider terminalId)
    : m_empresaId(std::move(empresaId)), m_db(std::move(database)), m_pessoas(std::move(pessoas)),
      m_clientes(std::move(clientes)), m_pagamentos(std::move(pagamentos)), m_terminalId(std::move(terminalId)) {}

VendaDbRepository::~VendaDbRepository() = default;

void VendaDbRepository::writeChildren(sql::Connection &c, const VendaDomain &venda) const {
    // A fresh writer per sale, so the terminal id it keeps is not carried over to another sale.
    ChildWriter(*this, c).write(venda);
}

void VendaDbRepository::setFinalizacao(sql::Connection &c, const VendaDomain &venda) const {
    // Without a date the column is left alone: updating from a copy that is not finalized does not
    // reopen a sale stored as finalized.
    if (!venda.dataFinalizacao()) return;
    VendaCompanion finalizacao;
    finalizacao.dataFinalizacao = formatDateToPersist(venda.dataFinalizacao());
    m_db->venda().update(c, finalizacao, QStringLiteral("\"id\" = ?"), {venda.id()});
}

// Needs a transaction around it, as its callers provide: the sale, its children and its date are
// separate statements, and a failure between them would otherwise leave part of a sale. The answer
// is read back rather than built from `venda`, so that it carries the stored values along with the
// users and menu rows they name.
VendaRow VendaDbRepository::insertVenda(sql::Connection &c, const QString &empresaId, int numeroVenda,
                                        const QString &terminalId, const VendaDomain &venda) const {
    m_db->venda().insert(c, vendaDataOf(venda, empresaId, numeroVenda, terminalId));
    writeChildren(c, venda);
    setFinalizacao(c, venda);
    return readBackById(c, venda.id());
}

namespace {

/// The statements that clear a sale's children before they are written again.
struct VendaApagaSql {
    // Complements and notes hold their line's id and not the sale's, so the lines have to be
    // looked up first.
    sql::Statement linhaIds;
    sql::StatementsByCount complementos;
    sql::StatementsByCount notas;
};

const VendaApagaSql &vendaApagaSql(AppDatabase &db) {
    // The lambda runs once, during the first call, so its reference to db is not used after that
    // call. Later calls get the same texts whichever database they pass.
    static const VendaApagaSql made = [&db] {
        // Ends at the open parenthesis: the marks for the asked count go between this head and the
        // closing one.
        const auto porLinha = [](const QString &table) {
            return QStringLiteral("DELETE FROM ") + sql::quoteIdentifier(table) + QStringLiteral(" WHERE ") +
                   sql::ColumnRef(table, QStringLiteral("produto_lancado_id")).sql() + QStringLiteral(" IN (");
        };
        return VendaApagaSql{
            sql::Statement(QStringLiteral("SELECT id FROM produto_lancado WHERE venda_id = ?")),
            sql::StatementsByCount(porLinha(db.complementoLancado().info().name()), QStringLiteral(")")),
            sql::StatementsByCount(porLinha(db.observacaoLancada().info().name()), QStringLiteral(")")),
        };
    }();
    return made;
}

} // namespace

void VendaDbRepository::deleteChildren(sql::Connection &c, const QString &vendaId) const {
    const VendaApagaSql &statements = vendaApagaSql(*m_db);
    const sql::SqlParams porVenda{vendaId};
    sql::SqlParams linhas;
    // Must come before the lines are deleted below: their ids are what leads from the sale to its
    // complements and notes.
    for (const sql::SqlRow &row : c.select(statements.linhaIds, porVenda)) linhas.emplace_back(row.at(0).toText());
    // Without lines there are no complements or notes to clear, and the IN list would have no
    // values.
    if (!linhas.empty()) {
        c.execute(statements.complementos.forCount(int(linhas.size())), linhas);
        c.execute(statements.notas.forCount(int(linhas.size())), linhas);
    }
    // Lines, payments and fees carry the sale's id themselves, so one condition serves all three.
    m_db->produtoLancado().deleteWhere(c, QStringLiteral("\"venda_id\" = ?"), porVenda);
    m_db->pagamento().deleteWhere(c, QStringLiteral("\"venda_id\" = ?"), porVenda);
    m_db->taxaLancada().deleteWhere(c, QStringLiteral("\"venda_id\" = ?"), porVenda);
}

// Replaces the children wholesale instead of comparing them, so `venda` must be the complete sale:
// a line, fee or payment it does not hold is gone from storage afterwards. Needs a transaction
// around it, since between the delete and the write the sale has no children.
VendaRow VendaDbRepository::rewriteVenda(sql::Connection &c, const VendaDomain &venda, int numeroVenda) const {
    // The company and terminal of an update are never written: the stored ones stay.
    VendaData data = vendaDataOf(venda, QString(), numeroVenda, QString());
    // When no stored sale has this id, the rewrite fails at the latest in the read-back, which
    // requires exactly one row.
    m_db->venda().update(c, vendaUpdateOf(data), QStringLiteral("\"id\" = ?"), {venda.id()});
    deleteChildren(c, venda.id());
    writeChildren(c, venda);
    setFinalizacao(c, venda);
    return readBackById(c, venda.id());
}

QCoro::Task<std::optional<VendaRow>> VendaDbRepository::saveVenda(QString empresaId, int numeroVenda,
                                                                  QString terminalId, VendaPtr venda) {
    // Inserts without looking for a stored sale of the same id; upsertVendaWith and the numbering
    // methods do look.
    return m_db->transaction([&](sql::Connection &c) -> std::optional<VendaRow> {
        return insertVenda(c, empresaId, numeroVenda, terminalId, *venda);
    });
}

QCoro::Task<std::optional<VendaRow>> VendaDbRepository::updateVenda(VendaPtr venda) {
    return m_db->transaction([&](sql::Connection &c) -> std::optional<VendaRow> {
        // The update writes the number column from this value, so a sale without one is refused
        // before anything is written.
        if (!venda->numeroVenda()) {
            throw ValidationDomainError(QStringLiteral("Número da venda não fornecido no update"));
        }
        return rewriteVenda(c, *venda, *venda->numeroVenda());
    });
}

QCoro::Task<VendaRow> VendaDbRepository::upsertVendaWith(QString empresaId, QString terminalId, VendaPtr venda,
                                                        std::function<void(sql::Connection &)> also) {
    return m_db->transaction([&](sql::Connection &c) {
        // What is stored decides between insert and update, not the state of the object, and it is
        // read in the same transaction as the write.
        const bool stored =
            c.selectFirst(QStringLiteral("SELECT 1 FROM venda WHERE id = ?"), {venda->id()}).has_value();
        VendaRow row;
        if (stored) {
            if (!venda->numeroVenda()) {
                throw ValidationDomainError(QStringLiteral("Número da venda não fornecido no update"));
            }
            row = rewriteVenda(c, *venda, *venda->numeroVenda());
        } else {
            // A new sale goes in under number 0 whatever number the object carries; only the
            // update path uses the object's own.
            row = insertVenda(c, empresaId, 0, terminalId, *venda);
        }
        // Runs in the same transaction, after the sale and its children, so its writes stand or
        // fall with them. The row to return was read before it and does not show changes it makes
        // to the sale.
        if (also) also(c);
        return row;
    });
}

QCoro::Task<> VendaDbRepository::deleteVendaById(QString vendaId) {
    return m_db->transaction([&](sql::Connection &c) {
        // Children go first, while the lines that lead to complements and notes still exist. Rows
        // of resumo_fiscal are not touched.
        deleteChildren(c, vendaId);
        m_db->venda().deleteWhere(c, QStringLiteral("\"id\" = ?"), {vendaId});
    });
}

QCoro::Task<> VendaDbRepository::confirmTefPayment(ConfirmTefPayment confirmacao) {
    return m_db->run([&](sql::Connection &c) {
        const sql::SqlParams porIdentificador{confirmacao.tefIdentifier};
        // Counted before anything is written: the UPDATE below goes by the same identifier, so two
        // payments sharing it would both be marked as confirmed.
        const auto pagamentos = c.select(QStringLiteral("SELECT id FROM pagamento WHERE tef_identifier = ?"),
                                         porIdentificador);
        if (pagamentos.empty()) {
            throw NotFoundDomainError(QStringLiteral("Pagamento tef com identificador %1 não encontrado")
                                          .arg(confirmacao.tefIdentifier));
        }
        if (pagamentos.size() > 1) {
            throw ValidationDomainError(QStringLiteral("Mais de um pagamento tef com identificador %1")
                                            .arg(confirmacao.tefIdentifier));
        }
        // Only the columns set here change; the payment's amount, dates and users stay as stored.
        PagamentoCompanion confirmado;
        confirmado.isTefConfirmed = std::optional<bool>(true);
        confirmado.tipoIntegracao = std::optional<QString>(QStringLiteral("1"));
        confirmado.cnpjAdquirente = std::optional<QString>(confirmacao.cnpjAdquirente);
        confirmado.codigoAutorizacao = std::optional<QString>(confirmacao.codigoAutorizacao);
        confirmado.bandeiraCartao = std::optional<QString>(confirmacao.bandeiraCartao.codigo());
        m_db->pagamento().update(c, confirmado, QStringLiteral("\"tef_identifier\" = ?"), porIdentificador);
    });
}

namespace {

// Keeps the number of bound values in one statement below SQLite's default limit.
constexpr qsizetype kVendaIdsPorConsulta = 500;

/// The ids in slices small enough for one IN list each.
std::vector<sql::SqlParams> vendaIdSlices(const QStringList &ids) {
    std::vector<sql::SqlParams> out;
    // 1200 ids give slices of 500, 500 and 200. No ids give no slice, so the loops over the slices
    // then run no query.
    for (qsizetype start = 0; start < ids.size(); start += kVendaIdsPorConsulta) {
        sql::SqlParams params;
        params.reserve(size_t(std::min(kVendaIdsPorConsulta, ids.size() - start)));
        for (qsizetype i = start; i < std::min(ids.size(), start + kVendaIdsPorConsulta); ++i) params.emplace_back(ids.at(i));
        out.push_back(std::move(params));
    }
    return out;
}

/// The statements of a read-back, each over the ids of many sales (or of their lines) at once.
struct VendaReadBackSql {
    // Takes a single sale; the others have one text for each number of ids asked for.
    sql::Statement vendaPorId;
    sql::StatementsByCount linhas;
    sql::StatementsByCount complementos;
    sql::StatementsByCount notas;
    // Ordered with undated summaries last (IS NULL gives 0 before 1) and then newest first, so a
    // reader needs only the first row it meets of each sale.
    sql::StatementsByCount resumos;
    sql::StatementsByCount taxas;
};

/// head " WHERE <column> IN (" and tail ") ORDER BY …" of a query over an IN list.
QString vendaInHead(const sql::SelectQuery &query, const sql::ColumnRef &column) {
    // Adds the WHERE itself, so the query passed in may hold a table and joins but no condition of
    // its own.
    return query.sql() + QStringLiteral(" WHERE ") + column.sql() + QStringLiteral(" IN (");
}

/// Made once: the texts depend on the tables' columns only.
const VendaReadBackSql &vendaReadBackSql(AppDatabase &db) {
    static const VendaReadBackSql made = [&db] {
        // The lines with their product and group when the registry still has them.
        sql::SelectQuery linhas;
        linhas.table = &db.produtoLancado().info();
        // Joining on the other table's id adds at most one product and one group to a line, so
        // there are no repeated rows to remove.
        linhas.distinct = false;
        linhas.joins.push_back(sql::Join{&db.produto().info(), kVendaProduto,
                                         sql::ColumnRef(kVendaLinha, QStringLiteral("produto_id")), QStringLiteral("id"),
                                         true});
        // The group hangs on the product and not on the line: with the product gone from the
        // registry, its group is not found either.
        linhas.joins.push_back(sql::Join{&db.grupoProdutos().info(), kVendaGrupo,
                                         sql::ColumnRef(kVendaProduto, QStringLiteral("grupo_produtos_id")),
                                         QStringLiteral("id"), true});
        sql::SelectQuery complementos;
        complementos.table = &db.complementoLancado().info();
        complementos.distinct = false;
        complementos.joins.push_back(sql::Join{&db.complementoProduto().info(), kVendaComplemento,
                                               sql::ColumnRef(kVendaComplementoLancado, QStringLiteral("complemento_id")),
                                               QStringLiteral("id"), true});
        sql::SelectQuery notas;
        notas.table = &db.observacaoLancada().info();
        notas.distinct = false;
        // Closes the IN list that vendaInHead opened and sorts by launch date, so that children
        // are appended to their owner in that order.
        const auto asc = [](const QString &table, const char *column) {
            return QStringLiteral(") ORDER BY ") + sql::ColumnRef(table, QString::fromLatin1(column)).asc().sql;
        };
        return VendaReadBackSql{
            sql::Statement(QStringLiteral("SELECT * FROM \"venda\" WHERE \"id\" = ?")),
            sql::StatementsByCount(vendaInHead(linhas, sql::ColumnRef(kVendaLinha, QStringLiteral("venda_id"))),
                                   asc(kVendaLinha, "data_lancamento")),
            sql::StatementsByCount(
                vendaInHead(complementos, sql::ColumnRef(kVendaComplementoLancado, QStringLiteral("produto_lancado_id"))),
                asc(kVendaComplementoLancado, "data_lancamento")),
            sql::StatementsByCount(
                vendaInHead(notas, sql::ColumnRef(kVendaObservacao, QStringLiteral("produto_lancado_id"))),
                asc(kVendaObservacao, "data_lancamento")),
            // Each sale's newest summary comes first among its own.
            sql::StatementsByCount(QStringLiteral("SELECT * FROM \"resumo_fiscal\" WHERE \"venda_pos_id\" IN ("),
                                   QStringLiteral(") ORDER BY \"venda_pos_id\", \"ocorrido_em\" IS NULL, "
                                                  "\"ocorrido_em\" DESC")),
            sql::StatementsByCount(QStringLiteral("SELECT * FROM \"taxa_lancada\" WHERE \"venda_id\" IN ("),
                                   QStringLiteral(") ORDER BY \"data_lancamento\" ASC")),
        };
    }();
    return made;
}

} // namespace

VendaRow VendaDbRepository::readBackById(sql::Connection &c, const QString &vendaId) const {
    const auto rows = c.select(vendaReadBackSql(*m_db).vendaPorId, {vendaId});
    // For callers that have just written the sale or just read its id, so finding none is an error
    // here, whereas readVendaWhere answers with nothing.
    if (rows.size() != 1) throw NotFoundDomainError(QStringLiteral("Venda %1 não encontrada").arg(vendaId));
    return readBack(c, m_db->venda().map(rows.front()));
}

std::optional<VendaRow> VendaDbRepository::readVendaWhere(sql::Connection &c, const QString &tail,
                                                          const sql::SqlParams &params) const {
    // `tail` goes after the table's SELECT as it stands, so it brings its own WHERE, and its
    // values travel in `params`.
    std::vector<VendaData> rows = m_db->venda().select(c, tail, params);
    if (rows.empty()) return std::nullopt;
    // Only the first row is read in full. Where several can match, the tail's ORDER BY decides
    // which one that is.
    return readBack(c, std::move(rows.front()));
}

VendaRow VendaDbRepository::readBack(sql::Connection &c, VendaData venda) const {
    std::vector<VendaData> one;
    one.push_back(std::move(venda));
    // One sale takes the same path as many, so both give the same record. front() is there because
    // readBackAll returns one row per sale passed in.
    return std::move(readBackAll(c, std::move(one)).front());
}

std::vector<VendaRow> VendaDbRepository::readBackAll(sql::Connection &c, std::vector<VendaData> vendas) const {
    // Index i stands for the same sale in `vendas` and in `out` throughout, so the result keeps
    // the caller's order. The steps depend on each other: lines and payments must be in before the
    // users they name are gathered, and the sale rows are moved out only at the very end.
    std::vector<VendaRow> out(vendas.size());
    if (vendas.empty()) return out;
    const VendaReadBackSql &statements = vendaReadBackSql(*m_db);
    QStringList vendaIds;
    // From a sale's id to its index. The ids must differ: a repeated one would replace the earlier
    // index, and the children would all go to its last place.
    QHash<QString, size_t> vendaAt;
    for (size_t i = 0; i < vendas.size(); ++i) {
        vendaIds << vendas[i].id;
        vendaAt.insert(vendas[i].id, i);
    }
    const auto vendaSlices = vendaIdSlices(vendaIds);

    // The lines with their product and group when the registry still has them, each sale's in order.
    struct LinhaAt {
        // Two indexes rather than a pointer, because the vectors of lines still grow while rows
        // come in, which can move the lines already there.
        size_t venda = 0;
        size_t linha = 0;
    };
    QStringList linhaIds;
    QHash<QString, LinhaAt> linhaAt;
    // A menu row a line points to that can't be read (a synced product, group or complement) is taken as
    // one that is gone: the line's own name and price stand in for it, and the sale is read all the same.
    sql::RowOmissions ilegiveis(QStringLiteral("produto"), sql::RowOmissions::Reading::Record);
    for (const sql::SqlParams &slice : vendaSlices) {
        // Each row is handed over as it is stepped and its storage reused for the next: a read never holds
        // all its result rows at once, and their texts are moved into the records rather than shared.
        std::optional<std::pair<int, int>> joined;
        c.selectEach(statements.linhas.forCount(int(slice.size())), slice, [&](sql::SqlRow &&row) {
            // Column positions are the same for all rows of the statement, so they are looked up
            // at the first one only.
            if (!joined) {
                joined.emplace(row.indexOf(kVendaProduto + QStringLiteral(".id")),
                               row.indexOf(kVendaGrupo + QStringLiteral(".id")));
            }
            const auto [produtoId, grupoId] = *joined;
            // Decided before the row is moved from. When the registry has no such product the
            // joined columns are null; a negative position means the result has no such column.
            const bool comProduto = produtoId >= 0 && !row.at(produtoId).isNull();
            const bool comGrupo = grupoId >= 0 && !row.at(grupoId).isNull();
            // Each map takes the texts of its own table's columns only, so the one row feeds all three.
            ProdutoLancadoData data = m_db->produtoLancado().map(std::move(row), kVendaLinha);
            std::optional<ProdutoData> produto;
            if (comProduto) {
                produto = ilegiveis.tryReadRow(row.at(produtoId).toText(),
                                               [&] { return m_db->produto().map(std::move(row), kVendaProduto); });
            }
            std::optional<GrupoProduto> grupo;
            // A product that could not be read drops its group too, so a line does not carry a
            // group without its product.
            if (comGrupo && produto) {
                grupo = ilegiveis.tryReadRow(row.at(grupoId).toText(),
                                             [&] { return m_db->grupoProdutos().map(std::move(row), kVendaGrupo); });
            }
            // An id missing from the map would give index 0, the first sale. It cannot happen
            // here, since the rows were selected by these very ids.
            const size_t at = vendaAt.value(data.vendaId);
            auto &linhas = out[at].produtosLancados;
            linhaIds << data.id;
            // The size is taken before the line is appended, so it is the index the line is about
            // to get.
            linhaAt.insert(data.id, LinhaAt{at, linhas.size()});
            // Built from what was read: the users are set once every line is in.
            linhas.emplace_back(std::move(data), std::move(produto), UsuarioPdvRow(), std::nullopt, std::move(grupo));
        });
    }
    // The reference it returns holds only while no line is added to that sale, which is the case
    // from here on.
    const auto linhaDe = [&out, &linhaAt](const QString &linhaId) -> ProdutoLancadoRow & {
        const LinhaAt at = linhaAt.value(linhaId);
        return out[at.venda].produtosLancados[at.linha];
    };
    // Sliced afresh by line, not by sale: three sales may have 700 lines, which take two queries
    // for complements and two for notes.
    for (const sql::SqlParams &slice : vendaIdSlices(linhaIds)) {
        std::optional<int> complementoId;
        c.selectEach(statements.complementos.forCount(int(slice.size())), slice, [&](sql::SqlRow &&row) {
            if (!complementoId) complementoId = row.indexOf(kVendaComplemento + QStringLiteral(".id"));
            const bool comComplemento = *complementoId >= 0 && !row.at(*complementoId).isNull();
            ComplementoLancadoRow complemento;
            complemento.complementoLancado = m_db->complementoLancado().map(std::move(row), kVendaComplementoLancado);
            if (comComplemento) {
                // The id is passed along with the reading, and an unreadable menu complement
                // leaves this field empty while the stored complement stays on the line.
                complemento.complemento = ilegiveis.tryReadRow(row.at(*complementoId).toText(), [&] {
                    return m_db->complementoProduto().map(std::move(row), kVendaComplemento);
                });
            }
            linhaDe(complemento.complementoLancado.produtoLancadoId).complementos.push_back(std::move(complemento));
        });
        c.selectEach(statements.notas.forCount(int(slice.size())), slice, [&](sql::SqlRow &&row) {
            ObservacaoProdutoLancadaRow nota{m_db->observacaoLancada().map(std::move(row), kVendaObservacao)};
            linhaDe(nota.observacao.produtoLancadoId).observacoes.push_back(std::move(nota));
        });
    }

    // Read by the payment repository on this same connection, so after a write inside a
    // transaction they include the payments just stored.
    for (PagamentoRow &pagamento : m_pagamentos->pagamentosComMeioDasVendas(c, vendaIds)) {
        out[vendaAt.value(pagamento.pagamento.vendaId)].pagamentos.push_back(std::move(pagamento));
    }

    // Every user the sales name, in one read.
    QStringList usuarioIds;
    QStringList clienteIds;
    // For the ids a row may lack: absent and empty both mean that nobody is named.
    const auto addId = [&usuarioIds](const std::optional<QString> &id) {
        if (id && !id->isEmpty()) usuarioIds << *id;
    };
    for (size_t i = 0; i < vendas.size(); ++i) {
        const VendaData &venda = vendas[i];
        usuarioIds << venda.ultimoResponsavelId << venda.abertoPorId;
        addId(venda.canceladoPorId);
        for (const ProdutoLancadoRow &linha : out[i].produtosLancados) {
            usuarioIds << linha.produtoLancado.lancadoPorId;
            addId(linha.produtoLancado.removidoPorId);
        }
        for (const PagamentoRow &pagamento : out[i].pagamentos) {
            usuarioIds << pagamento.pagamento.realizadoPorId;
            addId(pagamento.pagamento.canceladoPorId);
        }
        if (venda.clientId && !venda.clientId->isEmpty()) clienteIds << *venda.clientId;
    }
    // The same person often opens, serves and takes payment, so each id is asked for once.
    usuarioIds.removeDuplicates();
    clienteIds.removeDuplicates();
    const QHash<QString, UsuarioPdvRow> usuarios = m_pessoas->usuariosPdvMap(c, usuarioIds);
    const auto usuario = [&usuarios](const QString &id) {
        const auto found = usuarios.constFind(id);
        // A user no longer stored is replaced by the absent-user record made for that id, so the
        // required user fields are filled in any case.
        return found == usuarios.constEnd() ? usuarioPdvAusente(id) : *found;
    };
    const auto usuarioOrNull = [&usuario](const std::optional<QString> &id) -> std::optional<UsuarioPdvRow> {
        // No id means nobody did it, and the field stays empty. An id whose user is gone still
        // gives a record, so a cancelled sale does not lose its canceller.
        if (!id || id->isEmpty()) return std::nullopt;
        return usuario(*id);
    };
    // A sale may have no client, so the query is skipped when none of them names one.
    const QHash<QString, ClienteRow> clientes =
        clienteIds.isEmpty() ? QHash<QString, ClienteRow>() : m_clientes->clienteRowsByIds(c, clienteIds);

    for (const sql::SqlParams &slice : vendaSlices) {
        c.selectEach(statements.resumos.forCount(int(slice.size())), slice, [&](sql::SqlRow &&row) {
            const ResumoFiscalData resumo = m_db->resumoFiscal().map(std::move(row));
            VendaRow &venda = out[vendaAt.value(resumo.vendaPosId.value_or(QString()))];
            // Each sale's newest summary arrives first; the older ones that follow must not
            // replace it.
            if (!venda.resumoFiscal) venda.resumoFiscal = resumoFiscalFromRow(resumo);
        });
        c.selectEach(statements.taxas.forCount(int(slice.size())), slice, [&](sql::SqlRow &&row) {
            TaxaLancadaData taxa = m_db->taxaLancada().map(std::move(row));
            const size_t at = vendaAt.value(taxa.vendaId);
            // The query sorts the whole slice by launch date, so rows of different sales
            // alternate, yet each sale still receives its own fees in order.
            out[at].taxasLancadas.push_back(std::move(taxa));
        });
    }

    // Runs no query: users and clients come from the maps loaded above.
    for (size_t i = 0; i < vendas.size(); ++i) {
        VendaRow &row = out[i];
        VendaData &venda = vendas[i];
        row.ultimoResponsavel = usuario(venda.ultimoResponsavelId);
        row.abertoPor = usuario(venda.abertoPorId);
        row.canceladoPor = usuarioOrNull(venda.canceladoPorId);
        for (ProdutoLancadoRow &linha : row.produtosLancados) {
            linha.lancadoPor = usuario(linha.produtoLancado.lancadoPorId);
            linha.removidoPor = usuarioOrNull(linha.produtoLancado.removidoPorId);
        }
        for (PagamentoRow &pagamento : row.pagamentos) {
            pagamento.realizadoPor = usuario(pagamento.pagamento.realizadoPorId);
            pagamento.canceladoPor = usuarioOrNull(pagamento.pagamento.canceladoPorId);
        }
        if (venda.clientId && !venda.clientId->isEmpty()) {
            const auto cliente = clientes.constFind(*venda.clientId);
            // A client no longer stored leaves the field empty; unlike users, clients get no
            // substitute record.
            if (cliente != clientes.constEnd()) row.cliente = *cliente;
        }
        // Comes last because the lines above still read the ids that this moves away.
        row.venda = std::move(venda);
    }
    return out;
}

QCoro::Task<std::optional<VendaRow>> VendaDbRepository::getVendaById(QString vendaId) {
    return m_db->run([&](sql::Connection &c) { return readVendaWhere(c, QStringLiteral("WHERE \"id\" = ?"), {vendaId}); });
}

QCoro::Task<std::optional<VendaRow>> VendaDbRepository::getVendaByTefIdentifier(QString tefIdentifier) {
    return m_db->run([&](sql::Connection &c) -> std::optional<VendaRow> {
        // The join gives one row per payment, so an identifier found on two payments is refused
        // even when both belong to one sale.
        const auto rows = c.select(QStringLiteral("SELECT v.id FROM venda v JOIN pagamento p ON p.venda_id = v.id "
                                                  "WHERE p.tef_identifier = ?"),
                                   {tefIdentifier});
        if (rows.empty()) return std::nullopt;
        if (rows.size() > 1) {
            throw ValidationDomainError(
                QStringLiteral("Mais de uma venda com o pagamento tef %1").arg(tefIdentifier));
        }
        return readBackById(c, rows.front().at(0).toText());
    });
}

QCoro::Task<std::optional<VendaRow>> VendaDbRepository::getLastVendaWithTefPayment(QString terminalId) {
    return m_db->run([&](sql::Connection &c) {
        // The newest payment is chosen, and the sale follows from it: a sale opened at 10:00 and
        // paid at 12:00 comes before one opened at 11:00 and paid at 11:30. Without such a payment
        // the subquery is NULL, which equals no id, so the answer is none.
        return readVendaWhere(c,
                              QStringLiteral("WHERE \"id\" = (SELECT venda_id FROM pagamento WHERE terminal_id = ? "
                                             "AND is_tef_used = 1 ORDER BY data_criacao DESC LIMIT 1)"),
                              {terminalId});
    });
}

namespace {

// A sale a rebuild still has to write back keeps its number: it counts as given.
int highestNumeroVendaGiven(sql::Connection &c) {
    // MAX over an empty table still gives one row, holding NULL, hence the test on the value as
    // well as on the row.
    const auto row = c.selectFirst(QStringLiteral("SELECT MAX(numero_venda) FROM venda"));
    const qint64 stored = row && !row->at(0).isNull() ? row->at(0).toInt() : 0;
    // With 120 the highest stored and 125 awaiting recovery this gives 125, so the next sale gets
    // 126 and does not collide when the other is written back.
    return int(std::max(stored, highestNumberAwaitingRecovery(c)));
}

} // namespace

QCoro::Task<int> VendaDbRepository::getLastNumeroVenda() {
    return m_db->run([](sql::Connection &c) { return highestNumeroVendaGiven(c); });
}

QCoro::Task<VendaRow> VendaDbRepository::storeWithNextNumeroVenda(QString empresaId, QString terminalId,
                                                                  VendaNumeradaBuilder build) {
    return m_db->transaction([&](sql::Connection &c) {
        // Read and write in one transaction of the single writer: no other numbering can slip between.
        const int numero = highestNumeroVendaGiven(c) + 1;
        // The sale must be built before the branch is chosen, since its id tells whether it is
        // already stored.
        const VendaPtr venda = build(numero);
        const bool stored =
            c.selectFirst(QStringLiteral("SELECT 1 FROM venda WHERE id = ?"), {venda->id()}).has_value();
        // A stored sale takes the new number too, whatever it had: one saved with 0 becomes 58
        // when the highest given is 57.
        if (stored) return rewriteVenda(c, *venda, numero);
        return insertVenda(c, empresaId, numero, terminalId, *venda);
    });
}

QCoro::Task<VendaRow> VendaDbRepository::storeFinishedWith(QString empresaId, QString terminalId,
                                                          bool keepStoredNumber, VendaNumeradaBuilder build,
                                                          std::function<void(sql::Connection &)> also) {
    return m_db->transaction([&](sql::Connection &c) {
        const int proximo = highestNumeroVendaGiven(c) + 1;
        // Built with the next number before it is known whether a stored one will be kept. The
        // number to write is handed apart to insertVenda or rewriteVenda, and that one goes into
        // the column whatever the built sale carries.
        const VendaPtr venda = build(proximo);
        const auto gravada = c.selectFirst(QStringLiteral("SELECT numero_venda FROM venda WHERE id = ?"), {venda->id()});
        VendaRow row;
        if (!gravada) {
            row = insertVenda(c, empresaId, proximo, terminalId, *venda);
        } else {
            // With 42 stored and 57 the highest given, the sale stays 42 when keepStoredNumber is
            // set and becomes 58 when it is not. Only NULL counts as having no number.
            const bool numerada = keepStoredNumber && !gravada->at(0).isNull();
            row = rewriteVenda(c, *venda, numerada ? int(gravada->at(0).toInt()) : proximo);
        }
        // Still inside the transaction, so a failure here also takes back the finished sale.
        if (also) also(c);
        return row;
    });
}

QCoro::Task<std::vector<FechamentoGravado>> VendaDbRepository::findFechamentosSince(QDateTime since) {
    return m_db->run([&](sql::Connection &c) {
        // Finds a job by its key and by the sale id in its payload. The key is placed in the SQL
        // text and not bound, so only fixed literals may be passed to it.
        const auto temJob = [](const char *key) {
            return QStringLiteral("EXISTS (SELECT 1 FROM jobs j WHERE j.\"key\" = '%1' AND "
                                  "json_extract(j.payload, '$.vendaId') = v.id)")
                .arg(QLatin1String(key));
        };
        // Lists finalized, uncancelled sales of the terminals in preferencias_terminal, oldest
        // first. json_valid stands before json_extract because SQLite raises an error on malformed
        // JSON, and one bad feedback text would fail the whole list; such a sale gets no reason
        // but still counts as having feedback.
        const QString sql =
            QStringLiteral("SELECT v.id, v.tipo_venda, CASE WHEN json_valid(v.feedback_emissao_fiscal) THEN "
                           "json_extract(v.feedback_emissao_fiscal, '$.reason') END, "
                           "v.feedback_emissao_fiscal IS NOT NULL, %1, %2, "
                           "EXISTS (SELECT 1 FROM resumo_fiscal r WHERE r.venda_pos_id = v.id) "
                           "FROM venda v WHERE v.data_finalizacao >= ? AND v.data_cancelamento IS NULL "
                           "AND v.terminal_id IN (SELECT terminal_id FROM preferencias_terminal) "
                           "ORDER BY v.data_finalizacao")
                .arg(temJob("emitir_nota_from_venda"), temJob("solicita_emissao_fiscal_venda"));
        std::vector<FechamentoGravado> out;
        // The bound is written in the stored date form, because the column is compared as text.
        for (const sql::SqlRow &row : c.select(sql, {vendaPersistText(since)})) {
            // Read by position in the order of the SELECT above, so a column added in its middle
            // shifts the ones below.
            FechamentoGravado f;
            f.vendaId = row.at(0).toText();
            f.tipoVenda = row.at(1).toText();
            // Stays unset without feedback, and also when the feedback is not valid JSON or has no
            // reason; temFeedback tells the first case from the others.
            if (!row.at(2).isNull()) f.motivoFiscal = row.at(2).toText();
            f.temFeedback = row.at(3).toInt() != 0;
            f.temEmissao = row.at(4).toInt() != 0;
            f.temSolicitacao = row.at(5).toInt() != 0;
            f.temResumoFiscal = row.at(6).toInt() != 0;
            out.push_back(std::move(f));
        }
        return out;
    });
}

QCoro::Task<> VendaDbRepository::setFeedbackIfNone(QString vendaId, QString feedbackJson) {
    return m_db->run([&](sql::Connection &c) {
        // Test and write are one statement, so feedback stored in the meantime is not overwritten.
        // When feedback is already there, or the sale is not stored, no row changes.
        c.execute(QStringLiteral("UPDATE venda SET feedback_emissao_fiscal = ? WHERE id = ? AND "
                                 "feedback_emissao_fiscal IS NULL"),
                  {feedbackJson, vendaId});
    });
}

QCoro::Task<std::optional<VendaRow>> VendaDbRepository::getUltimaVendaNaoFinalizada(TipoVenda tipo) {
    return m_db->run([&](sql::Connection &c) {
        // Several sales of a kind may be open at once; the one created last is taken.
        return readVendaWhere(c,
                              QStringLiteral("WHERE \"data_cancelamento\" IS NULL AND \"data_finalizacao\" IS NULL "
                                             "AND \"tipo_venda\" = ? ORDER BY \"data_criacao\" DESC LIMIT 1"),
                              {enumName(tipo)});
    });
}

QCoro::Task<std::vector<MesaResumidaResponse>> VendaDbRepository::findManyMesasResumidas() {
    return m_db->run([this](sql::Connection &c) {
        // Open tables only, newest first, and without those marked as shared. Just the sale rows
        // are read, since the summary shows no lines or payments.
        const std::vector<VendaData> mesas = m_db->venda().select(
            c, QStringLiteral("WHERE \"tipo_venda\" = 'mesa' AND \"data_cancelamento\" IS NULL AND "
                              "\"data_finalizacao\" IS NULL AND \"venda_compartilhada\" = 0 "
                              "ORDER BY \"data_criacao\" DESC"));
        QStringList clienteIds;
        QStringList usuarioIds;
        for (const VendaData &v : mesas) {
            if (v.clientId) clienteIds << *v.clientId;
            usuarioIds << v.abertoPorId << v.ultimoResponsavelId;
        }
        clienteIds.removeDuplicates();
        usuarioIds.removeDuplicates();
        // Fetches id and name alone in one query, much lighter than whole user or client records.
        // An empty list returns at once, so no IN list is built without values.
        const auto nomes = [&c](const QString &table, const QStringList &ids) {
            QHash<QString, QString> out;
            if (ids.isEmpty()) return out;
            const auto cond = sql::ColumnRef(table, QStringLiteral("id")).isIn(vendaIdParams(ids));
            for (const sql::SqlRow &row :
                 c.select(QStringLiteral("SELECT \"id\", \"nome\" FROM %1 WHERE %2").arg(sql::quoteIdentifier(table), cond.sql()),
                          cond.params())) {
                out.insert(row.at(0).toText(), row.at(1).toText());
            }
            return out;
        };
        const QHash<QString, QString> clientes = nomes(QStringLiteral("cliente"), clienteIds);
        const QHash<QString, QString> usuarios = nomes(QStringLiteral("usuario_pdv"), usuarioIds);

        std::vector<MesaResumidaResponse> out;
        out.reserve(mesas.size());
        for (const VendaData &v : mesas) {
            MesaResumidaResponse m;
            m.id = v.id;
            m.numeroMesa = v.numeroMesa.value_or(QString());
            m.status = v.statusMesa.value_or(QString());
            // A user no longer stored gives an empty name rather than an error.
            m.abertoPorNome = usuarios.value(v.abertoPorId);
            m.ultimoUsuarioNome = usuarios.value(v.ultimoResponsavelId);
            m.identificacao = v.identificacao;
            // Stays unset both without a client and with one no longer stored, so an empty name
            // can only come from the client's own record.
            if (v.clientId && clientes.contains(*v.clientId)) m.clienteNome = clientes.value(*v.clientId);
            m.documentoCpfCnpj = v.documentoCpfCnpj;
            m.dataCriacao = parseStoredDate(v.dataCriacao, u"venda.data_criacao");
            m.dataUltimaModificacao = parseStoredDate(v.dataUltimaModificacao, u"venda.data_ultima_modificacao");
            m.dataUltimoProdutoLancado =
                parseStoredDate(v.dataUltimoProdutoLancado, u"venda.data_ultimo_produto_lancado");
            out.push_back(std::move(m));
        }
        return out;
    });
}

Stream<QSet<QString>> VendaDbRepository::watchSyncedVendaIdsByIds(QSet<QString> ids) {
    // With no ids there is nothing to watch, but a subscriber still expects a first value: it gets
    // one empty set. That is posted to the event loop so the listener does not run while the
    // subscription is still being set up.
    if (ids.isEmpty()) {
        return Stream<QSet<QString>>([](Stream<QSet<QString>>::Listener listener) -> Subscription {
            // Shared by the posted call and the subscription: if it is cancelled before the event
            // loop gets there, the flag is false and the listener is not called.
            auto active = std::make_shared<bool>(true);
            detail::postToEventLoop([active, listener = std::move(listener)] {
                if (*active) listener(QSet<QString>());
            });
            return Subscription([active] { *active = false; });
        });
    }
    // A copy of the ids, captured by value below, because the query runs again after this call has
    // returned.
    const QStringList lista(ids.cbegin(), ids.cend());
    return m_db->watch<QSet<QString>>({QStringLiteral("venda")}, [lista](sql::Connection &c) {
        const auto cond = sql::ColumnRef(QStringLiteral("venda"), QStringLiteral("id")).isIn(vendaIdParams(lista));
        QSet<QString> out;
        // Goes by the stamp of the finalization: a sale with only first_synced_at set is not in
        // the result.
        for (const sql::SqlRow &row :
             c.select(QStringLiteral("SELECT \"id\" FROM \"venda\" WHERE \"finalizacao_synced_at\" IS NOT NULL AND ") +
                          cond.sql(),
                      cond.params())) {
            out.insert(row.at(0).toText());
        }
        return out;
    });
}

QCoro::Task<std::optional<VendaSyncInfo>> VendaDbRepository::getVendaSyncInfo(QString vendaId) {
    return m_db->run([&](sql::Connection &c) -> std::optional<VendaSyncInfo> {
        const auto row = c.selectFirst(
            QStringLiteral("SELECT finalizacao_synced_at, first_synced_at FROM venda WHERE id = ?"), {vendaId});
        // A sale not stored gives none, while a stored sale that was never synced gives a record
        // with both dates empty.
        if (!row) return std::nullopt;
        // Lenient: a text that is no date-time reads as none rather than failing the job that asks.
        const auto lenient = [](const sql::SqlValue &value) -> std::optional<QDateTime> {
            if (value.isNull()) return std::nullopt;
            const QDateTime parsed = QDateTime::fromString(value.toText(), Qt::ISODateWithMs);
            if (!parsed.isValid()) return std::nullopt;
            return parsed;
        };
        return VendaSyncInfo{lenient(row->at(0)), lenient(row->at(1))};
    });
}

namespace {

/// Which conditions a history query has: its text depends on these and nothing else.
enum VendaHistoricoForma : unsigned {
    // One bit per condition, so a combination of filters is a single number, which
    // vendaHistoricoSql uses as its key: finalized sales of one kind are 1 + 4 = 5. A new
    // condition needs its own bit, or two different queries would share one kept text.
    kHistoricoFinalizadas = 1u << 0,
    kHistoricoCanceladas = 1u << 1,
    kHistoricoTipo = 1u << 2,
    kHistoricoBusca = 1u << 3,
    // Like kHistoricoBuscaIndice, it has an effect only together with kHistoricoBusca, inside
    // whose branch it is read.
    kHistoricoBuscaNumero = 1u << 4,
    kHistoricoInicio = 1u << 5,
    kHistoricoFim = 1u << 6,
    kHistoricoBuscaIndice = 1u << 7,
};

/// The page and the counts of one form of history query.
struct VendaHistoricoSql {
    // Built on the same condition as contagem, so both take the same leading values; the page
    // needs the limit and the offset after them.
    sql::Statement pagina;
    sql::Statement contagem;
    /// The same counts from the totals kept per kind and state, for a form with no search and no dates.
    std::optional<sql::Statement> contagemMantida;
};

VendaHistoricoSql vendaHistoricoSqlOf(unsigned forma) {
    // Stands in all forms, so open sales never show in the history. When neither state is asked
    // for, it is the only condition on state and both kinds appear.
    QStringList where{QStringLiteral("(data_cancelamento IS NOT NULL OR data_finalizacao IS NOT NULL)")};
    const bool finalizadas = (forma & kHistoricoFinalizadas) != 0;
    const bool canceladas = (forma & kHistoricoCanceladas) != 0;
    // A sale finalized and later cancelled belongs to the cancelled ones: asking for finalized
    // sales alone leaves it out, asking for cancelled ones alone finds it.
    if (finalizadas && canceladas) {
        where << QStringLiteral("(data_finalizacao IS NOT NULL OR data_cancelamento IS NOT NULL)");
    } else if (finalizadas) {
        where << QStringLiteral("data_finalizacao IS NOT NULL AND data_cancelamento IS NULL");
    } else if (canceladas) {
        where << QStringLiteral("data_cancelamento IS NOT NULL");
    }
    if (forma & kHistoricoTipo) where << QStringLiteral("tipo_venda = ?");
    if (forma & kHistoricoBusca) {
        // Writes one group of search marks. For a whole number the order is number, three texts,
        // number, and through the index the group is written twice: a search for 1234 then takes
        // ten values. The function of the same name in findManyVendas must push them in exactly
        // this order.
        const auto busca = [forma](const QString &texto) {
            QStringList any{texto};
            if (forma & kHistoricoBuscaNumero) {
                any.prepend(QStringLiteral("numero_venda = ?"));
                any << QStringLiteral("id IN (SELECT venda_pos_id FROM resumo_fiscal WHERE numero = ?)");
            }
            // The parentheses hold the alternatives together; without them the AND that joins the
            // conditions would bind tighter than the OR.
            return u'(' + any.join(QStringLiteral(" OR ")) + u')';
        };
        // Through the index, each branch of the OR finds its own few sales (the texts' by their runs of three
        // characters, the number by its index): the sales found are read, none of the others. The texts are
        // then checked on them as a search without the index checks them on every sale.
        if (forma & kHistoricoBuscaIndice) {
            where << busca(QStringLiteral(
                "rowid IN (SELECT rowid FROM venda_busca WHERE codigo_venda LIKE ? UNION SELECT rowid FROM venda_busca "
                "WHERE senha LIKE ? UNION SELECT rowid FROM venda_busca WHERE numero_mesa LIKE ?)"));
        }
        where << busca(QStringLiteral("codigo_venda LIKE ? ESCAPE '\\' OR senha LIKE ? ESCAPE '\\' OR "
                                      "numero_mesa LIKE ? ESCAPE '\\'"));
    }
    // Bounds in the stored form ("T" and "Z"), so that text order is time order against data_criacao.
    if (forma & kHistoricoInicio) where << QStringLiteral("data_criacao >= ?");
    if (forma & kHistoricoFim) where << QStringLiteral("data_criacao <= ?");
    // Page and count use this one text, so the total matches the rows that can be paged through.
    const QString condicao = where.join(QStringLiteral(" AND "));
    std::optional<sql::Statement> mantida;
    if ((forma & (kHistoricoBusca | kHistoricoInicio | kHistoricoFim)) == 0) {
        // Says again, on the flags of the totals table, what the state conditions above say on the
        // dates. A change to one side must be made on the other, or the counts would depend on
        // which table they come from.
        QStringList estado{QStringLiteral("(cancelada OR finalizada)")};
        if (finalizadas && !canceladas) estado << QStringLiteral("finalizada AND NOT cancelada");
        if (canceladas && !finalizadas) estado << QStringLiteral("cancelada");
        if (forma & kHistoricoTipo) estado << QStringLiteral("tipo_venda = ?");
        // SUM gives NULL when no row matches, and so does the CASE without an ELSE when none is
        // flagged; the reader takes NULL as 0. Its only mark is the kind's, so it accepts the same
        // values as contagem.
        mantida.emplace(QStringLiteral("SELECT SUM(n), SUM(CASE WHEN cancelada THEN n END), SUM(CASE WHEN finalizada "
                                       "THEN n END) FROM venda_historico_contagem WHERE %1")
                            .arg(estado.join(QStringLiteral(" AND "))));
    }
    // IS NOT NULL gives 1 or 0, so each SUM counts the sales having that date. A sale both
    // finalized and cancelled adds to both, which means the two counts together can exceed the
    // total.
    return VendaHistoricoSql{
        sql::Statement(QStringLiteral("SELECT * FROM \"venda\" WHERE %1 ORDER BY data_criacao DESC LIMIT ? OFFSET ?")
                           .arg(condicao)),
        sql::Statement(QStringLiteral("SELECT COUNT(*), SUM(data_cancelamento IS NOT NULL), "
                                      "SUM(data_finalizacao IS NOT NULL) FROM venda WHERE %1")
                           .arg(condicao)),
        std::move(mantida),
    };
}

/// Whether the index finds every sale a search for `texto` finds: a text of three characters or more (its
/// runs of three are what the index holds) without LIKE's wildcards or escape, which the index does not read.
bool buscaPeloIndice(const QString &texto) {
    if (texto.contains(u'%') || texto.contains(u'_') || texto.contains(u'\\')) return false;
    // Counted in code points, because QString's own size counts an emoji outside the basic plane
    // as two: one such emoji and a letter are 2 here, not 3, and too short for the index.
    return texto.toUcs4().size() >= 3;
}

/// Each form's texts are made the first time it is asked for and kept: paging and filtering the history
/// rebuilds no SQL.
const VendaHistoricoSql &vendaHistoricoSql(unsigned forma) {
    static std::mutex mutex;
    // Shared by all callers, hence the lock around lookup and insertion. Each entry sits behind
    // its own pointer and is neither replaced nor removed, so the reference returned stays valid
    // after the lock is released and when the map grows.
    static std::unordered_map<unsigned, std::unique_ptr<const VendaHistoricoSql>> feitos;
    const std::lock_guard lock(mutex);
    auto &slot = feitos[forma];
    if (!slot) slot = std::make_unique<const VendaHistoricoSql>(vendaHistoricoSqlOf(forma));
    return *slot;
}

} // namespace

QCoro::Task<FindManyVendasResult> VendaDbRepository::findManyVendas(VendaFilters filters, PaginationParams params) {
    return m_db->run([&](sql::Connection &c) {
        // The values in the order of the marks of vendaHistoricoSqlOf.
        unsigned forma = 0;
        sql::SqlParams values;
        // The form and the values are built in step: each bit that adds marks to the text must be
        // matched by its values, pushed at the same point of the order. The two state bits add no
        // marks.
        if (filters.finalizadas) forma |= kHistoricoFinalizadas;
        if (filters.canceladas) forma |= kHistoricoCanceladas;
        if (filters.tipoVenda) {
            forma |= kHistoricoTipo;
            values.emplace_back(enumName(*filters.tipoVenda));
        }
        if (!params.search.isEmpty()) {
            forma |= kHistoricoBusca;
            bool inteiro = false;
            // Trimmed for the number only: " 42 " also searches for number 42, while the text
            // patterns keep the spaces as typed.
            const qint64 numero = params.search.trimmed().toLongLong(&inteiro);
            if (inteiro) forma |= kHistoricoBuscaNumero;
            // Called once for each group the SQL text has, with the number before and after the
            // three patterns.
            const auto busca = [&](const QString &pattern) {
                if (inteiro) values.emplace_back(numero);
                values.insert(values.end(), {pattern, pattern, pattern});
                if (inteiro) values.emplace_back(numero);
            };
            // The index group comes before the plain one, as in the text. Its pattern needs no
            // escaping, since buscaPeloIndice has already turned away texts with wildcards or a
            // backslash; those, like short texts, use the plain group alone.
            if (buscaPeloIndice(params.search) && AppDatabase::keepsHistorySearch(c)) {
                forma |= kHistoricoBuscaIndice;
                busca(u'%' + params.search + u'%');
            }
            // Escaped to go with the ESCAPE clause, so that a search for 10% looks for that very
            // text and not for anything after 10.
            busca(u'%' + sql::escapeLike(params.search) + u'%');
        }
        if (filters.dataInicio) {
            forma |= kHistoricoInicio;
            values.emplace_back(vendaPersistText(*filters.dataInicio));
        }
        if (filters.dataFim) {
            forma |= kHistoricoFim;
            values.emplace_back(vendaPersistText(*filters.dataFim));
        }
        const VendaHistoricoSql &statements = vendaHistoricoSql(forma);
        const int limit = 10;
        // A negative offset reads as the first page.
        const int offset = std::max(0, params.offset);

        // A copy, because the count further down takes the same values without limit and offset.
        sql::SqlParams pageValues = values;
        pageValues.emplace_back(limit);
        pageValues.emplace_back(offset);
        std::vector<VendaData> page;
        sql::RowOmissions omissions(QStringLiteral("venda"));
        {
            const auto rows = c.select(statements.pagina, pageValues);
            page.reserve(rows.size());
            for (const sql::SqlRow &row : rows) {
                // A row that cannot be mapped leaves the page shorter instead of failing the whole
                // history. The counts come from SQL and still include it, so later offsets do not
                // shift.
                if (auto venda = omissions.tryRead(row, [&] { return m_db->venda().map(row); })) {
                    page.push_back(std::move(*venda));
                }
            }
        }
        // The kept totals serve only when this form has such a statement and the database keeps
        // them; otherwise the sales are counted. Both statements give total, cancelled and
        // finalized in that order.
        const bool mantida = statements.contagemMantida && AppDatabase::keepsHistoryCounts(c);
        const auto counts = c.selectFirst(mantida ? *statements.contagemMantida : statements.contagem, values);
        const auto countAt = [&counts](int i) {
            return counts && !counts->at(i).isNull() ? int(counts->at(i).toInt()) : 0;
        };
        // A row of the list shows the sale's own columns and its fiscal status: the children (lines,
        // payments, users, fees) are read when its statement opens, by getVendaById.
        std::vector<VendaRow> rows(page.size());
        QStringList vendaIds;
        QHash<QString, size_t> vendaAt;
        for (size_t i = 0; i < page.size(); ++i) {
            vendaIds << page[i].id;
            // The id is noted before the row is moved away on the next line.
            vendaAt.insert(page[i].id, i);
            rows[i].venda = std::move(page[i]);
        }
        if (!vendaIds.isEmpty()) {
            // A page holds at most 10 sales, so their ids fit one query without slicing.
            const sql::SqlParams ids = vendaIdParams(vendaIds);
            c.selectEach(vendaReadBackSql(*m_db).resumos.forCount(int(ids.size())), ids, [&](sql::SqlRow &&row) {
                const ResumoFiscalData resumo = m_db->resumoFiscal().map(std::move(row));
                VendaRow &venda = rows[vendaAt.value(resumo.vendaPosId.value_or(QString()))];
                // Keeps the first summary met, the newest of its sale, and skips the older ones.
                if (!venda.resumoFiscal) venda.resumoFiscal = resumoFiscalFromRow(resumo);
            });
        }
        FindManyVendasResult out;
        out.cancelledCount = countAt(1);
        out.finalizedCount = countAt(2);
        out.omitted = omissions.count();
        out.result = PaginationResult<VendaRow>::fromMetadata(std::move(rows),
                                                              getPaginationMetadata(countAt(0), limit, offset));
        return out;
    });
}

} // namespace pdv
