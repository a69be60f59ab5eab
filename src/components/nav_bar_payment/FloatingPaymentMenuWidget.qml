import QtQuick
import Pdv

// The payment bar's "Ações" menu; each entry answers its index as the intent.
TovraFloatingMenuBase {
    id: root
    objectName: "floatingPaymentMenu"

    items: [
        TovraFloatingMenuItem {
            intent: 2
            svg: TovraIconDrawer.documentoCliente
            label: "CPF/CNPJ no Cupom"
        },
        TovraFloatingMenuItem {
            intent: 0
            svg: PaymentIconDrawer.taxas
            label: "Taxas"
        },
        TovraFloatingMenuItem {
            intent: 1
            svg: PaymentIconDrawer.descontoAcrescimo
            label: "Desconto e Acréscimo"
        }
    ]
}
