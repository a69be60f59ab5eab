#pragma once

#include "core/pessoa/domain/entities/usuario_pdv_entity.h"
#include "core/venda/domain/entities/venda_comportamento.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace pdv {

class Clock;
class VendaDomain;
class VendaEntityStruct;
struct VendaData;
struct VendaRow;

/// The fields both kinds of sale read alike from the screens' record or from a stored row.
struct VendaFieldsComuns {
    QString id;
    QString codigoVenda;
    std::optional<int> numeroVenda;
    std::optional<QString> identificacao;
    std::optional<QString> motivoCancelamento;
    UsuarioPdvEntity abertoPor;
    UsuarioPdvEntity ultimoResponsavel;
    std::optional<UsuarioPdvEntity> canceladoPor;
    QDateTime dataCriacao;
    QDateTime dataUltimaModificacao;
    std::optional<QDateTime> dataFinalizacao;
    std::optional<QDateTime> dataCancelamento;
    std::optional<QDateTime> firstSyncedAt;
    std::optional<QDateTime> finalizacaoSyncedAt;
    VendaComportamento comportamento;

    [[nodiscard]] static VendaFieldsComuns fromStruct(const VendaEntityStruct &venda, const Clock &clock);
    [[nodiscard]] static VendaFieldsComuns fromRow(const VendaRow &row);
};

/// The venda row's columns that every writer fills alike from a sale: everything but the number, the company
/// and terminal, the kind's own columns, valor_final and data_finalizacao, which each writer takes from its own
/// source. Times in the stored UTC form; empty-id placeholders as NULL.
[[nodiscard]] VendaData vendaDataComum(const VendaDomain &venda);

} // namespace pdv
