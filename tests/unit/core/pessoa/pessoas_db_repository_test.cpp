/*
 * Runs PessoasDbRepository against real tables and checks what it returns, throws and logs. A test
 * stores rows through the fixture, runs a read to its end with runTask and compares the result;
 * some first drop or rebuild a table to make rows unreadable or statements fail. The tests show
 * how strict each read is: reading one user by id reports a broken row as an error, while the list
 * and the PIN check leave such a row out so the other users still work. Several also catch the
 * log, to see that it names the row at fault and does not contain the password.
 */
#include "core/pessoa/infra/repositories/pessoas_db_repository.h"
#include "pessoa_test_support.h"
#include "shared/sql/sql_error.h"

namespace pdv {
namespace {

using test::pessoaErrorMessage;
using test::runTask;

/// What the repository's warnings say, caught from Qt's message handler.
class PessoaLogCapture {
public:
    // The captured lines are static and outlive each object, so they are emptied before the
    // handler goes in; otherwise a test would see what an earlier one logged.
    PessoaLogCapture() {
        lines().clear();
        m_previous = qInstallMessageHandler(&PessoaLogCapture::handler);
    }
    // Done in the destructor so that Qt gets its former handler back even when an ASSERT leaves
    // the test early.
    ~PessoaLogCapture() { qInstallMessageHandler(m_previous); }
    [[nodiscard]] static QString all() { return lines().join(u'\n'); }

private:
    // Qt takes a plain function as its handler, with no object attached, so the lines must live in
    // static storage. Use one capture at a time, since a second would empty the first.
    static QStringList &lines() {
        static QStringList captured;
        return captured;
    }
    // Keeps messages of every level, and does not pass them on to the previous handler.
    static void handler(QtMsgType, const QMessageLogContext &, const QString &message) { lines() << message; }
    QtMessageHandler m_previous = nullptr;
};

// Does for raw rows what sortedMeioIds does for entities; here the id sits one level deeper.
QStringList sortedMeioRowIds(const PerfilPdvRow &row) {
    QStringList ids;
    for (const MeioPagamentoRow &meio : row.meiosPagamento) ids << meio.meioPagamento.id;
    ids.sort();
    return ids;
}

class PessoasDbRepositoryTest : public test::PessoaDbFixture {
protected:
    // The base fixture is built before this member, so db already exists when the repository takes
    // it.
    PessoasDbRepository repo{db};
};

// Three profiles cover the three states of the cancellation column: null, true and false. They
// also differ in their means: two that are complete, a mix of good and broken grants, and none.
TEST_F(PessoasDbRepositoryTest, profilesLoadWithOnlyTheMeansStoredWithTheirFiscalForm) {
    putPerfil(QStringLiteral("p-gerente"), {"crud_usuario", "encerrar_caixa"}, std::nullopt, QStringLiteral("Gerente"));
    putPerfil(QStringLiteral("p-caixa"), {}, true);
    putPerfil(QStringLiteral("p-vazio"), {}, false);
    putDinheiroECredito(QStringLiteral("p-gerente"));
    // A grant naming a means that is not stored, and a means whose fiscal form is not stored.
    putAcesso(QStringLiteral("a-fantasma"), QStringLiteral("p-caixa"), QStringLiteral("Cheque"));
    // vale_refeicao is an accepted form, but no putForma stores it here, so this means has nothing
    // to take its fiscal form from.
    putMeio(QStringLiteral("m-vr"), QStringLiteral("VR"), QStringLiteral("vale_refeicao"));
    putAcesso(QStringLiteral("a-vr"), QStringLiteral("p-caixa"), QStringLiteral("VR"));
    putAcesso(QStringLiteral("a-din-caixa"), QStringLiteral("p-caixa"), QStringLiteral("Dinheiro"));

    const std::vector<PerfilPdvEntity> perfis = runTask(repo.findManyPerfisPdv());
    ASSERT_EQ(perfis.size(), 3U);
    // The read promises no order here, so profiles are looked up by id. The size check after the
    // loop also catches repeats: three entities sharing an id would leave fewer than three
    // entries.
    QHash<QString, PerfilPdvEntity> byId;
    for (const PerfilPdvEntity &p : perfis) byId.insert(p.id, p);
    ASSERT_EQ(byId.size(), 3);

    const PerfilPdvEntity &gerente = byId[QStringLiteral("p-gerente")];
    EXPECT_EQ(gerente.role, QStringLiteral("Gerente"));
    EXPECT_TRUE(gerente.exigirMotivoCancelamento) << "a null column reads as required";
    EXPECT_TRUE(gerente.crudUsuario);
    EXPECT_TRUE(gerente.encerrarCaixa);
    EXPECT_FALSE(gerente.crudCliente);
    EXPECT_EQ(test::sortedMeioIds(gerente.acessoMeiosPagamento), QStringList({"m-cred", "m-din"}));
    // Both means are visited whatever their order; the one that is not m-cred must be the cash
    // one, as the ids were checked just above.
    for (const MeioPagamentoEntity &meio : gerente.acessoMeiosPagamento) {
        if (meio.id == QLatin1String("m-cred")) {
            EXPECT_EQ(meio.tipoParcelamento, TipoParcelamento::JurosVendedor);
            EXPECT_TRUE(meio.tefAtivo);
            EXPECT_EQ(meio.formaPagamentoFiscal.forma, pagamento::FormasPagamentoAceitas::CREDIT);
            EXPECT_EQ(meio.formaPagamentoFiscal.codigoFiscal, QStringLiteral("03"));
            EXPECT_FALSE(meio.isMoney());
        } else {
            EXPECT_EQ(meio.tipoParcelamento, TipoParcelamento::JurosCliente);
            EXPECT_TRUE(meio.isMoney());
        }
    }

    const PerfilPdvEntity &caixa = byId[QStringLiteral("p-caixa")];
    EXPECT_TRUE(caixa.exigirMotivoCancelamento);
    // Of the three grants only cash is left. The unknown "Cheque" and the "VR" without a stored
    // form vanish without an error.
    EXPECT_EQ(test::sortedMeioIds(caixa.acessoMeiosPagamento), QStringList({"m-din"}));

    const PerfilPdvEntity &vazio = byId[QStringLiteral("p-vazio")];
    EXPECT_FALSE(vazio.exigirMotivoCancelamento);
    EXPECT_TRUE(vazio.acessoMeiosPagamento.empty());
}

// The form is stored this time but is not one of the accepted eight, so the whole read fails. This
// is stricter than PerfilPdvEntity::fromStruct, which drops such a means and keeps the rest.
TEST_F(PessoasDbRepositoryTest, aStoredMeansOfAnUnknownFiscalFormFailsTheRead) {
    putPerfil(QStringLiteral("p1"));
    putForma(QStringLiteral("boleto"));
    putMeio(QStringLiteral("m-bol"), QStringLiteral("Boleto"), QStringLiteral("boleto"));
    putAcesso(QStringLiteral("a1"), QStringLiteral("p1"), QStringLiteral("Boleto"));
    putUsuario(QStringLiteral("u1"), QStringLiteral("Ana"), QStringLiteral("1234"), QStringLiteral("p1"));

    const QString expected = QStringLiteral("Forma de pagamento fiscal boleto não suportada");
    EXPECT_EQ(pessoaErrorMessage([&] { (void)runTask(repo.findManyPerfisPdv()); }), expected);
    EXPECT_EQ(pessoaErrorMessage([&] { (void)runTask(repo.getUsuarioPdvByPassword(QStringLiteral("1234"))); }),
              expected);
    // The message alone would not show the type, so the type is checked too.
    EXPECT_THROW((void)runTask(repo.findManyPerfisPdv()), ValueNotSupported);
}

// The cases vary one thing at a time: letter case, a space before or after, one character less or
// more, nothing typed, and a missing accent.
TEST_F(PessoasDbRepositoryTest, thePasswordMatchesOnlyByteForByte) {
    putPerfil(QStringLiteral("p1"), {"encerrar_caixa"});
    putDinheiroECredito(QStringLiteral("p1"));
    putUsuario(QStringLiteral("u-ana"), QStringLiteral("Ana"), QStringLiteral("abc123"), QStringLiteral("p1"), true,
               QStringLiteral("11 98888-7777"));
    // Rui is both inactive and deleted and has no phone, so one row serves for three checks.
    putUsuario(QStringLiteral("u-rui"), QStringLiteral("Rui"), QStringLiteral("sênha"), QStringLiteral("p1"), false,
               std::nullopt, QStringLiteral("2026-02-01T10:00:00Z"));

    struct Case {
        const char *typed;
        const char *found;   // nullptr: nobody
    };
    const Case cases[] = {
        {"abc123", "u-ana"},
        {"ABC123", nullptr},
        {" abc123", nullptr},
        {"abc123 ", nullptr},
        {"abc12", nullptr},
        {"abc1234", nullptr},
        {"", nullptr},
        // An inactive or deleted user is still found: the policy turns them away.
        {"sênha", "u-rui"},
        {"senha", nullptr},
    };
    for (const Case &c : cases) {
        const std::optional<UsuarioPdvEntity> usuario =
            runTask(repo.getUsuarioPdvByPassword(QString::fromUtf8(c.typed)));
        if (!c.found) {
            EXPECT_FALSE(usuario.has_value()) << c.typed;
            continue;
        }
        ASSERT_TRUE(usuario.has_value()) << c.typed;
        EXPECT_EQ(usuario->id, QString::fromUtf8(c.found));
    }

    // Safe to dereference: the loop's ASSERT has already ended the test if this password found
    // nobody.
    const UsuarioPdvEntity ana = *runTask(repo.getUsuarioPdvByPassword(QStringLiteral("abc123")));
    EXPECT_EQ(ana.nome, QStringLiteral("Ana"));
    EXPECT_EQ(ana.password, QStringLiteral("abc123"));
    EXPECT_TRUE(ana.ativo);
    EXPECT_EQ(ana.telefone, Telefone::create(QStringLiteral("11 98888-7777")));
    EXPECT_TRUE(ana.perfilPdv.encerrarCaixa);
    EXPECT_EQ(test::sortedMeioIds(ana.perfilPdv.acessoMeiosPagamento), QStringList({"m-cred", "m-din"}));

    const UsuarioPdvEntity rui = *runTask(repo.getUsuarioPdvByPassword(QStringLiteral("sênha")));
    EXPECT_FALSE(rui.ativo);
    EXPECT_FALSE(rui.telefone.has_value()) << "no phone stored is no phone";
}

// Both holders are active, so nothing singles one out, and the read refuses rather than pick a
// row.
TEST_F(PessoasDbRepositoryTest, aPasswordHeldByTwoUsersIdentifiesNobodyAndIsNotLogged) {
    putPerfil(QStringLiteral("p1"), {"encerrar_caixa"});
    putUsuario(QStringLiteral("u-ana"), QStringLiteral("Ana"), QStringLiteral("0000-dup"), QStringLiteral("p1"));
    putUsuario(QStringLiteral("u-bia"), QStringLiteral("Bia"), QStringLiteral("0000-dup"), QStringLiteral("p1"));

    PessoaLogCapture log;
    // Written out by hand because both the type, PermissionError, and the message matter.
    // ADD_FAILURE is reached only if the read returns normally.
    try {
        (void)runTask(repo.getUsuarioPdvByPassword(QStringLiteral("0000-dup")));
        ADD_FAILURE() << "nothing thrown";
    } catch (const PermissionError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Senha não identifica um único usuário"));
    }
    // The id in the log lets someone find the clashing user, while the password itself must stay
    // out.
    EXPECT_TRUE(PessoaLogCapture::all().contains(QStringLiteral("u-ana")));
    EXPECT_FALSE(PessoaLogCapture::all().contains(QStringLiteral("0000-dup")));
}

// A user synced with a null where a value is required (saved without a profile, say) is left out of the
// reads that decide access and logged, without its PIN: everybody else still gets in.
TEST_F(PessoasDbRepositoryTest, aUserRowThatCantBeReadLocksNobodyOut) {
    // The synced table as the sync layer keeps it: no column constraint.
    c().execute(QStringLiteral("DROP TABLE usuario_pdv"));
    // Without constraints the table accepts the nulls inserted below. The columns keep the names
    // that putUsuario writes to, so that helper still works.
    c().execute(QStringLiteral("CREATE TABLE usuario_pdv (id TEXT, nome TEXT, telefone TEXT, ativo INTEGER, "
                               "password TEXT, perfil_pdv_id TEXT, empresa_id TEXT, data_criacao TEXT, "
                               "data_atualizacao TEXT, data_exclusao TEXT)"));
    putPerfil(QStringLiteral("p-gerente"), {"encerrar_caixa"});
    putUsuario(QStringLiteral("u-ana"), QStringLiteral("Ana"), QStringLiteral("1234"), QStringLiteral("p-gerente"));
    // One row lacks its profile and the other its name. Each has its own PIN, so a leak of either
    // into the log can be told apart.
    c().execute(QStringLiteral("INSERT INTO usuario_pdv (id, nome, ativo, password, perfil_pdv_id, empresa_id, "
                               "data_criacao, data_atualizacao) VALUES ('u-sem-perfil', 'Caio', 1, '8642', NULL, 'e1', "
                               "'x', 'x'), ('u-sem-nome', NULL, 1, '9753', 'p-gerente', 'e1', 'x', 'x')"));

    PessoaLogCapture log;
    const std::optional<UsuarioPdvEntity> ana = runTask(repo.getUsuarioPdvByPassword(QStringLiteral("1234")));
    ASSERT_TRUE(ana.has_value());
    EXPECT_EQ(ana->id, QStringLiteral("u-ana"));
    EXPECT_TRUE(ana->perfilPdv.encerrarCaixa);
    // The unreadable users themselves are nobody to the PIN check.
    EXPECT_FALSE(runTask(repo.getUsuarioPdvByPassword(QStringLiteral("8642"))).has_value());
    // An empty id excludes nobody. The row is active and does hold 8642, yet it does not count as
    // using it, because it can't be read.
    EXPECT_FALSE(runTask(repo.isPasswordUsedByAnotherActiveUsuario(QStringLiteral("8642"), QString())));
    // The session's user, read by id: an unreadable one is not found, so a PIN is asked instead.
    EXPECT_EQ(runTask(repo.getUsuarioPdvRowByIdOrNull(QStringLiteral("u-ana")))->usuarioPdv.nome, QStringLiteral("Ana"));
    // The row exists, but the caller gets the same message as for an unknown id. The reason is
    // found only in the log.
    EXPECT_EQ(pessoaErrorMessage([&] { (void)runTask(repo.getUsuarioPdvRowByIdOrNull(QStringLiteral("u-sem-nome"))); }),
              QStringLiteral("UsuarioPdv não encontrado"));

    // Taken after all the reads, so the checks below cover what every one of them logged,
    // including the PIN of Ana, who was read without trouble.
    const QString logged = PessoaLogCapture::all();
    EXPECT_TRUE(logged.contains(QStringLiteral("u-sem-perfil"))) << logged.toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("perfil_pdv_id"))) << logged.toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("u-sem-nome"))) << logged.toStdString();
    for (const char *pin : {"1234", "8642", "9753"}) EXPECT_FALSE(logged.contains(QString::fromLatin1(pin))) << pin;
}

