// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QSignalSpy>
#include <QTest>

#include <exception>
#include <stdexcept>
#include <vector>

#include "application.h"
#include "diagnosticcapture.h"
#include "liveconversion.h"
#include "myapp.h"
#include "myhomepagestate.h"
#include "testmain.h"
#include "textmodel.h"
#include "urlopener.h"

using namespace zorvala;
using zorvala::testing::DiagnosticCapture;

// Checks the application's logic without opening a window: the text model and its change
// notifications, the comparison of two texts, the Latin to Cyrillic conversion, the choice of a
// URL opener and the application's description. Qt Test runs the private slots as cases, and a
// slot ending in _data fills the table that its namesake fetches row by row. The conversion cases
// edit one model and read the result from the other as soon as the call returns, with no event
// loop in between. The registration cases swap the platform for recording fakes. TextValue is
// declared as a metatype so that it can be a table column.
Q_DECLARE_METATYPE(zorvala::TextValue)

class TextModelTest : public QObject {
    Q_OBJECT

private slots:
    void notifiesOnlyWhenTheValueChanges_data()
    {
        QTest::addColumn<TextValue>("start");
        QTest::addColumn<TextValue>("next");
        QTest::addColumn<bool>("notifies");
        // The parts are the text, the selection and the composing range. Each later row changes
        // exactly one of them, so a comparison that ignored one part would fail the row for that
        // part.
        const TextValue abc{QStringLiteral("abc"), {1, 1}, {}};
        QTest::newRow("equal value") << abc << abc << false;
        QTest::newRow("text") << abc << TextValue{QStringLiteral("abd"), {1, 1}, {}} << true;
        QTest::newRow("caret") << abc << TextValue{QStringLiteral("abc"), {2, 2}, {}} << true;
        QTest::newRow("selection") << abc << TextValue{QStringLiteral("abc"), {0, 3}, {}} << true;
        QTest::newRow("composing")
            << abc << TextValue{QStringLiteral("abc"), {1, 1}, {0, 1}} << true;
        QTest::newRow("no selection") << abc << TextValue{QStringLiteral("abc"), {}, {}} << true;
    }
    void notifiesOnlyWhenTheValueChanges()
    {
        QFETCH(TextValue, start);
        QFETCH(TextValue, next);
        QFETCH(bool, notifies);
        TextModel model;
        // The starting value is set before the listener and the spy are attached, so its own
        // notification is not counted.
        model.setValue(start);
        int calls = 0;
        // Plain callbacks and the Qt signal are separate channels, and each must report a change
        // exactly once.
        model.addListener([&] { ++calls; });
        QSignalSpy changed(&model, &TextModel::changed);
        model.setValue(next);
        QCOMPARE(calls, notifies ? 1 : 0);
        QCOMPARE(changed.count(), notifies ? 1 : 0);
        QCOMPARE(model.value(), next);
    }

    void listenersRunSynchronouslyInRegistrationOrder()
    {
        TextModel model;
        std::vector<int> order;
        model.addListener([&] { order.push_back(1); });
        model.addListener([&] { order.push_back(2); });
        model.addListener([&] { order.push_back(3); });
        // The order is read straight after this call, so a listener that was queued instead of
        // called directly would be missing from it.
        model.setText(QStringLiteral("x"));
        QCOMPARE(order, (std::vector<int>{1, 2, 3}));
    }

    void settingTextClearsSelectionAndComposing()
    {
        TextModel model;
        model.setValue({QStringLiteral("privet"), {0, 6}, {2, 4}});
        // The text is the same as before, so the selection and the composing range are all that
        // can change. Setting a text must not return early just because the text is equal.
        model.setText(QStringLiteral("privet"));
        QCOMPARE(model.value(), (TextValue{QStringLiteral("privet"), {}, {}}));
    }

    void previousTextIsOfferedDuringTheNotificationOnly()
    {
        TextModel model;
        model.setText(QStringLiteral("old"));
        QString seen;
        // Records what a listener sees while it is being notified: the old text, or "null" when
        // none is offered.
        model.addListener([&] { seen = model.previousText() ? *model.previousText() : "null"; });
        model.setText(QStringLiteral("new"));
        QCOMPARE(seen, QStringLiteral("old"));
        // The previous text is gone once the notification has returned, so code that needs it must
        // read it inside a listener.
        QVERIFY(!model.previousText());
        // An edit in place turns "new" into "New" and notifies, but offers no previous text. The
        // listener therefore overwrites "old" with "null".
        model.replace(0, 1, u"N", {1, 1}, {});
        QCOMPARE(seen, QStringLiteral("null"));
    }

