// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// For tests: the application's start-up, as the shipped main runs it, with URL openers that
// throw while they are made when ZORVALA_TEST_OPENER_FAILURE is set (the exception's text is
// the variable's value), so startup_tests can watch the real start-up go through a failed
// registration. Only this program reads the variable.
#include <QString>
#include <QtQml/qqmlextensionplugin.h>

#include <stdexcept>

#include "application.h"
#include "urlopener.h"

Q_IMPORT_QML_PLUGIN(ZorvalaPlugin)

int main(int, char *argv[])
{
    zorvala::UrlOpenerRegistry registry = zorvala::platformUrlOpeners();
    if (const QString failure = qEnvironmentVariable("ZORVALA_TEST_OPENER_FAILURE");
        !failure.isEmpty()) {
        for (zorvala::OpenerPlugin &plugin : registry.plugins) {
            plugin.create = [failure]() -> std::unique_ptr<zorvala::UrlOpener> {
                throw std::runtime_error(failure.toStdString());
            };
        }
    }
    return zorvala::runApplication(argv[0], registry);
}