// A PIN kept by an inactive user and taken since by an active one names the active one; two active
// holders still name nobody.
TEST_F(PessoasDbRepositoryTest, aPinSharedWithInactiveUsersNamesTheOneActiveHolder) {
    putPerfil(QStringLiteral("p1"));
    // The active holder is stored between two inactive ones, so a read that simply took the first
    // or the last row would give the wrong user.
    putUsuario(QStringLiteral("u-rui"), QStringLiteral("Rui"), QStringLiteral("4321"), QStringLiteral("p1"), false);
    putUsuario(QStringLiteral("u-ana"), QStringLiteral("Ana"), QStringLiteral("4321"), QStringLiteral("p1"), true);
    putUsuario(QStringLiteral("u-leo"), QStringLiteral("Leo"), QStringLiteral("4321"), QStringLiteral("p1"), false);
    EXPECT_EQ(runTask(repo.getUsuarioPdvByPassword(QStringLiteral("4321")))->id, QStringLiteral("u-ana"));

    // With a second active holder the PIN is ambiguous again, and the same call that named Ana now
    // throws.
    putUsuario(QStringLiteral("u-bia"), QStringLiteral("Bia"), QStringLiteral("4321"), QStringLiteral("p1"), true);
    EXPECT_EQ(pessoaErrorMessage([&] { (void)runTask(repo.getUsuarioPdvByPassword(QStringLiteral("4321"))); }),
              QStringLiteral("Senha não identifica um único usuário"));
}

