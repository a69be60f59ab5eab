#pragma once

#include <QString>

namespace pdv {

/// A telephone number kept as entered: neither validated nor normalized.
class Telefone {
public:
    [[nodiscard]] static Telefone create(QString numero) { return Telefone(std::move(numero)); }
    [[nodiscard]] const QString &value() const noexcept { return m_value; }

    friend bool operator==(const Telefone &, const Telefone &) = default;

private:
    explicit Telefone(QString value) : m_value(std::move(value)) {}
    QString m_value;
};

} // namespace pdv
