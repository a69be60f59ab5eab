/*
 * Turns the register's enums into text, and the status text back into its enum. Each toString adds
 * the type's name in front of enumName, so renaming a value there changes both forms. Only the
 * status is parsed back, and the parser must accept the very strings enumName gives, or a written
 * status could not be read again.
 */
#include "core/caixa/domain/enums/status_operacao_caixa.h"

#include "core/caixa/domain/enums/tipo_movimentacao.h"
#include "core/caixa/domain/enums/tipo_retorno_operacao_caixa.h"
#include "shared/errors/errors.h"

namespace pdv {

QString enumName(StatusOperacaoCaixa status) {
    switch (status) {
    case StatusOperacaoCaixa::aberto: return QStringLiteral("aberto");
    case StatusOperacaoCaixa::fechado: return QStringLiteral("fechado");
    }
    // Reached only by a number cast to the enum that matches no value; toString then gives just
    // "StatusOperacaoCaixa.". Having no default case lets the compiler warn when a new value is
    // left out.
    return {};
}

QString toString(StatusOperacaoCaixa status) { return QStringLiteral("StatusOperacaoCaixa.") + enumName(status); }

StatusOperacaoCaixa getStatusOperacaoFromString(const QString &text) {
    if (text == QLatin1String("aberto")) return StatusOperacaoCaixa::aberto;
    if (text == QLatin1String("fechado")) return StatusOperacaoCaixa::fechado;
    throw ValueNotSupported(QStringLiteral("Status operação caixa não suportado"));
}

QString enumName(TipoRetornoOperacaoCaixa tipo) {
    switch (tipo) {
    case TipoRetornoOperacaoCaixa::detalhado: return QStringLiteral("detalhado");
    }
    return {};
}

QString toString(TipoRetornoOperacaoCaixa tipo) { return QStringLiteral("TipoRetornoOperacaoCaixa.") + enumName(tipo); }

QString enumName(TipoMovimentacao tipo) {
    switch (tipo) {
    case TipoMovimentacao::sangria: return QStringLiteral("sangria");
    case TipoMovimentacao::suprimento: return QStringLiteral("suprimento");
    }
    return {};
}

QString toString(TipoMovimentacao tipo) { return QStringLiteral("TipoMovimentacao.") + enumName(tipo); }

} // namespace pdv
