/*
 * Shows a comment as plain lines at once and swaps in a laid-out document when CommentRenderer has
 * one for the current text, font and width. `adoptDocument` is the one place that replaces the
 * document; the renderer's ready signal, showing, resizing and a font change all lead there. Hit
 * tests, selection and links work on the adopted document and yield nothing before there is one.
 * The selection is a pair of positions in that document, with -1 for unset.
 */
#include "commentbody.h"

#include "commentmarkdown.h"
#include "commentrenderer.h"
#include "links.h"
#include "textstyle.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocumentFragment>

#include <cmath>

CommentBody::CommentBody(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(CommentMarkdown::shownText(text))
    , m_lines(m_text.split(QLatin1Char('\n')))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Copying by keyboard needs focus; a click gives it without making the body a tab stop.
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    setCursor(Qt::IBeamCursor);
    // The renderer is shared, so the signal also arrives for other bodies and is matched by text.
    // The geometry is updated even when a hidden body adopts nothing, because `heightForWidth` may
    // now have a real height to report.
    connect(CommentRenderer::instance(), &CommentRenderer::ready, this, [this](const QString &body) {
        if (body != m_text)
            return;
        adoptDocument();
        updateGeometry();
    });
}

std::shared_ptr<QTextDocument> CommentBody::documentAt(int width) const
{
    // Null means "not available" to the callers, which then keep what they have or estimate.
    if (width <= 0)
        return nullptr;
    return CommentRenderer::instance()->document(m_text, font(), width);
}

bool CommentBody::isRendered() const
{
    // Compares pointers: after a resize the old document may still be on show, and this is false
    // until the one for the new width replaces it.
    return m_document && m_document == documentAt(width());
}

QString CommentBody::shownText() const
{
    return m_document ? m_document->toPlainText() : m_text;
}

int CommentBody::estimatedHeight() const
{
    // Counts the lines as written, without wrapping, to match what is painted before a document
    // exists.
    return int(m_lines.size()) * fontMetrics().lineSpacing();
}

int CommentBody::heightForWidth(int width) const
{
    // From best to worst: the document for this very width, the one on show at another width, then
    // the estimate. Rounding up keeps a fractional last row from being cut, so 40.2 becomes 41.
    if (const auto document = documentAt(width))
        return int(std::ceil(document->size().height()));
    if (m_document)
        return int(std::ceil(m_document->size().height()));
    return estimatedHeight();
}

QSize CommentBody::sizeHint() const
{
    const int width = this->width() > 0 ? this->width() : 400;
    return QSize(width, heightForWidth(width));
}

QSize CommentBody::minimumSizeHint() const
{
    return QSize(40, fontMetrics().lineSpacing());
}

void CommentBody::adoptDocument()
{
    // A body not yet shown has no width of its own: nothing is rendered for it.
    if (!isVisible())
        return;
    const auto document = documentAt(width());
    // While the right document is missing the old one stays on show, so a resize does not flash
    // back to plain text. Finding the same document again must not go on, as that would clear the
    // selection.
    if (!document || document == m_document)
        return;
    m_document = document;
    // The positions belong to the old document and could lie beyond the end of the new one.
    m_anchor = m_position = -1;
    update();
}

void CommentBody::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    adoptDocument();
}

void CommentBody::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    adoptDocument();
}

void CommentBody::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The font is part of the document lookup and also sets the line height of the estimate.
    if (event->type() == QEvent::FontChange) {
        adoptDocument();
        updateGeometry();
    }
}

void CommentBody::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QColor text = palette().color(QPalette::WindowText);
    if (!m_document) {
        // The text as written until its document is ready: only the lines in view are drawn.
        painter.setPen(text);
        const QFontMetrics metrics = fontMetrics();
        const int spacing = metrics.lineSpacing();
        const int first = std::max(0, event->rect().top() / spacing);
        const int last = std::min(int(m_lines.size()) - 1, event->rect().bottom() / spacing);
        // Only what can show of a long line is shaped: a few times what fits of average width.
        const qsizetype fits = 2 * width() / std::max(1, metrics.averageCharWidth()) + 16;
        for (int i = first; i <= last; ++i)
            painter.drawText(0, i * spacing + metrics.ascent(), m_lines[i].left(fits));
        return;
    }
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    // The document layout draws with the Text role, so the widget's WindowText colour is copied
    // into it.
    context.palette.setColor(QPalette::Text, text);
    context.clip = event->rect();
    // Equal positions are a plain click, with nothing to highlight.
    if (m_anchor >= 0 && m_position >= 0 && m_anchor != m_position) {
        QTextCursor cursor(m_document.get());
        cursor.setPosition(m_anchor);
        cursor.setPosition(m_position, QTextCursor::KeepAnchor);
        QAbstractTextDocumentLayout::Selection selection;
        selection.cursor = cursor;
        selection.format.setBackground(palette().brush(QPalette::Highlight));
        selection.format.setForeground(palette().brush(QPalette::HighlightedText));
        context.selections.append(selection);
    }
    // The clip in the context lets the layout skip blocks out of view; this one cuts the drawing
    // itself.
    painter.setClipRect(event->rect());
    m_document->documentLayout()->draw(&painter, context);
}

