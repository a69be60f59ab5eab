#pragma once

#include <QString>

namespace pdv {

/// The card brand of a payment, known here by its two-character code of the NFC-e brand table.
/// The table of brands and the lookups from codes and acquirer texts come with the payment domain.
class BandeiraCartao {
public:
    explicit BandeiraCartao(QString codigo) : m_codigo(std::move(codigo)) {}
    [[nodiscard]] const QString &codigo() const noexcept { return m_codigo; }

    friend bool operator==(const BandeiraCartao &, const BandeiraCartao &) = default;

private:
    QString m_codigo;
};

} // namespace pdv
