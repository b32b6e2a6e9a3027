/*
 * Drives the settings widgets against a model and checks that an edit reaches the model, the
 * stored settings and other views on the same model. Many tests build two views, act on the first
 * and read the second, so the only path between them is the model. AppSettings objects are made
 * afresh to read what was stored, and values that must be there from the start are stored before
 * the model is made. The later tests go further, through a refresh or a lookup against fake
 * servers and the teardown of windows when the model goes.
 */
#include "entrylist.h"
#include "entryrow.h"
#include "generalsettings.h"
#include "linearsettings.h"
#include "menubarpanel.h"
#include "panelwindows.h"
#include "repofiltereditor.h"
#include "reviewergroupform.h"
#include "reviewergroupssettings.h"
#include "settingswindow.h"
#include "tonelabel.h"
#include "uitest.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Returns the entries in the order findChildren meets them, not by position on screen. Visibility
// is asked relative to the editor, so this works on an editor that was never shown and still
// leaves out rows that are hidden inside it.
QStringList rowTexts(const QWidget *editor)
{
    QStringList texts;
    for (const EntryRow *row : editor->findChildren<EntryRow *>()) {
        if (row->isVisibleTo(editor))
            texts.append(row->text());
    }
    return texts;
}

// Sends real key events, which insert at the cursor and make the field emit textEdited.
// QLineEdit::setText emits only textChanged, so code that listens for user edits would not notice
// it.
void type(QLineEdit *field, const QString &text)
{
    field->setFocus();
    QTest::keyClicks(field, text);
}

class SettingsTest : public UiTest
{
protected:
    // The filter lives in the stored settings, so it is emptied before each test for the
    // repository rows and suggestions to start from a known state.
    void SetUp() override { AppSettings().setRepos({}); }
};

TEST_F(SettingsTest, TheAgentPickerSetsTheAgentAndEveryViewFollows)
{
    AppModel &model = makeModel();
    GeneralSettings first(&model);
    GeneralSettings second(&model);
    // Changing the index from code does not emit activated, which QComboBox keeps for a choice by
    // the user. The next line therefore emits it by hand to stand for that choice.
    first.agentPicker()->setCurrentIndex(1);
    Q_EMIT first.agentPicker()->activated(1);

    EXPECT_EQ(model.harness(), Harness::claudeCode);
    EXPECT_EQ(AppSettings().harness(), Harness::claudeCode);
    EXPECT_EQ(second.agentPicker()->currentText(), QStringLiteral("Claude Code"));
    EXPECT_TRUE(
        second.agentCaptionLabel()->text().contains(u"claude.ai/code session linked from the PR's description"));
    EXPECT_EQ(second.destinations()->button(int(CommentDestination::agentForMine))->text(),
        QStringLiteral("Claude Code for my PRs, GitHub for others"));
    EXPECT_EQ(second.destinations()->button(int(CommentDestination::agent))->text(), QStringLiteral("Claude Code"));
    EXPECT_TRUE(second.destinationCaptionLabel()->text().startsWith(u"Comments sent to Claude Code are not posted"));
    // The stored destination stays as it was.
    EXPECT_EQ(AppSettings().commentDestination(), CommentDestination::github);
}

TEST_F(SettingsTest, TheDestinationIsStoredAtOnceAndFollowedLive)
{
    // Stored before the model exists, so the checked button below shows that the value was read
    // back from the settings and not passed along by a click.
    AppSettings().setCommentDestination(CommentDestination::agent);
    AppModel &model = makeModel();
    GeneralSettings first(&model);
    GeneralSettings second(&model);
    EXPECT_TRUE(first.destinations()->button(int(CommentDestination::agent))->isChecked());

    first.destinations()->button(int(CommentDestination::agentForMine))->click();
    EXPECT_EQ(AppSettings().commentDestination(), CommentDestination::agentForMine);
    EXPECT_TRUE(second.destinations()->button(int(CommentDestination::agentForMine))->isChecked());
}

