/*
 * Carries an order-print event to and from JSON and settles its lines once printers have answered.
 * Reading goes top down, event to lines to complements and notes, through small typed readers that
 * throw at the first bad value, so no half-read event is returned. Writing mirrors it and keeps
 * empty optionals as null, which the readers treat like a missing key. The print date has its own
 * text form, written and parsed by the pair of date functions. The settling functions return
 * changed copies and leave the given line alone.
 */
#include "core/print/domain/entities/order_printing_job_entity.h"

#include "core/print/domain/entities/impressora_entity.h"

#include "shared/errors/errors.h"
#include "shared/helpers/json.h"
#include "shared/helpers/outside_text.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace pdv {

namespace {

// The reading rules end the read at the first value of the wrong JSON type or a missing required key.
[[noreturn]] void wrongType(const char *key) {
    throw ValueNotSupported(QStringLiteral("Impressão do pedido: valor de tipo inválido em \"%1\"")
                                .arg(QString::fromLatin1(key)));
}

// Null means the key is absent; a key holding JSON null still gives a pointer, so callers test
// both. The pointer aims into the given JSON and must not outlive it.
const Json *member(const Json &json, const char *key) {
    const auto it = json.find(key);
    return it == json.end() ? nullptr : &*it;
}

// A key holding null counts as missing and gives MissingFieldError, whereas a value of another
// type is left for the caller to refuse with ValueNotSupported.
const Json &required(const Json &json, const char *key) {
    const Json *value = member(json, key);
    if (!value || value->is_null()) {
        throw MissingFieldError(QStringLiteral("Impressão do pedido: campo obrigatório ausente \"%1\"")
                                    .arg(QString::fromLatin1(key)));
    }
    return *value;
}

QString requiredString(const Json &json, const char *key) {
    const Json &value = required(json, key);
    if (!value.is_string()) wrongType(key);
    return outsideText(value.get<QString>(), QString::fromLatin1(key));
}

// Integers and reals both pass, so 2 and 2.0 read the same, but a quoted "2" is refused.
double requiredNumber(const Json &json, const char *key) {
    const Json &value = required(json, key);
    if (!value.is_number()) wrongType(key);
    return value.get<double>();
}

std::optional<QString> optionalString(const Json &json, const char *key) {
    const Json *value = member(json, key);
    if (!value || value->is_null()) return std::nullopt;
    if (!value->is_string()) wrongType(key);
    return outsideText(value->get<QString>(), QString::fromLatin1(key));
}

std::optional<double> optionalNumber(const Json &json, const char *key) {
    const Json *value = member(json, key);
    if (!value || value->is_null()) return std::nullopt;
    if (!value->is_number()) wrongType(key);
    return value->get<double>();
}

std::optional<bool> optionalBool(const Json &json, const char *key) {
    const Json *value = member(json, key);
    if (!value || value->is_null()) return std::nullopt;
    if (!value->is_boolean()) wrongType(key);
    return value->get<bool>();
}

// T needs a static fromJson. One bad item fails the whole read, and a null inside the list is not
// skipped, since the item's own fromJson demands an object.
template <class T>
std::vector<T> optionalList(const Json &json, const char *key) {
    std::vector<T> items;
    const Json *value = member(json, key);
    if (!value || value->is_null()) return items;
    if (!value->is_array()) wrongType(key);
    items.reserve(value->size());
    for (const Json &item : *value) items.push_back(T::fromJson(item));
    return items;
}

// Called before any key is read; otherwise text or a number in place of an object would be
// reported as a missing field.
void requireObject(const Json &json) {
    if (!json.is_object()) throw ValueNotSupported(QStringLiteral("Impressão do pedido: esperado um objeto JSON"));
}

template <class T>
Json orNull(const std::optional<T> &value) {
    return value ? Json(*value) : Json(nullptr);
}

template <class T>
Json listJson(const std::vector<T> &items) {
    Json list = Json::array();
    for (const T &item : items) list.push_back(item.toJson());
    return list;
}

} // namespace

Json ComplementoPrintingEntity::toJson() const {
    Json json = Json::object();
    json["complementoId"] = complementoId;
    json["nome"] = nome;
    json["quantidade"] = quantidade;
    json["tipoImpactoPreco"] = tipoImpactoPreco;
    return json;
}

