/*
 * Renders icons to images and compares them pixel for pixel: those LazyIcons makes from SVG
 * resources against plain QIcons of the same paths, and ControlStyle's toolbar extension icons
 * against its base style's. For a deferred icon, a counter inside its factory shows when and how
 * often the factory runs.
 */
#include "controlstyle.h"
#include "lazyicons.h"

#include <QDir>
#include <QImage>
#include <QStyleFactory>

#include <gtest/gtest.h>

namespace {

QImage drawn(const QIcon &icon, int size, QIcon::Mode mode)
{
    // The ratio of 1.0 keeps the size independent of the screen, and the common format keeps equal
    // pictures from differing by storage format alone.
    return icon.pixmap(QSize(size, size), 1.0, mode).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

TEST(LazyIcons, AnSvgLooksAsQtsOwnEngineDrawsItInEveryMode)
{
    QStringList files = QDir(QStringLiteral(":/symbols")).entryList({ QStringLiteral("*.svg") });
    // An empty listing would let the loop below pass without comparing anything.
    ASSERT_GT(files.size(), 10);
    files = files.mid(0, 6);
    for (const QString &file : files) {
        const QString path = QStringLiteral(":/symbols/") + file;
        const QIcon ours = LazyIcons::svg(path);
        const QIcon qts(path);
        EXPECT_FALSE(ours.isNull()) << file.toStdString();
        for (const int size : { 12, 16, 40 }) {
            for (const QIcon::Mode mode : { QIcon::Normal, QIcon::Disabled, QIcon::Selected })
                EXPECT_EQ(drawn(ours, size, mode), drawn(qts, size, mode)) << file.toStdString() << ' ' << size;
        }
    }
    EXPECT_TRUE(LazyIcons::svg(QStringLiteral(":/symbols/no.such.symbol.svg")).isNull());
}

TEST(LazyIcons, ADeferredIconIsMadeAtItsFirstUseOnce)
{
    const QString path = QStringLiteral(":/symbols/xmark.svg");
    int made = 0;
    const QIcon icon = LazyIcons::deferred([&] {
        ++made;
        return QIcon(path);
    });
    // Copies of a QIcon share one engine, so the icon made when the copy is drawn must also serve
    // the original, and the count stays at 1.
    const QIcon copy = icon;
    EXPECT_EQ(made, 0);
    EXPECT_EQ(drawn(copy, 16, QIcon::Normal), drawn(QIcon(path), 16, QIcon::Normal));
    EXPECT_EQ(drawn(icon, 24, QIcon::Disabled), drawn(QIcon(path), 24, QIcon::Disabled));
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(made, 1);
}

TEST(LazyIcons, TheMenuBarsOverflowIconIsTheBaseStylesOwn)
{
    ControlStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    for (const QStyle::StandardPixmap icon :
        { QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton }) {
        const QIcon base = style.baseStyle()->standardIcon(icon, nullptr, nullptr);
        const QIcon given = style.standardIcon(icon, nullptr, nullptr);
        // Two null icons would draw equal empty images and prove nothing.
        ASSERT_FALSE(base.isNull());
        EXPECT_EQ(drawn(given, 16, QIcon::Normal), drawn(base, 16, QIcon::Normal));
        EXPECT_EQ(given.availableSizes(), base.availableSizes());
    }
}

}