TEST_F(SettingsTest, AnUnknownDestinationReadsAsGitHub)
{
    // The setter takes only the enum, so a value outside it has to be written as a raw string,
    // straight into QSettings.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Nimbrel"), QStringLiteral("Nimbrel"))
        .setValue(QStringLiteral("commentDestination"), QStringLiteral("carrier-pigeon"));
    AppModel &model = makeModel();
    GeneralSettings view(&model);
    EXPECT_TRUE(view.destinations()->button(int(CommentDestination::github))->isChecked());
}

TEST_F(SettingsTest, TheRepositoryFilterIsRewrittenWholeAndFollowedLive)
{
    AppModel &model = makeModel();
    // The text carries stray spaces and a blank line on purpose: the rows come out trimmed, and
    // the blank line makes no row, leaving two.
    model.settings()->setRepos(QStringLiteral("  acme \n\nacme/web"));
    RepoFilterEditor first(&model);
    RepoFilterEditor second(&model);
    EXPECT_EQ(rowTexts(&first), (QStringList { QStringLiteral("acme"), QStringLiteral("acme/web") }));
    EXPECT_TRUE(first.findChild<QLabel *>(QStringLiteral("symbol:building.2")));
    EXPECT_TRUE(first.findChild<QLabel *>(QStringLiteral("symbol:book.closed")));

    type(first.addRow()->field(), QStringLiteral("  x\t"));
    QTest::keyClick(first.addRow()->field(), Qt::Key_Return);
    // Adding one entry writes the whole filter anew from its parsed entries, so the spaces and the
    // blank line of the earlier text are gone too, and the typed entry is trimmed to "x".
    EXPECT_EQ(model.settings()->repos(), QStringLiteral("acme\nacme/web\nx"));
    EXPECT_TRUE(first.addRow()->field()->text().isEmpty());
    EXPECT_EQ(
        rowTexts(&second), (QStringList { QStringLiteral("acme"), QStringLiteral("acme/web"), QStringLiteral("x") }));

    // Blank input does nothing and keeps the field; case counts when comparing.
    first.addRow()->field()->setText(QStringLiteral("   "));
    EXPECT_FALSE(first.addRow()->button()->isEnabled());
    QTest::keyClick(first.addRow()->field(), Qt::Key_Return);
    EXPECT_EQ(first.addRow()->field()->text(), QStringLiteral("   "));
    first.addRow()->field()->setText(QStringLiteral("Acme/Web"));
    first.add();
    EXPECT_EQ(model.settings()->repos(), QStringLiteral("acme\nacme/web\nx\nAcme/Web"));

    // Removing goes by text and takes out each match: "x\ny\nx" without "x" leaves just "y".
    model.settings()->setRepos(QStringLiteral("x\ny\nx"));
    second.remove(QStringLiteral("x"));
    EXPECT_EQ(model.settings()->repos(), QStringLiteral("y"));
    model.settings()->setRepos({});
    EXPECT_TRUE(rowTexts(&first).isEmpty());
}

TEST_F(SettingsTest, AFilterChangeWhileShownRefreshesAndSuggestionsComeFromTheDashboard)
{
    AppModel &model = sampleModel();
    GeneralSettings settings(&model);
    settings.show();
    RepoFilterEditor *editor = settings.repositories();
    const QStringList suggestions = editor->suggestions();
    ASSERT_FALSE(suggestions.isEmpty());
    EXPECT_TRUE(std::is_sorted(suggestions.cbegin(), suggestions.cend()));
    EXPECT_FALSE(editor->suggestionButton()->isHidden());
    // The menu arrow has room of its own beside the text.
    QPushButton *suggest = editor->suggestionButton();
    EXPECT_GE(suggest->sizeHint().width(),
        suggest->fontMetrics().horizontalAdvance(suggest->text())
            + suggest->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, suggest) + 8);

    // Counted before the click, so that the wait below can tell a new search from those the
    // dashboard has already made.
    const qsizetype searched = github.searchCount();
    editor->suggestionButton()->menu()->actions().first()->trigger();
    EXPECT_EQ(model.settings()->repos(), suggestions.first());
    EXPECT_FALSE(editor->suggestions().contains(suggestions.first()));
    // Both conditions are needed. A model that has not begun its refresh is also not refreshing,
    // so the second alone could pass too early, while the first alone could leave the refresh
    // running into the next step.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return github.searchCount() > searched && !model.isRefreshing(); }));

    // Adding what is listed writes nothing new and starts no refresh.
    const qsizetype after = github.searchCount();
    editor->addRow()->field()->setText(suggestions.first());
    editor->add();
    // Lets pending events run once, so a refresh that was merely queued would get its chance to
    // start before the counts are compared.
    QTest::qWait(0);
    EXPECT_EQ(github.searchCount(), after);
    EXPECT_FALSE(model.isRefreshing());
}

