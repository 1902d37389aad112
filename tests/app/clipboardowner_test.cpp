// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The window while another program owns the clipboard: one that never answers (stopped or
// hung), one that goes away when asked, and one that answers. Typing converts at once whatever
// the owner does; a paste from an owner that does not answer gives up, with nothing pasted,
// within about a second; a paste from one that answers arrives whole, as one undoable edit.
// Each step's time is printed.
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <thread>

#include "testmain.h"
#include "windowfixture.h"

using namespace zorvala;
using zorvala::testing::AppWindow;

namespace {

// How long a step may hold the window: a paste that gives up, with some margin for a loaded
// machine; and a key typed, which converts within a frame or two.
constexpr qint64 givingUpMs = 1200;
constexpr qint64 keyMs = 500;

// Another X client that takes the clipboard and then does not answer: it reads none of the
// requests the server passes it, as a stopped or hung program. Or, `leavesWhenAsked`, one that
// at the first request for its data destroys its window instead of answering.
class SilentClipboardOwner {
public:
    explicit SilentClipboardOwner(bool leavesWhenAsked = false)
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
            XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const char name[] = "CLIPBOARD";
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, sizeof name - 1, name), nullptr);
        m_clipboard = atom->atom;
        std::free(atom);
        xcb_set_selection_owner(m_connection, m_window, m_clipboard, XCB_CURRENT_TIME);
        // A round trip: the server has made it the owner when the constructor returns.
        std::free(xcb_get_selection_owner_reply(
            m_connection, xcb_get_selection_owner(m_connection, m_clipboard), nullptr));
        if (leavesWhenAsked)
            m_leaver = std::thread([this] { leaveAtFirstRequest(); });
    }
    ~SilentClipboardOwner()
    {
        if (m_leaver.joinable()) {
            // Wakes the waiting thread with an event of its own.
            xcb_client_message_event_t wake{};
            wake.response_type = XCB_CLIENT_MESSAGE;
            wake.format = 32;
            wake.window = m_window;
            xcb_send_event(m_connection, 0, m_window, XCB_EVENT_MASK_NO_EVENT,
                reinterpret_cast<const char *>(&wake));
            xcb_flush(m_connection);
            m_leaver.join();
        }
        xcb_disconnect(m_connection);
    }
    SilentClipboardOwner(const SilentClipboardOwner &) = delete;
    SilentClipboardOwner &operator=(const SilentClipboardOwner &) = delete;

private:
    void leaveAtFirstRequest()
    {
        while (xcb_generic_event_t *event = xcb_wait_for_event(m_connection)) {
            const int type = event->response_type & ~0x80;
            std::free(event);
            if (type == XCB_SELECTION_REQUEST) {
                xcb_destroy_window(m_connection, m_window);
                xcb_flush(m_connection);
            }
            if (type == XCB_SELECTION_REQUEST || type == XCB_CLIENT_MESSAGE)
                return;
        }
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_window = 0;
    xcb_atom_t m_clipboard = 0;
    std::thread m_leaver;
};

// The longest the event loop went without handling a timer due every 10 ms: how long the
// window was held, unable to answer, while this lives.
class HoldMeter {
public:
    HoldMeter()
    {
        m_sinceTick.start();
        QObject::connect(&m_tick, &QTimer::timeout,
            [this] { m_longest = std::max(m_longest, m_sinceTick.restart()); });
        m_tick.start(10);
    }
    qint64 longestMs()
    {
        m_longest = std::max(m_longest, m_sinceTick.elapsed());
        return m_longest;
    }

private:
    QTimer m_tick;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
};

enum class Paste { Keys, Menu };

// Pastes into the Latin pane, which has the keyboard: Ctrl+V, or the selection menu's Paste.
void paste(AppWindow &app, Paste how)
{
    if (how == Paste::Keys) {
        app.key(Qt::Key_V, Qt::ControlModifier);
        return;
    }
    QObject *menu = app.latinField()->property("menu").value<QObject *>();
    app.clickAt(app.latinArea(), QPointF(30, 25), Qt::RightButton);
    QVERIFY(QTest::qWaitFor([menu] { return menu->property("opened").toBool(); }));
    QObject *item = app.item("pasteItem");
    QVERIFY(item);
    if (item->property("enabled").toBool())
        QMetaObject::invokeMethod(item, "triggered");
    else
        QMetaObject::invokeMethod(menu, "close");
    QVERIFY(QTest::qWaitFor([menu] { return !menu->property("visible").toBool(); }));
}

// Types one key into the Latin pane and returns how long until the Cyrillic pane showed it.
qint64 typeAndTime(AppWindow &app, const QString &key, const QString &expected)
{
    QElapsedTimer clock;
    clock.start();
    app.type(key);
    if (!QTest::qWaitFor([&] { return app.cyrillicShown() == expected; }))
        return -1;
    return clock.elapsed();
}

} // namespace

