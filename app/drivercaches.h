// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The disk caches of compiled shaders, the toolkit's and the GL driver's, kept off for this
// program: the window writes no file. Mesa maps its cache index into memory, and on a full
// disk the first write into that mapping ends the process with SIGBUS.
#pragma once

#include <QProcessEnvironment>

namespace zorvala {

// Before the application object exists (the GL driver reads its settings when the platform
// opens the display): turns off the toolkit's shader cache and, through their environment
// variables, the caches of Mesa and of NVIDIA's driver, remembering what each variable held.
void keepShaderCachesOffDisk();

// The environment for the programs this one starts (xdg-open, and the browser it starts): the
// process's own, with the driver variables of keepShaderCachesOffDisk as they were before, so
// that they keep their own caches.
[[nodiscard]] QProcessEnvironment environmentForChildren();

} // namespace zorvala
