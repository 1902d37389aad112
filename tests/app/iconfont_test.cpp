// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The window's icons and where their font comes from: the system's Material Icons file, read
// at run time, or the copy that a build with ZORVALA_EMBED_ICON_FONT carries. Every icon in
// the window is drawn with that font and has its glyph there, and each glyph comes out of
// either copy with the same metrics and the same pixels, so the icons look the same whichever
// way the program was built.
#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QQuickItem>
#include <QRawFont>
#include <QTest>

#include <vector>

#include "iconfont.h"
#include "testmain.h"
#include "windowfixture.h"

using namespace zorvala;
using zorvala::testing::AppWindow;

namespace {

// The system's file, and the same file as the build embeds it (in this test's resources, so
// that a build that loads the system's font compares against the copy it would embed).
const QString systemFont = QStringLiteral(ZORVALA_TEST_SYSTEM_ICON_FONT);
const QString embeddedCopy = QStringLiteral(":/iconfont_test/MaterialIcons-Regular.ttf");

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The font the program loads, as IconFont names it.
QByteArray programFontBytes()
{
    const QUrl source = IconFont::source();
    return fileBytes(source.scheme() == u"qrc" ? u':' + source.path() : source.toLocalFile());
}

// Every icon of the window (Icon.qml: a Text with a `glyph`, not the buttons that hold one),
// the popups' too once shown.
void collectIcons(QQuickItem *item, std::vector<QQuickItem *> &icons)
{
    if (item->inherits("QQuickText") && !item->property("glyph").toString().isEmpty())
        icons.push_back(item);
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        collectIcons(child, icons);
}

// One glyph drawn from a font file's bytes at a pixel size, and its measures.
struct DrawnGlyph {
    quint32 index = 0;
    QPointF advance;
    QRectF bounds;
    QImage pixels;
};

DrawnGlyph drawGlyph(const QByteArray &font, char16_t codePoint, qreal pixelSize)
{
    const QRawFont raw(font, pixelSize);
    DrawnGlyph drawn;
    if (!raw.isValid())
        return drawn;
    const QList<quint32> indexes = raw.glyphIndexesForString(QString(QChar(codePoint)));
    if (indexes.size() != 1)
        return drawn;
    drawn.index = indexes.front();
    drawn.advance = raw.advancesForGlyphIndexes(indexes).value(0);
    drawn.bounds = raw.boundingRect(drawn.index);
    drawn.pixels = raw.alphaMapForGlyph(drawn.index, QRawFont::PixelAntialiasing);
    return drawn;
}

} // namespace

class IconFontTest : public QObject {
    Q_OBJECT

private slots:
    void theProgramsFontIsThereAndIsMaterialIcons()
    {
        const QByteArray font = programFontBytes();
        QVERIFY2(!font.isEmpty(), qPrintable(IconFont::source().toString()));
        QCOMPARE(QRawFont(font, 24).familyName(), QStringLiteral("Material Icons"));
    }

    void everyIconIsDrawnWithTheIconFont()
    {
        AppWindow app;
        QVERIFY(app.isReady());
        // The drawer's icons are drawn once it is open.
        app.click(app.item("menuButton"));
        QTRY_VERIFY(AppWindow::isOpen(app.drawer()));
        std::vector<QQuickItem *> icons;
        collectIcons(app.window()->contentItem(), icons);
        // The menu, help, erase, share and copy buttons at least.
        QVERIFY2(icons.size() >= 5, qPrintable(QString::number(icons.size())));
        const QRawFont loaded(programFontBytes(), 24);
        for (QQuickItem *icon : icons) {
            const QFont font = icon->property("font").value<QFont>();
            const QString glyph = icon->property("text").toString();
            QVERIFY2(QFontInfo(font).family() == loaded.familyName(),
                qPrintable(QStringLiteral("the icon ") + glyph + QStringLiteral(" is drawn in ")
                    + QFontInfo(font).family()));
            QVERIFY2(QFontMetricsF(font).inFont(glyph.at(0)), qPrintable(glyph));
            QVERIFY(loaded.supportsCharacter(glyph.at(0)));
        }
    }

    void eachGlyphIsDrawnAlikeFromEitherCopy_data()
    {
        QTest::addColumn<int>("codePoint");
        // The code points of app/Icons.qml.
        QTest::newRow("menu") << 0xe5d2;
        QTest::newRow("add") << 0xe145;
        QTest::newRow("share") << 0xe80d;
        QTest::newRow("copy") << 0xe14d;
        QTest::newRow("help") << 0xe887;
        QTest::newRow("close") << 0xe5cd;
    }
    void eachGlyphIsDrawnAlikeFromEitherCopy()
    {
        QFETCH(int, codePoint);
        const QByteArray program = programFontBytes();
        const QByteArray system = fileBytes(systemFont);
        const QByteArray copy = fileBytes(embeddedCopy);
        QVERIFY2(!system.isEmpty(), qPrintable(systemFont));
        QVERIFY(!copy.isEmpty());
        // The sizes the window draws its icons at, and one larger.
        for (const qreal size : {24.0, 48.0}) {
            const DrawnGlyph fromProgram = drawGlyph(program, char16_t(codePoint), size);
            QVERIFY(fromProgram.index != 0);
            QVERIFY(!fromProgram.pixels.isNull());
            for (const QByteArray &other : {system, copy}) {
                const DrawnGlyph drawn = drawGlyph(other, char16_t(codePoint), size);
                QCOMPARE(drawn.index, fromProgram.index);
                QCOMPARE(drawn.advance, fromProgram.advance);
                QCOMPARE(drawn.bounds, fromProgram.bounds);
                QCOMPARE(drawn.pixels, fromProgram.pixels);
            }
        }
    }
};

ZORVALA_WINDOW_TEST(IconFontTest);

#include "iconfont_test.moc"
