// The shared table's sale as the table-sharing server answers it: the body is read as JSON in its charset,
// then as the sale document with the sale's bounds, or refused whole with InvalidDocumentError saying what
// was refused (nothing else escapes). A document that reads holds only what this terminal could have typed
// (amounts and quantities within the bounds, no negative one) and texts cut to what a screen shows; the
// terminal writes it back when it saves the table, so writing it and reading that again gives the same sale.
#include "core/mesa/domain/entities/venda_from_api_entity.h"
#include "core/mesa/infra/http/compartilhador_http.h"
#include "core/venda/domain/value_objects/sale_limits.h"
#include "shared/errors/errors.h"
#include "shared/errors/invalid_document_error.h"
#include "shared/helpers/json.h"
#include "shared/helpers/outside_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void dinheiro(double valor) {
    if (!(valor >= 0)) std::abort();
    pdv::checkValorLimite(valor, QStringLiteral("valor"));
}

void quantidade(double valor) {
    if (!(valor >= 0)) std::abort();
    pdv::checkQuantidadeLimite(valor, QStringLiteral("quantidade"));
}

void nome(const QString &texto) {
    if (texto.size() > pdv::kLimiteNome + 1) std::abort();
}

void livre(const std::optional<QString> &texto) {
    if (texto && texto->size() > pdv::kLimiteTextoLivre + 1) std::abort();
}

void dentroDosLimites(const pdv::VendaFromApiEntity &venda) {
    dinheiro(venda.venda.valorFinal);
    if (venda.venda.identificacao) nome(*venda.venda.identificacao);
    livre(venda.venda.motivoCancelamento);
    for (const pdv::ProdutoLancadoFromApi &linha : venda.produtosLancados) {
        quantidade(linha.produtoLancado.quantidade);
        dinheiro(linha.produtoLancado.valorUnitario);
        dinheiro(linha.produtoLancado.valorFinal);
        nome(linha.produtoLancado.nomeProduto);
        livre(linha.produtoLancado.motivoRemocao);
        for (const pdv::ComplementoLancadoFromApi &complemento : linha.complementos) {
            quantidade(complemento.complementoLancado.quantidade);
            dinheiro(complemento.complementoLancado.valorUnitario);
            nome(complemento.complementoLancado.nomeComplemento);
        }
        for (const pdv::ObservacaoLancadaFromApi &observacao : linha.observacoesLancadas) {
            livre(observacao.observacaoLancada.observacao);
        }
    }
    for (const pdv::PagamentoData &pagamento : venda.pagamentos) dinheiro(pagamento.valor);
    for (const pdv::TaxaLancadaData &taxa : venda.taxasLancadas) {
        quantidade(double(taxa.quantidade));
        dinheiro(taxa.valor);
        dinheiro(taxa.valorCalculado);
        nome(taxa.nome);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    pdv::HttpResponse response;
    response.statusCode = 200;
    response.headers = {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json; charset=utf-8")}};
    response.body = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const pdv::VendaFromApiEntity venda =
            pdv::VendaFromApiEntity::fromJson(pdv::CompartilhadorHttp::documentJson(response));
        dentroDosLimites(venda);
        (void)venda.getAllUsuariosPdvsIds();
        (void)venda.getComplementosIds();
        if (pdv::VendaFromApiEntity::fromJson(venda.toJson()) != venda) std::abort();
    } catch (const pdv::InvalidDocumentError &e) {
        if (e.message().isEmpty()) std::abort();
    }
    return 0;
}
