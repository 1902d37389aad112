// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Writing plain text to the system clipboard, behind a small interface whose completion
// arrives later, so the screen never waits for the platform and tests can stand in for it;
// and reading it without waiting long on another program that owns it and does not answer.
#pragma once

#include <QClipboard>
#include <QString>

#include <chrono>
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

// How long the window waits for another program's answer about what its clipboard holds.
inline constexpr std::chrono::milliseconds clipboardOwnerPatience{800};

// Whether the clipboard's (or, for QClipboard::Selection, the selection's) owner answers: true
// when this program or nobody owns it, when the platform is not X11, and when the other
// program that owns it answers a request for its formats within clipboardOwnerPatience; false
// when it does not (stopped, hung, or gone without giving the clipboard up). Waits at most that
// long. The toolkit's X11 clipboard waits five seconds for every request to the owner, and
// reading one text asks it several times: ask this first, and read nothing if it is false.
[[nodiscard]] bool clipboardOwnerAnswers(QClipboard::Mode mode);

// The plain text a paste from `mode` inserts, read from the owner once: null when there is none
// or the owner does not answer (clipboardOwnerAnswers()).
[[nodiscard]] QString clipboardTextToPaste(QClipboard::Mode mode);

} // namespace zorvala
