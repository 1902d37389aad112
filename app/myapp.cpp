// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "myapp.h"

namespace zorvala {
namespace {

using palette::amber;
using palette::darkSlate;

// Holds the one constant theme that description() copies and theme() hands out by reference, so
// both give the same colours. Values are 0xAARRGGBB, and the leading FF makes each one opaque.
constexpr AppTheme appTheme{
    .dark = true,
    .scheme = {
        .primary = amber,
        .onPrimary = 0xFF000000,
        .secondary = amber,
        .onSecondary = 0xFF000000,
        .secondaryContainer = darkSlate,
        .tertiary = darkSlate,
        .tertiaryContainer = darkSlate,
        .error = 0xFFCF6679,
        .onError = 0xFF000000,
        .background = darkSlate,
        .onBackground = 0xFFFFFFFF,
        .surface = amber,
        .onSurface = 0xFF000000,
        .primaryVariant = 0xFF3700B3,
        .secondaryVariant = 0xFF03DAC6,
    },
    .background = darkSlate,
    .screenBackground = darkSlate,
    .primarySwatch = {amber, MyApp::swatchShades},
};

} // namespace

MyApp::MyApp(QObject *parent)
    : QObject(parent)
{
}

AppDescription MyApp::description()
{
    // Built afresh on each call, so title() and homeTitle() construct a whole description to read
    // one field.
    return {
        .title = QStringLiteral("Zorvala Cirílico"),
        .theme = appTheme,
        .supportedLocales = {QLocale(QLocale::English, QLocale::UnitedStates)},
        .homeTitle = QStringLiteral("Zorvala"),
    };
}

const AppTheme &MyApp::theme()
{
    // The reference stays valid for the whole run, because appTheme has static storage.
    return appTheme;
}

} // namespace zorvala