TEST_F(SettingsTest, TheSettingsWindowIsRaisedNotDoubled)
{
    AppModel &model = makeModel();
    SettingsWindow window(&model);
    window.showAndRaise();
    window.showAndRaise();
    EXPECT_TRUE(window.isVisible());
    ASSERT_EQ(window.tabs()->count(), 2);
    EXPECT_EQ(window.tabs()->tabText(0), QStringLiteral("General"));
    EXPECT_EQ(window.tabs()->tabText(1), QStringLiteral("Reviewers"));
    EXPECT_EQ(window.width(), 520);
    // The width goes with the tab, so a change of tab alone must resize the open window.
    window.tabs()->setCurrentIndex(1);
    EXPECT_EQ(window.width(), 680);
}

// The General tab's window is as tall as its wrapped rows, so its last caption shows whole,
// and it opens inside the screen's free area.
TEST_F(SettingsTest, TheGeneralTabFitsItsContentAndOpensOnScreen)
{
    AppModel &model = makeModel();
    // With Linear on, the key field shows as well, which makes the tab taller and the fit harder.
    model.setLinearEnabled(true);
    SettingsWindow window(&model);
    window.showAndRaise();
    const QRect area = window.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(window.frameGeometry()))
        << window.frameGeometry().x() << ',' << window.frameGeometry().y();
    auto *scroll = qobject_cast<QScrollArea *>(window.tabs()->widget(0));
    ASSERT_NE(scroll, nullptr);
    GeneralSettings *general = window.general();
    // The captions wrap, so the height needed depends on the width the tab really got. A plain
    // size hint would not answer for that width.
    const int needed = general->heightForWidth(general->width());
    EXPECT_GE(general->height(), needed);
    // What the viewport does not show, the scroll bar reaches.
    EXPECT_GE(scroll->viewport()->height() + scroll->verticalScrollBar()->maximum(), needed);
    // A scroll bar is allowed on a low screen. Only if the content, the tab bar and 80 more pixels
    // fit must there be nothing to scroll: with 700 needed and a bar of 30, that is from a free
    // height of 810 upwards.
    if (needed + window.tabs()->tabBar()->height() + 80 <= area.height()) {
        EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
    }
    const QList<ToneLabel *> captions = general->findChildren<ToneLabel *>();
    ASSERT_FALSE(captions.isEmpty());
    for (const ToneLabel *caption : captions) {
        // Hidden captions are not laid out to their text, so their height says nothing; empty ones
        // have nothing to cut off.
        if (caption->isVisibleTo(general) && !caption->text().isEmpty()) {
            EXPECT_GE(caption->height(), caption->heightForWidth(caption->width())) << qPrintable(caption->text());
        }
    }
}