    void replaceEditsInPlace_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("removed");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("notifies");
        QTest::newRow("insert") << 2 << 0 << "XY"
                                << "prXYivet" << true;
        QTest::newRow("delete") << 0 << 3 << ""
                                << "vet" << true;
        QTest::newRow("replace") << 5 << 1 << "T"
                                 << "priveT" << true;
        // Units 1 and 2 of "privet" are already "ri", so the edit leaves the value equal and must
        // stay silent.
        QTest::newRow("same units") << 1 << 2 << "ri"
                                    << "privet" << false;
        // Only "et" follows position 4, so a count of 99 removes two units and "priv" gains the
        // "!".
        QTest::newRow("past the end clamps") << 4 << 99 << "!"
                                             << "priv!" << true;
        // Position -3 becomes 0 while the count stays 1, so the "p" is still removed.
        QTest::newRow("negative clamps") << -3 << 1 << ">"
                                         << ">rivet" << true;
    }
    void replaceEditsInPlace()
    {
        QFETCH(int, position);
        QFETCH(int, removed);
        QFETCH(QString, inserted);
        QFETCH(QString, expected);
        QFETCH(bool, notifies);
        TextModel model;
        model.setText(QStringLiteral("privet"));
        QSignalSpy changed(&model, &TextModel::changed);
        // The empty selection and composing range match what setText left behind, so a
        // notification can come only from the text.
        model.replace(position, removed, inserted, {}, {});
        QCOMPARE(model.text(), expected);
        QCOMPARE(changed.count(), notifies ? 1 : 0);
    }

    // Units taken from the model's own text, as an undo of a move may hand them back.
    void replaceTakesUnitsOfItsOwnText()
    {
        TextModel model;
        model.setText(QStringLiteral("privet mir"));
        // Units 7 to 9 are "mir". The inserted view may point into the very storage being edited,
        // so the units must survive the shifting or reallocation that the edit causes.
        model.replace(0, 0, QStringView(model.text()).sliced(7, 3), {}, {});
        QCOMPARE(model.text(), QStringLiteral("mirprivet mir"));
        // Removes the ten units of "privet mir" after the leading "mir" and puts a copy of that
        // "mir" in their place.
        model.replace(3, 10, QStringView(model.text()).sliced(0, 3), {}, {});
        QCOMPARE(model.text(), QStringLiteral("mirmir"));
    }
};

class TextDifferenceTest : public QObject {
    Q_OBJECT

private slots:
    // The prefix and suffix count the units that both texts share at the start and at the end. The
    // prefix is taken first and the suffix may not overlap it, so equal texts give 3 and 0, not 3
    // and 3.
    void findsTheSmallestEdit_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("prefix");
        QTest::addColumn<int>("suffix");
        const QString longText = QString(1000, u'а');
        QTest::newRow("equal") << "abc"
                               << "abc" << 3 << 0;
        QTest::newRow("from empty") << ""
                                    << "abc" << 0 << 0;
        QTest::newRow("to empty") << "abc"
                                  << "" << 0 << 0;
        QTest::newRow("insert in the middle") << "abcd"
                                              << "abXcd" << 2 << 2;
        // All three units of "aaa" already belong to the prefix, so none are left for the suffix
        // although the texts also end alike.
        QTest::newRow("repeated unit inserted") << "aaa"
                                                << "aaaa" << 3 << 0;
        QTest::newRow("one unit shorter") << "схх"
                                          << "ш" << 0 << 0;
        // The texts have 2001 and 2002 units. The 1000 on each side are shared, which leaves "x"
        // against "yz" as the edit.
        QTest::newRow("long, edit in the middle")
            << longText + "x" + longText << longText + "yz" + longText << 1000 << 1000;
        QTest::newRow("long, edit near the end") << longText + "x" << longText + "y" << 1000 << 0;
    }
    void findsTheSmallestEdit()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, prefix);
        QFETCH(int, suffix);
        const TextDifference difference = differenceOf(before, after);
        QCOMPARE(difference.prefix, prefix);
        QCOMPARE(difference.suffix, suffix);
    }
};

class ScreenStateTest : public QObject {
    Q_OBJECT

private slots:
    void startsEmptyAndConvertsOnlyOnceStarted()
    {
        MyHomePageState state;
        QCOMPARE(state.latinText()->value(), TextValue{});
        QCOMPARE(state.cyrillicText()->value(), TextValue{});
        state.latinText()->setText(QStringLiteral("privet"));
        // Before the start, an edit of the Latin text leaves the Cyrillic one empty.
        QCOMPARE(state.cyrillicText()->text(), QString());
        state.start();
        state.start(); // a second start registers nothing more
        int conversions = 0;
        // Attached after both starts, so it counts only what the next edit causes.
        state.cyrillicText()->addListener([&] { ++conversions; });
        state.latinText()->setText(QStringLiteral("mir"));
        QCOMPARE(state.cyrillicText()->text(), QStringLiteral("мир"));
        QCOMPARE(conversions, 1);
    }

