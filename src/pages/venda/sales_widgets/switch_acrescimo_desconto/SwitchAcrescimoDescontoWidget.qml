import QtQuick
import Pdv

// The kind of a launched item's price change: discount or increase.
TwoStateSwitch {
    id: root

    required property SwitchAcrescimoDescontoModel switchModel

    model: root.switchModel
}
