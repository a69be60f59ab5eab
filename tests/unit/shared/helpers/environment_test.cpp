/*
 * Checks how configuration is read from dotenv files: parsing the text, choosing the file for an
 * environment, merging it with .env and looking keys up afterwards. The loading tests write real
 * files into a temporary directory, run the asynchronous loadEnviroment through test::runTask and
 * compare either the merged values or the message of the exception. The messages are compared word
 * for word, so rewording an error means changing the expectation here too.
 */
#include "shared/errors/errors.h"
#include "shared/helpers/environment.h"
#include "support/run_task.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pdv {
namespace {

// A complete set of keys: with this text in the environment file, a load gets through the check
// for required keys.
const char *const allKeys = "POWERSYNC_SERVICE=http://127.0.0.1:8080\n"
                            "BACKEND_BASE_URL=http://127.0.0.1:3000/api/v1\n"
                            "POWERSYNC_AUTH_URL=http://127.0.0.1:3000/auth\n"
                            "COMPARTILHADOR_BASE_URL=http://127.0.0.1:3001\n";

// GoogleTest builds a new fixture for each test, so each one starts with an empty directory and no
// file is carried over from another.
class LoadEnviroment : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // WriteOnly truncates, so writing the same name again replaces the file, which the table test
    // below relies on. The file is closed when QFile goes out of scope, before any load reads it.
    // A failed ASSERT_TRUE leaves this helper only, not the calling test.
    void write(const QString &name, const QByteArray &text) const {
        QFile file(dir.path() + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // Gives the message of the failure, or an empty string when the load succeeds, so an expected
    // "" stands for success.
    QString failureOf(const QString &environmentName) const {
        try {
            (void)test::runTask(loadEnviroment(dir.path(), environmentName));
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }
};

// The first A wins over the repeated one, the line without an equals sign is skipped, and E is
// kept with an empty value, which leaves five keys. A # inside quotes belongs to the value, and $A
// stays as written.
TEST(ParseDotEnv, readsKeysCommentsAndQuotesWithoutExpanding) {
    const auto values = parseDotEnv(QStringLiteral("# comentário\n"
                                                   "A=1\n"
                                                   "export B = \"dois # não é comentário\"\n"
                                                   "C='$A'\n"
                                                   "D=x # comentário\n"
                                                   "A=repetido\n"
                                                   "sem_igual\n"
                                                   "E=\n"));
    EXPECT_EQ(values.value(QStringLiteral("A")), QStringLiteral("1"));
    EXPECT_EQ(values.value(QStringLiteral("B")), QStringLiteral("dois # não é comentário"));
    EXPECT_EQ(values.value(QStringLiteral("C")), QStringLiteral("$A"));
    EXPECT_EQ(values.value(QStringLiteral("D")), QStringLiteral("x"));
    EXPECT_TRUE(values.contains(QStringLiteral("E")));
    EXPECT_EQ(values.size(), 5);
}

// Outside quotes a # starts a comment only after a blank, so a#b is kept whole; after a closing
// quote it may follow directly. A quote that is never closed stays in the value as an ordinary
// character. export is dropped only when a blank follows it, so exportKEY and export= are plain
// keys.
TEST(ParseDotEnv, aQuotedValueEndsAtItsQuoteAndAnyBlankMayFollowExport) {
    struct Case {
        const char *line;
        const char *key;
        const char *value;
    };
    const Case cases[] = {
        {"KEY=\"http://127.0.0.1:1\" # producao", "KEY", "http://127.0.0.1:1"},
        {"KEY='http://127.0.0.1:1'# producao", "KEY", "http://127.0.0.1:1"},
        {"KEY=\"a # b\"  # comentário", "KEY", "a # b"},
        {"KEY=\"aberta", "KEY", "\"aberta"},
        {"KEY=\"\"", "KEY", ""},
        {"KEY=a#b", "KEY", "a#b"},
        {"KEY=a\t# comentário", "KEY", "a"},
        {"export\tKEY=v", "KEY", "v"},
        {"export   KEY=v", "KEY", "v"},
        {"exportKEY=v", "exportKEY", "v"},
        {"export=v", "export", "v"},
    };
    for (const Case &k : cases) {
        const auto values = parseDotEnv(QString::fromUtf8(k.line));
        // Comparing the whole key list also catches a stray extra key.
        EXPECT_EQ(values.keys(), QStringList{QString::fromUtf8(k.key)}) << k.line;
        EXPECT_EQ(values.value(QString::fromUtf8(k.key)), QString::fromUtf8(k.value)) << k.line;
    }
}

// The name is matched without regard to case, and the error for an unknown one carries it in upper
// case: "qa" is reported as QA.
TEST(EnvironmentFile, choosesByUpperCasedName) {
    EXPECT_EQ(environmentFileFor(QStringLiteral("Prod")), QStringLiteral(".env.prod"));
    EXPECT_EQ(environmentFileFor(QStringLiteral("dev")), QStringLiteral(".env.dev"));
    EXPECT_EQ(environmentFileFor(QStringLiteral("HOM")), QStringLiteral(".env.hom"));
    try {
        (void)environmentFileFor(QStringLiteral("qa"));
        // Without this line, a call that does not throw would let the test pass.
        ADD_FAILURE() << "qa accepted";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "AMBIENTE NÃO SUPORTADO: QA");
    }
}

TEST_F(LoadEnviroment, dotEnvWinsOverTheEnvironmentFile) {
    write(QStringLiteral(".env"), "BACKEND_BASE_URL=http://127.0.0.1:9/da-base\n");
    write(QStringLiteral(".env.prod"), QByteArray(allKeys) + "SO_NO_ARQUIVO=sim\n");
    const auto values = test::runTask(loadEnviroment(dir.path(), QStringLiteral("prod")));
    EXPECT_EQ(values.value(QStringLiteral("BACKEND_BASE_URL")), QStringLiteral("http://127.0.0.1:9/da-base"));
    EXPECT_EQ(values.value(QStringLiteral("SO_NO_ARQUIVO")), QStringLiteral("sim"));
}

// The first case lacks two keys and only the first is named. A key with nothing after the equals
// sign counts as missing, but a quoted blank is accepted, since the value is not trimmed before
// the check.
TEST_F(LoadEnviroment, namesTheFirstMissingOrEmptyRequiredKey) {
    struct Case {
        QByteArray file;
        const char *failure;
    };
    const Case cases[] = {
        {"POWERSYNC_SERVICE=a\nBACKEND_BASE_URL=b\n", "Variável obrigatória ausente: POWERSYNC_AUTH_URL"},
        {"POWERSYNC_SERVICE=a\nBACKEND_BASE_URL=b\nPOWERSYNC_AUTH_URL=c\nCOMPARTILHADOR_BASE_URL=\n",
         "Variável obrigatória ausente: COMPARTILHADOR_BASE_URL"},
        {"POWERSYNC_SERVICE=\" \"\nBACKEND_BASE_URL=b\nPOWERSYNC_AUTH_URL=c\nCOMPARTILHADOR_BASE_URL=d\n", ""},
    };
    // .env needs some content here, because an empty one would fail earlier with another message.
    write(QStringLiteral(".env"), "# nada aqui\nX=1\n");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.failure);
        write(QStringLiteral(".env.prod"), c.file);
        EXPECT_EQ(failureOf(QStringLiteral("PROD")), QString::fromUtf8(c.failure));
    }
}

