// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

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

    MyHomePage {
        id: homePage

        objectName: "homePage"
        anchors.fill: parent
        title: MyApp.homeTitle
    }
}
