// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The launch request: one call asks the process-wide URL opener to open one address, outside
// the application, and nobody waits for the answer.
#pragma once

#include <QString>
#include <QStringView>

#include "urlopener.h"

namespace zorvala {

// Whether `address`, once its leading white space is removed, parses as a URI whose scheme is
// http or https (in any case). Trailing white space is kept, so it makes the address invalid.
[[nodiscard]] bool isWebAddress(QStringView address);

// The options of a request to open `address`: no embedded web view, JavaScript and DOM
// storage off, not restricted to universal links, no extra headers, and the in-app browser
// view of a platform that has one exactly when `address` is a web address.
[[nodiscard]] LaunchOptions launchOptionsFor(QStringView address);

// Starts one request to open `address`, exactly as given, through UrlOpener::instance() and
// returns at once; every call starts its own request. The answer changes nothing: when the
// address was not opened, or the opener failed (an error in its answer, or an exception
// thrown while starting), one warning line naming the address goes to the diagnostic output,
// unless the opener has already written why there itself.
void launchUrl(const QString &address);

} // namespace zorvala
