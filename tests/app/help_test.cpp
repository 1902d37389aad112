// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The help button and the help sheet in the real window: what the sheet shows, how its strip
// fits or scrolls, the ways it closes, and its entries checked against the engine.
#include <QAccessible>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlListReference>
#include <QQuickItem>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

#include "helpentries.h"
#include "myhomepagestate.h"
#include "skrivo.h"
#include "testmain.h"
#include "windowfixture.h"

using namespace zorvala;
using zorvala::testing::AppWindow;
using zorvala::testing::sceneRect;
using zorvala::testing::settle;

namespace {

constexpr QRgb sheetBackground = 0xFF222831;

QString asQString(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

// The help button, the sheet and the parts of its content, found by their names.
class HelpWindow : public AppWindow {
public:
    QQuickItem *helpButton() const { return homePage()->findChild<QQuickItem *>("helpButton"); }
    QQuickItem *content() const { return helpSheet()->property("content").value<QQuickItem *>(); }
    QQuickItem *part(const char *objectName) const
    {
        return content() ? content()->findChild<QQuickItem *>(QLatin1String(objectName)) : nullptr;
    }
    QQuickItem *heading() const { return part("helpHeading"); }
    QQuickItem *strip() const { return part("helpStrip"); }
    QQuickItem *closeButton() const { return part("helpCloseButton"); }
    QRectF sheetRect() const
    {
        return {helpSheet()->property("x").toReal(), helpSheet()->property("y").toReal(),
            helpSheet()->property("width").toReal(), helpSheet()->property("height").toReal()};
    }

    // The strip's cells, from the start of the row to its end.
    std::vector<QQuickItem *> cells() const
    {
        const QQuickItem *row = strip()->property("contentItem").value<QQuickItem *>();
        std::vector<QQuickItem *> cells;
        for (QQuickItem *slot : row->childItems()) {
            for (QQuickItem *item : slot->childItems()) {
                if (item->objectName() == QLatin1String("helpEntry"))
                    cells.push_back(item);
            }
        }
        std::sort(cells.begin(), cells.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->mapToScene(QPointF()).x() < b->mapToScene(QPointF()).x();
        });
        return cells;
    }
    static QQuickItem *cellText(QQuickItem *cell)
    {
        return cell->findChild<QQuickItem *>(QStringLiteral("helpEntryText"));
    }
    QStringList shownEntries() const
    {
        QStringList texts;
        for (QQuickItem *cell : cells())
            texts << cellText(cell)->property("text").toString();
        return texts;
    }

    // Presses the help button and waits until the sheet has slid fully in.
    bool openSheet()
    {
        click(helpButton());
        return waitForPopup(helpSheet(), true) && strip() != nullptr;
    }
    bool waitClosed() { return waitForPopup(helpSheet(), false); }

    // Drags the strip sideways until it stops at its end.
    void scrollStripToEnd()
    {
        const QRectF rect = sceneRect(strip());
        const QPointF from(rect.right() - 40, rect.center().y());
        for (int i = 0; i < 5 && !strip()->property("atXEnd").toBool(); ++i)
            drag(from, from + QPointF(-300, 0), 10, 16);
        QTRY_VERIFY(!strip()->property("moving").toBool());
    }

    // The tooltip that shows, if any: the one that tooltips of the whole window share.
    QObject *shownToolTip() const
    {
        for (QObject *object : qmlEngine(homePage())->findChildren<QObject *>()) {
            if (object->inherits("QQuickToolTip") && object->property("visible").toBool())
                return object;
        }
        return nullptr;
    }
};

// Whether every pixel of a rectangle of the window has one colour.
bool isPlain(const QImage &image, QRect rect, QRgb color)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (image.pixel(x, y) != color)
                return false;
        }
    }
    return true;
}

// A wide window, where the whole strip fits, and a narrow one, where it scrolls.
void addWindowWidths()
{
    QTest::addColumn<int>("width");
    QTest::newRow("1280") << 1280;
    QTest::newRow("600") << 600;
}

} // namespace

