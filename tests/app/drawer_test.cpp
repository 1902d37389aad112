// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>

#include "fakeclipboard.h"
#include "popupclosing.h"
#include "testmain.h"
#include "windowfixture.h"

using namespace zorvala;
using zorvala::testing::AppWindow;
using zorvala::testing::FakeClipboard;
using zorvala::testing::findItem;
using zorvala::testing::isNear;
using zorvala::testing::sceneCentre;
using zorvala::testing::sceneRect;
using zorvala::testing::slowDownClosing;

namespace {

const QString copied = QStringLiteral("Texto Copiado!");

qreal drawerPosition(const AppWindow &app)
{
    // Read by property name because Qt has no public C++ class for the drawer. It runs from 0.0,
    // closed, to 1.0, fully open.
    return app.drawer()->property("position").toReal();
}
bool drawerVisible(const AppWindow &app)
{
    // Stays true during the closing slide, so it does not mean the drawer is open.
    return AppWindow::isShown(app.drawer());
}

NoticeQueue *notices(const AppWindow &app)
{
    return app.state()->notices();
}
QQuickItem *noticeBar(const AppWindow &app)
{
    return app.item("noticeBar");
}

QString accessibleName(QQuickItem *item)
{
    // An item without an accessible interface gives an empty name, so the caller's comparison
    // fails instead of the test crashing.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

QRgb pixelAt(const QImage &image, QPointF scenePoint)
{
    // Scene coordinates are used as image pixels without scaling, which holds at a device pixel
    // ratio of 1.
    return image.pixel(scenePoint.toPoint());
}

void openDrawer(AppWindow &app)
{
    // A failed check in a helper like this one returns from the helper only. The test is marked as
    // failed, but its remaining lines still run.
    app.click(app.item("menuButton"));
    QTRY_VERIFY(AppWindow::isOpen(app.drawer()));
    QCOMPARE(drawerPosition(app), 1.0);
}

void waitUntilDrawerClosed(const AppWindow &app)
{
    // Visibility ends last, after the slide, so the position can then be compared without waiting.
    QTRY_VERIFY(!drawerVisible(app));
    QCOMPARE(drawerPosition(app), 0.0);
}

void typeInLatin(AppWindow &app, const QString &text)
{
    // The click gives the Latin pane the keyboard before the keys are sent. The final comparison
    // expects exactly `text`, so the pane must be empty beforehand.
    app.click(app.latinArea());
    app.type(text);
    QCOMPARE(app.latinShown(), text);
}

void swipeNoticeDown(AppWindow &app, int distance)
{
    // The drag starts at the bar's present centre, so callers first wait until the bar rests at y
    // 0. Positive distances go down, negative ones up.
    QQuickItem *bar = noticeBar(app);
    const QPoint centre = sceneCentre(bar).toPoint();
    app.drag(centre, centre + QPoint(0, distance));
}

// The state copies to `clipboard`, notices stay until dismissed, and `typed` is in the left
// pane, which has the keyboard.
void copyThroughFakeClipboard(AppWindow &app, FakeClipboard &clipboard, const QString &typed)
{
    // Must run before the first copy; otherwise that copy would go to the system clipboard and
    // `clipboard` would record nothing.
    app.state()->setClipboard(clipboard);
    notices(app)->setDisplayTime(60'000);
    typeInLatin(app, typed);
}

// "+text" when a notice starts to show, "-text" when it starts to hide.
void recordNotices(NoticeQueue *queue, QStringList &events)
{
    // Same rule as for any lambda holding a reference: `events` has to be alive whenever the queue
    // signals.
    QObject::connect(queue, &NoticeQueue::shownChanged, queue,
        [queue, &events] { events << (queue->isShown() ? u'+' : u'-') + queue->text(); });
}

} // namespace

// Drives the drawer in a real window with mouse and keys, one new AppWindow per test and row.
// Slides and notices are animated, so results that arrive later are awaited with QTRY macros, and
// settle() comes before pixels or geometry are read. Tests that need a notice to stay raise its
// display time to a minute, so that only a dismissal or a swipe ends it. Where the written texts
// matter more than the real clipboard, a FakeClipboard is set on the state before the copy.
class DrawerTest : public QObject {
    Q_OBJECT

private slots:
    void theMenuButtonOpensTheButtonColumnOverTheDimmedWindow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1000 x 700") << QSize(1000, 700);
        QTest::newRow("800 x 460") << QSize(800, 460);
    }
    void theMenuButtonOpensTheButtonColumnOverTheDimmedWindow()
    {
        QFETCH(QSize, size);
        AppWindow app;
        QVERIFY(app.isReady());
        app.resize(size.width(), size.height());
        QVERIFY(!drawerVisible(app));
        const QPointF inRightPane = sceneRect(app.cyrillicArea()).center();
        // Taken before the drawer opens: it is the undimmed reference for the last check.
        const QImage before = app.window()->grabWindow();

        openDrawer(app);
        zorvala::testing::settle(app.window());

        const QRectF column
            = sceneRect(app.drawer()->property("contentItem").value<QQuickItem *>());
        QCOMPARE(column.left(), 0.0);
        // 76 is one 56 wide button with an inset of 10 on both sides.
        QCOMPARE(column.width(), 76.0);
        QCOMPARE(column.height(), qreal(size.height()));

        // The column holds the fixture's buttons, no more, in their order from the top.
        QStringList inColumn;
        // findChildren() searches the whole subtree, so an extra button nested anywhere in the
        // drawer would be found. The class is matched by name because it is private to Qt.
        for (QQuickItem *item : app.drawer()->findChildren<QQuickItem *>()) {
            if (item->inherits("QQuickAbstractButton"))
                inColumn << item->objectName();
        }
        // Child order need not be the order on screen, so the names are sorted by the top edge of
        // their buttons.
        std::sort(inColumn.begin(), inColumn.end(), [&app](const QString &a, const QString &b) {
            return sceneRect(app.item(a.toLatin1().constData())).top()
                < sceneRect(app.item(b.toLatin1().constData())).top();
        });
        QStringList listed;
        for (const auto &button : zorvala::testing::drawerButtons)
            listed << QString::fromLatin1(button.objectName);
        QCOMPARE(inColumn, listed);

        const QImage shown = app.window()->grabWindow();
        // Index of the middle button. With three buttons it is 1, so the centres lie 76 above, at,
        // and 76 below half the height: 274, 350 and 426 in a window 700 high.
        const qreal middle = (qreal(zorvala::testing::drawerButtons.size()) - 1) / 2;
        for (std::size_t i = 0; i < zorvala::testing::drawerButtons.size(); ++i) {
            const auto &listedButton = zorvala::testing::drawerButtons[i];
            QQuickItem *button = app.item(listedButton.objectName);
            QVERIFY2(button, listedButton.objectName);
            const QRectF rect = sceneRect(button);
            QCOMPARE(rect.size(), QSizeF(56, 56));
            QCOMPARE(rect.left(), 10.0);
            // Each inset by 10, the column centred on the window's height.
            QCOMPARE(rect.center().y(), size.height() / 2.0 + (qreal(i) - middle) * 76);
            QCOMPARE(accessibleName(button), QString::fromLatin1(listedButton.accessibleName));
            // The button shows no text of its own, so the accessible name is what tells a screen
            // reader its purpose.
            QCOMPARE(button->property("text").toString(), QString());
            // Amber, near the rim of the circle, where no icon and no shadow is.
            QVERIFY(isNear(pixelAt(shown, rect.center() + QPointF(20, 0)), 0xFFFFAA04, 12));
        }
        // The plus of the erase button crosses its centre in black.
        const QRectF erase = sceneRect(app.item("eraseButton"));
        QVERIFY(isNear(pixelAt(shown, erase.center()), 0xFF000000, 60));
        // Everything behind the drawer is dimmed.
        QVERIFY(!isNear(pixelAt(shown, inRightPane), pixelAt(before, inRightPane), 20));
    }

    // However short the window, the three buttons show whole, one under the other inside it,
    // and a click at the centre of each presses it: smaller buttons where the regular column
    // does not fit.
    void aShortWindowKeepsEveryButtonWholeAndUnderThePointer_data()
    {
        QTest::addColumn<QSize>("size");
        // The least size each button keeps.
        QTest::addColumn<qreal>("buttonSize");
        // 228 is 3 x 76, the least height at which the regular column fits.
        QTest::newRow("600 x 228, the regular column") << QSize(600, 228) << 56.0;
        // Three full buttons need 168, so they still fit in 200 with the space around them
        // reduced.
        QTest::newRow("600 x 200, regular buttons") << QSize(600, 200) << 56.0;
        // From here the buttons shrink: 3 x 30 = 90 of the 110. The next rows ask for 45 of 60 and
        // 18 of 30, so some room for gaps is left in each.
        QTest::newRow("300 x 110") << QSize(300, 110) << 30.0;
        QTest::newRow("640 x 60") << QSize(640, 60) << 15.0;
        QTest::newRow("300 x 30") << QSize(300, 30) << 6.0;
    }
    void aShortWindowKeepsEveryButtonWholeAndUnderThePointer()
    {
        QFETCH(QSize, size);
        QFETCH(qreal, buttonSize);
        AppWindow app;
        QVERIFY(app.isReady());
        FakeClipboard clipboard;
        app.state()->setClipboard(clipboard);
        app.resize(size.width(), size.height());
        // The window system may apply the new size later, and the rectangles below depend on it.
        QTRY_COMPARE(app.window()->height(), size.height());
        const QRectF window(QPointF(0, 0), app.window()->size());
        // A null rectangle marks the first button, which has none above it to compare with.
        QRectF above;
        // The drawer is opened and closed once per button, because erase and copy close it while
        // share leaves it open. The names go from top to bottom, as the check against `above`
        // needs.
        for (const char *name : {"eraseButton", "shareButton", "copyButton"}) {
            QMetaObject::invokeMethod(app.drawer(), "open");
            QVERIFY(AppWindow::waitForPopup(app.drawer(), true));
            zorvala::testing::settle(app.window());
            QQuickItem *button = app.item(name);
            const QRectF rect = sceneRect(button);
            QCOMPARE(rect.width(), rect.height());
            // A lower bound only: a button may be larger, as long as it stays square and inside
            // the window.
            QVERIFY2(rect.width() >= buttonSize, qPrintable(QString::number(rect.width())));
            QVERIFY2(window.contains(rect), name);
            // The strict comparison also rejects buttons that merely touch.
            QVERIFY2(above.isNull() || rect.top() > above.bottom(), name);
            above = rect;
            // The string form of the signal is needed because the button's class is not public.
            QSignalSpy clicked(button, SIGNAL(clicked()));
            QTest::mouseClick(
                app.window(), Qt::LeftButton, Qt::NoModifier, rect.center().toPoint());
            QVERIFY2(clicked.count() == 1, name);
            QMetaObject::invokeMethod(app.drawer(), "close");
            QVERIFY(AppWindow::waitForPopup(app.drawer(), false));
        }
        // Only the copy press wrote, and just once. Nothing was typed, so it wrote one empty
        // string.
        QCOMPARE(clipboard.texts(), QStringList{QString()});
    }

    void aSwipeFromTheLeftEdgeOpensTheDrawer()
    {
        AppWindow app;
        QVERIFY(app.isReady());
        const int middle = app.window()->height() / 2;
        // The press lands one pixel from the edge, where the drawer listens for a swipe, and
        // travels 239 pixels, well past the column's width of 76.
        app.drag(QPoint(1, middle), QPoint(240, middle));
        QTRY_COMPARE(drawerPosition(app), 1.0);
        QVERIFY(drawerVisible(app));
    }

    void escapeOrATapOnTheDimClosesTheDrawer_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Escape") << true;
        QTest::newRow("a tap on the dim") << false;
    }
    void escapeOrATapOnTheDimClosesTheDrawer()
    {
        QFETCH(bool, escape);
        AppWindow app;
        QVERIFY(app.isReady());
        // Text in both panes lets the test see that closing the drawer neither erases nor changes
        // it.
        typeInLatin(app, QStringLiteral("privet"));
        openDrawer(app);
        if (escape)
            app.key(Qt::Key_Escape);
        else
            app.click(app.cyrillicArea());
        waitUntilDrawerClosed(app);
        QCOMPARE(app.latinShown(), QStringLiteral("privet"));
        QCOMPARE(app.cyrillicShown(), QStringLiteral("привет"));
        // The tap closed the drawer only; it did not reach the pane behind the dim.
        QVERIFY(!app.cyrillicArea()->hasActiveFocus());
    }

