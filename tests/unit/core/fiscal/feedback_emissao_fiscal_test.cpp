// The emission feedback's stored JSON: what the terminal writes, what it reads back, what it refuses, and
// how a refused column reads through a stored sale.
#include "backend/schema/structs/fiscal_feedback_struct.h"
#include "core/fiscal/domain/entities/feedback_emissao_fiscal.h"
#include "core/fiscal/enums/modelo_nota_fiscal.h"
#include "core/venda/application/mappers/venda_comportamento_mapper.h"
#include "shared/async/virtual_time.h"
#include "shared/helpers/json.h"
#include "unit/core/venda/venda_db_file.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::runTask;

// Local time with milliseconds, so the expected texts below hold in whatever zone the tests run.
const QDateTime kAgora(QDate(2025, 3, 1), QTime(14, 5, 9, 120), Qt::LocalTime);

TEST(FeedbackEmissaoFiscal, eachFeedbackIsWrittenWithItsNamesLocalTimeAndMetadata) {
    const VirtualTime relogio(kAgora);
    const struct {
        FeedbackEmissaoFiscal feedback;
        const char *json;
    } casos[] = {
        {FeedbackEmissaoFiscal::fiscalDisabled(relogio),
         R"({"status":"IGNORED","reason":"TERMINALFISCALDISABLED","message":"Fiscal desabilitado para o terminal",)"
         R"("timestamp":"2025-03-01T14:05:09.120","metadata":null})"},
        {FeedbackEmissaoFiscal::inqueued(relogio),
         R"({"status":"PENDING","reason":"INQUEUE","message":"Nota está na fila para ser processada",)"
         R"("timestamp":"2025-03-01T14:05:09.120","metadata":null})"},
        {FeedbackEmissaoFiscal::enviouParaNfe(relogio),
         R"({"status":"IGNORED","reason":"ENVIOUPARANFE","message":"Usuário selecionou para enviar para nfe",)"
         R"("timestamp":"2025-03-01T14:05:09.120","metadata":null})"},
        {FeedbackEmissaoFiscal::fail(relogio, QStringLiteral("sem rede")),
         R"({"status":"FAILED","reason":"FAILED","message":"Falha ao enviar nota para emissão",)"
         R"("timestamp":"2025-03-01T14:05:09.120","metadata":{"reason":"sem rede"}})"},
    };
    for (const auto &caso : casos) {
        // Compared as text, so key order counts, and absent metadata has to be written as null,
        // not left out.
        EXPECT_EQ(caso.feedback.toJsonString(), QString::fromUtf8(caso.json));
        // Reading and writing again must give the same text. The stored timestamp has no offset,
        // so it is taken as local time, and the instant is checked separately.
        const FeedbackEmissaoFiscal lido = FeedbackEmissaoFiscal::fromJsonString(caso.feedback.toJsonString());
        EXPECT_EQ(lido.toJsonString(), caso.feedback.toJsonString()) << caso.json;
        EXPECT_EQ(lido.timestamp, kAgora);
    }
}

TEST(FeedbackEmissaoFiscal, aTimestampIsWrittenAsLocalWallClockWhateverItsZone) {
    FeedbackEmissaoFiscal feedback = FeedbackEmissaoFiscal::inqueued(VirtualTime(kAgora));
    feedback.timestamp = kAgora.toUTC();   // 17:05:09.120Z is 14:05:09.120 in São Paulo
    EXPECT_EQ(feedback.toJson().at("timestamp").get<QString>(), QStringLiteral("2025-03-01T14:05:09.120"));
    // A year past 9999 is written with a sign and six digits, so 12345 becomes +012345; the 6
    // milliseconds are padded to 006.
    feedback.timestamp = QDateTime(QDate(12345, 1, 2), QTime(3, 4, 5, 6), Qt::LocalTime);
    EXPECT_EQ(feedback.toJson().at("timestamp").get<QString>(), QStringLiteral("+012345-01-02T03:04:05.006"));
}

/// A stored feedback with one key replaced.
QString com(const char *key, const Json &valor) {
    // Begins with a text that reads well, so a refusal can be put down to the one key changed.
    Json json = Json::parse(R"({"status":"PENDING","reason":"INQUEUE","message":"Nota está na fila para ser processada",)"
                            R"("timestamp":"2025-03-01T14:05:09.120","metadata":null})");
    // Passing nullptr keeps the key and gives it a JSON null, so the status case built that way
    // tests a null value and not a removed key.
    json[key] = valor;
    return QString::fromStdString(json.dump());
}

