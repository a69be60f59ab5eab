#pragma once

#include "core/caixa/domain/enums/tipo_retorno_operacao_caixa.h"
#include "core/caixa/domain/vos/operacao_caixa/encerra_operacao_res.h"
#include "core/caixa/domain/vos/operacao_caixa/find_many_operacoes_finalizadas_res.h"
#include "core/caixa/domain/vos/operacao_caixa/movimentacao.h"
#include "core/caixa/domain/vos/operacao_caixa/operacao_caixa.h"

#include <QString>
#include <qcorotask.h>

#include <optional>
#include <vector>

namespace pdv {

/// What the operator is told when no cash operation is open: the terminal has no request that opens one,
/// the first sale does.
[[nodiscard]] QString semOperacaoCaixaMensagem();

/// The terminal's cash register as the back office keeps it; the terminal stores none of it.
class OperacaoCaixaGateway {
public:
    virtual ~OperacaoCaixaGateway() = default;

    /// The open operation of this terminal; nothing when it has none.
    [[nodiscard]] virtual QCoro::Task<std::optional<OperacaoCaixa>> getCurrentOperacao(TipoRetornoOperacaoCaixa tipo) = 0;
    /// Nothing when the back office knows no operation of that id.
    [[nodiscard]] virtual QCoro::Task<std::optional<OperacaoCaixa>> getOperacaoById(QString id,
                                                                                   TipoRetornoOperacaoCaixa tipo) = 0;
    /// The latest closings of this terminal, in the back office's order.
    [[nodiscard]] virtual QCoro::Task<std::vector<FindManyOperacoesFinalizadasRes>> findManyOperacoesFinalizadas() = 0;
    /// Withdrawals and reinforcements of the open operation together, newest first; nothing when the back
    /// office knows no open operation (both lists answered 404).
    [[nodiscard]] virtual QCoro::Task<std::optional<std::vector<Movimentacao>>> listCurrentMovimentacoes() = 0;
    [[nodiscard]] virtual QCoro::Task<> registrySangria(QString descricao, QString realizadoPorId, double valor) = 0;
    [[nodiscard]] virtual QCoro::Task<> registrySuprimento(QString descricao, QString realizadoPorId, double valor) = 0;
    [[nodiscard]] virtual QCoro::Task<EncerraOperacaoRes> encerraCurrentOperacao(QString fechadoPorId,
                                                                                double valorFornecido) = 0;
};

} // namespace pdv
