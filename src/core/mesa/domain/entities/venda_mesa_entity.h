#pragma once

#include "core/mesa/application/enums/status_mesa.h"
#include "core/shared/domain/optional.h"
#include "core/venda/domain/ports/venda_domain.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace pdv {

/// A sale served at a table, stored locally or, with table sharing on, on the table-sharing server.
/// Open tables are stored with sale number 0; the real number comes when the table is closed or
/// cancelled. Immutable; every copy is modified now.
class VendaMesaEntity final : public VendaDomain {
public:
    /// Every field, as storage, the table-sharing server and the screens' records carry them.
    struct Fields {
        QString id{};
        QString numeroMesa{};   // as typed
        QString codigoVenda{};
        std::optional<int> numeroVenda{};
        bool vendaCompartilhada = false;   // stored on the table-sharing server
        StatusMesa status = StatusMesa::aberta;
        VendaComportamento comportamento{};
        UsuarioPdvEntity ultimoResponsavel{};
        std::optional<QString> identificacao{};
        std::optional<UsuarioPdvEntity> canceladoPor{};
        std::optional<QString> motivoCancelamento{};
        UsuarioPdvEntity abertoPor{};
        QDateTime dataCriacao{};
        QDateTime dataUltimaModificacao{};
        std::optional<QDateTime> dataCancelamento{};
        std::optional<QDateTime> dataFinalizacao{};
        std::optional<QDateTime> firstSyncedAt{};        // only ever read from storage
        std::optional<QDateTime> finalizacaoSyncedAt{};  // only ever read from storage
    };

    /// What copyWith replaces. A plain field left out keeps its value; a given Optional replaces its
    /// field with its content, which may be nothing.
    struct Changes {
        std::optional<UsuarioPdvEntity> canceladoPor{};
        std::optional<VendaComportamento> comportamento{};
        std::optional<QDateTime> dataCancelamento{};
        std::optional<QDateTime> dataFinalizacao{};
        std::optional<int> numeroVenda{};
        std::optional<StatusMesa> status{};
        std::optional<Optional<QString>> identificacao{};
        std::optional<Optional<QString>> motivoCancelamento{};
    };

    /// A new open table opened now by `usuario`, with a new id and sale code, the given lines and
    /// payments and nothing else. The table number must be plain integer or decimal notation once
    /// trimmed ("12", "12.5"), otherwise "Valor inválido para número da mesa"; it is kept as typed.
    [[nodiscard]] static VendaMesaEntity create(const Clock &clock, bool vendaCompartilhada, QString numeroMesa,
                                                std::vector<ProdutoLancadoEntity> produtosLancados,
                                                RegistroPagamentosEntity registroPagamentos, UsuarioPdvEntity usuario);
    /// A table sale as stored or received, unchecked. A status text is read with getStatusMesaFromString.
    [[nodiscard]] static VendaMesaEntity load(Fields fields) { return VendaMesaEntity(std::move(fields)); }

    /// Modified now.
    [[nodiscard]] VendaMesaEntity copyWith(const Clock &clock, Changes changes) const;

    /// The empty text clears the identification; any other replaces it.
    [[nodiscard]] VendaMesaEntity setIdentificacao(const Clock &clock, const QString &identificacao) const;
    /// Closed now under the given sale number.
    [[nodiscard]] VendaMesaEntity finalizeVenda(const Clock &clock, int numeroVenda) const;
    /// Cancelled now by `usuario` under the given sale number; an absent reason clears a reason set before.
    [[nodiscard]] VendaMesaEntity cancelVenda(const Clock &clock, const UsuarioPdvEntity &usuario, int numeroVenda,
                                              std::optional<QString> motivo = std::nullopt) const;

    [[nodiscard]] const QString &numeroMesa() const noexcept { return m_f.numeroMesa; }
    [[nodiscard]] bool vendaCompartilhada() const noexcept { return m_f.vendaCompartilhada; }
    [[nodiscard]] StatusMesa status() const noexcept { return m_f.status; }

    [[nodiscard]] const QString &id() const override { return m_f.id; }
    [[nodiscard]] TipoVenda tipoVenda() const override { return TipoVenda::mesa; }
    [[nodiscard]] std::optional<int> numeroVenda() const override { return m_f.numeroVenda; }
    [[nodiscard]] const QString &codigoVenda() const override { return m_f.codigoVenda; }
    [[nodiscard]] const std::optional<QString> &identificacao() const override { return m_f.identificacao; }
    [[nodiscard]] const UsuarioPdvEntity &ultimoResponsavel() const override { return m_f.ultimoResponsavel; }
    [[nodiscard]] const UsuarioPdvEntity &abertoPor() const override { return m_f.abertoPor; }
    [[nodiscard]] const std::optional<UsuarioPdvEntity> &canceladoPor() const override { return m_f.canceladoPor; }
    [[nodiscard]] const std::optional<QString> &motivoCancelamento() const override { return m_f.motivoCancelamento; }
    [[nodiscard]] const QDateTime &dataCriacao() const override { return m_f.dataCriacao; }
    [[nodiscard]] const QDateTime &dataUltimaModificacao() const override { return m_f.dataUltimaModificacao; }
    [[nodiscard]] const std::optional<QDateTime> &dataCancelamento() const override { return m_f.dataCancelamento; }
    [[nodiscard]] const std::optional<QDateTime> &dataFinalizacao() const override { return m_f.dataFinalizacao; }
    [[nodiscard]] const std::optional<QDateTime> &firstSyncedAt() const override { return m_f.firstSyncedAt; }
    [[nodiscard]] const std::optional<QDateTime> &finalizacaoSyncedAt() const override {
        return m_f.finalizacaoSyncedAt;
    }
    [[nodiscard]] const VendaComportamento &comportamento() const override { return m_f.comportamento; }

protected:
    [[nodiscard]] VendaPtr withComportamento(const Clock &clock, VendaComportamento comportamento) const override;

private:
    explicit VendaMesaEntity(Fields fields) : m_f(std::move(fields)) {}

    Fields m_f;
};

} // namespace pdv
