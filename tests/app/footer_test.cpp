// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The footer bar in the real window: its texts and layout, taps and keys on the link, and a
// click that goes all the way to the desktop's xdg-open.
#include <QAccessible>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QQuickItem>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "authorsite.h"
#include "diagnosticcapture.h"
#include "recordingurlopener.h"
#include "testmain.h"
#include "windowfixture.h"

using namespace zorvala;
using zorvala::testing::AppWindow;
using zorvala::testing::DiagnosticCapture;
using zorvala::testing::InstalledOpener;
using zorvala::testing::isNear;
using zorvala::testing::RecordingUrlOpener;
using zorvala::testing::sceneRect;
using Behaviour = RecordingUrlOpener::Behaviour;

namespace {

// The expected text comes from the program's own constant, so these tests follow a changed
// address; they check that the footer uses it, not what it is.
QString address()
{
    return authorSiteAddress.toString();
}

// Looks the item up by its objectName at any depth below the home page. The helpers below start
// from this bar, so an item of the same name elsewhere on the page is not picked up.
QQuickItem *bottomBar(const AppWindow &app)
{
    return app.homePage()->findChild<QQuickItem *>(QStringLiteral("bottomBar"));
}
QQuickItem *credit(const AppWindow &app)
{
    return bottomBar(app)->findChild<QQuickItem *>(QStringLiteral("credit"));
}
QQuickItem *link(const AppWindow &app)
{
    return bottomBar(app)->findChild<QQuickItem *>(QStringLiteral("link"));
}
QQuickItem *linkText(const AppWindow &app)
{
    // The text item has no lookup name of its own here: it is reached as the link control's
    // contentItem, so it must stay the item that carries text, font and color.
    return link(app)->property("contentItem").value<QQuickItem *>();
}

// Whether some pixel of `area` (in scene coordinates) shows `colour`: a glyph's stem, drawn
// at full coverage or nearly (every channel within a few steps of it).
bool showsColour(const QImage &image, QRectF area, QRgb colour)
{
    // Rounds outwards, so partly covered edge pixels count: an x range of 4.5 to 10.2 becomes
    // pixels 4 to 10. Clipping to the image keeps pixel() within range, and an empty result simply
    // finds nothing. Scene units are used as pixel indices, which supposes one pixel per unit.
    const QRect pixels = area.toAlignedRect().intersected(image.rect());
    // QRect's bottom() and right() are the last pixel inside the rectangle, hence <= in both
    // loops.
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            if (isNear(image.pixel(x, y), colour, 8))
                return true;
        }
    }
    return false;
}

// The colour in the middle of the link's leading spaces, where no glyph is drawn.
QRgb leadingSpaceColour(const AppWindow &app)
{
    // Measured with the text's live font: if a space is 3 wide, the two take 6 and the sample sits
    // at x = 3, halfway down the link.
    const QFontMetricsF metrics(linkText(app)->property("font").value<QFont>());
    const QPointF inside = link(app)->mapToScene(
        QPointF(metrics.horizontalAdvance(QStringLiteral("  ")) / 2, link(app)->height() / 2));
    // Takes a new grab on each call, so a QTRY_ macro around this function sees the colour change
    // as it polls.
    return app.window()->grabWindow().pixel(inside.toPoint());
}

// The items that show something, for checking that nothing new appeared.
QStringList visibleItems(QQuickItem *root)
{
    // Lists parents before their children, in childItems() order, so comparing two lists also
    // notices a changed order.
    QStringList shown;
    const auto children = root->childItems();
    for (QQuickItem *child : children) {
        // Skipping an item skips everything below it. That matters for opacity, which is the
        // item's own value: a child of a fully transparent parent still reports its own opacity of
        // 1.
        if (!child->isVisible() || child->opacity() == 0)
            continue;
        // Only class and object name go in, not the text shown, so callers have to compare texts
        // separately.
        shown << QStringLiteral("%1 %2").arg(
            QString::fromLatin1(child->metaObject()->className()), child->objectName());
        shown << visibleItems(child);
    }
    return shown;
}

} // namespace

