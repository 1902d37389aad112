// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "windowfixture.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <QtQml/qqmlextensionplugin.h>

#include "application.h"
#include "liveconversion.h"
#include "textview.h"

// Loads the real QML window and drives it with synthetic mouse, keyboard and input-method events,
// then reads back its state through properties, items and pixels. The import makes the statically
// linked QML module available to the engine. Construction shows and activates the window, and the
// other methods rely on the pointers it stores, so readiness has to be checked first. Most mouse
// actions end by waiting for a frame, while key presses and composition events return without that
// wait.
Q_IMPORT_QML_PLUGIN(ZorvalaPlugin)

namespace zorvala::testing {

CaretBlinkInterval::CaretBlinkInterval(int milliseconds)
{
    TextView::setBlinkIntervalForTests(milliseconds);
}

CaretBlinkInterval::~CaretBlinkInterval()
{
    // Zero is set whatever was in force before, so an inner instance would also end an outer one's
    // interval.
    TextView::setBlinkIntervalForTests(0);
}

AppWindow::AppWindow()
    : m_engine(std::make_unique<QQmlApplicationEngine>())
{
    // A failed load leaves no root objects. Each early return below leaves m_window null, which is
    // what isReady() tests.
    m_engine->load(mainWindowUrl());
    if (m_engine->rootObjects().isEmpty())
        return;
    auto *window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
    if (!window)
        return;
    window->show();
    window->requestActivate();
    // Key events need an active window, so exposure alone is not enough.
    if (!QTest::qWaitForWindowExposed(window) || !QTest::qWaitForWindowActive(window))
        return;
    // m_window is set last and only with a home page found, so a ready fixture has both pointers.
    m_homePage = window->findChild<QQuickItem *>(QStringLiteral("homePage"));
    if (m_homePage)
        m_window = window;
}

// The engine owns the root objects, so the window is destroyed with m_engine and the raw pointers
// must not outlive this object.
AppWindow::~AppWindow() = default;

MyHomePageState *AppWindow::state() const
{
    return m_homePage->property("screenState").value<MyHomePageState *>();
}

QQuickItem *AppWindow::field(const char *objectName) const
{
    // This follows QObject parentage, unlike item(), which walks the visual tree.
    return m_homePage->findChild<QQuickItem *>(QLatin1String(objectName));
}

QString unSkrivo(const QString &latin)
{
    return convertLatinText(latin);
}

QRectF sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

QPointF sceneCentre(const QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
}

QRgb scenePixel(const QImage &image, QPointF scenePoint)
{
    // Scene points are in logical pixels: at a ratio of 2, point (10, 20) reads image pixel (20,
    // 40).
    return image.pixel((scenePoint * image.devicePixelRatio()).toPoint());
}

bool isNear(QRgb actual, QRgb expected, int tolerance)
{
    // The bound is inclusive and alpha is ignored: with a tolerance of 4, 200 against 204 passes
    // and 205 fails.
    return qAbs(qRed(actual) - qRed(expected)) <= tolerance
        && qAbs(qGreen(actual) - qGreen(expected)) <= tolerance
        && qAbs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

QQuickItem *findItem(QQuickItem *root, const QString &objectName)
{
    // Visual children are walked, not QObject children, so items reparented under the overlay are
    // reached. A child is tested before its own descendants, and the first match wins if names
    // repeat.
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == objectName)
            return child;
        if (QQuickItem *found = findItem(child, objectName))
            return found;
    }
    return nullptr;
}

QQuickItem *AppWindow::item(const char *objectName) const
{
    return findItem(m_window->contentItem(), QLatin1String(objectName));
}

QObject *AppWindow::drawer() const
{
    return m_homePage->findChild<QObject *>(QStringLiteral("actionDrawer"));
}

QObject *AppWindow::helpSheet() const
{
    return m_homePage->findChild<QObject *>(QStringLiteral("helpSheet"));
}

bool AppWindow::isOpen(QObject *popup)
{
    return popup->property("opened").toBool();
}

bool AppWindow::isShown(QObject *popup)
{
    return popup->property("visible").toBool();
}

bool AppWindow::waitForPopup(QObject *popup, bool open)
{
    // The two directions test different properties: opening ends when "opened" turns true, but
    // closing ends only when "visible" turns false, after any exit transition.
    return QTest::qWaitFor([popup, open] { return open ? isOpen(popup) : !isShown(popup); });
}

QQuickItem *AppWindow::textArea(QQuickItem *field)
{
    return field->findChild<QQuickItem *>(QStringLiteral("textArea"));
}

