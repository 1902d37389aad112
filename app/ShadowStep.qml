// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick

// One step of a shadow drawn as a stack of faint shapes under a rectangle, its parent: the
// parent's shape, wider by `grow` on every side and its corners rounded by as much more, moved
// `down`, in black at the opacity `alpha`. A stack of them, fitted to one of the style's
// elevation shadows, draws that shadow straight into the window. The style draws its shadows
// through an offscreen layer and a shader effect: an extra pass and its shaders on every change
// for a software OpenGL driver, and nothing at all, the control's own background with them,
// for the toolkit's software renderer.
Rectangle {
    required property real grow
    required property real down
    required property real alpha
    readonly property Rectangle shape: parent as Rectangle

    objectName: "shadowStep"
    z: -1
    x: -grow
    y: down - grow
    width: (shape ? shape.width : 0) + 2 * grow
    height: (shape ? shape.height : 0) + 2 * grow
    radius: Math.max(0, (shape ? shape.radius : 0) + grow)
    color: Qt.rgba(0, 0, 0, alpha)
}
