/*
 * Checks what the settings, the detail record and the model write to the settings file, what they
 * read back, and when they tell their listeners. Values go in by hand or through the setters, and
 * come out through a new settings object or straight from the file. The setters hand their writes
 * to a writer that finishes later, so a look at the file has to wait for it; the open composer
 * waits a moment longer before it is handed over at all. Two rules run through the tests: an equal
 * value is saved again without a signal, and a stored value that cannot be read is not replaced by
 * an empty one. The last tests cover the parsing, naming and encoding of single values without a
 * model.
 */
#include "modeltest.h"

#include "repofilter.h"
#include "settingswriter.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>

using TestSupport::waitUntil;

// Settings and the detail record, read and written through a real settings file.
class SettingsTest : public ModelTest
{
protected:
    // Writes the settings file by hand, as the INI format stores it.
    void writeFile(const QByteArray &ini)
    {
        // Opening a file for writing does not create its folders. The text has to be on disk
        // before the first settings object reads it, so call this first in a test.
        QDir().mkpath(dir.path() + u"/config/Nimbrel"_qs);
        QFile file(dir.path() + u"/config/Nimbrel/Nimbrel.conf"_qs);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[General]\n" + ini);
    }

    // Waits for the writes handed over, then reads with a new settings object, so the answer is
    // what the file holds. It does not push out a composer that is still waiting its moment.
    static QVariant stored(const QString &key)
    {
        SettingsWriter::waitForWrites();
        return QSettings(u"Nimbrel"_qs, u"Nimbrel"_qs).value(key);
    }
};

TEST_F(SettingsTest, AbsentKeysGiveTheDefaults)
{
    // Nothing has been written in this test's folder, so each answer below is the one for a
    // missing key.
    const AppSettings settings;
    EXPECT_TRUE(settings.pinned().isEmpty());
    EXPECT_TRUE(settings.focusGroups().isEmpty());
    EXPECT_TRUE(settings.reviewerGroups().isEmpty());
    EXPECT_TRUE(settings.autoRequested().isEmpty());
    EXPECT_FALSE(settings.linearEnabled());
    EXPECT_EQ(settings.harness(), Harness::amp);
    EXPECT_TRUE(settings.drafts(u"X"_qs).isEmpty());
    EXPECT_EQ(settings.repos(), QString());
    EXPECT_TRUE(settings.focusOrder(FocusSection::mine).isEmpty());
    EXPECT_EQ(settings.sidebarCollapsed(), QString());
    EXPECT_EQ(settings.menuCollapsed(), QString());
    EXPECT_EQ(settings.commentDestination(), CommentDestination::github);
}

TEST_F(SettingsTest, ValuesAsTheFileHoldsThemAreReadTolerantly)
{
    // In the INI format a lone value is read as a string and one with commas as a list, so a set
    // of one id arrives in another type than a set of two. Both have to be understood. The boolean
    // is text here as well.
    writeFile("pinned=A\n"
              "autoRequested=B, C\n"
              "focusOrder.review=Z\n"
              "harness=codex\n"
              "linear.enabled=true\n"
              "commentDestination=ampForMine\n"
              "repos=acme/app\n");
    const AppSettings settings;
    EXPECT_EQ(settings.pinned(), QSet<QString> { u"A"_qs });
    EXPECT_EQ(settings.autoRequested(), (QSet<QString> { u"B"_qs, u"C"_qs }));
    EXPECT_EQ(settings.focusOrder(FocusSection::review), QStringList { u"Z"_qs });
    EXPECT_EQ(settings.harness(), Harness::codex);
    EXPECT_TRUE(settings.linearEnabled());
    // The stored word differs from the name in the code, and it is the stored word that existing
    // files contain; renaming it would lose the choice.
    EXPECT_EQ(settings.commentDestination(), CommentDestination::agentForMine);
    EXPECT_EQ(settings.repos(), u"acme/app"_qs);
}

