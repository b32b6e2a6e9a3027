/*
 * Finds a symbol's drawing by name, first in the icon theme and then among the compiled SVGs, and
 * recolours it into a pixmap. Tinted icons hold only a name and two colours; when Qt asks them to
 * draw, they go through the cached `pixmap`, directly or by way of `paint`, and that calls
 * `render` on a miss. The caches are plain statics without a lock, so calls belong on the GUI
 * thread, where QPixmap work is done anyway.
 */
#include "symbols.h"

#include "lazyicons.h"
#include "uilog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>

namespace {

// Symbol name to the freedesktop icon name that serves it; symbols without a fitting theme
// icon are drawn from our own SVGs alone.
const QHash<QString, QString> &themeNames()
{
    static const QHash<QString, QString> table {
        { QStringLiteral("arrow.clockwise"), QStringLiteral("view-refresh-symbolic") },
        { QStringLiteral("square.on.square"), QStringLiteral("edit-copy-symbolic") },
        { QStringLiteral("magnifyingglass"), QStringLiteral("edit-find-symbolic") },
        { QStringLiteral("doc.text"), QStringLiteral("text-x-generic-symbolic") },
        { QStringLiteral("safari"), QStringLiteral("web-browser-symbolic") },
        { QStringLiteral("plus"), QStringLiteral("list-add-symbolic") },
        { QStringLiteral("minus"), QStringLiteral("list-remove-symbolic") },
        { QStringLiteral("keyboard"), QStringLiteral("input-keyboard-symbolic") },
    };
    return table;
}

QString resourcePath(const QString &name)
{
    return QStringLiteral(":/symbols/") + name + QStringLiteral(".svg");
}

// A filled symbol may come with a second drawing that is erased from it (the check cut out of
// a filled circle).
QString cutPath(const QString &name)
{
    return QStringLiteral(":/symbols/") + name + QStringLiteral(".cut.svg");
}

QIcon themeIcon(const QString &name)
{
    const auto found = themeNames().constFind(name);
    if (found == themeNames().cend())
        return {};
    // Without a real theme the lookup below would have little to search, so one is set first. This
    // changes the theme name for the whole application.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    return QIcon::fromTheme(*found);
}

QIcon sourceIcon(const QString &name)
{
    QIcon result = themeIcon(name);
    // A null icon from the theme, whether the name is unmapped or the theme lacks it, leads to the
    // SVG. A name found in neither place stays null.
    if (result.isNull() && QFile::exists(resourcePath(name)))
        result = LazyIcons::svg(resourcePath(name));
    return result;
}

QPixmap sized(const QIcon &icon, int device)
{
    QPixmap pixmap = icon.pixmap(QSize(device, device), 1.0);
    // QIcon may return a pixmap smaller than asked for, so it is scaled to the device size. The
    // aspect ratio is kept, so a drawing that is not square stays shorter on one side.
    if (!pixmap.isNull() && (pixmap.width() != device || pixmap.height() != device))
        pixmap = pixmap.scaled(device, device, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return pixmap;
}

QPixmap render(const QString &name, int size, const QColor &color, qreal dpr)
{
    // Logical size to device pixels: 16 at a ratio of 1.5 gives 24. The lower bound of 1 keeps a
    // size of zero from asking for an empty pixmap.
    const int device = qMax(1, qRound(size * dpr));
    QPixmap pixmap = sized(sourceIcon(name), device);
    if (pixmap.isNull())
        return {};
    QPainter painter(&pixmap);
    // SourceIn keeps the drawing's alpha and replaces its colour, so only the shape of the source
    // matters.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), color);
    if (QFile::exists(cutPath(name))) {
        // DestinationOut removes the tint wherever the second drawing is opaque, which leaves a
        // transparent hole. It must follow the tinting, and both drawings are brought to the same
        // device size so that they line up.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        painter.drawPixmap(0, 0, sized(LazyIcons::svg(cutPath(name)), device));
    }
    painter.end();
    // Set only after painting, so the coordinates above count device pixels.
    pixmap.setDevicePixelRatio(dpr);
    return pixmap;
}

// A tinted symbol, drawn at the size asked for when it is first asked for: menus and buttons
// hold many icons that never show, or show at one size only.
class TintedEngine : public QIconEngine
{
public:
    TintedEngine(QString name, QColor color, QColor disabled)
        : m_name(std::move(name))
        , m_color(color)
        , m_disabled(disabled)
    { }

    QIconEngine *clone() const override { return new TintedEngine(*this); }
    QString key() const override { return QStringLiteral("nimbrel-tinted-symbol"); }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        // The shorter side decides, as a symbol is square. The ratio of 1.0 makes the requested
        // size count as pixels.
        return Symbols::pixmap(m_name, qMax(1, qMin(size.width(), size.height())), colorFor(mode), 1.0);
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        Symbols::paint(painter, rect, m_name, colorFor(mode));
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = qMin(size.width(), size.height());
        return { side, side };
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return { QSize(12, 12), QSize(16, 16), QSize(24, 24), QSize(32, 32) };
    }

private:
    // Active and selected icons share the normal colour; only the disabled mode differs.
    QColor colorFor(QIcon::Mode mode) const { return mode == QIcon::Disabled ? m_disabled : m_color; }

    QString m_name;
    QColor m_color;
    QColor m_disabled;
};

}

