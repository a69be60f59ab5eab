/*
 * Pins down how CPF and CNPJ text becomes a value object, with tables of inputs and expected
 * results. Typed text goes through create, which cleans it, picks the kind from what is left and
 * then validates, throwing ValidationDomainError. Stored text goes through fromDatabase, which
 * skips validation and so must cope with short, long or empty values. Messages are compared word
 * for word, so rewording one breaks these tests.
 */
#include "core/shared/domain/cnpj.h"
#include "core/shared/domain/cpf.h"
#include "core/shared/domain/documento_cpf_cnpj.h"
#include "core/shared/domain/formatar_cnpj.h"
#include "shared/errors/errors.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

// The refusal text of create, or the empty text when it accepts the input.
QString refusalOf(const QString &input) {
    // An empty result stands for acceptance, so a refusal with an empty message would look like
    // one. Other exception types are not caught here and fail the test.
    try {
        (void)DocumentoCpfCnpj::create(input);
        return {};
    } catch (const ValidationDomainError &e) {
        return e.message();
    }
}

TEST(DocumentoCpfCnpj, createAcceptsValidDocumentsAndNormalizesThem) {
    struct Case {
        const char *input;
        const char *value;
        TipoDocumentoCpfCnpj tipo;
        const char *formatted;
    };
    // Check digits for 123456789: weights 10 down to 2 give 210, remainder 1 modulo 11, so the
    // first digit is 0; weights 11 down to 2 give 255, remainder 2, so the second is 11 - 2 = 9. A
    // CNPJ letter counts as its ASCII code minus 48 (A = 17). In the last row, counting the
    // full-width digit would make twelve characters and turn the CPF into an incomplete CNPJ.
    const Case cases[] = {
        {"123.456.789-09", "12345678909", TipoDocumentoCpfCnpj::cpf, "123.456.789-09"},
        {"  52998224725 ", "52998224725", TipoDocumentoCpfCnpj::cpf, "529.982.247-25"},
        {"11.222.333/0001-81", "11222333000181", TipoDocumentoCpfCnpj::cnpj, "11.222.333/0001-81"},
        {"12.abc.345/01de-35", "12ABC34501DE35", TipoDocumentoCpfCnpj::cnpj, "12.ABC.345/01DE-35"},
        {"12ABC34501DE35", "12ABC34501DE35", TipoDocumentoCpfCnpj::cnpj, "12.ABC.345/01DE-35"},
        // Characters outside ASCII letters and digits are dropped, full-width digits among them.
        {"123\u00e9.456.789-09\uff11", "12345678909", TipoDocumentoCpfCnpj::cpf, "123.456.789-09"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        const DocumentoCpfCnpj doc = DocumentoCpfCnpj::create(QString::fromUtf8(c.input));
        EXPECT_EQ(doc.value(), QString::fromUtf8(c.value));
        EXPECT_EQ(doc.tipo(), c.tipo);
        EXPECT_EQ(doc.formatted(), QString::fromUtf8(c.formatted));
    }
}

TEST(DocumentoCpfCnpj, createRefusesWithTheFirstRuleBroken) {
    struct Case {
        const char *input;
        const char *message;
    };
    // Up to 11 digits without a letter count as a CPF; a letter or a twelfth character makes a
    // CNPJ, so 1234567890 is a short CPF but 1234567890A a short CNPJ. 111.111.111-11 satisfies
    // the check-digit sums (54 and 65 both leave 10, giving 1), so it takes a separate rule on
    // repeated digits to refuse it. Letters in the last two CNPJ places get their own message,
    // ahead of the check-digit one.
    const Case cases[] = {
        {"", "Informe o CPF ou CNPJ"},
        {"   ", "Informe o CPF ou CNPJ"},
        {".-/ ", "Informe o CPF ou CNPJ"},
        {"\u00e9\u00e7\u00e3", "Informe o CPF ou CNPJ"},
        {"123456789012345", "Documento deve conter no máximo 14 caracteres"},
        {"ABCDEFGHIJKLMNO", "Documento deve conter no máximo 14 caracteres"},
        {"1234567890", "CPF incompleto para validar"},
        {"1", "CPF incompleto para validar"},
        {"1234567890A", "CNPJ incompleto para validar"},
        {"A", "CNPJ incompleto para validar"},
        {"123456789012", "CNPJ incompleto para validar"},
        {"1234567890123", "CNPJ incompleto para validar"},
        {"111.111.111-11", "CPF inválido"},
        {"123.456.789-00", "CPF inválido"},
        {"123.456.789-90", "CPF inválido"},
        {"12ABC34501DE3A", "CNPJ deve conter 14 caracteres válidos"},
        {"12ABC34501DEA5", "CNPJ deve conter 14 caracteres válidos"},
        {"11111111111111", "CNPJ inválido"},
        {"AAAAAAAAAAAAAA", "CNPJ deve conter 14 caracteres válidos"},
        {"12ABC34501DE36", "CNPJ inválido"},
        {"12ABC34501DE45", "CNPJ inválido"},
        {"11.222.333/0001-80", "CNPJ inválido"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(refusalOf(QString::fromUtf8(c.input)), QString::fromUtf8(c.message));
    }
}

TEST(DocumentoCpfCnpj, tooLongInputIsRefusedBeforeAnythingElseEvenWhenHuge) {
    EXPECT_EQ(refusalOf(QString(100000, u'9')), QStringLiteral("Documento deve conter no máximo 14 caracteres"));
    // The limit counts characters after the separators are gone: 15 here. A formatted CNPJ has 18
    // characters before cleaning, so a limit on the raw text would refuse it.
    EXPECT_THROW((void)DocumentoCpfCnpj::sanitizeInput(QStringLiteral("1.2.3.4.5.6.7.8.9.0.1.2.3.4.5")),
                 ValidationDomainError);
    EXPECT_EQ(DocumentoCpfCnpj::sanitizeInput(QStringLiteral("ab-12.cd")), QStringLiteral("AB12CD"));
}

TEST(DocumentoCpfCnpj, fromDatabaseTrustsStoredTextAndResolvesTheKind) {
    struct Case {
        const char *stored;
        const char *value;
        TipoDocumentoCpfCnpj tipo;
        const char *formatted;
    };
    // The kind is split as in create, but with no length limit: the 19-digit row is a CNPJ and the
    // empty one a CPF. Incomplete or overlong values come back from formatted without a mask,
    // while 11111111111 is masked although create refuses it.
    const Case cases[] = {
        {"12345678909", "12345678909", TipoDocumentoCpfCnpj::cpf, "123.456.789-09"},
        {"123.456.789-09", "12345678909", TipoDocumentoCpfCnpj::cpf, "123.456.789-09"},
        {"1234567890", "1234567890", TipoDocumentoCpfCnpj::cpf, "1234567890"},
        {"11111111111", "11111111111", TipoDocumentoCpfCnpj::cpf, "111.111.111-11"},
        {"11222333000181", "11222333000181", TipoDocumentoCpfCnpj::cnpj, "11.222.333/0001-81"},
        {"12.abc.345/01de-35", "12ABC34501DE35", TipoDocumentoCpfCnpj::cnpj, "12.ABC.345/01DE-35"},
        {"123456789012", "123456789012", TipoDocumentoCpfCnpj::cnpj, "123456789012"},
        {"1234567890A", "1234567890A", TipoDocumentoCpfCnpj::cnpj, "1234567890A"},
        {"1234567890123456789", "1234567890123456789", TipoDocumentoCpfCnpj::cnpj, "1234567890123456789"},
        {"", "", TipoDocumentoCpfCnpj::cpf, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        const DocumentoCpfCnpj doc = DocumentoCpfCnpj::fromDatabase(QString::fromUtf8(c.stored));
        EXPECT_EQ(doc.value(), QString::fromUtf8(c.value));
        EXPECT_EQ(doc.tipo(), c.tipo);
        EXPECT_EQ(doc.formatted(), QString::fromUtf8(c.formatted));
    }
}

TEST(DocumentoCpfCnpj, theFormattedAndTheNormalizedTextGiveEqualDocuments) {
    const DocumentoCpfCnpj typed = DocumentoCpfCnpj::create(QStringLiteral("123.456.789-09"));
    EXPECT_EQ(typed, DocumentoCpfCnpj::create(QStringLiteral("12345678909")));
    EXPECT_EQ(typed, DocumentoCpfCnpj::fromDatabase(typed.formatted()));
    EXPECT_EQ(typed, DocumentoCpfCnpj::fromDatabase(typed.value()));
    EXPECT_FALSE(typed == DocumentoCpfCnpj::fromDatabase(QStringLiteral("52998224725")));
}

TEST(Cpf, createValidatesItsOwnInput) {
    EXPECT_EQ(Cpf::create(QStringLiteral("529.982.247-25")).value(), QStringLiteral("52998224725"));
    // Drops the Arabic-Indic digit too, which a Unicode-aware digit test would let through.
    EXPECT_EQ(Cpf::normalize(QStringLiteral("a1b2-3\u0663")), QStringLiteral("123"));
    struct Case {
        const char *input;
        const char *message;
    };
    // Eleven zeros also satisfy the check-digit arithmetic, since both sums are 0, so the refusal
    // has to come from the repeated-digit rule.
    const Case cases[] = {
        {"5299822472", "CPF deve conter 11 dígitos"},
        {"529982247251", "CPF deve conter 11 dígitos"},
        {"00000000000", "CPF inválido"},
        {"52998224726", "CPF inválido"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        try {
            (void)Cpf::create(QString::fromUtf8(c.input));
            // Without this an accepted input would pass unnoticed. It is non-fatal, so the
            // remaining rows still run.
            ADD_FAILURE() << "accepted";
        } catch (const ValidationDomainError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
    EXPECT_THROW(Cpf::validate(QStringLiteral("5299822472X")), ValidationDomainError);
}

TEST(Cnpj, createAndFromDatabase) {
    EXPECT_EQ(Cnpj::create(QStringLiteral("12.abc.345/01de-35")).formatted(), QStringLiteral("12.ABC.345/01DE-35"));
    try {
        (void)Cnpj::create(QStringLiteral("12ABC"));
        ADD_FAILURE() << "accepted";
    } catch (const ValidationDomainError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("CNPJ deve conter 14 caracteres"));
    }
    // fromDatabase upper-cases and changes nothing else.
    EXPECT_EQ(Cnpj::fromDatabase(QStringLiteral("12.abc.345/01de-35")).value(), QStringLiteral("12.ABC.345/01DE-35"));
    EXPECT_EQ(Cnpj::fromDatabase(QStringLiteral("12.abc.345/01de-35")).formatted(),
              QStringLiteral("12.ABC.345/01DE-35"));
    // Fourteen characters are not enough for the mask: the last two must be digits.
    EXPECT_EQ(Cnpj::fromDatabase(QStringLiteral("12ABC34501DEAB")).formatted(), QStringLiteral("12ABC34501DEAB"));
    EXPECT_EQ(Cnpj::fromDatabase(QStringLiteral("12abc34501de35")), Cnpj::create(QStringLiteral("12ABC34501DE35")));
}

TEST(FormatarCnpj, formatsFourteenDigitsAndOtherwiseReturnsTheInput) {
    struct Case {
        const char *input;
        const char *output;
    };
    // Only digits count here: 12ABC34501DE35 leaves nine, so it comes back unchanged, whereas
    // DocumentoCpfCnpj::formatted masks it.
    const Case cases[] = {
        {"12.345.678/0001-95", "12.345.678/0001-95"},
        {"12345678000195", "12.345.678/0001-95"},
        {" 12 345 678 0001 95 ", "12.345.678/0001-95"},
        {"12ABC34501DE35", "12ABC34501DE35"},
        {"1234567800019", "1234567800019"},
        {"123456780001950", "123456780001950"},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(formatarCNPJ(QString::fromUtf8(c.input)), QString::fromUtf8(c.output));
    }
}

} // namespace
} // namespace pdv