TEST_F(SettingsTest, AnAgentOrDestinationOfAnotherSpellingGivesTheDefault)
{
    // Only the exact spelling counts: "Codex" with a capital and the shortened "claude" both fall
    // back to amp.
    const QList<std::pair<QString, Harness>> harnesses {
        { u"claudeCode"_qs, Harness::claudeCode },
        { u"codex"_qs, Harness::codex },
        { u"Codex"_qs, Harness::amp },
        { u"claude"_qs, Harness::amp },
        { u"amp"_qs, Harness::amp },
    };
    for (const auto &[text, harness] : harnesses) {
        QSettings(u"Nimbrel"_qs, u"Nimbrel"_qs).setValue(u"harness"_qs, text);
        EXPECT_EQ(AppSettings().harness(), harness) << text.toStdString();
    }
    QSettings(u"Nimbrel"_qs, u"Nimbrel"_qs).setValue(u"commentDestination"_qs, u"Amp"_qs);
    EXPECT_EQ(AppSettings().commentDestination(), CommentDestination::github);
    // Qt's own conversion takes nearly any text that is not empty as true, so this setting must be
    // read more strictly to give false.
    QSettings(u"Nimbrel"_qs, u"Nimbrel"_qs).setValue(u"linear.enabled"_qs, u"banana"_qs);
    EXPECT_FALSE(AppSettings().linearEnabled());
}

TEST_F(SettingsTest, UnreadableGroupsStartEmptyAndAreNeverOverwrittenWithNothing)
{
    // The second group has no "collapsed" field. One bad entry makes the whole list unreadable, so
    // the sound first group is not shown either.
    const QByteArray oneBad
        = R"([{"id":"6F9619FF-8B86-D011-B42D-00CF4FC964FF","name":"A","prIDs":["X"],"collapsed":false},)"
          R"({"id":"6F9619FF-8B86-D011-B42D-00CF4FC964FE","name":"B","prIDs":["Y"]}])";
    QSettings(u"Nimbrel"_qs, u"Nimbrel"_qs).setValue(u"focusGroups"_qs, oneBad);
    world->token.reset();
    makeModel();
    ASSERT_TRUE(waitUntil([&] { return model->error().has_value(); }));
    EXPECT_TRUE(model->groups().isEmpty());

    model->ungroup({ u"X"_qs }); // writes the empty list: the stored value stays
    EXPECT_EQ(stored(u"focusGroups"_qs).toByteArray(), oneBad);

    // A list with something in it does replace the unreadable value. From then on the stored value
    // can be read, so the empty list written next is saved as "[]".
    model->group({ u"Q"_qs });
    EXPECT_EQ(AppSettings().focusGroups(), model->groups());
    model->ungroup({ u"Q"_qs });
    EXPECT_EQ(stored(u"focusGroups"_qs).toByteArray(), "[]");
}

TEST_F(SettingsTest, DraftsAreSavedOnEveryChangeAndUnreadableOnesStay)
{
    // An id that is a number, not a string, makes these drafts unreadable.
    QSettings(u"Nimbrel"_qs, u"Nimbrel"_qs).setValue(u"drafts.BAD"_qs, QByteArray("[{\"id\":1}]"));
    AppSettings settings;
    PRDetail unreadable(u"BAD"_qs, &settings);
    EXPECT_TRUE(unreadable.drafts().isEmpty());
    // Setting no drafts over unreadable ones leaves the stored text alone, so it is not lost by
    // merely opening and clearing.
    unreadable.setDrafts({});
    EXPECT_EQ(stored(u"drafts.BAD"_qs).toByteArray(), "[{\"id\":1}]");

    PRDetail detail(u"P"_qs, &settings);
    SettingsWriter::waitForWrites();
    // Making a detail record reads its drafts but writes nothing, so looking at a pull request
    // leaves no key behind.
    EXPECT_FALSE(QSettings(u"Nimbrel"_qs, u"Nimbrel"_qs).contains(u"drafts.P"_qs));
    QSignalSpy drafts(&detail, &PRDetail::draftsChanged);
    const DraftComment first = DraftComment::make(u"a.txt"_qs, 3, 1, DiffSide::left, u"one"_qs);
    const DraftComment second = DraftComment::make(u"b.txt"_qs, 4, std::nullopt, DiffSide::right, u"two"_qs);
    detail.addDraft(first);
    detail.addDraft(second);
    EXPECT_EQ(drafts.count(), 2);
    // Read without waiting for the file: the settings object already answers with the new drafts
    // while their write may still be under way.
    EXPECT_EQ(settings.drafts(u"P"_qs), (QList<DraftComment> { first, second }));

    detail.setDrafts({ first, second }); // equal: saved, nobody told
    EXPECT_EQ(drafts.count(), 2);
    detail.deleteDraft(first.id);
    EXPECT_EQ(settings.drafts(u"P"_qs), QList<DraftComment> { second });
    detail.setDrafts({});
    // Removing the last draft stores an empty list and keeps the key. This is allowed because the
    // value stored before it could be read.
    EXPECT_EQ(stored(u"drafts.P"_qs).toByteArray(), "[]");
    EXPECT_EQ(PRDetail(u"P"_qs, &settings).drafts(), QList<DraftComment>());
}

