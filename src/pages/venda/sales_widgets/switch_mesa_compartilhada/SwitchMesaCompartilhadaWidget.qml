import QtQuick
import Pdv

// The table-sharing indicator: shows the terminal's preference; taps do nothing.
TwoStateSwitch {
    id: root

    required property SwitchMesaCompartilhadaModel switchModel

    model: root.switchModel
    Component.onCompleted: root.switchModel.start()
}
