/*
 * Regroups the lines of order events by event and printer in one pass, then sorts the groups by
 * print time. A hash maps each event and printer pair to a position in the result vector, so lines
 * of the same pair join one group even when other printers' lines come between them.
 */
#include "core/print/application/services/printer_job_grouper.h"

#include <QHash>

#include <algorithm>

namespace pdv {

std::vector<PrinterJobGroup> PrinterJobGrouper::groupJobsByPrinter(const std::vector<OrderPrintingJobEntity> &events,
                                                                   const QDateTime &now) {
    std::vector<PrinterJobGroup> groups;
    // Holds positions, not pointers: push_back may reallocate the vector and would leave pointers
    // to its groups dangling.
    QHash<QString, std::size_t> byKey;
    for (const OrderPrintingJobEntity &event : events) {
        for (const ProdutoPrintingEntity &linha : event.produtosPrinting) {
            if (!linha.impressoraId || !linha.impressoraNome) continue;
            const QString key = event.id + QLatin1Char('_') + *linha.impressoraId;
            auto found = byKey.constFind(key);
            if (found == byKey.constEnd()) {
                PrinterJobGroup group;
                group.jobId = event.id;
                group.impressoraId = *linha.impressoraId;
                group.impressoraNome = *linha.impressoraNome;
                group.dataImpressao = event.dataImpressao.value_or(now);
                group.vendaId = event.vendaId;
                group.codigoVenda = event.codigoVenda;
                group.numeroMesa = event.numeroMesa.value_or(QString());
                group.tipoVenda = enumName(event.tipoVenda);
                group.nomeUsuarioPdvResponsavel = event.nomeUsuarioPdvResponsavel;
                // The size before push_back is the position the new group is about to take.
                found = byKey.insert(key, groups.size());
                groups.push_back(std::move(group));
            }
            PrinterJobGroup &group = groups[*found];
            group.items.push_back(linha);
            // One ficha line is enough to mark the whole group; an unset flag counts as false.
            group.isFicha = group.isFicha || linha.isFicha.value_or(false);
        }
    }
    // The positions in byKey no longer hold after this sort. Being stable, it keeps groups with
    // equal times in input order, such as the groups of one event for several printers.
    std::stable_sort(groups.begin(), groups.end(), [](const PrinterJobGroup &a, const PrinterJobGroup &b) {
        return a.dataImpressao > b.dataImpressao;
    });
    return groups;
}

} // namespace pdv
