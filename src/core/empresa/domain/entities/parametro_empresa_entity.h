#pragma once

#include <QString>

#include <optional>

namespace pdv {

/// The company's parameters that the terminal uses: its logo, printed on receipts.
struct ParametroEmpresaEntity {
    qint64 id = 0;
    std::optional<QString> logoBase64{};   // the logo image as Base64 text

    bool operator==(const ParametroEmpresaEntity &) const = default;
};

} // namespace pdv