// The user form's question: does another active user hold this PIN?
TEST_F(PessoasDbRepositoryTest, aPinIsInUseOnlyWhenAnotherActiveUserHoldsIt) {
    putPerfil(QStringLiteral("p1"));
    putUsuario(QStringLiteral("u-ana"), QStringLiteral("Ana"), QStringLiteral("1234"), QStringLiteral("p1"), true);
    putUsuario(QStringLiteral("u-rui"), QStringLiteral("Rui"), QStringLiteral("5678"), QStringLiteral("p1"), false);
    // except is the id of the user being edited, who may keep the PIN already held; it is empty
    // for a new user. So 1234 is taken for Rui's form but free for Ana's.
    const struct {
        const char *pin;
        const char *except;
        bool emUso;
    } cases[] = {
        {"1234", "", true},          // a new user
        {"1234", "u-rui", true},     // another user's edit
        {"1234", "u-ana", false},    // Ana keeping her own
        {"5678", "", false},         // only an inactive user holds it
        {"0000", "", false},
        {"1234 ", "", false},        // compared byte for byte
    };
    for (const auto &k : cases) {
        EXPECT_EQ(runTask(repo.isPasswordUsedByAnotherActiveUsuario(QString::fromLatin1(k.pin), QString::fromLatin1(k.except))),
                  k.emUso)
            << k.pin << " / " << k.except;
    }
}

