#pragma once

#include <QMutex>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>

namespace sg {

// The program's settings: values of the main key live in [General], each subkey ("Main",
// "Config", ...) is a group of the same name. Every reader passes its default, which is
// returned when the value is missing or unreadable. Safe to use from any thread.
class TSettingsStore {
public:
    explicit TSettingsStore(const QString &filePath);
    ~TSettingsStore();

    // The program-wide store at settingsFilePath(), created on first use.
    static TSettingsStore &instance();
    // $XDG_CONFIG_HOME/Orvane/Kor2006 LED Center
    static QString folder();
    // folder() + "/settings.ini", unless SG_SETTINGS_FILE names another file for this run.
    static QString settingsFilePath();

    QVariant value(const QString &group, const QString &key, const QVariant &fallback) const;
    int intValue(const QString &group, const QString &key, int fallback) const;
    bool boolValue(const QString &group, const QString &key, bool fallback) const;
    QString text(const QString &group, const QString &key, const QString &fallback) const;
    bool contains(const QString &group, const QString &key) const;

    void setValue(const QString &group, const QString &key, const QVariant &value);
    void remove(const QString &group, const QString &key);
    // Writes pending changes; the file is readable by its owner only.
    void sync();

    QString filePath() const;

private:
    QString qualified(const QString &group, const QString &key) const;

    mutable QMutex m_mutex;
    std::unique_ptr<QSettings> m_settings;
};

// The main key's group name.
inline const QString kMainKey;

} // namespace sg
