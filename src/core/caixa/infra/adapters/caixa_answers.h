#pragma once

#include "core/caixa/domain/vos/operacao_caixa/find_many_operacoes_finalizadas_res.h"
#include "core/caixa/domain/vos/operacao_caixa/movimentacao.h"
#include "shared/helpers/json_fwd.h"
#include "shared/http/http_client.h"

#include <QString>

#include <vector>

// The back office's cash answers, read without any I/O. A body that can't be read fails with ApiError or
// the record's own error (CaixaTypeError, CaixaFormatError) naming the key.

namespace pdv {

/// The body in the charset the answer names; UTF-8 when it names none, since that is what the back office
/// writes, and UTF-8 with replacement characters when it names one we can't read.
[[nodiscard]] QString caixaBodyText(const HttpResponse &response);
/// The body as JSON, whatever its kind; an ApiError when it is no JSON at all.
[[nodiscard]] Json caixaJsonOf(const HttpResponse &response);
/// "<status>: <body>", for the errors that quote the answer.
[[nodiscard]] QString caixaStatusEBody(const HttpResponse &response);
/// The operator's text of a refused write: the back office's own message under the first key that holds
/// one (a list of messages is joined), else the status and the body, so the text is never "null".
[[nodiscard]] QString caixaRecusa(const HttpResponse &response);

/// The closed operations' page: its "items", each a closed operation.
[[nodiscard]] std::vector<FindManyOperacoesFinalizadasRes> readOperacoesFinalizadas(const Json &body);
/// The list of the current operation's withdrawals or top-ups; anything but a list is an ApiError.
[[nodiscard]] std::vector<Movimentacao> readMovimentacoes(const Json &body, TipoMovimentacao tipo);

} // namespace pdv
