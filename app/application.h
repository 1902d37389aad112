// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What the executable and the window tests share to bring the window up the same way.
#pragma once

#include <QUrl>

namespace zorvala {

// Before the QML engine exists: the controls style, the names the desktop knows the
// application by (its window class and desktop file), its display name and locale.
void prepareApplication();

// The window's root component.
QUrl mainWindowUrl();

} // namespace zorvala
