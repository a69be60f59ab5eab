// A damaged file's tables read from its pages where SQLite can't read them by name: no row that lies on an
// intact page is lost, a table is told whole only when every row it has was read, and a sale is told whole
// only when an index says exactly which rows it has and each of them was read.
#include "database/local_db/app_database.h"
#include "database/local_db/schema/jobs.h"
#include "database/powersync/damaged_file_tables.h"
#include "database/powersync/sale_recovery.h"
#include "database/powersync/sync_database.h"
#include "database/powersync/sync_schema.h"
#include "shared/async/virtual_time.h"
#include "shared/sql/connection.h"
#include "support/damaged_file.h"
#include "support/run_task.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace pdv::damaged_file_tables_test {
namespace {

const QStringList kTables = recoveredSaleTables() + QStringList{QStringLiteral("jobs")};

/// A table's rows by id, each as the text of its values in the file's column order.
using Rows = std::map<QString, QStringList>;

QString textOf(const sql::SqlValue &value) { return value.isNull() ? QStringLiteral("NULL") : value.toText(); }

// A file as the terminal lays it out: the synced tables, the sale indexes and the jobs, with sales whose
// lines fill pages of their own.
class DamagedFileTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::runTask(sync.waitForReady());
        c().transaction([&] {
            for (const AppDatabase::SaleIndex &index : AppDatabase::saleIndexes()) {
                // The kitchen tickets' tables are not laid out here.
                if (c().selectFirst(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"),
                                    {index.table})) {
                    c().execute(index.sql);
                }
            }
            c().execute(JobsTable(nullptr).info().createTableSql());
            c().execute(AppDatabase::idxJobsRunnable());
        });
        for (int numero = 1; numero <= 6; ++numero) sell(numero);
        sync.close();
        for (const QString &table : kTables) truth[table] = rowsBySqlite(table);
        ASSERT_TRUE(QFile::copy(path, sound));
    }

    sql::Connection &c() { return *sync.connection(); }

    void sell(int numero) {
        const QString venda = QStringLiteral("venda-%1").arg(numero);
        c().transaction([&] {
            c().execute(QStringLiteral("INSERT INTO venda (id, numero_venda, codigo_venda, tipo_venda, valor_final, senha, "
                                       "data_criacao) VALUES (?, ?, ?, 'balcao', 42.5, ?, '2026-03-10T15:00:00.000Z')"),
                        {venda, qint64(numero), QStringLiteral("CODIGO%1").arg(numero), QString::number(numero)});
            for (int i = 0; i < 5; ++i) {
                const QString line = QStringLiteral("%1-l%2").arg(venda).arg(i);
                c().execute(QStringLiteral("INSERT INTO produto_lancado (id, venda_id, nome_produto, quantidade, valor_unitario, "
                                           "valor_final, removido) VALUES (?, ?, ?, 1, 15, 15, 0)"),
                            {line, venda, QStringLiteral("Prato %1 ").arg(i) + QString(500, QChar(u'a' + numero))});
                c().execute(QStringLiteral("INSERT INTO complemento_lancado (id, produto_lancado_id, nome_complemento, quantidade, "
                                           "valor_unitario) VALUES (?, ?, 'Bacon', 1, 2.5)"),
                            {line + QStringLiteral("-c"), line});
                c().execute(QStringLiteral("INSERT INTO observacao_lancada (id, produto_lancado_id, observacao) VALUES (?, ?, ?)"),
                            {line + QStringLiteral("-o"), line, QStringLiteral("sem cebola")});
            }
            c().execute(QStringLiteral("INSERT INTO taxa_lancada (id, venda_id, nome, valor, quantidade) VALUES (?, ?, 'Couvert', 5, 1)"),
                        {venda + QStringLiteral("-t"), venda});
            c().execute(QStringLiteral("INSERT INTO pagamento (id, venda_id, valor) VALUES (?, ?, 42.5)"), {venda + QStringLiteral("-p"), venda});
            c().execute(QStringLiteral("INSERT INTO jobs (id, \"key\", payload, scheduled_at, status, attempts, priority, created_at) "
                                       "VALUES (?, 'emitir_nota_from_venda', ?, 1, 'pending', 0, 2, 1)"),
                        {venda + QStringLiteral("-nota"), QStringLiteral("{\"vendaId\":\"%1\"}").arg(venda)});
        });
    }

    Rows rowsBySqlite(const QString &table) {
        Rows rows;
        const auto db = sql::Connection::open(path);
        for (const auto &row : db->select(QStringLiteral("SELECT * FROM %1").arg(table))) {
            QStringList values;
            for (size_t i = 0; i < size_t(row.size()); ++i) values << textOf(row.at(i));
            rows[values.front()] = values;
        }
        return rows;
    }

    static Rows rowsOf(const DamagedFileTables::Read &read) {
        Rows rows;
        for (const FileRow &row : read.rows) {
            QStringList values;
            for (const sql::SqlValue &value : row.values) values << textOf(value);
            rows[values.front()] = values;
        }
        return rows;
    }

    /// The file as it was before any damage.
    void restore() {
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(sound, path));
    }

    /// The page of the schema holding the text (the statement that creates a table or an index).
    qint64 schemaPageWith(const QByteArray &text) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return 0;
        for (const qint64 page : test::pagesOf(path, QStringLiteral("sqlite_schema"), QStringLiteral("leaf"))) {
            file.seek((page - 1) * 4096);
            if (file.read(4096).contains(text)) return page;
        }
        return 0;
    }

    /// The sales whose id is written on the page.
    std::set<QString> salesOnPage(qint64 page) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return {};
        file.seek((page - 1) * 4096);
        const QByteArray bytes = file.read(4096);
        std::set<QString> on;
        for (int numero = 1; numero <= 6; ++numero) {
            const QString venda = QStringLiteral("venda-%1").arg(numero);
            if (bytes.contains((venda + QStringLiteral("-l")).toUtf8())) on.insert(venda);
        }
        return on;
    }

    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("app.db"));
    QString sound = dir.filePath(QStringLiteral("intacto.db"));
    VirtualTime clock;
    SyncDatabase sync{path, syncSchema(), clock};
    std::map<QString, Rows> truth;
};