class HelpEntriesTest : public QObject {
    Q_OBJECT

private slots:
    void listsTheSpecialLettersInOrder_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("text");
        QTest::newRow("Ё") << 1 << QStringLiteral("Ё: Yo");
        QTest::newRow("Ж") << 2 << QStringLiteral("Ж: Zh");
        QTest::newRow("Щ") << 3 << QStringLiteral("Щ: Shhch");
        QTest::newRow("Ш") << 4 << QStringLiteral("Ш: Shh");
        QTest::newRow("Ч") << 5 << QStringLiteral("Ч: Ch");
        QTest::newRow("Э ends in a straight apostrophe")
            << 6 << QString(QChar(0x042D)) + QStringLiteral(": Eh") + QChar(0x0027);
        QTest::newRow("Ю") << 7 << QStringLiteral("Ю: Yu");
        QTest::newRow("Я") << 8 << QStringLiteral("Я: Ya");
        QTest::newRow("ъ is a straight double quote")
            << 9 << QString(QChar(0x044A)) + QStringLiteral(": ") + QChar(0x0022);
        QTest::newRow("ь") << 10 << QString(QChar(0x044C)) + QStringLiteral(": ") + QChar(0x0027);
    }
    void listsTheSpecialLettersInOrder()
    {
        QFETCH(int, position);
        QFETCH(QString, text);
        const QStringList entries = HelpEntries::entries();
        QCOMPARE(entries.size(), 10);
        QCOMPARE(entries.at(position - 1), text);
    }

    // Each entry must say what the conversion does with the sequence it shows.
    void everyEntrySpellsItsLetterAsTheEngineDoes_data()
    {
        QTest::addColumn<QString>("entry");
        for (const QString &entry : HelpEntries::entries())
            QTest::newRow(qPrintable(entry)) << entry;
    }
    void everyEntrySpellsItsLetterAsTheEngineDoes()
    {
        QFETCH(QString, entry);
        const qsizetype colon = entry.indexOf(QStringLiteral(": "));
        QVERIFY(colon > 0);
        const QString letter = entry.left(colon);
        const QString latin = entry.mid(colon + 2);
        QCOMPARE(letter.size(), 1);
        // A text without any Latin letter is left as it is, so the signs are typed after one.
        QCOMPARE(convertLatinText(QStringLiteral("d") + latin), QStringLiteral("д") + letter);
        QCOMPARE(convertLatinText(QStringLiteral("da ") + latin + QStringLiteral(" da")),
            QStringLiteral("да ") + letter + QStringLiteral(" да"));
    }

    // The sheet lists the upper-case multi-letter sequences and the two signs, in the order
    // of the engine's own table, and nothing else of it.
    void followsTheOrderOfTheEnginesTable()
    {
        const Skrivo engine;
        QStringList expected;
        for (const LetterPair &pair : engine.compoundLetters) {
            const QString letter = asQString(pair.letter);
            const bool isSign = letter == QStringLiteral("ъ") || letter == QStringLiteral("ь");
            if (letter.toUpper() == letter || isSign)
                expected << letter + QStringLiteral(": ") + asQString(pair.latin);
        }
        QCOMPARE(HelpEntries::entries(), expected);
    }
};

class HelpSheetTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QAccessible::setActive(true); }

    void helpButtonStandsAtTheFloatingPlace_data() { addWindowWidths(); }
    void helpButtonStandsAtTheFloatingPlace()
    {
        QFETCH(int, width);
        HelpWindow app;
        QVERIFY(app.isReady());
        app.resize(width, 800);
        QQuickItem *button = app.helpButton();
        QVERIFY(button->isEnabled());
        const QRectF rect = sceneRect(button);
        QCOMPARE(rect.size(), QSizeF(56, 56));
        QCOMPARE(rect.right(), qreal(width - 16));
        auto *bottomBar = app.homePage()->findChild<QQuickItem *>(QStringLiteral("bottomBar"));
        QCOMPARE(rect.bottom(), sceneRect(bottomBar).top() - 16);
        // A disc in the floating-button colour across the whole 56, at its edges too.
        const QImage image = app.grab();
        const QPoint centre = rect.center().toPoint();
        QCOMPARE(image.pixel(int(rect.left()) + 2, centre.y()), 0xFFFFAA04);
        QCOMPARE(image.pixel(centre.x(), int(rect.top()) + 2), 0xFFFFAA04);

        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Ayuda"));
        QCOMPARE(accessible->role(), QAccessible::Button);
    }

    void helpIconIsMirroredRightToLeft()
    {
        HelpWindow app;
        QVERIFY(app.isReady());
        // The window is laid out left to right; a pair of help buttons, the second in a
        // right-to-left layout, shows the difference.
        QQmlComponent component(qmlEngine(app.homePage()));
        component.setData("import QtQuick\n"
                          "import Zorvala\n"
                          "Item {\n"
                          "    z: 100\n"
                          "    HelpButton { objectName: \"leftToRight\"; x: 100; y: 100 }\n"
                          "    HelpButton {\n"
                          "        objectName: \"rightToLeft\"; x: 200; y: 100\n"
                          "        LayoutMirroring.enabled: true\n"
                          "    }\n"
                          "}\n",
            QUrl(QStringLiteral("qrc:/Zorvala/HelpButtonPair.qml")));
        std::unique_ptr<QObject> pair(component.create());
        QVERIFY2(pair, qPrintable(component.errorString()));
        auto *pairItem = qobject_cast<QQuickItem *>(pair.get());
        pairItem->setParentItem(app.window()->contentItem());
        auto *leftToRight = pairItem->findChild<QQuickItem *>("leftToRight");
        auto *rightToLeft = pairItem->findChild<QQuickItem *>("rightToLeft");
        QVERIFY(!leftToRight->property("mirrored").toBool());
        QVERIFY(rightToLeft->property("mirrored").toBool());
        settle(app.window());

        // The icon is reflected about the button's centre line.
        auto iconScale = [](QQuickItem *button) {
            auto *icon = button->property("contentItem").value<QQuickItem *>();
            QQmlListReference transforms(icon, "transform");
            return transforms.count() == 1 ? transforms.at(0)->property("xScale").toReal() : 0.0;
        };
        QCOMPARE(iconScale(leftToRight), 1.0);
        QCOMPARE(iconScale(rightToLeft), -1.0);
        QCOMPARE(iconScale(app.helpButton()), 1.0);
        const QImage image = app.grab();
        auto icon = [&](QQuickItem *button) {
            return image.copy(sceneRect(button).toRect().adjusted(14, 14, -14, -14));
        };
        QVERIFY(icon(rightToLeft) != icon(leftToRight));
        QCOMPARE(icon(app.helpButton()), icon(leftToRight));
    }

    void sheetShowsHeadingEntriesAndCloseButton_data() { addWindowWidths(); }
    void sheetShowsHeadingEntriesAndCloseButton()
    {
        QFETCH(int, width);
        HelpWindow app;
        QVERIFY(app.isReady());
        app.resize(width, 800);
        QVERIFY(!AppWindow::isShown(app.helpSheet()));
        QVERIFY(app.openSheet());

        const QRectF sheet = app.sheetRect();
        QCOMPARE(sheet, QRectF(0, 800 - 200, width, 200));
        QCOMPARE(app.heading()->property("text").toString(), QStringLiteral("Ayuda:"));
        QCOMPARE(app.heading()->property("font").value<QFont>().pixelSize(), 25);
        QCOMPARE(app.heading()->property("color").value<QColor>().rgba(), 0xFFFFFFFFu);
        QCOMPARE(app.shownEntries(), HelpEntries::entries());
        for (QQuickItem *cell : app.cells())
            QCOMPARE(
                HelpWindow::cellText(cell)->property("color").value<QColor>().rgba(), 0xFFFFFFFFu);

        // One column, top to bottom: the heading with its margin, the strip with its
        // margin, the close button at the bottom; each centred across the sheet.
        const QRectF heading = sceneRect(app.heading());
        const QRectF strip = sceneRect(app.strip());
        const QRectF close = sceneRect(app.closeButton());
        QCOMPARE(heading.top(), sheet.top() + 20);
        QCOMPARE(strip.top(), heading.bottom() + 20 + 20);
        QCOMPARE(close.top(), strip.bottom() + 20);
        QCOMPARE(close.bottom(), sheet.bottom());
        for (const QRectF &rect : {heading, strip, close})
            QCOMPARE(rect.center().x(), sheet.center().x());
        // Each cell exactly 80 wide and as tall as the strip less its inset of 10.
        for (QQuickItem *cell : app.cells())
            QCOMPARE(sceneRect(cell).size(), QSizeF(80, strip.height() - 20));
        QCOMPARE(sceneRect(app.cells().front()).topLeft(), strip.topLeft() + QPointF(10, 10));

        // What is drawn: the sheet's background, and a heading in white on it.
        const QImage image = app.grab();
        QCOMPARE(image.pixel(2, int(sheet.top()) + 2), sheetBackground);
        QCOMPARE(image.pixel(width - 3, int(sheet.bottom()) - 3), sheetBackground);
        QVERIFY(!isPlain(image, heading.toAlignedRect(), sheetBackground));
    }

    void stripFitsOrScrolls_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<qreal>("stripWidth");
        QTest::newRow("1280: all ten cells, centred") << 1280 << 820.0;
        QTest::newRow("860: just room for all") << 860 << 820.0;
        QTest::newRow("859: scrolls by one") << 859 << 819.0;
        QTest::newRow("600: scrolls") << 600 << 560.0;
    }
    void stripFitsOrScrolls()
    {
        QFETCH(int, width);
        QFETCH(qreal, stripWidth);
        HelpWindow app;
        QVERIFY(app.isReady());
        app.resize(width, 800);
        QVERIFY(app.openSheet());
        const QRectF strip = sceneRect(app.strip());
        QCOMPARE(strip.width(), stripWidth);
        QCOMPARE(strip.left(), (width - stripWidth) / 2);
        const QRectF first = sceneRect(app.cells().front());
        QCOMPARE(first.left(), strip.left() + 10);

        app.scrollStripToEnd();
        QCOMPARE(app.shownEntries().back(), QStringLiteral("ь: '"));
        QCOMPARE(sceneRect(app.cells().back()).right(), strip.right() - 10);
        // Only sideways, by what the strip lacks of the row's 820.
        const QRectF moved = sceneRect(app.cells().front());
        QCOMPARE(moved.left(), first.left() - (820 - stripWidth));
        QCOMPARE(moved.top(), first.top());
    }

    // Cells beyond either end of the strip are cut at its edges: the sheet's margin beside
    // the strip shows nothing of them, before scrolling (the end of the row lies past the
    // right edge) and after (its start lies past the left edge).
    void stripCutsCellsAtItsEdges()
    {
        HelpWindow app;
        QVERIFY(app.isReady());
        app.resize(600, 800);
        QVERIFY(app.openSheet());
        const QRectF strip = sceneRect(app.strip());
        const QRectF cell = sceneRect(app.cells().front());
        const QRect leftMargin(0, int(cell.top()), int(strip.left()), int(cell.height()));
        const QRect rightMargin(
            int(strip.right()), int(cell.top()), 600 - int(strip.right()), int(cell.height()));
        auto reachesPast = [&](auto crosses) {
            const std::vector<QQuickItem *> cells = app.cells();
            return std::any_of(
                cells.begin(), cells.end(), [&](QQuickItem *c) { return crosses(sceneRect(c)); });
        };

        QVERIFY(reachesPast([&](QRectF c) { return c.right() > strip.right(); }));
        QVERIFY(isPlain(app.grab(), rightMargin, sheetBackground));
        app.scrollStripToEnd();
        QVERIFY(
            reachesPast([&](QRectF c) { return c.left() < strip.left() && c.left() + 20 > 0; }));
        QVERIFY(isPlain(app.grab(), leftMargin, sheetBackground));
        QVERIFY(
            !isPlain(app.grab(), sceneRect(app.cells().back()).toAlignedRect(), sheetBackground));
    }

    void stripReportsTenEntries()
    {
        HelpWindow app;
        QVERIFY(app.isReady());
        app.resize(600, 800);
        QVERIFY(app.openSheet());
        QAccessibleInterface *strip = QAccessible::queryAccessibleInterface(app.strip());
        QVERIFY(strip);
        QCOMPARE(strip->role(), QAccessible::List);
        QStringList names;
        for (int i = 0; i < strip->childCount(); ++i) {
            QCOMPARE(strip->child(i)->role(), QAccessible::ListItem);
            names << strip->child(i)->text(QAccessible::Name);
        }
        QCOMPARE(names, HelpEntries::entries());
    }

    void closeButtonIsTheStandardOne()
    {
        HelpWindow app;
        QVERIFY(app.isReady());
        QVERIFY(app.openSheet());
        QQuickItem *close = app.closeButton();
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(close);
        // Screen readers say it in the window's language; the tooltip is the toolkit's text.
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Cerrar"));
        QCOMPARE(accessible->role(), QAccessible::Button);
        auto *icon = close->property("contentItem").value<QQuickItem *>();
        QCOMPARE(icon->property("text").toString(), QString(QChar(0xE5CD)));
        // Hovering shows the tooltip.
        QTest::mouseMove(app.window(), sceneRect(close).center().toPoint());
        QObject *tooltip = nullptr;
        QTRY_VERIFY((tooltip = app.shownToolTip()));
        QCOMPARE(tooltip->property("text").toString(), QStringLiteral("Close"));
    }

    void eachWayOfClosingLeavesThePanesAsTheyWere_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("close button") << "close button";
        QTest::newRow("tap on the dimmed area") << "barrier";
        QTest::newRow("downward drag") << "drag";
        QTest::newRow("Escape") << "escape";
    }
    void eachWayOfClosingLeavesThePanesAsTheyWere()
    {
        QFETCH(QString, way);
        HelpWindow app;
        QVERIFY(app.isReady());
        app.click(app.latinArea());
        app.type(QStringLiteral("Zhenya"));
        QVERIFY(app.openSheet());

        if (way == QStringLiteral("close button")) {
            app.click(app.closeButton());
        } else if (way == QStringLiteral("barrier")) {
            app.click(app.latinArea());
        } else if (way == QStringLiteral("drag")) {
            const QRectF heading = sceneRect(app.heading());
            app.drag(heading.center(), heading.center() + QPointF(0, 150), 10, 16);
        } else {
            app.key(Qt::Key_Escape);
        }
        QVERIFY(app.waitClosed());
        QCOMPARE(app.latinShown(), QStringLiteral("Zhenya"));
        QCOMPARE(app.cyrillicShown(), QStringLiteral("Женя"));
        // The screen takes input again, and the pane typed in before has the keyboard back.
        QTRY_VERIFY(app.latinArea()->hasActiveFocus());
        app.type(QStringLiteral(" Yozh"));
        QCOMPARE(app.cyrillicShown(), QStringLiteral("Женя Ёж"));
    }

    void screenBehindTakesNoInputWhileTheSheetShows()
    {
        HelpWindow app;
        QVERIFY(app.isReady());
        app.click(app.latinArea());
        app.type(QStringLiteral("mir"));
        QVERIFY(app.openSheet());
        app.type(QStringLiteral("abc"));
        app.key(Qt::Key_Backspace);
        app.key(Qt::Key_Space);
        app.key(Qt::Key_Return);
        QCOMPARE(app.latinShown(), QStringLiteral("mir"));
        QVERIFY(AppWindow::isOpen(app.helpSheet()));
        // The sheet covers the help button: a click there opens no second sheet.
        app.click(app.helpButton());
        QVERIFY(AppWindow::isOpen(app.helpSheet()));
        QCOMPARE(app.window()->findChildren<QQuickItem *>("helpHeading").size(), 1);
        app.key(Qt::Key_Escape);
        QVERIFY(app.waitClosed());
        QCOMPARE(app.latinShown(), QStringLiteral("mir"));
        QCOMPARE(app.cyrillicShown(), QStringLiteral("мир"));
    }

    void reopeningStartsTheStripAtItsStart()
    {
        HelpWindow app;
        QVERIFY(app.isReady());
        app.resize(600, 800);
        QVERIFY(app.openSheet());
        const QRectF strip = sceneRect(app.strip());
        app.scrollStripToEnd();
        QVERIFY(sceneRect(app.cells().front()).left() < strip.left());
        app.click(app.closeButton());
        QVERIFY(app.waitClosed());
        QVERIFY(app.content() == nullptr);

        QVERIFY(app.openSheet());
        QCOMPARE(sceneRect(app.cells().front()).left(), strip.left() + 10);
        QCOMPARE(app.shownEntries(), HelpEntries::entries());
    }
};

ZORVALA_WINDOW_TEST(HelpEntriesTest);
ZORVALA_WINDOW_TEST(HelpSheetTest);

#include "help_test.moc"