int CommentBody::positionAt(QPointF point) const
{
    // A fuzzy hit gives the nearest position, so a press beside the text can still start a
    // selection.
    return m_document ? m_document->documentLayout()->hitTest(point, Qt::FuzzyHit) : -1;
}

QString CommentBody::anchorAt(QPointF point) const
{
    return m_document ? m_document->documentLayout()->anchorAt(point) : QString();
}

QString CommentBody::selectedText() const
{
    if (!m_document || m_anchor < 0 || m_position < 0 || m_anchor == m_position)
        return {};
    QTextCursor cursor(m_document.get());
    // The anchor is set first and the position then moved away from it, so dragging backwards
    // selects just as well.
    cursor.setPosition(m_anchor);
    cursor.setPosition(m_position, QTextCursor::KeepAnchor);
    return cursor.selection().toPlainText();
}

void CommentBody::mousePressEvent(QMouseEvent *event)
{
    // Other buttons leave the selection alone, so a right click can still offer to copy it.
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressedLink = anchorAt(event->position());
    // Both ends start at the same place, an empty selection that a drag then extends.
    m_anchor = m_position = positionAt(event->position());
    update();
}

void CommentBody::mouseMoveEvent(QMouseEvent *event)
{
    setCursor(anchorAt(event->position()).isEmpty() ? Qt::IBeamCursor : Qt::PointingHandCursor);
    // Mouse tracking also delivers moves without a button, which only change the cursor. The
    // anchor is -1 if the press came before any document or a new one arrived during the drag.
    if (!(event->buttons() & Qt::LeftButton) || m_anchor < 0)
        return;
    const int position = positionAt(event->position());
    if (position >= 0 && position != m_position) {
        m_position = position;
        update();
    }
}

void CommentBody::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const QString link = anchorAt(event->position());
    // A click counts only if nothing was selected and the press and release hit the same link, so
    // dragging across a link selects its text without opening it.
    if (m_anchor == m_position && !link.isEmpty() && link == m_pressedLink)
        Q_EMIT linkActivated(link);
    m_pressedLink.clear();
}

void CommentBody::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    // Held by value, because the menu runs its own event loop, in which a finished document may
    // arrive and clear the selection.
    const QString selected = selectedText();
    QAction *copy
        = menu.addAction(QStringLiteral("Copy"), this, [selected] { QApplication::clipboard()->setText(selected); });
    copy->setEnabled(!selected.isEmpty());
    const QString link = anchorAt(event->pos());
    if (!link.isEmpty())
        menu.addAction(QStringLiteral("Copy Link"), this, [link] { QApplication::clipboard()->setText(link); });
    menu.exec(event->globalPos());
}

void CommentBody::keyPressEvent(QKeyEvent *event)
{
    // With nothing selected the key goes to the base class, which leaves it for a parent to
    // handle.
    if (event->matches(QKeySequence::Copy) && !selectedText().isEmpty()) {
        QApplication::clipboard()->setText(selectedText());
        return;
    }
    QWidget::keyPressEvent(event);
}

CommentBody *makeCommentBody(const QString &markdown, QWidget *parent)
{
    auto *body = new CommentBody(markdown, parent);
    body->setFont(TextStyle::font(TextStyle::Style::callout));
    // StrictMode turns a malformed address into an invalid QUrl instead of quietly repairing it
    // into a different one.
    QObject::connect(body, &CommentBody::linkActivated, body,
        [](const QString &link) { Links::openWebLink(QUrl(link, QUrl::StrictMode)); });
    return body;
}
