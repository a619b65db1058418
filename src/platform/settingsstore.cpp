/*
 * Keeps settings in an ini file through one QSettings object, which a mutex guards so that a
 * single thread uses it at a time. The file and its folder are made private before QSettings sees
 * them. The typed readers go through value(), which takes the lock, and fall back to the caller's
 * default when the stored value does not convert.
 */
#include "platform/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace sg {
namespace {

// QSettings replaces the file through a save file that keeps the old file's mode, so a
// file created private stays private.
void prepareFile(const QString &path)
{
    const QFileInfo info(path);
    QDir().mkpath(info.absolutePath());
    // The folder is limited to its owner as well, on each start and not just when it is created.
    QFile::setPermissions(info.absolutePath(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Created empty so that its mode can be narrowed before a setting is written to it.
    if (!info.exists()) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.close();
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace

TSettingsStore::TSettingsStore(const QString &filePath)
{
    prepareFile(filePath);
    m_settings = std::make_unique<QSettings>(filePath, QSettings::IniFormat);
}

TSettingsStore::~TSettingsStore()
{
    QMutexLocker lock(&m_mutex);
    m_settings->sync();
}

TSettingsStore &TSettingsStore::instance()
{
    // Built once, even when several threads ask at the same time; the path is settled at that
    // first call, and a later change of the environment has no effect.
    static TSettingsStore store(settingsFilePath());
    return store;
}

QString TSettingsStore::folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Orvane/Kor2006 LED Center");
}

QString TSettingsStore::settingsFilePath()
{
    // A variable that is set but empty counts as not set.
    const QString override = qEnvironmentVariable("SG_SETTINGS_FILE");
    if (!override.isEmpty())
        return override;
    return folder() + QStringLiteral("/settings.ini");
}

QString TSettingsStore::filePath() const
{
    QMutexLocker lock(&m_mutex);
    return m_settings->fileName();
}

QString TSettingsStore::qualified(const QString &group, const QString &key) const
{
    // Without a group the key has no prefix, and QSettings files it under [General] in the ini
    // format.
    return group.isEmpty() ? key : group + QLatin1Char('/') + key;
}

QVariant TSettingsStore::value(const QString &group, const QString &key,
                               const QVariant &fallback) const
{
    QMutexLocker lock(&m_mutex);
    return m_settings->value(qualified(group, key), fallback);
}

bool TSettingsStore::contains(const QString &group, const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_settings->contains(qualified(group, key));
}

int TSettingsStore::intValue(const QString &group, const QString &key, int fallback) const
{
    bool ok = false;
    // value() locks the mutex, which is not recursive, so this method and the other typed readers
    // must not hold it themselves.
    const int v = value(group, key, fallback).toInt(&ok);
    return ok ? v : fallback;
}

bool TSettingsStore::boolValue(const QString &group, const QString &key, bool fallback) const
{
    const QVariant v = value(group, key, fallback);
    // Compared as trimmed lower-case text: " TRUE " and "1" are true, while "yes" is neither and
    // gives the fallback.
    const QString s = v.toString().trimmed().toLower();
    if (s == u"true" || s == u"1")
        return true;
    if (s == u"false" || s == u"0")
        return false;
    return fallback;
}

QString TSettingsStore::text(const QString &group, const QString &key, const QString &fallback) const
{
    const QVariant v = value(group, key, fallback);
    return v.canConvert<QString>() ? v.toString() : fallback;
}

void TSettingsStore::setValue(const QString &group, const QString &key, const QVariant &v)
{
    QMutexLocker lock(&m_mutex);
    // QSettings keeps the change in memory and writes it later by itself, or when sync is called.
    m_settings->setValue(qualified(group, key), v);
}

void TSettingsStore::remove(const QString &group, const QString &key)
{
    QMutexLocker lock(&m_mutex);
    // QSettings also removes whatever is nested under the name: with an empty group, removing
    // "Ports" drops "Ports/COM1" too.
    m_settings->remove(qualified(group, key));
}

void TSettingsStore::sync()
{
    QMutexLocker lock(&m_mutex);
    m_settings->sync();
}

} // namespace sg
