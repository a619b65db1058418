/*
 * Carries out what reaches the sign: channel reads and writes, commands, configuration texts and
 * file operations, all acting on one file store. Command texts are split into words and dispatched
 * by runCommand, which leaves its result in m_lastError for a later read of "$ERROR$". The program
 * comes from autorun.rdf in the store, and its first page file is decoded into m_screen, which
 * "screen.bmp" returns. A restart command is only recorded here; the caller has to collect it with
 * takeRestart and call startProgram. Changes to stored files do not touch the running program or
 * the picture until then.
 */
#include "signdevice.h"

#include "pagefile.h"
#include "signprogram.h"

#include "base/bytewriter.h"
#include "base/crc.h"
#include "base/errors.h"

#include <QList>

namespace sg::sim {
namespace {

const QByteArray kRootChannel = "$ROOT$";
const QByteArray kErrorChannel = "$ERROR$";
const QByteArray kCommandChannel = "$CMD$";
const QByteArray kConfigChannel = "$CFG$";
const QByteArray kInfoChannel = "$INF$";
const QByteArray kBrightnessChannel = "$BRIGHT$";
const QByteArray kScreenChannel = "screen.bmp";
const QByteArray kScheduleName = "autorun.rdf";

// Counts the four 4-byte fields that follow the length field, not the length field itself.
constexpr uint32_t kRootHeaderLength = 16;

// Runs of spaces leave empty pieces, which are dropped, so "remove  a b" gives three words. Only
// the space separates; a tab or line end stays part of its word.
QList<QByteArray> words(QByteArrayView text)
{
    QList<QByteArray> out;
    for (const QByteArray &word : text.toByteArray().split(' ')) {
        if (!word.isEmpty())
            out.append(word);
    }
    return out;
}

// Counts input bytes before escaping. An escaped byte takes four characters, so the result can
// reach 483 with the dots.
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

// Any level other than 0 and 1 is reported as 3.x.
QString protocolName(int level)
{
    switch (level) {
    case 0:
        return QStringLiteral("VAV 1.x");
    case 1:
        return QStringLiteral("VAV 2.x");
    default:
        return QStringLiteral("VAV 3.x");
    }
}

// A number of three digits or fewer, 0 to 255.
std::optional<uint8_t> level255(QByteArrayView digits)
{
    // The limit of three digits keeps the sum at 999 or less, so it cannot overflow before the
    // range check. Leading zeros are accepted: "007" is 7.
    if (digits.isEmpty() || digits.size() > 3)
        return std::nullopt;
    int value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > 255)
        return std::nullopt;
    return uint8_t(value);
}

QString clockText(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

// The store is held by reference and must outlive the device. The clock and screen are built from
// m_facts, not from the moved-from parameter, so m_facts has to stay declared before them.
TSignDevice::TSignDevice(TSimFileStore &store, TSignFacts facts, TNote note)
    : m_store(store), m_facts(std::move(facts)), m_note(std::move(note)),
      m_clock(m_facts.traits.hostClock),
      m_screen(TScreenPicture::black(m_facts.traits.width, m_facts.traits.height))
{
    // Without a schedule the screen is already black and the program empty, so nothing needs
    // starting.
    if (m_store.find(kScheduleName))
        startProgram();
}

void TSignDevice::note(const QString &text) const
{
    if (m_note)
        m_note(QStringLiteral("   ") + text);
}

std::optional<QString> TSignDevice::takeRestart()
{
    std::optional<QString> out = std::move(m_restart);
    // Moving out of an optional leaves it engaged, so without the reset the next call would report
    // a restart again.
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

// Builds the contents afresh on each call and leaves m_lastError alone, so reading "$ERROR$" does
// not clear it.
std::optional<TStoredFile> TSignDevice::readChannel(const QByteArray &name) const
{
    TStoredFile channel;
    channel.name = name;
    if (name == kRootChannel) {
        channel.data = rootListing();
    } else if (name == kErrorChannel) {
        TByteWriter(channel.data).i32(lastError());
    } else if (name == kInfoChannel) {
        channel.data = infoReport('\r');
        note(QStringLiteral("information read ($INF$)"));
    } else if (name == kBrightnessChannel) {
        channel.data = m_store.brightness();
        note(QStringLiteral("brightness read ($BRIGHT$)"));
    } else if (name == kScreenChannel) {
        channel.data = m_screen.toBmp();
        note(QStringLiteral("screen read (screen.bmp)"));
    } else {
        return std::nullopt;
    }
    // The checksum is taken last, once the channel's branch has filled in the data.
    channel.crc = TCRC32::of(channel.data);
    return channel;
}

bool TSignDevice::isWritableChannel(const QByteArray &name)
{
    return name == kCommandChannel || name == kConfigChannel;
}

// runCommand records its own result, while applyConfig only returns one, so it is turned into an
// error code here. A direct call of applyConfig leaves m_lastError as it was.
void TSignDevice::writeChannel(const QByteArray &name, QByteArrayView data)
{
    if (name == kCommandChannel) {
        runCommand(data);
    } else if (name == kConfigChannel) {
        m_lastError = applyConfig(data) ? TSignError::None : TSignError::BadConfig;
    }
}

// Runs one command and records its outcome, replacing that of the previous command. An empty text
// has an empty verb and ends as UnknownCommand.
void TSignDevice::runCommand(QByteArrayView text)
{
    const QList<QByteArray> args = words(text);
    const QByteArray verb = args.isEmpty() ? QByteArray() : args.first();
    TSignError result = TSignError::None;
    if (verb == "remove" && args.size() > 1) {
        // A name that fails does not stop the others. The result is that of the last failure, and
        // later successes do not reset it: with a missing, "remove a b" still removes b and
        // reports NoSuchFile.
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
    } else if (verb == "settime") {
        result = setTimeCommand(args);
    } else if (verb == "brightness") {
        // Reached when a known verb came with the wrong number of arguments, since the branches
        // above test both. This must stay below them.
        result = brightnessCommand(args);
    } else if (verb == "remove" || verb == "rename" || verb == "restart" || verb == "clear") {
        result = TSignError::BadArguments;
    } else {
        result = TSignError::UnknownCommand;
    }
    m_lastError = result;
    // Both values are filled in by one arg call, so a "%2" inside the command text is not taken
    // for a placeholder.
    note(QStringLiteral("command \"%1\": %2")
             .arg(printable(text), result == TSignError::None
                                       ? QStringLiteral("done")
                                       : QStringLiteral("error %1").arg(int(result))));
}

TSignError TSignDevice::setTimeCommand(const QList<QByteArray> &args)
{
    const std::optional<QDateTime> time =
        args.size() == 2 ? TSignClock::parseSetTime(args[1]) : std::nullopt;
    if (!time)
        return TSignError::BadArguments;
    setClock(*time, QStringLiteral("$CMD$ settime"));
    return TSignError::None;
}

// "brightness" MLLL MIN MAX: mode (0 manual, 1 automatic), manual level, automatic range.
TSignError TSignDevice::brightnessCommand(const QList<QByteArray> &args)
{
    // The first argument packs mode and level: "brightness 0128 10 200" means mode 0, level 128,
    // range 10 to 200. The level need not lie within the range.
    if (args.size() != 4 || args[1].size() != 4 || (args[1][0] != '0' && args[1][0] != '1'))
        return TSignError::BadArguments;
    const std::optional<uint8_t> level = level255(QByteArrayView(args[1]).sliced(1));
    const std::optional<uint8_t> min = level255(args[2]);
    const std::optional<uint8_t> max = level255(args[3]);
    if (!level || !min || !max || *min > *max)
        return TSignError::BadArguments;
    // Starts from the stored block so that bytes not set here keep their values. The block must
    // hold at least 50 bytes for the highest index used.
    QByteArray block = m_store.brightness();
    block[31] = char(args[1][0] == '0' ? 0x80 : 0);
    block[36] = char(*level);
    block[48] = char(*min);
    block[49] = char(*max);
    if (!m_store.setBrightness(block))
        return TSignError::StoreFailed;
    note(QStringLiteral("brightness set: mode %1, level %2, range %3 to %4")
             .arg(QLatin1Char(args[1][0]))
             .arg(*level)
             .arg(*min)
             .arg(*max));
    return TSignError::None;
}

void TSignDevice::setClock(const QDateTime &time, const QString &why)
{
    m_clock.set(time);
    note(QStringLiteral("clock set to %1 (%2)").arg(clockText(time), why));
}

// Builds the report from the current state, so the time, free memory and power lines can differ
// from call to call. The serial number is the address padded to six digits: address 1 gives
// SIM000001.
QByteArray TSignDevice::infoReport(char end) const
{
    const TSignTraits &traits = m_facts.traits;
    const QStringList lines = {
        QStringLiteral("Mainboard=SGSIM virtual sign"),
        QStringLiteral("SN=SIM%1").arg(m_facts.address, 6, 10, QLatin1Char('0')),
        QStringLiteral("OS=SGOS 3.0 (sgsim)"),
        QStringLiteral("Display Size=%1x%2").arg(traits.width).arg(traits.height),
        QStringLiteral("Display Colour=Full-Colour"),
        QStringLiteral("Power=%1").arg(m_displayOn ? QStringLiteral("ON") : QStringLiteral("OFF")),
        QStringLiteral("Time On Board=%1").arg(clockText(m_clock.now())),
        QStringLiteral("Protocol=%1").arg(protocolName(m_facts.level)),
        QStringLiteral("Baudrate=%1").arg(traits.baud),
        QStringLiteral("Sign Address=%1").arg(m_facts.address),
        QStringLiteral("Sign Group=%1").arg(m_facts.group),
        QStringLiteral("Memory Size=%1").arg(TSimFileStore::kCapacity),
        QStringLiteral("Memory Free=%1").arg(m_store.freeBytes()),
    };
    QByteArray out;
    for (const QString &line : lines)
        out += line.toLatin1() + end;
    if (traits.infoEnd)
        out += QByteArray("END") + end;
    return out;
}

void TSignDevice::startProgram()
{
    // The old program and picture go first, so every early return below leaves an empty program
    // and a black display.
    m_program.clear();
    m_screen = TScreenPicture::black(m_facts.traits.width, m_facts.traits.height);
    const TStoredFile *schedule = m_store.find(kScheduleName);
    if (!schedule) {
        note(QStringLiteral("program: none (no autorun.rdf)"));
        return;
    }
    try {
        m_program = programFiles(schedule->data);
    } catch (const Exception &e) {
        note(QStringLiteral("program: autorun.rdf refused (%1)").arg(e.message()));
        return;
    }
    QStringList names;
    for (const QByteArray &name : m_program)
        names.append(printable(name));
    note(QStringLiteral("program: %1").arg(names.join(QLatin1Char(' '))));
    for (const QByteArray &name : m_program) {
        // Only the first page file is tried. If it is missing or cannot be decoded, the display
        // stays black and later pages are not used instead.
        if (name.endsWith(".emb")) {
            showPage(name);
            return;
        }
    }
}

void TSignDevice::showPage(const QByteArray &name)
{
    const TStoredFile *page = m_store.find(name);
    if (!page) {
        note(QStringLiteral("show %1: no such file").arg(printable(name)));
        return;
    }
    try {
        // Decoding finishes before draw touches the screen, so a bad file leaves the picture
        // unchanged. A page smaller than the display covers only its top left part.
        m_screen.draw(decodePageFile(page->data));
    } catch (const Exception &e) {
        note(QStringLiteral("show %1: bad page file (%2)").arg(printable(name), e.message()));
        return;
    }
    note(QStringLiteral("show %1").arg(printable(name)));
}

// Shared by the "$CMD$" command and renameFile; the callers record the result and write the note.
// The order of the checks decides which error is reported when several apply.
TSignError TSignDevice::rename(const QByteArray &oldName, const QByteArray &newName)
{
    if (!m_store.find(oldName))
        return TSignError::NoSuchFile;
    // Must come before the check for a taken name, which would otherwise find the file itself and
    // refuse.
    if (oldName == newName)
        return TSignError::None;
    if (!TSimFileStore::isFileName(newName))
        return TSignError::BadName;
    if (m_store.find(newName))
        return TSignError::NameTaken;
    return m_store.rename(oldName, newName) ? TSignError::None : TSignError::StoreFailed;
}

bool TSignDevice::storeFile(TStoredFile file)
{
    // Name and size are read before the file is moved into the store, because the note needs them
    // afterwards. Unlike removal and renaming, storing does not change m_lastError.
    const QString name = printable(file.name);
    const qsizetype size = file.data.size();
    const bool stored = m_store.put(std::move(file));
    note(stored ? QStringLiteral("stored \"%1\" (%2 bytes)").arg(name).arg(size)
                : QStringLiteral("store \"%1\": refused").arg(name));
    return stored;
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

// Deletes files only: the clock, brightness, display power and m_lastError are not changed here.
void TSignDevice::clearMemory(const QString &why)
{
    int removed = 0;
    for (const TStoredFile *file : m_store.files()) {
        // The name is copied so that remove is not handed a reference into the record it is
        // deleting.
        if (file->attr != kSystemAttr && m_store.remove(QByteArray(file->name)))
            ++removed;
    }
    note(QStringLiteral("memory cleared (%1): %2 files removed").arg(why).arg(removed));
}

// Works in two passes: the first checks every line and collects the settings, the second notes and
// applies them. A bad last line therefore leaves the display power unchanged. An empty text is
// accepted and changes nothing.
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
        // Refuses both a line without "=" (-1) and one with an empty key (0). Only the first "="
        // divides, so "a=b=c" has the value "b=c".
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
            // The key is inverted: "poweroff=1" turns the display off. If it occurs more than
            // once, the last line wins.
            displayOn = value == "0";
        }
        // Keys other than poweroff are accepted with any value and only noted in the transcript.
        settings.append(line);
    }
    for (const QByteArray &line : settings)
        note(QStringLiteral("config %1").arg(printable(line)));
    if (displayOn) {
        // The power state shows in the information report; m_screen keeps its picture, so
        // "screen.bmp" reads the same with the display off.
        m_displayOn = *displayOn;
        note(m_displayOn ? QStringLiteral("display on") : QStringLiteral("display off"));
    }
    return true;
}

} // namespace sg::sim