Q_DECLARE_METATYPE(Paste)

class ClipboardOwnerTest : public QObject {
    Q_OBJECT

private slots:
    void typingConvertsAtOnceWhileAnOwnerDoesNotAnswer()
    {
        AppWindow app;
        QVERIFY(app.isReady());
        app.click(app.latinArea());
        app.type(QStringLiteral("da"));
        QSignalSpy changed(QGuiApplication::clipboard(), &QClipboard::dataChanged);
        SilentClipboardOwner owner;

        // From the moment the window learns of the new owner to the key shown converted.
        QElapsedTimer clock;
        clock.start();
        QVERIFY(changed.wait());
        const qint64 learnt = clock.elapsed();
        const qint64 typed = typeAndTime(app, QStringLiteral("j"), QStringLiteral("дай"));
        qInfo("the owner's change took %lld ms, the key then %lld ms", learnt, typed);
        QVERIFY2(learnt + typed < keyMs, qPrintable(QString::number(learnt + typed)));
    }

    void aPasteFromAnOwnerThatDoesNotAnswerGivesUpWithinASecond_data()
    {
        QTest::addColumn<Paste>("how");
        QTest::addColumn<bool>("leavesWhenAsked");
        QTest::newRow("Ctrl+V, a stopped owner") << Paste::Keys << false;
        QTest::newRow("the menu's Paste, a stopped owner") << Paste::Menu << false;
        QTest::newRow("Ctrl+V, an owner that leaves when asked") << Paste::Keys << true;
    }
    void aPasteFromAnOwnerThatDoesNotAnswerGivesUpWithinASecond()
    {
        QFETCH(Paste, how);
        QFETCH(bool, leavesWhenAsked);
        AppWindow app;
        QVERIFY(app.isReady());
        app.click(app.latinArea());
        app.type(QStringLiteral("da"));
        QSignalSpy changed(QGuiApplication::clipboard(), &QClipboard::dataChanged);
        SilentClipboardOwner owner(leavesWhenAsked);

        // From the moment the window learns of the new owner to the paste given up.
        QElapsedTimer clock;
        clock.start();
        HoldMeter hold;
        QVERIFY(changed.wait());
        const qint64 learnt = clock.elapsed();
        paste(app, how);
        const qint64 pasted = clock.elapsed();
        const qint64 held = hold.longestMs();
        QCOMPARE(app.latinShown(), QStringLiteral("da"));
        const qint64 typed = typeAndTime(app, QStringLiteral("j"), QStringLiteral("дай"));
        qInfo("the owner's change took %lld ms, the paste then %lld ms (the window held for at "
              "most %lld ms), the key after it %lld ms",
            learnt, pasted - learnt, held, typed);
        QVERIFY2(held < givingUpMs, qPrintable(QString::number(held)));
        QVERIFY2(typed >= 0 && typed < keyMs, qPrintable(QString::number(typed)));
        QCOMPARE(app.latinShown(), QStringLiteral("daj"));
    }

    // xclip owns the clipboard and answers: the paste replaces the selection with its text, as
    // one edit that one undo takes back.
    void aPasteFromAnOwnerThatAnswersArrivesWhole_data()
    {
        QTest::addColumn<Paste>("how");
        QTest::newRow("Ctrl+V") << Paste::Keys;
        QTest::newRow("the menu's Paste") << Paste::Menu;
    }
    void aPasteFromAnOwnerThatAnswersArrivesWhole()
    {
        QFETCH(Paste, how);
        AppWindow app;
        QVERIFY(app.isReady());
        app.click(app.latinArea());
        app.type(QStringLiteral("da xx"));
        app.key(Qt::Key_Left, Qt::ShiftModifier);
        app.key(Qt::Key_Left, Qt::ShiftModifier);
        QSignalSpy changed(QGuiApplication::clipboard(), &QClipboard::dataChanged);
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"),
            {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
        QVERIFY(xclip.waitForStarted());
        xclip.write("privet\nmir");
        xclip.closeWriteChannel();
        QVERIFY(changed.wait());

        paste(app, how);
        QCOMPARE(app.latinShown(), QStringLiteral("da privet\nmir"));
        QCOMPARE(app.cyrillicShown(), QStringLiteral("да привет\nмир"));
        QCOMPARE(app.state()->latinText()->text(), QStringLiteral("da privet\nmir"));
        QCOMPARE(app.latinArea()->property("cursorPosition").toInt(), 13);
        app.key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(app.latinShown(), QStringLiteral("da xx"));
        QCOMPARE(app.cyrillicShown(), QStringLiteral("да xx"));
        xclip.kill();
        xclip.waitForFinished();
    }
};

ZORVALA_WINDOW_TEST(ClipboardOwnerTest);

#include "clipboardowner_test.moc"
