// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Draws the README's and the metainfo's screenshots of the real window: empty, with text, with
// the drawer open and with the help sheet open. ./dev screenshot runs it under Xvfb:
//
//   zorvala_screenshots DIRECTORY
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QTest>

#include <cstdio>

#include "application.h"
#include "windowfixture.h"

using zorvala::testing::AppWindow;
using zorvala::testing::settle;

namespace {

bool save(const AppWindow &app, const QDir &directory, const char *name)
{
    settle(app.window());
    const QString path = directory.filePath(QLatin1String(name) + QLatin1String(".png"));
    if (!app.window()->grabWindow().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

bool waitFor(QObject *popup, const char *property, bool value)
{
    return QTest::qWaitFor([&] { return popup->property(property).toBool() == value; }, 5000);
}

int draw(const QDir &directory)
{
    AppWindow app;
    if (!app.isReady()) {
        std::fprintf(stderr, "the window did not come up\n");
        return 1;
    }
    QObject *drawer = app.homePage()->findChild<QObject *>(QStringLiteral("actionDrawer"));
    QObject *sheet = app.homePage()->findChild<QObject *>(QStringLiteral("helpSheet"));
    bool ok = save(app, directory, "empty");

    app.click(app.latinArea());
    app.type(QStringLiteral("Privet, mir!\nZhenya chitaet knigu o Shhuke i Yozhike."));
    ok = ok && save(app, directory, "with-text");

    app.click(app.item("menuButton"));
    ok = ok && waitFor(drawer, "opened", true) && save(app, directory, "drawer");
    app.key(Qt::Key_Escape);
    ok = ok && waitFor(drawer, "visible", false);

    app.click(app.item("helpButton"));
    ok = ok && waitFor(sheet, "opened", true) && save(app, directory, "help-sheet");
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    const QDir directory(QString::fromLocal8Bit(argv[1]));
    int one = 1;
    QGuiApplication application(one, argv);
    zorvala::prepareApplication();
    if (!directory.exists() && !QDir().mkpath(directory.path())) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }
    return draw(directory);
}
