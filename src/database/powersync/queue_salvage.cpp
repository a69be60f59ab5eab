/*
 * Decides which changes read from a damaged upload queue can be queued again and which must be set
 * aside. The changes are first traced to their sales, through a venda row's own id, a venda_id in
 * the JSON, the line a complement or note hangs on, or a lookup in the file. They are then grouped
 * into transactions, each judged whole or not, and a hold spreads from the broken ones through
 * shared sales until nothing more is reached. The table of rows to sales is filled by the early
 * passes and read by the later ones, so the passes depend on their order. Along the way the plan
 * gathers what identifies each sale to an operator.
 */
#include "database/powersync/queue_salvage.h"

#include "shared/helpers/json.h"

#include <QSet>

#include <map>

namespace pdv {

namespace {

// One queue transaction as regrouped by planSalvage. It is created together with its first change,
// so `changes` is never empty once the grouping is done, which wholeByCount relies on. `whole` is
// judged from the transaction alone, while `held` may later turn true because of a sale it shares.
struct Transaction {
    qint64 id = 0;
    std::vector<size_t> changes; // indexes into the queue, in queue order
    QStringList sales;
    bool whole = false;
    bool held = false;
};

// The tables whose rows belong to one sale by their venda_id; complements and notes by their line's.
bool ownedBySale(const QString &table) {
    return table == QLatin1String("produto_lancado") || table == QLatin1String("pagamento") ||
           table == QLatin1String("taxa_lancada");
}
bool ownedByLine(const QString &table) {
    return table == QLatin1String("complemento_lancado") || table == QLatin1String("observacao_lancada");
}

// Empty stands for every way of not telling: no object (a change without data leaves a null
// value), no such key, or a value that isn't text. Callers therefore test for empty before
// overwriting anything.
QString textOf(const Json &object, const char *key) {
    if (!object.is_object()) return {};
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return {};
    return QString::fromStdString(it->get<std::string>());
}

// Needs at least one change in tx. With a count of 3 on the first change, three changes read make
// it whole and two don't; a first change without a count is never enough.
bool wholeByCount(const std::vector<QueuedChange> &changes, const Transaction &tx) {
    const QueuedChange &first = changes[tx.changes.front()];
    if (!first.transactionChanges) return false;
    // Only the first change carries the count; one read elsewhere means a row out of place.
    for (size_t i = 1; i < tx.changes.size(); ++i) {
        if (changes[tx.changes[i]].transactionChanges) return false;
    }
    return *first.transactionChanges == qint64(tx.changes.size());
}

// A number of a JSON value, text or number.
std::optional<double> numberOf(const Json &object, const char *key) {
    if (!object.is_object()) return std::nullopt;
    const auto it = object.find(key);
    // A text holding digits is not converted: "2" in quotes gives nothing here.
    if (it == object.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}

QString textOrNumberOf(const Json &object, const char *key) {
    if (const auto number = numberOf(object, key)) return QString::number(*number);
    return textOf(object, key);
}

} // namespace

// Values already present win, except the time, where the earlier of the two is kept: 10:05 filled
// from 10:02 of the same day becomes 10:02.
void SalvagedSale::fillFrom(const SalvagedSale &other) {
    if (!numero) numero = other.numero;
    if (!valorFinal) valorFinal = other.valorFinal;
    // The earliest time told: a sale is made before its lines are launched (UTC texts, ordered as text).
    if (!other.feitaEm.isEmpty() && (feitaEm.isEmpty() || other.feitaEm < feitaEm)) feitaEm = other.feitaEm;
    if (mesa.isEmpty()) mesa = other.mesa;
    if (senha.isEmpty()) senha = other.senha;
    if (codigo.isEmpty()) codigo = other.codigo;
    if (produtos.isEmpty()) produtos = other.produtos;
}

QString produtoDaVenda(const QString &nome, std::optional<double> quantidade) {
    if (nome.trimmed().isEmpty()) return {};
    if (!quantidade || *quantidade <= 0) return nome.trimmed();
    // Three fixed decimals guarantee a point, which stops the trimming of zeros: 10 gives
    // "10.000", then "10.", then "10", and 0.5 gives "0.500", then "0.5", then "0,5".
    QString amount = QString::number(*quantidade, 'f', 3);
    while (amount.endsWith(u'0')) amount.chop(1);
    if (amount.endsWith(u'.')) amount.chop(1);
    return amount.replace(u'.', u',') + u' ' + nome.trimmed();
}

// Expects the changes in ascending queue place, since "later wins", the gap check and the order of
// the resulting lists all rest on it. An empty queue gives an empty plan.
SalvagePlan planSalvage(const SalvagedQueue &queue, const SaleOfRowInFile &saleInFile) {
    SalvagePlan plan;
    const std::vector<QueuedChange> &changes = queue.changes;
    bool counted = false;
    for (const QueuedChange &change : changes) counted = counted || change.transactionChanges.has_value();

    // Each row's sale, as the changes themselves say it; then what a line's complements belong to.
    std::vector<Json> data(changes.size());
    QHash<QString, QString> saleOfRow; // "table/id" → sale
    for (size_t i = 0; i < changes.size(); ++i) {
        const QueuedChange &change = changes[i];
        if (change.data) data[i] = parseOutsideJson(change.data->toStdString());
        if (change.table == QLatin1String("venda")) {
            saleOfRow.insert(QStringLiteral("venda/") + change.rowId, change.rowId);
            // The entry is made even when the change carries no data, so a sale that is merely
            // named still appears in the plan. Later changes overwrite what earlier ones told, and
            // a field they leave out keeps its value.
            SalvagedSale &sale = plan.sales[change.rowId];
            if (data[i].is_object()) {
                if (const auto it = data[i].find("numero_venda"); it != data[i].end()) {
                    if (const auto numero = jsonInteger(*it)) sale.numero = numero;
                }
                if (const auto it = data[i].find("valor_final"); it != data[i].end() && it->is_number()) {
                    sale.valorFinal = it->get<double>();
                }
                const auto keep = [&](QString &field, const char *key) {
                    if (const QString value = textOrNumberOf(data[i], key); !value.isEmpty()) field = value;
                };
                keep(sale.feitaEm, "data_criacao");
                keep(sale.mesa, "numero_mesa");
                keep(sale.senha, "senha");
                keep(sale.codigo, "codigo_venda");
            }
        } else if (ownedBySale(change.table)) {
            const QString venda = textOf(data[i], "venda_id");
            if (!venda.isEmpty()) saleOfRow.insert(change.table + u'/' + change.rowId, venda);
        }
    }
    // Answers from the changes first and from the file second. A miss is stored as an empty text
    // too, so the file is asked at most once for a row.
    const auto saleOf = [&](const QString &table, const QString &rowId) -> QString {
        const QString key = table + u'/' + rowId;
        if (const auto it = saleOfRow.constFind(key); it != saleOfRow.cend()) return *it;
        QString found;
        if (saleInFile) found = saleInFile(table, rowId).value_or(QString());
        saleOfRow.insert(key, found);
        return found;
    };
    // A separate pass, because a complement's line may get its venda_id from a change further on
    // in the queue. A row whose data names no line is left out here and looked up by its own id
    // when the transactions are grouped.
    for (size_t i = 0; i < changes.size(); ++i) {
        const QueuedChange &change = changes[i];
        if (!ownedByLine(change.table)) continue;
        const QString line = textOf(data[i], "produto_lancado_id");
        if (line.isEmpty()) continue;
        const QString venda = saleOf(QStringLiteral("produto_lancado"), line);
        if (!venda.isEmpty()) saleOfRow.insert(change.table + u'/' + change.rowId, venda);
    }

    // What each line says of itself, the last change of it winning: its sale's products and first time.
    struct Line {
        QString nome;
        std::optional<double> quantidade;
        bool removido = false;
        QString lancadoEm;
    };
    std::map<QString, std::pair<QString, Line>> lines; // line → its sale and itself, in id order
    for (size_t i = 0; i < changes.size(); ++i) {
        const QueuedChange &change = changes[i];
        if (change.table != QLatin1String("produto_lancado") || change.op == QLatin1String("delete")) continue;
        const QString venda = saleOf(change.table, change.rowId);
        if (venda.isEmpty()) continue;
        auto &[sale, line] = lines[change.rowId];
        sale = venda;
        // Fields merge one by one: a put with "Picanha" and 1, then a patch with quantity 2 alone,
        // ends as "2 Picanha".
        if (const QString nome = textOf(data[i], "nome_produto"); !nome.isEmpty()) line.nome = nome;
        if (const auto quantidade = numberOf(data[i], "quantidade")) line.quantidade = quantidade;
        if (const auto removido = numberOf(data[i], "removido")) line.removido = *removido != 0;
        if (const QString at = textOf(data[i], "data_lancamento"); !at.isEmpty()) line.lancadoEm = at;
    }
    for (const auto &[id, saleAndLine] : lines) {
        const auto &[venda, line] = saleAndLine;
        SalvagedSale &sale = plan.sales[venda];
        if (!line.removido) {
            if (const QString produto = produtoDaVenda(line.nome, line.quantidade); !produto.isEmpty()) sale.produtos << produto;
        }
        // A carrier holding nothing but the time, so that fillFrom applies its earliest-time rule
        // and leaves the other fields alone. Removed lines lend their time as well, though not
        // their product.
        SalvagedSale earliest;
        earliest.feitaEm = line.lancadoEm;
        sale.fillFrom(earliest);
    }

    // The transactions in queue order, each with the sales it writes.
    std::vector<Transaction> transactions;
    std::map<qint64, size_t> byId;
    for (size_t i = 0; i < changes.size(); ++i) {
        // The index is used only if the id is new; changes of one transaction join the same entry
        // even when others lie between them.
        const auto [it, added] = byId.try_emplace(changes[i].transactionId, transactions.size());
        if (added) transactions.push_back(Transaction{changes[i].transactionId, {}, {}, false, false});
        Transaction &tx = transactions[it->second];
        tx.changes.push_back(i);
        const QueuedChange &change = changes[i];
        QString sale;
        if (change.table == QLatin1String("venda")) {
            sale = change.rowId;
        } else if (ownedBySale(change.table) || ownedByLine(change.table)) {
            sale = saleOf(change.table, change.rowId);
        }
        // A change with no known sale adds none, so a transaction without sales can be held only
        // for not being whole itself.
        if (!sale.isEmpty() && !tx.sales.contains(sale)) tx.sales << sale;
    }
    for (Transaction &tx : transactions) {
        // A single count anywhere marks the queue as one that counts, and then a transaction
        // lacking its count is not whole, whatever readWhole says.
        tx.whole = counted ? wholeByCount(changes, tx) : queue.readWhole;
        tx.held = !tx.whole;
        plan.changesLost = plan.changesLost || !tx.whole;
    }
    // The queue's places follow each other (only whole transactions leave it, from its head): a place
    // missing between two read ones is a change lost, even when every transaction read looks whole.
    for (size_t i = 1; i < changes.size(); ++i) {
        // Places 5, 6, 8 raise the flag. It holds no transaction by itself.
        if (changes[i].clientId != changes[i - 1].clientId + 1) plan.changesLost = true;
    }

    // A sale with a transaction held holds all of its transactions, and their other sales theirs.
    QSet<QString> held;
    for (const Transaction &tx : transactions) {
        if (tx.held) held.unite(QSet<QString>(tx.sales.cbegin(), tx.sales.cend()));
    }
    // Repeats until a pass holds nothing new, since a hold can reach back to a transaction already
    // passed. With T1 on sale B, T2 on A and B, and T3 broken on A, the first pass holds T2 and
    // adds B, and the second holds T1. Each further pass needs a newly held transaction, so the
    // loop ends.
    for (bool grew = true; grew;) {
        grew = false;
        for (Transaction &tx : transactions) {
            if (tx.held) continue;
            for (const QString &sale : tx.sales) {
                if (!held.contains(sale)) continue;
                tx.held = true;
                grew = true;
                held.unite(QSet<QString>(tx.sales.cbegin(), tx.sales.cend()));
                break;
            }
        }
    }

    std::vector<bool> heldChange(changes.size(), false);
    for (const Transaction &tx : transactions) {
        for (const QString &sale : tx.sales) {
            // No sale lands in both lists: once the spreading is done, every transaction that
            // shares a sale with a held one is held too.
            QStringList &list = tx.held ? plan.heldSales : plan.requeuedSales;
            if (!list.contains(sale)) list << sale;
        }
        if (tx.held) {
            for (const size_t i : tx.changes) heldChange[i] = true;
        }
    }
    // Sorting change by change, not transaction by transaction, keeps queue order in both lists
    // even where transactions interleave, and puts each change in exactly one of them.
    for (size_t i = 0; i < changes.size(); ++i) {
        (heldChange[i] ? plan.keptAside : plan.requeued).push_back(changes[i]);
    }
    return plan;
}

} // namespace pdv
