// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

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

} // namespace zorvala