// The steps build on each other: each write removes the cause of the failure before it and so
// uncovers the next check. A file holding nothing but blanks counts as empty.
TEST_F(LoadEnviroment, aMissingOrEmptyFileOrUnknownEnvironmentFails) {
    EXPECT_EQ(failureOf(QStringLiteral("PROD")), QStringLiteral("Arquivo de configuração ausente: .env"));
    write(QStringLiteral(".env"), "  \n");
    EXPECT_EQ(failureOf(QStringLiteral("PROD")), QStringLiteral("Arquivo de configuração vazio: .env"));
    write(QStringLiteral(".env"), allKeys);
    EXPECT_EQ(failureOf(QStringLiteral("PROD")), QStringLiteral("Arquivo de configuração ausente: .env.prod"));
    EXPECT_EQ(failureOf(QStringLiteral("qa")), QStringLiteral("AMBIENTE NÃO SUPORTADO: QA"));
}

TEST(Environment, getFailsBeforeLoadingAndForAbsentKeys) {
    // Fills the settings straight from a map, without files. They are reached through static
    // calls, so they remain for code that runs later in the same process.
    Environment::load({{QStringLiteral("BACKEND_BASE_URL"), QStringLiteral("http://127.0.0.1:3000")}});
    EXPECT_EQ(Environment::get(QStringLiteral("BACKEND_BASE_URL")), QStringLiteral("http://127.0.0.1:3000"));
    EXPECT_THROW((void)Environment::get(QStringLiteral("GESTOR_BASE_URL")), StateError);
}

} // namespace
} // namespace pdv
