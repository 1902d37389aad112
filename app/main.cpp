// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QtQml/qqmlextensionplugin.h>

#include "application.h"
#include "urlopener.h"

// Pulls in the static QML plugin, then returns runApplication's result as the process's exit code.
Q_IMPORT_QML_PLUGIN(ZorvalaPlugin)

int main(int, char *argv[])
{
    return zorvala::runApplication(argv[0], zorvala::platformUrlOpeners());
}