TEST_F(PessoasDbRepositoryTest, aUserWhoseProfileIsMissingIsNotAuthorized) {
    // No profile is stored in this test, so p-sumido leads nowhere.
    putUsuario(QStringLiteral("u1"), QStringLiteral("Ana"), QStringLiteral("1234"), QStringLiteral("p-sumido"));
    // The two reads report the same gap differently: the PIN check finds the user and then misses
    // the profile, while the read by id says that the user was not found.
    EXPECT_EQ(pessoaErrorMessage([&] { (void)runTask(repo.getUsuarioPdvByPassword(QStringLiteral("1234"))); }),
              QStringLiteral("PerfilPdv não encontrado"));
    EXPECT_EQ(pessoaErrorMessage([&] { (void)runTask(repo.getUsuarioPdvRowById(QStringLiteral("u1"))); }),
              QStringLiteral("UsuarioPdv não encontrado"));
}

// The list is more lenient than the two reads of the test before: the user stays visible, but with
// no rights.
TEST_F(PessoasDbRepositoryTest, theListKeepsAUserWhoseProfileIsMissingWithAProfileThatGrantsNothing) {
    putPerfil(QStringLiteral("p1"), {"crud_usuario", "crud_cliente"});
    putUsuario(QStringLiteral("u1"), QStringLiteral("Ana"), QStringLiteral("1234"), QStringLiteral("p-sumido"));
    putUsuario(QStringLiteral("u2"), QStringLiteral("Bia"), QStringLiteral("5678"), QStringLiteral("p1"));

    PessoaLogCapture log;
    const std::vector<UsuarioPdvEntity> usuarios = runTask(repo.findManyUsuariosPdv(std::nullopt));
    ASSERT_EQ(usuarios.size(), 2U);
    // Positions can be relied on because the list is sorted by name, which puts Ana before Bia.
    EXPECT_EQ(usuarios[0].id, QStringLiteral("u1"));
    // The profile given instead has an empty id rather than the missing one, so the id that was
    // looked for is found only in the log.
    EXPECT_EQ(usuarios[0].perfilPdv.id, QString());
    EXPECT_FALSE(usuarios[0].perfilPdv.crudUsuario);
    EXPECT_FALSE(usuarios[0].perfilPdv.crudCliente);
    EXPECT_FALSE(usuarios[0].perfilPdv.acessoConfiguracoes);
    EXPECT_TRUE(usuarios[0].perfilPdv.acessoMeiosPagamento.empty());
    // The other users keep their own profile.
    EXPECT_EQ(usuarios[1].perfilPdv.id, QStringLiteral("p1"));
    EXPECT_TRUE(usuarios[1].perfilPdv.crudUsuario);
    EXPECT_TRUE(PessoaLogCapture::all().contains(QStringLiteral("u1")));
    EXPECT_TRUE(PessoaLogCapture::all().contains(QStringLiteral("p-sumido")));
    EXPECT_FALSE(PessoaLogCapture::all().contains(QStringLiteral("1234")));
}

