// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QPainterPath>
#include <QQmlProperty>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "myapp.h"
#include "paneinvariant.h"
#include "popupclosing.h"
#include "raisedshadow.h"
#include "testmain.h"
#include "windowfixture.h"

using namespace zorvala;
using zorvala::testing::AppWindow;
using zorvala::testing::isNear;
using zorvala::testing::sceneRect;
using zorvala::testing::unSkrivo;

namespace {

bool hasActiveFocus(QQuickItem *item)
{
    return item->hasActiveFocus();
}

// The invariant that holds between events: the panes show their models, and the Cyrillic
// model is the conversion of the Latin one.
void verifyPanes(const AppWindow &app)
{
    QCOMPARE(app.latinShown(), app.state()->latinText()->text());
    QCOMPARE(app.cyrillicShown(), app.state()->cyrillicText()->text());
    QCOMPARE(app.state()->cyrillicText()->text(), unSkrivo(app.state()->latinText()->text()));
}

// The shown items of a window that draw through an offscreen pass of their own: an item
// rendered as a layer, or a shader effect (or its source).
QStringList drawnOffscreen(QQuickWindow *window)
{
    QStringList found;
    std::vector<QQuickItem *> pending{window->contentItem()};
    while (!pending.empty()) {
        QQuickItem *item = pending.back();
        pending.pop_back();
        if (!item->isVisible())
            continue;
        const bool layered = QQmlProperty::read(item, QStringLiteral("layer.enabled")).toBool();
        if (layered || item->inherits("QQuickShaderEffect")
            || item->inherits("QQuickShaderEffectSource")) {
            QString path = QString::fromLatin1(item->metaObject()->className());
            for (QQuickItem *outer = item->parentItem(); outer; outer = outer->parentItem()) {
                if (!outer->objectName().isEmpty()) {
                    path += QStringLiteral(" in ") + outer->objectName();
                    break;
                }
            }
            found << path;
        }
        const QList<QQuickItem *> children = item->childItems();
        pending.insert(pending.end(), children.begin(), children.end());
    }
    return found;
}

// The OpenGL programs alive in the window's context after its next frame, each as the shaders
// linked into it; empty where the window does not draw with OpenGL.
std::vector<std::vector<GLuint>> linkedPrograms(QQuickWindow *window)
{
    std::vector<std::vector<GLuint>> programs;
    bool read = false;
    const QMetaObject::Connection connection = QObject::connect(
        window, &QQuickWindow::afterRendering, window,
        [&] {
            QOpenGLContext *context = QOpenGLContext::currentContext();
            if (read || !context)
                return;
            read = true;
            QOpenGLFunctions *gl = context->functions();
            // Names are small integers given out in order; a window makes a few dozen at most.
            for (GLuint name = 1; name < 4096; ++name) {
                if (!gl->glIsProgram(name))
                    continue;
                GLint count = 0;
                gl->glGetProgramiv(name, GL_ATTACHED_SHADERS, &count);
                std::vector<GLuint> shaders(std::size_t(std::max(count, 0)));
                gl->glGetAttachedShaders(name, count, nullptr, shaders.data());
                std::sort(shaders.begin(), shaders.end());
                programs.push_back(std::move(shaders));
            }
        },
        Qt::DirectConnection);
    window->update();
    if (!QTest::qWaitFor([&] { return read; }, 5000))
        qWarning("No frame was drawn.");
    QObject::disconnect(connection);
    return programs;
}

// Shows what a row of the tests of raised controls names (the help button at rest, the
// drawer's erase button, a selection menu, the help sheet) and returns the raised control:
// the button, or the popup's background; null where it did not show.
QQuickItem *showRaised(AppWindow &app, const QString &shown)
{
    if (shown == QLatin1String("menu")) {
        QObject *menu = app.openSelectionMenu(app.latinField(), {100, 100});
        return menu ? menu->property("background").value<QQuickItem *>() : nullptr;
    }
    if (shown == QLatin1String("helpSheet")) {
        app.click(app.item("helpButton"));
        if (!AppWindow::waitForPopup(app.helpSheet(), true))
            return nullptr;
        return app.helpSheet()->property("background").value<QQuickItem *>();
    }
    if (shown == QLatin1String("eraseButton")) {
        app.click(app.item("menuButton"));
        if (!AppWindow::waitForPopup(app.drawer(), true))
            return nullptr;
    }
    return app.item(qPrintable(shown));
}

// The part of an item that can be drawn: its scene rectangle cut by every clipping item
// around it, and the window; empty when the item or one around it is hidden.
QRectF drawnRect(QQuickItem *item)
{
    if (!item->isVisible() || item->opacity() == 0)
        return {};
    QRectF rect = sceneRect(item);
    for (QQuickItem *outer = item->parentItem(); outer; outer = outer->parentItem()) {
        if (outer->clip())
            rect &= sceneRect(outer);
    }
    rect &= QRectF(QPointF(0, 0), item->window()->size());
    return rect.isValid() ? rect : QRectF();
}

bool overlaps(const QRectF &a, const QRectF &b)
{
    return a.intersects(b) && !a.intersected(b).isEmpty();
}

bool holds(const QRectF &outer, const QRectF &inner)
{
    return inner.isEmpty() || outer.contains(inner);
}

QString describe(const QRectF &rect)
{
    return QStringLiteral("%1,%2 %3x%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

// Whether the window shows a lit caret where the pane's text caret is.
bool caretShown(const AppWindow &app, QQuickItem *area)
{
    const QImage shot = app.grab();
    const QRectF caret = area->mapRectToScene(area->property("cursorRectangle").toRectF());
    const QPointF middle(caret.left() + 1, caret.center().y());
    return isNear(shot.pixel((middle * shot.devicePixelRatio()).toPoint()), palette::amber, 40);
}

// Whether the caret of the pane is seen lit and seen dark within `milliseconds`; it looks no
// longer once it has seen both.
std::pair<bool, bool> caretSeen(const AppWindow &app, QQuickItem *area, int milliseconds)
{
    bool lit = false;
    bool dark = false;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds && !(lit && dark)) {
        (caretShown(app, area) ? lit : dark) = true;
        QTest::qWait(40);
    }
    return {lit, dark};
}

} // namespace

class ConverterWindowTest : public QObject {
    Q_OBJECT

private slots:
    void startsEmptyWithLabelsInsideAndNoFocus()
    {
        AppWindow app;
        QVERIFY(app.isReady());
        QCOMPARE(app.window()->title(), QStringLiteral("Zorvala Cirílico"));
        auto *title = app.homePage()->findChild<QQuickItem *>(QStringLiteral("titleLabel"));
        QCOMPARE(title->property("text").toString(), QStringLiteral("Zorvala"));
        for (QQuickItem *field : {app.latinField(), app.cyrillicField()}) {
            QCOMPARE(AppWindow::textArea(field)->property("text").toString(), QString());
            QVERIFY(!hasActiveFocus(AppWindow::textArea(field)));
            QVERIFY(!field->property("labelFloating").toBool());
            auto *label = field->findChild<QQuickItem *>(QStringLiteral("label"));
            QVERIFY(label->y() > 0); // inside the border, not on it
        }
        QCOMPARE(app.latinField()->findChild<QQuickItem *>("label")->property("text").toString(),
            QStringLiteral("Latino"));
        QCOMPARE(app.cyrillicField()->findChild<QQuickItem *>("label")->property("text").toString(),
            QStringLiteral("Cirílico"));
    }

