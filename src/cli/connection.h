#pragma once

#include "signops/commsettings.h"
#include "signops/commsign.h"
#include "signops/signjob.h"

#include <QString>

#include <optional>

namespace sg {

class TAddressBook;
struct TParsedArguments;

// The connection options as given, each one checked as the Setup Comm dialog checks its
// field. Absent options keep the saved settings' values.
struct TConnectionOptions {
    std::optional<QString> Port;
    std::optional<int> BaudRate;
    std::optional<int> Address;
    std::optional<int> Group;
    std::optional<int> Protocol;
    std::optional<QString> TargetGroup;

    // Raises TCliError (usage) for a value out of its range or options that exclude
    // each other.
    static TConnectionOptions From(const TParsedArguments &args);
    // Whether the options name one sign of their own, which leaves out any saved target group.
    bool NamesOneSign() const { return Port || BaudRate || Address || Group; }
};

// What a job is handed: the settings it runs with, the signs of the target group (none for
// the settings' own sign) and the way to make a link.
struct TConnection {
    TCommSettings Settings;
    TCommSignList TargetSigns;
    TLinkFactory CreateLink;

    void Prepare(TSignJob &job) const;
};

// The saved settings with the options laid over them. The address book is read only when
// a target group is named or saved; a named group it does not have is a usage error.
TConnection ResolveConnection(const TConnectionOptions &options, TCommSettings saved,
                              const TAddressBook &book);

// Whether ResolveConnection needs the address book: a group is named, or saved and not
// overridden by options that name one sign.
bool NeedsAddressBook(const TConnectionOptions &options, const TCommSettings &saved);

// The address book from the user's data folder; a damaged file is a usage error naming it.
TAddressBook LoadAddressBook();

} // namespace sg
