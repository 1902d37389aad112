#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QtQml/qqmlextensionplugin.h>

#include "application.h"
#include "urlopener.h"

Q_IMPORT_QML_PLUGIN(ZorvalaPlugin)

namespace {

// The window: the toolkit takes over until the window is closed.
int runWindow(const char *programName)
{
    // Command-line arguments have no effect: the toolkit sees the program's name only.
    int argc = 1;
    char *argv[] = {const_cast<char *>(programName), nullptr};
    QGuiApplication app(argc, argv);
    zorvala::prepareApplication();
    QQmlApplicationEngine engine;
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
        [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(zorvala::mainWindowUrl());
    return app.exec();
}

} // namespace

int main(int, char *argv[])
{
    try {
        zorvala::registerUrlOpener(zorvala::platformUrlOpeners());
    } catch (...) {
        // Already reported on the diagnostic output; the window works without the opener.
    }
    return runWindow(argv[0]);
}