    void typingShowsTheConversionAfterEveryKey()
    {
        AppWindow app;
        QVERIFY(app.isReady());
        app.click(app.latinArea());
        QVERIFY(hasActiveFocus(app.latinArea()));
        QVERIFY(app.latinField()->property("labelFloating").toBool());
        const QString expected[] = {"п", "пр", "при", "прив", "приве", "привет"};
        const QString keys = QStringLiteral("privet");
        for (int i = 0; i < keys.size(); ++i) {
            app.type(keys.mid(i, 1));
            QCOMPARE(app.cyrillicShown(), expected[i]);
            verifyPanes(app);
        }
        QVERIFY(app.cyrillicField()->property("labelFloating").toBool());
    }

    void aLineBreakShowsUpAtTheSamePlace()
    {
        AppWindow app;
        QVERIFY(app.isReady());
        app.click(app.latinArea());
        app.type(QStringLiteral("da"));
        app.key(Qt::Key_Return);
        app.type(QStringLiteral("net"));
        QCOMPARE(app.latinShown(), QStringLiteral("da\nnet"));
        QCOMPARE(app.cyrillicShown(), QStringLiteral("да\nнет"));
        verifyPanes(app);
    }

    void aLongPasteIsConvertedWhole()
    {
        AppWindow app;
        QVERIFY(app.isReady());
        QString text;
        for (int i = 0; i < 4000; ++i)
            text += QStringLiteral("Shhchi da kashha, eh'to \"pishhcha nashha\"; sem'ya %1\n")
                        .arg(i);
        QGuiApplication::clipboard()->setText(text);
        app.click(app.latinArea());
        app.type(QStringLiteral("Yo "));
        app.key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(app.latinShown(), QStringLiteral("Yo ") + text);
        const QString firstLine = QStringLiteral("Ё Щи да каша, это ъпища нашаъ; семья 0\n");
        QCOMPARE(app.cyrillicShown().left(firstLine.size()), firstLine);
        verifyPanes(app);
        // Editing in the middle of the long text keeps both panes whole.
        app.key(Qt::Key_Home, Qt::ControlModifier);
        app.key(Qt::Key_Delete);
        app.type(QStringLiteral("Zh"));
        verifyPanes(app);
        app.key(Qt::Key_Z, Qt::ControlModifier);
        verifyPanes(app);
    }