void AppWindow::resize(int width, int height)
{
    m_window->resize(width, height);
    // On a timeout this macro records a failure and returns from resize() only, so the caller
    // carries on.
    QTRY_COMPARE(m_homePage->width(), qreal(width));
    settle(m_window);
}

void AppWindow::click(QQuickItem *item, Qt::MouseButton button)
{
    // The vertical position is capped at 40: an item 48 high is clicked at 24, one 300 high at 40,
    // near its top.
    clickAt(item, QPointF(item->width() / 2, std::min(item->height() / 2, 40.0)), button);
}

void AppWindow::clickAt(QQuickItem *item, QPointF point, Qt::MouseButton button)
{
    QTest::mouseClick(m_window, button, Qt::NoModifier, item->mapToScene(point).toPoint());
    settle(m_window);
}

void AppWindow::type(const QString &text)
{
    for (QChar unit : text) {
        if (unit == u'\n')
            QTest::keyClick(m_window, Qt::Key_Return);
        else
            QTest::keyClick(m_window, unit.toLatin1());
    }
}

void AppWindow::key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(m_window, key, modifiers);
}

void AppWindow::drag(QPointF from, QPointF to, int steps, int stepDelay)
{
    QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, from.toPoint());
    // Multiplying before dividing keeps the steps even, and the last move lands on `to`, so the
    // release adds no further movement. From x 0 to 120 in 12 steps, the moves go to 10, 20 and on
    // to 120.
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(m_window, (from + (to - from) * i / steps).toPoint(), stepDelay);
    QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, to.toPoint(), stepDelay);
    settle(m_window);
}

QImage AppWindow::grab() const
{
    settle(m_window);
    return m_window->grabWindow();
}

QObject *AppWindow::openSelectionMenu(QQuickItem *field, QPointF place)
{
    clickAt(textArea(field), QPointF(30, 25), Qt::RightButton);
    // The property is read after the click and may still be null, which counts as not opened.
    auto *menu = field->property("menu").value<QObject *>();
    if (!menu || !QTest::qWaitFor([menu] { return menu->property("opened").toBool(); }))
        return nullptr;
    menu->setProperty("x", place.x());
    menu->setProperty("y", place.y());
    return menu;
}

QString AppWindow::documentText(QQuickItem *area)
{
    return area->property("text").toString();
}

void AppWindow::paste(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    key(Qt::Key_V, Qt::ControlModifier);
}

namespace {

void sendToFocusedItem(QQuickWindow *window, QInputMethodEvent &event)
{
    // With no focused item the event is dropped silently.
    if (QQuickItem *target = window->activeFocusItem())
        QCoreApplication::sendEvent(target, &event);
}

} // namespace

void AppWindow::compose(const QString &preedit)
{
    // The cursor attribute starts at the preedit's length, which puts the caret after its last
    // unit; the non-zero length of 1 makes it visible.
    QInputMethodEvent event(
        preedit, {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, int(preedit.size()), 1)});
    sendToFocusedItem(m_window, event);
}

void AppWindow::commitComposition(const QString &text)
{
    // The preedit is left empty, so the commit replaces the composing text rather than adding to
    // it.
    QInputMethodEvent event;
    event.setCommitString(text);
    sendToFocusedItem(m_window, event);
}

void AppWindow::cancelComposition()
{
    QInputMethodEvent event;
    sendToFocusedItem(m_window, event);
}

void settle(QQuickWindow *window)
{
    // Layout (positioners, anchors) completes in the polish before the next frame.
    QSignalSpy frame(window, &QQuickWindow::frameSwapped);
    // The spy already exists, so the frame requested here cannot be missed. Without the request,
    // an idle window might draw nothing and the wait would run to its limit.
    window->update();
    // The result is ignored: after two seconds without a frame the function returns anyway.
    frame.wait(2000);
}

void takeKeyboardOut(QQuickWindow *window)
{
    // Each step hands the keyboard to the scope around the item; a bound in case one holds it.
    for (int step = 0; step < 32; ++step) {
        // Focus is read afresh each time, because clearing it moves active focus up to the
        // enclosing scope.
        QQuickItem *focused = window->activeFocusItem();
        if (!focused || focused == window->contentItem())
            break;
        focused->setFocus(false);
    }
    settle(window);
}

qint64 processMemoryKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The name goes into the pattern unescaped. "VmRSS:   20480 kB" gives 20480, and a field that
    // is absent gives -1.
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral("%1:\\s*(\\d+) kB").arg(QLatin1String(field)))
              .match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

} // namespace zorvala::testing
