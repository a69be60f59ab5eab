#include "database/powersync/sale_recovery.h"

#include "database/powersync/damaged_file_tables.h"
#include "database/powersync/sync_schema.h"
#include "shared/helpers/format_money.h"
#include "shared/sql/connection.h"
#include "shared/sql/sql_error.h"
#include "shared/sql/table.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <map>

namespace pdv {

namespace {

// Written by the back office alone: never carried back from a damaged file, never compared.
const QStringList kStamps{QStringLiteral("first_synced_at"), QStringLiteral("finalizacao_synced_at")};

// What the first sync still has to settle, kept in the rebuilt file so that a stop at any moment resumes it.
// resultado is null until settled: recuperada, conferir, compartilhada, incompleta or igual.
const QString kCreateSales = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS db_recovery_sale (venda_id TEXT PRIMARY KEY, numero INTEGER, valor_final REAL, "
    "lida_inteira INTEGER NOT NULL, da_fila INTEGER NOT NULL, resultado TEXT, nome TEXT)");
const QString kCreateRows = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS db_recovery_row (venda_id TEXT NOT NULL, table_name TEXT NOT NULL, "
    "row_id TEXT NOT NULL, data TEXT NOT NULL)");
const QString kCreateState = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS db_recovery_state (arquivo TEXT NOT NULL, perdas INTEGER NOT NULL)");
const QString kCreateNotice = QStringLiteral("CREATE TABLE IF NOT EXISTS db_recovery_notice (texto TEXT NOT NULL)");
// The damaged file's local tables not read whole, for the account to say what of them may be missing.
const QString kCreateUnread = QStringLiteral("CREATE TABLE IF NOT EXISTS db_recovery_unread (table_name TEXT NOT NULL)");
// The sales of a settled rebuild whose fiscal note may never have been asked for: looked at once their
// jobs are back.
const QString kCreateNotes = QStringLiteral("CREATE TABLE IF NOT EXISTS db_recovery_nota (venda_id TEXT PRIMARY KEY)");
// The senhas the sales of the damaged file and its queue hold, until the next counter sale takes its own.
const QString kCreateSenhas = QStringLiteral("CREATE TABLE IF NOT EXISTS db_recovery_senha (senha INTEGER NOT NULL)");

// The senhas the sales read from the damaged file, and the queue's changes of sales, carry.
QSet<qint64> recoveredSenhas(const FileSales &fileSales, const SalvagePlan &plan) {
    QSet<qint64> senhas;
    const auto take = [&senhas](const QString &text) {
        bool ok = false;
        const qint64 senha = text.trimmed().toLongLong(&ok);
        if (ok) senhas.insert(senha);
    };
    const int column = int(recoveredSaleColumns(QStringLiteral("venda")).indexOf(QStringLiteral("senha")));
    for (const FileSaleRow &row : fileSales.rows) {
        if (row.table == QLatin1String("venda") && column >= 0 && size_t(column) < row.values.size() &&
            !row.values.at(size_t(column)).isNull()) {
            take(row.values.at(size_t(column)).toText());
        }
    }
    for (const std::vector<QueuedChange> *changes : {&plan.requeued, &plan.keptAside}) {
        for (const QueuedChange &change : *changes) {
            if (change.table != QLatin1String("venda") || !change.data) continue;
            // The column is text: a change that carries anything else there was not written by a sale.
            const QJsonValue senha = QJsonDocument::fromJson(change.data->toUtf8()).object().value(QLatin1String("senha"));
            if (senha.isString()) take(senha.toString());
        }
    }
    return senhas;
}

bool tableExists(sql::Connection &c, const QString &name) {
    return c.selectFirst(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"), {name}).has_value();
}

// "json_object('a', ?, 'b', ?)" over the table's recovered columns, with `value` standing for each
// column's value: "?" to bind, or the quoted column to read it from a row.
QString jsonObjectOf(const QString &table, bool bound) {
    QStringList parts;
    for (const QString &column : recoveredSaleColumns(table)) {
        parts << u'\'' + column + QStringLiteral("', ") + (bound ? QStringLiteral("?") : sql::quoteIdentifier(column));
    }
    return QStringLiteral("json_object(") + parts.join(QStringLiteral(", ")) + u')';
}

// What names a sale besides its number and total, as kept with it (db_recovery_sale.nome).
QString factsToJson(const SalvagedSale &sale) {
    QJsonObject object{{QStringLiteral("feitaEm"), sale.feitaEm}, {QStringLiteral("mesa"), sale.mesa},
                       {QStringLiteral("senha"), sale.senha}, {QStringLiteral("codigo"), sale.codigo},
                       {QStringLiteral("produtos"), QJsonArray::fromStringList(sale.produtos)}};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

SalvagedSale factsFromJson(const QString &json) {
    const QJsonObject object = QJsonDocument::fromJson(json.toUtf8()).object();
    SalvagedSale sale;
    sale.feitaEm = object.value(QStringLiteral("feitaEm")).toString();
    sale.mesa = object.value(QStringLiteral("mesa")).toString();
    sale.senha = object.value(QStringLiteral("senha")).toString();
    sale.codigo = object.value(QStringLiteral("codigo")).toString();
    for (const QJsonValue &produto : object.value(QStringLiteral("produtos")).toArray()) sale.produtos << produto.toString();
    return sale;
}

// What a sale's own row and its lines say of it.
void factsFromRow(SalvagedSale &sale, const QString &table, const std::function<sql::SqlValue(const char *)> &value) {
    SalvagedSale told;
    if (table == QLatin1String("venda")) {
        if (const sql::SqlValue numero = value("numero_venda"); !numero.isNull()) told.numero = numero.toInt();
        if (const sql::SqlValue total = value("valor_final"); !total.isNull()) told.valorFinal = total.toReal();
        told.feitaEm = value("data_criacao").toText();
        told.mesa = value("numero_mesa").toText();
        told.senha = value("senha").toText();
        told.codigo = value("codigo_venda").toText();
    } else if (table == QLatin1String("produto_lancado")) {
        told.feitaEm = value("data_lancamento").toText();
        const sql::SqlValue quantidade = value("quantidade");
        if (value("removido").toInt() == 0) {
            const QString produto = produtoDaVenda(value("nome_produto").toText(),
                                                   quantidade.isNull() ? std::nullopt : std::optional<double>(quantidade.toReal()));
            if (!produto.isEmpty()) sale.produtos << produto;
        }
    } else {
        return;
    }
    sale.fillFrom(told);
}

// "venda nº 12 (R$ 45,00)". A sale whose number was never read is named by what the manager can find it
// by: its code, the time it was made, its table or senha and what was sold in it, with its total.
QString saleLabel(const sql::SqlValue &numero, const sql::SqlValue &valor, const SalvagedSale &facts) {
    QString label;
    if (!numero.isNull()) {
        label = QStringLiteral("venda nº %1").arg(numero.toInt());
    } else {
        label = QStringLiteral("venda");
        if (!facts.codigo.isEmpty()) label += u' ' + facts.codigo;
        const QDateTime at = QDateTime::fromString(facts.feitaEm, Qt::ISODateWithMs);
        if (at.isValid()) label += QStringLiteral(" de ") + at.toLocalTime().toString(QStringLiteral("dd/MM/yyyy 'às' HH:mm"));
        if (!facts.mesa.isEmpty()) {
            label += QStringLiteral(", mesa ") + facts.mesa;
        } else if (!facts.senha.isEmpty()) {
            label += QStringLiteral(", senha ") + facts.senha;
        }
        if (!facts.produtos.isEmpty()) {
            constexpr qsizetype kNamed = 4;
            QStringList shown = facts.produtos.mid(0, kNamed);
            QString produtos = shown.join(QStringLiteral(", "));
            if (facts.produtos.size() > kNamed) produtos += QStringLiteral(" e mais %1").arg(facts.produtos.size() - kNamed);
            label += QStringLiteral(", com ") + produtos;
        }
        if (label == QLatin1String("venda")) label = QStringLiteral("venda sem número");
    }
    if (!valor.isNull()) label += QStringLiteral(" (") + formatMoney(valor.toReal(), true) + u')';
    return label;
}

// The rows of a sale, table/id → their JSON, as written from the damaged file or as the table holds them.
using SaleRows = std::map<std::pair<QString, QString>, QString>;

SaleRows keptRowsOf(sql::Connection &c, const QString &sale) {
    SaleRows rows;
    for (const auto &row : c.select(QStringLiteral("SELECT table_name, row_id, data FROM db_recovery_row WHERE venda_id = ?"), {sale})) {
        rows[{row.at(0).toText(), row.at(1).toText()}] = row.at(2).toText();
    }
    return rows;
}

SaleRows tableRowsOf(sql::Connection &c, const QString &sale) {
    SaleRows rows;
    const QString linesOfSale = QStringLiteral(
        "(SELECT id FROM produto_lancado WHERE venda_id = ?1 UNION "
        "SELECT row_id FROM db_recovery_row WHERE venda_id = ?1 AND table_name = 'produto_lancado')");
    for (const QString &table : recoveredSaleTables()) {
        QString where = QStringLiteral("venda_id = ?1");
        if (table == QLatin1String("venda")) where = QStringLiteral("id = ?1");
        if (table == QLatin1String("complemento_lancado") || table == QLatin1String("observacao_lancada")) {
            where = QStringLiteral("produto_lancado_id IN ") + linesOfSale;
        }
        const QString sql = QStringLiteral("SELECT id, %1 FROM %2 WHERE %3")
                                .arg(jsonObjectOf(table, false), sql::quoteIdentifier(table), where);
        for (const auto &row : c.select(sql, {sale})) rows[{table, row.at(0).toText()}] = row.at(1).toText();
    }
    return rows;
}

QString jsonText(const QString &json, const char *key) {
    const QJsonValue value = QJsonDocument::fromJson(json.toUtf8()).object().value(QLatin1String(key));
    if (value.isDouble()) return QString::number(value.toDouble());
    return value.toString();
}

// Writes the kept rows of a sale back into its tables, parents first, in the caller's transaction: the
// upload triggers queue them as one transaction of puts.
void writeSaleBack(sql::Connection &c, const QString &sale) {
    for (const QString &table : recoveredSaleTables()) {
        const QStringList columns = recoveredSaleColumns(table);
        QStringList names{QStringLiteral("\"id\"")};
        QStringList values{QStringLiteral("row_id")};
        for (const QString &column : columns) {
            names << sql::quoteIdentifier(column);
            values << QStringLiteral("json_extract(data, '$.%1')").arg(column);
        }
        c.execute(QStringLiteral("INSERT OR REPLACE INTO %1 (%2) SELECT %3 FROM db_recovery_row "
                                 "WHERE venda_id = ? AND table_name = ? ORDER BY rowid")
                      .arg(sql::quoteIdentifier(table), names.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))),
                  {sale, table});
    }
}

QJsonObject jsonObject(const QString &json) { return QJsonDocument::fromJson(json.toUtf8()).object(); }

bool isSet(const QJsonValue &value) {
    if (value.isNull() || value.isUndefined()) return false;
    if (value.isBool()) return value.toBool();
    if (value.isDouble()) return value.toDouble() != 0;
    return !value.toString().isEmpty();
}

// Marks that only ever go from unset to set, each with what is written beside it: a finish, a
// cancellation, a removal.
const QStringList kOneWayMarks{QStringLiteral("data_finalizacao"), QStringLiteral("data_cancelamento"),
                               QStringLiteral("cancelado"),        QStringLiteral("cancelado_por_id"),
                               QStringLiteral("motivo_cancelamento"), QStringLiteral("removido"),
                               QStringLiteral("data_remocao"),     QStringLiteral("removido_por_id"),
                               QStringLiteral("motivo_remocao")};

// Whether the damaged file's copy of a sale is later than the back office's, row by row: the back office
// holds no row the file lacks, and each row it holds otherwise differs only by marks the file has set
// and it hasn't (the file's copy went on from it), or is the sale's own row, open there and changed here
// after it. A row the back office changed in any other way can't be dated: it is not overwritten.
bool keptIsLater(const SaleRows &kept, const SaleRows &there) {
    for (const auto &[key, json] : there) {
        const auto ours = kept.find(key);
        if (ours == kept.end()) return false;
        if (ours->second == json) continue;
        const QJsonObject theirs = jsonObject(json);
        const QJsonObject mine = jsonObject(ours->second);
        bool onlyMarksAhead = true;
        for (auto it = mine.begin(); it != mine.end(); ++it) {
            if (theirs.value(it.key()) == it.value()) continue;
            if (kOneWayMarks.contains(it.key()) && isSet(theirs.value(it.key())) && !isSet(it.value())) return false;
            if (!kOneWayMarks.contains(it.key()) || isSet(theirs.value(it.key()))) onlyMarksAhead = false;
        }
        if (onlyMarksAhead) continue;
        if (key.first != QLatin1String("venda") || isSet(theirs.value(QStringLiteral("data_finalizacao")))) return false;
        // ISO-8601 UTC text, as every sale date is stored: ordered as text.
        if (!(mine.value(QStringLiteral("data_ultima_modificacao")).toString() >
              theirs.value(QStringLiteral("data_ultima_modificacao")).toString())) {
            return false;
        }
    }
    return true;
}

// The verdict on one sale, with the back office's copy in the tables and nothing local waiting for upload.
QString settle(sql::Connection &c, const QString &sale, bool fromQueue, bool whole) {
    const SaleRows kept = keptRowsOf(c, sale);
    const SaleRows there = tableRowsOf(c, sale);
    const auto keptSale = kept.find({QStringLiteral("venda"), sale});
    const auto thereSale = there.find({QStringLiteral("venda"), sale});
    const auto shared = [](const QString &json) { return jsonText(json, "venda_compartilhada") == QLatin1String("1"); };
    if ((keptSale != kept.end() && shared(keptSale->second)) || (thereSale != there.end() && shared(thereSale->second))) {
        return kept == there ? QStringLiteral("igual") : QStringLiteral("compartilhada");
    }
    if (!whole) {
        // Not all of it was read: it can only be told, not written back. What the back office holds of it
        // (the queue's uploads among it) stands when every row read agrees.
        if (thereSale == there.end()) return QStringLiteral("incompleta");
        for (const auto &[key, json] : kept) {
            const auto theirs = there.find(key);
            if (theirs == there.end() || theirs->second != json) return QStringLiteral("conferir");
        }
        return fromQueue ? QStringLiteral("recuperada") : QStringLiteral("igual");
    }
    if (kept == there) return fromQueue ? QStringLiteral("recuperada") : QStringLiteral("igual");
    if (!keptIsLater(kept, there)) return QStringLiteral("conferir");
    writeSaleBack(c, sale);
    return QStringLiteral("reenviada");
}

RecoveryNotice noticeFromJson(const QString &text) {
    RecoveryNotice notice;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject()) {
        // An account written by an older build: one text.
        notice.summary << text;
        return notice;
    }
    const auto list = [&](const char *key) {
        QStringList lines;
        for (const QJsonValue &line : document.object().value(QLatin1String(key)).toArray()) lines << line.toString();
        return lines;
    };
    notice.summary = list("resumo");
    notice.toCheck = list("conferir");
    notice.recovered = list("recuperadas");
    return notice;
}

QString noticeToJson(const RecoveryNotice &notice) {
    QJsonObject object;
    object.insert(QStringLiteral("resumo"), QJsonArray::fromStringList(notice.summary));
    object.insert(QStringLiteral("conferir"), QJsonArray::fromStringList(notice.toCheck));
    object.insert(QStringLiteral("recuperadas"), QJsonArray::fromStringList(notice.recovered));
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The rows of one of the terminal's local tables, whether already back in its table or still kept from
// the damaged file (db_recovery_local): a subquery of the columns asked for, or nothing when neither holds
// any.
QString localRowsOf(sql::Connection &c, const QString &table, const QStringList &columns) {
    QStringList parts;
    if (tableExists(c, table)) {
        QStringList names;
        for (const QString &column : columns) names << sql::quoteIdentifier(column);
        parts << QStringLiteral("SELECT %1 FROM %2").arg(names.join(QStringLiteral(", ")), sql::quoteIdentifier(table));
    }
    if (tableExists(c, QStringLiteral("db_recovery_local"))) {
        QStringList values;
        for (const QString &column : columns) {
            values << QStringLiteral("json_extract(data, '$.\"%1\"') AS %2").arg(column, sql::quoteIdentifier(column));
        }
        parts << QStringLiteral("SELECT %1 FROM db_recovery_local WHERE table_name = '%2'").arg(values.join(QStringLiteral(", ")), table);
    }
    if (parts.isEmpty()) return {};
    return u'(' + parts.join(QStringLiteral(" UNION ALL ")) + u')';
}

// What the back office's copy and the kitchen tickets say of a sale, beside what its rows said.
void factsFromTheFile(sql::Connection &c, const QString &sale, SalvagedSale &facts) {
    if (tableExists(c, QStringLiteral("venda"))) {
        for (const auto &row : c.select(QStringLiteral("SELECT numero_venda, valor_final, data_criacao, numero_mesa, senha, "
                                                       "codigo_venda FROM venda WHERE id = ?"),
                                        {sale})) {
            const QStringList columns{QStringLiteral("numero_venda"), QStringLiteral("valor_final"), QStringLiteral("data_criacao"),
                                      QStringLiteral("numero_mesa"), QStringLiteral("senha"), QStringLiteral("codigo_venda")};
            factsFromRow(facts, QStringLiteral("venda"),
                         [&](const char *column) { return row.at(size_t(columns.indexOf(QLatin1String(column)))); });
        }
    }
    if (facts.produtos.isEmpty() && tableExists(c, QStringLiteral("produto_lancado"))) {
        for (const auto &row : c.select(QStringLiteral("SELECT nome_produto, quantidade, removido, data_lancamento FROM produto_lancado "
                                                       "WHERE venda_id = ? ORDER BY data_lancamento, id"),
                                        {sale})) {
            const QStringList columns{QStringLiteral("nome_produto"), QStringLiteral("quantidade"), QStringLiteral("removido"),
                                      QStringLiteral("data_lancamento")};
            factsFromRow(facts, QStringLiteral("produto_lancado"),
                         [&](const char *column) { return row.at(size_t(columns.indexOf(QLatin1String(column)))); });
        }
    }
    const QString tickets = localRowsOf(c, QStringLiteral("order_printing_job"),
                                        {QStringLiteral("id"), QStringLiteral("venda_id"), QStringLiteral("codigo_venda"),
                                         QStringLiteral("senha"), QStringLiteral("numero_mesa"), QStringLiteral("data_impressao")});
    if (tickets.isEmpty()) return;
    for (const auto &row : c.select(QStringLiteral("SELECT codigo_venda, senha, numero_mesa, data_impressao FROM %1 e WHERE venda_id = ? "
                                                   "ORDER BY data_impressao").arg(tickets),
                                    {sale})) {
        SalvagedSale told;
        told.codigo = row.at(0).toText();
        told.senha = row.at(1).toText();
        told.mesa = row.at(2).toText();
        facts.fillFrom(told);
    }
    const QString lines = localRowsOf(c, QStringLiteral("produto_printing"),
                                      {QStringLiteral("order_printing_job_id"), QStringLiteral("nome"), QStringLiteral("quantidade")});
    if (!facts.produtos.isEmpty() || lines.isEmpty()) return;
    for (const auto &row : c.select(QStringLiteral("SELECT l.nome, l.quantidade FROM %1 l JOIN %2 e ON e.id = l.order_printing_job_id "
                                                   "WHERE e.venda_id = ?").arg(lines, tickets),
                                    {sale})) {
        const QString produto = produtoDaVenda(row.at(0).toText(), row.at(1).isNull() ? std::nullopt : std::optional<double>(row.at(1).toReal()));
        if (!produto.isEmpty() && !facts.produtos.contains(produto)) facts.produtos << produto;
    }
}

// The prints of a sale that failed and can no longer be printed again from the failed-print banner: the
// record of the failure was on a page lost with the damaged file. What is known of them is told.
QStringList lostPrintsOf(sql::Connection &c, const QString &sale, const QString &label) {
    QStringList lines;
    QStringList unread;
    if (tableExists(c, QStringLiteral("db_recovery_unread"))) {
        for (const auto &row : c.select(QStringLiteral("SELECT table_name FROM db_recovery_unread"))) unread << row.at(0).toText();
    }
    const QString jobs = localRowsOf(c, QStringLiteral("jobs"), {QStringLiteral("key"), QStringLiteral("payload"), QStringLiteral("status")});
    const auto statusesOf = [&](const QString &key, const QString &path, const QString &id) {
        QStringList statuses;
        if (jobs.isEmpty()) return statuses;
        for (const auto &row : c.select(QStringLiteral("SELECT status FROM %1 j WHERE \"key\" = ? AND json_valid(payload) AND "
                                                       "json_extract(payload, ?) = ?").arg(jobs),
                                        {key, path, id})) {
            statuses << row.at(0).toText();
        }
        return statuses;
    };
    if (unread.contains(QStringLiteral("impressao_recusada"))) {
        const QString refused = localRowsOf(c, QStringLiteral("impressao_recusada"), {QStringLiteral("tipo"), QStringLiteral("referencia")});
        const bool kept = !refused.isEmpty() &&
                          c.selectFirst(QStringLiteral("SELECT 1 FROM %1 r WHERE tipo = 'comprovante' AND referencia = ?").arg(refused), {sale});
        const QStringList receipts = statusesOf(QStringLiteral("print_checkout"), QStringLiteral("$.vendaId"), sale);
        if (!kept && receipts.contains(QStringLiteral("failed"))) {
            lines << QStringLiteral("O comprovante da %1 não foi impresso e a falha não pôde ser lida do arquivo danificado: "
                                    "imprima-o de novo pela venda.").arg(label);
        } else if (!kept && receipts.isEmpty() && unread.contains(QStringLiteral("jobs"))) {
            lines << QStringLiteral("Confira se o comprovante da %1 foi impresso: as falhas de impressão do arquivo danificado não "
                                    "puderam ser lidas por inteiro.").arg(label);
        }
    }
    if (unread.contains(QStringLiteral("falha_impressao"))) {
        const QString tickets = localRowsOf(c, QStringLiteral("order_printing_job"), {QStringLiteral("id"), QStringLiteral("venda_id")});
        const QString printed = localRowsOf(c, QStringLiteral("produto_printing"),
                                            {QStringLiteral("order_printing_job_id"), QStringLiteral("impressora_id"),
                                             QStringLiteral("impressora_nome"), QStringLiteral("success")});
        const QString failures = localRowsOf(c, QStringLiteral("falha_impressao"),
                                             {QStringLiteral("order_printing_job_id"), QStringLiteral("impressora_id")});
        if (tickets.isEmpty() || printed.isEmpty()) return lines;
        // A line its printer didn't take, of a ticket whose print ran: a failure, kept as one unless lost.
        const QString noFailure = failures.isEmpty() ? QStringLiteral("1")
                                                     : QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 f WHERE f.order_printing_job_id = "
                                                                      "p.order_printing_job_id AND f.impressora_id = p.impressora_id)").arg(failures);
        const auto printers = c.select(QStringLiteral("SELECT DISTINCT p.order_printing_job_id, p.impressora_nome FROM %1 p JOIN %2 e ON "
                                                      "e.id = p.order_printing_job_id WHERE e.venda_id = ? AND p.success = 0 AND "
                                                      "p.impressora_id IS NOT NULL AND %3 ORDER BY p.impressora_nome")
                                           .arg(printed, tickets, noFailure),
                                       {sale});
        QStringList named;
        for (const auto &row : printers) {
            const QStringList statuses = statusesOf(QStringLiteral("print_order"), QStringLiteral("$.printingJobId"), row.at(0).toText());
            const bool ran = statuses.contains(QStringLiteral("completed")) || statuses.contains(QStringLiteral("failed"));
            if (ran && !named.contains(row.at(1).toText())) named << row.at(1).toText();
        }
        for (const QString &printer : named) {
            lines << QStringLiteral("O pedido da %1 não foi impresso na %2 e a falha não pôde ser lida do arquivo danificado: "
                                    "confira-o com a produção.").arg(label, printer);
        }
    }
    return lines;
}

// Every sale settled: the account replaces what was kept to settle them, in one transaction.
RecoveryNotice finish(sql::Connection &c) {
    RecoveryNotice notice;
    const auto state = c.selectFirst(QStringLiteral("SELECT arquivo, perdas FROM db_recovery_state LIMIT 1"));
    notice.summary << QStringLiteral("O banco de dados do PDV estava danificado. Ele foi guardado como %1 e um banco "
                                     "novo foi preenchido pela sincronização com o servidor.")
                          .arg(state ? state->at(0).toText() : QStringLiteral("app.db.danificado"));
    if (state && state->at(1).toInt() != 0) {
        notice.summary << QStringLiteral("Parte das alterações que ainda não tinham sido enviadas não pôde ser lida do "
                                         "arquivo danificado. Confira no servidor as vendas feitas neste terminal desde a "
                                         "última sincronização.");
    }
    // A recovery laid out by an older build kept no names.
    if (!c.selectFirst(QStringLiteral("SELECT 1 FROM pragma_table_info('db_recovery_sale') WHERE name = 'nome'"))) {
        c.execute(QStringLiteral("ALTER TABLE db_recovery_sale ADD COLUMN nome TEXT"));
    }
    // What the damaged file and its queue did not say of a sale, the back office's copy may.
    const auto rows = c.select(QStringLiteral(
        "SELECT coalesce(s.numero, v.numero_venda), coalesce(s.valor_final, v.valor_final), s.resultado, s.venda_id, s.nome, "
        "v.data_finalizacao IS NOT NULL "
        "FROM db_recovery_sale s LEFT JOIN venda v ON v.id = s.venda_id "
        "ORDER BY coalesce(s.numero, v.numero_venda) IS NULL, coalesce(s.numero, v.numero_venda), s.rowid"));
    c.execute(kCreateNotes);
    QStringList lostPrints;
    for (const auto &row : rows) {
        const QString sale = row.at(3).toText();
        SalvagedSale facts = factsFromJson(row.at(4).toText());
        factsFromTheFile(c, sale, facts);
        const QString label = saleLabel(row.at(0), row.at(1), facts);
        const QString result = row.at(2).toText();
        if (result == QLatin1String("recuperada")) {
            notice.recovered << label;
        } else if (result == QLatin1String("incompleta")) {
            notice.toCheck << QStringLiteral("A %1 não pôde ser recuperada por inteiro e não foi enviada ao servidor: "
                                             "lance-a de novo.").arg(label);
        } else if (result == QLatin1String("compartilhada")) {
            notice.toCheck << QStringLiteral("A %1 é de mesa compartilhada e ficou como está no servidor de mesas: "
                                             "confira-a.").arg(label);
        } else if (result == QLatin1String("conferir")) {
            notice.toCheck << QStringLiteral("A %1 está no servidor diferente do arquivo danificado e ficou "
                                             "como está no servidor: confira-a.").arg(label);
        }
        if (result == QLatin1String("incompleta")) continue;
        // A sale recovered, or at the back office as the file holds it: its note is this terminal's to ask
        // for. One the back office or the sharing server holds otherwise is theirs, as the account says.
        if (result == QLatin1String("recuperada") || result == QLatin1String("igual")) {
            c.execute(QStringLiteral("INSERT OR IGNORE INTO db_recovery_nota (venda_id) VALUES (?)"), {sale});
        }
        if (row.at(5).toInt() != 0) lostPrints << lostPrintsOf(c, sale, label);
    }
    notice.toCheck << lostPrints;
    if (notice.toCheck.isEmpty() && notice.recovered.isEmpty()) {
        notice.summary << QStringLiteral("Nenhuma venda deste terminal precisou ser recuperada.");
    }
    c.execute(kCreateNotice);
    c.execute(QStringLiteral("DELETE FROM db_recovery_notice"));
    c.execute(QStringLiteral("INSERT INTO db_recovery_notice (texto) VALUES (?)"), {noticeToJson(notice)});
    c.execute(QStringLiteral("DROP TABLE db_recovery_row"));
    c.execute(QStringLiteral("DROP TABLE db_recovery_sale"));
    c.execute(QStringLiteral("DROP TABLE db_recovery_state"));
    c.execute(QStringLiteral("DROP TABLE IF EXISTS db_recovery_unread"));
    return notice;
}

} // namespace

