/*
 * Checks that the repository treats the company and its parameters as tables of a single row. Each
 * test opens its own database file, inserts rows with the two helpers and reads them back through
 * the repository, so the result depends on how many rows are there at that moment. No company
 * raises a not-found error while no parameters gives an empty optional, and a second row makes
 * either read throw a StateError.
 */
#include "core/empresa/repositories/empresa_db_repository.h"

#include "shared/errors/errors.h"
#include "unit/core/registry_db_file.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::runTask;

void putEmpresaRow(sql::Connection &c, const QString &id) {
    c.execute(QStringLiteral("INSERT INTO empresa (id, nome_fantasia, razao_social, cnpj, ativo, bloqueado) "
                             "VALUES (?, 'Bar do Zé', 'Zé Bebidas Ltda', '12345678000195', 1, 0)"),
              {id});
}

// The logo comes as a SqlValue so that a default-constructed one can store NULL, which must read
// back as an empty optional.
void putParametroRow(sql::Connection &c, qint64 id, const sql::SqlValue &logo) {
    c.execute(QStringLiteral("INSERT INTO parametro_empresa (id, logo_base_64, timezone) "
                             "VALUES (?, ?, 'America/Sao_Paulo')"),
              {id, logo});
}

TEST(EmpresaDbRepository, theCompanyIsTheOneRowNoneIsNotFoundAndTwoAreAStateError) {
    test::RegistryDbFile file;
    EmpresaDbRepository repo(file.db());
    try {
        (void)runTask(repo.getEmpresa());
        ADD_FAILURE() << "nothing thrown";
    } catch (const NotFoundDomainError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Empresa não encontrada"));
    }

    putEmpresaRow(file.c(), QStringLiteral("e1"));
    const EmpresaEntity empresa = runTask(repo.getEmpresa());
    EXPECT_EQ(empresa.id, QStringLiteral("e1"));
    EXPECT_EQ(empresa.nomeFantasia, QStringLiteral("Bar do Zé"));
    EXPECT_EQ(empresa.razaoSocial, QStringLiteral("Zé Bebidas Ltda"));
    EXPECT_EQ(empresa.cnpj, QStringLiteral("12345678000195"));

    putEmpresaRow(file.c(), QStringLiteral("e2"));
    EXPECT_THROW((void)runTask(repo.getEmpresa()), StateError);
}

TEST(EmpresaDbRepository, theParametersAreTheOneRowOrNothingAndTwoAreAStateError) {
    test::RegistryDbFile file;
    EmpresaDbRepository repo(file.db());
    EXPECT_EQ(runTask(repo.getParametroEmpresa()), std::nullopt);

    putParametroRow(file.c(), 7, QStringLiteral("iVBORw0KGgo="));
    EXPECT_EQ(runTask(repo.getParametroEmpresa()), (ParametroEmpresaEntity{7, QStringLiteral("iVBORw0KGgo=")}));

    // The earlier row has to go first, or the next read would meet two rows and throw.
    file.c().execute(QStringLiteral("DELETE FROM parametro_empresa"));
    putParametroRow(file.c(), 8, sql::SqlValue());
    EXPECT_EQ(runTask(repo.getParametroEmpresa()), (ParametroEmpresaEntity{8, std::nullopt}));

    putParametroRow(file.c(), 9, sql::SqlValue());
    EXPECT_THROW((void)runTask(repo.getParametroEmpresa()), StateError);
}

} // namespace
} // namespace pdv
