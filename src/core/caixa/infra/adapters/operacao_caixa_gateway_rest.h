#pragma once

#include "core/caixa/domain/ports/operacao_caixa_gateway.h"
#include "shared/http/http_client.h"

#include <QUrl>

#include <memory>

namespace pdv {

/// The cash register over the back office's "/caixa/operacao-caixa-terminal". A lost or stalled
/// connection is a ConnectionError; any other failure, a refusal or an answer that doesn't decode
/// included, is an ApiError with a text the operator can read.
class OperacaoCaixaGatewayRest final : public OperacaoCaixaGateway {
public:
    /// `client` is the authenticated stack; the bearer token is read at each request, so a request made
    /// after a re-login carries the new one.
    OperacaoCaixaGatewayRest(QString backendBaseUrl, std::unique_ptr<HttpClient> client);
    ~OperacaoCaixaGatewayRest() override;

    [[nodiscard]] QCoro::Task<std::optional<OperacaoCaixa>> getCurrentOperacao(TipoRetornoOperacaoCaixa tipo) override;
    [[nodiscard]] QCoro::Task<std::optional<OperacaoCaixa>> getOperacaoById(QString id,
                                                                           TipoRetornoOperacaoCaixa tipo) override;
    [[nodiscard]] QCoro::Task<std::vector<FindManyOperacoesFinalizadasRes>> findManyOperacoesFinalizadas() override;
    [[nodiscard]] QCoro::Task<std::optional<std::vector<Movimentacao>>> listCurrentMovimentacoes() override;
    [[nodiscard]] QCoro::Task<> registrySangria(QString descricao, QString realizadoPorId, double valor) override;
    [[nodiscard]] QCoro::Task<> registrySuprimento(QString descricao, QString realizadoPorId, double valor) override;
    [[nodiscard]] QCoro::Task<EncerraOperacaoRes> encerraCurrentOperacao(QString fechadoPorId,
                                                                        double valorFornecido) override;

private:
    /// The base, then each segment percent-encoded on its own, then the query as it is.
    [[nodiscard]] QUrl url(const QStringList &segments, const QByteArray &query = {}) const;
    [[nodiscard]] HttpRequest readRequest(QUrl url) const;
    [[nodiscard]] HttpRequest writeRequest(QUrl url, QByteArray body) const;
    [[nodiscard]] QCoro::Task<std::optional<OperacaoCaixa>> getOperacao(QUrl url);
    [[nodiscard]] QCoro::Task<std::optional<std::vector<Movimentacao>>> listCurrent(TipoMovimentacao tipo);
    [[nodiscard]] QCoro::Task<> registryMovimentacao(TipoMovimentacao tipo, QString descricao, QString realizadoPorId,
                                                     double valor);

    QString m_base;
    std::unique_ptr<HttpClient> m_client;
};

} // namespace pdv