// Qt Test runs each private slot as a test, once per row where a slot of the same name ending in
// _data supplies rows. Every test builds its own AppWindow and checks isReady() before looking for
// items, since a failed QVERIFY returns at once. Tests that activate the link put an
// InstalledOpener in place first, so that the request reaches the opener they mean to observe.
class FooterWindowTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheCreditAndTheLinkInTheirSizesAndColours()
    {
        AppWindow app;
        QVERIFY(app.isReady());
        QCOMPARE(credit(app)->property("text").toString(), QStringLiteral("Quenvald - 2022"));
        // Plain text means that characters which look like markup are shown as they are.
        QCOMPARE(credit(app)->property("textFormat").toInt(), int(Qt::PlainText));
        // The two leading spaces belong to the shown text only; the tap tests below check that the
        // opened address comes without them.
        QCOMPARE(linkText(app)->property("text").toString(), QStringLiteral("  ") + address());
        QCOMPARE(linkText(app)->property("textFormat").toInt(), int(Qt::PlainText));
        const QFont creditFont = credit(app)->property("font").value<QFont>();
        const QFont linkFont = linkText(app)->property("font").value<QFont>();
        // pixelSize() gives -1 for a font sized in points, so this also requires that the size is
        // set in pixels.
        QCOMPARE(creditFont.pixelSize(), 12);
        QCOMPARE(linkFont.pixelSize(), 12);
        QVERIFY(!linkFont.underline());
        // Everything but the size comes from the screen's text style, for both.
        const QFont screenFont = app.homePage()->property("font").value<QFont>();
        for (const QFont &font : {creditFont, linkFont}) {
            QCOMPARE(font.family(), screenFont.family());
            QCOMPARE(font.weight(), screenFont.weight());
            QCOMPARE(font.capitalization(), screenFont.capitalization());
        }
        // rgba() includes alpha in its top byte, so the leading FF also checks that the text is
        // fully opaque.
        QCOMPARE(credit(app)->property("color").value<QColor>().rgba(), QRgb(0xFFFFAA04));
        QCOMPARE(linkText(app)->property("color").value<QColor>().rgba(), QRgb(0xFF2196F3));

        // On screen: amber and blue glyphs, and the screen's own background between them.
        const QImage image = app.grab();
        // The property checks above would pass even if nothing were drawn; these look for the
        // colours in the grabbed frame, and for neither colour in the other item's box.
        QVERIFY(showsColour(image, sceneRect(credit(app)), 0xFFFFAA04));
        QVERIFY(showsColour(image, sceneRect(link(app)), 0xFF2196F3));
        QVERIFY(!showsColour(image, sceneRect(credit(app)), 0xFF2196F3));
        QVERIFY(!showsColour(image, sceneRect(link(app)), 0xFFFFAA04));
        const QRectF bar = sceneRect(bottomBar(app));
        const QPointF between(
            (sceneRect(credit(app)).right() + sceneRect(link(app)).left()) / 2, bar.center().y());
        QCOMPARE(image.pixel(between.toPoint()), QRgb(0xFF222831));
        // x = 2 lies within the inset of 5 left of the credit, where no glyph belongs.
        QCOMPARE(image.pixel(QPoint(2, int(bar.center().y()))), QRgb(0xFF222831));
    }

    void staysTwentyHighWithItsItemsAtTheTwoEnds_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("start size") << QSize(1000, 700);
        QTest::newRow("wide") << QSize(1600, 1000);
        QTest::newRow("laptop") << QSize(1280, 800);
        QTest::newRow("small") << QSize(640, 480);
        QTest::newRow("narrow") << QSize(360, 640);
        QTest::newRow("low") << QSize(800, 120);
    }
    void staysTwentyHighWithItsItemsAtTheTwoEnds()
    {
        QFETCH(QSize, size);
        AppWindow app;
        QVERIFY(app.isReady());
        app.resize(size.width(), size.height());
        const QRectF bar = sceneRect(bottomBar(app));
        // For the start size of 1000 by 700 the bar must be at y = 680, 1000 wide and 20 high.
        QCOMPARE(bar, QRectF(0, size.height() - 20, size.width(), 20));
        const QRectF left = sceneRect(credit(app));
        const QRectF right = sceneRect(link(app));
        QCOMPARE(left.left(), 5.0);
        // The same inset of 5 as on the left: in a window 1000 wide the link ends at 995.
        QCOMPARE(right.right(), size.width() - 5.0);
        // Half a unit is allowed for placement on whole pixels: an item 15 high in the bar of 20
        // would start at 2.5, and starting at 2 puts its centre at 9.5 instead of 10.
        QVERIFY(qAbs(left.center().y() - bar.center().y()) <= 0.5);
        QVERIFY(qAbs(right.center().y() - bar.center().y()) <= 0.5);
        // Both whole, and the link's box is exactly its text's box.
        QCOMPARE(left.width(), credit(app)->implicitWidth());
        // Equal sizes mean the control adds no padding, so the area that takes taps is the text
        // and nothing around it.
        QCOMPARE(
            right.size(), QSizeF(linkText(app)->implicitWidth(), linkText(app)->implicitHeight()));
        QCOMPARE(sceneRect(linkText(app)), right);
        QVERIFY(left.right() < right.left());
    }

    void inABarTooNarrowForBothTheCreditGivesWay()
    {
        AppWindow app;
        QVERIFY(app.isReady());
        const qreal linkWidth = linkText(app)->implicitWidth();
        // The insets of 5 on either side leave the credit at most about 30 of these 40, too little
        // for its text at 12 pixels, while the link still fits whole.
        const int width = int(linkWidth) + 40;
        app.resize(width, 400);
        const QRectF left = sceneRect(credit(app));
        const QRectF right = sceneRect(link(app));
        QCOMPARE(right.right(), width - 5.0);
        QCOMPARE(right.width(), linkWidth);
        QCOMPARE(left.left(), 5.0);
        QVERIFY(left.width() < credit(app)->implicitWidth());
        QVERIFY(left.right() <= right.left());
        // Text sets truncated when it elides, so the credit must be shortened properly and not
        // merely drawn past its box or cut off.
        QVERIFY(credit(app)->property("truncated").toBool());
    }

    void aTapAnywhereOnTheLinkTextOpensTheAddress_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("first leading space") << "space 1";
        QTest::newRow("second leading space") << "space 2";
        QTest::newRow("first letter of the address") << "letter";
        QTest::newRow("middle") << "middle";
        QTest::newRow("right edge") << "end";
    }
    void aTapAnywhereOnTheLinkTextOpensTheAddress()
    {
        QFETCH(QString, where);
        AppWindow app;
        QVERIFY(app.isReady());
        InstalledOpener<RecordingUrlOpener> opener;
        QQuickItem *target = link(app);
        const QFontMetricsF metrics(linkText(app)->property("font").value<QFont>());
        const qreal space = metrics.horizontalAdvance(QLatin1Char(' '));
        const qreal spaces = metrics.horizontalAdvance(QStringLiteral("  "));
        // With spaces 3 wide, the first three cases give x = 1.5, 4.5 and 8: inside each space,
        // then just into the address. The last case stays 1 inside the right edge.
        const qreal x = where == "space 1" ? space / 2
            : where == "space 2"           ? space * 1.5
            : where == "letter"            ? spaces + 2
            : where == "middle"            ? target->width() / 2
                                           : target->width() - 1;
        // Confirms the computed point is on the link, so a missing request below can't come from a
        // badly aimed click.
        QVERIFY(x > 0 && x < target->width());
        if (where.startsWith(QStringLiteral("space")))
            QVERIFY(x < spaces);
        app.clickAt(target, QPointF(x, target->height() / 2));
        // Compared without waiting: the request has to be made while the click is handled.
        QCOMPARE(opener->requests.size(), std::size_t(1));
        QCOMPARE(opener->requests[0].address, address());
        QVERIFY(!opener->requests[0].address.startsWith(QLatin1Char(' ')));
        const LaunchOptions &options = opener->requests[0].options;
        QVERIFY(!options.useEmbeddedWebView && !options.enableJavaScript
            && !options.enableDomStorage && !options.universalLinksOnly
            && options.headers.isEmpty());
        QVERIFY(options.useInAppBrowserView);
        // The click leaves the keyboard where it was.
        QVERIFY(!link(app)->hasActiveFocus());
    }

    void tapsBesideTheLinkDoNothing_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("the credit") << "credit";
        QTest::newRow("the bar between the two") << "between";
        QTest::newRow("just left of the link") << "left of link";
        QTest::newRow("the inset right of the link") << "right inset";
    }
    void tapsBesideTheLinkDoNothing()
    {
        QFETCH(QString, where);
        AppWindow app;
        QVERIFY(app.isReady());
        InstalledOpener<RecordingUrlOpener> opener;
        const QRectF linkBox = sceneRect(link(app));
        const QRectF creditBox = sceneRect(credit(app));
        const qreal y = linkBox.center().y();
        // The last two points lie just outside the link: 1.5 left of its box, and 2.5 right of it,
        // the middle of the inset of 5.
        const QPointF point = where == "credit" ? creditBox.center()
            : where == "between"      ? QPointF((creditBox.right() + linkBox.left()) / 2, y)
            : where == "left of link" ? QPointF(linkBox.left() - 1.5, y)
                                      : QPointF(linkBox.right() + 2.5, y);
        // clickAt() takes a position in the given item's own coordinates, so the scene point is
        // mapped into the page first.
        app.clickAt(app.homePage(), app.homePage()->mapFromScene(point));
        QCOMPARE(opener->requests.size(), std::size_t(0));
    }

    void threeQuickTapsGiveThreeRequests_data()
    {
        QTest::addColumn<bool>("doubleClickFirst");
        QTest::newRow("three clicks") << false;
        QTest::newRow("a double click and a click") << true;
    }
    void threeQuickTapsGiveThreeRequests()
    {
        QFETCH(bool, doubleClickFirst);
        AppWindow app;
        QVERIFY(app.isReady());
        InstalledOpener<RecordingUrlOpener> opener;
        const QPoint centre = sceneRect(link(app)).center().toPoint();
        if (doubleClickFirst) {
            // A double click stands for two taps, so either branch and the click after it make
            // three. A link that ignored the second press of a double click would give only two
            // requests in this row.
            QTest::mouseDClick(app.window(), Qt::LeftButton, Qt::NoModifier, centre);
        } else {
            QTest::mouseClick(app.window(), Qt::LeftButton, Qt::NoModifier, centre);
            QTest::mouseClick(app.window(), Qt::LeftButton, Qt::NoModifier, centre);
        }
        QTest::mouseClick(app.window(), Qt::LeftButton, Qt::NoModifier, centre);
        // Each tap asked at once, none waiting for an earlier answer.
        QCOMPARE(opener->requests.size(), std::size_t(3));
        for (const auto &request : opener->requests)
            QCOMPARE(request.address, address());
        // Answers may come later than the requests, so this count is polled while the one above is
        // not.
        QTRY_COMPARE(opener->answered, 3);
    }

    void aFailedOpeningChangesNothingInTheWindow_data()
    {
        QTest::addColumn<Behaviour>("behaviour");
        QTest::newRow("answers false") << Behaviour::DoesNotOpen;
        QTest::newRow("answers with an error") << Behaviour::AnswersWithError;
        QTest::newRow("throws") << Behaviour::Throws;
    }
    void aFailedOpeningChangesNothingInTheWindow()
    {
        QFETCH(Behaviour, behaviour);
        AppWindow app;
        QVERIFY(app.isReady());
        // Gives the window text and keyboard focus to lose, so the checks after the failure have
        // something to compare.
        app.click(app.latinArea());
        app.type(QStringLiteral("privet"));
        QCOMPARE(app.cyrillicShown(), QStringLiteral("привет"));
        // Taken after typing and before the failing click, so any difference later comes from the
        // click.
        const QStringList shownBefore = visibleItems(app.window()->contentItem());
        InstalledOpener<RecordingUrlOpener> opener(behaviour);
        // Must exist before the click so that it catches what the failure reports.
        DiagnosticCapture diagnostics;
        app.click(link(app));
        QCOMPARE(opener->requests.size(), std::size_t(1));
        // No answer is expected from an opener that throws, and waiting for one would run into the
        // timeout.
        if (behaviour != Behaviour::Throws)
            QTRY_COMPARE(opener->answered, 1);
        // Lets the window come to rest first, so that a notice appearing a little later would
        // still be seen by the checks below.
        zorvala::testing::settle(app.window());
        // Exactly one line names the address: the failure is neither silent nor reported twice.
        QCOMPARE(diagnostics.linesWith(address()).size(), 1);
        QCOMPARE(app.latinShown(), QStringLiteral("privet"));
        QCOMPARE(app.cyrillicShown(), QStringLiteral("привет"));
        QVERIFY(app.latinArea()->hasActiveFocus());
        QCOMPARE(credit(app)->property("text").toString(), QStringLiteral("Quenvald - 2022"));
        QCOMPARE(linkText(app)->property("text").toString(), QStringLiteral("  ") + address());
        // No notice, dialog or popup (the popups' overlay is inside the content item too).
        QCOMPARE(visibleItems(app.window()->contentItem()), shownBefore);
        // Typing goes on in the Latin pane.
        app.type(QStringLiteral(" mir"));
        // The text is typed without clicking the pane again, so it arrives only if the failed
        // opening left the focus there.
        QCOMPARE(app.cyrillicShown(), QStringLiteral("привет мир"));
    }

    void tabFocusesTheLinkAndEnterOrSpaceOpensTheAddress_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("space") << int(Qt::Key_Space);
        // Qt has separate key codes for the main Return key and the keypad's Enter, so each needs
        // a row.
        QTest::newRow("return") << int(Qt::Key_Return);
        QTest::newRow("keypad enter") << int(Qt::Key_Enter);
    }
    void tabFocusesTheLinkAndEnterOrSpaceOpensTheAddress()
    {
        QFETCH(int, key);
        AppWindow app;
        QVERIFY(app.isReady());
        InstalledOpener<RecordingUrlOpener> opener;
        // From the read-only pane, on along the window's tab chain.
        app.click(app.cyrillicArea());
        // The limit of ten steps makes a link missing from the tab chain fail the check below
        // instead of looping forever.
        for (int step = 0; step < 10 && !link(app)->hasActiveFocus(); ++step)
            app.key(Qt::Key_Tab);
        QVERIFY(link(app)->hasActiveFocus());
        // visualFocus is true only for focus gained by keyboard, which is what the focus highlight
        // is meant for.
        QVERIFY(link(app)->property("visualFocus").toBool());
        app.key(Qt::Key(key));
        QCOMPARE(opener->requests.size(), std::size_t(1));
        QCOMPARE(opener->requests[0].address, address());
        // A second press shows that opening leaves the link focused and ready to be used again.
        app.key(Qt::Key(key));
        QCOMPARE(opener->requests.size(), std::size_t(2));
        QVERIFY(link(app)->hasActiveFocus());
    }

    void showsHoverFocusAndPressFeedbackOnItsBox()
    {
        AppWindow app;
        QVERIFY(app.isReady());
        InstalledOpener<RecordingUrlOpener> opener;
        QQuickItem *target = link(app);
        const QPoint outside = sceneRect(bottomBar(app)).center().toPoint() - QPoint(100, 0);
        // Parks the pointer in the bar away from the link, so the idle colour is sampled without
        // hover.
        QTest::mouseMove(app.window(), outside);
        zorvala::testing::settle(app.window());
        const QRgb idle = leadingSpaceColour(app);
        QCOMPARE(idle, QRgb(0xFF222831));

        QTest::mouseMove(app.window(), sceneRect(target).center().toPoint());
        QTRY_VERIFY(target->property("hovered").toBool());
        // Polled, as the new colour may take some frames to reach the screen.
        QTRY_VERIFY(leadingSpaceColour(app) != idle);
        // Confined to the box: the bar just outside it keeps the screen's colour.
        const QRectF box = sceneRect(target);
        QCOMPARE(
            app.window()->grabWindow().pixel(QPointF(box.left() - 1.5, box.center().y()).toPoint()),
            QRgb(0xFF222831));
        QCOMPARE(
            app.window()->grabWindow().pixel(QPointF(box.center().x(), box.top() - 1.5).toPoint()),
            QRgb(0xFF222831));
        // Press and release are sent separately so that the pressed state can be read in between.
        // The release completes a tap, which the recording opener receives.
        QTest::mousePress(app.window(), Qt::LeftButton, Qt::NoModifier, box.center().toPoint());
        QVERIFY(target->property("pressed").toBool());
        QTest::mouseRelease(app.window(), Qt::LeftButton, Qt::NoModifier, box.center().toPoint());
        QTest::mouseMove(app.window(), outside);
        // Back to the idle colour, which also shows that the tap left no focus highlight behind.
        QTRY_COMPARE(leadingSpaceColour(app), idle);

        // Clicking the pane also takes the pointer off the link, so the colour change below comes
        // from focus and not from hover.
        app.click(app.cyrillicArea());
        for (int step = 0; step < 10 && !target->hasActiveFocus(); ++step)
            app.key(Qt::Key_Tab);
        QVERIFY(target->hasActiveFocus());
        QTRY_VERIFY(leadingSpaceColour(app) != idle);
    }

    void tellsScreenReadersTheAddressAndOpensItOnTheirPress()
    {
        AppWindow app;
        QVERIFY(app.isReady());
        InstalledOpener<RecordingUrlOpener> opener;
        // QAccessible owns the returned interface, so the test must not delete it.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(link(app));
        QVERIFY(accessible);
        // The name is the bare address, without the two leading spaces of the shown text.
        QCOMPARE(accessible->text(QAccessible::Name), address());
        QVERIFY(accessible->actionInterface());
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(opener->requests.size(), std::size_t(1));
        QCOMPARE(opener->requests[0].address, address());
    }

    // The real opener of this build: a click on the link runs the desktop's xdg-open, here a
    // script first on PATH that writes down the address it is given.
    void aClickReachesXdgOpenWithTheAddress()
    {
        QString recorded;
        clickWithXdgOpenRecording(QStringLiteral("\"$1\""), recorded);
        QCOMPARE(recorded, address());
    }

    // The program turns the GL driver's shader caches off for itself only: xdg-open, and the
    // browser it starts, get the driver settings the program was started with (ctest starts
    // this one with MESA_SHADER_CACHE_DISABLE=false and without __GL_SHADER_DISK_CACHE).
    void xdgOpenGetsTheDriverSettingsTheProgramWasStartedWith()
    {
        // The program's own setting, made before its application object.
        QCOMPARE(qgetenv("MESA_SHADER_CACHE_DISABLE"), QByteArray("true"));
        QString recorded;
        // In the shell, ${NAME-unset} gives "unset" only if the variable does not exist; one that
        // is set but empty gives an empty string. The expected "false unset" therefore needs the
        // first variable back at its starting value and the second one absent.
        clickWithXdgOpenRecording(
            QStringLiteral(
                "\"${MESA_SHADER_CACHE_DISABLE-unset} ${__GL_SHADER_DISK_CACHE-unset}\""),
            recorded);
        QCOMPARE(recorded, QStringLiteral("false unset"));
    }

