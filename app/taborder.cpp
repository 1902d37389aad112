// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "taborder.h"

#include <QQuickItem>

namespace zorvala {

TabOrder::TabOrder(QObject *parent)
    : QObject(parent)
{
}

void TabOrder::placeAfter(QQuickItem *item, QQuickItem *sibling)
{
    // stackAfter works only among siblings; the check for a parent keeps out two parentless items,
    // whose null parents would compare equal.
    if (item && sibling && item != sibling && item->parentItem()
        && item->parentItem() == sibling->parentItem())
        item->stackAfter(sibling);
}

} // namespace zorvala
