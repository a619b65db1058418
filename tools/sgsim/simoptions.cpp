/*
 * Turns the command line into a TSimOptions, or throws an Exception whose text names the offending
 * option. parseSimOptions walks the arguments once, splitting each into a name and a value and
 * storing the checked result; number, signOption and sizeOption do the checking and leave through
 * bad(). Rules that involve several options wait until the loop has ended, so the order of the
 * options on the command line does not matter to them.
 */
#include "simoptions.h"

#include "base/errors.h"

namespace sg::sim {
namespace {

// In milliseconds, so 10 minutes; the limit for both --guard-ms and --turnaround-ms.
constexpr int kMaxMs = 600000;
constexpr int kMaxBaud = 4000000;

// Being noreturn, it lets callers carry on below a failed check without an else or a dummy return
// value.
[[noreturn]] void bad(const QString &text)
{
    throw Exception(text);
}

int number(const QString &option, const QString &value, int min, int max)
{
    bool ok = false;
    const int n = value.toInt(&ok);
    // Both ends of the range are allowed. Text that is not wholly a number, such as "12x" or an
    // empty string, clears ok and fails the same way as a value out of range. The range check also
    // makes the callers' casts to uint8_t lossless.
    if (!ok || n < min || n > max)
        bad(QStringLiteral("--%1 wants a number from %2 to %3, not \"%4\"")
                .arg(option)
                .arg(min)
                .arg(max)
                .arg(value));
    return n;
}

// ADDRESS or ADDRESS:GROUP
TSignIdentity signOption(const QString &value)
{
    // split returns at least one part, so parts[0] exists even for an empty value. "5:2" gives
    // address 5, group 2, and "5" keeps the default group 0, while "5:" fails because its empty
    // second part is no number.
    const QStringList parts = value.split(QLatin1Char(':'));
    if (parts.size() > 2)
        bad(QStringLiteral("--sign wants ADDRESS or ADDRESS:GROUP, not \"%1\"").arg(value));
    TSignIdentity id;
    id.address = uint8_t(number(QStringLiteral("sign"), parts[0], 1, 255));
    if (parts.size() == 2)
        id.group = uint8_t(number(QStringLiteral("sign"), parts[1], 0, 255));
    return id;
}

// WxH, each side 1 to 8192
void sizeOption(const QString &value, TSignTraits &traits)
{
    // Only a lower-case x separates the sides: "128x32" gives width 128 and height 32, while "128"
    // or "1x2x3" is refused for its count of parts.
    const QStringList sides = value.split(QLatin1Char('x'));
    if (sides.size() != 2)
        bad(QStringLiteral("--size wants WIDTHxHEIGHT, not \"%1\"").arg(value));
    traits.width = number(QStringLiteral("size"), sides[0], 1, TScreenPicture::kMaxSide);
    traits.height = number(QStringLiteral("size"), sides[1], 1, TScreenPicture::kMaxSide);
}

} // namespace

// The names, ranges and defaults here are written out by hand. A change to a branch of
// parseSimOptions, or to a default in the settings structs, has to be made in this text as well.
QString simUsage()
{
    return QStringLiteral(
        "Usage: sgsim [options]\n"
        "A virtual LED sign on a pseudo-terminal. Prints \"PTY <device>\" and serves until\n"
        "SIGTERM or SIGINT.\n"
        "  --level 0|1|3          protocol level the sign speaks (default 3)\n"
        "  --address N            sign address, 1 to 255 (default 1)\n"
        "  --group N              sign group, 0 to 255 (default 0)\n"
        "  --sign ADDRESS[:GROUP] a sign on the line (RS485 bus); repeat it for several signs,\n"
        "                         each with its own store; replaces --address and --group\n"
        "  --link PATH            also make a symlink PATH -> the pty device (removed at exit)\n"
        "  --store DIR            keep the file store in DIR (with several signs, each in\n"
        "                         DIR/ADDRESS); default: memory\n"
        "  --baud N               pace the line as a UART at N bit/s (10 bits a byte), both\n"
        "                         ways; 0 = unpaced (default 0)\n"
        "  --modem                put a Hayes-style modem in front of the sign\n"
        "  --modem-result TEXT    line answered to ATD (default \"CONNECT 9600\")\n"
        "  --guard-ms N           modem escape guard time in ms (default 1000)\n"
        "  --drop-every N         ignore every Nth packet received\n"
        "  --corrupt-every N      corrupt one byte of every Nth packet sent\n"
        "  --stale-every N        precede every Nth reply with one of an older transaction id\n"
        "  --turnaround-ms N      wait N ms before each answer\n"
        "  --transcript FILE      append one line per received packet / modem line to FILE\n"
        "  --size WxH             display size in pixels, each side 1 to 8192 (default 128x32)\n"
        "  --info-without-end     the information report ends without its \"END\" line\n"
        "  --help                 show this text\n");
}

TSimOptions parseSimOptions(const QStringList &args)
{
    TSimOptions o;
    // Refers into o, so the settings are stored in place. single and bus are kept apart until the
    // end, when it is known which of them applies.
    TSignSettings &sign = o.sign.sign;
    TSignIdentity single;
    std::vector<TSignIdentity> bus;
    bool modemResult = false;
    bool guard = false;
    QStringList seen;
    for (qsizetype i = 0; i < args.size(); ++i) {
        QString arg = args[i];
        if (!arg.startsWith(QLatin1String("--")))
            bad(QStringLiteral("unexpected argument \"%1\"").arg(arg));
        QString name = arg.mid(2);
        std::optional<QString> inlineValue;
        // Splits at the first equals sign only, so "--modem-result=A=B" gives the value "A=B".
        // optional keeps "--link=", an empty value, distinct from "--link", which takes the next
        // argument.
        if (const qsizetype eq = name.indexOf(QLatin1Char('=')); eq >= 0) {
            inlineValue = name.mid(eq + 1);
            name.truncate(eq);
        }
        // Repeats are refused rather than letting the last one win; --sign is exempt because each
        // use adds a sign. The list also serves the check on combined options after the loop.
        if (seen.contains(name) && name != QLatin1String("sign"))
            bad(QStringLiteral("--%1 given twice").arg(name));
        seen.append(name);
        if (name == QLatin1String("help") || name == QLatin1String("modem") ||
            name == QLatin1String("info-without-end")) {
            if (inlineValue)
                bad(QStringLiteral("--%1 takes no value").arg(name));
            // Parsing goes on after --help, so a later bad argument still throws.
            if (name == QLatin1String("help"))
                o.help = true;
            else if (name == QLatin1String("modem"))
                o.sign.modem = true;
            else
                sign.traits.infoEnd = false;
            continue;
        }
        QString value;
        if (inlineValue) {
            value = *inlineValue;
        } else {
            if (i + 1 >= args.size())
                bad(QStringLiteral("--%1 wants a value").arg(name));
            // Steps over the value so that the loop does not read it as an option. It is taken as
            // it stands, even when it begins with two dashes.
            value = args[++i];
        }
        if (name == QLatin1String("level")) {
            // The range check lets 2 through, so it is turned away separately.
            sign.level = number(name, value, 0, 3);
            if (sign.level == 2)
                bad(QStringLiteral("--level is 0, 1 or 3"));
        } else if (name == QLatin1String("address")) {
            single.address = uint8_t(number(name, value, 1, 255));
        } else if (name == QLatin1String("group")) {
            single.group = uint8_t(number(name, value, 0, 255));
        } else if (name == QLatin1String("sign")) {
            const TSignIdentity id = signOption(value);
            for (const TSignIdentity &other : bus) {
                // The group is not compared: 5:1 and 5:2 clash, since the address alone picks a
                // sign's directory under --store.
                if (other.address == id.address)
                    bad(QStringLiteral("--sign: address %1 given twice").arg(id.address));
            }
            bus.push_back(id);
        } else if (name == QLatin1String("link")) {
            o.link = value;
        } else if (name == QLatin1String("store")) {
            o.storeDir = value;
        } else if (name == QLatin1String("baud")) {
            o.sign.baud = number(name, value, 0, kMaxBaud);
        } else if (name == QLatin1String("modem-result")) {
            // A line break inside the text would make the modem's one answer look like several
            // lines.
            if (value.isEmpty() || value.contains(QLatin1Char('\r')) ||
                value.contains(QLatin1Char('\n')))
                bad(QStringLiteral("--modem-result wants one line of text"));
            o.sign.modemSettings.dialResult = value.toLatin1();
            modemResult = true;
        } else if (name == QLatin1String("guard-ms")) {
            o.sign.modemSettings.guard = std::chrono::milliseconds(number(name, value, 0, kMaxMs));
            guard = true;
        } else if (name == QLatin1String("drop-every")) {
            // Starts at 1 because 0 is the setting's "off" value, which is had by leaving the
            // option out. The same holds for the two options after it.
            sign.dropEvery = number(name, value, 1, 1000000);
        } else if (name == QLatin1String("corrupt-every")) {
            sign.corruptEvery = number(name, value, 1, 1000000);
        } else if (name == QLatin1String("stale-every")) {
            sign.staleEvery = number(name, value, 1, 1000000);
        } else if (name == QLatin1String("turnaround-ms")) {
            sign.turnaround = std::chrono::milliseconds(number(name, value, 0, kMaxMs));
        } else if (name == QLatin1String("size")) {
            sizeOption(value, sign.traits);
        } else if (name == QLatin1String("transcript")) {
            o.transcript = value;
        } else {
            bad(QStringLiteral("unknown option --%1").arg(name));
        }
        // Numeric options have already failed on an empty value by now; this catches the ones that
        // store text unchecked, such as "--link=" or "--store=".
        if (value.isEmpty())
            bad(QStringLiteral("--%1 wants a value").arg(name));
    }
    // Looks at the names given rather than the values, so even "--address 1", which equals the
    // default, is refused beside --sign.
    if (!bus.empty() &&
        (seen.contains(QLatin1String("address")) || seen.contains(QLatin1String("group"))))
        bad(QStringLiteral("--sign replaces --address and --group"));
    // With no --sign the line holds exactly one sign, at address 1 and group 0 unless --address or
    // --group changed it.
    o.sign.signs = bus.empty() ? std::vector<TSignIdentity>{single} : bus;
    // The two flags record that an option was given, so repeating a default value without --modem
    // is refused as well.
    if ((modemResult || guard) && !o.sign.modem)
        bad(QStringLiteral("--modem-result and --guard-ms need --modem"));
    return o;
}

} // namespace sg::sim
