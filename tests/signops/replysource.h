#pragma once

#include "signops/replyreader.h"

#include <QByteArray>

#include <memory>

// A sign's reply held in memory: hands out the bytes in order, fewer when it runs out (as a
// link never would, so the readers' own check is exercised).
class TReplySource {
public:
    explicit TReplySource(QByteArray bytes) : m_state(std::make_shared<State>(State{bytes, 0})) {}

    sg::TReplyReader Reader() const
    {
        return sg::TReplyReader([state = m_state](int count) {
            const QByteArray piece = state->bytes.mid(state->pos, count);
            state->pos += piece.size();
            return piece;
        });
    }
    qsizetype Consumed() const { return m_state->pos; }

private:
    struct State {
        QByteArray bytes;
        qsizetype pos;
    };
    std::shared_ptr<State> m_state;
};
