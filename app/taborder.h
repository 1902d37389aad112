// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Where Tab goes next: the window's Tab order runs through the item tree, each item's children
// in the order of their list, which is the order QML made them in, not always the order in
// which they are read on screen.
#pragma once

#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace zorvala {

class TabOrder : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit TabOrder(QObject *parent = nullptr);

    // Moves `item` right behind `sibling` among their parent's children, so that Tab reaches
    // it (and its children) after `sibling` and everything inside it. Does nothing unless both
    // are items with the same parent.
    Q_INVOKABLE static void placeAfter(QQuickItem *item, QQuickItem *sibling);
};

} // namespace zorvala
