// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QtQml/qqmlextensionplugin.h>

#include "application.h"
#include "urlopener.h"

#if defined(ZORVALA_TEST_SEAMS)
#include <stdexcept>
#endif

Q_IMPORT_QML_PLUGIN(ZorvalaPlugin)

namespace {

// The URL openers of the start-up's registration.
zorvala::UrlOpenerRegistry startupOpeners()
{
    zorvala::UrlOpenerRegistry registry = zorvala::platformUrlOpeners();
#if defined(ZORVALA_TEST_SEAMS)
    // For tests: only the copy of this program that the tests build (tests/app, with
    // ZORVALA_TEST_SEAMS defined) reads this variable. When it is set, creating any opener
    // throws an exception whose text is its value, so a test can watch the real start-up go
    // through a failed registration. The program that ships is built without it.
    if (const QString failure = qEnvironmentVariable("ZORVALA_TEST_OPENER_FAILURE");
        !failure.isEmpty()) {
        for (zorvala::OpenerPlugin &plugin : registry.plugins) {
            plugin.create = [failure]() -> std::unique_ptr<zorvala::UrlOpener> {
                throw std::runtime_error(failure.toStdString());
            };
        }
    }
#endif
    return registry;
}

// The window: the toolkit takes over until the window is closed.
int runWindow(const char *programName)
{
    // Command-line arguments have no effect: the toolkit sees the program's name only.
    int argc = 1;
    char *argv[] = {const_cast<char *>(programName), nullptr};
    QGuiApplication app(argc, argv);
    zorvala::prepareApplication();
    QQmlApplicationEngine engine;
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app,
        [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(zorvala::mainWindowUrl());
    return app.exec();
}

} // namespace

int main(int, char *argv[])
{
    try {
        zorvala::registerUrlOpener(startupOpeners());
    } catch (...) {
        // Already reported on the diagnostic output; the window works without the opener.
    }
    return runWindow(argv[0]);
}
