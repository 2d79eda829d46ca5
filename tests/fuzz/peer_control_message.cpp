// Control messages come from any program that reaches the port: whatever arrives decodes
// whole or not at all, and what decodes encodes back to the same bytes.
#include "platform/peer/peer_control.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace c = platform::peer_control;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    c::Message m;
    if (!c::Decode(data, size, m)) return 0;
    std::vector<uint8_t> again;
    switch (m.type) {
    case c::Type::Join: {
        again = c::EncodeJoin(m.guid, m.name);
        // Magic and version are the sender's, not ours: compare the rest.
        if (again.size() != size || !std::equal(again.begin() + 7, again.end(), data + 7)) std::abort();
        return 0;
    }
    case c::Type::Roster: again = c::EncodeRoster(m.yourId, m.migrate, m.players); break;
    case c::Type::Refuse: again = c::EncodeRefuse(m.refusal); break;
    case c::Type::PlayerJoined: again = c::EncodePlayerJoined(m.players.at(0)); break;
    case c::Type::PlayerLeft: again = c::EncodePlayerLeft(m.leftId); break;
    }
    if (again != std::vector<uint8_t>(data, data + size)) std::abort();
    return 0;
}