// The schema's pages lost in several ways: SQLite reads no table, and every row of every table is still
// found on its intact page. Each table is told whole where something proves it: its own record and tree,
// or (its record lost) an index read whole whose rows were all found; with the whole schema lost nothing
// can prove it, and none is.
TEST_F(DamagedFileTablesTest, theSchemasPagesLostLoseNoRowAndATableIsWholeOnlyWhereSomethingProvesIt) {
    // The tables told whole; the others not, but for those left to the file's layout (a table whose own
    // record and every index's went with the same page proves nothing).
    struct Case {
        const char *name;
        std::function<void()> damage;
        QStringList whole;
        QStringList either;
    };
    QRandomGenerator random(2026);
    const auto overwrite = [&](const std::vector<qint64> &pages, qint64 from) { test::overwritePages(path, pages, from, random); };
    const Case cases[] = {
        {"a página 1 e a que cria as tabelas de venda",
         [&] {
             overwrite({schemaPageWith("CREATE TABLE \"venda\" (")}, 0);
             overwrite({1}, 100);
         },
         kTables, {}},
        {"a página 1 e a que cria os índices das vendas",
         [&] {
             overwrite({schemaPageWith("idx_produto_lancado_venda_id ON")}, 0);
             overwrite({1}, 100);
         },
         recoveredSaleTables(), {QStringLiteral("jobs")}},
        // Page 1 intact names every other page of the schema: the one lost held the jobs' own record and
        // its indexes', and the one tree the jobs' rows fill is the table.
        {"só a que cria os jobs", [&] { overwrite({schemaPageWith("CREATE TABLE \"jobs\" (")}, 0); }, kTables, {}},
        {"a página 1 com o cabeçalho e a que cria as tabelas de venda",
         [&] { overwrite({schemaPageWith("CREATE TABLE \"venda\" ("), 1}, 0); }, kTables, {}},
        {"todas as páginas do esquema",
         [&] {
             std::vector<qint64> schema = test::pagesOf(path, QStringLiteral("sqlite_schema"));
             schema.erase(schema.begin());
             overwrite(schema, 0);
             overwrite({1}, 100);
         },
         {}, {}},
    };
    for (const Case &caso : cases) {
        SCOPED_TRACE(caso.name);
        restore();
        caso.damage();
        EXPECT_THROW((void)sql::Connection::open(path)->select(QStringLiteral("SELECT count(*) FROM venda")), std::exception);
        DamagedFileTables file(path);
        for (const QString &table : kTables) {
            SCOPED_TRACE(table.toStdString());
            const DamagedFileTables::Read read = file.read(table);
            EXPECT_EQ(rowsOf(read), truth.at(table));
            if (!caso.either.contains(table)) {
                EXPECT_EQ(read.whole, caso.whole.contains(table));
            }
        }
        const FileSales sales = readSalesFromFile(file, {}, {});
        EXPECT_EQ(sales.wholeSales.size(), caso.whole.isEmpty() ? 0 : 6);
    }
}