TEST_F(SettingsTest, TheLinearSwitchIsStoredAndFollowed)
{
    AppModel &model = makeModel();
    LinearSettings first(&model);
    LinearSettings second(&model);
    first.show();
    EXPECT_FALSE(first.keyField()->isVisible());
    first.toggle()->click();
    EXPECT_TRUE(model.linearEnabled());
    EXPECT_TRUE(AppSettings().linearEnabled());
    // The second view is never shown, so its switch is checked by state. The visibility checks use
    // the first view, since isVisible is false for a child of a window that is not shown.
    EXPECT_TRUE(second.toggle()->isChecked());
    EXPECT_TRUE(first.keyField()->isVisible());
    EXPECT_EQ(first.keyField()->echoMode(), QLineEdit::Password);
}

// Reviewer groups.

ReviewerGroupForm *formOf(ReviewerGroupsSettings &tab)
{
    return tab.form();
}

TEST_F(SettingsTest, WithoutGroupsAddGroupMakesTheFirst)
{
    AppModel &model = makeModel();
    ReviewerGroupsSettings tab(&model);
    tab.show();
    EXPECT_EQ(tab.placeholderTitle()->text(), QStringLiteral("No Reviewer Groups"));
    EXPECT_TRUE(tab.placeholderAddButton()->isVisible());
    EXPECT_FALSE(tab.removeButton()->isEnabled());

    tab.placeholderAddButton()->click();
    ASSERT_EQ(model.reviewerGroups().size(), 1);
    // The name is the first free number, which without other groups is 1.
    EXPECT_EQ(model.reviewerGroups().first().name, QStringLiteral("Reviewers 1"));
    EXPECT_EQ(tab.selection(), model.reviewerGroups().first().id);
    ASSERT_TRUE(formOf(tab));
    EXPECT_EQ(formOf(tab)->nameField()->text(), QStringLiteral("Reviewers 1"));
    // The new group must be in the stored settings at once, equal to the model's, without a
    // separate save.
    EXPECT_EQ(AppSettings().reviewerGroups(), model.reviewerGroups());
}

// One deletion: how many groups there are, which one is selected and deleted, and which is
// selected afterwards. Both indexes count in the list as it was before the deletion; no expected
// index means that nothing stays selected.
struct DeleteCase
{
    const char *name;
    int selected;
    int groups;
    std::optional<int> expected; // index among the original groups
};

// Adds the parameter to the existing fixture through WithParamInterface. TestWithParam would bring
// in a second ::testing::Test base beside the one SettingsTest already has.
class GroupDeletion : public SettingsTest, public ::testing::WithParamInterface<DeleteCase>
{
};

TEST_P(GroupDeletion, SelectsTheGroupThatTookItsPlace)
{
    AppModel &model = makeModel();
    QList<ReviewerGroup> groups;
    for (int i = 0; i < GetParam().groups; ++i)
        groups.append(ReviewerGroup::make(QStringLiteral("G") + QString::number(i), {}, {}, false));
    model.setReviewerGroups(groups);
    ReviewerGroupsSettings tab(&model);
    tab.show();
    EXPECT_EQ(tab.selection(), groups.first().id); // opening selects the first
    tab.select(groups[GetParam().selected].id);
    tab.list()->setFocus();
    QTest::keyClick(tab.list(), Qt::Key_Delete);
    EXPECT_EQ(model.reviewerGroups().size(), GetParam().groups - 1);
    // The local list still holds all the groups, so the index is turned into an id there. In the
    // model the positions have moved: after G1 of three is deleted, G2 is groups[2] here but
    // stands at index 1 there.
    const std::optional<QUuid> expected
        = GetParam().expected ? std::optional(groups[*GetParam().expected].id) : std::nullopt;
    EXPECT_EQ(tab.selection(), expected);
    if (model.reviewerGroups().isEmpty()) {
        EXPECT_EQ(tab.placeholderTitle()->text(), QStringLiteral("No Reviewer Groups"));
    }
}

// The group after the deleted one moves up and is selected (G1 deleted, G2 selected). At the end
// of the list there is none after it, so the selection falls back to the one before (G2 deleted,
// G1 selected).
const DeleteCase deleteCases[] = {
    { "MiddleOfThree", 1, 3, 2 },
    { "LastOfThree", 2, 3, 1 },
    { "Only", 0, 1, std::nullopt },
};

