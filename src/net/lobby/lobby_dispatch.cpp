/*
 * Turns one received message into a change to the lobby data by comparing its tag. The matching
 * record is read whole from the body before the data is called, so a short record changes nothing
 * and only sets malformed. The caller learns of a refused "stup" through the result; an unknown
 * tag is logged and does not count as malformed.
 */
#include "net/lobby/lobby_dispatch.h"

#include <cstdio>

#include "net/network_log.h"

namespace {

int32_t StupRefusal(const CLobbyAnswerItem& answer) {
    if (answer.CodeIs("FULL")) return 6;
    if (answer.CodeIs("ADDR")) return 7;
    if (answer.CodeIs("VERS")) return 8;
    return 9;
}

// Exactly the four tag bytes, the non-printing ones spelled out.
void LogUnknownTag(const CLobbyTagItem& tag) {
    // Each of the four bytes takes at most four characters, as in \x07, so 16 and the closing zero
    // fit.
    char text[4 * 4 + 1];
    char* at = text;
    for (char c : tag.tag) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f)
            *at++ = c;
        else
            at += std::snprintf(at, text + sizeof text - at, "\\x%02x", byte);
    }
    *at = 0;
    WriteNetworkLog("Lobby thread recv unknown message. (%s)\n", text);
}

// Reads the message's record and applies it only when the whole record was there.
template <class Item, class Use>
bool Apply(CLobbyMessage& message, Use use) {
    Item item;
    if (!message.Get(item)) return false;
    use(item);
    return true;
}

}  // namespace

LobbyDispatchResult DispatchLobbyMessage(CLobbyMessage& message, CLobbyData& data) {
    LobbyDispatchResult result;
    const CLobbyTagItem& tag = message.tag;
    if (tag.Is("chat")) {
        result.malformed =
            !Apply<CLobbyChatLineItem>(message, [&](auto& line) { data.OnChat(line); });
    } else if (tag.Is("plyr")) {
        result.malformed =
            !Apply<CLobbyPlayerItem>(message, [&](auto& player) { data.OnPlayer(player); });
    } else if (tag.Is("race")) {
        result.malformed = !Apply<CLobbyRaceItem>(message, [&](auto& race) { data.OnRace(race); });
    } else if (tag.Is("stup") || tag.Is("crte") || tag.Is("entr") || tag.Is("leav") ||
               tag.Is("stat")) {
        // All five share one answer record. "leav" and "stat" are still read, so a short one
        // counts as malformed, but they change nothing; neither does an accepted "stup".
        result.malformed = !Apply<CLobbyAnswerItem>(message, [&](auto& answer) {
            if (tag.Is("stup") && !answer.ok)
                result.stupRefusal = StupRefusal(answer);
            else if (tag.Is("crte"))
                data.OnCreateResult(answer);
            else if (tag.Is("entr"))
                data.OnEnterResult(answer);
        });
    } else {
        LogUnknownTag(tag);
    }
    return result;
}
