#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace pdv {

class ComplementoEntityStruct;

/// A complement of the menu, chosen for a product through one of its complement groups.
struct ComplementoProdutoEntity {
    QString id{};
    QString nome{};
    std::optional<QString> descricao{};
    double valor = 0.0;
    QString tipoImpactoPreco{};   // "nenhum", "aumenta" or "diminui"
    bool ativo = false;
    QDateTime dataCriacao{};
    QDateTime dataAtualizacao{};
    std::optional<QDateTime> dataExclusao{};

    /// Every field under its own key, dates in local time; absent ones stay absent.
    [[nodiscard]] ComplementoEntityStruct toStruct() const;
    /// Absent fields take their empty values and dataExclusao is taken as it is; a struct without
    /// dataCriacao or dataAtualizacao throws MissingFieldError.
    [[nodiscard]] static ComplementoProdutoEntity fromStruct(const ComplementoEntityStruct &complemento);
};

} // namespace pdv
