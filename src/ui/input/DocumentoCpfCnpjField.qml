import QtQuick
import QtQuick.Controls
import Pdv

// A text field masked as a CPF or an alphanumeric CNPJ while the operator types or pastes.
TextField {
    id: root
    placeholderTextColor: Theme.subText

    // The value shown before the current edit, which a refused character gives back.
    property string _lastText: ""
    property int _lastSelectionStart: 0
    property int _lastSelectionEnd: 0

    inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhPreferUppercase

    function _remember() {
        root._lastText = root.text
        root._lastSelectionStart = root.selectionStart
        root._lastSelectionEnd = root.selectionEnd
    }

    onTextEdited: {
        const out = DocumentoCpfCnpjInputFormatter.formatEdit(root._lastText, root._lastSelectionStart,
                                                              root._lastSelectionEnd, root.text,
                                                              root.cursorPosition)
        if (out.text !== root.text)
            root.text = out.text
        if (out.selectionBase === out.selectionExtent)
            root.cursorPosition = out.selectionBase
        else
            root.select(out.selectionBase, out.selectionExtent)
        root._remember()
    }
    onCursorPositionChanged: if (root.text === root._lastText) root._remember()
    onSelectionStartChanged: if (root.text === root._lastText) root._remember()
    onSelectionEndChanged: if (root.text === root._lastText) root._remember()
    Component.onCompleted: {
        root.text = DocumentoCpfCnpjInputFormatter.formatPartial(root.text)
        root._remember()
    }
}