// One page of the lines lost: only the sales with a line on it are not known whole, the others are, with
// every row each has; and so with the schema's pages lost as well, the tables then read from their pages.
TEST_F(DamagedFileTablesTest, aLostPageOfLinesLosesOnlyTheSalesWithALineOnIt) {
    const std::vector<qint64> leaves = test::pagesOf(path, QStringLiteral("produto_lancado"), QStringLiteral("leaf"));
    ASSERT_GE(leaves.size(), 4U);
    const qint64 lost = leaves[leaves.size() / 2];
    const std::set<QString> onIt = salesOnPage(lost);
    ASSERT_FALSE(onIt.empty());
    ASSERT_LT(onIt.size(), 6U);
    for (const bool schemaToo : {false, true}) {
        SCOPED_TRACE(schemaToo ? "com o esquema" : "só a página das linhas");
        restore();
        QRandomGenerator random(7);
        test::overwritePages(path, {lost}, 0, random);
        if (schemaToo) {
            test::overwritePages(path, {schemaPageWith("CREATE TABLE \"venda\" (")}, 0, random);
            test::overwritePages(path, {1}, 100, random);
        }
        DamagedFileTables file(path);
        const FileSales sales = readSalesFromFile(file, {}, {});
        std::set<QString> whole(sales.wholeSales.cbegin(), sales.wholeSales.cend());
        std::set<QString> expected;
        for (int numero = 1; numero <= 6; ++numero) {
            if (!onIt.count(QStringLiteral("venda-%1").arg(numero))) expected.insert(QStringLiteral("venda-%1").arg(numero));
        }
        EXPECT_EQ(whole, expected);
        // Each whole sale with every row it has, as it was.
        for (const QString &sale : whole) {
            std::multiset<QString> read;
            for (const FileSaleRow &row : sales.rows) {
                if (row.saleId == sale) read.insert(row.table + u'/' + row.id);
            }
            std::multiset<QString> there;
            for (const auto &[id, values] : truth.at(QStringLiteral("venda"))) {
                if (id == sale) there.insert(QStringLiteral("venda/") + id);
            }
            std::set<QString> lines;
            for (const auto &[id, values] : truth.at(QStringLiteral("produto_lancado"))) {
                if (values.contains(sale)) {
                    there.insert(QStringLiteral("produto_lancado/") + id);
                    lines.insert(id);
                }
            }
            for (const char *table : {"complemento_lancado", "observacao_lancada", "taxa_lancada", "pagamento"}) {
                for (const auto &[id, values] : truth.at(QLatin1String(table))) {
                    const bool ofLine = std::any_of(lines.cbegin(), lines.cend(), [&](const QString &line) { return values.contains(line); });
                    if (values.contains(sale) || ofLine) there.insert(QLatin1String(table) + u'/' + id);
                }
            }
            EXPECT_EQ(read, there) << sale.toStdString();
        }
    }
}

