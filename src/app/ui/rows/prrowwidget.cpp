/*
 * Shows one pull-request row as a widget, alone or as an entry of a stack. Model signals lead to
 * refresh(), which remakes the content that measuring, painting and hit testing all read. Mouse
 * events go either to the fix button or to the row's own click, and hovering drives the
 * description prefetch.
 */
#include "prrowwidget.h"

#include "appmodel.h"
#include "descriptionprefetch.h"
#include "fixwithagent.h"
#include "plaintext.h"
#include "prrowpainter.h"
#include "stackpainter.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

PRRowWidget::PRRowWidget(AppModel *model, PullRequest pr, PRRowOptions options, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_pr(std::move(pr))
    , m_options(std::move(options))
    , m_prefetch(new DescriptionPrefetch(model, this))
{
    // The height is fixed for a given width but depends on it, because titles and pills wrap;
    // layouts must ask heightForWidth().
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    if (model) {
        connect(model, &AppModel::dashboardChanged, this, &PRRowWidget::refresh);
        connect(model, &AppModel::harnessChanged, this, &PRRowWidget::refresh);
        connect(model, &AppModel::linearIssuesChanged, this, &PRRowWidget::refresh);
    }
    refresh();
}

PRRowWidget::PRRowWidget(
    AppModel *model, PRStack stack, PRStack::Entry entry, bool compact, bool showAuthor, QWidget *parent)
    : PRRowWidget(model, entry.pr, StackEntryRow::options(stack, entry, compact, showAuthor), parent)
{
    // The delegated constructor has already run refresh() as a plain row, so the geometry is
    // announced again now that heightForWidth() takes the stack's path.
    m_stackEntry = std::make_pair(std::move(stack), std::move(entry));
    updateGeometry();
}

void PRRowWidget::refresh()
{
    // The pull request stays the one given at construction; only what the model adds to it is read
    // again. Without a model the content is left unchanged.
    if (m_model)
        m_content = PRRowContent::make(*m_model, m_pr, m_options);
    updateGeometry();
    update();
}

QRect PRRowWidget::rowRect() const
{
    // Hit tests must use this rectangle rather than rect(), since a stack entry places its row by
    // its own rule.
    return m_stackEntry ? StackEntryRow::rowRect(m_stackEntry->second, rect()) : rect();
}

std::optional<QRect> PRRowWidget::fixButtonRect() const
{
    return PRRowPainter::layout(m_content, rowRect()).fixButton;
}

int PRRowWidget::heightForWidth(int width) const
{
    if (m_stackEntry)
        return StackEntryRow::height(m_stackEntry->second, m_content, width);
    return PRRowPainter::height(m_content, width);
}

QSize PRRowWidget::sizeHint() const
{
    // The width matters to the height: a full row outside a stack has 300 - 14 - 7 = 279 pixels
    // for its title, and a wider title adds a second line.
    const int width = m_options.compact ? 320 : 300;
    return { width, heightForWidth(width) };
}

QSize PRRowWidget::minimumSizeHint() const
{
    return { 120, heightForWidth(120) };
}

void PRRowWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_stackEntry)
        StackEntryRow::paint(&painter, rect(), m_stackEntry->first, m_stackEntry->second, m_content, m_fixPressed);
    else
        PRRowPainter::paint(&painter, rect(), m_content, m_fixPressed);
}

void PRRowWidget::enterEvent(QEnterEvent *event)
{
    m_prefetch->enter(m_pr);
    QWidget::enterEvent(event);
}

void PRRowWidget::leaveEvent(QEvent *event)
{
    m_prefetch->leave();
    QWidget::leaveEvent(event);
}

void PRRowWidget::mousePressEvent(QMouseEvent *event)
{
    // A press on the button is taken here and remembered, so that the release is not also counted
    // as a click on the row.
    const auto button = fixButtonRect();
    if (event->button() == Qt::LeftButton && button && button->contains(event->position().toPoint())) {
        m_fixPressed = true;
        update();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void PRRowWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    const auto button = fixButtonRect();
    const bool onButton = button && button->contains(event->position().toPoint());
    // A press that began on the button ends here either way: released over it, the fix runs;
    // released elsewhere, nothing happens and clicked() is not emitted.
    if (m_fixPressed) {
        m_fixPressed = false;
        update();
        if (onButton)
            FixWithAgent::run(m_model, m_pr);
        return;
    }
    if (rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

bool PRRowWidget::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString tip = PRRowPainter::toolTipAt(m_content, rowRect(), help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), PlainText::toolTip(tip), this);
        // The event counts as handled even with no tip, after hiding one left from another part of
        // the row.
        return true;
    }
    return QWidget::event(event);
}
