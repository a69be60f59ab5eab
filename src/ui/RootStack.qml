import QtQuick
import QtQuick.Controls

// The stack of pages that the router shows. The router calls place() and back(); a navigation may ask
// for its own transition, otherwise the style's plays.
StackView {
    id: root

    // The duration of the transition under way. Kinds: 0 the style's, 1 fade, 2 right to left, 3 bottom to top.
    property int transitionMs: 300
    property var styleTransitions: ({})

    readonly property Transition fadeEnter: Transition {
        NumberAnimation {
            property: "opacity"
            from: 0
            to: 1
            duration: root.transitionMs
            easing.type: Easing.Linear
        }
    }
    readonly property Transition rightToLeftEnter: Transition {
        NumberAnimation {
            property: "x"
            from: root.width
            to: 0
            duration: root.transitionMs
            easing.type: Easing.Linear
        }
    }
    readonly property Transition bottomToTopEnter: Transition {
        NumberAnimation {
            property: "y"
            from: root.height
            to: 0
            duration: root.transitionMs
            easing.type: Easing.Linear
        }
    }
    readonly property Transition fadeExit: Transition {
        NumberAnimation {
            property: "opacity"
            from: 1
            to: 0
            duration: root.transitionMs
            easing.type: Easing.Linear
        }
    }
    readonly property Transition leftToRightExit: Transition {
        NumberAnimation {
            property: "x"
            from: 0
            to: root.width
            duration: root.transitionMs
            easing.type: Easing.Linear
        }
    }
    readonly property Transition topToBottomExit: Transition {
        NumberAnimation {
            property: "y"
            from: 0
            to: root.height
            duration: root.transitionMs
            easing.type: Easing.Linear
        }
    }
    // The page below stays put while the new one comes in over it.
    readonly property Transition hold: Transition {
        PauseAnimation { duration: root.transitionMs }
    }

    function enterFor(kind) {
        return [null, root.fadeEnter, root.rightToLeftEnter, root.bottomToTopEnter][kind] ?? null
    }

    function exitFor(kind) {
        return [null, root.fadeExit, root.leftToRightExit, root.topToBottomExit][kind] ?? null
    }

    function useTransition(kind, ms) {
        root.transitionMs = ms
        const s = root.styleTransitions
        const enter = root.enterFor(kind)
        root.pushEnter = enter ?? s.pushEnter
        root.pushExit = enter ? root.hold : s.pushExit
        root.replaceEnter = enter ?? s.replaceEnter
        root.replaceExit = enter ? root.hold : s.replaceExit
    }

    // operation: 0 the page is the only one, 1 it takes the top page's place, 2 it goes on top.
    function place(frame, operation, kind, ms) {
        root.useTransition(kind, ms)
        if (operation === 0 || root.depth === 0)
            root.replace(null, frame)
        else if (operation === 1)
            root.replace(frame)
        else
            root.push(frame)
    }

    // Pops the top page, playing its own transition in reverse when it had one.
    function back(kind, ms) {
        root.transitionMs = ms
        const s = root.styleTransitions
        const exit = root.exitFor(kind)
        root.popExit = exit ?? s.popExit
        root.popEnter = exit ? root.hold : s.popEnter
        root.pop()
        // The page shown again has the keys where it left them (the row that opened the page now gone).
        if (root.currentItem)
            root.currentItem.forceActiveFocus()
    }

    Component.onCompleted: root.styleTransitions = {
        pushEnter: root.pushEnter, pushExit: root.pushExit, replaceEnter: root.replaceEnter,
        replaceExit: root.replaceExit, popEnter: root.popEnter, popExit: root.popExit
    }
}
