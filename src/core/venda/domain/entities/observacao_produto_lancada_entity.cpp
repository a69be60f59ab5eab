/*
 * Creates, edits and exports the notes attached to a launched line. New and edited texts pass
 * through one shared check, while a note read back from storage skips it, so an old record still
 * loads even if its text would be refused today. Launch times are taken in UTC at creation and
 * become local time in the struct.
 */
#include "core/venda/domain/entities/observacao_produto_lancada_entity.h"

#include "backend/schema/structs/produto_lancado_structs.h"
#include "shared/async/clock.h"
#include "shared/errors/errors.h"

#include <QUuid>

#include <array>
#include <utility>

namespace pdv {

namespace {

constexpr qsizetype kMaxLength = 100;

// Emoji blocks that printers can't render: pictographs, emoticons, transport, alchemical and geometric
// extensions, arrows, supplemental symbols, and the older miscellaneous symbols and dingbats.
constexpr std::array<std::pair<char32_t, char32_t>, 10> kEmojiRanges{{
    {0x1F300, 0x1F5FF},
    {0x1F600, 0x1F64F},
    {0x1F680, 0x1F6FF},
    {0x1F700, 0x1F77F},
    {0x1F780, 0x1F7FF},
    {0x1F800, 0x1F8FF},
    {0x1F900, 0x1F9FF},
    {0x1FA00, 0x1FAFF},
    {0x2600, 0x26FF},
    {0x2700, 0x27BF},
}};

// Compares whole code points, because most of these blocks lie above U+FFFF, where a QString holds
// two surrogates. U+1F600 is stored as D83D DE00, and neither half falls in a range. Both ends of
// a range count as emoji.
bool hasEmoji(const QString &text) {
    for (const char32_t codePoint : text.toUcs4()) {
        for (const auto &[first, last] : kEmojiRanges) {
            if (codePoint >= first && codePoint <= last) return true;
        }
    }
    return false;
}

QString checkedText(const QString &texto) {
    QString trimmed = texto.trimmed();
    if (trimmed.isEmpty()) throw ValidationDomainError(QStringLiteral("Não pode salvar observação vazia"));
    // Measured after trimming, so 100 characters with spaces around them pass. A character above
    // U+FFFF counts as two.
    if (trimmed.size() > kMaxLength) {
        throw ValidationDomainError(QStringLiteral("Observação não pode ter mais que 100 caracteres"));
    }
    if (hasEmoji(trimmed)) throw ValidationDomainError(QStringLiteral("Observação não pode conter emojis."));
    return trimmed;
}

} // namespace

ObservacaoProdutoLancadaEntity ObservacaoProdutoLancadaEntity::create(const Clock &clock, const QString &texto) {
    QString checked = checkedText(texto);
    return ObservacaoProdutoLancadaEntity(QUuid::createUuid().toString(QUuid::WithoutBraces), std::move(checked),
                                          clock.now().toUTC());
}

ObservacaoProdutoLancadaEntity ObservacaoProdutoLancadaEntity::load(QString id, QString observacao,
                                                                    QDateTime dataLancamento) {
    return ObservacaoProdutoLancadaEntity(std::move(id), std::move(observacao), std::move(dataLancamento));
}

ObservacaoProdutoLancadaEntity ObservacaoProdutoLancadaEntity::updateTexto(const QString &texto) const {
    // Keeping the id matters: a line's updateObservacao finds the note to replace by it.
    return ObservacaoProdutoLancadaEntity(m_id, checkedText(texto), m_dataLancamento);
}

ObservacaoProdutoLancadaEntityStruct ObservacaoProdutoLancadaEntity::toStruct() const {
    return ObservacaoProdutoLancadaEntityStruct(
        {.id = m_id, .observacao = m_observacao, .dataLancamento = m_dataLancamento.toLocalTime()});
}

} // namespace pdv
