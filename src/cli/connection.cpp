/*
 * Turns the connection options of the command line into what a job needs to reach its signs.
 * TConnectionOptions::From checks the texts and fills only the fields that were given;
 * ResolveConnection lays those over the saved settings, finds the target signs and builds the link
 * factory; Prepare copies the result into a job before it runs. NeedsAddressBook tells beforehand
 * whether LoadAddressBook has to be called. Bad input ends in a usage error at each of these
 * steps.
 */
#include "cli/connection.h"

#include "base/version.h"
#include "cli/argumentparser.h"
#include "cli/clierror.h"
#include "link/communication.h"
#include "signops/addressbook.h"
#include "signops/addressbookfile.h"
#include "signops/createlink.h"
#include "signops/numbertext.h"
#include "signops/porttext.h"

#include <QRegularExpression>

namespace sg {
namespace {

// Only the lower limit is tested here; the upper one is handed to BoundedNumber. With min 0 just a
// negative result is refused, with min 1 a 0 as well.
int NumberOption(const QString &text, int min, int max, const QString &message)
{
    const int value = BoundedNumber(text, max);
    if (value < min)
        throw UsageError(message);
    return value;
}

// A device path as typed, or "COM" + a number from 1 as the dialog writes it. Text the
// dialog would quietly turn into "COM1" is refused: a typing mistake must not reach
// another port.
QString PortOption(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(u'/'))
        return trimmed;
    // Takes "3", "COM3" and "com3", up to 999. "COM0", "COM1000", "COM 3" and empty text do not
    // match and are refused.
    static const QRegularExpression comPort(QStringLiteral("^(?:COM)?[1-9][0-9]{0,2}$"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (!comPort.match(trimmed).hasMatch())
        throw UsageError(QStringLiteral("The COM port \"%1\" cannot be used.").arg(text));
    return NormalizeComPort(trimmed);
}

} // namespace

TConnectionOptions TConnectionOptions::From(const TParsedArguments &args)
{
    TConnectionOptions o;
    if (args.Has(QStringLiteral("port")))
        o.Port = PortOption(args.Value(QStringLiteral("port")));
    if (args.Has(QStringLiteral("baud")))
        o.BaudRate = NumberOption(args.Value(QStringLiteral("baud")), 1, 4000000,
                                  QStringLiteral("Baud Rate must be a number from 1 to 4000000."));
    if (args.Has(QStringLiteral("address")))
        o.Address = NumberOption(args.Value(QStringLiteral("address")), 0, 255,
                                 QStringLiteral("Sign Address must be a number from 0 to 255."));
    if (args.Has(QStringLiteral("group")))
        o.Group = NumberOption(args.Value(QStringLiteral("group")), 0, 255,
                               QStringLiteral("Sign Group must be a number from 0 to 255."));
    if (args.Has(QStringLiteral("protocol"))) {
        const QString text = args.Value(QStringLiteral("protocol"));
        // The text is compared as typed, so "2", "01" and " 1" are all refused.
        if (text != u"0" && text != u"1" && text != u"3")
            throw UsageError(QStringLiteral("Protocol must be 0 (VAV 1.x), 1 (VAV 2.x) or "
                                            "3 (VAV 3.x)."));
        o.Protocol = text.toInt();
    }
    if (args.Has(QStringLiteral("target-group"))) {
        o.TargetGroup = args.Value(QStringLiteral("target-group"));
        // This test must come after the other options are read, since NamesOneSign looks at the
        // fields they fill. An address of 0 counts as given. --protocol may be combined with a
        // target group.
        if (o.NamesOneSign())
            throw UsageError(QStringLiteral("--target-group cannot be combined with --port, "
                                            "--baud, --address or --group."));
    }
    return o;
}

void TConnection::Prepare(TSignJob &job) const
{
    job.Settings = Settings;
    job.TargetSigns = TargetSigns;
    job.CreateLink = CreateLink;
}

TConnection ResolveConnection(const TConnectionOptions &options, TCommSettings saved,
                              const TAddressBook &book)
{
    TConnection c;
    c.Settings = std::move(saved);
    // With a saved group and --address 7, the group is dropped here and the job goes to address 7;
    // left in place, it would still decide the target signs below.
    if (options.NamesOneSign())
        c.Settings.TargetGroup.clear();
    if (options.Port)
        c.Settings.ComPort = *options.Port;
    if (options.BaudRate)
        c.Settings.BaudRate = *options.BaudRate;
    if (options.Address)
        c.Settings.SignAddress = *options.Address;
    if (options.Group)
        c.Settings.SignGroup = *options.Group;
    if (options.Protocol) {
        c.Settings.Protocol = *options.Protocol;
        c.Settings.SoftwareVersion = VersionNumber();
    }
    if (options.TargetGroup) {
        // Only a group named on the command line is checked; a saved one goes on to JobTargetSigns
        // as it is.
        if (!book.GroupExists(*options.TargetGroup))
            throw UsageError(
                QStringLiteral("Target signs \"%1\" does not exist.").arg(*options.TargetGroup));
        c.Settings.TargetGroup = *options.TargetGroup;
    }
    // Must follow every change to c.Settings above, because the signs are worked out from the
    // final values.
    c.TargetSigns = JobTargetSigns(c.Settings, book);
    // The windows' links open at the stored level; an option sets it for this run only.
    c.CreateLink = [level = options.Protocol](const TLinkTarget &target) {
        std::unique_ptr<TCommunication> link = sg::CreateLink(target);
        if (level)
            link->SetFixedProtocol(*level);
        return link;
    };
    return c;
}

bool NeedsAddressBook(const TConnectionOptions &options, const TCommSettings &saved)
{
    // Has to agree with ResolveConnection: with a saved group, --baud alone gives false because
    // the group is dropped, while --protocol alone gives true because it stays.
    return options.TargetGroup || (!options.NamesOneSign() && !saved.TargetGroup.isEmpty());
}

TAddressBook LoadAddressBook()
{
    TAddressBook book;
    try {
        book.SetRows(TAddressBookFile().Load());
    } catch (const Exception &e) {
        throw UsageError(e.message());
    }
    return book;
}

} // namespace sg
