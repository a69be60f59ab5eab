/*
 * Reads a back office answer in two steps: the body into a JSON object, then, for a refusal, the
 * text to show. An answer of the wrong shape fails with an ApiError under one shared prefix.
 */
#include "core/fiscal/infra/gateways/fiscal_answers.h"

#include "shared/errors/errors.h"
#include "shared/helpers/json.h"
#include "shared/helpers/outside_text.h"

namespace pdv {

namespace {

const QString kRespostaRecusada = QStringLiteral("(POST failed): ");

} // namespace

Json fiscalAnswerObject(const QByteArray &body) {
    // The view covers the body's bytes without copying them, so it must not outlive this call.
    Json decoded = parseOutsideJson(std::string_view(body.constData(), size_t(body.size())));
    if (!decoded.is_object()) throw ApiError(kRespostaRecusada + QStringLiteral("a resposta não é um objeto JSON"));
    return decoded;
}

QString mensagemDaRecusa(const Json &body, const QString &padrao) {
    for (const char *key : {"mensagemAmigavel", "mensagem", "message"}) {
        const auto found = body.find(key);
        // A missing key and a JSON null both pass on to the next key: {"mensagem": null,
        // "message": "x"} gives "x".
        if (found == body.end() || found->is_null()) continue;
        if (!found->is_string()) {
            throw ApiError(kRespostaRecusada + QStringLiteral("o campo \"%1\" da resposta não é um texto")
                                             .arg(QString::fromLatin1(key)));
        }
        return cutText(found->get<QString>(), kLimiteTextoLivre);
    }
    return padrao;
}

} // namespace pdv
