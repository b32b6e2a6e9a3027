#include "prheaderview.h"
#include "statustile.h"
#include "uitest.h"

#include <QTest>

// Allocations that Qt and the system libraries keep for the life of the process.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libdbus-1\nleak:libglib-2.0\n";
}

namespace {

class StatusRowLeakTest : public UiTest
{
};

// Every rebuild of the status row replaces a row in the header's layout; the process's leak
// check at exit finds any layout item or row left behind.
TEST_F(StatusRowLeakTest, RebuildingTheStatusRowLeavesNothingBehind)
{
    github.setDashboard(QStringLiteral("me"), { minePR(QStringLiteral("M"), 7) }, {});
    startedModel();
    const PullRequest shown = pr(QStringLiteral("M"));
    auto view = std::make_unique<PRHeaderView>(model.get(), shown, model->detail(shown));
    view->show();
    for (CheckState state : { CheckState::failure, CheckState::success, CheckState::pending, CheckState::failure }) {
        model->detail(shown)->setChecks(CheckSummary { state, { CheckRun { QStringLiteral("lint"), state, {} } } });
        QTest::qWait(0);
    }
    EXPECT_EQ(view->checksTile()->info().text, QStringLiteral("1 failing"));
    view.reset();
    QTest::qWait(0);
}

}
