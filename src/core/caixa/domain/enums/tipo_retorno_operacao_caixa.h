#pragma once

#include <QString>

namespace pdv {

/// How much of an operation the back office answers; the terminal always asks for the whole of it.
enum class TipoRetornoOperacaoCaixa { detalhado };

/// The query value ("detalhado").
[[nodiscard]] QString enumName(TipoRetornoOperacaoCaixa tipo);
/// "TipoRetornoOperacaoCaixa.detalhado".
[[nodiscard]] QString toString(TipoRetornoOperacaoCaixa tipo);

} // namespace pdv