    void everyEditConvertsTheWholeText()
    {
        MyHomePageState state;
        state.start();
        TextModel &latin = *state.latinText();
        const QString typed = QStringLiteral("Shhchi da\nnet, sem'ya");
        for (int i = 0; i < typed.size(); ++i) {
            // Types one unit at a time with the caret placed after it. A new unit can change
            // letters already shown, as when "Shhch" ends up as the single letter "Щ", so the
            // result is compared with a conversion of the whole text at every step.
            latin.replace(i, 0, QStringView(typed).sliced(i, 1), {i + 1, i + 1}, {});
            QCOMPARE(state.cyrillicText()->text(), convertLatinText(latin.text()));
        }
        QCOMPARE(state.cyrillicText()->text(), QStringLiteral("Щи да\nнет, семья"));
    }

    void caretOnlyMoveConvertsAgainAndClearsTheCyrillicSelection()
    {
        MyHomePageState state;
        state.start();
        state.latinText()->setValue({QStringLiteral("privet"), {6, 6}, {}});
        // Done before the spy exists, so the one change counted below is the conversion caused by
        // the caret move. The converted text is the same, and only the lost selection makes it a
        // change.
        state.cyrillicText()->setSelection({0, 6}, {});
        QSignalSpy cyrillicChanged(state.cyrillicText(), &TextModel::changed);
        state.latinText()->setSelection({2, 2}, {});
        QCOMPARE(cyrillicChanged.count(), 1);
        QCOMPARE(state.cyrillicText()->value(), (TextValue{QStringLiteral("привет"), {}, {}}));
    }

    void composingChangeConvertsAgain()
    {
        MyHomePageState state;
        state.start();
        state.latinText()->setValue({QStringLiteral("da"), {2, 2}, {}});
        state.cyrillicText()->setSelection({0, 1}, {});
        // The selection stays at 2, so the composing range alone is what differs. The cleared
        // Cyrillic selection shows that a conversion ran.
        state.latinText()->setSelection({2, 2}, {2, 3});
        QCOMPARE(state.cyrillicText()->selection(), TextSelection{});
    }
};

class RegistrationTest : public QObject {
    Q_OBJECT

    struct Probe {
        // The systems the fake platform claims to be; there may be several at once.
        std::vector<OperatingSystem> running;
        // Every system asked about, in order, which shows where the search stopped.
        std::vector<OperatingSystem> asked;
        std::vector<QString> created;
        int installs = 0;
    };

    class NamedOpener : public UrlOpener {
    public:
        explicit NamedOpener(QString name)
            : name(std::move(name))
        {
        }
        void open(const QString &, const LaunchOptions &, AnswerCallback) override { }
        QString name;
    };

    // Builds a registry of fakes that write to the probe. The callbacks hold the probe by
    // reference, so it must outlive the registry.
    static UrlOpenerRegistry registryFor(Probe &probe)
    {
        UrlOpenerRegistry registry;
        registry.isRunningOn = [&probe](OperatingSystem system) {
            probe.asked.push_back(system);
            return std::find(probe.running.begin(), probe.running.end(), system)
                != probe.running.end();
        };
        // The order matters: the expected number of questions and the use of index 2 for linux
        // both depend on it.
        const QStringList names{"android", "ios", "linux", "macos", "windows"};
        for (int i = 0; i < 5; ++i) {
            // The name is captured by value because the list is gone by the time the opener is
            // created.
            registry.plugins[i] = {names[i], [&probe, name = names[i]] {
                                       probe.created.push_back(name);
                                       return std::make_unique<NamedOpener>(name);
                                   }};
        }
        // Takes ownership of the opener, which is destroyed when the call ends; only the count
        // remains.
        registry.install = [&probe](std::unique_ptr<UrlOpener>) { ++probe.installs; };
        return registry;
    }

private slots:
    // The search ends at the first match, so linux, third in order, takes 3 questions and windows
    // takes 5. Android takes 1 even though Linux would match too, and with no match all five are
    // asked.
    void installsTheFirstMatchingSystemOnly_data()
    {
        QTest::addColumn<std::vector<OperatingSystem>>("running");
        QTest::addColumn<QString>("installed");
        QTest::addColumn<int>("asked");
        using OS = OperatingSystem;
        QTest::newRow("linux") << std::vector{OS::Linux} << "linux" << 3;
        QTest::newRow("windows") << std::vector{OS::Windows} << "windows" << 5;
        QTest::newRow("android, which is a linux too")
            << std::vector{OS::Android, OS::Linux} << "android" << 1;
        QTest::newRow("none of the five") << std::vector<OS>{} << "" << 5;
    }
    void installsTheFirstMatchingSystemOnly()
    {
        QFETCH(std::vector<OperatingSystem>, running);
        QFETCH(QString, installed);
        QFETCH(int, asked);
        Probe probe;
        probe.running = running;
        DiagnosticCapture diagnostics;
        registerUrlOpener(registryFor(probe));
        // Openers for the other systems must not even be created.
        QCOMPARE(probe.created,
            installed.isEmpty() ? std::vector<QString>{} : std::vector<QString>{installed});
        QCOMPARE(probe.installs, installed.isEmpty() ? 0 : 1);
        QCOMPARE(int(probe.asked.size()), asked);
        // Nothing is written on success, nor when no system matches.
        QVERIFY(diagnostics.lines().isEmpty());
    }

