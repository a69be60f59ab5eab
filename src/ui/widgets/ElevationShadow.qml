pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material.impl

// The Material elevation shadow of a rounded rectangle, cast by a copy of it that a shader lifts. Laid as a
// child under the rectangle it shadows (z below zero, same radius and colour), it leaves that rectangle and
// its content to draw by themselves: where shaders don't draw (the software renderer, the offscreen
// platform's pictures) only the shadow goes, never the control or its label.
Rectangle {
    id: root

    property int elevation: 1
    // The software renderer runs no shader: there the layer is a picture of its own, drawn and copied again each
    // time the item changes, for a shadow that never shows. The copy stays out of it, and out of sight, as it
    // was under the layer.
    readonly property bool lifted: GraphicsInfo.api !== GraphicsInfo.Software

    anchors.fill: parent
    z: -1
    // Laid under rounded items of several types: the parent's radius is read by name.
    radius: parent ? parent.radius : 0 // qmllint disable type
    opacity: root.lifted ? 1 : 0
    layer.enabled: root.elevation > 0 && root.lifted
    layer.effect: ElevationEffect {
        elevation: root.elevation
    }
}
