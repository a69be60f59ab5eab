import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pdv

// The password page: the password of a user who may do what was asked.
Page {
    id: root

    required property PinPassModel pageModel

    objectName: "pinPassPage"

    PinPassForm {
        anchors.centerIn: parent
        width: Math.min(400, root.width - 32)
        model: root.pageModel
    }
}
