#include "popover.h"

#include "compositing.h"
#include "devicepixels.h"
#include "palette.h"
#include "popupplacement.h"

#include <QAbstractButton>
#include <QCursor>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The content's distance from the popover's edges: inside the rounded outline, where a scroll
// bar stays clear of the corners.
constexpr int inset = 4;

// Takes the second click of a double click from the buttons it watches. Qt delivers that click
// as a double-click event, which a button otherwise reads as another press.
class SingleClick : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::MouseButtonDblClick; }
};

}

Popover::Popover(QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
    , m_scroll(new QScrollArea(this))
    , m_content(new QWidget)
    , m_singleClick(new SingleClick(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->addWidget(m_scroll);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The popover sizes its content itself, to the content's own height: a resizable content
    // would be stretched over a popover taller than it, its rows spread apart.
    m_scroll->setWidgetResizable(false);
    m_scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setWidget(m_content);
    m_content->setAutoFillBackground(false);
    m_content->installEventFilter(this);
}

void Popover::popUp(QWidget *anchor)
{
    m_area = PopupPlacement::area(anchor);
    fit();
    move(PopupPlacement::below(QRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size()), size(), 4, m_area));
    show();
    raise();
    activateWindow();
}

QSize Popover::sizeHint() const
{
    const int width = minimumWidth() == maximumWidth() ? minimumWidth() : m_content->sizeHint().width() + 2 * inset;
    return QSize(width, std::min(contentHeight(width - 2 * inset) + 2 * inset, maximumHeight()));
}

void Popover::setContentWidth(int width)
{
    setFixedWidth(width + 2 * inset);
}

void Popover::setMaximumContentHeight(int height)
{
    setMaximumHeight(height + 2 * inset);
}

void Popover::sendsWrite(QAbstractButton *button)
{
    button->installEventFilter(m_singleClick);
}

std::optional<QPoint> Popover::pointer() const
{
    const QPoint at = mapFromGlobal(QCursor::pos());
    if (!isVisible() || !rect().contains(at))
        return std::nullopt;
    return at;
}

int Popover::contentHeight(int width) const
{
    return m_content->hasHeightForWidth() ? m_content->heightForWidth(width) : m_content->sizeHint().height();
}

void Popover::fit()
{
    if (!isWindow()) {
        updateGeometry();
        placeContent();
        return;
    }
    const QSize wanted = sizeHint();
    const QRect area = m_area.isEmpty() && screen() ? screen()->availableGeometry() : m_area;
    int height = wanted.height();
    if (!area.isEmpty()) {
        // A shown popover keeps its top-left: only its bottom edge follows the content, as far
        // as the area's bottom.
        const int room = isVisible() ? area.y() + area.height() - y() : area.height();
        height = std::min(height, std::max(room, 2 * inset + 1));
    }
    resize(wanted.width(), height);
    placeContent();
}

void Popover::placeContent()
{
    int width = this->width() - 2 * inset;
    int height = contentHeight(width);
    if (height > this->height() - 2 * inset) {
        width -= m_scroll->verticalScrollBar()->sizeHint().width();
        height = contentHeight(width);
    }
    m_content->resize(width, height);
}

bool Popover::event(QEvent *event)
{
    if (event->type() == QEvent::Leave)
        pointerLeft();
    return QWidget::event(event);
}

bool Popover::eventFilter(QObject *watched, QEvent *event)
{
    // Rows shown, hidden, added or taken away: the content's layout asks for its new size.
    if (watched == m_content && event->type() == QEvent::LayoutRequest)
        fit();
    return QWidget::eventFilter(watched, event);
}

void Popover::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !(event->modifiers() & Qt::ShiftModifier)) {
        accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Popover::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    Q_EMIT closed();
}

void Popover::showEvent(QShowEvent *event)
{
    // Without a compositor the transparent corners of a rounded window show black.
    m_rounded = !isWindow() || Compositing::active();
    QWidget::showEvent(event);
    fit();
}

void Popover::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeContent();
}

void Popover::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The outline is opaque: laid over the desktop it would take the colour of whatever lies
    // behind, and black where nothing composes.
    const QColor fill = palette().color(QPalette::Window);
    DevicePixels::panel(painter, rect(), m_rounded ? 10 : 0, fill, Palette::over(Palette::separator(), fill));
}
