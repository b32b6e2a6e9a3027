/*
 * Provides two icon engines that put off their work until a QIcon needs a size, a picture or a
 * null check. SvgEngine renders a file itself; DeferredEngine calls a function for a real icon and
 * forwards requests to it. Both keep their state behind a shared pointer, so whichever copy is
 * used first loads for all its clones.
 */
#include "lazyicons.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

#include <memory>
#include <optional>

namespace {

// Draws an SVG file through QSvgRenderer, which reads it at the first drawing. Copies of the
// icon share the reading.
class SvgEngine : public QIconEngine
{
public:
    explicit SvgEngine(QString path)
        : m_drawing(std::make_shared<Drawing>(Drawing { std::move(path), nullptr }))
    { }

    // The copy shares m_drawing, so a clone neither reads the file again nor loses a reading
    // already made.
    QIconEngine *clone() const override { return new SvgEngine(*this); }
    QString key() const override { return QStringLiteral("nimbrel-lazy-svg"); }
    // Even this question loads the file, since only the renderer knows whether it is valid.
    bool isNull() override { return !renderer().isValid(); }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        // A drawing of 24 by 12 asked for at 32 by 32 gives 32 by 16. An invalid file gives an
        // empty size, on which pixmap() and paint() stop.
        return isNull() ? QSize() : renderer().defaultSize().scaled(size, Qt::KeepAspectRatio);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        const QSize actual = actualSize(size, mode, state);
        if (actual.isEmpty())
            return {};
        QPixmap pixmap(actual);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer().render(&painter, QRectF(QPointF(0, 0), actual));
        painter.end();
        return styled(pixmap, mode);
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        QRect target(QPoint(0, 0), actualSize(rect.size(), mode, state));
        if (target.isEmpty())
            return;
        target.moveCenter(rect.center());
        // The normal icon goes straight to the painter; the other modes need a pixmap for the
        // style to alter.
        if (mode == QIcon::Normal) {
            renderer().render(painter, target);
            return;
        }
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        // At ratio 2 a target of 16 by 16 is drawn in 32 by 32 pixels, then marked with the ratio
        // so that it covers 16 by 16 again.
        QPixmap drawn = pixmap(target.size() * ratio, mode, state);
        drawn.setDevicePixelRatio(ratio);
        painter->drawPixmap(target, drawn);
    }

private:
    // A disabled or selected icon looks as the style draws such icons.
    static QPixmap styled(const QPixmap &pixmap, QIcon::Mode mode)
    {
        if (mode == QIcon::Normal || !qApp)
            return pixmap;
        QStyleOption option;
        option.palette = QApplication::palette();
        const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
        // A style may return nothing for a mode; the unaltered drawing is then used.
        return generated.isNull() ? pixmap : generated;
    }

    struct Drawing
    {
        QString path;
        std::unique_ptr<QSvgRenderer> renderer;
    };

    QSvgRenderer &renderer()
    {
        if (!m_drawing->renderer)
            m_drawing->renderer = std::make_unique<QSvgRenderer>(m_drawing->path);
        return *m_drawing->renderer;
    }

    std::shared_ptr<Drawing> m_drawing;
};

// Stands for an icon until it is first used, then hands every request on to it.
class DeferredEngine : public QIconEngine
{
public:
    explicit DeferredEngine(std::function<QIcon()> make)
        : m_icon(std::make_shared<Made>(Made { std::move(make), std::nullopt }))
    { }

    QIconEngine *clone() const override { return new DeferredEngine(*this); }
    QString key() const override { return QStringLiteral("nimbrel-deferred"); }
    bool isNull() override { return icon().isNull(); }

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // QIcon::pixmap() applies the ratio itself: 32 pixels at scale 2 are asked for as 16 at
        // ratio 2.
        return icon().pixmap(size / scale, scale, mode, state);
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }

private:
    struct Made
    {
        std::function<QIcon()> make;
        std::optional<QIcon> icon;
    };

    const QIcon &icon()
    {
        // A null icon counts as made too and is not asked for again. `make` must hold a function,
        // as calling an empty one throws, and whatever it captures by reference must live until
        // this first use.
        if (!m_icon->icon)
            m_icon->icon = m_icon->make();
        return *m_icon->icon;
    }

    std::shared_ptr<Made> m_icon;
};

}

namespace LazyIcons {

QIcon svg(const QString &path)
{
    return QIcon(new SvgEngine(path));
}

QIcon deferred(std::function<QIcon()> make)
{
    return QIcon(new DeferredEngine(std::move(make)));
}

}
