/*
 * Fills a job's settings, target signs and link factory, calling the stored functions anew for
 * each job so that it gets the values of that moment.
 */
#include "signops/jobsetup.h"

#include "signops/addressbook.h"
#include "signops/restartsignjob.h"

namespace sg {

void TJobSetup::Prepare(TSignJob &job) const
{
    job.Settings = Settings ? Settings() : TCommSettings();
    // Must come after the settings, which the lookup takes as its argument.
    job.TargetSigns = TargetSigns ? TargetSigns(job.Settings) : TCommSignList();
    job.CreateLink = CreateLink;
}

void TJobSetup::Prepare(TRestartSignJob &job) const
{
    job.Settings = Settings ? Settings() : TCommSettings();
    job.CreateLink = CreateLink;
}

TJobSetup TJobSetup::Standard(const TAddressBook &book)
{
    TJobSetup setup;
    setup.Settings = [] { return TCommSettings::Load(); };
    setup.TargetSigns = [&book](const TCommSettings &settings) {
        return JobTargetSigns(settings, book);
    };
    return setup;
}

} // namespace sg
