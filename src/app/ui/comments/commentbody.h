#pragma once

#include <QTextDocument>
#include <QWidget>

#include <memory>

// The body of a comment: its text rendered as inline markdown (CommentMarkdown), selectable,
// wrapping, links opened only as web links. The document is read and laid out off the main
// thread (CommentRenderer); until it is ready for the body's width the body shows its text as
// written, one line per line, and the finished document then takes its place and asks its
// layout for the new height.
class CommentBody : public QWidget
{
    Q_OBJECT

public:
    explicit CommentBody(const QString &text, QWidget *parent = nullptr);

    // The text shown: the body as written, or a body too long to show cut with a note.
    QString text() const { return m_text; }
    // Whether the document for the current width is shown.
    bool isRendered() const;
    // What the body shows: the rendered document's text, or the text as written.
    QString shownText() const;
    // The document shown, if any.
    const QTextDocument *document() const { return m_document.get(); }
    QString selectedText() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // A link was clicked (its address as written).
    void linkActivated(const QString &link);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    std::shared_ptr<QTextDocument> documentAt(int width) const;
    void adoptDocument();
    int positionAt(QPointF point) const;
    QString anchorAt(QPointF point) const;
    int estimatedHeight() const;

    QString m_text;
    QStringList m_lines;
    std::shared_ptr<QTextDocument> m_document;
    int m_anchor = -1;
    int m_position = -1;
    QString m_pressedLink;
};

// The view of a comment body: inline markdown, selectable, wrapping, links opened only as web
// links, rendered off the main thread (CommentBody).
CommentBody *makeCommentBody(const QString &markdown, QWidget *parent);
