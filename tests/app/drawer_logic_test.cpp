// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <initializer_list>
#include <memory>
#include <optional>

#include "clipboard.h"
#include "fakeclipboard.h"
#include "myhomepagestate.h"
#include "noticequeue.h"
#include "testmain.h"

using namespace zorvala;
using zorvala::testing::FakeClipboard;

namespace {

// Writes "+text" when a notice starts to show and "-text" when it starts to hide.
void recordNotices(NoticeQueue &queue, QStringList &events)
{
    // The queue is also the context object, so the connection ends with it. `events` is captured
    // by reference and must be alive whenever the signal fires. The text is read at the moment of
    // the signal, so a "-uno" entry relies on the queue keeping its text while it hides.
    QObject::connect(&queue, &NoticeQueue::shownChanged, &queue,
        [&queue, &events] { events << (queue.isShown() ? u'+' : u'-') + queue.text(); });
}

// A queue that shows each notice briefly, so a test waits for it in milliseconds.
void makeQuick(NoticeQueue &queue)
{
    // One notice takes about 20 + 10 = 30 ms, so even three in a row finish in roughly a tenth of
    // a second, far inside the default timeout of the QTRY macros.
    queue.setDisplayTime(20);
    queue.setTransitionTime(10);
}

// Any warning fails the test unless the test expects it with QTest::ignoreMessage().
void failOnAnyWarning()
{
    // The pattern matches every message. Qt Test forgets it when a test function ends, so it has
    // to be set again for each one.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

} // namespace

// addColumn() and QFETCH carry a TextSelection through the meta-type system. The macro must stand
// outside any namespace and before the first such use.
Q_DECLARE_METATYPE(zorvala::TextSelection)

class NoticeQueueTest : public QObject {
    Q_OBJECT

private slots:
    void startsWithNothingToShowAndTheStandardTimes()
    {
        const NoticeQueue queue;
        QVERIFY(!queue.isShown());
        QCOMPARE(queue.text(), QString());
        QCOMPARE(queue.pending(), 0);
        QCOMPARE(queue.displayTime(), 4000);
        // Only the sign is checked, so the standard transition can be retuned without touching
        // this test.
        QVERIFY(queue.transitionTime() > 0);
    }

    void aNoticeShowsAtOnceAndHidesAfterItsDisplayTime()
    {
        NoticeQueue queue;
        makeQuick(queue);
        QSignalSpy shownChanged(&queue, &NoticeQueue::shownChanged);
        // With nothing on screen, show() takes effect inside the call: the checks below run before
        // any event is processed. The notice on screen does not count as pending.
        queue.show(QStringLiteral("Texto Copiado!"));
        QVERIFY(queue.isShown());
        QCOMPARE(queue.text(), QStringLiteral("Texto Copiado!"));
        QCOMPARE(queue.pending(), 0);
        // The spy already holds the signal from show(); wait() needs one more, which is the
        // hiding.
        QVERIFY(shownChanged.wait());
        QVERIFY(!queue.isShown());
        // The text stays while the bar slides out.
        QCOMPARE(queue.text(), QStringLiteral("Texto Copiado!"));
    }

    void noticesWaitTheirTurn_data()
    {
        QTest::addColumn<QStringList>("notices");
        QTest::newRow("two") << QStringList{"uno", "dos"};
        QTest::newRow("three") << QStringList{"uno", "dos", "tres"};
        // Equal texts are not merged: each call to show() gets its own turn on screen.
        QTest::newRow("the same text twice") << QStringList{"Texto Copiado!", "Texto Copiado!"};
    }
    void noticesWaitTheirTurn()
    {
        QFETCH(QStringList, notices);
        NoticeQueue queue;
        makeQuick(queue);
        QStringList events;
        recordNotices(queue, events);
        // No event is processed between these calls, so the first notice is on screen and the
        // others wait behind it. Three notices give pending() == 2.
        for (const QString &notice : std::as_const(notices))
            queue.show(notice);
        QCOMPARE(queue.text(), notices.first());
        QCOMPARE(queue.pending(), notices.size() - 1);

        QStringList expected;
        // For "uno" and "dos" this builds +uno, -uno, +dos, -dos. A notice that started before the
        // previous one hid would break the alternation.
        for (const QString &notice : std::as_const(notices))
            expected << u'+' + notice << u'-' + notice;
        QTRY_COMPARE(events, expected);
        QCOMPARE(queue.pending(), 0);
    }