ComplementoPrintingEntity ComplementoPrintingEntity::fromJson(const Json &json) {
    requireObject(json);
    ComplementoPrintingEntity complemento;
    complemento.complementoId = requiredString(json, "complementoId");
    complemento.nome = requiredString(json, "nome");
    complemento.quantidade = requiredNumber(json, "quantidade");
    complemento.tipoImpactoPreco = requiredString(json, "tipoImpactoPreco");
    return complemento;
}

Json ObservacaoProdutoPrintingEntity::toJson() const {
    Json json = Json::object();
    json["observacaoId"] = observacaoId;
    json["observacao"] = observacao;
    return json;
}

ObservacaoProdutoPrintingEntity ObservacaoProdutoPrintingEntity::fromJson(const Json &json) {
    requireObject(json);
    // Braced initialisation evaluates left to right, so with both keys missing the error names
    // "observacaoId".
    return {requiredString(json, "observacaoId"), requiredString(json, "observacao")};
}

Json ProdutoPrintingEntity::toJson() const {
    Json json = Json::object();
    json["produtoLancadoId"] = produtoLancadoId;
    json["produtoId"] = produtoId;
    json["nome"] = nome;
    json["valorUnitario"] = orNull(valorUnitario);
    json["quantidade"] = quantidade;
    json["complementosPrinting"] = listJson(complementosPrinting);
    json["observacoesProdutoPrinting"] = listJson(observacoesProdutoPrinting);
    json["success"] = orNull(success);
    json["isFicha"] = orNull(isFicha);
    json["impressoraNome"] = orNull(impressoraNome);
    json["impressoraId"] = orNull(impressoraId);
    return json;
}

ProdutoPrintingEntity ProdutoPrintingEntity::fromJson(const Json &json) {
    requireObject(json);
    ProdutoPrintingEntity linha;
    linha.produtoLancadoId = requiredString(json, "produtoLancadoId");
    linha.produtoId = requiredString(json, "produtoId");
    linha.nome = requiredString(json, "nome");
    linha.valorUnitario = optionalNumber(json, "valorUnitario");
    linha.quantidade = requiredNumber(json, "quantidade");
    linha.complementosPrinting = optionalList<ComplementoPrintingEntity>(json, "complementosPrinting");
    linha.observacoesProdutoPrinting = optionalList<ObservacaoProdutoPrintingEntity>(json, "observacoesProdutoPrinting");
    linha.success = optionalBool(json, "success");
    linha.isFicha = optionalBool(json, "isFicha");
    linha.impressoraNome = optionalString(json, "impressoraNome");
    linha.impressoraId = optionalString(json, "impressoraId");
    return linha;
}

// The print date and the lines can be replaced but not emptied through an absent change. The order
// number has a second optional layer, which tells "leave it" from "set it to nothing".
OrderPrintingJobEntity OrderPrintingJobEntity::copyWith(Changes changes) const {
    OrderPrintingJobEntity copy = *this;
    if (changes.dataImpressao) copy.dataImpressao = std::move(changes.dataImpressao);
    if (changes.produtosPrintingEntity) copy.produtosPrinting = std::move(*changes.produtosPrintingEntity);
    copy.senha = orElse(changes.senha, senha);
    return copy;
}

// The reprint flag is not written, so an event read back has it false and compares unequal to a
// flagged original.
Json OrderPrintingJobEntity::toJson() const {
    Json json = Json::object();
    json["id"] = id;
    json["vendaId"] = vendaId;
    json["produtosPrinting"] = listJson(produtosPrinting);
    json["tipoVenda"] = enumName(tipoVenda);
    json["codigoVenda"] = codigoVenda;
    json["senha"] = orNull(senha);
    json["numeroMesa"] = orNull(numeroMesa);
    json["nomeUsuarioPdvResponsavel"] = nomeUsuarioPdvResponsavel;
    json["identificacao"] = orNull(identificacao);
    json["dataImpressao"] = dataImpressao ? Json(formatDataImpressao(*dataImpressao)) : Json(nullptr);
    return json;
}

