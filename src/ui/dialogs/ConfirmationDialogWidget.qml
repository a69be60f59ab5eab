import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pdv

// Yes or no: true for the confirm label, false for the cancel label.
DialogFrame {
    id: root

    required property string title
    required property string confirmText
    required property string cancelText
    property string description
    property bool cancelIsDefault: false

    defaultButton: root.cancelIsDefault ? cancelButton : null

    // The content's parts name each other; it is made with the control either way.
    contentItem: DialogCard { // qmllint disable deferred-property-id
        DialogHeader {
            title: root.title
        }
        ScrollView {
            id: scroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: description.implicitHeight
            Layout.leftMargin: 35
            Layout.topMargin: 8
            visible: root.description !== ""
            clip: true
            BodyText {
                id: description
                objectName: "description"
                width: scroll.availableWidth
                text: root.description
            }
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: 16
            spacing: 12
            DialogButton {
                id: cancelButton
                objectName: "cancelButton"
                filled: false
                text: root.cancelText
                action: function () { root.finish(false) }
            }
            DialogButton {
                objectName: "confirmButton"
                text: root.confirmText
                action: function () { root.finish(true) }
            }
        }
    }
}
