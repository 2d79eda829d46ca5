/*
 * Checks the lobby protocol byte by byte: the images a client's writer encrypts, the records read
 * out of received plaintext, what dispatching a message leaves behind, and how the reader cuts a
 * byte stream into frames. A frame is a four-byte length word followed by that many encrypted
 * bytes, and the plaintext inside starts with a four-byte tag. The message tests put plaintext
 * straight into a message, while the reader tests encrypt it as the server does and feed it in
 * pieces to a reader holding a client's crypt.
 */
#include "net/lobby/lobby_message.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/lobby/lobby_dispatch.h"
#include "net/lobby/lobby_keys.h"
#include "net/network_log.h"
#include "support/net/lobby_server.h"
#include "support/working_folder.h"

namespace {

using namespace std::string_literals;

// Low byte first: 123 becomes 7B 00 00 00. The value is made unsigned before the shift, so
// negative ids keep their two's complement bytes and -2 becomes FE FF FF FF.
std::string Le32(int32_t v) {
    std::string out(4, 0);
    for (int i = 0; i < 4; ++i) out[i] = char(uint32_t(v) >> (8 * i));
    return out;
}

// Pads with zeros and then cuts to eight bytes: "Rin" gets five zero bytes, while an eight-letter
// name fills the field and has no terminating zero.
std::string Name(const std::string& text) {
    return (text + std::string(8, '\0')).substr(0, 8);
}

// The two ends of one direction of the wire, as a server and a client hold them.
struct Wire {
    // The two IVs change places between the ends, so that what one end encrypts the other can
    // decrypt.
    lobby::CCrypt server{lobby::LobbyPassword(), lobby::LobbyReceiveIv(), lobby::LobbySendIv()};
    lobby::CCrypt client{lobby::LobbyPassword(), lobby::LobbySendIv(), lobby::LobbyReceiveIv()};

