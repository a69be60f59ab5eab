import QtQuick
import Pdv

// "Salvar" of dialog footers.
TovraBaseButton {
    text: "Salvar"
}
