#include "signdevice.h"

#include "base/bytewriter.h"
#include "base/crc.h"

#include <QList>

namespace sg::sim {
namespace {

const QByteArray kRootChannel = "$ROOT$";
const QByteArray kErrorChannel = "$ERROR$";
const QByteArray kCommandChannel = "$CMD$";
const QByteArray kConfigChannel = "$CFG$";

constexpr uint32_t kRootHeaderLength = 16;

QList<QByteArray> words(QByteArrayView text)
{
    QList<QByteArray> out;
    for (const QByteArray &word : text.toByteArray().split(' ')) {
        if (!word.isEmpty())
            out.append(word);
    }
    return out;
}

constexpr qsizetype kMaxNotedText = 120;

// For the transcript: control bytes escaped, long texts cut.
QString printable(QByteArrayView text)
{
    QString out;
    for (char c : text.first(std::min(text.size(), kMaxNotedText))) {
        const auto byte = uint8_t(c);
        if (byte >= 0x20 && byte < 0x7F)
            out += QLatin1Char(c);
        else
            out += QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
    }
    if (text.size() > kMaxNotedText)
        out += QStringLiteral("...");
    return out;
}

} // namespace

TSignDevice::TSignDevice(TSimFileStore &store, TNote note) : m_store(store), m_note(std::move(note))
{
}

void TSignDevice::note(const QString &text) const
{
    if (m_note)
        m_note(QStringLiteral("   ") + text);
}

std::optional<QString> TSignDevice::takeRestart()
{
    std::optional<QString> out = std::move(m_restart);
    m_restart.reset();
    return out;
}

QByteArray TSignDevice::rootListing() const
{
    const std::vector<const TStoredFile *> files = m_store.files();
    QByteArray out;
    TByteWriter w(out);
    w.u32(kRootHeaderLength);
    w.u32(uint32_t(files.size()));
    w.u32(kRecordSize);
    w.u32(uint32_t(TSimFileStore::kCapacity));
    w.u32(uint32_t(m_store.freeBytes()));
    for (const TStoredFile *file : files)
        w.bytes(fileHeader(*file));
    return out;
}

std::optional<TStoredFile> TSignDevice::readChannel(const QByteArray &name) const
{
    TStoredFile channel;
    channel.name = name;
    if (name == kRootChannel) {
        channel.data = rootListing();
    } else if (name == kErrorChannel) {
        TByteWriter(channel.data).i32(lastError());
    } else {
        return std::nullopt;
    }
    channel.crc = TCRC32::of(channel.data);
    return channel;
}

bool TSignDevice::isWritableChannel(const QByteArray &name)
{
    return name == kCommandChannel || name == kConfigChannel;
}

void TSignDevice::writeChannel(const QByteArray &name, QByteArrayView data)
{
    if (name == kCommandChannel) {
        runCommand(data);
    } else if (name == kConfigChannel) {
        m_lastError = applyConfig(data) ? TSignError::None : TSignError::BadConfig;
    }
}

void TSignDevice::runCommand(QByteArrayView text)
{
    const QList<QByteArray> args = words(text);
    const QByteArray verb = args.isEmpty() ? QByteArray() : args.first();
    TSignError result = TSignError::None;
    if (verb == "remove" && args.size() > 1) {
        for (qsizetype i = 1; i < args.size(); ++i) {
            if (!m_store.find(args[i]))
                result = TSignError::NoSuchFile;
            else if (!m_store.remove(args[i]))
                result = TSignError::StoreFailed;
        }
    } else if (verb == "rename" && args.size() == 3) {
        result = rename(args[1], args[2]);
    } else if (verb == "restart" && args.size() == 1) {
        requestRestart(QStringLiteral("$CMD$ restart"));
    } else if (verb == "clear" && args.size() == 1) {
        clearMemory(QStringLiteral("$CMD$ clear"));
    } else if (verb == "remove" || verb == "rename" || verb == "restart" || verb == "clear") {
        result = TSignError::BadArguments;
    } else {
        result = TSignError::UnknownCommand;
    }
    m_lastError = result;
    note(QStringLiteral("command \"%1\": %2")
             .arg(printable(text), result == TSignError::None
                                       ? QStringLiteral("done")
                                       : QStringLiteral("error %1").arg(int(result))));
}

TSignError TSignDevice::rename(const QByteArray &oldName, const QByteArray &newName)
{
    if (!m_store.find(oldName))
        return TSignError::NoSuchFile;
    if (oldName == newName)
        return TSignError::None;
    if (!TSimFileStore::isFileName(newName))
        return TSignError::BadName;
    if (m_store.find(newName))
        return TSignError::NameTaken;
    return m_store.rename(oldName, newName) ? TSignError::None : TSignError::StoreFailed;
}

bool TSignDevice::removeFile(const QByteArray &name)
{
    const bool removed = m_store.remove(name);
    m_lastError = removed ? TSignError::None : TSignError::NoSuchFile;
    note(QStringLiteral("remove \"%1\": %2")
             .arg(printable(name), removed ? QStringLiteral("done") : QStringLiteral("no file")));
    return removed;
}

bool TSignDevice::renameFile(const QByteArray &oldName, const QByteArray &newName)
{
    m_lastError = rename(oldName, newName);
    const bool renamed = m_lastError == TSignError::None;
    note(QStringLiteral("rename \"%1\" \"%2\": %3")
             .arg(printable(oldName), printable(newName),
                  renamed ? QStringLiteral("done")
                          : QStringLiteral("error %1").arg(int(m_lastError))));
    return renamed;
}

void TSignDevice::clearMemory(const QString &why)
{
    int removed = 0;
    for (const TStoredFile *file : m_store.files()) {
        if (file->attr != kSystemAttr && m_store.remove(QByteArray(file->name)))
            ++removed;
    }
    note(QStringLiteral("memory cleared (%1): %2 files removed").arg(why).arg(removed));
}

bool TSignDevice::applyConfig(QByteArrayView text)
{
    std::optional<bool> displayOn;
    QList<QByteArray> settings;
    for (QByteArray line : text.toByteArray().split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0) {
            note(QStringLiteral("config refused: \"%1\"").arg(printable(line)));
            return false;
        }
        const QByteArray key = line.first(eq);
        const QByteArray value = line.sliced(eq + 1);
        if (key == "poweroff") {
            if (value != "0" && value != "1") {
                note(QStringLiteral("config refused: \"%1\"").arg(printable(line)));
                return false;
            }
            displayOn = value == "0";
        }
        settings.append(line);
    }
    for (const QByteArray &line : settings)
        note(QStringLiteral("config %1").arg(printable(line)));
    if (displayOn) {
        m_displayOn = *displayOn;
        note(m_displayOn ? QStringLiteral("display on") : QStringLiteral("display off"));
    }
    return true;
}

} // namespace sg::sim