// The composer left open with text is kept per pull request beside its drafts, under
// "composer." and the id, as JSON; it reaches the file a moment after a change, or at once
// when something else is written, when the writes are finished or when the settings go.
// The drafts' stored form stays as it was.
TEST_F(SettingsTest, TheOpenComposerIsKeptBesideTheDraftsAMomentAfterItChanges)
{
    // The two differ in which optional field is filled, and the text holds a line break and
    // letters outside ASCII, so that the round trip covers these as well.
    const OpenComposer lines { u"src/a.c"_qs, DiffSide::left, 14, 14, 10, std::nullopt, u"Why?\n\u00e9\u4e2d"_qs };
    const OpenComposer reply { u"src/a.c"_qs, DiffSide::right, 3, 3, std::nullopt, 42, u"@bob: yes"_qs };
    EXPECT_EQ(OpenComposer::decode(lines.encode()), lines);
    EXPECT_EQ(OpenComposer::decode(reply.encode()), reply);
    // The field without a value is left out of the object, not written as null. Qt gives the keys
    // in sorted order.
    EXPECT_EQ(JsonReader::parseObject(lines.encode()).object().keys(),
        (QStringList { u"anchor"_qs, u"line"_qs, u"path"_qs, u"side"_qs, u"startLine"_qs, u"text"_qs }));
    EXPECT_EQ(JsonReader::parseObject(lines.encode()).string(u"side"), u"LEFT"_qs);

    const DraftComment draft = DraftComment::make(u"src/a.c"_qs, 3, std::nullopt, DiffSide::right, u"one"_qs);
    {
        AppSettings settings;
        PRDetail detail(u"P"_qs, &settings);
        // The draft has to come first: any other setting written after the composer would take it
        // to the file at once and spoil the next check.
        detail.addDraft(draft);
        detail.setOpenComposer(lines);
        EXPECT_FALSE(stored(AppSettings::composerKey(u"P"_qs)).isValid()) << "written at once";
        EXPECT_TRUE(waitUntil([&] { return stored(AppSettings::composerKey(u"P"_qs)).isValid(); }));
        detail.setOpenComposer(reply);
        settings.setRepos(u"acme/app"_qs); // takes the composer along
        EXPECT_EQ(OpenComposer::decode(stored(u"composer.P"_qs).toByteArray()), reply);
        // Left waiting on purpose. The closing brace destroys the settings object, and this is the
        // value it must save as it goes. The detail, declared later, is destroyed before the
        // settings it points to.
        detail.setOpenComposer(lines);
    }
    EXPECT_EQ(stored(u"drafts.P"_qs).toByteArray(), DraftComment::encodeList({ draft }));
    AppSettings next;
    EXPECT_EQ(next.openComposer(u"P"_qs), lines);
    EXPECT_EQ(PRDetail(u"P"_qs, &next).openComposer(), lines);
    EXPECT_EQ(next.openComposer(u"Q"_qs), std::nullopt);

    PRDetail detail(u"P"_qs, &next);
    // No composer means no key: the entry is removed from the file, and the drafts beside it stay.
    detail.setOpenComposer(std::nullopt);
    next.flush();
    EXPECT_FALSE(stored(u"composer.P"_qs).isValid());
    EXPECT_EQ(stored(u"drafts.P"_qs).toByteArray(), DraftComment::encodeList({ draft }));

    // One that cannot be read stays until a readable one replaces it.
    QSettings(u"Nimbrel"_qs, u"Nimbrel"_qs).setValue(u"composer.BAD"_qs, QByteArray("{\"path\":1}"));
    AppSettings withBad;
    PRDetail bad(u"BAD"_qs, &withBad);
    EXPECT_EQ(bad.openComposer(), std::nullopt);
    // Clearing does not remove an entry that could not be read, even when it is followed by a
    // flush.
    withBad.setOpenComposer(u"BAD"_qs, std::nullopt);
    withBad.flush();
    EXPECT_EQ(stored(u"composer.BAD"_qs).toByteArray(), "{\"path\":1}");
}