const QStringList &recoveredSaleTables() {
    static const QStringList tables{QStringLiteral("venda"), QStringLiteral("produto_lancado"),
                                    QStringLiteral("complemento_lancado"), QStringLiteral("observacao_lancada"),
                                    QStringLiteral("taxa_lancada"), QStringLiteral("pagamento")};
    return tables;
}

QStringList recoveredSaleColumns(const QString &table) {
    static const QHash<QString, QStringList> columns = [] {
        QHash<QString, QStringList> byTable;
        for (const SyncTable &synced : syncSchema()) {
            if (!recoveredSaleTables().contains(synced.name)) continue;
            QStringList names;
            for (const auto &column : synced.columns) {
                if (!kStamps.contains(column.name)) names << column.name;
            }
            byTable.insert(synced.name, names);
        }
        return byTable;
    }();
    return columns.value(table);
}

FileSales readSalesFromFile(DamagedFileTables &file, const QString &terminalId, const QStringList &namedSales) {
    FileSales found;
    found.tablesWhole = true;
    const QSet<QString> named(namedSales.cbegin(), namedSales.cend());
    QHash<QString, QString> saleOfLine;
    QHash<QString, QStringList> linesOfSale;
    // The sales with an id read twice in one table: one of the two is a stale copy, and the sale not known
    // whole.
    QSet<QString> seenTwice;
    std::map<QString, DamagedFileTables::Read> reads;
    for (const QString &table : recoveredSaleTables()) {
        const bool venda = table == QLatin1String("venda");
        const bool ofLine = table == QLatin1String("complemento_lancado") || table == QLatin1String("observacao_lancada");
        const auto keep = [&](const FileRow &row, const TableLayout &layout) {
            const auto value = [&](const QString &column) {
                const int at = layout.indexOf(column);
                return at < 0 ? sql::SqlValue() : row.values.at(size_t(at));
            };
            if (venda) {
                const QString id = value(QStringLiteral("id")).toText();
                if (named.contains(id)) return true;
                const sql::SqlValue terminal = value(QStringLiteral("terminal_id"));
                const bool ours = terminalId.isEmpty() || terminal.isNull() || terminal.toText() == terminalId;
                // Whether the back office confirmed the sale's finish: read only to choose the sales.
                const bool confirmed = !value(kStamps.at(1)).isNull();
                return ours && !confirmed;
            }
            if (ofLine) return saleOfLine.contains(value(QStringLiteral("produto_lancado_id")).toText());
            const QString sale = value(QStringLiteral("venda_id")).toText();
            return found.sales.contains(sale) || named.contains(sale);
        };
        DamagedFileTables::Read read = file.read(table, keep);
        const TableLayout &layout = read.layout;
        if (layout.indexOf(QStringLiteral("id")) < 0) {
            found.tablesWhole = false;
            reads.emplace(table, std::move(read));
            continue;
        }
        found.tablesWhole = found.tablesWhole && read.whole;
        const QStringList columns = recoveredSaleColumns(table);
        QSet<QString> ids;
        for (const FileRow &row : read.rows) {
            const auto value = [&](const QString &column) {
                const int at = layout.indexOf(column);
                return at < 0 ? sql::SqlValue() : row.values.at(size_t(at));
            };
            FileSaleRow kept;
            kept.table = table;
            kept.id = value(QStringLiteral("id")).toText();
            for (const QString &column : columns) kept.values.push_back(value(column));
            if (venda) {
                kept.saleId = kept.id;
            } else if (ofLine) {
                kept.saleId = saleOfLine.value(value(QStringLiteral("produto_lancado_id")).toText());
            } else {
                kept.saleId = value(QStringLiteral("venda_id")).toText();
                if (table == QLatin1String("produto_lancado")) {
                    saleOfLine.insert(kept.id, kept.saleId);
                    linesOfSale[kept.saleId] << kept.id;
                }
            }
            if (ids.contains(kept.id)) seenTwice.insert(kept.saleId);
            ids.insert(kept.id);
            if (!found.sales.contains(kept.saleId)) found.sales.insert(kept.saleId, {});
            found.rows.push_back(std::move(kept));
        }
        reads.emplace(table, std::move(read));
    }
    // A sale is known whole when its own row was read and, for each table of its rows, every row of it.
    QSet<QString> withSaleRow;
    for (const FileSaleRow &row : found.rows) {
        if (row.table == QLatin1String("venda")) withSaleRow.insert(row.id);
    }
    for (auto it = found.sales.cbegin(); it != found.sales.cend(); ++it) {
        const QString &sale = it.key();
        if (!withSaleRow.contains(sale) || seenTwice.contains(sale)) continue;
        bool whole = true;
        for (const char *table : {"produto_lancado", "taxa_lancada", "pagamento"}) {
            const QString name = QLatin1String(table);
            whole = whole && file.allRowsWith(name, reads.at(name), QStringLiteral("venda_id"), sale);
        }
        for (const QString &line : linesOfSale.value(sale)) {
            for (const char *table : {"complemento_lancado", "observacao_lancada"}) {
                const QString name = QLatin1String(table);
                whole = whole && file.allRowsWith(name, reads.at(name), QStringLiteral("produto_lancado_id"), line);
            }
        }
        if (whole) found.wholeSales.insert(sale);
    }
    return found;
}

