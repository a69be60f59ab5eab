/*
 * Builds the Portuguese texts and the badge colour shown for print-job groups, their product lines
 * and their reprint logs. The functions are free of shared state: each works from its arguments
 * alone, so they can be called in any order. Moments are turned to local time before they are
 * formatted, and the quantities of lines and complements pass through one rounding helper so that
 * they read alike.
 */
#include "pages/impressoes/shared/impressao_texts.h"

#include <algorithm>
#include <cmath>

namespace pdv {

// A group without lines is "Pendente" too, since any_of is false over an empty range. One answer
// is enough to leave "Pendente": with one line accepted and two unanswered, the result rests on
// hasFailure() alone.
ImpressaoStatus impressaoStatus(const PrinterJobGroup &group) {
    const bool algumaResposta = std::any_of(group.items.begin(), group.items.end(),
                                            [](const ProdutoPrintingEntity &i) { return i.success.has_value(); });
    if (!algumaResposta) return {QStringLiteral("Pendente"), QColor(0x57, 0x63, 0x6C)};
    if (group.hasFailure()) return {QStringLiteral("Com Falhas"), QColor(0xC3, 0x48, 0x48)};
    // A deep green: the badge writes its word in this colour over a pale tint of it.
    return {QStringLiteral("Sucesso"), QColor(0x0E, 0x7A, 0x41)};
}

// Both moments are made local before their dates are compared: at UTC-3, 01:30 UTC belongs to the
// previous day and shows as 22:30 of that day. The year is left out of the longer form.
QString horaImpressaoTexto(const QDateTime &quando, const QDateTime &agora) {
    const QDateTime local = quando.toLocalTime();
    if (local.date() == agora.toLocalTime().date()) return local.toString(QStringLiteral("HH:mm"));
    return local.toString(QStringLiteral("dd/MM HH:mm"));
}

QString dataHoraCompletaTexto(const QDateTime &quando) {
    return quando.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString eventosImpressaoTexto(int count) {
    return QString::number(count) +
           (count == 1 ? QStringLiteral(" evento de impressão") : QStringLiteral(" eventos de impressão"));
}

QString produtosResumoTexto(const std::vector<ProdutoPrintingEntity> &items) {
    const auto count = qsizetype(items.size());
    QString texto = QString::number(count) + (count == 1 ? QStringLiteral(" produto") : QStringLiteral(" produtos"));
    QStringList nomes;
    // Bounded by the count as well as by two, so a single product is not read past its end.
    for (qsizetype i = 0; i < count && i < 2; ++i) nomes << items[size_t(i)].nome;
    texto += QStringLiteral(" • ") + nomes.join(QStringLiteral(", "));
    if (count > 2) texto += QStringLiteral(" +") + QString::number(count - 2);
    return texto;
}

QString reimpressaoCardTexto(const ReprintLogEntity &log) {
    return log.nomeResponsavel + QStringLiteral(" • ") + log.impressoraNome + QStringLiteral(" • ") +
           log.dataReimpressao.toLocalTime().toString(QStringLiteral("dd/MM HH:mm"));
}

QString itensTexto(int count) {
    return QString::number(count) + (count == 1 ? QStringLiteral(" item") : QStringLiteral(" itens"));
}

QString vezesTexto(int count) {
    return QString::number(count) + (count == 1 ? QStringLiteral(" vez") : QStringLiteral(" vezes"));
}

// 2.5 gives "3" and 0.4 gives "0", so a small fraction shows as zero.
QString quantidadeInteiraTexto(double quantidade) {
    return QString::number(std::llround(quantidade));
}

QString quantidadeLinhaTexto(const ProdutoPrintingEntity &linha) {
    // A line that doesn't say whether it is a ficha counts as "Pedido".
    return QStringLiteral("Qtd: ") + quantidadeInteiraTexto(linha.quantidade) + QStringLiteral(" • ") +
           (linha.isFicha.value_or(false) ? QStringLiteral("Ficha") : QStringLiteral("Pedido"));
}

QString complementosTexto(const ProdutoPrintingEntity &linha) {
    // Returning early keeps a bare "+ " from showing.
    if (linha.complementosPrinting.empty()) return {};
    QStringList partes;
    for (const ComplementoPrintingEntity &c : linha.complementosPrinting) {
        partes << quantidadeInteiraTexto(c.quantidade) + QStringLiteral("x ") + c.nome;
    }
    return QStringLiteral("+ ") + partes.join(QStringLiteral(", "));
}

QString observacoesTexto(const ProdutoPrintingEntity &linha) {
    if (linha.observacoesProdutoPrinting.empty()) return {};
    QStringList textos;
    for (const ObservacaoProdutoPrintingEntity &o : linha.observacoesProdutoPrinting) textos << o.observacao;
    return QStringLiteral("Obs: ") + textos.join(QStringLiteral(", "));
}

} // namespace pdv
