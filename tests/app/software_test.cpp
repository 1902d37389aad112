// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The real window drawn by the toolkit's software renderer, as where no OpenGL context can be
// made: that renderer draws no layer and no shader effect, so whatever the window draws
// through one is missing there.
#include <QColor>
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

// A picture of the window, read at points of its scene.
class Shot {
public:
    explicit Shot(const AppWindow &app)
        : m_image(app.grab())
    {
    }
    QRgb at(QPointF point) const { return zorvala::testing::scenePixel(m_image, point); }
    // How many points of `area`, one a pixel, are not near `color`.
    int otherThan(QRgb color, const QRectF &area) const
    {
        int other = 0;
        for (qreal y = area.top(); y < area.bottom(); ++y) {
            for (qreal x = area.left(); x < area.right(); ++x)
                other += isNear(at({x, y}), color, 2) ? 0 : 1;
        }
        return other;
    }

private:
    QImage m_image;
};

QRgb colorOf(const QQuickItem *rectangle)
{
    return rectangle->property("color").value<QColor>().rgba();
}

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
        const Shot shown(app);
        for (const QString &name : names) {
            QQuickItem *button = app.item(qPrintable(name));
            QVERIFY2(button, qPrintable(name));
            const QRectF rect = sceneRect(button);
            // Near the rim, where no icon is, on both sides.
            for (const qreal side : {-20.0, 20.0}) {
                const QRgb rim = shown.at(rect.center() + QPointF(side, 0));
                QVERIFY2(isNear(rim, amber, 12),
                    qPrintable(QStringLiteral("%1: %2").arg(name).arg(rim, 8, 16)));
            }
            // Just below the button against farther out in the same row.
            const QRgb under = shown.at({rect.center().x(), rect.bottom() + 2});
            const QRgb beside
                = shown.at({rect.center().x() + (drawerOpen ? 60 : -60), rect.bottom() + 2});
            const QString colors = name + QStringLiteral(": ") + QString::number(under, 16)
                + QStringLiteral(" under it, ") + QString::number(beside, 16)
                + QStringLiteral(" beside it");
            QVERIFY2(qGray(under) + 3 <= qGray(beside), qPrintable(colors));
        }
    }

    // A selection menu opened over the text shows its panel under its items, hiding the text
    // there, and its shadow below the panel.
    void aSelectionMenuHidesTheTextUnderIt()
    {
        AppWindow app;
        QVERIFY(app.isReady());
        app.click(app.latinArea());
        app.paste(QStringLiteral("privet kak dela privet kak dela\n").repeated(30));
        QObject *menu = app.openSelectionMenu(app.latinField(), {100, 100});
        QVERIFY(menu);
        auto *panel = menu->property("background").value<QQuickItem *>();
        QVERIFY(panel);
        const Shot shown(app);
        const QRectF rect = sceneRect(panel);
        // Right of the items' texts, down the whole panel: the panel's colour alone.
        QCOMPARE(shown.otherThan(colorOf(panel), rect.adjusted(rect.width() - 80, 4, -4, -4)), 0);
        // Below the panel, darker than the same place once the menu has closed.
        const QPointF below(rect.center().x(), rect.bottom() + 2);
        QMetaObject::invokeMethod(menu, "close");
        QTRY_VERIFY(!menu->property("visible").toBool());
        const QRgb shadowed = shown.at(below);
        const QRgb bare = Shot(app).at(below);
        const QString colors = QString::number(shadowed, 16) + QStringLiteral(" under the menu, ")
            + QString::number(bare, 16) + QStringLiteral(" without it");
        QVERIFY2(qGray(shadowed) + 3 <= qGray(bare), qPrintable(colors));
    }

    // The help sheet shows its panel from one end of the window to the other, hiding the page
    // behind it, and its shadow above it.
    void theHelpSheetShowsItsPanel()
    {
        AppWindow app;
        QVERIFY(app.isReady());
        const Shot before(app);
        app.click(app.item("helpButton"));
        QVERIFY(AppWindow::waitForPopup(app.helpSheet(), true));
        auto *panel = app.helpSheet()->property("background").value<QQuickItem *>();
        QVERIFY(panel);
        const Shot shown(app);
        const QRectF rect = sceneRect(panel);
        // Its top rows, above the heading, and its bottom row, under the close button.
        for (const qreal y : {rect.top() + 2, rect.top() + 8, rect.bottom() - 2})
            QCOMPARE(shown.otherThan(colorOf(panel), {rect.left(), y, rect.width(), 1}), 0);
        // Above it, darker than the same place before it opened, by more than the dimming.
        const QPointF above(rect.center().x(), rect.top() - 2);
        const QPointF higher = above - QPointF(0, 100);
        const auto darkening
            = [&](QPointF at) { return qGray(before.at(at)) - qGray(shown.at(at)); };
        const QString levels = QString::number(darkening(above))
            + QStringLiteral(" levels darker above the sheet, ")
            + QString::number(darkening(higher)) + QStringLiteral(" higher up");
        QVERIFY2(darkening(above) >= darkening(higher) + 3, qPrintable(levels));
    }
};

} // namespace

ZORVALA_WINDOW_TEST(SoftwareWindowTest);

#include "software_test.moc"
