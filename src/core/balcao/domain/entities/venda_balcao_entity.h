#pragma once

#include "core/shared/domain/optional.h"
#include "core/venda/domain/ports/venda_domain.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace pdv {

/// A sale at the counter, always stored locally. It is open while it has neither a closing nor a
/// cancellation time. Its sale number comes when it is first stored and never changes after that.
/// Immutable; every copy is modified now.
class VendaBalcaoEntity final : public VendaDomain {
public:
    /// Every field, as storage and the screens' records carry them.
    struct Fields {
        QString id{};
        std::optional<int> numeroVenda{};
        QString codigoVenda{};
        std::optional<QString> senha{};   // the order number, given at closing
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
    /// field with its content, which may be nothing. There is no sale number here: see the class.
    struct Changes {
        std::optional<UsuarioPdvEntity> canceladoPor{};
        std::optional<VendaComportamento> comportamento{};
        std::optional<QDateTime> dataCancelamento{};
        std::optional<QDateTime> dataFinalizacao{};
        std::optional<QString> identificacao{};
        std::optional<QString> senha{};
        std::optional<Optional<QString>> motivoCancelamento{};
    };

    /// A new counter sale opened now by `usuario`, with a new id and sale code, the given lines and
    /// payments and nothing else.
    [[nodiscard]] static VendaBalcaoEntity create(const Clock &clock, std::vector<ProdutoLancadoEntity> produtosLancados,
                                                  RegistroPagamentosEntity registroPagamentos,
                                                  UsuarioPdvEntity usuario);
    /// A counter sale as stored, unchecked.
    [[nodiscard]] static VendaBalcaoEntity load(Fields fields) { return VendaBalcaoEntity(std::move(fields)); }

    /// Modified now.
    [[nodiscard]] VendaBalcaoEntity copyWith(const Clock &clock, Changes changes) const;

    /// The text replaces the identification as it is, the empty text included.
    [[nodiscard]] VendaBalcaoEntity setIdentificacao(const Clock &clock, const QString &identificacao) const;
    /// Closed now; the sale number stays.
    [[nodiscard]] VendaBalcaoEntity finalizeVenda(const Clock &clock) const;
    /// Cancelled now by `usuario`; an absent reason clears a reason set before. The sale number stays.
    [[nodiscard]] VendaBalcaoEntity cancelVenda(const Clock &clock, const UsuarioPdvEntity &usuario,
                                                std::optional<QString> motivo = std::nullopt) const;

    [[nodiscard]] const std::optional<QString> &senha() const noexcept { return m_f.senha; }

    [[nodiscard]] const QString &id() const override { return m_f.id; }
    [[nodiscard]] TipoVenda tipoVenda() const override { return TipoVenda::balcao; }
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
    explicit VendaBalcaoEntity(Fields fields) : m_f(std::move(fields)) {}

    Fields m_f;
};

} // namespace pdv