TEST_F(SettingsTest, DetailPropertiesTellOnlyOfRealChanges)
{
    AppSettings settings;
    PRDetail detail(u"P"_qs, &settings);
    QSignalSpy comments(&detail, &PRDetail::commentsChanged);
    QSignalSpy threads(&detail, &PRDetail::threadsChanged);
    QSignalSpy versions(&detail, &PRDetail::diffVersionChanged);
    QSignalSpy files(&detail, &PRDetail::filesChanged);

    const QList<ReviewComment> list { cachedComment(1, u"a"_qs), cachedComment(2, u"b"_qs) };
    detail.setComments(list);
    // The same list again is no change, so both counts below stay at one.
    detail.setComments(list);
    EXPECT_EQ(comments.count(), 1);
    // The threads are built from the comments and announced along with them; here each of the two
    // comments starts a thread of its own.
    EXPECT_EQ(threads.count(), 1);
    EXPECT_EQ(detail.threads().size(), 2);

    EXPECT_TRUE(detail.replaceFiles({}).isEmpty());
    // The version counts replacements, not differences: putting no files in place of no files
    // still raises it, while the signal for the files stays silent.
    EXPECT_EQ(detail.diffVersion(), 1);
    EXPECT_EQ(versions.count(), 1);
    EXPECT_EQ(files.count(), 0);
}

TEST_F(SettingsTest, TheModelSharesKeysLiveAndWritesOnEveryAssignment)
{
    world->token.reset();
    makeModel();
    ASSERT_TRUE(waitUntil([&] { return model->error().has_value(); }));
    QSignalSpy harness(model.get(), &AppModel::harnessChanged);
    // Amp is the value already in force, so this is saved without a signal; the switch to codex
    // then gives the only one.
    EXPECT_TRUE(savesSettings([&] { model->setHarness(Harness::amp); }));
    EXPECT_EQ(stored(u"harness"_qs).toString(), u"amp"_qs);
    model->setHarness(Harness::codex);
    EXPECT_EQ(harness.count(), 1);
    EXPECT_EQ(stored(u"harness"_qs).toString(), u"codex"_qs);

    QSignalSpy runs(model.get(), &AppModel::agentRunChanged);
    const AgentRun run { QUuid::createUuid(), Harness::amp, u"t"_qs, u"P"_qs, AgentRun::State::running() };
    model->setAgentRun(run);
    // A run is announced on every assignment, even an equal one, unlike the other properties here.
    model->setAgentRun(run);
    EXPECT_EQ(runs.count(), 2);

    QSignalSpy requests(model.get(), &AppModel::shortcutRequestChanged);
    const ShortcutRequest request = ShortcutRequest::make(PRShortcut::merge);
    model->setShortcutRequest(request);
    model->setShortcutRequest(request);
    // Asks for the same shortcut but is a new request, so it is announced. A key pressed twice
    // would otherwise act once; the repeated assignment above it stays silent.
    model->setShortcutRequest(ShortcutRequest::make(PRShortcut::merge));
    EXPECT_EQ(requests.count(), 2);
}

