#pragma once

#include "core/shared/domain/optional.h"
#include "core/venda/enums/tipo_venda.h"
#include "shared/helpers/json_fwd.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace pdv {

class ComplementoLancadoEntity;
struct ImpressoraEntity;
struct OrderPrintingJobRow;
struct ProdutoPrintingRow;
struct ComplementoPrintingData;
struct ObservacaoProdutoPrintingData;

/// A complement sent to the kitchen with a line: the units added since the last print.
struct ComplementoPrintingEntity {
    QString complementoId{};
    QString nome{};
    double quantidade = 0.0;
    QString tipoImpactoPreco{};   // the complement's price impact as stored on it

    /// "complementoId", "nome", "quantidade" (a real), "tipoImpactoPreco".
    [[nodiscard]] Json toJson() const;
    /// All four keys required; "quantidade" any number.
    [[nodiscard]] static ComplementoPrintingEntity fromJson(const Json &json);
    [[nodiscard]] static ComplementoPrintingEntity fromDatabase(const ComplementoPrintingData &row);
    /// The whole launched complement as a receipt shows it: the complement's id, name and price impact.
    [[nodiscard]] static ComplementoPrintingEntity fromComplementoLancado(const ComplementoLancadoEntity &complemento);

    friend bool operator==(const ComplementoPrintingEntity &, const ComplementoPrintingEntity &) = default;
};

/// A note of a line, printed with every ticket of the line.
struct ObservacaoProdutoPrintingEntity {
    QString observacaoId{};
    QString observacao{};

    [[nodiscard]] Json toJson() const;
    [[nodiscard]] static ObservacaoProdutoPrintingEntity fromJson(const Json &json);
    [[nodiscard]] static ObservacaoProdutoPrintingEntity fromDatabase(const ObservacaoProdutoPrintingData &row);

    friend bool operator==(const ObservacaoProdutoPrintingEntity &, const ObservacaoProdutoPrintingEntity &) = default;
};

/// One line of an order-print event. Pending while it has no printer and no answer; once dispatched there
/// is one line per printer, with the printer's answer. A line whose product reached no printer is settled
/// so (no printer, success false) at the save or the dispatch that found none, and is never routed again:
/// a printer given to the product later must not get an order long served.
struct ProdutoPrintingEntity {
    QString produtoLancadoId{};
    QString produtoId{};
    QString nome{};
    std::optional<double> valorUnitario{};
    double quantidade = 0.0;   // sent in this event: a delta, not the line's total
    std::vector<ComplementoPrintingEntity> complementosPrinting{};
    std::vector<ObservacaoProdutoPrintingEntity> observacoesProdutoPrinting{};
    std::optional<bool> success{};
    std::optional<bool> isFicha{};
    std::optional<QString> impressoraNome{};
    std::optional<QString> impressoraId{};

    /// Still to be sent: no printer and no answer yet.
    [[nodiscard]] bool pendente() const { return !impressoraId && !success.has_value(); }
    /// Settled as reaching no printer (see above).
    [[nodiscard]] bool semImpressora() const { return !impressoraId && success == std::optional<bool>(false); }

    /// Every key in its order, null for an empty optional, "quantidade" always a real.
    [[nodiscard]] Json toJson() const;
    /// Missing or null lists are empty; a value of the wrong JSON type fails the read.
    [[nodiscard]] static ProdutoPrintingEntity fromJson(const Json &json);
    [[nodiscard]] static ProdutoPrintingEntity fromDb(const ProdutoPrintingRow &row);
    /// The line as the printer took it: a copy with success, isFicha (the printer's token mode) and the
    /// printer's name and id set.
    [[nodiscard]] static ProdutoPrintingEntity succeeded(const ImpressoraEntity &impressora,
                                                         const ProdutoPrintingEntity &linha);
    /// The same copy, for a printer that didn't take it.
    [[nodiscard]] static ProdutoPrintingEntity failed(const ImpressoraEntity &impressora,
                                                      const ProdutoPrintingEntity &linha);
    /// The line settled as reaching no printer: no printer, success false.
    [[nodiscard]] static ProdutoPrintingEntity withoutPrinter(const ProdutoPrintingEntity &linha);

    friend bool operator==(const ProdutoPrintingEntity &, const ProdutoPrintingEntity &) = default;
};

/// One printing of order tickets for one sale: which lines went out, with which quantities, complements
/// and notes, and, once dispatched, to which printer and whether it took them.
struct OrderPrintingJobEntity {
    /// What copyWith replaces; a field left out keeps its value. A given senha replaces the field with
    /// its content, which may be nothing.
    struct Changes {
        std::optional<QDateTime> dataImpressao{};
        std::optional<std::vector<ProdutoPrintingEntity>> produtosPrintingEntity{};
        std::optional<Optional<QString>> senha{};
    };

    QString id{};
    QString vendaId{};
    std::vector<ProdutoPrintingEntity> produtosPrinting{};
    TipoVenda tipoVenda = TipoVenda::mesa;
    QString codigoVenda{};
    std::optional<QString> senha{};        // the order number; table sales have none
    std::optional<QString> numeroMesa{};   // table sales only
    QString nomeUsuarioPdvResponsavel{};
    std::optional<QString> identificacao{};
    std::optional<QDateTime> dataImpressao{};   // local time; empty until the event is stored
    /// Printed again because a stop may have cut its first print: its tickets carry the reprint mark. Not
    /// stored; set by the print job that runs again.
    bool reimpressao = false;

    [[nodiscard]] OrderPrintingJobEntity copyWith(Changes changes) const;

    /// Every key in its order, null for an empty optional; "dataImpressao" as local time without zone.
    [[nodiscard]] Json toJson() const;
    /// Reads by the JSON form's rules: without "id" the event takes the sale's id; a wrong JSON type
    /// fails the read; a "tipoVenda" other than "mesa" or "balcao" fails with ValueNotSupported "Tipo de
    /// venda inválido"; an unreadable "dataImpressao" is left empty.
    [[nodiscard]] static OrderPrintingJobEntity fromJson(const Json &json);
    [[nodiscard]] static OrderPrintingJobEntity fromRow(const OrderPrintingJobRow &row);

    friend bool operator==(const OrderPrintingJobEntity &, const OrderPrintingJobEntity &) = default;
};

/// "2025-03-14T12:30:05.123": the local date and time with milliseconds and no zone designator.
[[nodiscard]] QString formatDataImpressao(const QDateTime &moment);
/// Reads ISO-8601 text with up to six decimals of the second (kept to the millisecond); without a zone
/// it is local time, with one it is converted to local time. Anything else gives nothing.
[[nodiscard]] std::optional<QDateTime> parseDataImpressao(const QString &text);

} // namespace pdv
