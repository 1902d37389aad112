// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Long texts in the real window: edits anywhere keep both panes whole, and the panes, which
// draw a long text only where it is visible, show it wherever they are scrolled to.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>

#include "liveconversion.h"
#include "testmain.h"
#include "textview.h"
#include "windowfixture.h"

using namespace zorvala;
using zorvala::testing::AppWindow;

namespace {

std::uint64_t testSeed()
{
    if (const char *fixed = std::getenv("ZORVALA_TEST_SEED"))
        return std::strtoull(fixed, nullptr, 10);
    return std::random_device{}();
}

// About 60,000 units of typed prose, full of multi-letter sequences, over 1500 lines.
QString longProse()
{
    QString text;
    for (int i = 0; i < 1500; ++i)
        text += QStringLiteral("Shhchi da kashha, eh'to \"pishhcha nashha\"; Yozh %1\n").arg(i);
    return text;
}

bool panesAreWhole(const AppWindow &app)
{
    MyHomePageState &state = *app.state();
    return app.latinShown() == state.latinText()->text()
        && app.cyrillicShown() == state.cyrillicText()->text()
        && state.cyrillicText()->text() == convertLatinText(state.latinText()->text());
}

// The share of a band of the pane's visible text area (from `top` to `bottom`, as fractions of
// its height) that is drawn in the light text colour: none when the band shows no text, a few
// percent when it is full of lines.
double inkShare(const AppWindow &app, QQuickItem *field, qreal top = 0, qreal bottom = 1)
{
    const QImage shot = app.grab();
    const qreal scale = shot.devicePixelRatio();
    const qreal height = field->height() - 28;
    const QRectF inner = field->mapRectToScene(
        QRectF(12, 14 + top * height, field->width() - 24, (bottom - top) * height));
    const QRect pixels(QPoint(int(inner.left() * scale), int(inner.top() * scale)),
        QPoint(int(inner.right() * scale) - 1, int(inner.bottom() * scale) - 1));
    qint64 ink = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            const QColor colour = shot.pixelColor(x, y);
            if (colour.red() > 160 && colour.green() > 160 && colour.blue() > 160)
                ++ink;
        }
    }
    return double(ink) / double(pixels.width() * pixels.height());
}

constexpr double showsText = 0.01;

// Whether the pane shows lines of text all the way down.
bool fullOfText(const AppWindow &app, QQuickItem *field)
{
    return inkShare(app, field, 0, 0.5) > showsText && inkShare(app, field, 0.5, 1) > showsText;
}

// How far the pane's text is scrolled.
qreal scrolledTo(QQuickItem *field)
{
    return AppWindow::textArea(field)->property("contentY").toReal();
}

} // namespace

