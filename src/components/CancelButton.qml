import QtQuick
import Pdv

// The red "Cancelar" of a running operation. Its action asks the operator first (the question stays
// with the model, which knows what is cancelled) and the button shows it busy until the action ends.
FFButtonWidget {
    id: root

    objectName: "cancelButton"
    text: "Cancelar"
    options: FFButtonOptions {
        width: 150
        height: 40
        borderRadius: 8
        elevation: 0
        color: "#C34848"
        textStyle: TextStyleHelper.override(Theme.titleSmall, {fontSize: 16, color: "white"})
    }
}
