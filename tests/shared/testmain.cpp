// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "testmain.h"

#include <QGuiApplication>
#include <QTest>

#include <algorithm>
#include <vector>

#include "application.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace zorvala::testing {
namespace {

struct RegisteredTest {
    std::function<std::unique_ptr<QObject>()> make;
    TestSetting setting;
};

// A function's static, so registrations from other files' static variables find it made.
std::vector<RegisteredTest> &registeredTests()
{
    static std::vector<RegisteredTest> tests;
    return tests;
}

} // namespace

bool registerTest(std::function<std::unique_ptr<QObject>()> make, TestSetting setting)
{
    registeredTests().push_back({std::move(make), setting});
    return true;
}

} // namespace zorvala::testing

// Returns non-zero when any test failed.
int main(int argc, char *argv[])
{
    using namespace zorvala::testing;
    const std::vector<RegisteredTest> &tests = registeredTests();
    const bool asTheApplication = std::any_of(tests.begin(), tests.end(),
        [](const RegisteredTest &test) { return test.setting == TestSetting::AsTheApplication; });
    if (asTheApplication)
        zorvala::prepareProcess();
    QGuiApplication app(argc, argv);
    if (asTheApplication)
        zorvala::prepareApplication();
    int failures = 0;
    for (const RegisteredTest &test : tests) {
        const std::unique_ptr<QObject> object = test.make();
        failures += QTest::qExec(object.get(), argc, argv);
    }
#if defined(__SANITIZE_ADDRESS__)
    // Look for leaks now, while the GL driver is still loaded: once the application closes
    // the display, the driver is unloaded and its own long-lived memory, no longer reachable
    // from its globals, would be reported as leaked.
    __lsan_do_leak_check();
#endif
    return failures == 0 ? 0 : 1;
}
