// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The start-up of the application, which the executable's main runs, and the steps of it
// that the window tests share to bring the window up the same way.
#pragma once

#include <QUrl>

#include "urlopener.h"

namespace zorvala {

// Runs the application as a user starts it, until its window is closed; returns the exit
// status. First installs the URL opener of `openers` for the running system: a failure there
// is reported on the diagnostic output (by registerUrlOpener) and the window opens without it.
// `programName` is the only command-line argument the toolkit sees: the others have no
// effect. Without a display to open the window on, writes one line to the diagnostic output
// and ends the process with status 1; where no OpenGL context can be made, writes one line
// and draws the window in software. When the display server goes away, ends the process at
// once with the toolkit's status and message.
int runApplication(const char *programName, const UrlOpenerRegistry &openers);

// Before the application object exists: what the process needs whatever window it shows.
// A diagnostic output whose reader has gone does not end the process; the toolkit and the GL
// driver keep no shader cache on disk; under a limit on the address space, malloc reserves
// little of it.
void prepareProcess();

// Before the QML engine exists: the controls style, the names the desktop knows the
// application by (its window class and desktop file), its display name and locale, so the
// toolkit's own texts are English whatever the system's language. Every setting the
// application starts with is made here.
void prepareApplication();

// The window's root component.
QUrl mainWindowUrl();

} // namespace zorvala
