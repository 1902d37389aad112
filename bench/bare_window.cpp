// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The bare window of the window benchmarks as a program of its own, for start-up timings
// against the app (bench/startup_bench.py): the toolkit's shader caches off the disk as the
// app keeps them, the Material style, the two TextAreas.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>

#include "barewindow.h"

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
    qputenv("MESA_SHADER_CACHE_DISABLE", "true");
    QGuiApplication application(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    engine.loadData(zorvala::bench::bareWindowQml);
    if (engine.rootObjects().isEmpty())
        return 1;
    return QGuiApplication::exec();
}