TEST_F(SettingsTest, EachSettingAnnouncesItsOwnRealChangesWithTheNewValue)
{
    AppSettings settings;
    const QList<DraftComment> drafts { DraftComment::make(u"a.cpp"_qs, 3, std::nullopt, DiffSide::right, u"b"_qs) };
    const QStringList order { u"B"_qs, u"A"_qs };

    // One setting: how to listen to it, how to change it, and what its signal should then carry.
    // The parts are functions so that they run in the order the loop needs, with the expected
    // arguments read after the write.
    struct Case
    {
        const char *name;
        std::function<std::unique_ptr<QSignalSpy>()> listen;
        // Writes a value other than the default.
        std::function<void()> write;
        // The arguments the setting's signal carries after the write.
        std::function<QVariantList()> heard;
    };
    // Makes a function that creates the spy when called. The signal is captured by value, because
    // the inner function outlives this call; the settings object lives as long as the test.
    const auto spy
        = [&](auto signal) { return [&settings, signal] { return std::make_unique<QSignalSpy>(&settings, signal); }; };
    const QList<Case> cases {
        { "drafts", spy(&AppSettings::draftsChanged), [&] { settings.setDrafts(u"P"_qs, drafts); },
            [&] {
                return QVariantList { u"P"_qs, QVariant::fromValue(settings.drafts(u"P"_qs)) };
            } },
        { "repos", spy(&AppSettings::reposChanged), [&] { settings.setRepos(u"acme"_qs); },
            [] { return QVariantList { u"acme"_qs }; } },
        { "focusOrder", spy(&AppSettings::focusOrderChanged),
            [&] { settings.setFocusOrder(FocusSection::review, order); },
            [&] {
                return QVariantList { QVariant::fromValue(FocusSection::review), order };
            } },
        { "sidebarCollapsed", spy(&AppSettings::sidebarCollapsedChanged),
            [&] { settings.setSidebarCollapsed(u"Approved"_qs); }, [] { return QVariantList { u"Approved"_qs }; } },
        { "menuCollapsed", spy(&AppSettings::menuCollapsedChanged), [&] { settings.setMenuCollapsed(u"Mine"_qs); },
            [] { return QVariantList { u"Mine"_qs }; } },
        { "commentDestination", spy(&AppSettings::commentDestinationChanged),
            [&] { settings.setCommentDestination(CommentDestination::agent); },
            [] { return QVariantList { QVariant::fromValue(CommentDestination::agent) }; } },
    };
    // A spy cannot be copied or moved, so the list holds pointers. All of them listen before the
    // first write, or a signal sent by the wrong setting would be missed.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (const Case &setting : cases)
        spies.push_back(setting.listen());

    // The settings up to and including number i have been written, so those have one signal and
    // the later ones none. For i = 2 the counts are 1, 1, 1, 0, 0, 0.
    for (qsizetype i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        cases[i].write();
        // Only this setting's signal fires, once, with the value as it now reads.
        for (qsizetype j = 0; j < cases.size(); ++j)
            EXPECT_EQ(spies[size_t(j)]->count(), j <= i ? 1 : 0) << cases[j].name;
        // Stops the test here if there is no signal, as the next line takes the first one from the
        // list.
        ASSERT_EQ(spies[size_t(i)]->count(), 1);
        EXPECT_EQ(spies[size_t(i)]->first(), cases[i].heard());
        // The same value again saves and tells nobody.
        EXPECT_TRUE(savesSettings(cases[i].write));
        EXPECT_EQ(spies[size_t(i)]->count(), 1);
    }

    // Forgetting a saved order is a change of it too, once.
    const auto isOrder = [](const Case &setting) { return qstrcmp(setting.name, "focusOrder") == 0; };
    // Looked up by name, so the cases above can change their order.
    QSignalSpy &orders = *spies[size_t(std::find_if(cases.cbegin(), cases.cend(), isOrder) - cases.cbegin())];
    // The first call removes the order set in the loop; the second finds nothing and stays silent.
    // With the signal from the loop that makes two.
    settings.removeFocusOrder(FocusSection::review);
    settings.removeFocusOrder(FocusSection::review);
    ASSERT_EQ(orders.count(), 2);
    EXPECT_EQ(orders.last(), (QVariantList { QVariant::fromValue(FocusSection::review), QStringList() }));
}