    // A server frame carrying this plaintext.
    std::string Frame(const std::string& plain) { return lobby_wire::Frame(server, plain); }
    // The plaintext of a client frame, as the server reads it.
    std::string Plain(const CLobbyMessageWriter& writer) {
        uint8_t buffer[lobby::kLobbyBufferSize];
        // SendLength counts the four-byte length word as well; the rest is the encrypted part,
        // whose size the word itself must announce.
        const uint32_t n = writer.SendLength() - 4;
        EXPECT_EQ(uint32_t(writer.Frame()[0] | writer.Frame()[1] << 8), n);
        std::memcpy(buffer, writer.Frame() + 4, n);
        // Decrypt works in place on the copy, and its return value is the length of the plaintext
        // without the padding.
        return std::string(reinterpret_cast<char*>(buffer), server.Decrypt(buffer, n));
    }
};

TEST(LobbyMessage, OutgoingMessagesMatchTheirImages) {
    Wire wire;
    CLobbyMessageWriter writer(wire.client);
    // The same writer serves each call, so this also checks that Finish leaves it ready for the
    // next Begin.
    auto build = [&](const char* tag, const CLobbyItem& item) {
        EXPECT_TRUE(writer.Begin(tag));
        // The refused second Begin must leave the open message as it was, or the image compared
        // afterwards would differ.
        EXPECT_FALSE(writer.Begin(tag)) << "a message is already open";
        writer.Put(item);
        writer.Finish();
        return wire.Plain(writer);
    };
    EXPECT_EQ(build("stup", CLobbyValueNameItem(123, "ABCDEFGH")), "stup" + Le32(123) + "ABCDEFGH");
    EXPECT_EQ(build("stup", CLobbyValueNameItem(123, "Rin")), "stup" + Le32(123) + Name("Rin"));
    // An empty name still takes up its eight bytes on the wire.
    EXPECT_EQ(build("crte", CLobbyValueNameItem(28165, "")), "crte" + Le32(28165) + Name(""));
    EXPECT_EQ(build("entr", CLobbyValueNameItem(7, "")), "entr" + Le32(7) + Name(""));
    EXPECT_EQ(build("chat", CLobbyChatTextItem("!")), "chat\x01!"s);
    // Sixty-four characters give the length byte 0x40.
    const std::string longest(64, 'w');
    EXPECT_EQ(build("chat", CLobbyChatTextItem(longest)), "chat\x40" + longest);
    EXPECT_EQ(CLobbyMessageWriter(wire.client).Put(CLobbyChatTextItem(longest + "w")), 0u);
}

// Takes plaintext beginning with the tag, with no length word and no encryption, so a test can
// also hand over images that are cut short.
CLobbyMessage Received(const std::string& plain) {
    CLobbyMessage message;
    message.Set(reinterpret_cast<const uint8_t*>(plain.data()), uint32_t(plain.size()));
    return message;
}

// Action 4 carries nothing but the id. The other form has a body of 27 bytes plus 12 for each
// member, so 40 members give 507 bytes, or 511 with the tag, which padding brings to 512.
std::string RaceImage(uint8_t action, int32_t id, uint8_t state, int members) {
    std::string image = "race"s + char(action) + Le32(id);
    if (action == 4) return image;
    // The address goes out as the bytes 10, 0, 0, 7 in that order, which a little-endian read
    // turns into 0x0700000a.
    image +=
        "\x0a\x00\x00\x07"s + Le32(28165) + char(state) + Le32(3) + Name("Cup") + char(members);
    for (int i = 0; i < members; ++i)
        image += Le32(100 + i) + Name(std::string("m").append(std::to_string(i)));
    return image;
}

TEST(LobbyMessage, IncomingRecordsReadFromTheirImages) {
    CLobbyMessage chat = Received("chat\x02hi"s + Le32(-2) + "ABCDEFGH");
    CLobbyChatLineItem line;
    ASSERT_TRUE(chat.Get(line));
    EXPECT_EQ(line.text, "hi");
    EXPECT_EQ(line.senderId, -2);
    EXPECT_EQ(line.senderName, "ABCDEFGH");
    // The whole body is used up: one length byte, two of text, four of id and eight of name make
    // 15.
    EXPECT_EQ(chat.readPosition, chat.bodyLength);

    const std::string longest(64, 'z');
    CLobbyMessage chat64 = Received("chat\x40" + longest + Le32(5) + Name("Kai"));
    ASSERT_TRUE(chat64.Get(line));
    EXPECT_EQ(line.text, longest);
    EXPECT_EQ(line.senderName, "Kai");

    CLobbyPlayerItem player;
    CLobbyMessage joined = Received("plyr\x01"s + Le32(9) + Name("Kai"));
    ASSERT_TRUE(joined.Get(player));
    EXPECT_EQ(player.action, 1);
    EXPECT_EQ(player.id, 9);
    EXPECT_EQ(player.name, "Kai");
    CLobbyMessage left = Received("plyr\x02"s + Le32(9));
    ASSERT_TRUE(left.Get(player));
    EXPECT_EQ(player.action, 2);
    // Action 2 has no name, so reading stops after one action byte and four id bytes.
    EXPECT_EQ(left.readPosition, 5u);

    for (int members : {0, 1, 40}) {
        CLobbyRaceItem race;
        CLobbyMessage message = Received(RaceImage(0, 4, 7, members));
        ASSERT_TRUE(message.Get(race)) << members;
        EXPECT_EQ(race.hostAddress, 0x0700000au);  // 10.0.0.7
        EXPECT_EQ(race.hostPort, 28165);
        EXPECT_EQ(race.state, 1) << "states above 1 count as 1";
        EXPECT_EQ(race.ownerId, 3);
        EXPECT_EQ(race.name, "Cup");
        ASSERT_EQ(race.members.size(), size_t(members));
        if (members) {
            // Ids count up from 100, so with 40 members the last one is 139, named "m39".
            EXPECT_EQ(
                race.members.back(),
                (CLobbyPlayer{99 + members, std::string("m").append(std::to_string(members - 1))}));
        }
    }
    CLobbyRaceItem gone;
    CLobbyMessage message = Received(RaceImage(4, 4, 0, 0));
    ASSERT_TRUE(message.Get(gone));
    EXPECT_EQ(gone.id, 4);
}

TEST(LobbyMessage, AnswersGiveTheirResults) {
    WorkingFolder folder;  // for the log lines it writes
    // A refusal code is negative in created or entered and positive in stupRefusal. Where an
    // answer has nothing to report, these stay at -1, -1 and 0.
    struct Case {
        std::string tag;
        char ok;
        std::string code;
        int32_t stupRefusal, created, entered;
    };
    const Case cases[] = {
        {"stup", 0, "FULL", 6, -1, -1}, {"stup", 0, "ADDR", 7, -1, -1},
        {"stup", 0, "VERS", 8, -1, -1}, {"stup", 0, "BUSY", 9, -1, -1},
        {"stup", 1, "FULL", 0, -1, -1}, {"crte", 0, "OKAY", 0, -6, -1},
        {"crte", 1, "OKAY", 0, -1, -1}, {"entr", 0, "NONE", 0, -1, -2},
        {"entr", 0, "RACE", 0, -1, -3}, {"entr", 0, "FULL", 0, -1, -4},
        {"entr", 0, "PASS", 0, -1, -5}, {"entr", 0, "LOCK", 0, -1, -6},
        {"entr", 1, "NONE", 0, -1, -1}, {"leav", 0, "NONE", 0, -1, -1},
        {"stat", 0, "FULL", 0, -1, -1},
    };
    for (const Case& c : cases) {
        CLobbyData data;
        // The ok field is a char, so 0 is added as a zero byte and not as the digit.
        CLobbyMessage message = Received(c.tag + c.ok + c.code);
        LobbyDispatchResult result = DispatchLobbyMessage(message, data);
        EXPECT_FALSE(result.malformed);
        EXPECT_EQ(result.stupRefusal, c.stupRefusal) << c.tag << c.code;
        EXPECT_EQ(data.GetCreatedRace(), c.created) << c.tag << c.code;
        EXPECT_EQ(data.GetEnteredRace(), c.entered) << c.tag << c.code;
    }
}

TEST(LobbyMessage, RecordsPastTheBodyAreNotUsed) {
    WorkingFolder folder;  // for the log lines it writes
    // Each image ends before its record does or announces too long a text. The shortened race
    // lacks just the last byte of its second member's name, yet neither the race nor its intact
    // first member may be stored. Literals are split where a letter after a \x escape would be
    // read as another hex digit, as in "\x00" before "FUL".
    const std::string cases[] = {
        "chat\x41" + std::string(65, 'a') + Le32(1) + Name("a"),  // longer than 64
        "chat\x03hi"s,                                            // text past the end
        "chat\x02hi"s + Le32(1) + "abc",                          // a short name
        "plyr\x00"s + Le32(1) + "abc",
        "plyr\x02\x01"s,
        RaceImage(0, 1, 0, 2).substr(0, RaceImage(0, 1, 0, 2).size() - 1),  // one member short
        "race\x04\x01\x00"s,
        "stup\x00"s
        "FUL",
    };
    for (const std::string& image : cases) {
        CLobbyData data;
        CLobbyMessage message = Received(image);
        EXPECT_TRUE(DispatchLobbyMessage(message, data).malformed) << image;
        EXPECT_TRUE(data.GetPlayers().empty());
        EXPECT_TRUE(data.GetRaces().empty());
        EXPECT_TRUE(data.GetChatLines(1).empty());
    }
}

TEST(LobbyMessage, UnknownTagsAreLoggedAsFourBytes) {
    WorkingFolder folder;
    std::vector<std::string> lines;
    SetNetworkLogTap([&lines](const std::string& text) { lines.push_back(text); });
    CLobbyData data;
    // The s suffix keeps the zero byte at the end of the second tag; a plain literal would stop
    // there and leave three bytes.
    for (const std::string& tag : {"zzzz"s, "\x01\n\xff\x00"s}) {
        CLobbyMessage message = Received(tag + "extra");
        EXPECT_FALSE(DispatchLobbyMessage(message, data).malformed);
    }
    // The tap refers to the local vector, so it has to go before the vector does.
    SetNetworkLogTap(nullptr);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Lobby thread recv unknown message. (zzzz)\n",
                         "Lobby thread recv unknown message. (\\x01\\x0a\\xff\\x00)\n"}));
}

