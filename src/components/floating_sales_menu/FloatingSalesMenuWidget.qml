import QtQuick
import Pdv

// The sales bar's "Ações" menu; each entry answers its index as the intent (FloatingSalesMenuIntent).
TovraFloatingMenuBase {
    id: root
    objectName: "floatingSalesMenu"

    items: [
        TovraFloatingMenuItem {
            intent: 0
            svg: TovraIconDrawer.nomearVenda
            label: "Nomear Venda"
            hint: "Nomear Venda"
        },
        TovraFloatingMenuItem {
            intent: 2
            svg: TovraIconDrawer.printer
            label: "Histórico de Impressão"
        },
        TovraFloatingMenuItem {
            intent: 3
            icon: "clock-outline"
            label: "Histórico de Vendas"
        },
        TovraFloatingMenuItem {
            intent: 1
            svg: TovraIconDrawer.cancelarVenda
            label: "Cancelar Venda"
        }
    ]
}
