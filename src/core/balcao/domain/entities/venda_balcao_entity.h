#pragma once

#include "core/shared/domain/optional.h"
#include "core/venda/domain/entities/venda_com_campos.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace pdv {

/// Every field of a counter sale, as storage and the screens' records carry them.
struct VendaBalcaoFields {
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

/// A sale at the counter, always stored locally. It is open while it has neither a closing nor a
/// cancellation time. Its sale number comes when it is first stored and never changes after that.
/// Immutable; every copy is modified now.
class VendaBalcaoEntity final : public VendaComCampos<VendaBalcaoFields> {
public:
    using Fields = VendaBalcaoFields;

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

    [[nodiscard]] TipoVenda tipoVenda() const override { return TipoVenda::balcao; }

protected:
    [[nodiscard]] VendaPtr withComportamento(const Clock &clock, VendaComportamento comportamento) const override;

private:
    explicit VendaBalcaoEntity(Fields fields) : VendaComCampos(std::move(fields)) {}
};

} // namespace pdv
