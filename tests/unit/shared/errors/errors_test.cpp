/*
 * Pins down the texts and fields of the error classes and how the mapper turns any exception into
 * an AppFailure with a kind, a message, an optional status and a cause. Errors travel as exception
 * pointers, so each table can mix unrelated types. The expected strings are compared exactly, so a
 * change of wording in an error class or the mapper has to be made here too.
 */
#include "shared/errors/app_failure.h"
#include "shared/errors/errors.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

// The deduced parameter keeps the concrete type. make_exception_ptr stores the static type it is
// given, so a parameter of a base class would slice the error and lose its fields and its own
// text.
std::exception_ptr thrown(auto error) { return std::make_exception_ptr(std::move(error)); }

TEST(Errors, textFormsAreTheMessageUnlessTheClassSaysOtherwise) {
    struct Case {
        std::exception_ptr error;
        const char *text;
    };
    // Most errors show the message they were built with, but some add to it: NotFoundDomainError
    // and UploadSyncError put a prefix in front, and PrinterOff builds a sentence around the
    // printer name.
    const Case cases[] = {
        {thrown(ValidationDomainError(QStringLiteral("Estratégia de persistência inválida"))),
         "Estratégia de persistência inválida"},
        {thrown(NotFoundDomainError(QStringLiteral("Terminal não encontrado"))),
         "ValidationError: Terminal não encontrado"},
        {thrown(PrinterOff(QStringLiteral("Cozinha"))), "Não foi possível conectar com a impressora Cozinha"},
        {thrown(MesaAlreadyLockedError()), "A mesa está sendo utilizada por outro usuário no momento"},
        {thrown(UploadSyncError(QStringLiteral("recusado"))), "PowersyncError: recusado"},
        {thrown(ApiError(QStringLiteral("(GET Error) em recuperar operação 500"), 500)),
         "(GET Error) em recuperar operação 500"},
        {thrown(std::runtime_error("falha crua")), "falha crua"},
    };
    for (const auto &c : cases) {
        // The text is checked by two routes, errorText on the pointer and what() on the rethrown
        // object, and both must agree. The accented literals are read as UTF-8 on the Qt side and
        // compared as raw bytes on the other.
        EXPECT_EQ(errorText(c.error), QString::fromUtf8(c.text));
        try {
            // An exception pointer gives no direct access to its object, so it has to be thrown
            // again to be read. An error not derived from std::exception would escape the catch
            // and fail the test.
            std::rethrow_exception(c.error);
        } catch (const std::exception &e) {
            EXPECT_STREQ(e.what(), c.text);
        }
    }
}

TEST(Errors, carryTheirFields) {
    EXPECT_EQ(PrinterOff(QStringLiteral("Bar")).printerName(), QStringLiteral("Bar"));
    EXPECT_EQ(NotFoundApiError(QStringLiteral("Mesa não encontrada")).status(), 404);
    // Without a status the field stays empty instead of falling back to a number such as 0.
    EXPECT_EQ(ApiError(QStringLiteral("x")).status(), std::nullopt);
    // message() returns the bare text, without the "ValidationError: " prefix that the text form
    // of this class carries.
    EXPECT_EQ(NotFoundDomainError(QStringLiteral("Empresa não encontrada")).message(),
              QStringLiteral("Empresa não encontrada"));
}

TEST(AppFailureMapper, mapsEachKindOfError) {
    struct Case {
        const char *label;
        std::exception_ptr error;
        AppFailure::Kind kind;
        QString message;
        std::optional<int> status;
    };
    const QString connectionText = QStringLiteral("Erro de conexão. Verifique sua internet e tente novamente.");
    const QString unexpectedText = QStringLiteral("Ocorreu um erro inesperado. Tente novamente.");
    // API errors keep their own message, while connection, timeout and unexpected failures replace
    // it with a fixed text for the user. The status survives only for the Server kind: 500 and 404
    // are kept, but 401 becomes Unauthorized with an empty status. The "text" case throws a plain
    // QString, so the mapper also has to cope with something that is no std::exception.
    const Case cases[] = {
        {"401", thrown(ApiError(QStringLiteral("Sessão expirada"), 401)), AppFailure::Kind::Unauthorized,
         QStringLiteral("Sessão expirada"), std::nullopt},
        {"500", thrown(ApiError(QStringLiteral("Erro interno"), 500)), AppFailure::Kind::Server,
         QStringLiteral("Erro interno"), 500},
        {"no status", thrown(ApiError(QStringLiteral("Sem status"))), AppFailure::Kind::Server,
         QStringLiteral("Sem status"), std::nullopt},
        {"404", thrown(NotFoundApiError(QStringLiteral("Mesa não encontrada"))), AppFailure::Kind::Server,
         QStringLiteral("Mesa não encontrada"), 404},
        {"connection", thrown(ConnectionError(QStringLiteral("(GET failed): No Internet connection"))),
         AppFailure::Kind::Connection, connectionText, std::nullopt},
        {"transport", thrown(TransportError(QStringLiteral("TLS handshake"))), AppFailure::Kind::Connection,
         connectionText, std::nullopt},
        {"socket", thrown(SocketError(QStringLiteral("recusada"))), AppFailure::Kind::Connection, connectionText,
         std::nullopt},
        {"tls", thrown(TlsError(QStringLiteral("certificado"))), AppFailure::Kind::Connection, connectionText,
         std::nullopt},
        {"protocol", thrown(ProtocolError(QStringLiteral("redirecionamento"))), AppFailure::Kind::Connection,
         connectionText, std::nullopt},
        {"timeout", thrown(TimeoutError(QStringLiteral("30 s"))), AppFailure::Kind::Timeout,
         QStringLiteral("Tempo de conexão esgotado. Tente novamente."), std::nullopt},
        {"text", std::make_exception_ptr(QStringLiteral("só um texto")), AppFailure::Kind::Unexpected,
         unexpectedText, std::nullopt},
        {"domain", thrown(ValidationDomainError(QStringLiteral("x"))), AppFailure::Kind::Unexpected, unexpectedText,
         std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const AppFailure failure = AppFailureMapper::fromException(c.error);
        EXPECT_EQ(failure.kind(), c.kind);
        EXPECT_EQ(failure.message(), c.message);
        EXPECT_EQ(failure.statusCode(), c.status);
        // Exception pointers are equal only when they refer to the same exception object, so the
        // mapper must pass on the pointer it received; wrapping a copy of the error would fail
        // here.
        EXPECT_EQ(failure.cause(), c.error);
    }
}

TEST(AppFailureMapper, returnsAFailureUnchanged) {
    const auto cause = thrown(std::runtime_error("timeout"));
    // The input is already a failure, so it must come back with its own fields. Its cause stays
    // the inner runtime_error; mapping it a second time would make the failure itself the cause,
    // as happens for the errors in the table above.
    const auto original = thrown(TimeoutFailure(QStringLiteral("Tempo esgotado"), cause));
    const AppFailure failure = AppFailureMapper::fromException(original);
    EXPECT_EQ(failure.kind(), AppFailure::Kind::Timeout);
    EXPECT_EQ(failure.message(), QStringLiteral("Tempo esgotado"));
    EXPECT_EQ(failure.cause(), cause);
}

} // namespace
} // namespace pdv
