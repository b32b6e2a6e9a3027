/*
 * Checks that settings come back as they were written and that a failed save loses nothing. The
 * first test writes with SettingsFile::write and reads through QSettings. The others store
 * settings through AppSettings or the model, make saving fail by a size limit, by file modes or by
 * a file in the folder's place, and then look at the error, the values in memory and the file. Two
 * of them do the failing part in a child process, whose result is 0 or the number of the check
 * that failed.
 */
#include "childprocess.h"
#include "modeltest.h"
#include "settingsfile.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <sys/stat.h>

using TestSupport::runInChild;
using TestSupport::waitUntil;

namespace {

// A file that cannot be opened gives a marker, so it never compares equal to an empty file.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

DraftComment draft(const QString &body)
{
    return DraftComment::make(u"a.txt"_qs, 3, std::nullopt, DiffSide::right, body);
}

// The settings file in a folder of its own; the drafts, pins and groups of a user.
class SettingsFileTest : public ModelTest
{
protected:
    // AppSettings is given no path, so this has to be the place it picks by itself. The error
    // texts are expected to contain it too.
    QString settingsPath() const { return dir.path() + u"/config/Nimbrel/Nimbrel.conf"_qs; }

    void writeUserSettings()
    {
        AppSettings settings;
        settings.setPinned({ u"PIN"_qs });
        settings.setDrafts(u"P"_qs, { draft(u"kept"_qs) });
        settings.setRepos(u"acme/app\nacme/lib"_qs);
        settings.flush();
        ASSERT_FALSE(settings.saveError());
    }
};

}

TEST(SettingsFile, QSettingsReadsBackEveryValueAsWritten)
{
    QString controls;
    // Runs from 0 to 0x7F, so NUL, line breaks, quotes and the backslash are all in the text.
    for (char16_t c = 0; c < 0x80; ++c)
        controls += QChar(c);
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes += char(b);
    // Several values imitate the INI syntax. In "text", a control character 1 written as \x1 with
    // a plain "a" behind it would read back as \x1a. "@ByteArray(x)" looks like the mark QSettings
    // puts on byte arrays, yet has to stay text.
    const QMap<QString, QVariant> values {
        { u"text"_qs, QString(controls + u"é€😀"_qs + QChar(1) + u"a"_qs) },
        { u"spaces"_qs, u"  a;b,c=d # "_qs },
        { u"at"_qs, u"@ByteArray(x)"_qs },
        { u"empty"_qs, QString() },
        { u"bytes"_qs, bytes },
        { u"json"_qs, QByteArray(R"([{"body":"é \"q\" \\ \n"}])") },
        { u"list"_qs, QStringList { u"a"_qs, u"b c"_qs, u"d,e"_qs, u"@f"_qs } },
        { u"one"_qs, QStringList { u"only"_qs } },
        { u"none"_qs, QStringList() },
        { u"bool"_qs, true },
        { u"drafts.PR_kwDO-x_y"_qs, QByteArray("[]") },
        { u"odd key %é/€\\x"_qs, u"v"_qs },
    };
    QTemporaryDir folder;
    const QString path = folder.filePath(u"s.conf"_qs);
    SettingsFile::write(path, values);

    const QSettings read(path, QSettings::IniFormat);
    // The count shows keys that were added or split up; the loop below shows those that are
    // missing or changed.
    EXPECT_EQ(read.allKeys().size(), values.size());
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QVariant value = read.value(it.key());
        // INI text does not keep every type: true comes back as the text "true", and a list of one
        // entry can come back as a plain string. So both sides are converted to the type that was
        // written before they are compared.
        if (it.value().typeId() == QMetaType::QStringList)
            EXPECT_EQ(value.toStringList(), it.value().toStringList()) << it.key().toStdString();
        else if (it.value().typeId() == QMetaType::QByteArray)
            EXPECT_EQ(value.toByteArray(), it.value().toByteArray()) << it.key().toStdString();
        else
            EXPECT_EQ(value.toString(), it.value().toString()) << it.key().toStdString();
    }
}

