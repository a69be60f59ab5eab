#pragma once

#include "core/mesa/application/enums/status_mesa.h"
#include "core/shared/domain/optional.h"
#include "core/venda/domain/entities/venda_com_campos.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace pdv {

/// Every field of a table sale, as storage, the table-sharing server and the screens' records carry them.
struct VendaMesaFields {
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

/// A sale served at a table, stored locally or, with table sharing on, on the table-sharing server.
/// Open tables are stored with sale number 0; the real number comes when the table is closed or
/// cancelled. Immutable; every copy is modified now.
class VendaMesaEntity final : public VendaComCampos<VendaMesaFields> {
public:
    using Fields = VendaMesaFields;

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
    /// trimmed ("12", "12.5") and at most 32 characters, otherwise "Valor inválido para número da mesa"; it
    /// is kept as typed.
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

    [[nodiscard]] TipoVenda tipoVenda() const override { return TipoVenda::mesa; }

protected:
    [[nodiscard]] VendaPtr withComportamento(const Clock &clock, VendaComportamento comportamento) const override;

private:
    explicit VendaMesaEntity(Fields fields) : VendaComCampos(std::move(fields)) {}
};

} // namespace pdv
