// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "clipboard.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <poll.h>

namespace zorvala {
namespace {

ClipboardAnswer writeToPlatform(const QString &text)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return {false, QStringLiteral("there is no graphical application to own a clipboard")};
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(text);
    // The platform reports nothing when it refuses the text (no display connection, a
    // selection owner it could not become): reading the text back is the proof.
    const QMimeData *held = clipboard->mimeData();
    if (!held || !held->hasText() || held->text() != text)
        return {false, QStringLiteral("the clipboard does not hold the text after the write")};
    return {true, {}};
}

} // namespace

Clipboard &Clipboard::system()
{
    static SystemClipboard clipboard;
    return clipboard;
}

void SystemClipboard::setText(const QString &text, Completion done)
{
    QTimer::singleShot(
        0, [answer = writeToPlatform(text), done = std::move(done)] { done(answer); });
}

namespace {

// A connection of the window's own to the X server, to ask a selection's owner for its formats
// and wait for the answer with a deadline, which the toolkit's connection cannot.
class SelectionProbe {
public:
    SelectionProbe()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        if (!screen)
            return;
        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
            XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        m_clipboard = atom("CLIPBOARD");
        m_targets = atom("TARGETS");
        m_property = atom("ZORVALA_SELECTION_PROBE");
    }
    ~SelectionProbe() { xcb_disconnect(m_connection); }
    SelectionProbe(const SelectionProbe &) = delete;
    SelectionProbe &operator=(const SelectionProbe &) = delete;

    // Whether the owner of the selection answers a request for its targets within `patience`;
    // true when there is no owner, or when this connection cannot ask.
    bool ownerAnswers(QClipboard::Mode mode, std::chrono::milliseconds patience)
    {
        if (!m_window || !m_targets || !m_property || xcb_connection_has_error(m_connection))
            return true;
        const xcb_atom_t selection
            = mode == QClipboard::Selection ? xcb_atom_t(XCB_ATOM_PRIMARY) : m_clipboard;
        xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(
            m_connection, xcb_get_selection_owner(m_connection, selection), nullptr);
        const bool owned = owner && owner->owner != XCB_NONE;
        std::free(owner);
        if (!owned)
            return true;
        // A late answer to an earlier request, given up on, says nothing of this one.
        discardEvents(XCB_NONE);
        xcb_convert_selection(
            m_connection, m_window, selection, m_targets, m_property, XCB_CURRENT_TIME);
        xcb_flush(m_connection);
        const QDeadlineTimer deadline(patience);
        for (;;) {
            if (discardEvents(selection)) {
                xcb_delete_property(m_connection, m_window, m_property);
                xcb_flush(m_connection);
                return true;
            }
            if (xcb_connection_has_error(m_connection))
                return true;
            const qint64 left = deadline.remainingTime();
            if (left <= 0)
                return false;
            pollfd readable{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            ::poll(&readable, 1, static_cast<int>(left));
        }
    }

private:
    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(m_connection,
            xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
        std::free(reply);
        return atom;
    }

    // Reads every event that has arrived; whether one was the answer about `selection`.
    bool discardEvents(xcb_atom_t selection)
    {
        bool answered = false;
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            answered = answered
                || ((event->response_type & ~0x80) == XCB_SELECTION_NOTIFY
                    && reinterpret_cast<xcb_selection_notify_event_t *>(event)->selection
                        == selection);
            std::free(event);
        }
        return answered;
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_window = XCB_NONE;
    xcb_atom_t m_clipboard = XCB_NONE;
    xcb_atom_t m_targets = XCB_NONE;
    xcb_atom_t m_property = XCB_NONE;
};

} // namespace

bool clipboardOwnerAnswers(QClipboard::Mode mode)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        || QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    const QClipboard *clipboard = QGuiApplication::clipboard();
    if ((mode == QClipboard::Clipboard && clipboard->ownsClipboard())
        || (mode == QClipboard::Selection && clipboard->ownsSelection()))
        return true;
    static SelectionProbe probe;
    return probe.ownerAnswers(mode, clipboardOwnerPatience);
}

QString clipboardTextToPaste(QClipboard::Mode mode)
{
    if (!clipboardOwnerAnswers(mode))
        return {};
    return QGuiApplication::clipboard()->text(mode);
}

} // namespace zorvala