    void theNextNoticeWaitsUntilThePreviousHasSlidOut()
    {
        NoticeQueue queue;
        // With a minute of display time, only dismiss() can hide the notice during this test.
        queue.setDisplayTime(60'000);
        queue.setTransitionTime(30);
        queue.show(QStringLiteral("uno"));
        queue.dismiss();
        QVERIFY(!queue.isShown());
        // The first notice is hidden but its 30 ms transition is still running, so the new one has
        // to wait although isShown() is false.
        queue.show(QStringLiteral("dos"));
        QVERIFY(!queue.isShown());
        QCOMPARE(queue.pending(), 1);
        // Created after the dismissal, so the first signal it sees is "dos" starting to show.
        QSignalSpy shownChanged(&queue, &NoticeQueue::shownChanged);
        QVERIFY(shownChanged.wait());
        QVERIFY(queue.isShown());
        QCOMPARE(queue.text(), QStringLiteral("dos"));
    }

    void dismissHidesOnlyANoticeOnScreen_data()
    {
        QTest::addColumn<bool>("showFirst");
        QTest::addColumn<int>("dismissals");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("a notice on screen") << true << 1 << QStringList{"+uno", "-uno"};
        // The second dismissal finds nothing shown and must not add another "-uno".
        QTest::newRow("twice") << true << 2 << QStringList{"+uno", "-uno"};
        QTest::newRow("nothing on screen") << false << 1 << QStringList{};
    }
    void dismissHidesOnlyANoticeOnScreen()
    {
        QFETCH(bool, showFirst);
        QFETCH(int, dismissals);
        QFETCH(QStringList, expected);
        NoticeQueue queue;
        queue.setDisplayTime(60'000);
        QStringList events;
        recordNotices(queue, events);
        if (showFirst)
            queue.show(QStringLiteral("uno"));
        for (int i = 0; i < dismissals; ++i)
            queue.dismiss();
        QCOMPARE(events, expected);
    }
};

// Writes through SystemClipboard and reads the result back from Qt's own clipboard. These tests
// replace what the application's clipboard held.
class SystemClipboardTest : public QObject {
    Q_OBJECT

private slots:
    void writesTheTextAndAnswersLater_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("Cyrillic") << QStringLiteral("привет");
        QTest::newRow("several lines") << QStringLiteral("да\nнет\n");
    }
    void writesTheTextAndAnswersLater()
    {
        QFETCH(QString, text);
        // A known earlier text makes the "empty" row mean something: without it, a write that did
        // nothing could pass.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        SystemClipboard clipboard;
        // An empty optional means "no answer yet", which a plain ClipboardAnswer could not tell
        // from a failed write.
        std::optional<ClipboardAnswer> answer;
        clipboard.setText(text, [&answer](const ClipboardAnswer &a) { answer = a; });
        QVERIFY(!answer); // never inside the call
        QTRY_VERIFY(answer);
        QVERIFY(answer->written);
        QCOMPARE(answer->error, QString());
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
    }

    void theSystemClipboardIsOneForTheProcess()
    {
        QCOMPARE(&Clipboard::system(), &Clipboard::system());
        QVERIFY(dynamic_cast<SystemClipboard *>(&Clipboard::system()));
        // No setClipboard() here: a fresh state falls back to the system clipboard.
        const MyHomePageState state;
        QCOMPARE(&state.clipboard(), &Clipboard::system());
    }
};

// Calls the erase and copy actions on MyHomePageState directly, without a window. Where a copy is
// made, a FakeClipboard stands in for the system one and its mode decides how the write is
// answered: held until the test says so, refused, or accepted. It is declared before the state and
// so outlives it.
class DrawerActionsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() before every test function and again for every data row.
    void init() { failOnAnyWarning(); }

    void eraseEmptiesBothTexts_data()
    {
        QTest::addColumn<QString>("latin");
        QTest::addColumn<TextSelection>("cyrillicSelection");
        QTest::newRow("after typing") << QStringLiteral("privet") << TextSelection{};
        QTest::newRow("both empty") << QString() << TextSelection{};
        QTest::newRow("a selection in the right text")
            << QStringLiteral("privet") << TextSelection{0, 3};
        QTest::newRow("a caret in the empty right text") << QString() << TextSelection{0, 0};
    }
    void eraseEmptiesBothTexts()
    {
        QFETCH(QString, latin);
        QFETCH(TextSelection, cyrillicSelection);
        MyHomePageState state;
        state.start();
        // The caret sits at the end, as after typing: {6, 6} for "privet". The casts are needed
        // because size() is wider than int and braces reject narrowing.
        state.latinText()->setValue({latin, {int(latin.size()), int(latin.size())}, {}});
        state.cyrillicText()->setSelection(cyrillicSelection, {});
        // The Latin text goes first: whenever the Cyrillic text changes, the Latin one is
        // already empty.
        QStringList latinWhenCyrillicChanged;
        // Added after the setup, so it records only what eraseText() changes.
        state.cyrillicText()->addListener(
            [&] { latinWhenCyrillicChanged << state.latinText()->text(); });

        state.eraseText();

        // Whole values are compared, so a leftover selection fails as well as leftover text.
        QCOMPARE(state.latinText()->value(), TextValue{});
        QCOMPARE(state.cyrillicText()->value(), TextValue{});
        for (const QString &seen : std::as_const(latinWhenCyrillicChanged))
            QCOMPARE(seen, QString());
    }

