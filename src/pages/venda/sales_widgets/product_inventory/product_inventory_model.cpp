/*
 * Shows one menu product in a pop-up and lets the caller wait until it closes.
 * openProductInventory moves the product into a model on the heap, passes that to the QML file as
 * "model" and suspends until the dialog completes. The getters derive their texts from this one
 * constant copy, so nothing has to be notified.
 */
#include "pages/venda/sales_widgets/product_inventory/product_inventory_model.h"
#include "shared/helpers/format_money.h"

#include "ui/dialogs/dialog_host.h"

#include <QLocale>
#include <QPointer>
#include <QQmlEngine>
#include <QUrl>
#include <QVariantMap>

namespace pdv {

QString productInventoryValor(double valor) {
    return formatMoney(valor);
}

ProductInventoryModel::ProductInventoryModel(ProdutoEntityStruct produto, QObject *parent)
    : PageModel(parent), m_produto(std::move(produto)) {}

QString ProductInventoryModel::nome() const {
    return m_produto.nome.isEmpty() ? QStringLiteral("Nome do produto") : m_produto.nome;
}

QString ProductInventoryModel::valor() const { return productInventoryValor(m_produto.valor); }

QString ProductInventoryModel::descricao() const {
    // An absent and an empty description both give the placeholder, so the optional is
    // dereferenced only when it holds text.
    return m_produto.descricao.value_or(QString()).isEmpty() ? QStringLiteral("Descrição") : *m_produto.descricao;
}

QCoro::Task<> openProductInventory(DialogHost &dialogs, ProdutoEntityStruct produto) {
    QPointer<ProductInventoryModel> model = new ProductInventoryModel(std::move(produto));
    // With C++ ownership the QML engine never collects the model; the deleteLater below ends its
    // life.
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    const QVariantMap properties{{QStringLiteral("model"), QVariant::fromValue<QObject *>(model.data())}};
    const QUrl file(
        QStringLiteral("qrc:/Pdv/pages/venda/sales_widgets/product_inventory/ProductInventoryWidget.qml"));
    QCoro::Task<QVariant> shown = dialogs.custom(file, properties);
    (void)co_await std::move(shown);
    if (model) model->deleteLater();
}

} // namespace pdv