// The names are chosen to expose wildcards: in a LIKE pattern "_" stands for any one character and
// "%" for any run of them, so Caixa_2 and CaixaX2 would be mixed up if the search text were not
// taken literally.
TEST_F(PessoasDbRepositoryTest, usersListByNameAndTheSearchMatchesItsCharactersLiterally) {
    putPerfil(QStringLiteral("p1"), {"acesso_mesa"});
    putPerfil(QStringLiteral("p2"));
    putDinheiroECredito(QStringLiteral("p1"));
    putUsuario(QStringLiteral("u1"), QStringLiteral("Mariana"), QStringLiteral("1"), QStringLiteral("p1"));
    putUsuario(QStringLiteral("u2"), QStringLiteral("Ana"), QStringLiteral("2"), QStringLiteral("p2"), false);
    putUsuario(QStringLiteral("u3"), QStringLiteral("Caixa_2"), QStringLiteral("3"), QStringLiteral("p1"));
    putUsuario(QStringLiteral("u4"), QStringLiteral("Caixa 10%"), QStringLiteral("4"), QStringLiteral("p1"));
    putUsuario(QStringLiteral("u5"), QStringLiteral("CaixaX2"), QStringLiteral("5"), QStringLiteral("p2"));

    const auto names = [this](std::optional<QString> search) {
        QStringList out;
        for (const UsuarioPdvEntity &u : runTask(repo.findManyUsuariosPdv(std::move(search)))) out << u.nome;
        return out;
    };
    // The order follows character codes: the space is 0x20, "X" is 0x58 and "_" is 0x5F. Were case
    // folded for sorting, "x" at 0x78 would come after "_" and the two names would change places.
    EXPECT_EQ(names(std::nullopt), QStringList({"Ana", "Caixa 10%", "CaixaX2", "Caixa_2", "Mariana"}));
    // A search of blanks counts as no search. Taken literally, three spaces would match none of
    // these names.
    EXPECT_EQ(names(QStringLiteral("   ")), names(std::nullopt));
    EXPECT_EQ(names(QStringLiteral("ana")), QStringList({"Ana", "Mariana"}));
    // Case and accents are folded: "ÁNA" finds what "ana" finds.
    EXPECT_EQ(names(QStringLiteral("ÁNA")), QStringList({"Ana", "Mariana"}));
    // As a wildcard this would match all five names.
    EXPECT_EQ(names(QStringLiteral("_")), QStringList({"Caixa_2"}));
    EXPECT_EQ(names(QStringLiteral("%")), QStringList({"Caixa 10%"}));
    // The case that tells the two readings apart: as a pattern, "a_2" would also find the "aX2" in
    // CaixaX2.
    EXPECT_EQ(names(QStringLiteral("a_2")), QStringList({"Caixa_2"}));
    // A space inside the text is kept and must match, although a search made only of spaces is
    // ignored.
    EXPECT_EQ(names(QStringLiteral("a 1")), QStringList({"Caixa 10%"}));

    // A profile without means is listed, with an empty list; each user carries its own profile.
    for (const UsuarioPdvEntity &u : runTask(repo.findManyUsuariosPdv(std::nullopt))) {
        // p1 belongs to Mariana, Caixa_2 and Caixa 10%, so those three must show two means and the
        // others none. A mix-up of profiles between users would show here.
        const bool p1 = u.perfilPdv.id == QLatin1String("p1");
        EXPECT_EQ(u.perfilPdv.acessoMesa, p1) << u.nome.toStdString();
        EXPECT_EQ(u.perfilPdv.acessoMeiosPagamento.size(), p1 ? 2U : 0U) << u.nome.toStdString();
    }
}

