// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Writing plain text to the system clipboard, behind a small interface whose completion
// arrives later, so the screen never waits for the platform and tests can stand in for it.
#pragma once

#include <QString>

#include <functional>

namespace zorvala {

// The answer to one write: whether the clipboard took the text, or why not (then `written`
// is false and `error` says what went wrong).
struct ClipboardAnswer {
    bool written = false;
    QString error;
};

class Clipboard {
public:
    using Completion = std::function<void(const ClipboardAnswer &)>;

    virtual ~Clipboard() = default;

    // Starts writing `text` (which may be empty) as plain text and returns at once. `done`
    // runs exactly once, later, on the thread that asked; never inside this call.
    virtual void setText(const QString &text, Completion done) = 0;

    // The process-wide clipboard of the platform.
    static Clipboard &system();
};

// The platform's clipboard through QClipboard. A write counts as done when the clipboard
// then holds the text as plain text; otherwise it fails. Needs a QGuiApplication; without
// one every write fails.
class SystemClipboard : public Clipboard {
public:
    void setText(const QString &text, Completion done) override;
};

} // namespace zorvala
