// A player with its FSCommand and trace events written to one log, for tests
// that build their movie with the writer.
#pragma once

#include "control/player.h"
#include "control/swf_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace swf::test {

struct PlayerFixture {
    Player player;
    std::vector<std::string> events;  // "fs name arg" and "trace text", in order

    PlayerFixture()
    {
        player.Callbacks().fsCommand = [this](const std::string& c, const std::string& a) {
            events.push_back("fs " + c + " " + a);
        };
        player.Callbacks().trace = [this](const std::string& t) { events.push_back("trace " + t); };
    }

    void Load(const Bytes& movie)
    {
        std::string error;
        ASSERT_TRUE(player.Load(movie, &error)) << error;
    }

    std::vector<std::string> TakeEvents()
    {
        std::vector<std::string> out;
        out.swap(events);
        return out;
    }
};

inline Matrix At(double xPixels, double yPixels)
{
    Matrix m;
    m.tx = xPixels * kTwipsPerPixel;
    m.ty = yPixels * kTwipsPerPixel;
    return m;
}

// The snapshot's items as "depth:shape" words in paint order.
inline std::string Describe(const DisplaySnapshot& snapshot)
{
    std::string out;
    for (const DrawItem& item : snapshot.items)
        out += (out.empty() ? "" : " ") + std::to_string(item.depth) + ":" +
               std::to_string(item.shape ? item.shape->id : item.field->id);
    return out;
}

} // namespace swf::test