// Covers a profile with two means and one with none, since a user must not disappear from the
// result for lack of grants.
TEST_F(PessoasDbRepositoryTest, aUserIsFoundByIdWithItsMeansOrWithNone) {
    putPerfil(QStringLiteral("p1"), {"reimprimir"});
    putPerfil(QStringLiteral("p-sem-meios"));
    putDinheiroECredito(QStringLiteral("p1"));
    putUsuario(QStringLiteral("u1"), QStringLiteral("Ana"), QStringLiteral("1"), QStringLiteral("p1"));
    putUsuario(QStringLiteral("u2"), QStringLiteral("Bia"), QStringLiteral("2"), QStringLiteral("p-sem-meios"));

    const UsuarioPdvRow ana = runTask(repo.getUsuarioPdvRowById(QStringLiteral("u1")));
    EXPECT_EQ(ana.usuarioPdv.nome, QStringLiteral("Ana"));
    EXPECT_EQ(ana.perfilPdv.perfilPdv.id, QStringLiteral("p1"));
    EXPECT_TRUE(ana.perfilPdv.perfilPdv.reimprimir);
    // Compared after sorting, as the order of means within a profile is not fixed.
    EXPECT_EQ(sortedMeioRowIds(ana.perfilPdv), QStringList({"m-cred", "m-din"}));

    const UsuarioPdvRow bia = runTask(repo.getUsuarioPdvRowById(QStringLiteral("u2")));
    EXPECT_EQ(bia.perfilPdv.perfilPdv.id, QStringLiteral("p-sem-meios"));
    EXPECT_TRUE(bia.perfilPdv.meiosPagamento.empty());

    EXPECT_EQ(pessoaErrorMessage([&] { (void)runTask(repo.getUsuarioPdvRowById(QStringLiteral("u-nenhum"))); }),
              QStringLiteral("UsuarioPdv não encontrado"));
    // Both reads by id must give the same row for a user who exists.
    EXPECT_EQ(runTask(repo.getUsuarioPdvRowByIdOrNull(QStringLiteral("u2"))), bia);
    // Despite its name, this call throws for an id that matches nobody. The null result belongs to
    // a call made without an id, as the next test shows.
    EXPECT_EQ(pessoaErrorMessage([&] { (void)runTask(repo.getUsuarioPdvRowByIdOrNull(QStringLiteral("u-x"))); }),
              QStringLiteral("UsuarioPdv não encontrado"));
}

