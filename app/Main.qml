// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zorvala

ApplicationWindow {
    id: window

    width: 1000
    height: 700
    visible: true
    title: MyApp.title
    color: MyApp.background
    Material.theme: MyApp.dark ? Material.Dark : Material.Light
    Material.primary: MyApp.primary
    Material.accent: MyApp.secondary
    Material.background: MyApp.background
    Material.foreground: MyApp.onBackground
    // All the window draws lies inside one clip, the window's own rectangle, which hides
    // nothing. The scene graph draws what lies inside a clip with pipelines of their own,
    // apart from the same materials' pipelines outside one, and without shader caches (the
    // window writes no file) each pipeline's shaders are compiled at the first frame that
    // uses it: tens of milliseconds each on a driver that draws in software. Inside a single
    // clip, each material's shaders are compiled once.
    Component.onCompleted: contentItem.parent.clip = true

    MyHomePage {
        id: homePage

        objectName: "homePage"
        anchors.fill: parent
        title: MyApp.homeTitle
    }
}
