pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Pdv

// The on-screen numeric keypad with comma, backspace and "OK"; it also takes the physical keyboard,
// and has the keyboard focus once shown (its keys never take it).
DesktopKeypadArea {
    id: root

    // function(digit: string)
    property var digitAction: null
    // function()
    property var backspaceAction: null
    property var decimalAction: null
    property var confirmAction: null

    hasDecimal: true
    implicitWidth: 320
    implicitHeight: 239 + 16

    onDigit: function (digit) { TovraControls.run(root.digitAction, "TECLADO", digit) }
    onBackspace: TovraControls.run(root.backspaceAction, "TECLADO")
    onDecimal: TovraControls.run(root.decimalAction, "TECLADO")
    onConfirm: TovraControls.run(root.confirmAction, "TECLADO")

    Component.onCompleted: root.requestKeypadFocus()

    component Key: AbstractButton {
        id: key
        property color fill: "#ECF1F7"
        focusPolicy: Qt.NoFocus
        hoverEnabled: false
        padding: 0
        background: Rectangle {
            radius: 6
            color: key.fill

            ElevationShadow {
                color: key.fill
                elevation: 1
            }
            Rectangle {
                anchors.fill: parent
                radius: 6
                color: "#14000000"
                visible: key.pressed
            }
        }
    }

    component DigitKey: Key {
        id: digitKey
        objectName: "key" + digitKey.text
        contentItem: StyledText {
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            textStyle: TextStyleHelper.override(TovraTypography.titlePrimary,
                                                {fontSize: 24, fontWeight: 500, color: "#006699"})
            text: digitKey.text
        }
        onClicked: {
            if (digitKey.text === ",")
                root.decimal()
            else
                root.digit(digitKey.text)
        }
    }

    Row {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 6

        Column {
            id: digits
            width: parent.width - 6 - 64
            spacing: 5

            Repeater {
                model: [["1", "2", "3"], ["4", "5", "6"], ["7", "8", "9"], ["", "0", ","]]

                delegate: Row {
                    id: keyRow
                    required property var modelData
                    spacing: 6

                    Repeater {
                        model: keyRow.modelData

                        delegate: Item {
                            id: cell
                            required property string modelData
                            width: (digits.width - 12) / 3
                            height: 56

                            DigitKey {
                                visible: cell.modelData !== ""
                                anchors.fill: parent
                                text: cell.modelData
                            }
                        }
                    }
                }
            }
        }

        Column {
            width: 64
            spacing: 5

            Key {
                objectName: "keyBackspace"
                width: 64
                height: 117
                contentItem: Text {
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.family: MdiFont.family
                    font.pixelSize: 26
                    color: "#006699"
                    text: MdiFont.glyph("backspace-outline")
                }
                onClicked: root.backspace()
            }
            Key {
                id: okKey
                objectName: "keyOk"
                width: 64
                height: 117
                fill: "#003366"
                contentItem: StyledText {
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    textStyle: TextStyleHelper.override(TovraTypography.titlePrimary,
                                                        {fontSize: 22, fontWeight: 600, color: "white"})
                    text: "OK"
                }
                onClicked: root.confirm()
            }
        }
    }

    // Where the typed digits go while it holds the keys.
    FocusRing {
        visible: root.activeFocus
        cornerRadius: 8
    }
}