// Whole pages of random bytes anywhere in the file, over many seeds, the header's page among them: a table
// told whole holds exactly the rows it had, a sale told whole every row it had; nothing reads past the file
// or its pages (the sanitizers watch).
TEST_F(DamagedFileTablesTest, randomLostPagesNeverPassForAWholeTableOrSale) {
    const qint64 pages = QFileInfo(path).size() / 4096;
    for (quint32 seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(testing::Message() << "semente " << seed);
        restore();
        QRandomGenerator random(seed);
        std::vector<qint64> lost;
        const int count = 1 + int(random.bounded(8));
        for (int i = 0; i < count; ++i) lost.push_back(1 + qint64(random.bounded(quint32(pages))));
        test::overwritePages(path, lost, 0, random);
        // Page 1 past its header on every other seed: SQLite then reads no table.
        if (seed % 2 == 0) test::overwritePages(path, {1}, 100, random);
        DamagedFileTables file(path);
        for (const QString &table : kTables) {
            const DamagedFileTables::Read read = file.read(table);
            if (read.whole) {
                EXPECT_EQ(rowsOf(read), truth.at(table)) << table.toStdString();
            }
        }
        const FileSales sales = readSalesFromFile(file, {}, {});
        for (const QString &sale : sales.wholeSales) {
            for (const FileSaleRow &row : sales.rows) {
                if (row.saleId != sale) continue;
                const Rows &there = truth.at(row.table);
                ASSERT_TRUE(there.count(row.id)) << row.id.toStdString();
            }
            const qsizetype lines = std::count_if(sales.rows.cbegin(), sales.rows.cend(), [&](const FileSaleRow &row) {
                return row.saleId == sale && row.table == QLatin1String("produto_lancado");
            });
            EXPECT_EQ(lines, 5) << sale.toStdString();
        }
    }
}

// What is no database at all, or only part of one: bytes at random, a file cut short. Nothing that isn't
// there is told whole, and nothing fails.
TEST_F(DamagedFileTablesTest, bytesThatAreNoDatabaseOrPartOfOneNeverPassForAWholeTable) {
    QRandomGenerator random(99);
    QByteArray soundBytes;
    {
        QFile file(sound);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        soundBytes = file.readAll();
    }
    QByteArray noise(64 * 1024 + 17, Qt::Uninitialized);
    for (char &byte : noise) byte = char(random.bounded(256));
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    for (const Case &caso : {Case{"ruído", noise}, Case{"cortado ao meio", soundBytes.left(soundBytes.size() / 2 + 100)}}) {
        SCOPED_TRACE(caso.name);
        QFile::remove(path);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(caso.bytes);
        }
        DamagedFileTables tables(path);
        for (const QString &table : kTables) {
            const DamagedFileTables::Read read = tables.read(table);
            if (read.whole) {
                EXPECT_EQ(rowsOf(read), truth.at(table)) << table.toStdString();
            }
            if (caso.bytes == noise) {
                EXPECT_FALSE(read.whole) << table.toStdString();
            }
        }
        const FileSales sales = readSalesFromFile(tables, {}, {});
        for (const QString &sale : sales.wholeSales) {
            const qsizetype lines = std::count_if(sales.rows.cbegin(), sales.rows.cend(), [&](const FileSaleRow &row) {
                return row.saleId == sale && row.table == QLatin1String("produto_lancado");
            });
            EXPECT_EQ(lines, 5) << sale.toStdString();
        }
    }
}

} // namespace
} // namespace pdv::damaged_file_tables_test
