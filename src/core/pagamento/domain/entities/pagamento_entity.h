#pragma once

#include "core/pagamento/domain/adquirente.h"
#include "core/pagamento/domain/bandeira_cartao.h"
#include "core/pagamento/domain/entities/meio_pagamento_entity.h"
#include "core/pagamento/domain/tipo_integracao_pagamento.h"
#include "core/pessoa/domain/entities/usuario_pdv_entity.h"
#include "core/venda/domain/value_objects/sale_value.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace pdv {

class Clock;
class PagamentoEntityStruct;

/// One payment of a sale, with what the acquirer's terminal reported for it. Immutable: cancelling or
/// sending it to the terminal gives a new value.
class PagamentoEntity {
public:
    /// Every field, as storage and the screens' records carry them.
    struct Data {
        QString id{};
        SaleValue valor{};
        UsuarioPdvEntity realizadoPor{};
        MeioPagamentoEntity meioPagamento{};
        bool cancelado = false;
        std::optional<UsuarioPdvEntity> canceladoPor{};
        std::optional<QString> codigoAutorizacao{};
        std::optional<QString> cnpjAdquirente{};
        std::optional<TipoIntegracaoPagamento> tipoIntegracao{};
        std::optional<BandeiraCartao> bandeiraCartao{};
        bool isTefUsed = false;
        std::optional<bool> isTefConfirmed{};
        std::optional<QString> tefIdentifier{};
        std::optional<Adquirente> tefAdquirente{};
        QDateTime dataCriacao{};   // UTC for a new payment
        std::optional<QDateTime> dataCancelamento{};
    };

    explicit PagamentoEntity(Data data) : m_d(std::move(data)) {}

    /// A new payment of `valor` rounded to cents, taken now by `realizadoPor`. A negative amount fails
    /// with "O valor da venda não pode ser negativo", NaN or an infinity with "Valor inválido".
    [[nodiscard]] static PagamentoEntity create(const Clock &clock, MeioPagamentoEntity meioPagamento,
                                                UsuarioPdvEntity realizadoPor, double valor);

    /// Cancelled now by `usuario`; a payment already cancelled fails with "Pagamento já está cancelado".
    [[nodiscard]] PagamentoEntity cancelPagamento(const Clock &clock, UsuarioPdvEntity usuario) const;
    /// Sent to the acquirer's terminal: TEF used, not confirmed until the terminal says so.
    [[nodiscard]] PagamentoEntity convertToTef(QString tefIdentifier, Adquirente adquirente) const;

    /// Dates in local time; the cancelling user, the acquirer, the integration type and the brand only
    /// when present.
    [[nodiscard]] PagamentoEntityStruct toStruct() const;

    [[nodiscard]] const QString &id() const noexcept { return m_d.id; }
    [[nodiscard]] const SaleValue &valor() const noexcept { return m_d.valor; }
    [[nodiscard]] const UsuarioPdvEntity &realizadoPor() const noexcept { return m_d.realizadoPor; }
    [[nodiscard]] const MeioPagamentoEntity &meioPagamento() const noexcept { return m_d.meioPagamento; }
    [[nodiscard]] bool cancelado() const noexcept { return m_d.cancelado; }
    [[nodiscard]] const std::optional<UsuarioPdvEntity> &canceladoPor() const noexcept { return m_d.canceladoPor; }
    [[nodiscard]] const std::optional<QString> &codigoAutorizacao() const noexcept { return m_d.codigoAutorizacao; }
    [[nodiscard]] const std::optional<QString> &cnpjAdquirente() const noexcept { return m_d.cnpjAdquirente; }
    [[nodiscard]] std::optional<TipoIntegracaoPagamento> tipoIntegracao() const noexcept { return m_d.tipoIntegracao; }
    [[nodiscard]] const std::optional<BandeiraCartao> &bandeiraCartao() const noexcept { return m_d.bandeiraCartao; }
    [[nodiscard]] bool isTefUsed() const noexcept { return m_d.isTefUsed; }
    [[nodiscard]] std::optional<bool> isTefConfirmed() const noexcept { return m_d.isTefConfirmed; }
    [[nodiscard]] const std::optional<QString> &tefIdentifier() const noexcept { return m_d.tefIdentifier; }
    [[nodiscard]] std::optional<Adquirente> tefAdquirente() const noexcept { return m_d.tefAdquirente; }
    [[nodiscard]] const QDateTime &dataCriacao() const noexcept { return m_d.dataCriacao; }
    [[nodiscard]] const std::optional<QDateTime> &dataCancelamento() const noexcept { return m_d.dataCancelamento; }

private:
    Data m_d;
};

} // namespace pdv
