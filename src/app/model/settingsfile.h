#pragma once

#include "error.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariant>

// A settings file that could not be written; the file on disk is as it was.
class SettingsWriteError : public Error
{
public:
    SettingsWriteError(QString path, QString reason)
        : m_path(std::move(path))
        , m_reason(std::move(reason))
    { }
    QString description() const override;

private:
    QString m_path;
    QString m_reason;
};

// The settings file in the INI form that QSettings reads: "[General]" keys, quoted and escaped
// texts, lists, "@ByteArray(...)" and "@Invalid()". QSettings itself renames a partly written
// file over the old one when the disk fills up; this writer replaces the file only once the
// whole new text is on disk.
namespace SettingsFile {

// The file's text for `values`: texts, text lists, byte arrays and Booleans; any other value
// is written as its text.
QByteArray encode(const QMap<QString, QVariant> &values);

// Replaces the file at `path` with `values`, all or nothing. Throws SettingsWriteError.
void write(const QString &path, const QMap<QString, QVariant> &values);

}
