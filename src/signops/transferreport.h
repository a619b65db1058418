#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace sg {

// What a file operation on the sign tells whoever shows it. Either call may be left empty.
struct TTransferReport {
    // A new step begins: its status line ("sending file %s..." and the like).
    std::function<void(const QString &status)> Status;
    // pos of max bytes (or records) of the step are done.
    std::function<void(uint32_t pos, uint32_t max)> Progress;

    void ShowStatus(const QString &status) const
    {
        if (Status && !status.isEmpty())
            Status(status);
    }
    void ShowProgress(uint32_t pos, uint32_t max) const
    {
        if (Progress)
            Progress(pos, max);
    }
};

} // namespace sg