// A process about to end waits for this and nothing else: the settings handed over (here a
// large set, whose write takes a while) and those waiting a moment are in the file when it
// returns.
TEST_F(SettingsTest, FinishingWritesLeavesTheLastSettingsInTheFile)
{
    world->token.reset();
    makeModel();
    ASSERT_TRUE(waitUntil([&] { return model->error().has_value(); }));
    // Clears away the writes of the start, so that what is waited for later is what this test
    // hands over.
    SettingsWriter::waitForWrites();
    QList<DraftComment> drafts;
    for (int n = 0; n < 2000; ++n)
        drafts << DraftComment::make(u"src/file.cpp"_qs, n + 1, std::nullopt, DiffSide::right, QString(100, u'x'));
    // The large write goes first and the others follow while it may still be running; the last
    // values must reach the file all the same.
    model->settings()->setDrafts(u"P"_qs, drafts);
    model->setHarness(Harness::codex);
    const OpenComposer composer { u"src/file.cpp"_qs, DiffSide::right, 2, 2, std::nullopt, std::nullopt, u"typed"_qs };
    // Comes last, because another setting written after it would take it along, and finishing the
    // writes is what should push it out.
    model->settings()->setOpenComposer(u"P"_qs, composer);

    model->finishWrites();
    // Opened directly and without the usual wait, which would hide it if the writes had not been
    // finished.
    const QSettings file(u"Nimbrel"_qs, u"Nimbrel"_qs);
    EXPECT_EQ(file.value(u"harness"_qs).toString(), u"codex"_qs);
    EXPECT_TRUE(file.contains(AppSettings::draftsKey(u"P"_qs)));
    EXPECT_EQ(file.value(AppSettings::composerKey(u"P"_qs)).toByteArray(), composer.encode());
}

TEST(RepoFilter, KeepsTrimmedLinesInOrder)
{
    // Spaces and tabs around an entry go, and lines with nothing else are dropped: five lines give
    // two entries. An entry given twice is kept twice, as the last check shows.
    EXPECT_EQ(RepoFilter::parse(u"  acme/app  \n\n\tacme\t\n   \n"), (QStringList { u"acme/app"_qs, u"acme"_qs }));
    EXPECT_TRUE(RepoFilter::parse(u"").isEmpty());
    EXPECT_EQ(RepoFilter::parse(u"a\na\n"), (QStringList { u"a"_qs, u"a"_qs }));
}

TEST(CommentDestination, TitlesNameTheChosenAgent)
{
    EXPECT_EQ(CommentDestinations::title(CommentDestination::agentForMine, Harness::codex),
        u"Codex for my PRs, GitHub for others"_qs);
    EXPECT_EQ(CommentDestinations::title(CommentDestination::agent, Harness::claudeCode), u"Claude Code"_qs);
    // GitHub as the destination does not depend on the agent, so the title is the same whichever
    // one is chosen.
    for (Harness harness : EnumCases<Harness>::all)
        EXPECT_EQ(CommentDestinations::title(CommentDestination::github, harness), u"GitHub"_qs);
    EXPECT_EQ(fromRawValue<CommentDestination>(u"ampForMine"_qs), CommentDestination::agentForMine);
    // Stored words are matched with their case: "Review" is not "review" and gives nothing, not a
    // default.
    EXPECT_EQ(fromRawValue<FocusSection>(u"Review"_qs), std::nullopt);
}

TEST(FocusGroup, RoundTripsItsJsonAndRefusesAWrongType)
{
    // The ids are a set, given here as b, a and written as a, b. The sorting gives equal groups
    // the same stored text.
    const FocusGroup group { QUuid::createUuid(), u"G"_qs, { u"b"_qs, u"a"_qs }, true };
    const QByteArray json = FocusGroup::encodeList({ group });
    EXPECT_EQ(FocusGroup::decodeList(json), QList<FocusGroup> { group });
    EXPECT_TRUE(json.contains(R"("prIDs":["a","b"])"));
    // A number in place of the boolean is refused and not converted. The copy is needed because
    // the replacement changes the array it is called on.
    EXPECT_THROW(FocusGroup::decodeList(QByteArray(json).replace("true", "1")), DecodingError);
}
