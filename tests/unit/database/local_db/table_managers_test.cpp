/*
 * Runs the generated-style table managers of the local database against a real file filled with a
 * small set of groups, complements, a product and their links. Each test starts from a fresh
 * fixture, builds a manager, narrows or orders it, and reads rows either through a task or
 * directly on the open connection. Expected ids depend on that seed data, including links whose
 * target row is absent. The later tests cover how related rows arrive: by follow-up query, by
 * prefetched lists per group, or by joins from the link tables.
 */
#include "database/local_db/table_managers.h"

#include "app_db_fixture.h"
#include "shared/errors/errors.h"
#include "support/run_task.h"

namespace pdv {
namespace {

// Keeps the order of the rows, so comparing the result with a list also checks sorting. Any row
// type with an id field works.
QStringList idsOf(const auto &rows) {
    QStringList ids;
    for (const auto &row : rows) ids << row.id;
    return ids;
}

// Three groups (g3 without links), their complement and product links, and one link of each kind that
// names a row that is not there; laid out as the sync layer does, without constraints.
class TableManagers : public ::testing::Test {
protected:
    TableManagers() {
        file.layOutSyncTables();
        db = file.open(clock);
        test::runTask(db->open());
        auto &c = db->connection();
        for (const char *id : {"g1", "g2", "g3"}) putGrupo(QString::fromLatin1(id));
        for (const char *id : {"c1", "c2", "c3"}) {
            c.execute(QStringLiteral("INSERT INTO complemento_produto (id, nome, valor, tipo_impacto_preco, ativo, "
                                     "empresa_id, data_criacao, data_atualizacao) VALUES (?, ?, 1.5, 'aumenta', 1, "
                                     "'e1', 'a', 'b')"),
                      {id, QStringLiteral("Complemento ") + QLatin1String(id)});
        }
        c.execute(QStringLiteral("INSERT INTO produto (id, nome, ativo, codigo_produto, valor, ordem, "
                                 "unidade_medida, ativo_local, incide_taxa, permite_desconto, permite_acrescimo, "
                                 "favorito, abre_complementos, empresa_id, grupo_produtos_id, data_criacao, "
                                 "data_atualizacao) VALUES ('p1', 'Pizza', 1, 1, 40.0, 1, 'UN', 1, 0, 1, 1, 0, 1, "
                                 "'e1', 'gp1', 'a', 'b')"));
        // Gives g1 the links cg1 and cg2, g2 the link cg3, and g3 none. cg4 points at g-x, which
        // has no group row, so a join from that link finds a complement but no group.
        for (const auto &[id, complemento, grupo] : {std::tuple{"cg1", "c1", "g1"}, std::tuple{"cg2", "c2", "g1"},
                                                     std::tuple{"cg3", "c3", "g2"}, std::tuple{"cg4", "c1", "g-x"}}) {
            c.execute(QStringLiteral("INSERT INTO complemento_grupo_complementos_map (id, complemento_id, "
                                     "grupo_complementos_id, empresa_id, data_criacao) VALUES (?, ?, ?, 'e1', 'a')"),
                      {id, complemento, grupo});
        }
        // pg3 is the link whose product p-x does not exist; its group g2 does, so g2 owns two
        // product links and only one of them leads to a product.
        for (const auto &[id, produto, grupo] : {std::tuple{"pg1", "p1", "g1"}, std::tuple{"pg2", "p1", "g2"},
                                                 std::tuple{"pg3", "p-x", "g2"}}) {
            c.execute(QStringLiteral("INSERT INTO produto_grupo_complemento_map (id, produto_id, "
                                     "grupo_complementos_id, empresa_id, data_criacao) VALUES (?, ?, ?, 'e1', 'a')"),
                      {id, produto, grupo});
        }
    }

    // The fixed values here are the ones the whole-row comparison in the first test expects, so
    // changing a column breaks that test. The name is derived from the id: g1 becomes "Grupo g1".
    void putGrupo(const QString &id) const {
        db->connection().execute(QStringLiteral("INSERT INTO grupo_complementos (id, nome, obrigatorio, qtd_minima, "
                                                "qtd_maxima, ordem, ativo, empresa_id, data_criacao, "
                                                "data_atualizacao) VALUES (?, ?, 0, 0, 2, 1, 1, 'e1', 'a', 'b')"),
                                 {id, QStringLiteral("Grupo ") + id});
    }