TEST_F(PessoasDbRepositoryTest, anEmptyIdOrIdListAsksTheDatabaseNothing) {
    db->close();   // any statement would now fail
    // An absent id and an empty one are treated alike: both return nothing instead of throwing.
    EXPECT_FALSE(runTask(repo.getUsuarioPdvRowByIdOrNull(std::nullopt)).has_value());
    EXPECT_FALSE(runTask(repo.getUsuarioPdvRowByIdOrNull(QString())).has_value());
    EXPECT_TRUE(runTask(repo.fetchUsuariosPdvMap({})).isEmpty());
    // The counterpart of the lines above: a real id does reach the closed database and fails,
    // which proves that the earlier calls succeeded because they never asked it.
    EXPECT_THROW((void)runTask(repo.getUsuarioPdvRowByIdOrNull(QStringLiteral("u1"))), StateError);
}

TEST_F(PessoasDbRepositoryTest, theUserMapHoldsEveryUserFoundAndNoOther) {
    putPerfil(QStringLiteral("p1"));
    putPerfil(QStringLiteral("p-sem-meios"));
    putDinheiroECredito(QStringLiteral("p1"));
    // More users than one query binds.
    QStringList ids;
    // One transaction for the 520 inserts saves a commit for each of them, which would be slow on
    // a file.
    c().transaction([&] {
        for (int i = 0; i < 520; ++i) {
            // Padded to three digits, so 1 becomes u001 and 519 stays u519; the ids checked below
            // rely on this.
            const QString id = QStringLiteral("u%1").arg(i, 3, 10, QLatin1Char('0'));
            // Odd numbers get the profile with two means and even ones the profile without. So
            // u001 and u519 have means and u000 has none.
            putUsuario(id, QStringLiteral("Usuário %1").arg(i), QStringLiteral("s%1").arg(i),
                       i % 2 ? QStringLiteral("p1") : QStringLiteral("p-sem-meios"));
            ids << id;
        }
    });
    // Now 522 ids are asked for, one unknown and one repeated. The map must still hold 520: the
    // unknown id gets no entry and u001 gets just one.
    ids << QStringLiteral("u-nenhum") << QStringLiteral("u001");

    const QHash<QString, UsuarioPdvRow> map = runTask(repo.fetchUsuariosPdvMap(ids));
    EXPECT_EQ(map.size(), 520);
    EXPECT_FALSE(map.contains(QStringLiteral("u-nenhum")));
    EXPECT_EQ(sortedMeioRowIds(map.value(QStringLiteral("u001")).perfilPdv), QStringList({"m-cred", "m-din"}));
    EXPECT_TRUE(map.value(QStringLiteral("u000")).perfilPdv.meiosPagamento.empty());
    EXPECT_EQ(map.value(QStringLiteral("u519")).usuarioPdv.nome, QStringLiteral("Usuário 519"));
    // The last user must come out the same as when read alone, so a list split over several
    // queries loses no part of a row.
    EXPECT_EQ(map.value(QStringLiteral("u519")), runTask(repo.getUsuarioPdvRowById(QStringLiteral("u519"))));
}

// The profile has no grants at all, yet each read still fails once the table of means is gone: the
// error is passed on and not taken for an empty list.
TEST_F(PessoasDbRepositoryTest, databaseFailuresReachTheCallerUnchanged) {
    putPerfil(QStringLiteral("p1"));
    putUsuario(QStringLiteral("u1"), QStringLiteral("Ana"), QStringLiteral("1"), QStringLiteral("p1"));
    c().execute(QStringLiteral("DROP TABLE meio_pagamento"));

    EXPECT_THROW((void)runTask(repo.findManyPerfisPdv()), sql::SqlError);
    EXPECT_THROW((void)runTask(repo.getUsuarioPdvRowById(QStringLiteral("u1"))), sql::SqlError);
    EXPECT_THROW((void)runTask(repo.getUsuarioPdvByPassword(QStringLiteral("1"))), sql::SqlError);
    EXPECT_THROW((void)runTask(repo.findManyUsuariosPdv(std::nullopt)), sql::SqlError);

    // The users' table goes too, so that the map read has a failure of its own to report.
    c().execute(QStringLiteral("DROP TABLE usuario_pdv"));
    EXPECT_THROW((void)runTask(repo.fetchUsuariosPdvMap({QStringLiteral("u1")})), sql::SqlError);
}

