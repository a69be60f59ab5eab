/*
 * Turns the interest bearer into its stored text and back; the match is case-sensitive, and text
 * it doesn't know falls to JurosCliente instead of throwing.
 */
#include "core/pagamento/domain/tipo_parcelamento.h"

namespace pdv {

QString storedText(TipoParcelamento tipo) {
    return tipo == TipoParcelamento::JurosVendedor ? QStringLiteral("jurosVendedor") : QStringLiteral("jurosCliente");
}

TipoParcelamento tipoParcelamentoFromText(const QString &text) {
    return text == QLatin1String("jurosVendedor") ? TipoParcelamento::JurosVendedor : TipoParcelamento::JurosCliente;
}

} // namespace pdv