    void copyWritesTheCyrillicTextReadAtThePress_data()
    {
        QTest::addColumn<QString>("latin");
        QTest::addColumn<QString>("written");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("privet") << QStringLiteral("privet") << QStringLiteral("привет");
        QTest::newRow("several lines")
            << QStringLiteral("da\nnet\n") << QStringLiteral("да\nнет\n");
    }
    void copyWritesTheCyrillicTextReadAtThePress()
    {
        QFETCH(QString, latin);
        QFETCH(QString, written);
        FakeClipboard clipboard(FakeClipboard::Mode::Hold);
        MyHomePageState state;
        state.setClipboard(clipboard);
        state.start();
        state.latinText()->setText(latin);

        state.copyTransliterated();
        // For the "empty" row this is a list with one empty string, not an empty list: an empty
        // text is still written.
        QCOMPARE(clipboard.texts(), QStringList{written});
        QCOMPARE(state.latinText()->text(), latin);
        QCOMPARE(state.cyrillicText()->text(), written);
        QVERIFY(!state.notices()->isShown()); // not before the write completes

        // Typing before the write completes changes nothing that was handed over.
        state.latinText()->setText(QStringLiteral("mir"));
        clipboard.answerOldest(true);
        QCOMPARE(clipboard.texts(), QStringList{written});
        QVERIFY(state.notices()->isShown());
        QCOMPARE(state.notices()->text(), QStringLiteral("Texto Copiado!"));
    }

    void copiesInARowQueueTheirNotices()
    {
        FakeClipboard clipboard;
        MyHomePageState state;
        state.setClipboard(clipboard);
        makeQuick(*state.notices());
        QStringList events;
        recordNotices(*state.notices(), events);
        state.copyTransliterated();
        state.copyTransliterated();
        QTRY_COMPARE(events,
            (QStringList{
                "+Texto Copiado!", "-Texto Copiado!", "+Texto Copiado!", "-Texto Copiado!"}));
    }

    void aFailedWriteShowsNothingAndWritesOneWarning()
    {
        FakeClipboard clipboard(FakeClipboard::Mode::Fail);
        MyHomePageState state;
        state.setClipboard(clipboard);
        state.start();
        state.latinText()->setText(QStringLiteral("privet"));
        QSignalSpy answered(&clipboard, &FakeClipboard::answered);
        // This lets exactly one such warning through, and the test fails if it never comes. A
        // second one would hit the pattern set in init().
        QTest::ignoreMessage(
            QtWarningMsg, "The copy to the clipboard failed: the test clipboard refused it");

        state.copyTransliterated();
        QVERIFY(answered.wait());

        QVERIFY(!state.notices()->isShown());
        QCOMPARE(state.notices()->pending(), 0);
        QCOMPARE(state.latinText()->text(), QStringLiteral("privet"));
        QCOMPARE(state.cyrillicText()->text(), QStringLiteral("привет"));
    }

    void aWriteThatCompletesAfterTheScreenIsGoneShowsNothing_data()
    {
        QTest::addColumn<bool>("written");
        QTest::newRow("written") << true;
        QTest::newRow("failed") << false;
    }
    void aWriteThatCompletesAfterTheScreenIsGoneShowsNothing()
    {
        QFETCH(bool, written);
        FakeClipboard clipboard(FakeClipboard::Mode::Hold);
        auto state = std::make_unique<MyHomePageState>();
        state->setClipboard(clipboard);
        state->copyTransliterated();
        // The state is destroyed while its write is still waiting, so the answer below must not
        // reach into it.
        state.reset();
        // The warning is still written once the state is gone; only the notice depends on the
        // state.
        if (!written)
            QTest::ignoreMessage(
                QtWarningMsg, QRegularExpression("^The copy to the clipboard failed"));
        clipboard.answerOldest(written);
        QCOMPARE(clipboard.waiting(), 0);
    }
};

ZORVALA_TEST(NoticeQueueTest);
ZORVALA_TEST(SystemClipboardTest);
ZORVALA_TEST(DrawerActionsTest);

#include "drawer_logic_test.moc"
