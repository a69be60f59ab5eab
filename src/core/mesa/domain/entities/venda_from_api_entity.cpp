#include "core/mesa/domain/entities/venda_from_api_entity.h"

#include "core/mesa/domain/models/json_object_reader.h"
#include "core/venda/domain/value_objects/sale_limits.h"
#include "shared/helpers/json.h"

namespace pdv {

namespace {

template <class T>
Json jsonArrayOf(const std::vector<T> &items) {
    Json out = Json::array();
    for (const T &item : items) out.push_back(item.toJson());
    return out;
}

/// The elements of the array under `key`, each read by `read`; no array (when allowed) reads as none.
template <class T, class Read>
std::vector<T> readArray(const JsonObjectReader &r, const char *key, bool nullIsEmpty, Read read) {
    std::vector<T> out;
    if (const Json *items = r.array(key, nullIsEmpty)) {
        out.reserve(items->size());
        for (const Json &item : *items) out.push_back(read(item));
    }
    return out;
}

// Another terminal's document must not bring amounts this one would refuse to type: one value past the
// bounds refuses the whole document, before any of it reaches the table.
void checkLimites(const VendaFromApiEntity &venda) {
    checkValorLimite(venda.venda.valorFinal, QStringLiteral("total da venda"));
    for (const ProdutoLancadoFromApi &linha : venda.produtosLancados) {
        const ProdutoLancadoData &produto = linha.produtoLancado;
        checkQuantidadeLimite(produto.quantidade, QStringLiteral("quantidade"));
        checkValorLimite(produto.valorUnitario, QStringLiteral("valor unitário"));
        checkValorLimite(produto.valorUnitarioOriginal.value_or(0.0), QStringLiteral("valor unitário"));
        checkValorLimite(produto.valorFinal, QStringLiteral("total do item"));
        for (const ComplementoLancadoFromApi &complemento : linha.complementos) {
            checkQuantidadeLimite(complemento.complementoLancado.quantidade, QStringLiteral("quantidade do complemento"));
            checkValorLimite(complemento.complementoLancado.valorUnitario, QStringLiteral("valor do complemento"));
        }
    }
    for (const PagamentoData &pagamento : venda.pagamentos) checkValorLimite(pagamento.valor, QStringLiteral("pagamento"));
    for (const TaxaLancadaData &taxa : venda.taxasLancadas) {
        checkQuantidadeLimite(double(taxa.quantidade), QStringLiteral("quantidade da taxa"));
        checkValorLimite(taxa.valor, QStringLiteral("taxa"));
        checkValorLimite(taxa.valorCalculado, QStringLiteral("taxa"));
    }
}

void addId(QStringList &ids, const QString &id) {
    if (!id.isEmpty()) ids << id;
}

void addId(QStringList &ids, const std::optional<QString> &id) {
    if (id) addId(ids, *id);
}

} // namespace

Json ComplementoLancadoFromApi::toJson() const {
    Json json = complementoLancado.toJson();
    json["complementoId"] = complementoId;
    return json;
}

ComplementoLancadoFromApi ComplementoLancadoFromApi::fromJson(const Json &json) {
    const JsonObjectReader r(json, QStringLiteral("ComplementoLancadoFromApi"));
    QString complementoId = r.text("complementoId");
    return ComplementoLancadoFromApi{ComplementoLancadoData::fromJson(json), std::move(complementoId)};
}

Json ObservacaoLancadaFromApi::toJson() const { return observacaoLancada.toJson(); }

ObservacaoLancadaFromApi ObservacaoLancadaFromApi::fromJson(const Json &json) {
    return ObservacaoLancadaFromApi{ObservacaoLancadaData::fromJson(json)};
}

Json ProdutoLancadoFromApi::toJson() const {
    Json json = produtoLancado.toJson();
    json["complementos"] = jsonArrayOf(complementos);
    json["observacoesLancadas"] = jsonArrayOf(observacoesLancadas);
    return json;
}

ProdutoLancadoFromApi ProdutoLancadoFromApi::fromJson(const Json &json) {
    const JsonObjectReader r(json, QStringLiteral("ProdutoLancadoFromApi"));
    ProdutoLancadoFromApi out;
    out.complementos = readArray<ComplementoLancadoFromApi>(r, "complementos", false, ComplementoLancadoFromApi::fromJson);
    out.observacoesLancadas =
        readArray<ObservacaoLancadaFromApi>(r, "observacoesLancadas", true, ObservacaoLancadaFromApi::fromJson);

    const auto vazio = [&json](const char *key) {
        const auto it = json.find(key);
        return it == json.end() || it->is_null();
    };
    if (!vazio("valorUnitarioOriginal") && !vazio("incidiuTaxa")) {
        out.produtoLancado = ProdutoLancadoData::fromJson(json);
        return out;
    }
    Json completo = json;
    if (vazio("valorUnitarioOriginal")) {
        const auto unitario = json.find("valorUnitario");
        completo["valorUnitarioOriginal"] = unitario == json.end() ? Json(nullptr) : *unitario;
    }
    if (vazio("incidiuTaxa")) completo["incidiuTaxa"] = true;
    out.produtoLancado = ProdutoLancadoData::fromJson(completo);
    return out;
}

Json VendaFromApiEntity::toJson() const {
    Json json = venda.toJson();
    json["produtosLancados"] = jsonArrayOf(produtosLancados);
    json["pagamentos"] = jsonArrayOf(pagamentos);
    json["taxasLancadas"] = jsonArrayOf(taxasLancadas);
    return json;
}

VendaFromApiEntity VendaFromApiEntity::fromJson(const Json &json) {
    const JsonObjectReader r(json, QStringLiteral("VendaFromApiEntity"));
    VendaFromApiEntity out;
    out.venda = VendaData::fromJson(json);
    out.produtosLancados = readArray<ProdutoLancadoFromApi>(r, "produtosLancados", false, ProdutoLancadoFromApi::fromJson);
    out.pagamentos = readArray<PagamentoData>(r, "pagamentos", false, PagamentoData::fromJson);
    out.taxasLancadas = readArray<TaxaLancadaData>(r, "taxasLancadas", true, TaxaLancadaData::fromJson);
    checkLimites(out);
    return out;
}

QStringList VendaFromApiEntity::getProdutosIds() const {
    QStringList ids;
    for (const ProdutoLancadoFromApi &linha : produtosLancados) ids << linha.produtoLancado.produtoId;
    return ids;
}

QStringList VendaFromApiEntity::getComplementosIds() const {
    QStringList ids;
    for (const ProdutoLancadoFromApi &linha : produtosLancados) {
        for (const ComplementoLancadoFromApi &complemento : linha.complementos) ids << complemento.complementoId;
    }
    return ids;
}

QStringList VendaFromApiEntity::getMeiosPagamentoIds() const {
    QStringList ids;
    for (const PagamentoData &pagamento : pagamentos) ids << pagamento.meioPagamentoId;
    return ids;
}

QStringList VendaFromApiEntity::getAllUsuariosPdvsIds() const {
    QStringList ids;
    addId(ids, venda.abertoPorId);
    addId(ids, venda.canceladoPorId);
    addId(ids, venda.ultimoResponsavelId);
    for (const ProdutoLancadoFromApi &linha : produtosLancados) {
        addId(ids, linha.produtoLancado.lancadoPorId);
        addId(ids, linha.produtoLancado.removidoPorId);
    }
    for (const PagamentoData &pagamento : pagamentos) {
        addId(ids, pagamento.realizadoPorId);
        addId(ids, pagamento.canceladoPorId);
    }
    for (const TaxaLancadaData &taxa : taxasLancadas) {
        addId(ids, taxa.lancadoPorId);
        addId(ids, taxa.removidoPorId);
    }
    return ids;
}

} // namespace pdv
