// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Draws the README's and the metainfo's screenshots of the real window: empty, with text, with
// the drawer open and with the help sheet open. ./dev screenshot runs it under Xvfb:
//
//   zorvala_screenshots DIRECTORY
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QTest>

#include <cstdio>

#include "application.h"
#include "windowfixture.h"

using zorvala::testing::AppWindow;

namespace {

bool save(const AppWindow &app, const QDir &directory, const char *name)
{
    const QString path = directory.filePath(QLatin1String(name) + QLatin1String(".png"));
    if (!app.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

int draw(const QDir &directory)
{
    AppWindow app;
    if (!app.isReady()) {
        std::fprintf(stderr, "the window did not come up\n");
        return 1;
    }
    bool ok = save(app, directory, "empty");

    app.click(app.latinArea());
    app.type(QStringLiteral("Privet, mir!\nZhenya chitaet knigu o Shhuke i Yozhike."));
    ok = ok && save(app, directory, "with-text");

    app.click(app.item("menuButton"));
    ok = ok && AppWindow::waitForPopup(app.drawer(), true) && save(app, directory, "drawer");
    app.key(Qt::Key_Escape);
    ok = ok && AppWindow::waitForPopup(app.drawer(), false);

    app.click(app.item("helpButton"));
    ok = ok && AppWindow::waitForPopup(app.helpSheet(), true) && save(app, directory, "help-sheet");
    app.key(Qt::Key_Escape);
    ok = ok && AppWindow::waitForPopup(app.helpSheet(), false);

    // The first word selected, and the left pane's menu open beside it.
    app.click(app.latinArea());
    app.key(Qt::Key_Home, Qt::ControlModifier);
    app.key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    // The menu opens at the pointer, which the test's clicks do not move.
    const QPointF menuAt(120, 40);
    QCursor::setPos(app.window()->mapToGlobal(app.latinArea()->mapToScene(menuAt).toPoint()));
    app.clickAt(app.latinArea(), menuAt, Qt::RightButton);
    QObject *menu = app.latinField()->property("menu").value<QObject *>();
    ok = ok && AppWindow::waitForPopup(menu, true) && save(app, directory, "selection-menu");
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
