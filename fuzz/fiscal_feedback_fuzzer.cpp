// What the fiscal side reports: the feedback kept on a sale (stored text, synced from the back office) and
// the back office's answer to a re-issue or cancellation. Each reads or is refused with one of our errors;
// a feedback that reads is written back on the sale and reads again as the same feedback.
#include "core/fiscal/domain/entities/feedback_emissao_fiscal.h"
#include "core/fiscal/infra/gateways/fiscal_answers.h"
#include "shared/errors/errors.h"
#include "shared/helpers/json.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool same(const pdv::FeedbackEmissaoFiscal &a, const pdv::FeedbackEmissaoFiscal &b) {
    const bool sameMetadata = (!a.metadata && !b.metadata) || (a.metadata && b.metadata && *a.metadata == *b.metadata);
    return a.status == b.status && a.reason == b.reason && a.message == b.message && a.timestamp == b.timestamp &&
           sameMetadata;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const pdv::FeedbackEmissaoFiscal feedback = pdv::FeedbackEmissaoFiscal::fromJsonString(QString::fromUtf8(bytes));
        if (!same(pdv::FeedbackEmissaoFiscal::fromJsonString(feedback.toJsonString()), feedback)) std::abort();
    } catch (const pdv::PdvError &) {
    }
    try {
        const pdv::Json answer = pdv::fiscalAnswerObject(bytes);
        (void)pdv::mensagemDaRecusa(answer, QStringLiteral("Tentativa de cancelamento falhou"));
    } catch (const pdv::PdvError &) {
    }
    return 0;
}