TEST_F(PessoasDbRepositoryTest, aStoredValueThatCannotBeReadFailsNamingItsColumn) {
    // The sync layer may leave a null where the terminal's schema wants a value.
    c().execute(QStringLiteral("DROP TABLE usuario_pdv"));
    // Rebuilt without constraints so that the null name below can be stored.
    c().execute(QStringLiteral("CREATE TABLE usuario_pdv (id TEXT, nome TEXT, telefone TEXT, ativo INTEGER, "
                               "password TEXT, perfil_pdv_id TEXT, empresa_id TEXT, data_criacao TEXT, "
                               "data_atualizacao TEXT, data_exclusao TEXT)"));
    putPerfil(QStringLiteral("p1"));
    c().execute(QStringLiteral("INSERT INTO usuario_pdv (id, nome, ativo, password, perfil_pdv_id, empresa_id, "
                               "data_criacao, data_atualizacao) VALUES ('u1', NULL, 1, '1', 'p1', 'e1', 'x', 'x')"));
    // Asked for by id, the unreadable user is an error naming table and column, so that the bad
    // value can be found.
    const QString message = pessoaErrorMessage([&] { (void)runTask(repo.getUsuarioPdvRowById(QStringLiteral("u1"))); });
    EXPECT_TRUE(message.contains(QStringLiteral("usuario_pdv.nome"))) << message.toStdString();
    // The list leaves that user out and counts it, rather than failing whole.
    const ReadList<UsuarioPdvEntity> lista = runTask(repo.findManyUsuariosPdv(std::nullopt));
    EXPECT_TRUE(lista.empty());
    // The count lets a caller tell an empty list with one user left out from a list with no users
    // at all.
    EXPECT_EQ(lista.omitted, 1);
}

// A damaged means is treated like a damaged user row: it is skipped and logged, and what can be
// read is still returned.
TEST_F(PessoasDbRepositoryTest, aPaymentMeansThatCantBeReadIsLeftOutAndTheUserKeepsTheOthers) {
    // Synced tables hold what the back office sent, unchecked.
    c().execute(QStringLiteral("DROP TABLE meio_pagamento"));
    // The two flag columns have no type or constraint, so they accept whatever is written,
    // including the null set below.
    c().execute(QStringLiteral("CREATE TABLE meio_pagamento (id TEXT, nome TEXT, tef_ativo, is_parcelavel, empresa_id TEXT, "
                               "tipo_parcelamento TEXT, forma_pagamento_fiscal_ref TEXT, data_criacao TEXT)"));
    putPerfil(QStringLiteral("p1"), {"acesso_mesa"});
    // Both means are stored whole and the card is damaged afterwards by an update, so the null
    // flag is the only thing wrong with it.
    putDinheiroECredito(QStringLiteral("p1"));
    putUsuario(QStringLiteral("u1"), QStringLiteral("Ana"), QStringLiteral("1234"), QStringLiteral("p1"));
    // No value where a flag belongs.
    c().execute(QStringLiteral("UPDATE meio_pagamento SET tef_ativo = NULL WHERE id = 'm-cred'"));

    PessoaLogCapture log;
    const std::optional<UsuarioPdvEntity> ana = runTask(repo.getUsuarioPdvByPassword(QStringLiteral("1234")));
    ASSERT_TRUE(ana.has_value());
    // The card is gone and cash remains, so Ana can still sign in with her PIN and be paid in
    // cash.
    EXPECT_EQ(test::sortedMeioIds(ana->perfilPdv.acessoMeiosPagamento), QStringList{QStringLiteral("m-din")});
    const ReadList<UsuarioPdvEntity> lista = runTask(repo.findManyUsuariosPdv(std::nullopt));
    // The user herself is not left out, since the fault lies in one of her means and not in her
    // own row.
    ASSERT_EQ(lista.size(), 1U);
    EXPECT_EQ(test::sortedMeioIds(lista[0].perfilPdv.acessoMeiosPagamento), QStringList{QStringLiteral("m-din")});
    // The log names the skipped means by id; the returned profile gives no sign that one is
    // missing.
    EXPECT_TRUE(PessoaLogCapture::all().contains(QStringLiteral("m-cred")));
}

} // namespace
} // namespace pdv
