// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The application's description: its title, locale, home screen title and colour theme.
// Every colour that the window uses is defined here, once; QML reads them from `MyApp`.
#pragma once

#include <QColor>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <utility>

namespace zorvala {

// The roles of the dark colour scheme. Roles left out here are derived by the toolkit.
struct ColorScheme {
    QRgb primary;
    QRgb onPrimary;
    QRgb secondary;
    QRgb onSecondary;
    QRgb secondaryContainer;
    QRgb tertiary;
    QRgb tertiaryContainer;
    QRgb error;
    QRgb onError;
    QRgb background;
    QRgb onBackground;
    QRgb surface;
    QRgb onSurface;
    QRgb primaryVariant;
    QRgb secondaryVariant;
    friend constexpr bool operator==(const ColorScheme &, const ColorScheme &) = default;
};

// A colour family: its own value, and its shades 50, 100, 200 ... 900.
struct Swatch {
    QRgb value;
    std::array<std::pair<int, QRgb>, 10> shades;

    // The colour of one shade; 0 for a shade the family does not have.
    constexpr QRgb shade(int number) const
    {
        for (const auto &[shadeNumber, color] : shades) {
            if (shadeNumber == number)
                return color;
        }
        return 0;
    }
    friend constexpr bool operator==(const Swatch &, const Swatch &) = default;
};

struct AppTheme {
    bool dark;
    ColorScheme scheme;
    QRgb background; // the theme's background
    QRgb screenBackground; // the fill behind the home screen's content
    Swatch primarySwatch;
    friend constexpr bool operator==(const AppTheme &, const AppTheme &) = default;
};

// The two colours the look rests on, and the others the screen gives its controls itself,
// outside the theme.
namespace palette {
inline constexpr QRgb amber = 0xFFFFAA04; // theme primary/secondary/surface, credit, notice
inline constexpr QRgb darkSlate = 0xFF222831; // backgrounds, help sheet
inline constexpr QRgb white = 0xFFFFFFFF; // pane text, help heading and entries
inline constexpr QRgb link = 0xFF2196F3; // footer link
} // namespace palette

struct AppDescription {
    QString title;
    AppTheme theme;
    QList<QLocale> supportedLocales;
    QString homeTitle;
    friend bool operator==(const AppDescription &, const AppDescription &) = default;
};

// The root of the application. Immutable: QML reads its constants.
class MyApp : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString homeTitle READ homeTitle CONSTANT)
    Q_PROPERTY(bool dark READ dark CONSTANT)
    Q_PROPERTY(QColor primary READ primary CONSTANT)
    Q_PROPERTY(QColor secondary READ secondary CONSTANT)
    Q_PROPERTY(QColor onSecondary READ onSecondary CONSTANT)
    Q_PROPERTY(QColor surface READ surface CONSTANT)
    Q_PROPERTY(QColor onSurface READ onSurface CONSTANT)
    Q_PROPERTY(QColor background READ background CONSTANT)
    Q_PROPERTY(QColor onBackground READ onBackground CONSTANT)
    Q_PROPERTY(QColor screenBackground READ screenBackground CONSTANT)
    Q_PROPERTY(QColor paneText READ paneText CONSTANT)
    Q_PROPERTY(QColor creditText READ creditText CONSTANT)
    Q_PROPERTY(QColor linkText READ linkText CONSTANT)
    Q_PROPERTY(QColor noticeBackground READ noticeBackground CONSTANT)
    Q_PROPERTY(QColor helpSheetBackground READ helpSheetBackground CONSTANT)
    Q_PROPERTY(QColor helpText READ helpText CONSTANT)

public:
    // Every shade of the primary swatch.
    static constexpr std::array<std::pair<int, QRgb>, 10> swatchShades{{
        {50, 0xFF0483B8},
        {100, 0xFF0483B8},
        {200, 0xFF0483B8},
        {300, 0xFF0483B8},
        {400, 0xFF0483B8},
        {500, 0xFF0483B8},
        {600, 0xFF0483B8},
        {700, 0xFF0483B8},
        {800, 0xFF0483B8},
        {900, 0xFF0483B8},
    }};

    explicit MyApp(QObject *parent = nullptr);

    // The description the window is built from; every call yields an equal one. The start-up
    // (prepareApplication) applies its title and locale.
    static AppDescription description();

    QString title() const { return description().title; }
    QString homeTitle() const { return description().homeTitle; }
    bool dark() const { return theme().dark; }
    QColor primary() const { return QColor::fromRgba(theme().scheme.primary); }
    QColor secondary() const { return QColor::fromRgba(theme().scheme.secondary); }
    QColor onSecondary() const { return QColor::fromRgba(theme().scheme.onSecondary); }
    QColor surface() const { return QColor::fromRgba(theme().scheme.surface); }
    QColor onSurface() const { return QColor::fromRgba(theme().scheme.onSurface); }
    QColor background() const { return QColor::fromRgba(theme().background); }
    QColor onBackground() const { return QColor::fromRgba(theme().scheme.onBackground); }
    QColor screenBackground() const { return QColor::fromRgba(theme().screenBackground); }
    QColor paneText() const { return QColor::fromRgba(palette::white); }
    QColor creditText() const { return QColor::fromRgba(palette::amber); }
    QColor linkText() const { return QColor::fromRgba(palette::link); }
    QColor noticeBackground() const { return QColor::fromRgba(palette::amber); }
    QColor helpSheetBackground() const { return QColor::fromRgba(palette::darkSlate); }
    QColor helpText() const { return QColor::fromRgba(palette::white); }

private:
    static const AppTheme &theme();
};

} // namespace zorvala
