import QtQuick
import QtQuick.Layouts
import Pdv

// The plain grey "Cancelar" at the bottom of a dialog: its action runs at once, without a question, and the
// button stays busy until it ends. (The payment dialog's red CancelButton, which asks first, is another.)
FFButtonWidget {
    id: root

    objectName: "reusableCancelButton"
    Layout.alignment: Qt.AlignHCenter | Qt.AlignBottom
    text: "Cancelar"
    options: FFButtonOptions {
        width: 150
        height: 40
        borderRadius: 8
        elevation: 0
        color: "#E5E7EB"
        textStyle: TextStyleHelper.override(Theme.titleSmall, {fontSize: 16, color: "#4B5563"})
    }
}