namespace Symbols {

QStringList names()
{
    QStringList out;
    for (auto it = themeNames().cbegin(); it != themeNames().cend(); ++it)
        out.append(it.key());
    const QStringList files = QDir(QStringLiteral(":/symbols")).entryList({ QStringLiteral("*.svg") });
    for (const QString &file : files) {
        // The "*.svg" filter also matches the cut drawings, which are not symbols of their own.
        // The others lose their four-character suffix.
        if (!file.endsWith(QLatin1String(".cut.svg")))
            out.append(file.chopped(4));
    }
    // A symbol with both a theme name and an SVG has been added twice by now.
    out.removeDuplicates();
    out.sort();
    return out;
}

bool known(const QString &name)
{
    return themeNames().contains(name) || QFile::exists(resourcePath(name));
}

QIcon icon(const QString &name)
{
    static QHash<QString, QIcon> cache;
    if (const auto hit = cache.constFind(name); hit != cache.cend())
        return *hit;
    QIcon result;
    // A symbol with a cut must be composed, so it is rendered in black at fixed sizes; one without
    // is passed on as its source icon.
    if (QFile::exists(cutPath(name))) {
        for (int size : { 12, 16, 24, 32, 48 })
            result.addPixmap(render(name, size, Qt::black, 1.0));
    } else {
        result = sourceIcon(name);
    }
    if (result.isNull())
        qCWarning(lcUi) << "no symbol named" << name;
    // A null icon is stored as well, so an unknown name is logged on its first request and not
    // again.
    cache.insert(name, result);
    return result;
}

QPixmap pixmap(const QString &name, int size, const QColor &color, qreal devicePixelRatio)
{
    static QHash<QString, QPixmap> cache;
    // The key holds everything that affects the result, alpha included: "plus" at 16 in opaque red
    // at ratio 2 becomes "plus|16|ffff0000|2".
    const QString key = name + QLatin1Char('|') + QString::number(size) + QLatin1Char('|')
        + QString::number(color.rgba(), 16) + QLatin1Char('|') + QString::number(devicePixelRatio);
    if (const auto hit = cache.constFind(key); hit != cache.cend())
        return *hit;
    const QPixmap result = render(name, size, color, devicePixelRatio);
    // Bounds the memory used by many colours and sizes. Dropping everything is harmless, as
    // entries are rendered again on demand and `result` is held separately.
    if (cache.size() > 2000)
        cache.clear();
    cache.insert(key, result);
    return result;
}

QIcon tinted(const QString &name, const QColor &color)
{
    // An unknown name gives a null icon here, without the warning that `icon` logs.
    if (!known(name))
        return {};
    // Read when the icon is made, so an existing icon keeps this colour after a palette change.
    const QColor disabled = QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
    return QIcon(new TintedEngine(name, color, disabled));
}

void paint(QPainter *painter, const QRectF &rect, const QString &name, const QColor &color)
{
    const qreal side = qMin(rect.width(), rect.height());
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QPixmap image = pixmap(name, qRound(side), color, dpr);
    // The target is in logical units and the source rectangle in the image's own pixels. In a 20
    // by 16 rectangle the side is 16, centred with 2 to spare left and right; at ratio 2 a
    // 32-pixel image fills it.
    const QRectF target(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    painter->drawPixmap(target, image, QRectF(image.rect()));
}

}