// Feeds a byte stream to a reader in pieces of at most `piece` bytes and at most Remaining().
std::vector<std::string> Assemble(const std::string& stream, size_t piece) {
    lobby::CCrypt crypt(lobby::LobbyPassword(), lobby::LobbySendIv(), lobby::LobbyReceiveIv());
    CLobbyMessageReader reader(crypt);
    CLobbyMessage message;
    std::vector<std::string> got;
    for (size_t at = 0; at < stream.size();) {
        // Remaining may stop at the end of the length word or of the frame, so one piece never
        // runs into the next frame, even when piece is the whole stream.
        const size_t n = std::min({piece, size_t(reader.Remaining()), stream.size() - at});
        std::memcpy(reader.WritePosition(), stream.data() + at, n);
        at += n;
        // The message object is filled again by the next frame, so its tag and body are joined
        // into a plaintext copy at once.
        if (reader.OnReceived(message, uint32_t(n)) == LobbyFrame::kMessage)
            got.push_back(std::string(message.tag.tag, 4) +
                          std::string(reinterpret_cast<char*>(message.body), message.bodyLength));
    }
    return got;
}

TEST(LobbyMessageReader, PiecesAssembleLikeWholeFrames) {
    Wire wire;
    const std::vector<std::string> plain = {
        "plyr\x01"s + Le32(1) + Name("Kai"),
        std::string("chat\x40") + std::string(64, 'q') + Le32(1) + Name("Kai"),
        RaceImage(0, 1, 0, 40)};
    std::string stream;
    for (const std::string& p : plain) stream += wire.Frame(p);
    // One byte and three bytes split the length word itself, and 516 is the word plus the 512
    // bytes of the 40-member race.
    for (size_t piece : {size_t(1), size_t(3), size_t(516), stream.size()})
        EXPECT_EQ(Assemble(stream, piece), plain) << piece;
}

