// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "drivercaches.h"

#include <QCoreApplication>

#include <array>
#include <cstdlib>
#include <optional>
#include <string>

namespace zorvala {
namespace {

struct DriverVariable {
    const char *name;
    const char *value;
};
// name, the value that turns the driver's cache off. Mesa reads MESA_SHADER_CACHE_DISABLE
// both in Debian 12's 22.3 and in Debian 13's 25.0 (which also keeps a single-file cache
// under the same switch).
constexpr std::array<DriverVariable, 2> driverVariables{{
    {"MESA_SHADER_CACHE_DISABLE", "true"},
    {"__GL_SHADER_DISK_CACHE", "0"},
}};

// What each variable held before this program set it (nullopt: it was not set).
std::array<std::optional<std::string>, driverVariables.size()> &previousValues()
{
    static std::array<std::optional<std::string>, driverVariables.size()> values;
    return values;
}

bool s_kept = false;

} // namespace

void keepShaderCachesOffDisk()
{
    // Qt's program binary cache under ~/.cache/qtshadercache-*. From Qt 6.5 on, Qt Quick also
    // has an automatic pipeline cache (not in 6.4); the same attribute turns it off there.
    QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
    if (s_kept)
        return;
    s_kept = true;
    for (std::size_t i = 0; i < driverVariables.size(); ++i) {
        if (const char *previous = std::getenv(driverVariables[i].name))
            previousValues()[i] = previous;
        setenv(driverVariables[i].name, driverVariables[i].value, 1);
    }
}

QProcessEnvironment environmentForChildren()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!s_kept)
        return environment;
    for (std::size_t i = 0; i < driverVariables.size(); ++i) {
        const QString name = QString::fromLatin1(driverVariables[i].name);
        if (const std::optional<std::string> &previous = previousValues()[i])
            environment.insert(name, QString::fromLocal8Bit(previous->c_str()));
        else
            environment.remove(name);
    }
    return environment;
}

} // namespace zorvala
