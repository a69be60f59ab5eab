import QtQuick
import QtQuick.Layouts
import Pdv

// Asks for a cancellation reason: the trimmed text for confirm, none for cancel. A blank reason is
// refused with a shake.
DialogFrame {
    id: root

    required property string title
    property string subtitle
    required property string confirmText
    required property string cancelText
    readonly property bool isValid: DialogRules.isValidReason(reason.text)

    onOpened: reason.focusField()

    // The content's parts name each other; it is made with the control either way.
    contentItem: DialogCard { // qmllint disable deferred-property-id
        maxHeight: 390
        DialogHeader {
            iconName: "alert"
            title: root.title
        }
        BodyText {
            Layout.fillWidth: true
            Layout.leftMargin: 35
            Layout.topMargin: 8
            visible: root.subtitle !== ""
            text: root.subtitle
        }
        ShakingField {
            id: reason
            objectName: "reason"
            label: "Motivo do cancelamento"
            lines: 3
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: 16
            spacing: 12
            DialogButton {
                objectName: "cancelButton"
                filled: false
                text: root.cancelText
                action: function () { root.finish(null) }
            }
            DialogButton {
                objectName: "confirmButton"
                fill: root.isValid ? Theme.secondary
                                   : Qt.rgba(Theme.secondaryText.r, Theme.secondaryText.g, Theme.secondaryText.b, 0.3)
                text: root.confirmText
                action: function () {
                    if (root.isValid)
                        root.finish(DialogRules.trimmedReason(reason.text))
                    else
                        reason.shake()
                }
            }
        }
    }
}
