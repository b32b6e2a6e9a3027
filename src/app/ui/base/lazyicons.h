#pragma once

#include <QIcon>
#include <QString>

#include <functional>

// Icons made when first drawn rather than when asked for. Loading an icon from a file makes Qt
// look through its plugin folders for an engine or an image reader the first time: milliseconds
// that a window's first frame need not wait for when the icon only shows later, or not at all.
namespace LazyIcons {

// The SVG drawing at `path`, rendered at each size asked for.
QIcon svg(const QString &path);

// The icon that `make` gives, made at its first use.
QIcon deferred(std::function<QIcon()> make);

}
