// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The application's real window, loaded the way the executable loads it, with ways to reach
// its panes and drive it with input events.
#pragma once

#include <QImage>
#include <QPointF>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

#include <array>
#include <memory>

#include "myhomepagestate.h"

namespace zorvala::testing {

// The drawer's buttons, top to bottom: a test that goes through the column loops over these,
// and a new button is one more entry here (and in the tests that say what it does).
struct DrawerButton {
    const char *objectName;
    const char *accessibleName;
};
inline constexpr std::array<DrawerButton, 3> drawerButtons{{
    {"eraseButton", "Borrar"},
    {"shareButton", "Compartir"},
    {"copyButton", "Copiar"},
}};

// While it lives, the carets of windows made meanwhile blink every `milliseconds` rather than
// at the desktop's rate (TextView's seam for tests), so that a test of blinking waits for a
// few short blinks only.
class CaretBlinkInterval {
public:
    explicit CaretBlinkInterval(int milliseconds);
    ~CaretBlinkInterval();
    CaretBlinkInterval(const CaretBlinkInterval &) = delete;
    CaretBlinkInterval &operator=(const CaretBlinkInterval &) = delete;
};

class AppWindow {
public:
    AppWindow();
    ~AppWindow();

    bool isReady() const { return m_window != nullptr; }
    QQuickWindow *window() const { return m_window; }
    QQuickItem *homePage() const { return m_homePage; }
    MyHomePageState *state() const;

    QQuickItem *field(const char *objectName) const;
    QQuickItem *latinField() const { return field("latinField"); }
    QQuickItem *cyrillicField() const { return field("cyrillicField"); }
    static QQuickItem *textArea(QQuickItem *field);
    QQuickItem *latinArea() const { return textArea(latinField()); }
    QQuickItem *cyrillicArea() const { return textArea(cyrillicField()); }

    // Any item of the window by its object name, the popups' items (under the overlay) too.
    QQuickItem *item(const char *objectName) const;
    // The item that has the keyboard, if any.
    QQuickItem *focusedItem() const { return m_window->activeFocusItem(); }

    // The side drawer and the help sheet (popups, so QObjects rather than items).
    QObject *drawer() const;
    QObject *helpSheet() const;
    // Whether a popup has finished opening, and whether it shows at all (also while it slides).
    static bool isOpen(QObject *popup);
    static bool isShown(QObject *popup);
    // Waits until a popup has finished opening (`open`), or is gone; whether it came to that.
    static bool waitForPopup(QObject *popup, bool open);

    QString latinShown() const { return latinArea()->property("text").toString(); }
    QString cyrillicShown() const { return cyrillicArea()->property("text").toString(); }

    // Resizes the window and waits until the layout follows.
    void resize(int width, int height);
    // A left click at the centre of an item (or at a point inside it).
    void click(QQuickItem *item, Qt::MouseButton button = Qt::LeftButton);
    void clickAt(QQuickItem *item, QPointF point, Qt::MouseButton button = Qt::LeftButton);
    // Types ASCII text key by key; a newline is the Return key.
    void type(const QString &text);
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // A press at `from`, a move in `steps` steps of `stepDelay` ms each and a release at `to`
    // (scene points), as a finger or a mouse drags.
    void drag(QPointF from, QPointF to, int steps = 12, int stepDelay = 10);

    // The window as drawn once the events sent so far are handled.
    QImage grab() const;
    // Opens a pane's selection menu with a right click and moves it to `place` (it opens at
    // the pointer, which the tests' events leave where it was); null if it did not open.
    QObject *openSelectionMenu(QQuickItem *field, QPointF place);

    // The units a pane lays out and draws: its view's text, which is its text model's.
    static QString documentText(QQuickItem *area);
    // Puts `text` on the system clipboard and pastes it with Ctrl+V where the keyboard is.
    void paste(const QString &text);
    // An input method's events, sent to the item that has the keyboard: the composing text
    // with the caret at its end, then either the committed text or an empty event (the
    // composition cancelled).
    void compose(const QString &preedit);
    void commitComposition(const QString &text);
    void cancelComposition();

private:
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
    QQuickItem *m_homePage = nullptr;
};

// The first item under `root` (not `root` itself) with the object name, searched depth first.
QQuickItem *findItem(QQuickItem *root, const QString &objectName);

// The conversion of a whole text, as the right pane must show it: the app's one adapter to the
// engine, not the edit-by-edit conversion that the window runs.
QString unSkrivo(const QString &latin);

// An item's box, and its centre, in scene (window) coordinates.
QRectF sceneRect(const QQuickItem *item);
QPointF sceneCentre(const QQuickItem *item);

// The pixel of a picture of the window at a scene point, whatever the window's pixel ratio.
QRgb scenePixel(const QImage &image, QPointF scenePoint);

// Whether a colour is the expected one within `tolerance` steps in each of red, green and blue,
// allowing for antialiasing and blending.
bool isNear(QRgb actual, QRgb expected, int tolerance);

// Lets the window handle the events sent so far and draw a frame with the result.
void settle(QQuickWindow *window);

// Takes the keyboard from the item that has it, and from each focus scope above it in turn,
// so that no item but the window's root has it. (The root given the keyboard would hand it
// straight back to the item that had it last in its scope.)
void takeKeyboardOut(QQuickWindow *window);

// A figure of this process's memory from /proc/self/status ("VmRSS", "VmHWM"), in KiB; -1 if
// it cannot be read.
qint64 processMemoryKiB(const char *field);

} // namespace zorvala::testing
