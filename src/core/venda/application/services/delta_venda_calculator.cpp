/*
 * Compares an edited sale with its stored copy, matching lines and complements by id, and reports
 * additions and changes of client or identification. It changes neither sale, and a null stored
 * copy is treated as an empty one.
 */
#include "core/venda/application/services/delta_venda_calculator.h"

#include "core/venda/domain/ports/venda_domain.h"

#include <QHash>

namespace pdv {

namespace {

// Sums of doubles drift: 0.1 + 0.2 is slightly more than 0.3, and without this margin it would
// count as a new item.
constexpr double kTolerancia = 1e-9;

struct LinhaArmazenada {
    double quantidade = 0;
    QHash<QString, double> complementos;
};

// A missing sale and a missing client both give an empty id, so they compare as equal.
QString clienteId(const VendaDomain *venda) {
    return venda && venda->cliente() ? venda->cliente()->id : QString();
}
QString clienteNome(const VendaDomain *venda) {
    return venda && venda->cliente() ? venda->cliente()->nome : QString();
}
QString identificacao(const VendaDomain *venda) {
    return venda ? venda->identificacao().value_or(QString()) : QString();
}

} // namespace

bool DeltaVendaCalculator::hasChangedIdentification(const VendaDomain &editada, const VendaDomain *armazenada) const {
    // The name is compared as well as the id, so a change between two clients with empty ids is
    // still noticed.
    return clienteId(&editada) != clienteId(armazenada) || clienteNome(&editada) != clienteNome(armazenada) ||
           identificacao(&editada) != identificacao(armazenada);
}

bool DeltaVendaCalculator::hasNewItems(const VendaDomain &editada, const VendaDomain *armazenada) const {
    QHash<QString, LinhaArmazenada> armazenadas;
    if (armazenada) {
        for (const ProdutoLancadoEntity &linha : armazenada->produtosLancados()) {
            LinhaArmazenada &guardada = armazenadas[linha.id()];
            guardada.quantidade = linha.quantidade();
            for (const ComplementoLancadoEntity &c : linha.complementos()) guardada.complementos.insert(c.id(), c.quantidade());
        }
    }
    for (const ProdutoLancadoEntity &linha : editada.produtosLancados()) {
        // constFind adds no entry for an unknown id, so a line that isn't stored is told apart by
        // cend and counts as 0.
        const auto guardada = armazenadas.constFind(linha.id());
        const double antes = guardada == armazenadas.cend() ? 0 : guardada->quantidade;
        const double agora = linha.removido() ? 0 : linha.quantidade();
        // Stored 2 and edited 3 gives 1, which is new; stored 3 and edited 2 gives -1, which is
        // not.
        if (agora - antes > kTolerancia) return true;
        // A complement can grow while its line's quantity stays the same, so each one is checked
        // too.
        for (const ComplementoLancadoEntity &c : linha.complementos()) {
            const double complementoAntes = guardada == armazenadas.cend() ? 0 : guardada->complementos.value(c.id(), 0);
            const double complementoAgora = linha.removido() ? 0 : c.quantidade();
            if (complementoAgora - complementoAntes > kTolerancia) return true;
        }
    }
    return false;
}

} // namespace pdv