    void eraseEmptiesBothPanesAndClosesTheDrawer_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("selectInRightPane");
        QTest::newRow("after typing privet") << QStringLiteral("privet") << false;
        QTest::newRow("with a selection in the right pane") << QStringLiteral("privet") << true;
        QTest::newRow("both panes empty") << QString() << false;
    }
    void eraseEmptiesBothPanesAndClosesTheDrawer()
    {
        QFETCH(QString, typed);
        QFETCH(bool, selectInRightPane);
        AppWindow app;
        QVERIFY(app.isReady());
        // When nothing is typed, no pane is clicked either, so no pane holds the keyboard in that
        // row. The last check relies on this.
        if (!typed.isEmpty())
            typeInLatin(app, typed);
        if (selectInRightPane) {
            app.click(app.cyrillicArea());
            app.key(Qt::Key_A, Qt::ControlModifier);
            // Makes sure the row really starts with a selection; otherwise it would repeat the
            // first one.
            QVERIFY(app.state()->cyrillicText()->selection().isValid());
        }
        openDrawer(app);
        app.click(app.item("eraseButton"));
        waitUntilDrawerClosed(app);

        QCOMPARE(app.latinShown(), QString());
        QCOMPARE(app.cyrillicShown(), QString());
        // The panes and the state behind them are checked separately, since one could be emptied
        // without the other. Comparing whole values also covers the selection.
        QCOMPARE(app.state()->latinText()->value(), TextValue{});
        QCOMPARE(app.state()->cyrillicText()->value(), TextValue{});
        // The labels are back inside the fields, except in a field that has the keyboard.
        zorvala::testing::settle(app.window());
        // Both fields are empty now, so a label may float only where the keyboard is: the two
        // properties must be equal in each field.
        for (QQuickItem *field : {app.latinField(), app.cyrillicField()})
            QCOMPARE(
                field->property("labelFloating").toBool(), field->property("focused").toBool());
        // The keyboard is back where it was before the drawer opened.
        QCOMPARE(app.latinArea()->hasActiveFocus(), !typed.isEmpty() && !selectInRightPane);
    }

    void ctrlZUndoesTheEraseInTheLeftPane()
    {
        AppWindow app;
        QVERIFY(app.isReady());
        typeInLatin(app, QStringLiteral("privet mir"));
        openDrawer(app);
        app.click(app.item("eraseButton"));
        waitUntilDrawerClosed(app);
        QCOMPARE(app.latinShown(), QString());
        QVERIFY(app.latinArea()->hasActiveFocus());

        // The undo happens in the Latin pane alone; the Cyrillic text comes back because it is
        // converted again from the Latin one.
        app.key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(app.latinShown(), QStringLiteral("privet mir"));
        QCOMPARE(app.cyrillicShown(), QStringLiteral("привет мир"));
        QCOMPARE(app.state()->latinText()->text(), QStringLiteral("privet mir"));

        // Redo erases again; the text typed before the erase is still one undo further.
        app.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(app.latinShown(), QString());
        QCOMPARE(app.cyrillicShown(), QString());
        // The first undo takes back the repeated erase, the second reaches into the typing before
        // it.
        app.key(Qt::Key_Z, Qt::ControlModifier);
        app.key(Qt::Key_Z, Qt::ControlModifier);
        // How much typing one undo step removes is left open, so only a shorter text is required.
        // Whatever remains, the Cyrillic text must still be its conversion.
        QVERIFY(app.latinShown().size() < QStringLiteral("privet mir").size());
        QCOMPARE(app.state()->cyrillicText()->text(),
            convertLatinText(app.state()->latinText()->text()));
    }

    void copyPutsTheCyrillicTextOnTheClipboardAndShowsTheNotice_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("the right pane empty") << QString() << QString();
        QTest::newRow("after typing privet")
            << QStringLiteral("privet") << QStringLiteral("привет");
    }
    void copyPutsTheCyrillicTextOnTheClipboardAndShowsTheNotice()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        AppWindow app;
        QVERIFY(app.isReady());
        // Without a known earlier text, the row with the empty pane could pass although nothing
        // was written.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        notices(app)->setDisplayTime(60'000);
        if (!typed.isEmpty())
            typeInLatin(app, typed);
        openDrawer(app);
        app.click(app.item("copyButton"));

        // The system clipboard answers after the click has returned, so the notice has to be
        // awaited. Once it shows, the text has been written.
        QTRY_VERIFY(notices(app)->isShown());
        QCOMPARE(QGuiApplication::clipboard()->text(), written);
        waitUntilDrawerClosed(app);
        QCOMPARE(app.latinShown(), typed);
        QCOMPARE(app.cyrillicShown(), written);

        // The bar: full width at the bottom of the window, just above the footer, on amber.
        QQuickItem *bar = noticeBar(app);
        // The bar slides into place and rests at y 0 within its parent. Its geometry means nothing
        // before that.
        QTRY_COMPARE(bar->y(), 0.0);
        zorvala::testing::settle(app.window());
        QVERIFY(bar->isVisible());
        QCOMPARE(findItem(bar, QStringLiteral("noticeText"))->property("text").toString(), copied);
        const QRectF rect = sceneRect(bar);
        QCOMPARE(rect.left(), 0.0);
        QCOMPARE(rect.width(), qreal(app.window()->width()));
        auto *footer = app.homePage()->findChild<QQuickItem *>(QStringLiteral("bottomBar"));
        QCOMPARE(rect.bottom(), sceneRect(footer).top());
        QCOMPARE(bar->property("color").value<QColor>(), QColor::fromRgba(0xFFFFAA04));
        const QImage shown = app.window()->grabWindow();
        // Four pixels in from the top right corner, so the sample lies inside the bar and not on
        // its edge. This checks the painted colour, where the line before checked only the
        // property.
        QVERIFY(isNear(pixelAt(shown, rect.topRight() + QPointF(-4, 4)), 0xFFFFAA04, 12));
    }

    void anotherProgramReadsTheCopiedText()
    {
        const QString xclip = QStandardPaths::findExecutable(QStringLiteral("xclip"));
        // A missing xclip fails the test instead of skipping it.
        QVERIFY2(!xclip.isEmpty(), "xclip is needed (packages.txt)");
        AppWindow app;
        QVERIFY(app.isReady());
        typeInLatin(app, QStringLiteral("Shhchi da kashha"));
        openDrawer(app);
        app.click(app.item("copyButton"));
        // The notice shows only after a completed write, so xclip cannot start too early and read
        // an older text.
        QTRY_VERIFY(notices(app)->isShown());

        // The window owns the selection and must answer xclip, so the event loop keeps
        // running while xclip reads.
        QProcess reader;
        reader.start(xclip,
            {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
        // QProcess::waitForFinished() would not do here: it blocks the event loop, and xclip would
        // wait for an answer that the window could not give.
        QTRY_COMPARE(reader.state(), QProcess::NotRunning);
        QCOMPARE(reader.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(reader.readAllStandardOutput()), QStringLiteral("Щи да каша"));
    }

    void theNoticeHidesAfterItsDisplayTime()
    {
        AppWindow app;
        QVERIFY(app.isReady());
        // Short enough for a quick test, yet long enough for the bar to be seen before it hides.
        notices(app)->setDisplayTime(300);
        openDrawer(app);
        app.click(app.item("copyButton"));
        QTRY_VERIFY(notices(app)->isShown());
        QTRY_VERIFY(noticeBar(app)->isVisible());
        // Created while the notice is showing, so the next signal can only be its hiding.
        QSignalSpy shownChanged(notices(app), &NoticeQueue::shownChanged);
        QVERIFY(shownChanged.wait(5000));
        QVERIFY(!notices(app)->isShown());
        // The queue reports the notice as hidden when the bar starts to slide out, so the bar
        // disappears a little later.
        QTRY_VERIFY(!noticeBar(app)->isVisible());
    }

    void theNoticePushesTheHelpButtonUp()
    {
        AppWindow app;
        QVERIFY(app.isReady());
        QQuickItem *help = app.item("helpButton");
        // Taken before any notice, to prove at the end that the button returns to exactly the same
        // place.
        const QRectF resting = sceneRect(help);
        openDrawer(app);
        app.click(app.item("copyButton"));
        QTRY_COMPARE(noticeBar(app)->y(), 0.0);
        QQuickItem *bar = noticeBar(app);
        // The bar already rests, so its rectangle can be stored once. The button may still be
        // moving and is measured again at each try.
        const QRectF barRect = sceneRect(bar);
        QTRY_COMPARE(sceneRect(help).bottom(), barRect.top() - 16);
        notices(app)->dismiss();
        QTRY_VERIFY(!bar->isVisible());
        QTRY_COMPARE(sceneRect(help), resting);
    }

    void aDownwardSwipeDismissesTheNotice_data()
    {
        QTest::addColumn<int>("distance");
        QTest::addColumn<bool>("dismissed");
        QTest::newRow("down by 40") << 40 << true;
        QTest::newRow("down by 16, less than half the bar") << 16 << false;
        QTest::newRow("up by 40") << -40 << false;
    }
    void aDownwardSwipeDismissesTheNotice()
    {
        QFETCH(int, distance);
        QFETCH(bool, dismissed);
        AppWindow app;
        QVERIFY(app.isReady());
        notices(app)->setDisplayTime(60'000);
        openDrawer(app);
        app.click(app.item("copyButton"));
        QTRY_VERIFY(notices(app)->isShown());
        // Until the drawer has closed, it covers the window and the swipe would not reach the bar.
        waitUntilDrawerClosed(app);
        QTRY_COMPARE(noticeBar(app)->y(), 0.0);

        swipeNoticeDown(app, distance);
        // Whether the swipe counts is decided by the time the button is released, so no waiting is
        // needed. What follows is only the movement: out of sight, or back to y 0.
        QCOMPARE(notices(app)->isShown(), !dismissed);
        if (dismissed)
            QTRY_VERIFY(!noticeBar(app)->isVisible());
        else
            QTRY_COMPARE(noticeBar(app)->y(), 0.0);
    }

    void shareDoesNothingAndLeavesTheDrawerOpen()
    {
        AppWindow app;
        QVERIFY(app.isReady());
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        typeInLatin(app, QStringLiteral("privet"));
        openDrawer(app);
        // Created once the drawer is fully open, so the opening slide is not counted.
        QSignalSpy positionChanged(app.drawer(), SIGNAL(positionChanged()));
        app.click(app.item("shareButton"));
        zorvala::testing::settle(app.window());
        zorvala::testing::settle(app.window());

        // Stricter than checking the end position alone: a drawer that began to slide and came
        // back would fail here.
        QCOMPARE(positionChanged.count(), 0);
        QCOMPARE(drawerPosition(app), 1.0);
        QVERIFY(AppWindow::isOpen(app.drawer()));
        QCOMPARE(app.latinShown(), QStringLiteral("privet"));
        QCOMPARE(app.cyrillicShown(), QStringLiteral("привет"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        QVERIFY(!notices(app)->isShown());
    }

    void twoCopiesInARowShowTwoNoticesInTurn()
    {
        AppWindow app;
        QVERIFY(app.isReady());
        notices(app)->setDisplayTime(60'000);
        QStringList events;
        recordNotices(notices(app), events);
        typeInLatin(app, QStringLiteral("da"));

        openDrawer(app);
        app.click(app.item("copyButton"));
        // The first notice must be up before the second copy, so that the second one has to queue.
        QTRY_COMPARE(events, QStringList{"+" + copied});
        waitUntilDrawerClosed(app);
        openDrawer(app);
        app.click(app.item("copyButton"));
        // The second write has been answered, but its notice waits: `events` still holds a single
        // entry just below.
        QTRY_COMPARE(notices(app)->pending(), 1);
        waitUntilDrawerClosed(app);
        QCOMPARE(events, QStringList{"+" + copied});

        // Each notice shows on its own: the second follows once the first is swiped away.
        QTRY_COMPARE(noticeBar(app)->y(), 0.0);
        swipeNoticeDown(app, 40);
        // Swiping the first notice away lets the second one start by itself, which also empties
        // the queue.
        QTRY_COMPARE(events, (QStringList{"+" + copied, "-" + copied, "+" + copied}));
        QCOMPARE(notices(app)->pending(), 0);
        QTRY_COMPARE(noticeBar(app)->y(), 0.0);
        swipeNoticeDown(app, 40);
        QTRY_COMPARE(events, (QStringList{"+" + copied, "-" + copied, "+" + copied, "-" + copied}));
        QTRY_VERIFY(!noticeBar(app)->isVisible());
    }

    void aFailingClipboardShowsNoNotice()
    {
        AppWindow app;
        QVERIFY(app.isReady());
        FakeClipboard clipboard(FakeClipboard::Mode::Fail);
        app.state()->setClipboard(clipboard);
        typeInLatin(app, QStringLiteral("privet"));
        openDrawer(app);
        QSignalSpy answered(&clipboard, &FakeClipboard::answered);
        QTest::ignoreMessage(
            QtWarningMsg, "The copy to the clipboard failed: the test clipboard refused it");
        app.click(app.item("copyButton"));
        // The fake may answer while the click is still being processed. wait() needs a new signal
        // and would then time out, so the count is looked at first.
        QVERIFY(answered.count() == 1 || answered.wait());
        waitUntilDrawerClosed(app);
        zorvala::testing::settle(app.window());

        // The text did reach the clipboard and was refused there, so the missing notice comes from
        // the failure and not from a copy that never happened.
        QCOMPARE(clipboard.texts(), QStringList{QStringLiteral("привет")});
        QVERIFY(!notices(app)->isShown());
        QVERIFY(!noticeBar(app)->isVisible());
        QCOMPARE(app.latinShown(), QStringLiteral("privet"));
        QCOMPARE(app.cyrillicShown(), QStringLiteral("привет"));
        // The window goes on: typing converts, and the next copy is written again.
        app.type(QStringLiteral(" mir"));
        // No click is needed before typing: the closing drawer gave the keyboard back to the Latin
        // pane, with the caret still at the end.
        QCOMPARE(app.cyrillicShown(), QStringLiteral("привет мир"));
        openDrawer(app);
        // An ignored message is used up by one warning, so the second failing copy needs its own.
        QTest::ignoreMessage(
            QtWarningMsg, "The copy to the clipboard failed: the test clipboard refused it");
        app.click(app.item("copyButton"));
        QTRY_COMPARE(answered.count(), 2);
        QCOMPARE(clipboard.texts(),
            (QStringList{QStringLiteral("привет"), QStringLiteral("привет мир")}));
    }

    // Each row: the button, then what the panes show and what was copied after both presses
    // (the second one after the Latin text became "da"), and whether the copied notice shows.
    void aPressDuringTheClosingSlideRepeatsTheAction_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("latinAfter");
        QTest::addColumn<QString>("cyrillicAfter");
        QTest::addColumn<QStringList>("copies");
        QTest::addColumn<bool>("noticeShown");
        // The second erase removes the "da" that arrived in between, so both panes end up empty.
        QTest::newRow("erase") << QStringLiteral("eraseButton") << QString() << QString()
                               << QStringList() << false;
        QTest::newRow("copy") << QStringLiteral("copyButton") << QStringLiteral("da")
                              << QStringLiteral("да")
                              << QStringList{QStringLiteral("привет"), QStringLiteral("да")}
                              << true;
    }
    void aPressDuringTheClosingSlideRepeatsTheAction()
    {
        QFETCH(QString, button);
        QFETCH(QString, latinAfter);
        QFETCH(QString, cyrillicAfter);
        QFETCH(QStringList, copies);
        QFETCH(bool, noticeShown);
        AppWindow app;
        QVERIFY(app.isReady());
        FakeClipboard clipboard;
        copyThroughFakeClipboard(app, clipboard, QStringLiteral("privet"));
        openDrawer(app);
        QQuickItem *pressed = app.item(button.toLatin1().constData());

        app.click(pressed);
        // Waits for the slide to begin, which shows that the first press was accepted.
        QTRY_VERIFY(drawerPosition(app) < 1.0);
        // New text arrives between the two presses, so the second press has work to do.
        app.state()->latinText()->setText(QStringLiteral("da"));
        // The second press has to fall within the slide. These two checks fail the test if the
        // drawer has already closed.
        QVERIFY(drawerVisible(app));
        QVERIFY(drawerPosition(app) > 0.0);
        app.click(pressed);

        QCOMPARE(app.latinShown(), latinAfter);
        QCOMPARE(app.cyrillicShown(), cyrillicAfter);
        QCOMPARE(clipboard.texts(), copies);
        if (noticeShown) {
            // Two copies give two notices: one on screen and one waiting.
            QTRY_COMPARE(notices(app)->pending(), 1);
            QVERIFY(notices(app)->isShown());
        } else {
            QCOMPARE(notices(app)->pending(), 0);
        }
        // The drawer finishes closing, and the converter screen stays.
        waitUntilDrawerClosed(app);
        QVERIFY(app.homePage()->isVisible());
        QVERIFY(app.latinArea()->isVisible());
        app.click(app.latinArea());
        app.type(QStringLiteral("j"));
        // Only the last letter is compared, because the text before it differs between the rows.
        QCOMPARE(app.cyrillicShown().right(1), QStringLiteral("й"));
    }

    // The user presses the same spot twice: as a double press, while the button is still
    // under the pointer, or later in the slide, where the button stood. Each press is one
    // erase or one copy, and the drawer finishes closing.
    //
    // Each row: the button, how it is pressed again, then what was copied and what the Latin
    // pane shows after both presses (the later press comes after the Latin text became "da"),
    // and what Ctrl+Z in the Latin pane brings back then, if it is checked.
    void aSecondPressAtTheSameSpotRepeatsTheAction_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("doublePress");
        QTest::addColumn<QStringList>("copies");
        QTest::addColumn<QString>("latinAfter");
        QTest::addColumn<QString>("undoBringsBack");
        const QString privet = QStringLiteral("privet");
        // Nothing changes between the two presses of a double press, so the same word is copied
        // twice.
        QTest::newRow("copy, double press")
            << QStringLiteral("copyButton") << true
            << QStringList{QStringLiteral("привет"), QStringLiteral("привет")} << privet
            << QString();
        QTest::newRow("copy, later in the slide")
            << QStringLiteral("copyButton") << false
            << QStringList{QStringLiteral("привет"), QStringLiteral("да")} << QStringLiteral("da")
            << QString();
        // Erasing nothing the second time leaves the first erase one Ctrl+Z away.
        QTest::newRow("erase, double press")
            << QStringLiteral("eraseButton") << true << QStringList() << QString() << privet;
        // A null string means that undo is not checked. Here the text was replaced by the test
        // itself between the presses.
        QTest::newRow("erase, later in the slide")
            << QStringLiteral("eraseButton") << false << QStringList() << QString() << QString();
    }
    void aSecondPressAtTheSameSpotRepeatsTheAction()
    {
        QFETCH(QString, button);
        QFETCH(bool, doublePress);
        QFETCH(QStringList, copies);
        QFETCH(QString, latinAfter);
        QFETCH(QString, undoBringsBack);
        AppWindow app;
        QVERIFY(app.isReady());
        FakeClipboard clipboard;
        copyThroughFakeClipboard(app, clipboard, QStringLiteral("privet"));
        // At the normal speed the slide could end before the second press and the checks after it
        // are done.
        slowDownClosing(app.drawer());
        openDrawer(app);
        QQuickItem *pressed = app.item(button.toLatin1().constData());
        // Measured while the drawer is open and kept fixed, so the later presses do not follow the
        // moving button.
        const QPoint spot = sceneRect(pressed).center().toPoint();

        if (doublePress) {
            // One call sends both presses, so no new text can come between them.
            QTest::mouseDClick(app.window(), Qt::LeftButton, Qt::NoModifier, spot);
        } else {
            QTest::mouseClick(app.window(), Qt::LeftButton, Qt::NoModifier, spot);
            // Halfway: the button has slid away from under the spot.
            QTRY_VERIFY(drawerPosition(app) < 0.5);
            // Confirms that the second press will not hit the button where it is now, only where
            // it stood.
            QVERIFY(!sceneRect(pressed).contains(spot));
            QVERIFY(drawerVisible(app));
            app.state()->latinText()->setText(QStringLiteral("da"));
            QTest::mouseClick(app.window(), Qt::LeftButton, Qt::NoModifier, spot);
        }
        // The text is handed to the clipboard during the press, so it can be compared at once;
        // only the notices come later.
        QCOMPARE(clipboard.texts(), copies);
        QCOMPARE(app.latinShown(), latinAfter);
        // The expected Cyrillic text is computed from the Latin one, so the rows need not list
        // both.
        QCOMPARE(app.cyrillicShown(), zorvala::testing::unSkrivo(latinAfter));
        if (!copies.isEmpty()) {
            QTRY_COMPARE(notices(app)->pending(), 1);
            QVERIFY(notices(app)->isShown());
        }
        // The slide is still running, so the undo below happens before the drawer has closed.
        QVERIFY(drawerVisible(app));
        // isNull() and not isEmpty(): an empty string would be a real expectation, a null one
        // switches the check off.
        if (!undoBringsBack.isNull()) {
            // The Latin pane gets the keyboard back when the closing starts, not when it ends.
            // Without that, Ctrl+Z would miss it.
            QVERIFY(app.latinArea()->hasActiveFocus());
            app.key(Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(app.latinShown(), undoBringsBack);
            QCOMPARE(app.cyrillicShown(), zorvala::testing::unSkrivo(undoBringsBack));
        }
        waitUntilDrawerClosed(app);
        QVERIFY(app.homePage()->isVisible());
        // Once closed, a press there reaches what lies behind, and repeats nothing.
        QTest::mouseClick(app.window(), Qt::LeftButton, Qt::NoModifier, spot);
        zorvala::testing::settle(app.window());
        QCOMPARE(clipboard.texts(), copies);
        QVERIFY(!drawerVisible(app));
    }

    // Ctrl+Shift+C copies as the drawer's copy button does, wherever the keyboard is, and
    // leaves the drawer closed; Ctrl+C still copies a pane's selection.
    void ctrlShiftCCopiesTheCyrillicTextWithoutTheDrawer_data()
    {
        QTest::addColumn<QString>("keyboardAt");
        QTest::newRow("the Latin pane") << QStringLiteral("latin");
        QTest::newRow("the Cyrillic pane, with a selection") << QStringLiteral("cyrillic");
        QTest::newRow("the menu button") << QStringLiteral("menuButton");
        QTest::newRow("the help sheet") << QStringLiteral("helpSheet");
    }
    void ctrlShiftCCopiesTheCyrillicTextWithoutTheDrawer()
    {
        QFETCH(QString, keyboardAt);
        AppWindow app;
        QVERIFY(app.isReady());
        FakeClipboard clipboard;
        copyThroughFakeClipboard(app, clipboard, QStringLiteral("Shhchi da kashha"));
        if (keyboardAt == QLatin1String("cyrillic")) {
            app.click(app.cyrillicArea());
            // Home and then Shift+Right select just the first letter, the "Щ" that Ctrl+C is
            // expected to copy at the end.
            app.key(Qt::Key_Home);
            app.key(Qt::Key_Right, Qt::ShiftModifier);
        } else if (keyboardAt == QLatin1String("menuButton")) {
            // One step back from the Latin pane lands on the menu button, so the keyboard gets
            // there without opening the drawer.
            app.key(Qt::Key_Backtab);
            QVERIFY(app.item("menuButton")->hasActiveFocus());
        } else if (keyboardAt == QLatin1String("helpSheet")) {
            // The sheet is looked up as a QObject because a popup is not an item itself.
            QObject *sheet = app.homePage()->findChild<QObject *>(QStringLiteral("helpSheet"));
            app.click(app.item("helpButton"));
            QTRY_VERIFY(sheet->property("opened").toBool());
        }

        app.key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        // The whole text is copied, even in the row where only one letter is selected.
        QCOMPARE(clipboard.texts(), QStringList{QStringLiteral("Щи да каша")});
        QTRY_VERIFY(notices(app)->isShown());
        QCOMPARE(notices(app)->text(), copied);
        QVERIFY(!drawerVisible(app));
        QCOMPARE(app.latinShown(), QStringLiteral("Shhchi da kashha"));
        QCOMPARE(app.cyrillicShown(), QStringLiteral("Щи да каша"));

        // Each press copies once more: another notice waits its turn.
        app.key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(clipboard.texts().size(), 2);
        // The first notice stays for a minute, so the second one is certain to be found waiting.
        QTRY_COMPARE(notices(app)->pending(), 1);

        if (keyboardAt == QLatin1String("cyrillic")) {
            // Puts a different text on the system clipboard, so that the letter found there
            // afterwards must come from Ctrl+C.
            QGuiApplication::clipboard()->setText(QStringLiteral("before"));
            app.key(Qt::Key_C, Qt::ControlModifier);
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Щ"));
            // Ctrl+C is handled by the pane and goes to the system clipboard, so the fake one
            // records no third write.
            QCOMPARE(clipboard.texts().size(), 2);
        }
    }

    void theCopyButtonNamesItsKey()
    {
        AppWindow app;
        QVERIFY(app.isReady());
        openDrawer(app);
        QAccessibleInterface *copy = QAccessible::queryAccessibleInterface(app.item("copyButton"));
        QVERIFY(copy);
        // The shortcut belongs in the description, not in the name, and uses the Spanish name of
        // the Shift key.
        QVERIFY(copy->text(QAccessible::Description).contains(QStringLiteral("Ctrl+Mayús+C")));
    }

    void ctrlShiftCWithAFailingClipboardShowsNoNotice()
    {
        AppWindow app;
        QVERIFY(app.isReady());
        FakeClipboard clipboard(FakeClipboard::Mode::Fail);
        app.state()->setClipboard(clipboard);
        typeInLatin(app, QStringLiteral("privet"));
        // Connected before the key press, because the answer may come while that press is being
        // processed.
        QSignalSpy answered(&clipboard, &FakeClipboard::answered);
        QTest::ignoreMessage(
            QtWarningMsg, "The copy to the clipboard failed: the test clipboard refused it");
        app.key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(answered.count() == 1 || answered.wait());
        zorvala::testing::settle(app.window());
        QCOMPARE(clipboard.texts(), QStringList{QStringLiteral("привет")});
        QVERIFY(!notices(app)->isShown());
        QCOMPARE(app.latinShown(), QStringLiteral("privet"));
        // A failed copy by keyboard must not move the keyboard away from where the user was
        // typing.
        QVERIFY(app.latinArea()->hasActiveFocus());
    }

    void aCopyAnsweredAfterTheWindowIsGoneShowsNothing()
    {
        // Declared outside the inner block so that it outlives the window and can still answer the
        // held write.
        FakeClipboard clipboard(FakeClipboard::Mode::Hold);
        {
            AppWindow app;
            QVERIFY(app.isReady());
            app.state()->setClipboard(clipboard);
            openDrawer(app);
            app.click(app.item("copyButton"));
            // Proves that a write is really waiting when the window is destroyed at the end of the
            // block.
            QCOMPARE(clipboard.waiting(), 1);
        }
        // Set only after the window is gone, so it covers the late answer and not the window's own
        // life. A warning caused by that answer fails the test.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        clipboard.answerOldest(true);
        QCOMPARE(clipboard.waiting(), 0);
    }
};

ZORVALA_WINDOW_TEST(DrawerTest);

#include "drawer_test.moc"