    // Builds on a new manager at each call, so filters added in one expression do not carry over
    // to the next. Two tests name a local variable the same and therefore call it through this.
    [[nodiscard]] GrupoComplementosTableManager grupos() const { return db->managers().grupoComplementos(); }
    sql::Connection &c() { return db->connection(); }

    // Members are destroyed in reverse order, so db goes before the clock and the file it was
    // opened from. Keep db last.
    test::AppDbFile file;
    VirtualTime clock;
    std::unique_ptr<AppDatabase> db;
};

TEST_F(TableManagers, aGroupIsFoundByItsIdAndNothingByAnUnknownANullOrAnInjectedId) {
    const struct {
        sql::SqlValue id;
        std::optional<QString> found;
    } cases[] = {
        {QStringLiteral("g2"), QStringLiteral("g2")},
        {QStringLiteral("g9"), std::nullopt},
        {sql::SqlValue(), std::nullopt},
        {QStringLiteral("g1' OR '1' = '1"), std::nullopt},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.id.debugText().toStdString());
        const auto grupo =
            test::runTask(grupos().filter([&](const auto &f) { return f.id().equals(k.id); }).getSingleOrNull());
        // Comparing optionals catches both a wrong row and a row where none was expected.
        EXPECT_EQ(grupo ? std::optional<QString>(grupo->id) : std::nullopt, k.found);
    }
    const auto g1 =
        grupos().filter([](const auto &f) { return f.id().equals(QStringLiteral("g1")); }).getSingleOrNull(c());
    ASSERT_TRUE(g1.has_value());
    // Flags stored as 0 and 1 come back as false and true. The last field is empty because
    // putGrupo sets only the ten columns before it.
    EXPECT_EQ(*g1, (GrupoComplemento{"g1", "Grupo g1", false, 0, 2, 1, true, "e1", "a", "b", std::nullopt}));
}

TEST_F(TableManagers, eachFilterNarrowsANewManagerAndLeavesTheEarlierOneAsItWas) {
    const auto doisGrupos = grupos().filter([](const auto &f) { return f.id().isIn({"g1", "g2"}); });
    // The second condition is added to the first: g1 and g2 without g1 leaves g2. Had it replaced
    // the first, g3 would be returned too.
    const auto soG2 = doisGrupos.filter([](const auto &f) { return !f.id().equals(QStringLiteral("g1")); });
    EXPECT_EQ(idsOf(soG2.get(c())), QStringList{"g2"});
    // Derived from the same base after soG2 was made, and still sees g1, which shows the base kept
    // its own filter.
    const auto ordenados = doisGrupos.orderBy([](const auto &o) { return o.id().asc(); });
    EXPECT_EQ(idsOf(ordenados.get(c())), QStringList({"g1", "g2"}));
    // Two rows match, and that is an error rather than a silent choice of the first one. Both the
    // direct and the task form must report it.
    EXPECT_THROW((void)doisGrupos.getSingleOrNull(c()), StateError);
    EXPECT_THROW(test::runTask(doisGrupos.getSingleOrNull()), StateError);
    // An empty id list matches no row; it does not mean that the condition is dropped.
    EXPECT_TRUE(doisGrupos.filter([](const auto &f) { return f.id().isIn({}); }).get(c()).empty());
}

TEST_F(TableManagers, groupsAreOrderedByIdEitherWay) {
    // Rows were inserted in ascending order, so the descending case cannot pass by insertion order
    // alone.
    EXPECT_EQ(idsOf(grupos().orderBy([](const auto &o) { return o.id().desc(); }).get(c())),
              QStringList({"g3", "g2", "g1"}));
    EXPECT_EQ(idsOf(test::runTask(grupos().orderBy([](const auto &o) { return o.id().asc(); }).get())),
              QStringList({"g1", "g2", "g3"}));
}

TEST_F(TableManagers, aGroupsReferencesQueryItsOwnLinksOnly) {
    const auto grupos = this->grupos().orderBy([](const auto &o) { return o.id().asc(); }).getWithReferences(c());
    ASSERT_EQ(grupos.size(), 3u);
    const auto &g1 = grupos[0];
    EXPECT_EQ(g1.row.id, QStringLiteral("g1"));
    // Without a prefetch the list is absent, not empty, so callers can tell "not loaded" from "no
    // links".
    EXPECT_FALSE(g1.refs.prefetchedComplementoGrupoComplementosMap().has_value());
    // The reference is itself a manager already limited to this group, so it can be ordered
    // further before it is run. cg3 and cg4 belong to other group ids and stay out.
    EXPECT_EQ(idsOf(g1.refs.complementoGrupoComplementosMapRefs()
                        .orderBy([](const auto &o) { return o.id().asc(); })
                        .get(c())),
              QStringList({"cg1", "cg2"}));
    EXPECT_EQ(idsOf(g1.refs.produtoGrupoComplementoMapRefs().get(c())), QStringList{"pg1"});
    EXPECT_TRUE(grupos[2].refs.produtoGrupoComplementoMapRefs().get(c()).empty());
}

TEST_F(TableManagers, prefetchingGivesEachGroupOnlyItsOwnLinksAndAGroupWithoutLinksAnEmptyList) {
    const auto ordered = grupos().orderBy([](const auto &o) { return o.id().asc(); });
    const auto both = test::runTask(ordered.prefetch(true, true).getWithReferences());
    ASSERT_EQ(both.size(), 3u);
    // Indexed like the groups sorted by id: g1, g2, g3. g2 lists pg3 although its product is
    // missing, since only the link rows are read here.
    const QStringList expectedComplementos[] = {{"cg1", "cg2"}, {"cg3"}, {}};
    const QStringList expectedProdutos[] = {{"pg1"}, {"pg2", "pg3"}, {}};
    for (size_t i = 0; i < both.size(); ++i) {
        SCOPED_TRACE(both[i].row.id.toStdString());
        ASSERT_TRUE(both[i].refs.prefetchedComplementoGrupoComplementosMap().has_value());
        ASSERT_TRUE(both[i].refs.prefetchedProdutoGrupoComplementoMap().has_value());
        QStringList complementos = idsOf(*both[i].refs.prefetchedComplementoGrupoComplementosMap());
        QStringList produtos = idsOf(*both[i].refs.prefetchedProdutoGrupoComplementoMap());
        // No order was asked for the prefetched lists, so they are sorted before the comparison.
        complementos.sort();
        produtos.sort();
        EXPECT_EQ(complementos, expectedComplementos[i]);
        EXPECT_EQ(produtos, expectedProdutos[i]);
    }

    // The first flag asks for complement links and the second for product links; the one left off
    // stays absent.
    const auto onlyProducts = ordered.prefetch(false, true).getWithReferences(c());
    EXPECT_FALSE(onlyProducts[0].refs.prefetchedComplementoGrupoComplementosMap().has_value());
    EXPECT_EQ(idsOf(*onlyProducts[0].refs.prefetchedProdutoGrupoComplementoMap()), QStringList{"pg1"});
    // With no groups found there are no ids to prefetch for, and the result is simply empty.
    EXPECT_TRUE(grupos()
                    .filter([](const auto &f) { return f.id().equals(QStringLiteral("g9")); })
                    .prefetch(true, true)
                    .getWithReferences(c())
                    .empty());
    EXPECT_EQ(GrupoComplementosReferences::produtoGrupoComplementoMapRefsTable(),
              QStringLiteral("grupo_complementos__id__produto_grupo_complemento_map__grupo_complementos_id"));
}

TEST_F(TableManagers, prefetchingTheLinksOfMoreGroupsThanOneQueryBindsMissesNone) {
    // One transaction around the 2400 inserts avoids a commit for each of them.
    c().transaction([&] {
        for (int i = 0; i < 1200; ++i) {
            // Padding to four digits gives ids such as m0007, whose link is then l-m0007, so each
            // link can be matched to its group by name.
            const QString id = QStringLiteral("m%1").arg(i, 4, 10, QLatin1Char('0'));
            putGrupo(id);
            c().execute(QStringLiteral("INSERT INTO produto_grupo_complemento_map (id, produto_id, "
                                       "grupo_complementos_id, empresa_id, data_criacao) VALUES (?, 'p1', ?, 'e1', "
                                       "'a')"),
                        {QStringLiteral("l-") + id, id});
        }
    });
    const auto grupos = this->grupos().prefetch(false, true).getWithReferences(c());
    // The 1200 new groups plus the three from the fixture.
    ASSERT_EQ(grupos.size(), 1203u);
    int links = 0;
    for (const auto &grupo : grupos) {
        // Fixture groups are skipped because they do not have exactly one product link: g2 has two
        // and g3 none.
        if (!grupo.row.id.startsWith(u'm')) continue;
        const auto &own = *grupo.refs.prefetchedProdutoGrupoComplementoMap();
        ASSERT_EQ(own.size(), 1u) << grupo.row.id.toStdString();
        EXPECT_EQ(own[0].id, QStringLiteral("l-") + grupo.row.id);
        ++links;
    }
    // Guards against the loop passing because it skipped every group.
    EXPECT_EQ(links, 1200);
}

TEST_F(TableManagers, linkManagersFilterThroughTheGroupAndBringWhatTheirJoinsFound) {
    // The condition is on the id of the linked group, reached through the link's own column, and
    // selects pg2 and pg3.
    const auto produtos = ProdutoGrupoComplementoMapTableManager(*db)
                              .filter([](const auto &f) { return f.grupoComplementosId().id().equals("g2"); })
                              .orderBy([](const auto &o) { return o.id().asc(); });
    const auto plain = produtos.getWithReferences(c());
    ASSERT_EQ(plain.size(), 2u);
    // Filtering through the group does not fill the references; only a prefetch does.
    EXPECT_FALSE(plain[0].refs.produto.has_value());
    EXPECT_FALSE(plain[0].refs.grupoComplementos.has_value());

    // Asking twice for the same join replaces it instead of joining the table again under the same name.
    const auto joined = test::runTask(produtos.prefetch(true, false).prefetch(true, true).getWithReferences());
    ASSERT_EQ(joined.size(), 2u);
    EXPECT_EQ(joined[0].row, (ProdutoGrupoComplementoMapData{"pg2", "p1", "g2", "e1", "a"}));
    ASSERT_TRUE(joined[0].refs.produto.has_value());
    EXPECT_EQ(joined[0].refs.produto->nome, QStringLiteral("Pizza"));
    EXPECT_EQ(joined[0].refs.grupoComplementos->id, QStringLiteral("g2"));
    EXPECT_EQ(joined[1].row.id, QStringLiteral("pg3"));
    // A link whose product is missing is still returned, with the product empty and the group
    // filled in. An inner join would have lost pg3.
    EXPECT_FALSE(joined[1].refs.produto.has_value());
    EXPECT_EQ(joined[1].refs.grupoComplementos->nome, QStringLiteral("Grupo g2"));

    const auto complementos = ComplementoGrupoComplementosMapTableManager(*db)
                                  .filter([](const auto &f) { return f.id().isIn({"cg1", "cg4"}); })
                                  .orderBy([](const auto &o) { return o.id().asc(); })
                                  .prefetch(true, true)
                                  .getWithReferences(c());
    ASSERT_EQ(complementos.size(), 2u);
    EXPECT_EQ(complementos[0].refs.complemento->nome, QStringLiteral("Complemento c1"));
    EXPECT_EQ(complementos[0].refs.grupoComplementos->id, QStringLiteral("g1"));
    // cg1 and cg4 share the complement c1, and each row carries it. Only the group is empty for
    // cg4, since g-x has no row.
    EXPECT_EQ(complementos[1].refs.complemento->id, QStringLiteral("c1"));
    EXPECT_FALSE(complementos[1].refs.grupoComplementos.has_value());
    EXPECT_EQ(ComplementoGrupoComplementosMapReferences::complementoIdTable(*db).aliasedName(),
              QStringLiteral("complemento_grupo_complementos_map__complemento_id__complemento_produto__id"));
}

} // namespace
} // namespace pdv
