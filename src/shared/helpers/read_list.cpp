/*
 * Builds the Portuguese sentences about rows that could not be read. A table gives each kind its
 * singular, plural and gender, and both sentence builders take the noun and the matching endings
 * from it, so a new kind needs only a new entry there.
 */
#include "shared/helpers/read_list.h"

namespace pdv {

namespace {

struct Noun {
    const char16_t *singular;
    const char16_t *plural;
    bool feminine;
};

Noun nounOf(OmittedRows kind) {
    switch (kind) {
    case OmittedRows::Produto: return {u"produto", u"produtos", false};
    case OmittedRows::GrupoProdutos: return {u"grupo", u"grupos", false};
    case OmittedRows::Complemento: return {u"complemento", u"complementos", false};
    case OmittedRows::GrupoComplementos: return {u"grupo de complementos", u"grupos de complementos", false};
    case OmittedRows::Impressora: return {u"impressora", u"impressoras", true};
    case OmittedRows::Cliente: return {u"cliente", u"clientes", false};
    case OmittedRows::UsuarioPdv: return {u"usuário", u"usuários", false};
    case OmittedRows::MeioPagamento: return {u"meio de pagamento", u"meios de pagamento", false};
    case OmittedRows::Venda: return {u"venda", u"vendas", true};
    case OmittedRows::Impressao: return {u"impressão", u"impressões", true};
    case OmittedRows::Reimpressao: return {u"reimpressão", u"reimpressões", true};
    }
    // A value outside the enum still gets a usable sentence, with the general masculine noun.
    return {u"registro", u"registros", false};
}

} // namespace

QString omittedRowsLine(int count, OmittedRows kind) {
    if (count <= 0) return {};
    const Noun noun = nounOf(kind);
    // This one letter makes the participles agree with the noun: "lid" + "a" for impressora, "lid"
    // + "o" for produto.
    const QString genero = noun.feminine ? QStringLiteral("a") : QStringLiteral("o");
    if (count == 1) {
        return QStringLiteral("1 %1 não pôde ser lid%2 e foi omitid%2.").arg(QString::fromUtf16(noun.singular), genero);
    }
    // The plural "s" is part of the template: 2 with Venda gives "2 vendas não puderam ser lidas e
    // foram omitidas."
    return QStringLiteral("%1 %2 não puderam ser lid%3s e foram omitid%3s.")
        .arg(QString::number(count), QString::fromUtf16(noun.plural), genero);
}

QString unreadableRecordText(OmittedRows kind, const QString &which) {
    const Noun noun = nounOf(kind);
    const QString genero = noun.feminine ? QStringLiteral("a") : QStringLiteral("o");
    QString sujeito = (noun.feminine ? QStringLiteral("A ") : QStringLiteral("O ")) + QString::fromUtf16(noun.singular);
    if (!which.isEmpty()) sujeito += u' ' + which;
    // Both arguments go into one arg() call, which replaces the markers in a single pass: a "%2"
    // inside `which` is kept as text, where chained calls would replace it.
    return QStringLiteral("%1 não pôde ser lid%2: há um dado inválido no seu registro.").arg(sujeito, genero);
}

} // namespace pdv