TEST_F(SettingsFileTest, AFullDiskLeavesTheFileWholeAndTheNextChangeSavesEverything)
{
    writeUserSettings();
    const QByteArray before = contents(settingsPath());
    const int child = runInChild([&] {
        AppSettings settings;
        // The new file would hold the old settings and 4000 more characters, so half the old size
        // cannot be enough and the save has to fail. The limit is set after the settings are
        // loaded.
        TestSupport::limitFileSize(before.size() / 2);
        settings.setDrafts(u"Q"_qs, { draft(QString(4000, u'x')) });
        settings.flush();
        if (!settings.saveError() || !settings.saveError()->contains(settingsPath()))
            return 1;
        if (contents(settingsPath()) != before)
            return 2;
        if (settings.drafts(u"Q"_qs).size() != 1)
            return 3;
        TestSupport::liftFileSizeLimit();
        // Only the pins change here, but the draft that could not be saved before has to reach the
        // file with them; the parent checks that below.
        settings.setPinned({ u"PIN"_qs, u"NEW"_qs });
        settings.flush();
        return settings.saveError() ? 4 : 0;
    });
    EXPECT_EQ(child, 0);

    const AppSettings settings;
    ASSERT_EQ(settings.drafts(u"P"_qs).size(), 1);
    EXPECT_EQ(settings.drafts(u"P"_qs).first().body, u"kept"_qs);
    ASSERT_EQ(settings.drafts(u"Q"_qs).size(), 1);
    EXPECT_EQ(settings.drafts(u"Q"_qs).first().body, QString(4000, u'x'));
    EXPECT_EQ(settings.pinned(), (QSet<QString> { u"PIN"_qs, u"NEW"_qs }));
    EXPECT_EQ(settings.repos(), u"acme/app\nacme/lib"_qs);
}

TEST_F(SettingsFileTest, AReadOnlyFileOrFolderIsReportedAndKeepsTheDraftsInMemory)
{
    writeUserSettings();
    const QByteArray before = contents(settingsPath());
    const QString folder = QFileInfo(settingsPath()).absolutePath();
    // Mode 0555 keeps new files out of the folder. Mode 0444 alone would not stop a new file from
    // being renamed over the old one, so the first case demands that the file's own mode is
    // respected as well.
    const QList<std::pair<QString, mode_t>> cases { { settingsPath(), 0444 }, { folder, 0555 } };
    for (const auto &[target, mode] : cases) {
        struct stat status = {};
        ASSERT_EQ(stat(target.toLocal8Bit().constData(), &status), 0);
        ASSERT_EQ(chmod(target.toLocal8Bit().constData(), mode), 0);
        const int child = runInChild([&] {
            // Mode bits do not hold back root. The 10 tells a child that could not be made to obey
            // them from one whose checks failed.
            if (!TestSupport::obeyFileModes())
                return 10;
            AppSettings settings;
            settings.setDrafts(u"Q"_qs, { draft(u"new"_qs) });
            settings.flush();
            if (!settings.saveError() || !settings.saveError()->contains(settingsPath()))
                return 1;
            return settings.drafts(u"Q"_qs).size() == 1 ? 0 : 2;
        });
        // Restored before the checks, so that the next case starts from the usual modes. The mask
        // drops the file type bits: 0100644 becomes 0644.
        chmod(target.toLocal8Bit().constData(), status.st_mode & 07777);
        EXPECT_EQ(child, 0) << target.toStdString();
        EXPECT_EQ(contents(settingsPath()), before) << target.toStdString();
    }
}

TEST_F(SettingsFileTest, TheModelShowsAFailedSaveUntilALaterOneSucceeds)
{
    writeUserSettings();
    startedModel();
    ASSERT_FALSE(model->error());
    // The settings folder turns into a file: nothing can be written beside it, even by root.
    const QString folder = QFileInfo(settingsPath()).absolutePath();
    ASSERT_TRUE(QDir().rename(folder, folder + u".away"_qs));
    {
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    model->setHarness(Harness::codex);
    ASSERT_TRUE(waitUntil([&] { return model->error().has_value(); }));
    EXPECT_TRUE(model->error()->startsWith(u"The settings could not be saved to "_qs + settingsPath()))
        << model->error()->toStdString();
    EXPECT_EQ(model->harness(), Harness::codex);

    // The blocking file has to go first, because the folder cannot be renamed onto it.
    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().rename(folder + u".away"_qs, folder));
    // Changing another setting triggers the save that clears the error. It also has to write the
    // harness chosen while saving failed, which the new AppSettings then reads from the file.
    model->setLinearEnabled(true);
    EXPECT_TRUE(waitUntil([&] { return !model->error(); }));
    const AppSettings settings;
    EXPECT_EQ(settings.harness(), Harness::codex);
    EXPECT_TRUE(settings.linearEnabled());
}
