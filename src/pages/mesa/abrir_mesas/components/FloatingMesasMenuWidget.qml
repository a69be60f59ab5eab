import QtQuick
import Pdv

// The tables menu; each entry answers its index as the intent (FloatingMesasMenuIntent).
TovraFloatingMenuBase {
    id: root
    objectName: "floatingMesasMenu"

    items: [
        TovraFloatingMenuItem {
            intent: 0
            svg: TovraIconDrawer.printer
            label: "Histórico de Impressão"
        },
        TovraFloatingMenuItem {
            intent: 1
            icon: "clock-outline"
            label: "Histórico de Vendas"
        }
    ]
}
