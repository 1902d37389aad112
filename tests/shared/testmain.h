// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The one main of the Qt test programs (testmain.cpp): each program's file registers its test
// objects with ZORVALA_TEST or ZORVALA_WINDOW_TEST, and the main runs them in the order of
// registration, after the application exists.
#pragma once

#include <QObject>

#include <functional>
#include <memory>

namespace zorvala::testing {

enum class TestSetting {
    // A QGuiApplication, as Qt Test gives one.
    Plain,
    // The process and the application set up as the executable sets them up (no shader
    // caches on disk; style, names, locale) before the first test, for tests that load the
    // real window.
    AsTheApplication,
};

// Adds a test object, made by `make` when its turn comes. Returns true, for the registration's
// static variable.
bool registerTest(std::function<std::unique_ptr<QObject>()> make, TestSetting setting);

} // namespace zorvala::testing

// Registers the test class `Test` of this program.
#define ZORVALA_TEST(Test)                                                                         \
    [[maybe_unused]] static const bool zorvalaTestRegistered##Test                                 \
        = zorvala::testing::registerTest(                                                          \
            [] { return std::make_unique<Test>(); }, zorvala::testing::TestSetting::Plain)

// Registers the test class `Test`, which drives the real window.
#define ZORVALA_WINDOW_TEST(Test)                                                                  \
    [[maybe_unused]] static const bool zorvalaTestRegistered##Test                                 \
        = zorvala::testing::registerTest([] { return std::make_unique<Test>(); },                  \
            zorvala::testing::TestSetting::AsTheApplication)
