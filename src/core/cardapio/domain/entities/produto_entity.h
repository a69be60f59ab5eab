#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace pdv {

class ProdutoEntityStruct;

/// A menu product as the registry holds it; a launched line keeps the one it was launched with.
struct ProdutoEntity {
    QString id{};
    QString nome{};
    int codigoProduto = 0;
    std::optional<QString> codigoEan{};
    bool ativo = false;
    std::optional<QString> descricao{};
    double valor = 0.0;   // unit price
    int ordem = 0;
    QString unidadeMedida{};
    bool ativoLocal = false;
    bool incideTaxa = false;   // the sale's fees count it
    bool favorito = false;
    bool abreComplementos = false;
    bool permiteDesconto = false;
    bool permiteAcrescimo = false;
    bool permiteAlterarPreco = false;
    QString nomeGrupo{};
    QString grupoProdutoId{};
    QDateTime dataCriacao{};
    QDateTime dataAtualizacao{};

    /// Every field under its own key, dates in local time; an absent EAN or description stays absent.
    [[nodiscard]] ProdutoEntityStruct toStruct() const;
    /// Absent fields take their empty values (an absent EAN or description becomes the empty text); a
    /// struct without dataCriacao or dataAtualizacao throws MissingFieldError.
    [[nodiscard]] static ProdutoEntity fromStruct(const ProdutoEntityStruct &produto);
};

} // namespace pdv
