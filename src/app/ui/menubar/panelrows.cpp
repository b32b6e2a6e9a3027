#include "panelrows.h"

#include "appmodel.h"
#include "palette.h"
#include "statuspill.h"
#include "symbols.h"
#include "textstyle.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>

namespace {

// A compact pull-request row drawn in one go: the check glyph, the title on one line and,
// under it, the repository, number and (where the section shows it) the author.
class CompactRow : public QWidget
{
public:
    CompactRow(PullRequest pr, bool showAuthor, int indent, QWidget *parent)
        : QWidget(parent)
        , m_pr(std::move(pr))
        , m_showAuthor(showAuthor)
        , m_indent(indent)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAccessibleName(m_pr.title);
    }

    QSize sizeHint() const override { return { 380, 32 }; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const int left = m_indent;
        CIGlyph::paint(&painter, QRectF(left, 2, 14, 14), m_pr.checks.state, 12);
        const int textLeft = left + 20;
        const int textWidth = std::max(0, width() - textLeft);
        const QFont title = TextStyle::font(TextStyle::Style::body);
        painter.setFont(title);
        painter.setPen(Palette::primary());
        const QFontMetrics titleMetrics(title);
        painter.drawText(QRect(textLeft, 0, textWidth, 17), Qt::AlignLeft | Qt::AlignVCenter,
            titleMetrics.elidedText(m_pr.title, Qt::ElideRight, textWidth));
        const QFont caption = TextStyle::font(TextStyle::Style::caption);
        painter.setFont(caption);
        painter.setPen(Palette::secondary());
        QString detail = m_pr.name() + QStringLiteral(" #") + QString::number(m_pr.number);
        if (m_showAuthor)
            detail += QStringLiteral(" · ") + m_pr.author;
        painter.drawText(QRect(textLeft, 18, textWidth, 14), Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(caption).elidedText(detail, Qt::ElideRight, textWidth));
    }

private:
    PullRequest m_pr;
    bool m_showAuthor;
    int m_indent;
};

// The stack's symbol, title and size.
class CompactStackHeader : public QWidget
{
public:
    CompactStackHeader(PRStack stack, QWidget *parent)
        : QWidget(parent)
        , m_stack(std::move(stack))
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override { return { 380, 18 }; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Symbols::paint(&painter, QRectF(0, 2, 14, 14), QStringLiteral("square.stack.3d.up"), Palette::secondary());
        const QFont font = TextStyle::font(TextStyle::Style::caption, QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(Palette::secondary());
        const QString text = m_stack.title() + QStringLiteral(" · ") + QString::number(m_stack.entries.size())
            + QStringLiteral(" PRs");
        const int width = std::max(0, this->width() - 20);
        painter.drawText(QRect(20, 0, width, height()), Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(font).elidedText(text, Qt::ElideRight, width));
    }

private:
    PRStack m_stack;
};

}

namespace PanelRows {

QWidget *prRow(AppModel *, const PullRequest &pr, bool showAuthor, QWidget *parent)
{
    return new CompactRow(pr, showAuthor, 0, parent);
}

QWidget *stackEntryRow(AppModel *, const PRStack &, const PRStack::Entry &entry, bool showAuthor, QWidget *parent)
{
    return new CompactRow(entry.pr, showAuthor, 12 + int(entry.depth) * 12, parent);
}

QWidget *stackHeader(AppModel *, const PRStack &stack, QWidget *parent)
{
    return new CompactStackHeader(stack, parent);
}

void fillMenu(QMenu *menu, AppModel *model, const PullRequest &pr)
{
    const QPointer<AppModel> alive(model);
    menu->addAction(QStringLiteral("Copy Link"), menu, [pr] { QApplication::clipboard()->setText(pr.url.toString()); });
    menu->addAction(QStringLiteral("Copy Branch Name"), menu, [pr] { QApplication::clipboard()->setText(pr.headRef); });
    menu->addSeparator();
    const bool pinned = model->pinned().contains(pr.id);
    menu->addAction(Symbols::tinted(pinned ? QStringLiteral("pin.slash") : QStringLiteral("pin"), Palette::primary()),
        pinned ? QStringLiteral("Unpin") : QStringLiteral("Pin"), menu, [alive, pr, pinned] {
            if (alive)
                alive->setPinned({ pr.id }, !pinned);
        });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Close PR…"), menu, [alive, pr] {
        QMessageBox confirm(QMessageBox::Question, QStringLiteral("Close PR"),
            QStringLiteral("Close ") + pr.name() + QStringLiteral(" #") + QString::number(pr.number)
                + QStringLiteral("?"),
            QMessageBox::Yes | QMessageBox::Cancel);
        confirm.setTextFormat(Qt::PlainText);
        if (confirm.exec() == QMessageBox::Yes && alive)
            alive->close({ pr });
    });
}

}
