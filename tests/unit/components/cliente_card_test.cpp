// The client card's texts: the documents and postal code laid out only at their full count of digits,
// and which blocks and rows show for what the client has.
#include "components/cliente_card/cliente_card.h"

#include <QVariantMap>
#include <gtest/gtest.h>

namespace pdv::test::cliente_card {
namespace {

// Both the formatters and the builder of the card's blocks are checked here against tables of
// stored and shown text. A formatter either lays the text out or hands it back as stored: eleven
// digits get the CPF layout, ten come back untouched, and text that already has its punctuation
// stays the same. The builder's nested lists are flattened into one string by a helper, where the
// formatted documents appear again as row values. No blocks flatten to an empty string, so an
// expected "" there means that the card shows nothing.
TEST(ClienteCardFormat, layoutsOnlyAFullCountOfDigits) {
    struct Caso {
        // Each row carries its own formatter, so one loop serves all three.
        QString (*format)(const QString &);
        const char *stored;
        const char *shown;
    };
    // The CNPJ with letters holds nine digits, short of fourteen, and comes back whole instead of
    // losing its letters.
    const Caso casos[] = {
        {clienteCardFormatCpf, "52998224725", "529.982.247-25"},
        {clienteCardFormatCpf, "529.982.247-25", "529.982.247-25"},
        {clienteCardFormatCpf, "5299822472", "5299822472"},
        {clienteCardFormatCpf, "", ""},
        {clienteCardFormatCnpj, "11222333000181", "11.222.333/0001-81"},
        {clienteCardFormatCnpj, "11.222.333/0001-81", "11.222.333/0001-81"},
        {clienteCardFormatCnpj, "12.ABC.345/01DE-35", "12.ABC.345/01DE-35"},
        {clienteCardFormatCep, "80000000", "80000-000"},
        {clienteCardFormatCep, "80000-000", "80000-000"},
        {clienteCardFormatCep, "8000000", "8000000"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.stored);
        EXPECT_EQ(caso.format(QString::fromUtf8(caso.stored)), QString::fromUtf8(caso.shown));
    }
}

// "Titulo: Label=valor; Label=valor | Titulo: …", to compare whole cards at a glance.
QString describe(const QVariantList &blocos) {
    QStringList out;
    for (const QVariant &b : blocos) {
        // A value of another type turns into an empty map and a missing key into empty text, so a
        // renamed key shows up as a mismatch in the compared string and not as a crash.
        const QVariantMap bloco = b.toMap();
        QStringList linhas;
        for (const QVariant &l : bloco.value(QStringLiteral("linhas")).toList()) {
            const QVariantMap linha = l.toMap();
            linhas << linha.value(QStringLiteral("label")).toString() + u'=' + linha.value(QStringLiteral("valor")).toString();
        }
        out << bloco.value(QStringLiteral("titulo")).toString() + QStringLiteral(": ") + linhas.join(QStringLiteral("; "));
    }
    return out.join(QStringLiteral(" | "));
}

// Comparing the whole card as text makes an extra block, a missing row or a changed order fail the
// case.
TEST(ClienteCardBlocos, showOnlyWhatTheClientHas) {
    struct Caso {
        const char *nome;
        ClienteEntityStruct::Fields cliente;
        // None means that the client's address field is left unset, which differs from an address
        // with few fields filled.
        std::optional<EnderecoEntityStruct::Fields> endereco;
        const char *esperado;
    };
    // A neighbourhood alone does not bring up the address block, but it is listed once there is a
    // postal code. Joined values drop their separator with the missing half: "Rua XV, 10" becomes
    // "Rua XV" and "Curitiba - PR" becomes "Curitiba".
    const Caso casos[] = {
        {"só o nome", {.nome = QStringLiteral("Ana")}, std::nullopt, ""},
        {"documentos e contato",
         {.nome = QStringLiteral("Ana"), .telefone = QStringLiteral("(41) 99999-0000"), .email = QStringLiteral("a@b.com"),
          .cpf = QStringLiteral("52998224725"), .cnpj = QStringLiteral("11222333000181")},
         std::nullopt,
         "Documentos: CPF=529.982.247-25; CNPJ=11.222.333/0001-81 | Contato: Telefone=(41) 99999-0000; E-mail=a@b.com"},
        {"endereço só com bairro", {.nome = QStringLiteral("Ana")}, EnderecoEntityStruct::Fields{.bairro = QStringLiteral("Centro")},
         ""},
        {"cep e bairro", {.nome = QStringLiteral("Ana")},
         EnderecoEntityStruct::Fields{.bairro = QStringLiteral("Centro"), .cep = QStringLiteral("80000000")},
         "Endereço: CEP=80000-000; Bairro=Centro"},
        {"endereço completo", {.nome = QStringLiteral("Ana")},
         EnderecoEntityStruct::Fields{.rua = QStringLiteral("Rua XV"), .numero = QStringLiteral("10"),
                                      .bairro = QStringLiteral("Centro"), .cidade = QStringLiteral("Curitiba"),
                                      .estado = QStringLiteral("PR"), .cep = QStringLiteral("80000-000"),
                                      .complemento = QStringLiteral("ap 2")},
         "Endereço: CEP=80000-000; Logradouro=Rua XV, 10; Complemento=ap 2; Bairro=Centro; Cidade/Estado=Curitiba - PR"},
        {"sem número nem estado", {.nome = QStringLiteral("Ana")},
         EnderecoEntityStruct::Fields{.rua = QStringLiteral("Rua XV"), .cidade = QStringLiteral("Curitiba")},
         "Endereço: Logradouro=Rua XV; Cidade/Estado=Curitiba"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A copy, since the table is const and the address has still to be put in.
        ClienteEntityStruct::Fields f = caso.cliente;
        if (caso.endereco) f.endereco = EnderecoEntityStruct(*caso.endereco);
        EXPECT_EQ(describe(clienteCardBlocos(ClienteEntityStruct(f))), QString::fromUtf8(caso.esperado));
    }
}

} // namespace
} // namespace pdv::test::cliente_card
