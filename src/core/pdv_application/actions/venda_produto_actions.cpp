/*
 * Runs the sale screen's edits of one launched line and turns the outcome into an answer the
 * screen can show. Each action wraps one VendaDomain operation in a LineEdit and hands it to
 * editLine, which does the mapping, the call, the logging and the answer. A new edit needs only
 * its own lambda, action name and success text.
 */
#include "core/pdv_application/actions/venda_produto_actions.h"

#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/pdv_application/presenters/venda_domain_presenter.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

#include <functional>

namespace pdv {

namespace {

using LineEdit = std::function<VendaDomain::ProdutoAlterado(const VendaDomain &)>;

// The edit gets the mapped sale as const and returns a changed sale with the changed line, so the
// result is built from what it returns and not from the sale it was given.
TryModifyVendaProdutoOutputStruct editLine(const char *action, const QString &successText, const Clock &clock,
                                           const VendaEntityStruct &venda, const LineEdit &edit) {
    try {
        // Mapping is inside the try as well, so a screen sale that can't be mapped is answered
        // like a refused edit.
        const VendaPtr sale = VendaDomainMapper::fromStruct(venda, clock);
        const VendaDomain::ProdutoAlterado changed = edit(*sale);
        return {true, successText, VendaDomainPresenter::toStruct(*changed.venda), changed.produto.toStruct()};
    } catch (const std::exception &e) {
        LogService::e(QStringLiteral("(VENDA): %1 falhou").arg(QLatin1String(action)), e);
        return {false, errorText(e)};
    }
}

} // namespace

QCoro::Task<TryModifyVendaProdutoOutputStruct> vendaModifyProdutoQuantity(const Clock &clock, VendaEntityStruct venda,
                                                                          QString produtoLancadoId, double quantidade) {
    // Capturing by reference works because editLine calls the edit before it returns, while the
    // coroutine's parameters still exist. It must not be kept for later.
    const LineEdit edit = [&](const VendaDomain &sale) {
        return sale.modifyProdutoQuantity(clock, produtoLancadoId, quantidade);
    };
    co_return editLine("vendaModifyProdutoQuantity", QStringLiteral("Quantidade do produto alterada com sucesso"), clock,
                       venda, edit);
}

QCoro::Task<TryModifyVendaProdutoOutputStruct> vendaRemoveProdutoDiscount(const Clock &clock, VendaEntityStruct venda,
                                                                          QString produtoLancadoId) {
    const LineEdit edit = [&](const VendaDomain &sale) {
        // The null pointer means no discount at all, which is different from a discount of zero
        // value.
        return sale.setProdutoDiscount(clock, produtoLancadoId, nullptr);
    };
    co_return editLine("vendaRemoveProdutoDiscount", QStringLiteral("Desconto removido com sucesso"), clock, venda,
                       edit);
}

QCoro::Task<TryModifyVendaProdutoOutputStruct> vendaRemoveProdutoIncrease(const Clock &clock, VendaEntityStruct venda,
                                                                          QString produtoLancadoId) {
    const LineEdit edit = [&](const VendaDomain &sale) {
        return sale.setProdutoIncrease(clock, produtoLancadoId, nullptr);
    };
    co_return editLine("vendaRemoveProdutoIncrease", QStringLiteral("Acréscimo removido com sucesso"), clock, venda,
                       edit);
}

} // namespace pdv