// The name becomes part of the test's name, where GoogleTest accepts only letters, digits and
// underscores, with no two alike in a suite.
INSTANTIATE_TEST_SUITE_P(Cases, GroupDeletion, ::testing::ValuesIn(deleteCases),
    [](const ::testing::TestParamInfo<DeleteCase> &info) { return std::string(info.param.name); });

TEST_F(SettingsTest, TheDeleteKeyWithNothingSelectedDoesNothing)
{
    AppModel &model = makeModel();
    model.setReviewerGroups({ ReviewerGroup::make(QStringLiteral("A"), {}, {}, false) });
    ReviewerGroupsSettings tab(&model);
    // Opening the tab selects the first group, so the selection has to be cleared explicitly to
    // reach this state.
    tab.select(std::nullopt);
    tab.remove();
    EXPECT_EQ(model.reviewerGroups().size(), 1);
    // The title tells the two empty states apart: groups exist here, so it does not say that there
    // are none, and the button for making the first one stays hidden.
    EXPECT_EQ(tab.placeholderTitle()->text(), QStringLiteral("No Group Selected"));
    EXPECT_FALSE(tab.placeholderAddButton()->isVisibleTo(&tab));
}

// Reads the text from the row's own widget, where the label is found by its object name. The row
// must exist, since neither the widget nor the label is checked for null.
QString countText(ReviewerGroupsSettings &tab, int row)
{
    QWidget *widget = tab.list()->itemWidget(tab.list()->item(row));
    return widget->findChild<QLabel *>(QStringLiteral("count"))->text();
}

TEST_F(SettingsTest, TheFormWritesEveryChangeIntoTheModel)
{
    AppModel &model = makeModel();
    model.setReviewerGroups({ ReviewerGroup::make(QStringLiteral("Team"), {}, {}, false) });
    ReviewerGroupsSettings tab(&model);
    ReviewerGroupsSettings other(&model);
    tab.show();
    ReviewerGroupForm *form = formOf(tab);
    ASSERT_TRUE(form);
    EXPECT_EQ(countText(tab, 0), QStringLiteral("No reviewers"));

    // The cursor stands at the end of the filled field, so the typed character is appended: "Team"
    // becomes "Team!". The check on the other tab then shows that its row follows each edit, with
    // no Return or change of focus.
    type(form->nameField(), QStringLiteral("!"));
    EXPECT_EQ(model.reviewerGroups().first().name, QStringLiteral("Team!"));
    EXPECT_EQ(other.list()->itemWidget(other.list()->item(0))->findChild<QLabel *>(QStringLiteral("name"))->text(),
        QStringLiteral("Team!"));

    // One entry can add several reviewers. It is split at the comma and the spaces, the double
    // space gives no empty piece, and the @ is dropped from either end of a name.
    type(form->reviewers()->addRow()->field(), QStringLiteral("@alice, bob  carol@"));
    QTest::keyClick(form->reviewers()->addRow()->field(), Qt::Key_Return);
    EXPECT_EQ(model.reviewerGroups().first().reviewers,
        (QStringList { QStringLiteral("alice"), QStringLiteral("bob"), QStringLiteral("carol") }));
    EXPECT_TRUE(form->reviewers()->addRow()->field()->text().isEmpty());
    EXPECT_EQ(countText(tab, 0), QStringLiteral("3 reviewers"));
    // Going from three to one also covers the singular, "1 reviewer".
    form->reviewers()->remove(QStringLiteral("bob"));
    form->reviewers()->remove(QStringLiteral("carol"));
    EXPECT_EQ(countText(tab, 0), QStringLiteral("1 reviewer"));

    EXPECT_EQ(form->repositoriesFooter()->text(), QStringLiteral("Applies to every repository."));
    form->repositories()->addRow()->field()->setText(QStringLiteral("acme/web"));
    form->repositories()->addRow()->button()->click();
    EXPECT_EQ(model.reviewerGroups().first().repos, QStringList { QStringLiteral("acme/web") });
    EXPECT_EQ(
        form->repositoriesFooter()->text(), QStringLiteral("Applies only to these repositories and organizations."));

    form->autoRequestBox()->click();
    EXPECT_TRUE(model.reviewerGroups().first().autoRequest);
    EXPECT_TRUE(AppSettings().reviewerGroups().first().autoRequest);
}