    void movingOnlyTheCaretConvertsAgainAndClearsTheRightSelection()
    {
        AppWindow app;
        QVERIFY(app.isReady());
        app.click(app.latinArea());
        app.type(QStringLiteral("privet mir"));
        app.click(app.cyrillicArea());
        app.key(Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(
            app.cyrillicArea()->property("selectedText").toString(), QStringLiteral("привет мир"));
        QCOMPARE(app.state()->cyrillicText()->selection(), (TextSelection{0, 10}));

        // Keep the right pane's selection across the focus change, so only the conversion
        // can clear it.
        app.cyrillicArea()->setProperty("persistentSelection", true);
        app.click(app.latinArea());
        QSignalSpy cyrillicChanged(app.state()->cyrillicText(), &TextModel::changed);
        app.key(Qt::Key_Left);
        QVERIFY(cyrillicChanged.count() >= 1);
        QCOMPARE(app.cyrillicShown(), QStringLiteral("привет мир"));
        QCOMPARE(app.cyrillicArea()->property("selectedText").toString(), QString());
        QCOMPARE(app.state()->cyrillicText()->selection(), TextSelection{});
    }

    void theCyrillicPaneIgnoresTyping()
    {
        AppWindow app;
        QVERIFY(app.isReady());
        app.click(app.latinArea());
        app.type(QStringLiteral("mir"));
        QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
        app.click(app.cyrillicArea());
        QVERIFY(hasActiveFocus(app.cyrillicArea()));
        app.type(QStringLiteral("abc"));
        app.key(Qt::Key_Backspace);
        app.key(Qt::Key_Return);
        app.key(Qt::Key_V, Qt::ControlModifier);
        app.key(Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(app.cyrillicShown(), QStringLiteral("мир"));
        verifyPanes(app);
        // Selecting and copying work.
        app.key(Qt::Key_A, Qt::ControlModifier);
        app.key(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("мир"));
    }

    void selectionMenusOfferWhatEachPaneAllows_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("Latino") << "latinField"
                                << QStringList{"Cut", "Copy", "Paste", "Select All"};
        QTest::newRow("Cirílico") << "cyrillicField" << QStringList{"Copy", "Select All"};
    }
    void selectionMenusOfferWhatEachPaneAllows()
    {
        QFETCH(QString, field);
        QFETCH(QStringList, items);
        AppWindow app;
        QVERIFY(app.isReady());
        app.click(app.latinArea());
        app.type(QStringLiteral("privet"));
        // All of the text selected backwards, which Select All turns round.
        app.key(Qt::Key_Home, Qt::ShiftModifier);
        QQuickItem *pane = app.field(field.toLatin1().constData());
        app.clickAt(AppWindow::textArea(pane), QPointF(30, 25), Qt::RightButton);
        QObject *menu = pane->property("menu").value<QObject *>();
        QTRY_VERIFY(menu->property("opened").toBool());
        QStringList shown;
        const int count = menu->property("count").toInt();
        for (int i = 0; i < count; ++i) {
            QQuickItem *item = nullptr;
            QMetaObject::invokeMethod(
                menu, "itemAt", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, i));
            shown << item->property("text").toString();
        }
        QCOMPARE(shown, items);

        // Select All, then Copy, through the menu: the pane's text reaches the clipboard.
        auto trigger = [&](const QString &text) {
            for (int i = 0; i < menu->property("count").toInt(); ++i) {
                QQuickItem *item = nullptr;
                QMetaObject::invokeMethod(
                    menu, "itemAt", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, i));
                if (item->property("text").toString() == text)
                    QMetaObject::invokeMethod(item, "triggered");
            }
        };
        trigger(QStringLiteral("Select All"));
        QTRY_VERIFY(!menu->property("opened").toBool());
        QCOMPARE(paneInvariantViolation(app), QString());
        app.clickAt(AppWindow::textArea(pane), QPointF(30, 25), Qt::RightButton);
        QTRY_VERIFY(menu->property("opened").toBool());
        trigger(QStringLiteral("Copy"));
        QCOMPARE(QGuiApplication::clipboard()->text(),
            AppWindow::textArea(pane)->property("text").toString());
        verifyPanes(app);
    }

