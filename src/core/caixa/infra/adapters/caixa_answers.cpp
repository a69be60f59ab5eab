/*
 * Turns the back office's HTTP answers into text, JSON, records or error messages, keeping no
 * state between calls. Decoding the bytes comes first, in caixaBodyText; parsing and the error
 * texts build on its result, and the two readers take the parsed JSON.
 */
#include "core/caixa/infra/adapters/caixa_answers.h"

#include "core/caixa/domain/vos/operacao_caixa/caixa_json.h"
#include "shared/errors/errors.h"
#include "shared/helpers/json.h"
#include "shared/helpers/outside_text.h"
#include "shared/http/response_text.h"

#include <QStringList>

namespace pdv {

QString caixaBodyText(const HttpResponse &response) {
    if (std::optional<QString> text = responseText(response)) return *text;
    return QString::fromUtf8(response.body);
}

Json caixaJsonOf(const HttpResponse &response) {
    // Encoded again after decoding, so a body in another charset reaches the parser as UTF-8. The
    // array needs a name because the string_view only points into it.
    const QByteArray utf8 = caixaBodyText(response).toUtf8();
    Json parsed = parseOutsideJson(std::string_view(utf8.constData(), size_t(utf8.size())));
    if (parsed.is_discarded()) throw ApiError(QStringLiteral("resposta do servidor não é um JSON válido"));
    return parsed;
}

QString caixaStatusEBody(const HttpResponse &response) {
    return QString::number(response.statusCode) + QStringLiteral(": ") + caixaBodyText(response);
}

QString caixaRecusa(const HttpResponse &response) {
    const QByteArray utf8 = caixaBodyText(response).toUtf8();
    const Json body = parseOutsideJson(std::string_view(utf8.constData(), size_t(utf8.size())));
    // A body that doesn't parse is no object either, so here it isn't an error: it falls through
    // to the status text.
    if (body.is_object()) {
        for (const char *key : {"message", "mensagemAmigavel", "mensagem"}) {
            const auto found = body.find(key);
            if (found == body.end()) continue;
            // An empty text doesn't end the search: {"message": "", "mensagem": "Caixa fechado"}
            // gives "Caixa fechado".
            if (found->is_string() && !found->get_ref<const std::string &>().empty()) {
                return cutText(found->get<QString>(), kLimiteTextoLivre);
            }
            if (found->is_array()) {
                QStringList partes;
                for (const Json &parte : *found) {
                    // Entries that aren't text are skipped, so [1, "a", "b"] becomes "a; b", and a
                    // list without any text moves on to the next key.
                    if (parte.is_string()) partes << parte.get<QString>();
                }
                if (!partes.isEmpty()) return cutText(partes.join(QStringLiteral("; ")), kLimiteTextoLivre);
            }
        }
    }
    return QStringLiteral("(POST Error) ") + caixaStatusEBody(response);
}

std::vector<FindManyOperacoesFinalizadasRes> readOperacoesFinalizadas(const Json &body) {
    const CaixaJsonReader r(body, "OperacoesFinalizadas");
    return r.list(r.array("items"), "items", &FindManyOperacoesFinalizadasRes::fromJson);
}

std::vector<Movimentacao> readMovimentacoes(const Json &body, TipoMovimentacao tipo) {
    if (!body.is_array()) throw ApiError(QStringLiteral("(GET Error) resposta inesperada: esperado uma lista"));
    std::vector<Movimentacao> movimentacoes;
    for (const Json &element : body) {
        // An exception from one element leaves the function, so the caller gets the whole list or
        // nothing.
        movimentacoes.push_back(tipo == TipoMovimentacao::sangria ? Movimentacao::fromSangriaJson(element)
                                                                 : Movimentacao::fromSuprimentoJson(element));
    }
    return movimentacoes;
}

} // namespace pdv
