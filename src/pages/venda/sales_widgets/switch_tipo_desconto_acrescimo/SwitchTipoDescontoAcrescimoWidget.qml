import QtQuick
import Pdv

// The type of a launched item's price change: a percentage or a fixed amount.
TwoStateSwitch {
    id: root

    required property SwitchTipoDescontoAcrescimoModel switchModel

    model: root.switchModel
}
