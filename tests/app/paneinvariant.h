// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// For tests: the invariant of the converter window between events.
#pragma once

#include <QQuickItem>
#include <QString>

#include "windowfixture.h"

namespace zorvala::testing {

// Empty while the window holds its invariant, otherwise what breaks it: the panes show what
// their models hold (text, and in the Latin pane the selection and the composing region), and
// the Cyrillic pane shows the conversion of the Latin one.
inline QString paneInvariantViolation(const AppWindow &app)
{
    const QString latin = AppWindow::documentText(app.latinArea());
    const QString cyrillic = AppWindow::documentText(app.cyrillicArea());
    const TextModel &latinModel = *app.state()->latinText();
    if (latinModel.text() != latin)
        return QStringLiteral("the Latin model (%1 units) differs from its pane (%2 units)")
            .arg(latinModel.text().size())
            .arg(latin.size());
    if (app.state()->cyrillicText()->text() != cyrillic)
        return QStringLiteral("the Cyrillic model differs from its pane");
    if (cyrillic != unSkrivo(latin))
        return QStringLiteral("the Cyrillic pane is not the conversion of the Latin pane");

    QQuickItem *area = app.latinArea();
    const int caret = area->property("cursorPosition").toInt();
    const int start = area->property("selectionStart").toInt();
    const int end = area->property("selectionEnd").toInt();
    // A model set by code holds no selection at all; the pane then shows a bare caret.
    const TextSelection selection = latinModel.selection();
    const bool selectionMatches = selection.isValid()
        ? selection.extent == caret && selection.start() == start && selection.end() == end
        : start == end;
    if (!selectionMatches)
        return QStringLiteral("the Latin model's selection %1..%2 is not the pane's %3..%4")
            .arg(selection.base)
            .arg(selection.extent)
            .arg(start)
            .arg(end);
    const qsizetype preedit = area->property("preeditText").toString().size();
    const TextRange composing = latinModel.composing();
    if (composing.isValid() != (preedit > 0)
        || (preedit > 0 && composing.end - composing.start != preedit))
        return QStringLiteral("the Latin model's composing region %1..%2 is not the pane's "
                              "preedit of %3 units")
            .arg(composing.start)
            .arg(composing.end)
            .arg(preedit);
    return {};
}

} // namespace zorvala::testing