TEST_F(SettingsTest, TheFormOwnsItsNameLabel)
{
    AppModel &model = makeModel();
    // Counts over all widgets of the application, including those without a parent, so a label
    // that the form made but did not own would still be found.
    const auto nameLabels = [] {
        int count = 0;
        for (QWidget *widget : QApplication::allWidgets()) {
            const auto *label = qobject_cast<QLabel *>(widget);
            count += label && label->text() == QStringLiteral("Name") ? 1 : 0;
        }
        return count;
    };
    // Other widgets may have such a label too, so the test compares two counts and expects no
    // fixed number.
    const int before = nameLabels();
    {
        ReviewerGroupForm form(&model, ReviewerGroup::make(QStringLiteral("Team"), {}, {}, false));
        bool owned = false;
        for (const QLabel *label : form.findChildren<QLabel *>())
            owned = owned || label->text() == QStringLiteral("Name");
        // Proves that the form has the label at all; without it the counts would also agree if no
        // label were ever made.
        EXPECT_TRUE(owned);
    }
    // The form went out of scope with the block above. A label outside its child tree would have
    // survived it and made this count one higher.
    EXPECT_EQ(nameLabels(), before);
}

TEST_F(SettingsTest, AnEditNeverWritesBackAGroupTheModelChangedOrDropped)
{
    AppModel &model = makeModel();
    const ReviewerGroup group = ReviewerGroup::make(QStringLiteral("Team"), { QStringLiteral("alice") }, {}, false);
    model.setReviewerGroups({ group });
    ReviewerGroupsSettings tab(&model);
    tab.show();
    ReviewerGroupForm *form = formOf(tab);
    ASSERT_TRUE(form);

    // The model changes the group under the open form: the next edit keeps that change.
    ReviewerGroup changed = group;
    // A copy keeps the id, so for the model and the open form this is the same group with other
    // reviewers.
    changed.reviewers = { QStringLiteral("zed") };
    model.setReviewerGroups({ changed });
    // The form was opened when the reviewer was alice. The edit must change the name alone, on top
    // of the model's present group; writing back the form's own copy would undo zed.
    type(form->nameField(), QStringLiteral("s"));
    ASSERT_EQ(model.reviewerGroups().size(), 1);
    EXPECT_EQ(model.reviewerGroups().first().reviewers, QStringList { QStringLiteral("zed") });
    EXPECT_EQ(model.reviewerGroups().first().name, QStringLiteral("Teams"));

    // The model drops the group: edits of the form that was open do not bring it back.
    model.setReviewerGroups({});
    form->nameField()->setText(QStringLiteral("Back"));
    // setText does not emit textEdited, so the signal is sent by hand to make this count as a
    // user's edit. The form has no group left in the model to write to, and must not append one.
    Q_EMIT form->nameField()->textEdited(QStringLiteral("Back"));
    EXPECT_TRUE(model.reviewerGroups().isEmpty());
    EXPECT_EQ(tab.placeholderTitle()->text(), QStringLiteral("No Reviewer Groups"));
}

}

