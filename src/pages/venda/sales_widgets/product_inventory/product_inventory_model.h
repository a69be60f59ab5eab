#pragma once

#include "app_kit/page_model.h"
#include "backend/schema/structs/menu_structs.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration>
#include <qcorotask.h>

namespace pdv {

class DialogHost;

/// A price as the menu's lists write it: "1.234,50", no currency sign.
[[nodiscard]] QString productInventoryValor(double valor);

/// What ProductInventoryWidget.qml shows of one product of the menu; it changes nothing.
class ProductInventoryModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by openProductInventory")
    Q_PROPERTY(QString nome READ nome CONSTANT)
    Q_PROPERTY(QString valor READ valor CONSTANT)
    Q_PROPERTY(QString descricao READ descricao CONSTANT)
public:
    explicit ProductInventoryModel(ProdutoEntityStruct produto, QObject *parent = nullptr);

    [[nodiscard]] QString nome() const;
    [[nodiscard]] QString valor() const;
    [[nodiscard]] QString descricao() const;

private:
    const ProdutoEntityStruct m_produto;
};

/// Opens the pop-up centred over the window; completes when it has closed.
[[nodiscard]] QCoro::Task<> openProductInventory(DialogHost &dialogs, ProdutoEntityStruct produto);

} // namespace pdv
