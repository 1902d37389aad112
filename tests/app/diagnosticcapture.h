// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// For tests: what the process writes to its diagnostic output (qDebug, qWarning, ...) while
// a capture is alive, line by line, instead of the usual output.
#pragma once

#include <QStringList>
#include <QtGlobal>

namespace zorvala::testing {

class DiagnosticCapture {
public:
    DiagnosticCapture()
    {
        s_lines.clear();
        m_previous = qInstallMessageHandler(&collect);
    }
    ~DiagnosticCapture() { qInstallMessageHandler(m_previous); }
    DiagnosticCapture(const DiagnosticCapture &) = delete;
    DiagnosticCapture &operator=(const DiagnosticCapture &) = delete;

    const QStringList &lines() const { return s_lines; }
    // The lines that contain `text`.
    QStringList linesWith(const QString &text) const { return s_lines.filter(text); }

private:
    static void collect(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        s_lines << message;
    }
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};

} // namespace zorvala::testing