namespace {

TEST_F(SettingsTest, AGroupMadeHereIsRequestedAutomaticallyByTheNextRefresh)
{
    FakePR open = minePR(QStringLiteral("A"), 7);
    // Without reviewers on the pull request, the group's member is still to be requested.
    open.reviewers.clear();
    github.setDashboard(QStringLiteral("me"), { open }, {});
    const QString requestPath = FakeGitHub::pullPath(open, u"/requested_reviewers");
    github.answer("POST", requestPath, TestSupport::FakeReply::json(QByteArray("{}"), 201));
    AppModel &model = startedModel();
    // Starting the model has already loaded the dashboard. No request at this point means that the
    // one found later comes from the group made below.
    ASSERT_TRUE(githubServer.requests("POST", requestPath).isEmpty());

    ReviewerGroupsSettings tab(&model);
    tab.show();
    tab.addButton()->click();
    ReviewerGroupForm *form = tab.form();
    ASSERT_TRUE(form);
    type(form->reviewers()->addRow()->field(), QStringLiteral("alice"));
    QTest::keyClick(form->reviewers()->addRow()->field(), Qt::Key_Return);
    form->autoRequestBox()->click();
    ASSERT_EQ(model.reviewerGroups().size(), 1);
    EXPECT_TRUE(model.reviewerGroups().first().autoRequest);
    // The group lists no repositories, so it applies to every one, and with it to this pull
    // request.
    EXPECT_EQ(model.reviewerGroups(pr(QStringLiteral("A"))).size(), 1);

    TestSupport::runTask(model.refresh());
    const QList<TestSupport::RecordedRequest> sent = githubServer.requests("POST", requestPath);
    // Exactly one request: a second one for the same pull request would fail here as well.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().json().value(u"reviewers").toArray(), QJsonArray { QStringLiteral("alice") });
}

TEST_F(SettingsTest, TheShellOpensOnePanelAndOneSettingsWindow)
{
    AppModel &model = makeModel();
    QList<std::optional<PullRequest>> opened;
    PanelWindows windows(&model, [&](std::optional<PullRequest> pr) { opened.append(pr); });
    windows.showSettings();
    SettingsWindow *window = windows.settings();
    EXPECT_TRUE(window->isVisible());
    windows.showSettings();
    EXPECT_EQ(windows.settings(), window);

    windows.showPanel(QRect());
    // A QPointer turns null when its object is deleted, so it can be asked after the model is
    // gone, where a plain pointer would dangle.
    QPointer<MenuBarPanel> panel = windows.panel();
    EXPECT_TRUE(panel->isVisible());

    const QPointer<SettingsWindow> alive(window);
    // The windows object outlives the model, while the settings window and the panel must be
    // deleted along with it.
    destroyModel();
    EXPECT_FALSE(alive);
    EXPECT_FALSE(panel);
    windows.showSettings(); // the model is gone: nothing happens
    EXPECT_EQ(windows.settings(), nullptr);
}

}

namespace {

TEST_F(SettingsTest, AFailedLinearLookupShowsInRedOnlyWhileLinearIsOn)
{
    FakePR named = reviewPR(QStringLiteral("R"), 1);
    // The title names an issue for Linear to be asked about, and its markup must not be taken for
    // formatting.
    named.title = QStringLiteral("ENG-3 <b>bold</b> title");
    github.setDashboard(QStringLiteral("me"), {}, { named });
    // The lookup fails with status 429 and a message that holds markup, which is what makes the
    // plain-text check on the label below matter.
    linearServer.routeGraphQL(QStringLiteral("Issues"),
        TestSupport::FakeReply::json(QByteArray(R"({"errors":[{"message":"Rate <i>limited</i>"}]})"), 429));
    world->environmentLinearKey = QStringLiteral("lin_env");
    // Switched on before the model starts, so that its first load already includes the lookup.
    AppSettings().setLinearEnabled(true);
    AppModel &model = startedModel();
    LinearSettings view(&model);
    view.show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return model.linearError().has_value(); }));
    EXPECT_TRUE(view.errorLabel()->isVisible());
    EXPECT_EQ(view.errorLabel()->text(), *model.linearError());
    EXPECT_EQ(view.errorLabel()->textFormat(), Qt::PlainText);

    // The error belongs to the lookup, so switching Linear off hides it along with the key field.
    model.setLinearEnabled(false);
    EXPECT_FALSE(view.errorLabel()->isVisible());
    EXPECT_FALSE(view.keyField()->isVisible());
}

}
