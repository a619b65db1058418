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

// The code of the ESgappException that action raises, or -1 when it raises none.
template <typename Action>
int errorCodeOf(Action &&action)
{
    try {
        action();
    } catch (const ESgappException &e) {
        return e.code();
    }
    return -1;
}

} // namespace sg::test