TEST(FeedbackEmissaoFiscal, readingTakesExactNamesAnIsoTextAndAnObjectOrNullAndIgnoresTheMessage) {
    const struct {
        const char *caso;
        QString texto;
        bool lido;
    } casos[] = {
        {"mensagem editada", com("message", "outra coisa"), true},
        {"fração de seis dígitos", com("timestamp", "2025-03-01T14:05:09.120000"), true},
        {"metadata objeto", com("metadata", Json{{"reason", "x"}}), true},
        {"status minúsculo", com("status", "pending"), false},
        {"reason desconhecida", com("reason", "IN_QUEUE"), false},
        {"status ausente", com("status", nullptr), false},
        {"timestamp numérico", com("timestamp", 1740848709120), false},
        {"timestamp que não é data", com("timestamp", "ontem"), false},
        {"metadata texto", com("metadata", "x"), false},
        {"metadata lista", com("metadata", Json::array()), false},
        {"JSON quebrado", QStringLiteral(R"({"status":"PENDING",)"), false},
        {"não é objeto", QStringLiteral("[]"), false},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.caso);
        try {
            const FeedbackEmissaoFiscal f = FeedbackEmissaoFiscal::fromJsonString(caso.texto);
            // Reached when the text was read; a refusal jumps to the catch. An exception of a type
            // that ValueNotSupported does not cover fails the test.
            EXPECT_TRUE(caso.lido);
            // The stored message is not used: the case that holds "outra coisa" still gives the
            // standard text for a queued note.
            EXPECT_EQ(f.message, QStringLiteral("Nota está na fila para ser processada"));
            // Holds for the six-digit fraction too: .120000 comes back as 120 milliseconds.
            EXPECT_EQ(f.timestamp, kAgora);
        } catch (const ValueNotSupported &) {
            EXPECT_FALSE(caso.lido);
        }
    }
}

class FeedbackGravado : public test::VendaDbFixture {};

// The history must still open a sale whose column holds something the terminal cannot read.
TEST_F(FeedbackGravado, aColumnThatDoesNotReadGivesASaleWithoutFeedback) {
    (void)runTask(repo->saveVenda("e1", 3, "t1", ptr(balcao({}, 3))));
    const QString bons[] = {com("message", "editada")};
    const QString ruins[] = {com("status", "pending"), com("timestamp", 1740848709120), QStringLiteral("{quebrado"),
                             com("metadata", "x"), QString()};
    for (const QString &texto : bons) {
        // Written straight into the column, past the code that builds a feedback, which is how the
        // unreadable texts further down get in too. There is no WHERE, so every stored sale gets
        // the text.
        c().execute(QStringLiteral("UPDATE venda SET feedback_emissao_fiscal = ?"), {texto});
        const auto venda = VendaComportamentoMapper::fromRow(*runTask(repo->getVendaById(QStringLiteral("venda-b1"))));
        ASSERT_TRUE(venda.feedbackEmissaoFiscal().has_value());
        EXPECT_EQ(venda.feedbackEmissaoFiscal()->reason, ExecutionReason::inQueue);
    }
    for (const QString &texto : ruins) {
        c().execute(QStringLiteral("UPDATE venda SET feedback_emissao_fiscal = ?"), {texto});
        const auto venda = VendaComportamentoMapper::fromRow(*runTask(repo->getVendaById(QStringLiteral("venda-b1"))));
        // A status of "pending" makes fromJsonString throw; here the mapper must still return the
        // sale, with an empty feedback, and not let the error out.
        EXPECT_FALSE(venda.feedbackEmissaoFiscal().has_value()) << texto.toStdString();
    }
}

TEST(FeedbackEmissaoFiscalStruct, absentTextsAndMetadataEqualEmptyOnesAndTheTextFormShowsTheMap) {
    FeedbackEmissaoFiscalStruct::Fields cheio;
    cheio.status = QStringLiteral("PENDING");
    cheio.reason = QStringLiteral("INQUEUE");
    // A null text and an empty object on this side are set against fields never set on the other.
    // Both pairs have to count as equal and, as equality requires, give the same hash.
    cheio.message = QString();
    cheio.metadata = std::make_shared<const Json>(Json::object());
    FeedbackEmissaoFiscalStruct::Fields vazio;
    vazio.status = QStringLiteral("PENDING");
    vazio.reason = QStringLiteral("INQUEUE");
    const FeedbackEmissaoFiscalStruct a(cheio);
    const FeedbackEmissaoFiscalStruct b(vazio);
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.hashCode(), b.hashCode());
    vazio.metadata = std::make_shared<const Json>(Json{{"reason", "x"}});
    EXPECT_FALSE(a == FeedbackEmissaoFiscalStruct(vazio));
    // Metadata goes back to null so that the timestamp is the one difference left.
    vazio.metadata = nullptr;
    vazio.timestamp = kAgora;
    EXPECT_FALSE(a == FeedbackEmissaoFiscalStruct(vazio));
    // Fields that were never set are left out of the text, not shown as null.
    EXPECT_EQ(b.toString(), QStringLiteral("FeedbackEmissaoFiscalStruct({status: PENDING, reason: INQUEUE})"));
}

TEST(ModeloNotaFiscal, fromNumeroKnowsOnlyTheTwoModels) {
    EXPECT_EQ(modeloNotaFiscalFromNumero(55), ModeloNotaFiscal::nfe);
    EXPECT_EQ(modeloNotaFiscalFromNumero(65), ModeloNotaFiscal::nfce);
    EXPECT_EQ(modeloNumero(ModeloNotaFiscal::nfce), 65);
    // 59 is refused with an error that names the number; the helper runs the lambda and returns
    // the text of what it throws.
    EXPECT_EQ(test::vendaErrorMessage([] { (void)modeloNotaFiscalFromNumero(59); }), QStringLiteral("Modelo inválido: 59"));
}

} // namespace
} // namespace pdv