    void failureWritesOneLineAndRethrowsTheSameException()
    {
        Probe probe;
        probe.running = {OperatingSystem::Linux};
        UrlOpenerRegistry registry = registryFor(probe);
        std::exception_ptr thrown;
        registry.plugins[2].create = [&thrown]() -> std::unique_ptr<UrlOpener> {
            // The exception is kept before it is thrown, so that the one caught later can be
            // compared with it by identity.
            thrown = std::make_exception_ptr(std::runtime_error("no desktop session"));
            std::rethrow_exception(thrown);
        };
        DiagnosticCapture diagnostics;
        std::exception_ptr caught;
        try {
            registerUrlOpener(registry);
        } catch (...) {
            caught = std::current_exception();
        }
        QVERIFY(caught);
        QVERIFY(caught == thrown); // the very same exception object, not a copy
        QCOMPARE(diagnostics.lines().size(), 1);
        QVERIFY(diagnostics.lines().front().contains(QStringLiteral("'linux'")));
        QVERIFY(diagnostics.lines().front().contains(QStringLiteral("no desktop session")));
        // A failed creation must not reach the install step.
        QCOMPARE(probe.installs, 0);
    }

    void thisBuildRegistersTheLinuxOpener()
    {
        const UrlOpenerRegistry registry = platformUrlOpeners();
        QVERIFY(registry.isRunningOn(OperatingSystem::Linux));
        QVERIFY(!registry.isRunningOn(OperatingSystem::Android));
        QVERIFY(!registry.isRunningOn(OperatingSystem::Windows));
        // The temporary opener lives until the end of this statement, long enough for the cast,
        // which yields null for any other type.
        QVERIFY(dynamic_cast<XdgOpenUrlOpener *>(registry.plugins[2].create().get()));
    }
};

class MyAppTest : public QObject {
    Q_OBJECT

private slots:
    void everyBuildYieldsAnEqualDescription()
    {
        const AppDescription first = MyApp::description();
        const AppDescription second = MyApp::description();
        QVERIFY(first == second);
        QCOMPARE(first.title, QStringLiteral("Zorvala Cirílico"));
        QCOMPARE(first.homeTitle, QStringLiteral("Zorvala"));
        QCOMPARE(first.supportedLocales,
            QList<QLocale>{QLocale(QLocale::English, QLocale::UnitedStates)});
        // The swatch's own value differs from its shades, which all share one other colour, so
        // neither can stand in for the other.
        QCOMPARE(first.theme.primarySwatch.value, QRgb(0xFFFFAA04));
        QCOMPARE(first.theme.primarySwatch.shade(500), QRgb(0xFF0483B8));
        for (const auto &[shade, color] : MyApp::swatchShades)
            QCOMPARE(color, QRgb(0xFF0483B8));
    }

    void schemeRolesAndBackgrounds()
    {
        const AppTheme theme = MyApp::description().theme;
        QVERIFY(theme.dark);
        QCOMPARE(theme.scheme.primary, QRgb(0xFFFFAA04));
        QCOMPARE(theme.scheme.onPrimary, QRgb(0xFF000000));
        // The surface has the primary colour, while the two backgrounds checked below have a dark
        // one of their own.
        QCOMPARE(theme.scheme.surface, QRgb(0xFFFFAA04));
        QCOMPARE(theme.scheme.onSurface, QRgb(0xFF000000));
        QCOMPARE(theme.scheme.error, QRgb(0xFFCF6679));
        QCOMPARE(theme.scheme.onBackground, QRgb(0xFFFFFFFF));
        QCOMPARE(theme.background, QRgb(0xFF222831));
        QCOMPARE(theme.screenBackground, QRgb(0xFF222831));
    }

    void theLocaleIsEnglishWhateverTheSystemSays()
    {
        // A German default is set first, so the check cannot pass merely because the machine
        // already runs in English.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        prepareApplication();
        QCOMPARE(QLocale().name(), QStringLiteral("en_US"));
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Zorvala Cirílico"));
    }
};

ZORVALA_TEST(TextModelTest);
ZORVALA_TEST(TextDifferenceTest);
ZORVALA_TEST(ScreenStateTest);
ZORVALA_TEST(RegistrationTest);
ZORVALA_TEST(MyAppTest);

#include "logic_test.moc"
