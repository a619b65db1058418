#include "signops/jobsetup.h"

#include "signops/addressbook.h"
#include "signops/addressbookfile.h"
#include "signops/restartsignjob.h"

namespace sg {

void TJobSetup::Prepare(TInstallThread &job) const
{
    job.Settings = Settings ? Settings() : TCommSettings();
    job.TargetSigns = TargetSigns ? TargetSigns(job.Settings) : TCommSignList();
    job.CreateLink = CreateLink;
}

void TJobSetup::Prepare(TRestartSignJob &job) const
{
    job.Settings = Settings ? Settings() : TCommSettings();
    job.CreateLink = CreateLink;
}

TJobSetup TJobSetup::Standard(TLinkFactory createLink)
{
    TJobSetup setup;
    setup.Settings = [] { return TCommSettings::Load(); };
    setup.TargetSigns = [](const TCommSettings &settings) {
        TAddressBook book;
        book.SetRows(TAddressBookFile().Load());
        return JobTargetSigns(settings, book);
    };
    setup.CreateLink = std::move(createLink);
    return setup;
}

} // namespace sg