TEST(LobbyMessageReader, RemainingNeverPassesTheFrame) {
    Wire wire;
    const std::string frame = wire.Frame("stat\x01OKAY"s);
    lobby::CCrypt crypt(lobby::LobbyPassword(), lobby::LobbySendIv(), lobby::LobbyReceiveIv());
    CLobbyMessageReader reader(crypt);
    CLobbyMessage message;
    EXPECT_EQ(reader.Remaining(), 4u);
    std::memcpy(reader.WritePosition(), frame.data(), 3);
    EXPECT_EQ(reader.OnReceived(message, 3), LobbyFrame::kPartial);
    EXPECT_EQ(reader.Remaining(), 1u);
    std::memcpy(reader.WritePosition(), frame.data() + 3, 1);
    EXPECT_EQ(reader.OnReceived(message, 1), LobbyFrame::kPartial);
    // The plaintext is nine bytes, four of tag, one of result and four of code, and is padded to
    // 16.
    EXPECT_EQ(reader.Remaining(), 16u);
    std::memcpy(reader.WritePosition(), frame.data() + 4, 16);
    EXPECT_EQ(reader.OnReceived(message, 16), LobbyFrame::kMessage);
    EXPECT_EQ(reader.Remaining(), 4u);
}

TEST(LobbyMessageReader, BadFramesAreRefused) {
    Wire wire;
    const std::string padding = [&] {
        std::string frame = wire.Frame("chat\x01!"s + Le32(1) + Name("a"));
        // Changing one encrypted byte near the end has to show up as a decryption error.
        frame[frame.size() - 9] ^= 0x11;
        return frame;
    }();
    struct Case {
        std::string stream;
        bool decryptError;
    };
    // A length of 0 or 7 cannot be decrypted. A length of 513 is refused from the word alone, with
    // no payload sent. The last frame decrypts well but is too short to hold a tag.
    const Case cases[] = {
        {Le32(0), true},
        {Le32(7) + std::string(7, 'x'), true},
        {Le32(513), false},
        {padding, true},
        {wire.Frame("sta"), false},
    };
    for (const Case& c : cases) {
        lobby::CCrypt crypt(lobby::LobbyPassword(), lobby::LobbySendIv(), lobby::LobbyReceiveIv());
        CLobbyMessageReader reader(crypt);
        CLobbyMessage message;
        LobbyFrame frame = LobbyFrame::kPartial;
        bool threw = false;
        try {
            for (size_t at = 0; at < c.stream.size() && frame == LobbyFrame::kPartial;) {
                const size_t n = std::min<size_t>(reader.Remaining(), c.stream.size() - at);
                std::memcpy(reader.WritePosition(), c.stream.data() + at, n);
                at += n;
                frame = reader.OnReceived(message, uint32_t(n));
            }
        } catch (const lobby::CCrypt::CDecryptException&) {
            threw = true;
        }
        EXPECT_EQ(threw, c.decryptError) << c.stream.size();
        // After an exception frame still holds the value from before the call, so it says
        // something only where none was thrown.
        if (!c.decryptError) {
            EXPECT_EQ(frame, LobbyFrame::kMalformed) << c.stream.size();
        }
        EXPECT_EQ(reader.Remaining(), 4u) << "back to the next length word";
    }
}

}  // namespace
