#pragma once

#include "shared/helpers/json_fwd.h"

#include <QString>

namespace pdv {

/// The back office's answer to a closing: which operation it closed, so its report can be printed.
struct EncerraOperacaoRes {
    QString operacaoCaixaTerminalId{};

    [[nodiscard]] static EncerraOperacaoRes fromJson(const Json &json);
    friend bool operator==(const EncerraOperacaoRes &, const EncerraOperacaoRes &) = default;
};

} // namespace pdv
