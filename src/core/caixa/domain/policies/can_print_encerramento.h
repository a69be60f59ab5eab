#pragma once

namespace pdv {

struct OperacaoCaixa;

/// A closing report needs the closing: an operation still open has nothing to report.
class CanPrintEncerramento {
public:
    /// Without the closing summary: logged, then ValidationDomainError "Erro ao imprimir fechamento".
    static void validate(const OperacaoCaixa &operacao);
};

} // namespace pdv
