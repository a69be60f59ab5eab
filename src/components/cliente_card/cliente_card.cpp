/*
 * Builds the customer card's content as a list of blocks, each a map with a title, an icon name
 * and its label and value lines. Documents, contact and address come in that order, and a block is
 * added only when a field that guarantees it at least one line is filled. The format functions
 * punctuate CPF, CNPJ and CEP, and leave a value with an unexpected number of digits as it was
 * stored.
 */
#include "components/cliente_card/cliente_card.h"

#include <QVariantMap>

namespace pdv {
namespace {

QString digitsOf(const QString &texto) {
    QString out;
    for (const QChar c : texto) {
        // Only ASCII digits pass; QChar::isDigit would also accept those of other scripts.
        if (c >= u'0' && c <= u'9') out.append(c);
    }
    return out;
}

// Lays the digits into the pattern's '#' places when there are exactly as many; else the text as stored.
QString formatDigits(const QString &texto, const QString &pattern, qsizetype count) {
    const QString digits = digitsOf(texto);
    // Punctuation is ignored in the count: "12345-678" has 8 digits and is laid out again, while
    // "1234-567" has 7 and is returned untouched.
    if (digits.size() != count) return texto;
    QString out;
    qsizetype next = 0;
    // "12345678" in "#####-###" becomes "12345-678". The count must equal the number of '#' in the
    // pattern, or at() would run past the last digit.
    for (const QChar p : pattern) out.append(p == u'#' ? digits.at(next++) : p);
    return out;
}

void addLinha(QVariantList &linhas, const QString &label, const QString &valor) {
    // Empty values leave no line, so callers can pass optional fields unchecked.
    if (valor.isEmpty()) return;
    linhas << QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("valor"), valor}};
}

void addBloco(QVariantList &blocos, const QString &titulo, const QString &icone, const QVariantList &linhas) {
    blocos << QVariantMap{{QStringLiteral("titulo"), titulo}, {QStringLiteral("icone"), icone},
                          {QStringLiteral("linhas"), linhas}};
}

} // namespace

QString clienteCardFormatCpf(const QString &cpf) { return formatDigits(cpf, QStringLiteral("###.###.###-##"), 11); }

QString clienteCardFormatCnpj(const QString &cnpj) {
    return formatDigits(cnpj, QStringLiteral("##.###.###/####-##"), 14);
}

QString clienteCardFormatCep(const QString &cep) { return formatDigits(cep, QStringLiteral("#####-###"), 8); }

QVariantList clienteCardBlocos(const ClienteEntityStruct &cliente) {
    QVariantList blocos;
    if (!cliente.cpf().isEmpty() || !cliente.cnpj().isEmpty()) {
        QVariantList linhas;
        if (!cliente.cpf().isEmpty()) addLinha(linhas, QStringLiteral("CPF"), clienteCardFormatCpf(cliente.cpf()));
        if (!cliente.cnpj().isEmpty()) addLinha(linhas, QStringLiteral("CNPJ"), clienteCardFormatCnpj(cliente.cnpj()));
        addBloco(blocos, QStringLiteral("Documentos"), QStringLiteral("receipt-text-outline"), linhas);
    }
    if (!cliente.telefone().isEmpty() || !cliente.email().isEmpty()) {
        QVariantList linhas;
        addLinha(linhas, QStringLiteral("Telefone"), cliente.telefone());
        addLinha(linhas, QStringLiteral("E-mail"), cliente.email());
        addBloco(blocos, QStringLiteral("Contato"), QStringLiteral("information"), linhas);
    }
    if (cliente.hasEndereco()) {
        const EnderecoEntityStruct &e = cliente.endereco();
        // Number, complement, district or state alone do not open the block; street, city or CEP
        // does.
        if (!e.rua().isEmpty() || !e.cidade().isEmpty() || !e.cep().isEmpty()) {
            QVariantList linhas;
            if (!e.cep().isEmpty()) addLinha(linhas, QStringLiteral("CEP"), clienteCardFormatCep(e.cep()));
            // "Rua A" and "10" give "Rua A, 10". Without a number the street stands alone; without
            // a street the value is empty, so the line is left out and the number is not shown.
            addLinha(linhas, QStringLiteral("Logradouro"),
                     e.numero().isEmpty() || e.rua().isEmpty() ? e.rua() : e.rua() + QStringLiteral(", ") + e.numero());
            addLinha(linhas, QStringLiteral("Complemento"), e.complemento());
            addLinha(linhas, QStringLiteral("Bairro"), e.bairro());
            // The state is shown only after a city, as in "Recife - PE"; alone it gives no line.
            addLinha(linhas, QStringLiteral("Cidade/Estado"),
                     e.estado().isEmpty() || e.cidade().isEmpty() ? e.cidade()
                                                                  : e.cidade() + QStringLiteral(" - ") + e.estado());
            addBloco(blocos, QStringLiteral("Endereço"), QStringLiteral("store"), linhas);
        }
    }
    return blocos;
}

} // namespace pdv
