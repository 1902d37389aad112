// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "windowfixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QQuickTextDocument>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

#include <QtQml/qqmlextensionplugin.h>

#include <string_view>

#include "application.h"
#include "skrivo.h"

// Runs the application's real QML window inside a test, drives it with synthetic mouse, keyboard,
// clipboard and input-method events, and reads back items and text. The constructor loads and
// activates the window and assigns m_window last, once the home page is found; the input methods
// then use m_window and the lookups use m_homePage or m_window without checking them. Input goes
// to whichever item has focus, so a test clicks a field before typing, pasting or composing. Calls
// that change the layout end in settle(), which lets a frame pass before the test looks at
// geometry.
Q_IMPORT_QML_PLUGIN(ZorvalaPlugin)

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace zorvala::testing {

// A failure at any step returns early with m_window unassigned, so a test has to check that the
// window came up before it uses the other methods.
AppWindow::AppWindow()
    : m_engine(std::make_unique<QQmlApplicationEngine>())
{
    m_engine->load(mainWindowUrl());
    if (m_engine->rootObjects().isEmpty())
        return;
    auto *window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
    if (!window)
        return;
    window->show();
    window->requestActivate();
    // Exposure is needed for frames to be drawn, and activation for an item to hold active focus,
    // without which composition events have no target.
    if (!QTest::qWaitForWindowExposed(window) || !QTest::qWaitForWindowActive(window))
        return;
    m_homePage = window->findChild<QQuickItem *>(QStringLiteral("homePage"));
    if (m_homePage)
        m_window = window;
}

AppWindow::~AppWindow() = default;

MyHomePageState *AppWindow::state() const
{
    // value() gives null when the property is missing or holds another type.
    return m_homePage->property("screenState").value<MyHomePageState *>();
}

QQuickItem *AppWindow::field(const char *objectName) const
{
    // findChild() follows QObject parentage from the home page, while item() follows the visual
    // tree from the window's content item, so the two can reach different items.
    return m_homePage->findChild<QQuickItem *>(QLatin1String(objectName));
}

QString unSkrivo(const QString &latin)
{
    const Skrivo engine;
    // QString and char16_t share the same 16-bit units, so the text is viewed in place. The view
    // stays valid because latin outlives the call.
    return QString::fromStdU16String(engine.unSkrivo(
        std::u16string_view(reinterpret_cast<const char16_t *>(latin.utf16()), latin.size())));
}

QQuickItem *findItem(QQuickItem *root, const QString &objectName)
{
    // Depth first, each child before its own subtree. The root itself is not compared, and with
    // duplicate names the first one met wins.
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

QQuickItem *AppWindow::textArea(QQuickItem *field)
{
    return field->findChild<QQuickItem *>(QStringLiteral("textArea"));
}

void AppWindow::resize(int width, int height)
{
    m_window->resize(width, height);
    // The new size reaches the QML items through events, so this polls until the home page has
    // followed. On a timeout the macro returns from here and settle() is skipped.
    QTRY_COMPARE(m_homePage->width(), qreal(width));
    settle(m_window);
}

void AppWindow::click(QQuickItem *item, Qt::MouseButton button)
{
    // Aims at the horizontal middle but at most 40 down: an item 60 high is clicked at 30, one 300
    // high at 40.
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
        // toLatin1() gives 0 for a character outside Latin-1, so such text has to go through
        // paste() or compose() instead.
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

QString AppWindow::documentText(QQuickItem *area)
{
    // The raw text keeps characters such as no-break spaces that toPlainText() would replace; only
    // the separators are then turned into newlines.
    QString text
        = area->property("textDocument").value<QQuickTextDocument *>()->textDocument()->toRawText();
    for (QChar &unit : text) {
        if (unit == QChar::ParagraphSeparator || unit == QChar::LineSeparator)
            unit = u'\n';
    }
    return text;
}

void AppWindow::paste(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    key(Qt::Key_V, Qt::ControlModifier);
}

namespace {

void sendToFocusedItem(QQuickWindow *window, QInputMethodEvent &event)
{
    if (QQuickItem *target = window->activeFocusItem())
        QCoreApplication::sendEvent(target, &event);
}

} // namespace

void AppWindow::compose(const QString &preedit)
{
    // The cursor sits after the last preedit unit, at 3 for a three-unit preedit; the length 1
    // makes it visible.
    QInputMethodEvent event(
        preedit, {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, int(preedit.size()), 1)});
    sendToFocusedItem(m_window, event);
}

void AppWindow::commitComposition(const QString &text)
{
    // The preedit of this event is empty, so the committed text takes the place of the
    // composition.
    QInputMethodEvent event;
    event.setCommitString(text);
    sendToFocusedItem(m_window, event);
}

void AppWindow::cancelComposition()
{
    // With neither preedit nor commit string, the event removes the composition and inserts
    // nothing.
    QInputMethodEvent event;
    sendToFocusedItem(m_window, event);
}

int runWindowTests(int argc, char *argv[], std::initializer_list<QObject *> tests)
{
    QGuiApplication app(argc, argv);
    prepareApplication();
    int failures = 0;
    for (QObject *test : tests)
        failures += QTest::qExec(test, argc, argv);
#if defined(__SANITIZE_ADDRESS__)
    // Look for leaks now, while the GL driver is still loaded: once the application closes
    // the display, the driver is unloaded and its own long-lived memory, no longer reachable
    // from its globals, would be reported as leaked.
    __lsan_do_leak_check();
#endif
    // The count is reduced to 0 or 1 because an exit status keeps only its low eight bits: 256
    // failures would otherwise read as success.
    return failures == 0 ? 0 : 1;
}

void settle(QQuickWindow *window)
{
    // Layout (positioners, anchors) completes in the polish before the next frame.
    QSignalSpy frame(window, &QQuickWindow::frameSwapped);
    // The spy is connected before the frame is requested, so a quick swap isn't missed. The wait
    // is bounded, and running out of time is not reported as a failure.
    window->update();
    frame.wait(2000);
}

} // namespace zorvala::testing
