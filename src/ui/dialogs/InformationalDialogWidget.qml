pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pdv

// A list of lines; labelled lines show their label in bold. "Ok" closes it without a value.
DialogFrame {
    id: root

    required property string title
    // The texts to show, one a line.
    required property var lines
    property bool labeledLines: false
    property bool showCancel: false
    property string confirmText: "Ok"
    property string cancelText: "Cancelar"

    // The content's parts name each other; it is made with the control either way.
    contentItem: DialogCard { // qmllint disable deferred-property-id
        DialogHeader {
            title: root.title
        }
        ScrollView {
            id: scroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: linesColumn.implicitHeight
            Layout.leftMargin: 35
            Layout.topMargin: 8
            clip: true
            Column {
                id: linesColumn
                width: scroll.availableWidth
                spacing: 5
                Repeater {
                    model: root.lines
                    delegate: BodyText {
                        id: line
                        required property string modelData
                        objectName: "line"
                        width: linesColumn.width
                        size: 14
                        textFormat: root.labeledLines ? Text.StyledText : Text.PlainText
                        text: root.labeledLines
                              ? "<b>" + DialogRules.escaped(DialogRules.lineLabel(line.modelData)) + "</b>"
                                + DialogRules.escaped(DialogRules.lineValue(line.modelData))
                              : line.modelData
                    }
                }
            }
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 20
            spacing: 12
            DialogButton {
                objectName: "cancelButton"
                visible: root.showCancel
                filled: false
                text: root.cancelText
                action: function () { root.finish(null) }
            }
            DialogButton {
                objectName: "okButton"
                buttonWidth: 120
                text: root.confirmText
                action: function () { root.finish(null) }
            }
        }
    }
}
