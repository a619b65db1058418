#pragma once

#include "base/errors.h"

#include <QString>

namespace sg::test {

// The message of the sg::Exception that action raises, or an empty text when it succeeds.
template <typename Action> QString failureOf(Action &&action)
{
    try {
        action();
    } catch (const Exception &e) {
        return e.message();
    }
    return {};
}

} // namespace sg::test