class LongTextTest : public QObject {
    Q_OBJECT

private slots:
    void editsAnywhereKeepBothPanesWhole()
    {
        AppWindow app;
        QVERIFY(app.isReady());
        QGuiApplication::clipboard()->setText(longProse());
        app.click(app.latinArea());
        app.key(Qt::Key_V, Qt::ControlModifier);
        QVERIFY(panesAreWhole(app));

        const std::uint64_t seed = testSeed();
        std::mt19937_64 rng(seed);
        const Qt::Key moves[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right,
            Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown};
        const QString typed = QStringLiteral("shcehyoa'\" ");
        std::uniform_int_distribution<int> action(0, 99);
        for (int step = 0; step < 300; ++step) {
            const int a = action(rng);
            if (a < 30) {
                const Qt::Key move = moves[std::uniform_int_distribution<int>(0, 7)(rng)];
                app.key(move, a < 3 ? Qt::ControlModifier : Qt::NoModifier);
            } else if (a < 80) {
                app.type(typed.mid(std::uniform_int_distribution<int>(0, 10)(rng), 1));
            } else if (a < 88) {
                app.key(Qt::Key_Backspace);
            } else if (a < 94) {
                app.key(Qt::Key_Delete);
            } else if (a < 97) {
                app.key(Qt::Key_Return);
            } else if (a < 99) {
                // A word selected and typed over.
                app.key(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
                app.type(QStringLiteral("zh"));
            } else {
                app.key(Qt::Key_Z, Qt::ControlModifier);
            }
            const auto replay = [&] {
                return QStringLiteral("step %1, replay with ZORVALA_TEST_SEED=%2")
                    .arg(step)
                    .arg(seed);
            };
            QVERIFY2(panesAreWhole(app), qPrintable(replay()));
        }
    }

    void aLongTextShowsWhereverItIsScrolled()
    {
        AppWindow app;
        QVERIFY(app.isReady());
        app.state()->latinText()->setText(longProse());
        QVERIFY(panesAreWhole(app));
        for (QQuickItem *field : {app.latinField(), app.cyrillicField()}) {
            const char *name = field == app.latinField() ? "left" : "right";
            app.click(field);
            QVERIFY2(AppWindow::textArea(field)->hasActiveFocus(), name);
            app.key(Qt::Key_End, Qt::ControlModifier);
            const qreal end = scrolledTo(field);
            QVERIFY2(end > 30000, name);
            QVERIFY2(fullOfText(app, field), name);
            for (int i = 0; i < 100; ++i)
                app.key(Qt::Key_Up);
            const qreal middle = scrolledTo(field);

            QVERIFY2(middle > 0 && middle < end, name);
            QVERIFY2(fullOfText(app, field), name);
            app.key(Qt::Key_Home, Qt::ControlModifier);
            QCOMPARE(scrolledTo(field), 0.0);
            QVERIFY2(fullOfText(app, field), name);
            for (int i = 0; i < 100; ++i)
                app.key(Qt::Key_Down);
            QVERIFY2(scrolledTo(field) > 0, name);
            QVERIFY2(fullOfText(app, field), name);
        }
    }

    void aShortTextAfterALongOneShows()
    {
        AppWindow app;
        QVERIFY(app.isReady());
        app.state()->latinText()->setText(longProse());
        app.click(app.latinField());
        app.key(Qt::Key_A, Qt::ControlModifier);
        app.key(Qt::Key_Delete);
        QCOMPARE(app.cyrillicShown(), QString());
        QCOMPARE(inkShare(app, app.cyrillicField()), 0.0);
        for (int i = 0; i < 20; ++i) {
            app.type(QStringLiteral("privet mir"));
            app.key(Qt::Key_Return);
        }
        QVERIFY(panesAreWhole(app));
        QVERIFY(inkShare(app, app.latinField()) > showsText);
        QVERIFY(inkShare(app, app.cyrillicField()) > showsText);
    }

    // Selecting in a long text leaves the lines above the selection as they were drawn.
    void aSelectionLeavesTheLinesAboveItAsTheyWere()
    {
        AppWindow app;
        QVERIFY(app.isReady());
        app.state()->latinText()->setText(longProse());
        QQuickItem *field = app.latinField();
        app.clickAt(field, QPointF(field->width() / 2, field->height() * 0.6));
        QVERIFY(AppWindow::textArea(field)->hasActiveFocus());
        const double above = inkShare(app, field, 0, 0.5);
        QVERIFY(above > showsText);
        for (int i = 0; i < 3; ++i) {
            app.key(Qt::Key_Down, Qt::ShiftModifier);
            const double now = inkShare(app, field, 0, 0.5);
            QVERIFY2(std::abs(now - above) < above * 0.05,
                qPrintable(QStringLiteral("%1 of the band inked, %2 before").arg(now).arg(above)));
        }
    }

    // Left alone with a long paragraph in both panes and its caret blinking, the window draws
    // a frame for each blink and for nothing else.
    void anIdleWindowDrawsOnlyForTheCaret()
    {
        const zorvala::testing::CaretBlinkInterval shortBlinks(200);
        AppWindow app;
        QVERIFY(app.isReady());
        app.click(app.latinArea());
        app.paste(QString(longProse()).replace(u'\n', u' '));
        QVERIFY(panesAreWhole(app));
        QVERIFY(fullOfText(app, app.latinField()));
        QVERIFY(fullOfText(app, app.cyrillicField()));
        QVERIFY(TextView::blinkInterval() > 0);
        QTest::qWait(1000);

        QSignalSpy frames(app.window(), &QQuickWindow::frameSwapped);
        constexpr int blinks = 6;
        QTest::qWait(blinks * TextView::blinkInterval());
        QVERIFY2(frames.size() <= blinks + 1, qPrintable(QString::number(frames.size())));
        QVERIFY(frames.size() >= blinks - 1);
        QVERIFY(panesAreWhole(app));
    }
};

ZORVALA_WINDOW_TEST(LongTextTest);

#include "longtext_test.moc"