FileSales readSalesFromFile(const QString &path, const QString &terminalId, const QStringList &namedSales) {
    DamagedFileTables file(path);
    return readSalesFromFile(file, terminalId, namedSales);
}

namespace {

// Parents first, so that a row finds the row it refers to.
const QStringList kRecoveredLocalTables{QStringLiteral("order_printing_job"),   QStringLiteral("produto_printing"),
                               QStringLiteral("complemento_printing"), QStringLiteral("observacao_produto_printing"),
                               QStringLiteral("falha_impressao"),      QStringLiteral("impressao_recusada"),
                               QStringLiteral("jobs")};
const QString kCreateLocal = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS db_recovery_local (table_name TEXT NOT NULL, data TEXT NOT NULL)");

QStringList localColumnsOf(sql::Connection &c, const QString &table) {
    QStringList columns;
    for (const auto &row : c.select(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table})) {
        columns << row.at(0).toText();
    }
    return columns;
}

} // namespace

LocalRows readLocalRowsFromFile(DamagedFileTables &file) {
    LocalRows found;
    for (const QString &table : kRecoveredLocalTables) {
        const DamagedFileTables::Read read = file.read(table);
        if (!read.whole) found.unread << table;
        for (const FileRow &row : read.rows) {
            QJsonObject object;
            for (size_t i = 0; i < read.layout.columns.size(); ++i) {
                const sql::SqlValue &value = row.values.at(i);
                QJsonValue json;
                if (value.isNull() || value.isBlob()) {
                    json = QJsonValue::Null;
                } else if (value.isInteger()) {
                    json = value.toInt();
                } else if (value.isReal()) {
                    json = value.toReal();
                } else {
                    json = value.toText();
                }
                object.insert(read.layout.columns[i].name, json);
            }
            found.rows.emplace_back(table, QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
        }
    }
    return found;
}

LocalRows readLocalRowsFromFile(const QString &path) {
    DamagedFileTables file(path);
    return readLocalRowsFromFile(file);
}

void keepLocalRows(sql::Connection &rebuilt, const LocalRows &local) {
    rebuilt.transaction([&] {
        rebuilt.execute(kCreateLocal);
        for (const auto &[table, json] : local.rows) {
            rebuilt.execute(QStringLiteral("INSERT INTO db_recovery_local (table_name, data) VALUES (?, ?)"), {table, json});
        }
        // Only the account still to be written says what of them may be missing.
        if (!recoveryPending(rebuilt)) return;
        rebuilt.execute(kCreateUnread);
        for (const QString &table : local.unread) {
            rebuilt.execute(QStringLiteral("INSERT INTO db_recovery_unread (table_name) VALUES (?)"), {table});
        }
    });
}

bool restoreLocalRows(sql::Connection &c) {
    if (!tableExists(c, QStringLiteral("db_recovery_local"))) return false;
    // A job naming a sale the file doesn't hold yet (a receipt, a note of a sale still to be recovered)
    // would fail for want of it: it stays kept until the recovery has settled, which brings the sale back
    // or names it to be entered again.
    const bool unsettled = recoveryPending(c);
    bool wroteJob = false;
    c.transaction([&] {
        for (const QString &table : kRecoveredLocalTables) {
            const QStringList columns = localColumnsOf(c, table);
            if (columns.isEmpty()) continue;
            QStringList names;
            QStringList values;
            for (const QString &column : columns) {
                names << sql::quoteIdentifier(column);
                values << QStringLiteral("json_extract(?1, '$.\"%1\"')").arg(column);
            }
            const QString insert = QStringLiteral("INSERT OR IGNORE INTO %1 (%2) SELECT %3")
                                       .arg(sql::quoteIdentifier(table), names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
            const QString venda = QStringLiteral(
                "(CASE WHEN json_valid(json_extract(data, '$.payload')) "
                "THEN json_extract(json_extract(data, '$.payload'), '$.vendaId') END)");
            const QString kept = QStringLiteral(
                "SELECT rowid, data FROM db_recovery_local WHERE table_name = ?1 AND NOT (?2 AND ?1 = 'jobs' AND %1 "
                "IS NOT NULL AND NOT EXISTS (SELECT 1 FROM venda WHERE id = %1)) ORDER BY rowid").arg(venda);
            for (const auto &row : c.select(kept, {table, unsettled})) {
                try {
                    c.execute(insert, {row.at(1).toText()});
                    if (table == QLatin1String("jobs")) wroteJob = true;
                } catch (const sql::SqlError &) {
                    // Its parent row was on a lost page: nothing can show it.
                }
                c.execute(QStringLiteral("DELETE FROM db_recovery_local WHERE rowid = ?"), {row.at(0)});
            }
        }
        if (!c.selectFirst(QStringLiteral("SELECT 1 FROM db_recovery_local LIMIT 1"))) {
            c.execute(QStringLiteral("DROP TABLE db_recovery_local"));
        }
    });
    return wroteJob;
}

QString RecoveryNotice::text() const {
    QStringList parts = summary;
    parts << toCheck;
    if (!recovered.isEmpty()) {
        parts << QStringLiteral("Vendas recuperadas, enviadas ao servidor: ") + recovered.join(QStringLiteral(", ")) + u'.';
    }
    return parts.join(u' ');
}

void keepSalesForRecovery(sql::Connection &rebuilt, const FileSales &fileSales, const SalvagePlan &plan,
                          const QString &asideName) {
    rebuilt.transaction([&] {
        rebuilt.execute(kCreateSales);
        rebuilt.execute(kCreateRows);
        rebuilt.execute(kCreateState);
        rebuilt.execute(QStringLiteral("INSERT INTO db_recovery_state (arquivo, perdas) VALUES (?, ?)"),
                        {asideName, plan.changesLost && !fileSales.tablesWhole});
        // What the rows read say of each sale, beside what the queue said.
        QHash<QString, SalvagedSale> facts = fileSales.sales;
        for (const FileSaleRow &row : fileSales.rows) {
            const QStringList columns = recoveredSaleColumns(row.table);
            factsFromRow(facts[row.saleId], row.table, [&](const char *column) {
                const qsizetype at = columns.indexOf(QLatin1String(column));
                return at < 0 || at >= qsizetype(row.values.size()) ? sql::SqlValue() : row.values.at(size_t(at));
            });
            sql::SqlParams params{row.saleId, row.table, row.id};
            params.insert(params.end(), row.values.cbegin(), row.values.cend());
            rebuilt.execute(QStringLiteral("INSERT INTO db_recovery_row (venda_id, table_name, row_id, data) VALUES (?, ?, ?, %1)")
                                .arg(jsonObjectOf(row.table, true)),
                            params);
        }
        const auto keep = [&](const QString &id, const SalvagedSale &sale) {
            const bool whole = fileSales.wholeSales.contains(id);
            const bool fromQueue = plan.requeuedSales.contains(id);
            sql::SqlValue numero;
            if (sale.numero) numero = *sale.numero;
            sql::SqlValue valor;
            if (sale.valorFinal) valor = *sale.valorFinal;
            // Every verdict waits for the back office's copy: what the queue gives back of a sale is only
            // known to have arrived once its uploads were answered.
            rebuilt.execute(QStringLiteral("INSERT OR IGNORE INTO db_recovery_sale (venda_id, numero, valor_final, "
                                           "lida_inteira, da_fila, nome) VALUES (?, ?, ?, ?, ?, ?)"),
                            {id, numero, valor, whole, fromQueue, factsToJson(sale)});
        };
        // In the file's order, so that the sales are settled (and queued) in the order they were made.
        QStringList inFileOrder;
        QSet<QString> seen;
        for (const FileSaleRow &row : fileSales.rows) {
            if (!seen.contains(row.saleId)) inFileOrder << row.saleId;
            seen.insert(row.saleId);
        }
        for (auto it = fileSales.sales.cbegin(); it != fileSales.sales.cend(); ++it) {
            if (!seen.contains(it.key())) inFileOrder << it.key();
        }
        for (const QString &id : inFileOrder) {
            SalvagedSale sale = facts.value(id);
            sale.fillFrom(plan.sales.value(id));
            keep(id, sale);
        }
        for (const QString &id : plan.requeuedSales) keep(id, plan.sales.value(id));
        for (const QString &id : plan.heldSales) keep(id, plan.sales.value(id));
        const QSet<qint64> senhas = recoveredSenhas(fileSales, plan);
        if (!senhas.isEmpty()) {
            rebuilt.execute(kCreateSenhas);
            for (const qint64 senha : senhas) rebuilt.execute(QStringLiteral("INSERT INTO db_recovery_senha (senha) VALUES (?)"), {senha});
        }
        if (!rebuilt.selectFirst(QStringLiteral("SELECT 1 FROM db_recovery_sale"))) finish(rebuilt);
    });
}

qint64 highestNumberAwaitingRecovery(sql::Connection &c) {
    QStringList highest{QStringLiteral("0")};
    if (tableExists(c, QStringLiteral("db_recovery_sale"))) {
        highest << QStringLiteral("(SELECT max(numero) FROM db_recovery_sale)")
                << QStringLiteral("(SELECT max(CAST(json_extract(data, '$.numero_venda') AS INTEGER)) FROM db_recovery_row "
                                  "WHERE table_name = 'venda')");
    }
    // A salvaged change is queued alone, without its row in the tables, until the back office takes it.
    if (tableExists(c, QStringLiteral("sync_crud"))) {
        highest << QStringLiteral("(SELECT max(CAST(json_extract(data, '$.numero_venda') AS INTEGER)) FROM sync_crud "
                                  "WHERE table_name = 'venda' AND json_valid(data))");
    }
    QStringList terms;
    for (const QString &term : highest) terms << QStringLiteral("coalesce(%1, 0)").arg(term);
    const auto row = c.selectFirst(QStringLiteral("SELECT max(%1)").arg(terms.join(QStringLiteral(", "))));
    return row ? row->at(0).toInt() : 0;
}

qint64 takeSenhaAfterRecovery(sql::Connection &c, qint64 next, qint64 min, qint64 max) {
    if (!tableExists(c, QStringLiteral("db_recovery_senha"))) return next;
    std::vector<qint64> senhas;
    for (const auto &row : c.select(QStringLiteral("SELECT DISTINCT senha FROM db_recovery_senha WHERE senha BETWEEN ? AND ? "
                                                   "ORDER BY senha"),
                                    {min, max})) {
        senhas.push_back(row.at(0).toInt());
    }
    c.execute(QStringLiteral("DROP TABLE db_recovery_senha"));
    if (senhas.empty() || max < min) return next;
    const qint64 size = max - min + 1;
    const auto offset = [&](qint64 from, qint64 to) { return ((to - from) % size + size) % size; };
    // Handed out in order through the range, the recovered senhas leave their widest gap between the
    // last one given and the first: the run goes from the end of that gap round to its start.
    size_t last = senhas.size() - 1;
    qint64 widest = offset(senhas.back(), senhas.front());
    for (size_t i = 0; i + 1 < senhas.size(); ++i) {
        const qint64 gap = senhas[i + 1] - senhas[i];
        if (gap > widest) {
            widest = gap;
            last = i;
        }
    }
    const qint64 first = senhas[(last + 1) % senhas.size()];
    if (offset(first, next) > offset(first, senhas[last])) return next;
    return senhas[last] >= max ? min : senhas[last] + 1;
}

bool recoveryPending(sql::Connection &c) { return tableExists(c, QStringLiteral("db_recovery_state")); }

std::optional<RecoveryNotice> settleRecoveredSales(sql::Connection &c) {
    if (!recoveryPending(c)) return std::nullopt;
    // Written back at an earlier pass, and since uploaded and answered: the back office's copy tells
    // whether it took them. Before the sales still to settle, which may be written back now.
    for (const auto &row : c.select(QStringLiteral("SELECT venda_id FROM db_recovery_sale WHERE resultado = 'reenviada' ORDER BY rowid"))) {
        const QString sale = row.at(0).toText();
        c.transaction([&] {
            // Every row there: the back office took the upload (its own later writes to them are its own).
            const SaleRows there = tableRowsOf(c, sale);
            bool taken = true;
            for (const auto &[key, json] : keptRowsOf(c, sale)) taken = taken && there.contains(key);
            const QString result = taken ? QStringLiteral("recuperada") : QStringLiteral("conferir");
            c.execute(QStringLiteral("UPDATE db_recovery_sale SET resultado = ? WHERE venda_id = ?"), {result, sale});
        });
    }
    const auto pending = c.select(QStringLiteral("SELECT venda_id, da_fila, lida_inteira FROM db_recovery_sale "
                                                 "WHERE resultado IS NULL ORDER BY rowid"));
    for (const auto &row : pending) {
        const QString sale = row.at(0).toText();
        const bool fromQueue = row.at(1).toInt() != 0;
        const bool whole = row.at(2).toInt() != 0;
        c.transaction([&] {
            const QString result = settle(c, sale, fromQueue, whole);
            c.execute(QStringLiteral("UPDATE db_recovery_sale SET resultado = ? WHERE venda_id = ?"), {result, sale});
        });
    }
    if (c.selectFirst(QStringLiteral("SELECT 1 FROM db_recovery_sale WHERE resultado = 'reenviada'"))) return std::nullopt;
    return c.transaction([&] { return finish(c); });
}

std::vector<NoteToRequest> recoveredNotesToRequest(sql::Connection &c) {
    std::vector<NoteToRequest> notes;
    if (recoveryPending(c) || !tableExists(c, QStringLiteral("db_recovery_nota")) || !tableExists(c, QStringLiteral("venda"))) {
        return notes;
    }
    // A job of the damaged file still kept asks for the note as well as one in the queue.
    const QString jobs = localRowsOf(c, QStringLiteral("jobs"), {QStringLiteral("key"), QStringLiteral("payload")});
    const QString asked = jobs.isEmpty() ? QStringLiteral("0")
                                         : QStringLiteral("EXISTS (SELECT 1 FROM %1 j WHERE j.\"key\" IN ('emitir_nota_from_venda', "
                                                          "'solicita_emissao_fiscal_venda') AND json_valid(j.payload) AND "
                                                          "json_extract(j.payload, '$.vendaId') = v.id)").arg(jobs);
    const QString noted = tableExists(c, QStringLiteral("resumo_fiscal"))
                              ? QStringLiteral("EXISTS (SELECT 1 FROM resumo_fiscal r WHERE r.venda_pos_id = v.id)")
                              : QStringLiteral("0");
    // The reason the sale was closed with: an NFC-e queued, or an NF-e asked for.
    const QString reason = QStringLiteral("CASE WHEN json_valid(v.feedback_emissao_fiscal) THEN "
                                          "json_extract(v.feedback_emissao_fiscal, '$.reason') END");
    for (const auto &row : c.select(QStringLiteral("SELECT v.id, %1 FROM db_recovery_nota n JOIN venda v ON v.id = n.venda_id "
                                                   "WHERE v.data_finalizacao IS NOT NULL AND v.data_cancelamento IS NULL "
                                                   "AND %1 IN ('INQUEUE', 'ENVIOUPARANFE') AND NOT %2 AND NOT %3 ORDER BY n.rowid")
                                        .arg(reason, asked, noted))) {
        notes.push_back({row.at(0).toText(), row.at(1).toText() == QLatin1String("ENVIOUPARANFE")});
    }
    return notes;
}

void forgetRecoveredNotes(sql::Connection &c) { c.execute(QStringLiteral("DROP TABLE IF EXISTS db_recovery_nota")); }

std::optional<RecoveryNotice> readRecoveryNotice(sql::Connection &c) {
    if (!tableExists(c, QStringLiteral("db_recovery_notice"))) return std::nullopt;
    const auto row = c.selectFirst(QStringLiteral("SELECT texto FROM db_recovery_notice ORDER BY rowid DESC LIMIT 1"));
    if (!row) return std::nullopt;
    return noticeFromJson(row->at(0).toText());
}

void confirmRecoveryNotice(sql::Connection &c) {
    if (tableExists(c, QStringLiteral("db_recovery_notice"))) c.execute(QStringLiteral("DELETE FROM db_recovery_notice"));
}

} // namespace pdv
