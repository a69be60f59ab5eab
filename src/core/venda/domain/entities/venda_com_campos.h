#pragma once

#include "core/venda/domain/ports/venda_domain.h"
#include "shared/async/clock.h"
#include "shared/helpers/generate_uppercase_code.h"

#include <QUuid>

#include <utility>
#include <vector>

namespace pdv {

/// What both kinds of sale answer alike, over the kind's own field record: the record names every common
/// field as VendaDomain does, so the accessors and the opening of a new sale are written once.
template <class Campos>
class VendaComCampos : public VendaDomain {
public:
    [[nodiscard]] const QString &id() const override { return m_f.id; }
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
    explicit VendaComCampos(Campos campos) : m_f(std::move(campos)) {}

    /// A new sale opened now by `usuario`: a new id and 8-letter code, the given lines and payments, and
    /// the kind's own fields at their defaults.
    [[nodiscard]] static Campos nova(const Clock &clock, std::vector<ProdutoLancadoEntity> produtosLancados,
                                     RegistroPagamentosEntity registroPagamentos, UsuarioPdvEntity usuario) {
        const QDateTime agora = clock.now().toUTC();
        Campos f;
        f.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        f.codigoVenda = generateUppercaseCode(8);
        f.comportamento = VendaComportamento(VendaComportamento::Fields{
            .produtosLancados = std::move(produtosLancados),
            .registroPagamentos = std::move(registroPagamentos),
            .dataUltimoProdutoLancado = agora,
        });
        f.ultimoResponsavel = usuario;
        f.abertoPor = std::move(usuario);
        f.dataCriacao = agora;
        f.dataUltimaModificacao = agora;
        return f;
    }

    Campos m_f;
};

} // namespace pdv
