#pragma once

#include <QDateTime>
#include <QString>

namespace pdv {

class Clock;
class ObservacaoProdutoLancadaEntityStruct;

/// A free-text note on a launched line, as the kitchen ticket prints it. Immutable.
class ObservacaoProdutoLancadaEntity {
public:
    /// A new note of the trimmed text. Refuses an empty text ("Não pode salvar observação vazia"), one
    /// over 100 UTF-16 units ("Observação não pode ter mais que 100 caracteres") and one with an emoji
    /// ("Observação não pode conter emojis."), in that order.
    [[nodiscard]] static ObservacaoProdutoLancadaEntity create(const Clock &clock, const QString &texto);
    /// A note as stored, unchecked.
    [[nodiscard]] static ObservacaoProdutoLancadaEntity load(QString id, QString observacao, QDateTime dataLancamento);

    /// The same note with a new text, checked as by create; id and launch time stay.
    [[nodiscard]] ObservacaoProdutoLancadaEntity updateTexto(const QString &texto) const;
    /// The launch time in local time.
    [[nodiscard]] ObservacaoProdutoLancadaEntityStruct toStruct() const;

    [[nodiscard]] const QString &id() const noexcept { return m_id; }
    [[nodiscard]] const QString &observacao() const noexcept { return m_observacao; }
    [[nodiscard]] const QDateTime &dataLancamento() const noexcept { return m_dataLancamento; }

private:
    ObservacaoProdutoLancadaEntity(QString id, QString observacao, QDateTime dataLancamento)
        : m_id(std::move(id)), m_observacao(std::move(observacao)), m_dataLancamento(std::move(dataLancamento)) {}

    QString m_id;
    QString m_observacao;
    QDateTime m_dataLancamento;
};

} // namespace pdv
