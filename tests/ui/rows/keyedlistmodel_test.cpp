/*
 * Checks how a list model keyed by string moves from one list to the next. A small model shows
 * space-separated keys; the parameterised cases replace one list with another and watch for resets
 * and for a persistent index that should follow its line. A separate test covers a line whose key
 * stays while its value changes.
 */
#include "keyedlistmodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

struct Line
{
    QString key;
    int value = 0;

    // Compares key and value, so a kept key with a new value makes a different line.
    bool operator==(const Line &) const = default;
};

class Lines : public KeyedListModel<Line>
{
public:
    // Shows lines of the keys, each with its value from `values` (0 when absent).
    void show(const QString &keys, const QHash<QString, int> &values = {})
    {
        // Lines are allocated anew on each call, so an unchanged line cannot be recognised by its
        // pointer.
        Items fresh;
        for (const QString &key : keys.split(u' ', Qt::SkipEmptyParts))
            fresh.append(std::make_shared<const Line>(Line { key, values.value(key) }));
        apply(std::move(fresh));
    }

    QString keys() const
    {
        QStringList shown;
        for (const Line &line : items())
            shown.append(line.key);
        return shown.join(u' ');
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        return index.isValid() && role == Qt::DisplayRole ? QVariant(item(index.row()).key) : QVariant();
    }
};

struct Change
{
    const char *name;
    QString before;
    QString after;
    // Whether the lines that stay are followed one by one (else the model is reset).
    bool followed;
};

class KeyedChanges : public ::testing::TestWithParam<Change>
{
};

TEST_P(KeyedChanges, ShowTheFreshListAndKeepTheLinesThatStay)
{
    Lines lines;
    // Checks the model's signals and indexes throughout the change and aborts on the first
    // inconsistency.
    QAbstractItemModelTester tester(&lines, QAbstractItemModelTester::FailureReportingMode::Fatal);
    lines.show(GetParam().before);
    const QString kept = GetParam().before.section(u' ', 0, 0);
    const QPersistentModelIndex first(lines.index(0));
    // Created after the first list is shown, so it counts only resets from the second.
    QSignalSpy resets(&lines, &QAbstractItemModel::modelReset);
    lines.show(GetParam().after);
    EXPECT_EQ(lines.keys(), GetParam().after.split(u' ', Qt::SkipEmptyParts).join(u' '));
    EXPECT_EQ(resets.size(), GetParam().followed ? 0 : 1);
    // Skipped when the first key disappears, as in "Everything". In "Moved", a goes from row 0 to
    // row 2 and the index must follow.
    if (GetParam().followed && GetParam().after.split(u' ').contains(kept)) {
        ASSERT_TRUE(first.isValid()) << "a line that stays keeps its index";
        EXPECT_EQ(lines.item(first.row()).key, kept);
    }
}

// A key that repeats, before or after, cannot identify one line, so those cases expect a single
// reset.
const Change changes[] = {
    { "Same", QStringLiteral("a b c"), QStringLiteral("a b c"), true },
    { "Inserted", QStringLiteral("a c"), QStringLiteral("x a b c y"), true },
    { "Removed", QStringLiteral("a b c d"), QStringLiteral("a d"), true },
    { "Moved", QStringLiteral("a b c d"), QStringLiteral("d b a c"), true },
    { "Everything", QStringLiteral("a b c"), QStringLiteral("c x b"), true },
    { "Emptied", QStringLiteral("a b"), QString(), true },
    { "RepeatedKeys", QStringLiteral("a s b s"), QStringLiteral("a s b"), false },
    { "RepeatedKeysAfter", QStringLiteral("a b"), QStringLiteral("b a b"), false },
};

INSTANTIATE_TEST_SUITE_P(Cases, KeyedChanges, ::testing::ValuesIn(changes),
    [](const ::testing::TestParamInfo<Change> &info) { return std::string(info.param.name); });

TEST(KeyedListModel, ReportsAChangedLineOfAKeptKey)
{
    Lines lines;
    lines.show(QStringLiteral("a b c"));
    QSignalSpy changed(&lines, &QAbstractItemModel::dataChanged);
    lines.show(QStringLiteral("a b c"), { { QStringLiteral("b"), 7 } });
    // One signal whose first and last row are both 1: a and c are not reported.
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first().at(0).toModelIndex().row(), 1);
    EXPECT_EQ(changed.first().at(1).toModelIndex().row(), 1);
    EXPECT_EQ(lines.item(1).value, 7);
}

}
