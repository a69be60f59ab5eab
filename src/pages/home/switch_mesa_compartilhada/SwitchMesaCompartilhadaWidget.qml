import QtQuick
import Pdv

// The table-sharing indicator: shows the terminal's preference, read when its owner says the terminal is
// loaded; taps do nothing.
TwoStateSwitch {
    id: root

    required property SwitchMesaCompartilhadaModel switchModel

    model: root.switchModel
}
