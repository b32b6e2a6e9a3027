/*
 * Checks how items are put back into a saved order of ids. FocusOrder::sort asks a callback for
 * the ids of an item and ranks the item by the earliest of them in the saved list. Items without a
 * saved id come first, and ties keep their input order.
 */
#include "focusorder.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// An item is named by its first id and may stand under several.
using Item = QStringList;

QStringList names(const QList<Item> &items)
{
    QStringList out;
    // An item may have no ids at all, and first() must not be called on an empty list, so such an
    // item shows as "-".
    for (const Item &item : items)
        out.append(item.isEmpty() ? u"-"_s : item.first());
    return out;
}

struct OrderCase
{
    const char *name;
    QList<Item> items;
    QStringList saved;
    QStringList order;
};

// Names the case in test output.
void PrintTo(const OrderCase &c, std::ostream *os)
{
    *os << c.name;
}

class FocusOrderTest : public ::testing::TestWithParam<OrderCase>
{
};

TEST_P(FocusOrderTest, PutsItemsIntoTheSavedOrder)
{
    int calls = 0;
    const QList<Item> sorted = FocusOrder::sort(GetParam().items, GetParam().saved, [&](const Item &item) {
        ++calls;
        return item;
    });
    EXPECT_EQ(names(sorted), GetParam().order);
    // The ids are fetched once per item rather than once per comparison, and not at all when there
    // is no saved order to apply.
    EXPECT_EQ(calls, GetParam().saved.isEmpty() ? 0 : GetParam().items.size());
}

// In BestPlaceOfSeveralIds, s2 is found at places 2 and 0 and takes 0, which puts it before s1 at
// place 1. In ARepeatedIdKeepsItsFirstPlace, B is saved at 0 and 2 and keeps 0, so it stays ahead
// of A at 1.
INSTANTIATE_TEST_SUITE_P(Cases, FocusOrderTest,
    ::testing::Values(OrderCase { "NoSavedOrder", { { u"b"_s }, { u"a"_s } }, {}, { u"b"_s, u"a"_s } },
        OrderCase { "NoItems", {}, { u"a"_s }, {} },
        OrderCase { "UnknownItemsComeFirst", { { u"a"_s }, { u"x"_s }, { u"b"_s }, {}, { u"y"_s } }, { u"b"_s, u"a"_s },
            { u"x"_s, u"-"_s, u"y"_s, u"b"_s, u"a"_s } },
        OrderCase { "BestPlaceOfSeveralIds", { { u"s1"_s, u"p3"_s }, { u"s2"_s, u"p9"_s, u"p1"_s } },
            { u"p1"_s, u"p3"_s, u"p9"_s }, { u"s2"_s, u"s1"_s } },
        OrderCase { "ARepeatedIdKeepsItsFirstPlace", { { u"A"_s }, { u"B"_s } }, { u"B"_s, u"A"_s, u"B"_s },
            { u"B"_s, u"A"_s } },
        OrderCase { "EqualRanksKeepTheirOrder", { { u"x"_s, u"shared"_s }, { u"y"_s, u"shared"_s }, { u"z"_s } },
            { u"z"_s, u"shared"_s }, { u"z"_s, u"x"_s, u"y"_s } },
        OrderCase { "SavedIdsOfNoItemChangeNothing", { { u"b"_s }, { u"a"_s } }, { u"gone"_s, u"a"_s, u"b"_s },
            { u"a"_s, u"b"_s } },
        OrderCase {
            "DuplicatesStay", { { u"a"_s }, { u"b"_s }, { u"a"_s } }, { u"b"_s, u"a"_s }, { u"b"_s, u"a"_s, u"a"_s } }),
    [](const auto &info) { return std::string(info.param.name); });

}
