// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The real window drawn by the toolkit's software renderer, as where no OpenGL context can be
// made: that renderer draws no layer and no shader effect, so whatever the window draws
// through one is missing there.
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "testmain.h"
#include "windowfixture.h"

using zorvala::testing::AppWindow;
using zorvala::testing::isNear;
using zorvala::testing::sceneRect;

namespace {

// The floating buttons' amber.
constexpr QRgb amber = 0xFFFFAA04;

class SoftwareWindowTest : public QObject {
    Q_OBJECT

private slots:
    // As the program chooses it where no OpenGL context can be made.
    void initTestCase() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

    // The help button, and with the drawer open its three buttons, show their amber circles
    // with their shadows below them, not their icons alone.
    void everyFloatingButtonShowsItsCircle_data()
    {
        QTest::addColumn<bool>("drawerOpen");
        QTest::newRow("the help button") << false;
        QTest::newRow("the drawer's buttons") << true;
    }
    void everyFloatingButtonShowsItsCircle()
    {
        QFETCH(bool, drawerOpen);
        AppWindow app;
        QVERIFY(app.isReady());
        QStringList names{QStringLiteral("helpButton")};
        if (drawerOpen) {
            app.click(app.item("menuButton"));
            QVERIFY(AppWindow::waitForPopup(app.drawer(), true));
            names.clear();
            for (const auto &button : zorvala::testing::drawerButtons)
                names << QString::fromLatin1(button.objectName);
        }
        const QImage shown = app.grab();
        const qreal scale = shown.devicePixelRatio();
        const auto pixel = [&](QPointF at) { return shown.pixel((at * scale).toPoint()); };
        for (const QString &name : names) {
            QQuickItem *button = app.item(qPrintable(name));
            QVERIFY2(button, qPrintable(name));
            const QRectF rect = sceneRect(button);
            // Near the rim, where no icon is, on both sides.
            for (const qreal side : {-20.0, 20.0}) {
                const QRgb rim = pixel(rect.center() + QPointF(side, 0));
                QVERIFY2(isNear(rim, amber, 12),
                    qPrintable(QStringLiteral("%1: %2").arg(name).arg(rim, 8, 16)));
            }
            // Just below the button against farther out in the same row.
            const QRgb under = pixel({rect.center().x(), rect.bottom() + 2});
            const QRgb beside
                = pixel({rect.center().x() + (drawerOpen ? 60 : -60), rect.bottom() + 2});
            QVERIFY2(qGray(under) + 3 <= qGray(beside),
                qPrintable(QStringLiteral("%1: %2 under it, %3 beside it")
                               .arg(name)
                               .arg(under, 8, 16)
                               .arg(beside, 8, 16)));
        }
    }
};

} // namespace

ZORVALA_WINDOW_TEST(SoftwareWindowTest);

#include "software_test.moc"
