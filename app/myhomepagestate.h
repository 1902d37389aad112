// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The converter screen's state: the two text models, the live conversion that keeps the
// Cyrillic one equal to the conversion of the Latin one, and the drawer's actions on them.
#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include "clipboard.h"
#include "liveconversion.h"
#include "noticequeue.h"
#include "textmodel.h"

namespace zorvala {

class MyHomePageState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(zorvala::TextModel *latinText READ latinText CONSTANT)
    Q_PROPERTY(zorvala::TextModel *cyrillicText READ cyrillicText CONSTANT)
    // The screen's transient notices, drawn by its notice bar.
    Q_PROPERTY(zorvala::NoticeQueue *notices READ notices CONSTANT)

public:
    explicit MyHomePageState(QObject *parent = nullptr);

    TextModel *latinText() { return &m_latinText; }
    TextModel *cyrillicText() { return &m_cyrillicText; }
    NoticeQueue *notices() { return &m_notices; }

    // The notice that a completed copy shows.
    static QString copiedNotice() { return QStringLiteral("Texto Copiado!"); }

    // Registers the live conversion on the Latin model. Runs once, when the screen is set up
    // (from QML, when its component is complete).
    void start();

    // Makes the Cyrillic text the conversion of the whole Latin text, as setting it whole
    // would: the selection and composing region of the Cyrillic text are cleared. Run for an
    // edit of the Latin text, it converts again only the part around the edit and replaces
    // only that part of the Cyrillic text.
    Q_INVOKABLE void transliterate();

    // For tests and benchmarks: while paused, a change of the Latin text leaves the Cyrillic
    // text as it is. The first conversion after the pause converts the whole text. The window
    // never pauses it.
    void setConversionPaused(bool paused) { m_conversionPaused = paused; }

    // Empties the Latin text, then the Cyrillic one (which the conversion has emptied by
    // then; this clears a selection left in it). In the left pane the erase can be undone.
    Q_INVOKABLE void eraseText();
    // Starts writing the current Cyrillic text to the clipboard and returns at once. When
    // the write completes, the copied notice shows, unless this state is gone by then. A
    // failed write shows nothing and writes one warning line to the diagnostic output.
    Q_INVOKABLE void copyTransliterated();

    Clipboard &clipboard() const { return *m_clipboard; }
    // For tests: the clipboard that copyTransliterated() writes to, instead of the system
    // one. Not owned; it must outlive every copy made through it.
    void setClipboard(Clipboard &clipboard) { m_clipboard = &clipboard; }

    void classBegin() override { }
    void componentComplete() override { start(); }

private:
    void onLatinChanged();

    TextModel m_latinText;
    TextModel m_cyrillicText;
    NoticeQueue m_notices;
    Clipboard *m_clipboard = &Clipboard::system();
    bool m_started = false;
    bool m_conversionPaused = false;
    LiveConversion m_liveConversion;
};

} // namespace zorvala