    // A key typed as soon as a popup starts to close goes to the pane that had the keyboard
    // before the popup opened, not into the closing popup.
    void aKeyTypedAsAPopupClosesReachesThePane_data()
    {
        QTest::addColumn<QString>("popup");
        QTest::addColumn<bool>("byCopy");
        QTest::newRow("the selection menu, by Escape") << QStringLiteral("menu") << false;
        QTest::newRow("the drawer, by Escape") << QStringLiteral("actionDrawer") << false;
        QTest::newRow("the drawer, by its copy button") << QStringLiteral("actionDrawer") << true;
        QTest::newRow("the help sheet, by Escape") << QStringLiteral("helpSheet") << false;
    }
    void aKeyTypedAsAPopupClosesReachesThePane()
    {
        QFETCH(QString, popup);
        QFETCH(bool, byCopy);
        AppWindow app;
        QVERIFY(app.isReady());
        app.click(app.latinArea());
        app.type(QStringLiteral("da"));
        QObject *shown = popup == QLatin1String("menu")
            ? app.latinField()->property("menu").value<QObject *>()
            : app.homePage()->findChild<QObject *>(popup);
        QVERIFY(shown);
        zorvala::testing::slowDownClosing(shown);
        if (popup == QLatin1String("menu"))
            app.clickAt(app.latinArea(), QPointF(30, 25), Qt::RightButton);
        else if (popup == QLatin1String("actionDrawer"))
            app.click(app.item("menuButton"));
        else
            app.click(app.item("helpButton"));
        QTRY_VERIFY(shown->property("opened").toBool());

        if (byCopy) {
            QQuickItem *copy = app.item("copyButton");
            QTest::mouseClick(app.window(), Qt::LeftButton, Qt::NoModifier,
                copy->mapToScene(QPointF(copy->width() / 2, copy->height() / 2)).toPoint());
        } else {
            app.key(Qt::Key_Escape);
        }
        QVERIFY(!shown->property("opened").toBool());
        app.type(QStringLiteral("j"));
        QVERIFY(shown->property("visible").toBool());
        QCOMPARE(app.latinShown(), QStringLiteral("daj"));
        QCOMPARE(app.cyrillicShown(), QStringLiteral("дай"));
        QTRY_VERIFY(!shown->property("visible").toBool());
        QVERIFY(app.latinArea()->hasActiveFocus());
        app.type(QStringLiteral("te"));
        QCOMPARE(app.cyrillicShown(), QStringLiteral("дайте"));
        if (byCopy)
            QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("да"));
    }

    void panesShareTheWidthAndFollowResizes_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<qreal>("paneWidth");
        QTest::newRow("1000") << 1000 << 475.0;
        QTest::newRow("1400") << 1400 << 675.0;
        QTest::newRow("601") << 601 << 275.5;
        QTest::newRow("narrower than 50") << 40 << 0.0;
    }
    void panesShareTheWidthAndFollowResizes()
    {
        QFETCH(int, width);
        QFETCH(qreal, paneWidth);
        AppWindow app;
        QVERIFY(app.isReady());
        app.resize(width, 700);
        const QRectF left = sceneRect(app.latinField());
        const QRectF right = sceneRect(app.cyrillicField());
        QCOMPARE(left.width(), paneWidth);
        QCOMPARE(right.width(), paneWidth);
        if (paneWidth > 0) {
            QCOMPARE(left.left(), 20.0);
            QCOMPARE(right.left() - left.right(), 10.0);
            QCOMPARE(width - right.right(), 20.0);
        }
        auto *body = app.homePage()->findChild<QQuickItem *>(QStringLiteral("body"));
        const QRectF bodyRect = sceneRect(body);
        if (paneWidth > 0) {
            QCOMPARE(left.height(), bodyRect.height() - 40);
            QCOMPARE(left.top() - bodyRect.top(), 20.0);
        }
        auto *bottomBar = app.homePage()->findChild<QQuickItem *>(QStringLiteral("bottomBar"));
        QCOMPARE(bottomBar->height(), 20.0);
        QCOMPARE(sceneRect(bottomBar).bottom(), qreal(app.window()->height()));
    }

    // However short the window, each pane draws nothing outside its box (its floating label
    // only in the border's gap above it), nothing of a pane reaches the app bar or the
    // footer, and those two and the help button keep clear of one another.
    void shortWindowsKeepEachPartInItsPlace_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("withText");
        const QSize sizes[] = {{1000, 700}, {300, 200}, {300, 130}, {300, 110}, {640, 90},
            {300, 68}, {200, 60}, {300, 40}, {120, 20}, {50, 10}, {1, 1}};
        for (const QSize size : sizes) {
            const QString name = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            QTest::newRow(qPrintable(name + QStringLiteral(", empty"))) << size << false;
            QTest::newRow(qPrintable(name + QStringLiteral(", typing"))) << size << true;
        }
    }
    void shortWindowsKeepEachPartInItsPlace()
    {
        QFETCH(QSize, size);
        QFETCH(bool, withText);
        AppWindow app;
        QVERIFY(app.isReady());
        if (withText) {
            // Enough lines for a scroll bar; the Latin pane keeps the keyboard, its label up.
            app.click(app.latinArea());
            app.paste(QStringLiteral("privet\n").repeated(40));
        }
        app.resize(size.width(), size.height());
        QTRY_COMPARE(app.window()->height(), size.height());
        zorvala::testing::settle(app.window());
        const qreal width = size.width();
        const qreal height = size.height();

        auto *appBar = app.homePage()->property("header").value<QQuickItem *>();
        auto *footer = app.homePage()->findChild<QQuickItem *>(QStringLiteral("bottomBar"));
        auto *body = app.homePage()->findChild<QQuickItem *>(QStringLiteral("body"));
        QQuickItem *help = app.item("helpButton");
        QQuickItem *menu = app.item("menuButton");
        auto *title = app.homePage()->findChild<QQuickItem *>(QStringLiteral("titleLabel"));

        // The footer keeps its 20 at the bottom; the app bar its 48 at the top, less only
        // what the footer needs in a window shorter than both.
        QCOMPARE(sceneRect(footer), QRectF(0, height - 20, width, 20));
        QCOMPARE(sceneRect(appBar), QRectF(0, 0, width, std::clamp(height - 20, 0.0, 48.0)));
        const QRectF appBarDrawn = drawnRect(appBar);
        const QRectF footerDrawn = drawnRect(footer);
        const QRectF bodyDrawn = drawnRect(body);
        QVERIFY(!overlaps(appBarDrawn, footerDrawn));
        QVERIFY(!overlaps(bodyDrawn, appBarDrawn));
        QVERIFY(!overlaps(bodyDrawn, footerDrawn));

        // The help button: regular size in the body's corner while it has room, else over
        // the app bar's free end, never over the footer, the title or the menu button.
        const QRectF helpDrawn = drawnRect(help);
        const qreal helpSize = std::clamp(height - 20, 0.0, 56.0);
        QCOMPARE(sceneRect(help).size(), QSizeF(helpSize, helpSize));
        if (helpSize > 0) {
            QCOMPARE(helpDrawn, sceneRect(help));
            QCOMPARE(sceneRect(help).right(), width - 16);
            QVERIFY2(!overlaps(helpDrawn, footerDrawn), qPrintable(describe(helpDrawn)));
            if (width >= 200) {
                QVERIFY(!overlaps(helpDrawn, drawnRect(title)));
                QVERIFY(!overlaps(helpDrawn, drawnRect(menu)));
            }
            if (height - 20 - 48 >= 56 + 32)
                QCOMPARE(sceneRect(help).bottom(), height - 20 - 16);
        }

        for (QQuickItem *pane : {app.latinField(), app.cyrillicField()}) {
            const QRectF box = sceneRect(pane);
            QVERIFY(holds(bodyDrawn, drawnRect(pane)));
            // The floating label stands in the border's gap, half above the box.
            const qreal overhang = pane->property("labelOverhang").toReal();
            const QRectF labelRoom = box.adjusted(0, -overhang, 0, 0);
            auto *label = pane->findChild<QQuickItem *>(QStringLiteral("label"));
            const QRectF labelDrawn = drawnRect(label);
            QVERIFY2(box.height() > 0 || labelDrawn.isEmpty(), qPrintable(describe(labelDrawn)));
            QVERIFY2(holds(labelRoom, labelDrawn),
                qPrintable(describe(labelDrawn) + QStringLiteral(" in ") + describe(labelRoom)));
            QVERIFY(holds(bodyDrawn, labelDrawn));
            // The outline, the text and the scroll bars stay inside the box.
            const auto parts = pane->findChildren<QQuickItem *>();
            for (QQuickItem *part : parts) {
                // The label and the room it is cut to.
                if (part == label || part == label->parentItem())
                    continue;
                const QRectF drawn = drawnRect(part);
                QVERIFY2(holds(box, drawn),
                    qPrintable(part->metaObject()->className() + QStringLiteral(" ")
                        + describe(drawn) + QStringLiteral(" outside ") + describe(box)));
                QVERIFY(!overlaps(drawn, appBarDrawn));
                QVERIFY(!overlaps(drawn, footerDrawn));
            }
            QVERIFY(!overlaps(labelDrawn, appBarDrawn));
            QVERIFY(!overlaps(labelDrawn, footerDrawn));
        }
        if (withText)
            verifyPanes(app);
    }

    // In a window too narrow for the help button beside the panes' text, the button leaves the
    // body's corner for the app bar's free end, off the panes, the menu button and the footer,
    // and stays whole inside the window.
    void aNarrowWindowKeepsTheHelpButtonOffThePanesText_data()
    {
        QTest::addColumn<QSize>("size");
        const QSize sizes[]
            = {{120, 130}, {120, 700}, {200, 700}, {250, 400}, {280, 300}, {100, 300}, {80, 200}};
        for (const QSize size : sizes)
            QTest::newRow(qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())))
                << size;
    }
    void aNarrowWindowKeepsTheHelpButtonOffThePanesText()
    {
        QFETCH(QSize, size);
        AppWindow app;
        QVERIFY(app.isReady());
        app.resize(size.width(), size.height());
        QTRY_COMPARE(app.window()->width(), size.width());
        zorvala::testing::settle(app.window());
        QQuickItem *help = app.item("helpButton");
        const QRectF helpDrawn = drawnRect(help);
        QVERIFY(!helpDrawn.isEmpty());
        QCOMPARE(helpDrawn, sceneRect(help));
        for (QQuickItem *pane : {app.latinField(), app.cyrillicField()}) {
            const QRectF box = sceneRect(pane);
            QVERIFY2(!overlaps(helpDrawn, box),
                qPrintable(describe(helpDrawn) + QStringLiteral(" over ") + describe(box)));
        }
        QVERIFY(!overlaps(helpDrawn, drawnRect(app.item("menuButton"))));
        auto *footer = app.homePage()->findChild<QQuickItem *>(QStringLiteral("bottomBar"));
        QVERIFY(!overlaps(helpDrawn, drawnRect(footer)));
        // It still opens the sheet.
        app.click(help);
        QVERIFY(AppWindow::waitForPopup(app.helpSheet(), true));
    }

    // The selection menu opens at the pointer in a window of any width, inside the window.
    void theSelectionMenuOpensAtAnyWidth_data()
    {
        QTest::addColumn<int>("width");
        for (const int width : {1000, 300, 140, 139, 120, 80, 60})
            QTest::newRow(qPrintable(QString::number(width))) << width;
    }
    void theSelectionMenuOpensAtAnyWidth()
    {
        QFETCH(int, width);
        AppWindow app;
        QVERIFY(app.isReady());
        app.resize(width, 400);
        QTRY_COMPARE(app.window()->width(), width);
        zorvala::testing::settle(app.window());
        QQuickItem *area = app.latinArea();
        app.clickAt(area, QPointF(std::min(area->width(), 10.0) / 2, 25), Qt::RightButton);
        QObject *menu = app.latinField()->property("menu").value<QObject *>();
        QTRY_VERIFY(menu->property("opened").toBool());
        auto *menuItem = menu->property("contentItem").value<QQuickItem *>();
        QVERIFY(menuItem);
        const QRectF shown = sceneRect(menuItem->parentItem() ? menuItem->parentItem() : menuItem);
        QVERIFY2(QRectF(QPointF(0, 0), app.window()->size()).contains(shown),
            qPrintable(describe(shown)));
        app.key(Qt::Key_Escape);
        QTRY_VERIFY(!menu->property("visible").toBool());
    }

    void aTallTextScrollsInsideItsPane()
    {
        AppWindow app;
        QVERIFY(app.isReady());
        const QRectF before = sceneRect(app.latinField());
        app.click(app.latinArea());
        for (int i = 0; i < 80; ++i) {
            app.type(QStringLiteral("stroka"));
            app.key(Qt::Key_Return);
        }
        QCOMPARE(sceneRect(app.latinField()), before);
        QCOMPARE(sceneRect(app.cyrillicField()).height(), before.height());
        // The caret stays in view, with a margin below it where the text leaves room.
        // The pane's view is its own viewport, its caret's rectangle where it shows.
        QQuickItem *area = app.latinArea();
        QQuickItem *flickable = area;
        const qreal contentY = flickable->property("contentY").toReal();
        QVERIFY(contentY > 0);
        const QRectF caret = area->property("cursorRectangle").toRectF().translated(0, contentY);
        const qreal wanted
            = std::min(caret.bottom() + 20, flickable->property("contentHeight").toReal());
        const QString where = QStringLiteral("caret bottom %1, visible to %2");
        QVERIFY2(wanted <= contentY + flickable->height() + 0.5,
            qPrintable(where.arg(caret.bottom()).arg(contentY + flickable->height())));
        verifyPanes(app);
    }

    // The left pane's caret shows where its text caret is, scrolled or not, blinks, and is lit
    // again as soon as it moves; the read-only pane shows none.
    void theCaretBlinksWhereTheTextCaretIs()
    {
        // Lit 200 ms, dark 200 ms: some eight of each within the time the caret is watched.
        constexpr int interval = 200;
        constexpr int watched = 16 * interval;
        const zorvala::testing::CaretBlinkInterval shortBlinks(interval);
        AppWindow app;
        QVERIFY(app.isReady());
        app.click(app.latinArea());
        app.type(QStringLiteral("privet"));
        QCOMPARE(caretSeen(app, app.latinArea(), watched), std::pair(true, true));
        for (int i = 0; i < 60; ++i) {
            app.type(QStringLiteral("stroka"));
            app.key(Qt::Key_Return);
        }
        app.type(QStringLiteral("mir"));
        for (int i = 0; i < 8; ++i) {
            app.key(i % 2 ? Qt::Key_Right : Qt::Key_Left);
            QVERIFY2(caretShown(app, app.latinArea()), qPrintable(QString::number(i)));
        }
        QCOMPARE(caretSeen(app, app.latinArea(), watched), std::pair(true, true));

        app.click(app.cyrillicField());
        QVERIFY(hasActiveFocus(app.cyrillicArea()));
        QCOMPARE(caretSeen(app, app.cyrillicArea(), 4 * interval).first, false);
    }

    // Once the keyboard is out of both panes, no caret blinks and the window draws nothing
    // more, however the keyboard left: clicked away to the other pane's read-only text and
    // then taken out of the window's items, or taken out straight from the left pane.
    void withoutTheKeyboardTheWindowStaysStill_data()
    {
        QTest::addColumn<bool>("throughTheRightPane");
        QTest::newRow("from the left pane") << false;
        QTest::newRow("through the right pane") << true;
    }
    void withoutTheKeyboardTheWindowStaysStill()
    {
        QFETCH(bool, throughTheRightPane);
        // Blinks long enough that a slow grab of the window, as under the sanitizers, still
        // sees both phases of the caret before the keyboard leaves.
        constexpr int interval = 200;
        const zorvala::testing::CaretBlinkInterval shortBlinks(interval);
        AppWindow app;
        QVERIFY(app.isReady());
        app.click(app.latinArea());
        app.type(QStringLiteral("privet"));
        QCOMPARE(caretSeen(app, app.latinArea(), 16 * interval), std::pair(true, true));
        if (throughTheRightPane) {
            app.click(app.cyrillicField());
            QVERIFY(hasActiveFocus(app.cyrillicArea()));
        }
        zorvala::testing::takeKeyboardOut(app.window());
        QVERIFY(!hasActiveFocus(app.latinArea()));
        QVERIFY(!hasActiveFocus(app.cyrillicArea()));
        // The outline's change of colour and width has run its course by then.
        QTest::qWait(600);
        QSignalSpy frames(app.window(), &QQuickWindow::frameSwapped);
        QTest::qWait(10 * interval);
        QCOMPARE(frames.size(), 0);
    }

    // Every part of the home screen, the drawer's buttons, a selection menu and the help sheet
    // are drawn straight into the window: an offscreen pass costs each frame that redraws it,
    // and the first frame its shaders (and the software renderer draws none). The floating
    // buttons and the menu keep a shadow, darkest just below them, the sheet one above it.
    void theWindowDrawsNothingOffscreen_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::newRow("at rest") << QStringLiteral("helpButton");
        QTest::newRow("the drawer open") << QStringLiteral("eraseButton");
        QTest::newRow("a selection menu open") << QStringLiteral("menu");
        QTest::newRow("the help sheet open") << QStringLiteral("helpSheet");
    }
    void theWindowDrawsNothingOffscreen()
    {
        QFETCH(QString, shown);
        AppWindow app;
        QVERIFY(app.isReady());
        QQuickItem *raised = showRaised(app, shown);
        // Where the same row is seen farther out, beyond the shadow: the help sheet's shadow
        // is above it, from just above its edge to well above.
        QPointF farther{shown == QLatin1String("helpButton") ? -60.0 : 60.0, 0};
        if (shown == QLatin1String("menu"))
            farther = {0, 40};
        else if (shown == QLatin1String("helpSheet"))
            farther = {0, -80};
        QVERIFY(raised);
        zorvala::testing::settle(app.window());
        const QStringList offscreen = drawnOffscreen(app.window());
        QVERIFY2(offscreen.isEmpty(), qPrintable(offscreen.join(QStringLiteral(", "))));

        const QImage image = app.grab();
        const QRectF rect = sceneRect(raised);
        const QPointF below(rect.center().x(),
            shown == QLatin1String("helpSheet") ? rect.top() - 2 : rect.bottom() + 2);
        const QRgb under = zorvala::testing::scenePixel(image, below);
        const QRgb beside = zorvala::testing::scenePixel(image, below + farther);
        const QString colors = QString::number(under, 16) + QStringLiteral(" under it, ")
            + QString::number(beside, 16) + QStringLiteral(" farther out");
        QVERIFY2(qRed(under) + 3 <= qRed(beside) && qGreen(under) + 3 <= qGreen(beside)
                && qBlue(under) + 3 <= qBlue(beside),
            qPrintable(colors));
    }

    // A raised control's shadow, drawn as a mesh with OpenGL, looks as the stack of its
    // copies painted (as the software renderer shows it). On white, where the painted shadow
    // darkens by up to a quarter, it stays within 1.5 levels of a channel as the root mean
    // square around the control, and within ten at the copies' sharp edges, which the mesh
    // draws softer (on the window's dark background a seventh of that). Under the control,
    // which covers it, the mesh is coarser.
    void theShadowsMeshDrawsItsPaintedStack_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("the floating buttons'") << QStringLiteral("helpButton");
        QTest::newRow("a selection menu's") << QStringLiteral("menu");
    }
    void theShadowsMeshDrawsItsPaintedStack()
    {
        QFETCH(QString, control);
        AppWindow app;
        QVERIFY(app.isReady());
        if (app.window()->rendererInterface()->graphicsApi() != QSGRendererInterface::OpenGL)
            QSKIP("The window does not draw with OpenGL here.");
        QQuickItem *raised = showRaised(app, control);
        QVERIFY(raised);
        const auto *used = raised->findChild<zorvala::RaisedShadow *>();
        QVERIFY(used);

        QQuickWindow window;
        window.setColor(Qt::white);
        window.resize(int(used->width()) + 40, int(used->height()) + 40);
        auto *shadow = new zorvala::RaisedShadow(window.contentItem());
        shadow->setPosition({20, 20});
        shadow->setSize(used->size());
        for (const char *name : {"extent", "radius", "steps"})
            shadow->setProperty(name, used->property(name));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        zorvala::testing::settle(&window);
        const QImage drawn = window.grabWindow().convertToFormat(QImage::Format_RGB32);

        QImage painted(drawn.size(), QImage::Format_RGB32);
        painted.fill(Qt::white);
        QPainter painter(&painted);
        painter.translate(shadow->position());
        shadow->paint(&painter);
        painter.end();

        // Outside the control's shape, which the control's own background covers.
        const qreal extent = shadow->extent();
        const QRectF shape = QRectF(shadow->position(), shadow->size())
                                 .adjusted(extent - 1, extent - 1, 1 - extent, 1 - extent);
        const qreal corner = std::min(shadow->radius() + 1, shape.height() / 2);
        QPainterPath covered;
        covered.addRoundedRect(shape, corner, corner);
        int most = 0;
        int darkest = 255;
        double squares = 0;
        int count = 0;
        for (int y = 0; y < painted.height(); ++y) {
            for (int x = 0; x < painted.width(); ++x) {
                if (covered.contains(QPointF(x + 0.5, y + 0.5)))
                    continue;
                const QRgb a = drawn.pixel(x, y);
                const QRgb b = painted.pixel(x, y);
                const int apart = std::max({std::abs(qRed(a) - qRed(b)),
                    std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
                most = std::max(most, apart);
                squares += apart * apart;
                ++count;
                darkest = std::min(darkest, qRed(b));
            }
        }
        const double spread = std::sqrt(squares / std::max(count, 1));
        const QString apart = QString::number(most) + QStringLiteral(" levels apart at most, ")
            + QString::number(spread, 'f', 2) + QStringLiteral(" as the root mean square");
        qInfo("%s", qPrintable(apart));
        QVERIFY2(darkest < 240, qPrintable(QString::number(darkest)));
        QVERIFY2(most <= 10 && spread <= 1.5, qPrintable(apart));
    }

    // The window's shaders are compiled once for each pass that uses them, whatever it shows:
    // the toolkit compiles each shader once and links it into every program that uses it, and
    // a program is made for each pipeline. Only the plain rectangles are drawn both opaque
    // (without blending) and translucent; nothing needs a pipeline of its own for lying
    // inside a clip or outside one.
    void eachShaderIsLinkedOnceForEachPass_data() { theWindowDrawsNothingOffscreen_data(); }
    void eachShaderIsLinkedOnceForEachPass()
    {
        QFETCH(QString, shown);
        AppWindow app;
        QVERIFY(app.isReady());
        if (app.window()->rendererInterface()->graphicsApi() != QSGRendererInterface::OpenGL)
            QSKIP("The window does not draw with OpenGL here.");
        // Text in both panes, the caret in the left one.
        app.latinArea()->forceActiveFocus();
        app.type(QStringLiteral("Shh privet"));
        QVERIFY(showRaised(app, shown));
        zorvala::testing::settle(app.window());
        const std::vector<std::vector<GLuint>> programs = linkedPrograms(app.window());
        QVERIFY(!programs.empty());
        std::map<std::vector<GLuint>, int> links;
        for (const std::vector<GLuint> &shaders : programs)
            ++links[shaders];
        int most = 0;
        int twice = 0;
        QString counts = QStringLiteral("programs per pair of shaders:");
        for (const auto &[shaders, count] : links) {
            counts += QLatin1Char(' ') + QString::number(count);
            most = std::max(most, count);
            twice += count == 2 ? 1 : 0;
        }
        QVERIFY2(most <= 2 && twice <= 1, qPrintable(counts));
    }
};

ZORVALA_WINDOW_TEST(ConverterWindowTest);

#include "window_test.moc"
