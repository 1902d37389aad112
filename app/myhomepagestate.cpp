// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "myhomepagestate.h"

#include <QPointer>
#include <QtDebug>

namespace zorvala {

// Ties the two text models together: start() puts a listener on the Latin model, and each later
// change goes through onLatinChanged() to the live conversion unless paused.
MyHomePageState::MyHomePageState(QObject *parent)
    : QObject(parent)
{
}

void MyHomePageState::start()
{
    // A second call would add another listener, and each edit would then convert twice.
    if (m_started)
        return;
    m_started = true;
    m_latinText.addListener([this] { onLatinChanged(); });
}

void MyHomePageState::onLatinChanged()
{
    if (!m_conversionPaused)
        transliterate();
}

void MyHomePageState::transliterate()
{
    m_liveConversion.update(m_latinText, m_cyrillicText);
}

void MyHomePageState::eraseText()
{
    m_latinText.setText(QString());
    m_cyrillicText.setText(QString());
}

void MyHomePageState::copyTransliterated()
{
    m_clipboard->setText(m_cyrillicText.text(),
        [screen = QPointer<MyHomePageState>(this)](const ClipboardAnswer &answer) {
            if (!answer.written) {
                qWarning().noquote() << "The copy to the clipboard failed:" << answer.error;
                return;
            }
            // Null once the state is destroyed, so a late answer touches no dead object.
            if (screen)
                screen->m_notices.show(copiedNotice());
        });
}

} // namespace zorvala
