#include "discard.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A list rebuilt from one of its own rows' buttons: the old rows are gone from sight and from
// the list's children before the new ones are added, and are deleted only once the click is
// handled.
TEST(Discard, TakesOldRowsAwayAtOnceAndDeletesThemAfterTheirOwnEvents)
{
    QWidget list;
    auto *rows = new QVBoxLayout(&list);
    QList<QPointer<QWidget>> old;
    int built = 0;
    std::function<void()> rebuild = [&] {
        Discard::layoutItems(rows);
        EXPECT_TRUE(list.findChildren<QLabel *>().isEmpty());
        ++built;
        old.clear();
        for (int i = 0; i < 3; ++i) {
            auto *row = new QHBoxLayout;
            auto *label = new QLabel(QStringLiteral("row %1").arg(i), &list);
            auto *button = new QPushButton(QStringLiteral("Rebuild"), &list);
            QObject::connect(button, &QPushButton::clicked, &list, [&] { rebuild(); });
            row->addWidget(label);
            row->addWidget(button);
            rows->addLayout(row);
            old << label << button;
        }
    };
    rebuild();
    list.show();
    const QList<QPointer<QWidget>> first = old;
    qobject_cast<QPushButton *>(first[1].data())->click();

    EXPECT_EQ(built, 2);
    EXPECT_EQ(list.findChildren<QLabel *>().size(), 3);
    EXPECT_EQ(rows->count(), 3);
    for (const QPointer<QWidget> &widget : first) {
        ASSERT_FALSE(widget.isNull());
        EXPECT_FALSE(widget->isVisible());
        EXPECT_EQ(widget->parent(), nullptr);
    }
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QPointer<QWidget> &widget : first)
        EXPECT_TRUE(widget.isNull());
    for (const QPointer<QWidget> &widget : old)
        EXPECT_TRUE(!widget.isNull() && widget->isVisible());
}

TEST(Discard, LetsNullBe)
{
    Discard::widget(nullptr);
}

}
