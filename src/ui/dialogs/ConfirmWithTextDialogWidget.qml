import QtQuick
import QtQuick.Layouts
import Pdv

// A confirmation that asks for a typed word: true once the word matches and confirm is pressed, false
// for back. Anything else typed is refused with a shake.
DialogFrame {
    id: root

    required property string title
    required property string message
    required property string confirmText
    required property string backText
    required property string confirmWord
    readonly property bool isValid: DialogRules.confirmWordMatches(word.text, root.confirmWord)

    onOpened: word.focusField()

    // The content's parts name each other; it is made with the control either way.
    contentItem: DialogCard { // qmllint disable deferred-property-id
        maxHeight: 360
        DialogHeader {
            iconName: "alert"
            title: root.title
        }
        BodyText {
            Layout.fillWidth: true
            Layout.leftMargin: 35
            Layout.topMargin: 8
            text: root.message
        }
        ShakingField {
            id: word
            objectName: "word"
            label: DialogRules.confirmWordLabel(root.confirmWord)
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: 16
            spacing: 12
            DialogButton {
                objectName: "backButton"
                filled: false
                text: root.backText
                action: function () { root.finish(false) }
            }
            DialogButton {
                objectName: "confirmButton"
                fill: root.isValid ? Theme.secondary
                                   : Qt.rgba(Theme.secondaryText.r, Theme.secondaryText.g, Theme.secondaryText.b, 0.3)
                text: root.confirmText
                action: function () {
                    if (root.isValid)
                        root.finish(true)
                    else
                        word.shake()
                }
            }
        }
    }
}
