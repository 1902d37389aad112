// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The window's transient notices, one at a time: a notice that arrives while another shows
// waits its turn. The host (NoticeBar.qml) draws `text` while `shown` holds and slides the
// bar in and out over `transitionTime`.
#pragma once

#include <QObject>
#include <QQueue>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace zorvala {

class NoticeQueue : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The notice on screen; it stays set while the bar slides out, and until the next one.
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    // Whether the notice is showing (false again as soon as it starts to slide out).
    Q_PROPERTY(bool shown READ isShown NOTIFY shownChanged)
    // How long the bar takes to slide in or out, in milliseconds; the next notice starts to
    // slide in once the previous one is out.
    Q_PROPERTY(
        int transitionTime READ transitionTime WRITE setTransitionTime NOTIFY transitionTimeChanged)

public:
    static constexpr int standardDisplayTime = 4000;
    static constexpr int standardTransitionTime = 250;

    explicit NoticeQueue(QObject *parent = nullptr);

    const QString &text() const { return m_text; }
    bool isShown() const { return m_shown; }
    // How many notices wait behind the one on screen.
    int pending() const { return static_cast<int>(m_waiting.size()); }
    // How long a notice shows before it hides by itself, in milliseconds.
    int displayTime() const { return m_displayTime; }
    // For tests: a shorter time, so a test waits for the hiding without waiting seconds.
    void setDisplayTime(int milliseconds);
    int transitionTime() const { return m_transitionTime; }
    // For tests: a shorter slide, as for the display time.
    void setTransitionTime(int milliseconds);

    // Shows `text` at once when no notice is on screen or sliding out; otherwise it waits
    // behind those that arrived before it.
    void show(const QString &text);
    // Hides the notice on screen now (the user swiped it away); the next one follows after
    // the slide. Does nothing while no notice shows.
    Q_INVOKABLE void dismiss();

signals:
    void textChanged();
    void shownChanged();
    void transitionTimeChanged();

private:
    void showNext();
    void hideCurrent();
    void setShown(bool shown);

    QQueue<QString> m_waiting;
    QString m_text;
    bool m_shown = false;
    int m_displayTime = standardDisplayTime;
    int m_transitionTime = standardTransitionTime;
    QTimer m_displayTimer;
    QTimer m_slideOutTimer;
};

} // namespace zorvala
