#pragma once

#include <QByteArray>

namespace sg::sim {

// What the sign's display shows: width × height pixels, three bytes each (red, green, blue),
// rows top to bottom.
struct TScreenPicture {
    static constexpr int kMaxSide = 8192;

    int width = 0;
    int height = 0;
    QByteArray rgb;

    static TScreenPicture black(int width, int height);
    // Copies the picture in at the top left corner, cut to this picture's size.
    void draw(const TScreenPicture &picture);
    // A Windows bitmap file, 24 bits per pixel, rows bottom to top.
    QByteArray toBmp() const;
};

} // namespace sg::sim
