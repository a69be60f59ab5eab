/*
 * Turns the JSON document of a table sale into typed data and back, and collects the ids it refers
 * to. Reading goes from the sale's own fields to its lines, with their complements and notes, then
 * to payments and fees; amounts, quantities and kinds are checked as each part is read. The path
 * of each part travels down with it, so that an unreadable or refused value ends in an
 * InvalidDocumentError that names its place. The sale is built in a local object, so a refusal
 * hands nothing back to the caller.
 */
#include "core/mesa/domain/entities/venda_from_api_entity.h"

#include "core/mesa/domain/models/json_object_reader.h"
#include "core/venda/domain/value_objects/sale_limits.h"
#include "shared/errors/errors.h"
#include "shared/errors/invalid_document_error.h"
#include "shared/helpers/json.h"
#include "shared/sql/sql_error.h"

#include <initializer_list>

namespace pdv {

namespace {

// Starting from an explicit array makes an empty vector come out as [] and not null, which matters
// for the lists that reading requires.
template <class T>
Json jsonArrayOf(const std::vector<T> &items) {
    Json out = Json::array();
    for (const T &item : items) out.push_back(item.toJson());
    return out;
}

// Where a value stands in the document, as the operator's message names it: "valorFinal",
// "produtosLancados[0].quantidade", "produtosLancados[0].complementos[1].valorUnitario".
QString docCampo(const QString &onde, QLatin1String chave) {
    // At the top level the path is empty and the key stands alone, without a leading dot.
    return onde.isEmpty() ? QString(chave) : onde + u'.' + chave;
}

// Serves keys known only at run time, such as the column named by a mapping error.
QString docCampo(const QString &onde, const QString &chave) { return onde.isEmpty() ? chave : onde + u'.' + chave; }

// Indices count from 0, so the third payment is "pagamentos[2]".
QString docItem(const QString &onde, QLatin1String lista, std::size_t indice) {
    return docCampo(onde, lista) + u'[' + QString::number(indice) + u']';
}

// An empty path means that the document itself is at fault. docLendo relies on this never
// returning, since its catch block yields no value.
[[noreturn]] void docRecusa(const QString &onde) {
    if (onde.isEmpty()) throw InvalidDocumentError(QStringLiteral("Valor inválido no documento"));
    throw InvalidDocumentError(QStringLiteral("Valor inválido em ") + onde);
}

/// What `read` makes of the part of the document at `onde`; a value it can't read refuses the document,
/// naming where the value stands.
template <class Read>
auto docLendo(const QString &onde, Read &&read) -> decltype(read()) {
    try {
        return read();
    } catch (const sql::RowMappingError &e) {
        // A mapping error for column "valor" at "pagamentos[2]" is reported as
        // "pagamentos[2].valor"; without a column the element itself is named. Exceptions of other
        // types pass through unchanged.
        docRecusa(e.column().isEmpty() ? onde : docCampo(onde, e.column()));
    }
}

/// The elements of the array under `key`, each read by `read` at its place; no array (when allowed) reads as
/// none.
template <class T, class Read>
std::vector<T> readArray(const Json &json, const QString &onde, const char *key, bool nullIsEmpty, Read read) {
    std::vector<T> out;
    const Json *items = docLendo(onde, [&] { return JsonObjectReader(json, QString()).array(key, nullIsEmpty); });
    // A null pointer here is the permitted absence; a required list that is missing has already
    // been refused above.
    if (!items) return out;
    out.reserve(items->size());
    for (std::size_t i = 0; i < items->size(); ++i) {
        out.push_back(read((*items)[i], docItem(onde, QLatin1String(key), i)));
    }
    return out;
}

/// A line's own row; "valorUnitarioOriginal" missing or null reads as "valorUnitario", "incidiuTaxa" as true.
ProdutoLancadoData docDadosDaLinha(const Json &json) {
    (void)JsonObjectReader(json, QStringLiteral("ProdutoLancadoFromApi"));
    // Missing and null are treated alike, since either leaves the field without a value.
    const auto vazio = [&json](const char *key) {
        const auto it = json.find(key);
        return it == json.end() || it->is_null();
    };
    // With both fields present the line is parsed as it came, which spares the copy made below.
    if (!vazio("valorUnitarioOriginal") && !vazio("incidiuTaxa")) return ProdutoLancadoData::fromJson(json);
    Json completo = json;
    if (vazio("valorUnitarioOriginal")) {
        const auto unitario = json.find("valorUnitario");
        // A line with "valorUnitario" 12.5 and no original price gets 12.5 as its original. If
        // "valorUnitario" is missing too, null is put in, not an invented price, and
        // ProdutoLancadoData::fromJson judges it.
        completo["valorUnitarioOriginal"] = unitario == json.end() ? Json(nullptr) : *unitario;
    }
    if (vazio("incidiuTaxa")) completo["incidiuTaxa"] = true;
    return ProdutoLancadoData::fromJson(completo);
}

// Another terminal's document must not bring amounts this one would refuse to type, nor kinds it doesn't
// know: one such value refuses the whole document, before any of it reaches the table.

void docCheckDinheiro(double valor, const QString &onde) {
    // Written as a negated >= so that NaN is refused as well; valor < 0 would let it through. Zero
    // passes.
    if (!(valor >= 0)) docRecusa(onde);
    try {
        checkValorLimite(valor, onde);
    } catch (const ValidationDomainError &) {
        // The limit check speaks in terms of typed input, so its error is replaced by the
        // document's own, which names the place.
        docRecusa(onde);
    }
}

// An absent amount is accepted; only one that is present has to meet the limits.
void docCheckDinheiro(const std::optional<double> &valor, const QString &onde) {
    if (valor) docCheckDinheiro(*valor, onde);
}

// Follows the same pattern as the money check but with the limit for quantities: negative values
// and NaN are refused before that limit is consulted.
void docCheckQuantidade(double quantidade, const QString &onde) {
    if (!(quantidade >= 0)) docRecusa(onde);
    try {
        checkQuantidadeLimite(quantidade, onde);
    } catch (const ValidationDomainError &) {
        docRecusa(onde);
    }
}

// An absent value passes. The comparison is exact and case-sensitive, so "Fixo" is refused where
// "fixo" is valid.
void docCheckUmDe(const std::optional<QString> &valor, std::initializer_list<QStringView> validos, const QString &onde) {
    if (!valor) return;
    for (const QStringView valido : validos) {
        if (*valor == valido) return;
    }
    docRecusa(onde);
}

void docCheckTipoAjuste(const std::optional<QString> &tipo, const QString &onde) {
    docCheckUmDe(tipo, {u"fixo", u"porcentagem"}, onde);
}

// The first bad value ends the check, so the order here decides which field is named when several
// are wrong. These fields sit at the top of the document, so their paths are bare keys.
void docCheckVenda(const VendaData &venda) {
    docCheckUmDe(venda.tipoVenda, {u"mesa", u"balcao"}, QStringLiteral("tipoVenda"));
    docCheckUmDe(venda.statusMesa, {u"aberta", u"em_uso", u"paga_aberta", u"encerrada"}, QStringLiteral("statusMesa"));
    docCheckDinheiro(venda.valorFinal, QStringLiteral("valorFinal"));
    docCheckDinheiro(venda.totalDesconto, QStringLiteral("totalDesconto"));
    docCheckDinheiro(venda.totalAcrescimo, QStringLiteral("totalAcrescimo"));
    docCheckTipoAjuste(venda.tipoDesconto, QStringLiteral("tipoDesconto"));
    docCheckDinheiro(venda.valorDesconto, QStringLiteral("valorDesconto"));
    docCheckTipoAjuste(venda.tipoAcrescimo, QStringLiteral("tipoAcrescimo"));
    docCheckDinheiro(venda.valorAcrescimo, QStringLiteral("valorAcrescimo"));
}

// The path is that of the line, such as "produtosLancados[0]", and each field's key is appended to
// it.
void docCheckLinha(const ProdutoLancadoData &linha, const QString &onde) {
    docCheckQuantidade(linha.quantidade, docCampo(onde, QLatin1String("quantidade")));
    docCheckDinheiro(linha.valorUnitario, docCampo(onde, QLatin1String("valorUnitario")));
    docCheckDinheiro(linha.valorUnitarioOriginal, docCampo(onde, QLatin1String("valorUnitarioOriginal")));
    docCheckDinheiro(linha.valorFinal, docCampo(onde, QLatin1String("valorFinal")));
    docCheckTipoAjuste(linha.tipoDesconto, docCampo(onde, QLatin1String("tipoDesconto")));
    docCheckDinheiro(linha.valorDesconto, docCampo(onde, QLatin1String("valorDesconto")));
    docCheckTipoAjuste(linha.tipoAcrescimo, docCampo(onde, QLatin1String("tipoAcrescimo")));
    docCheckDinheiro(linha.valorAcrescimo, docCampo(onde, QLatin1String("valorAcrescimo")));
}

void docCheckComplemento(const ComplementoLancadoData &complemento, const QString &onde) {
    docCheckQuantidade(complemento.quantidade, docCampo(onde, QLatin1String("quantidade")));
    docCheckDinheiro(complemento.valorUnitario, docCampo(onde, QLatin1String("valorUnitario")));
}

void docCheckPagamento(const PagamentoData &pagamento, const QString &onde) {
    docCheckDinheiro(pagamento.valor, docCampo(onde, QLatin1String("valor")));
}

// The quantity is converted to double only to share the check used for lines and complements.
void docCheckTaxa(const TaxaLancadaData &taxa, const QString &onde) {
    docCheckQuantidade(double(taxa.quantidade), docCampo(onde, QLatin1String("quantidade")));
    docCheckDinheiro(taxa.valor, docCampo(onde, QLatin1String("valor")));
    docCheckDinheiro(taxa.valorCalculado, docCampo(onde, QLatin1String("valorCalculado")));
}

// Blank ids are dropped, but repeated ones are kept.
void addId(QStringList &ids, const QString &id) {
    if (!id.isEmpty()) ids << id;
}

// Drops an absent id here, and a blank one through the overload above.
void addId(QStringList &ids, const std::optional<QString> &id) {
    if (id) addId(ids, *id);
}

} // namespace

// The id is written beside the complement's own fields, not in a nested object; fromJson reads
// both from that same level.
Json ComplementoLancadoFromApi::toJson() const {
    Json json = complementoLancado.toJson();
    json["complementoId"] = complementoId;
    return json;
}

ComplementoLancadoFromApi ComplementoLancadoFromApi::fromJson(const Json &json, const QString &onde) {
    return docLendo(onde, [&] {
        const JsonObjectReader r(json, QStringLiteral("ComplementoLancadoFromApi"));
        QString complementoId = r.text("complementoId");
        ComplementoLancadoFromApi out{ComplementoLancadoData::fromJson(json), std::move(complementoId)};
        docCheckComplemento(out.complementoLancado, onde);
        return out;
    });
}

Json ObservacaoLancadaFromApi::toJson() const { return observacaoLancada.toJson(); }

// Notes get no check of amounts or kinds; only a value that can't be read refuses them.
ObservacaoLancadaFromApi ObservacaoLancadaFromApi::fromJson(const Json &json, const QString &onde) {
    return docLendo(onde, [&] { return ObservacaoLancadaFromApi{ObservacaoLancadaData::fromJson(json)}; });
}

// The nested lists are added to the line's own object, where fromJson looks for them.
Json ProdutoLancadoFromApi::toJson() const {
    Json json = produtoLancado.toJson();
    json["complementos"] = jsonArrayOf(complementos);
    json["observacoesLancadas"] = jsonArrayOf(observacoesLancadas);
    return json;
}

ProdutoLancadoFromApi ProdutoLancadoFromApi::fromJson(const Json &json, const QString &onde) {
    ProdutoLancadoFromApi out;
    out.produtoLancado = docLendo(onde, [&] { return docDadosDaLinha(json); });
    // The line's own values are checked before its lists are read, so a bad price on the line is
    // reported ahead of a bad complement.
    docCheckLinha(out.produtoLancado, onde);
    out.complementos =
        readArray<ComplementoLancadoFromApi>(json, onde, "complementos", false, &ComplementoLancadoFromApi::fromJson);
    // Unlike the complements, the notes may be missing or null, which gives an empty list.
    out.observacoesLancadas =
        readArray<ObservacaoLancadaFromApi>(json, onde, "observacoesLancadas", true, &ObservacaoLancadaFromApi::fromJson);
    return out;
}

// All three lists are written even when empty, because fromJson refuses a document without its
// lines or payments.
Json VendaFromApiEntity::toJson() const {
    Json json = venda.toJson();
    json["produtosLancados"] = jsonArrayOf(produtosLancados);
    json["pagamentos"] = jsonArrayOf(pagamentos);
    json["taxasLancadas"] = jsonArrayOf(taxasLancadas);
    return json;
}

VendaFromApiEntity VendaFromApiEntity::fromJson(const Json &json) {
    VendaFromApiEntity out;
    // The empty path makes an error in the sale's own fields come out as a bare key, such as
    // "valorFinal".
    out.venda = docLendo(QString(), [&] {
        (void)JsonObjectReader(json, QStringLiteral("VendaFromApiEntity"));
        return VendaData::fromJson(json);
    });
    docCheckVenda(out.venda);
    out.produtosLancados =
        readArray<ProdutoLancadoFromApi>(json, QString(), "produtosLancados", false, &ProdutoLancadoFromApi::fromJson);
    // PagamentoData::fromJson is given no path, so this wrapper adds the place to its errors and
    // then checks the amount.
    out.pagamentos = readArray<PagamentoData>(json, QString(), "pagamentos", false, [](const Json &pagamento, const QString &onde) {
        PagamentoData lido = docLendo(onde, [&] { return PagamentoData::fromJson(pagamento); });
        docCheckPagamento(lido, onde);
        return lido;
    });
    // Fees are read in the same way as payments, except that their list may be missing or null.
    out.taxasLancadas = readArray<TaxaLancadaData>(json, QString(), "taxasLancadas", true, [](const Json &taxa, const QString &onde) {
        TaxaLancadaData lida = docLendo(onde, [&] { return TaxaLancadaData::fromJson(taxa); });
        docCheckTaxa(lida, onde);
        return lida;
    });
    return out;
}

// Follows the order of the lines and keeps repeats: two lines of one product give its id twice.
// Removed lines are not filtered out.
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

// One id for each payment, cancelled ones included, so a method used twice appears twice.
QStringList VendaFromApiEntity::getMeiosPagamentoIds() const {
    QStringList ids;
    for (const PagamentoData &pagamento : pagamentos) ids << pagamento.meioPagamentoId;
    return ids;
}

// Gathers everyone the sale mentions, from the sale itself, its lines, payments and fees. Roles
// that nobody filled are skipped, but repeats stay: a user who opened the table and entered two
// lines appears at least three times.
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
