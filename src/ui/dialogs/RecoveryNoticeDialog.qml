pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pdv

// The account of a rebuilt database: what to check or enter again first, then what was recovered. Only
// its button (or Enter) closes it, with true: a tap outside or Esc would lose it unread, and it stays in
// the database until confirmed.
DialogFrame {
    id: root

    required property string title
    required property var summary
    required property var toCheck
    required property var recovered

    dismissible: false
    // Above any dialog opened after it (the welcome after the login, say): the account is read first.
    z: 100
    width: Math.min(760, (root.parent ? root.parent.width : 792) - 32)

    // The content's parts name each other; it is made with the control either way.
    contentItem: DialogCard { // qmllint disable deferred-property-id
        objectName: "recoveryNoticeDialog"
        focus: true
        maxHeight: (root.parent ? root.parent.height : 768) - 48
        Keys.onReturnPressed: root.finish(true)
        Keys.onEnterPressed: root.finish(true)

        DialogHeader {
            iconName: "alert"
            title: root.title
        }
        ScrollView {
            id: scroll
            objectName: "recoveryScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: account.implicitHeight
            Layout.topMargin: 12
            clip: true
            ScrollBar.vertical.policy: account.implicitHeight > scroll.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
            Column {
                id: account
                width: scroll.availableWidth - 12
                spacing: 6
                Repeater {
                    model: root.summary
                    delegate: BodyText {
                        required property string modelData
                        width: account.width
                        size: 15
                        text: modelData
                    }
                }
                BodyText {
                    objectName: "recoveryToCheckTitle"
                    visible: root.toCheck.length > 0
                    width: account.width
                    topPadding: 8
                    size: 16
                    weight: 700
                    fallbackColor: Theme.error
                    text: "Confira ou lance de novo"
                }
                Repeater {
                    model: root.toCheck
                    delegate: BodyText {
                        required property string modelData
                        objectName: "recoveryToCheck"
                        width: account.width
                        leftPadding: 12
                        size: 15
                        text: "• " + modelData
                    }
                }
                BodyText {
                    objectName: "recoveryRecoveredTitle"
                    visible: root.recovered.length > 0
                    width: account.width
                    topPadding: 8
                    size: 16
                    weight: 700
                    text: "Recuperadas e enviadas ao servidor"
                }
                Repeater {
                    model: root.recovered
                    delegate: BodyText {
                        required property string modelData
                        objectName: "recoveryRecovered"
                        width: account.width
                        leftPadding: 12
                        size: 15
                        text: "• " + modelData
                    }
                }
            }
        }
        DialogButton {
            objectName: "confirmRecoveryButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 16
            buttonWidth: 220
            text: "Li e conferi"
            action: function () { root.finish(true) }
        }
    }
}
