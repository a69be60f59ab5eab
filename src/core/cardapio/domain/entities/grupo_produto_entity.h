#pragma once

#include <QDateTime>
#include <QString>

namespace pdv {

class GrupoProdutoEntityStruct;

/// A product group (menu category) with its order, colour and icon.
struct GrupoProdutoEntity {
    QString id{};
    QString nome{};
    bool ativo = false;
    int ordem = 0;
    QString corHex{};   // "#1E88E5" or "1E88E5"
    QString iconName{};
    bool ativoLocal = false;
    QDateTime dataCriacao{};
    QDateTime dataAtualizacao{};

    /// Every field under its own key, dates in local time; the colour goes under "cor", made from corHex.
    /// A corHex that is not hexadecimal throws ValueNotSupported.
    [[nodiscard]] GrupoProdutoEntityStruct toStruct() const;
};

} // namespace pdv
