import QtQuick
import Pdv

// "Cancelar" of dialog footers: outlined.
TovraBaseButton {
    text: "Cancelar"
    backgroundColor: "white"
    foregroundColor: "#530CA3"
    borderColor: "#530CA3"
    borderWidth: 1.5
}