private:
    // Clicks the link of a window whose opener is the real xdg-open one, with an xdg-open first
    // on PATH that writes down what the shell word `what` says in its environment.
    static void clickWithXdgOpenRecording(const QString &what, QString &recorded)
    {
        // Declared first so that it is destroyed last: the script's directory outlives the window
        // and the opener.
        QTemporaryDir directory;
        QVERIFY(directory.isValid());
        const QString file = directory.filePath(QStringLiteral("recorded"));
        QFile script(directory.filePath(QStringLiteral("xdg-open")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script writes to a .part file and renames it when complete, so the wait below can't
        // find the result half written. The marker %1 is the word to record and %2 the path of the
        // result.
        const QString text
            = QStringLiteral("#!/bin/sh\nprintf '%s' %1 > '%2.part' && mv '%2.part' '%2'\n");
        // Both arguments go into one arg() call, which replaces them in a single pass, so a
        // percent sign inside either is not taken for a marker.
        script.write(text.arg(what, file).toUtf8());
        script.close();
        // A newly created file is not executable, and a search along PATH needs one that is.
        QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
        const QByteArray path = qgetenv("PATH");
        // Placed in front so that the script is found before an installed xdg-open; the rest of
        // PATH stays, as the script itself needs mv.
        qputenv("PATH", QFile::encodeName(directory.path()) + ':' + path);
        // A guard, because any QVERIFY below can return early and the later tests in this process
        // need the old PATH.
        const auto restorePath = qScopeGuard([&path] { qputenv("PATH", path); });

        AppWindow app;
        QVERIFY(app.isReady());
        InstalledOpener<XdgOpenUrlOpener> opener;
        app.click(link(app));
        // The script runs as a separate process and finishes in its own time, so the file is
        // polled for, up to 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(file), 20000);
        QFile result(file);
        QVERIFY(result.open(QIODevice::ReadOnly));
        // Filled in last: a QVERIFY that fails above returns from this helper only, and the caller
        // then goes on with the string still empty.
        recorded = QString::fromUtf8(result.readAll());
    }
};

ZORVALA_WINDOW_TEST(FooterWindowTest);

#include "footer_test.moc"