OrderPrintingJobEntity OrderPrintingJobEntity::fromJson(const Json &json) {
    requireObject(json);
    OrderPrintingJobEntity event;
    event.vendaId = requiredString(json, "vendaId");
    // The sale's id must be read first, as it stands in for an "id" that is missing or null.
    event.id = optionalString(json, "id").value_or(event.vendaId);
    event.produtosPrinting = optionalList<ProdutoPrintingEntity>(json, "produtosPrinting");
    event.tipoVenda = getTipoVendaFromString(requiredString(json, "tipoVenda"));
    event.codigoVenda = requiredString(json, "codigoVenda");
    event.senha = optionalString(json, "senha");
    event.numeroMesa = optionalString(json, "numeroMesa");
    event.nomeUsuarioPdvResponsavel = requiredString(json, "nomeUsuarioPdvResponsavel");
    event.identificacao = optionalString(json, "identificacao");
    // Text of the wrong form leaves the date empty, but a value that is not text still fails the
    // whole read.
    if (const auto text = optionalString(json, "dataImpressao")) event.dataImpressao = parseDataImpressao(*text);
    return event;
}

// With no zone in the text, parseDataImpressao takes it as local time, so it gives the same moment
// back only where the time zone is the same.
QString formatDataImpressao(const QDateTime &moment) {
    return moment.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

std::optional<QDateTime> parseDataImpressao(const QString &text) {
    // Seconds, fraction and zone are optional, but a fraction needs seconds before it. The pattern
    // checks only the count of digits, not their range. Being static, it is built once.
    static const QRegularExpression form(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d{1,6}))?)?(Z|[+-]\d{2}(?::?\d{2})?)?$)"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QString fraction = m.captured(7);
    // Padding on the right keeps the place value: "5" becomes "500", or 500 ms, and "05" becomes
    // "0500", cut to "050", or 50 ms. Longer fractions are cut, not rounded: "123999" gives 123.
    const int millis = fraction.isEmpty() ? 0 : (fraction + QStringLiteral("00")).left(3).toInt();
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), millis);
    // Refuses what the pattern lets through, such as month 13 or hour 25. Left-out seconds were
    // captured as empty text, which toInt turns into 0.
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    const QString zone = m.captured(8);
    if (zone.isEmpty()) return QDateTime(date, time, Qt::LocalTime);
    int offsetSeconds = 0;
    if (zone != QLatin1String("Z")) {
        // Dropping the sign and colon leaves two or four digits. "-03:30" gives "0330", so 3 *
        // 3600 + 30 * 60 = 12600, then negated to -12600; "+03" has no minutes, which read as 0,
        // and gives 10800.
        const QString digits = QString(zone.mid(1)).remove(QLatin1Char(':'));
        offsetSeconds = digits.left(2).toInt() * 3600 + digits.mid(2).toInt() * 60;
        if (zone.front() == QLatin1Char('-')) offsetSeconds = -offsetSeconds;
    }
    return QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds).toLocalTime();
}

namespace {

// Takes the line by value, so the caller's line stays pending and can be settled again for another
// printer. Name and token mode are copied as they are now; later changes to the printer do not
// reach the line.
ProdutoPrintingEntity onPrinter(const ImpressoraEntity &impressora, ProdutoPrintingEntity linha, bool success) {
    linha.success = success;
    linha.isFicha = impressora.modoFicha;
    linha.impressoraNome = impressora.nome;
    linha.impressoraId = impressora.id;
    return linha;
}

} // namespace

ProdutoPrintingEntity ProdutoPrintingEntity::succeeded(const ImpressoraEntity &impressora,
                                                       const ProdutoPrintingEntity &linha) {
    return onPrinter(impressora, linha, true);
}

ProdutoPrintingEntity ProdutoPrintingEntity::failed(const ImpressoraEntity &impressora, const ProdutoPrintingEntity &linha) {
    return onPrinter(impressora, linha, false);
}

// Clears the printer fields even if the line had them, because semImpressora needs an empty
// printer id. Success must be false rather than empty, or pendente would hold and the line would
// count as unsent.
ProdutoPrintingEntity ProdutoPrintingEntity::withoutPrinter(const ProdutoPrintingEntity &linha) {
    ProdutoPrintingEntity settled = linha;
    settled.success = false;
    settled.isFicha.reset();
    settled.impressoraNome.reset();
    settled.impressoraId.reset();
    return settled;
}

} // namespace pdv
