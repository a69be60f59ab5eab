import QtQuick
import QtQuick.Layouts
import Pdv

// A success notice: true for the confirm label; the cancel label only runs the opener's action.
DialogFrame {
    id: root

    required property string title
    property string richTitle
    property bool showCancel: false
    required property string confirmText
    property string cancelText: "Cancelar"

    // The content's parts name each other; it is made with the control either way.
    contentItem: DialogCard { // qmllint disable deferred-property-id
        borderWidth: 2
        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            Rectangle {
                id: badge
                objectName: "checkBadge"
                width: 40
                height: 40
                radius: 20
                color: Theme.accent1
                opacity: 0
                Component.onCompleted: badge.opacity = 1
                Behavior on opacity {
                    NumberAnimation { duration: 600; easing.type: Easing.InOutQuad }
                }
                Text {
                    anchors.centerIn: parent
                    font.family: MdiFont.family
                    font.pixelSize: 25
                    color: Theme.secondary
                    text: MdiFont.glyph("check-bold")
                }
            }
            StyledText {
                objectName: "dialogTitle"
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                textFormat: root.richTitle !== "" ? Text.StyledText : Text.PlainText
                textStyle: TextStyleHelper.override(Theme.titleLarge, {fontFamily: "Exo", useGoogleFonts: true,
                                                                       fontSize: 18, color: Theme.primary})
                text: root.richTitle !== "" ? root.richTitle : root.title
            }
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: 16
            spacing: 12
            DialogButton {
                objectName: "cancelButton"
                visible: root.showCancel
                filled: false
                text: root.cancelText
                action: function () { return root.session.run("cancel") }
            }
            DialogButton {
                objectName: "confirmButton"
                text: root.confirmText
                action: function () { root.finish(true) }
            }
        }
    }
}
