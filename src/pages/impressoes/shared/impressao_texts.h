#pragma once

#include "core/print/domain/entities/printer_job_group.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace pdv {

/// The badge of a print card: what the printer answered for the card's lines.
struct ImpressaoStatus {
    QString texto;
    QColor cor;
};
/// "Pendente" while no line has an answer, else "Com Falhas" when one was refused, else "Sucesso".
[[nodiscard]] ImpressaoStatus impressaoStatus(const PrinterJobGroup &group);

/// "HH:mm" for a moment of today's date, "dd/MM HH:mm" for any other day; both in local time.
[[nodiscard]] QString horaImpressaoTexto(const QDateTime &quando, const QDateTime &agora);
/// "dd/MM/yyyy HH:mm" in local time.
[[nodiscard]] QString dataHoraCompletaTexto(const QDateTime &quando);

/// "1 evento de impressão", "N eventos de impressão".
[[nodiscard]] QString eventosImpressaoTexto(int count);
/// "5 produtos • A, B +3": the count, then the first two names and how many more there are.
[[nodiscard]] QString produtosResumoTexto(const std::vector<ProdutoPrintingEntity> &items);
/// "Rita • Cozinha • 14/03 12:30".
[[nodiscard]] QString reimpressaoCardTexto(const ReprintLogEntity &log);

/// "1 item", "N itens".
[[nodiscard]] QString itensTexto(int count);
/// "1 vez", "N vezes".
[[nodiscard]] QString vezesTexto(int count);
/// A quantity as the screens show it: rounded to a whole number, half away from zero.
[[nodiscard]] QString quantidadeInteiraTexto(double quantidade);
/// "Qtd: 2 • Ficha" for a line printed as a token ticket, else "Qtd: 2 • Pedido".
[[nodiscard]] QString quantidadeLinhaTexto(const ProdutoPrintingEntity &linha);
/// "+ 1x BACON, 2x OVO"; empty for a line without complements.
[[nodiscard]] QString complementosTexto(const ProdutoPrintingEntity &linha);
/// "Obs: sem sal, bem passado"; empty for a line without notes.
[[nodiscard]] QString observacoesTexto(const ProdutoPrintingEntity &linha);

} // namespace pdv
