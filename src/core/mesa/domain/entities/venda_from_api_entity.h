#pragma once

#include "database/local_db/schema/complemento_lancado.h"
#include "database/local_db/schema/produto_lancado.h"
#include "database/local_db/schema/taxa_lancada.h"
#include "database/local_db/schema/venda.h"
#include "database/local_db/schema/venda_pagamento.h"
#include "shared/helpers/json_fwd.h"

#include <QString>
#include <QStringList>

#include <vector>

// The shared-sale document is read strictly: a missing required key, a value of another type, a list that
// is not an array, a fraction in an integer field, an amount or quantity outside the sale's bounds or a kind
// the terminal doesn't know refuses the whole document with InvalidDocumentError, whose message names where
// the value stands ("Valor inválido em produtosLancados[0].quantidade"). Names are read cut to 500
// characters and notes to 2,000 (see outside_text.h).

namespace pdv {

/// A complement in the shared-sale document: its row and the menu complement it names.
struct ComplementoLancadoFromApi {
    ComplementoLancadoData complementoLancado;
    QString complementoId;

    /// The row's ten keys, "complementoId" written from the wrapper in the row's position.
    [[nodiscard]] Json toJson() const;
    /// onde: where it stands in the document, for the message of a refusal.
    [[nodiscard]] static ComplementoLancadoFromApi fromJson(const Json &json, const QString &onde = {});
    bool operator==(const ComplementoLancadoFromApi &) const = default;
};

/// A note in the shared-sale document.
struct ObservacaoLancadaFromApi {
    ObservacaoLancadaData observacaoLancada;

    [[nodiscard]] Json toJson() const;
    [[nodiscard]] static ObservacaoLancadaFromApi fromJson(const Json &json, const QString &onde = {});
    bool operator==(const ObservacaoLancadaFromApi &) const = default;
};

/// A line in the shared-sale document, with its complements and notes.
struct ProdutoLancadoFromApi {
    ProdutoLancadoData produtoLancado;
    std::vector<ComplementoLancadoFromApi> complementos;
    std::vector<ObservacaoLancadaFromApi> observacoesLancadas;

    /// The row's keys, then "complementos" and "observacoesLancadas".
    [[nodiscard]] Json toJson() const;
    /// "observacoesLancadas" missing or null reads as no notes, "valorUnitarioOriginal" missing or null as
    /// "valorUnitario", "incidiuTaxa" missing or null as true.
    [[nodiscard]] static ProdutoLancadoFromApi fromJson(const Json &json, const QString &onde = {});
    bool operator==(const ProdutoLancadoFromApi &) const = default;
};

/// A shared table's sale as the table-sharing server keeps it: the sale row with every line, payment and
/// fee, removed and cancelled ones included.
struct VendaFromApiEntity {
    VendaData venda;
    std::vector<ProdutoLancadoFromApi> produtosLancados;
    std::vector<PagamentoData> pagamentos;
    std::vector<TaxaLancadaData> taxasLancadas;

    /// The sale row's keys in column order, nothing as null, then "produtosLancados", "pagamentos" and
    /// "taxasLancadas".
    [[nodiscard]] Json toJson() const;
    /// "taxasLancadas" missing or null reads as no fees; keys that are not listed are ignored.
    [[nodiscard]] static VendaFromApiEntity fromJson(const Json &json);

    /// The product of each line, in line order.
    [[nodiscard]] QStringList getProdutosIds() const;
    /// The menu complement of each complement, line by line.
    [[nodiscard]] QStringList getComplementosIds() const;
    /// The means of each payment, in payment order.
    [[nodiscard]] QStringList getMeiosPagamentoIds() const;
    /// Every terminal user the document names: the sale's opener, canceller and last responsible, then each
    /// line's launcher and remover, each payment's taker and canceller, each fee's launcher and remover.
    /// Missing ids are dropped, repeats kept.
    [[nodiscard]] QStringList getAllUsuariosPdvsIds() const;

    bool operator==(const VendaFromApiEntity &) const = default;
};

} // namespace pdv
