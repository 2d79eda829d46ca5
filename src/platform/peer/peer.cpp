/*
 * Runs a game session as a star: each guest has one link, to the host, which passes on to the
 * others what each player sends. Host and Connect check their arguments, open the transport and
 * start one thread, which from then on drives the transport, moves the phases and calls the
 * handler. Other threads reach it through outgoing_ and the stop flags, under queueLock_. Once it
 * runs, that thread alone changes the roster, under rosterLock_, and so reads it without the lock.
 * A guest passes from Connecting through Joining to InSession.
 */
#include "platform/peer/peer.h"

#include <algorithm>
#include <cstring>

#include "base/little_endian.h"
#include "platform/net/loopback_guard.h"
#include "platform/peer/peer_control.h"

namespace platform {

namespace control = peer_control;

// The game's own application: every copy of the program shares it.
const PeerApplication kVelmorantApplication = {
    {0x3A, 0x91, 0x5C, 0x07, 0xE2, 0x4B, 0x4F, 0x18, 0xA6, 0x2D, 0x70, 0xC9, 0x58, 0x13, 0xBE, 0x64}};

namespace {

constexpr uint8_t kControlChannel = 0;
// Channel 0 carries control messages; each player then has a data channel of its own, from 1 to
// kPeerMaxPlayers.
constexpr uint8_t kChannelCount = 1 + kPeerMaxPlayers;
// Room past the eight players, so that a ninth hears why it is refused.
constexpr size_t kHostLinks = kPeerMaxPlayers + 8;
// An idle session thread sleeps this long in Service, which is also about how long a queued send
// may wait.
constexpr uint32_t kServiceWaitMs = 2;

// The limit counts bytes. A zero byte inside is refused because GetPlayerInfo hands the name out
// as a C string, which would end there.
bool NameFits(const std::string& name) {
    return !name.empty() && name.size() <= kPeerMaxName && name.find('\0') == std::string::npos;
}

int RefusalResult(control::Refusal refusal) {
    switch (refusal) {
    case control::Refusal::Full: return kPeerSessionFull;
    case control::Refusal::WrongGame: return kPeerWrongGame;
    case control::Refusal::BadName: return kPeerNameRefused;
    }
    // Reached only for a value outside the enum, which a cast can produce.
    return kPeerWrongGame;
}

}  // namespace

const char* PeerResultText(int result) {
    switch (result) {
    case kPeerOk: return "no error";
    case kPeerBufferTooSmall: return "buffer too small";
    case kPeerInvalidParam: return "invalid parameter";
    case kPeerAlreadyStarted: return "session already started";
    case kPeerNetworkFailed: return "network unavailable";
    case kPeerPortUnusable: return "port unusable";
    case kPeerHostNotFound: return "host not found";
    case kPeerAddressRefused: return "address refused";
    case kPeerNoAnswer: return "no answer from the host";
    case kPeerSessionFull: return "session full";
    case kPeerWrongGame: return "not a session of this game";
    case kPeerNameRefused: return "player name refused";
    case kPeerNoSuchPlayer: return "no such player";
    case kPeerNotInSession: return "not in a session";
    }
    return "unknown error";
}

Peer::Peer(std::unique_ptr<PeerTransport> transport, PeerHandler handler, const PeerApplication& application,
           PeerSettings settings)
    : transport_(std::move(transport)), handler_(std::move(handler)), application_(application),
      settings_(settings) {}

Peer::~Peer() { Release(); }

int Peer::Host(uint16_t port, const std::string& name, bool migrateHost) {
    // The phase never returns to Idle, so a Peer that has had a session cannot start another.
    if (thread_.joinable() || phase_ != Phase::Idle) return kPeerAlreadyStarted;
    if (!transport_) return kPeerNetworkFailed;
    if (!NameFits(name)) return kPeerNameRefused;
    const int opened = transport_->Open(true, port, kHostLinks, kChannelCount);
    if (opened != kPeerOk) return opened;
    transport_->SetDropTimeout(settings_.dropTimeoutMs);
    boundPort_ = transport_->BoundPort();
    isHost_ = true;
    migrate_ = migrateHost;
    localName_ = name;
    {
        std::lock_guard<std::mutex> hold(rosterLock_);
        localId_ = nextId_++;
        // The host stands first with link 0. Joiners are appended and the roster is sent in this
        // order, so guests also find the host at the front.
        roster_ = {Member{localId_, 1, name, 0}};
    }
    phase_ = Phase::InSession;
    return StartThread();
}

int Peer::Connect(const std::string& host, uint16_t port, const std::string& name) {
    if (thread_.joinable() || phase_ != Phase::Idle) return kPeerAlreadyStarted;
    if (!transport_) return kPeerNetworkFailed;
    if (!NameFits(name)) return kPeerNameRefused;
    if (port == 0) return kPeerInvalidParam;
    uint32_t address = 0;
    // Runs on the caller's thread, so a slow name lookup delays Connect itself, outside
    // connectTimeoutMs.
    if (transport_->Resolve(host.c_str(), address) != kPeerOk) return kPeerHostNotFound;
    // Checked before the transport is opened, so nothing has been sent to a refused address.
    if (IsDestinationRefused(address)) return kPeerAddressRefused;
    // One link is enough, since a guest talks to the host alone.
    const int opened = transport_->Open(false, 0, 1, kChannelCount);
    if (opened != kPeerOk) return opened;
    transport_->SetDropTimeout(settings_.dropTimeoutMs);
    localName_ = name;
    connectAddress_ = address;
    connectPort_ = port;
    // Three retries make four attempts; a negative setting counts as none and leaves one.
    attemptsLeft_ = 1 + std::max(settings_.connectRetries, 0);
    phase_ = Phase::Connecting;
    const int result = StartThread();
    // The session thread keeps looping after a failed start until it is told to stop, so Release
    // ends it and drops the transport.
    if (result != kPeerOk) Release();
    return result;
}

// Blocks the caller until Finish reports the outcome. The handler's first CreatePlayer calls come
// before that, on the new thread, so a handler that waits for the calling thread would block both.
int Peer::StartThread() {
    thread_ = std::thread([this] { Run(); });
    std::unique_lock<std::mutex> hold(queueLock_);
    started_.wait(hold, [this] { return startDone_; });
    return startResult_;
}

// The first result is the one StartThread returns. Later calls leave it alone, but a failure still
// moves the phase to Ended.
void Peer::Finish(int result) {
    if (result != kPeerOk) phase_ = Phase::Ended;
    std::lock_guard<std::mutex> hold(queueLock_);
    if (startDone_) return;
    startDone_ = true;
    startResult_ = result;
    started_.notify_all();
}

int Peer::EnumPlayers(uint32_t* ids, size_t& count) const {
    std::lock_guard<std::mutex> hold(rosterLock_);
    // With three players and room for two, count becomes 3 and no id is written, so the caller can
    // ask again. The roster may have grown by then, so the second call can fail the same way.
    if (!ids || count < roster_.size()) {
        count = roster_.size();
        return kPeerBufferTooSmall;
    }
    count = roster_.size();
    for (size_t i = 0; i < roster_.size(); ++i) ids[i] = roster_[i].id;
    return kPeerOk;
}

int Peer::GetPlayerInfo(uint32_t id, PeerPlayerInfo* info, size_t& size) const {
    std::lock_guard<std::mutex> hold(rosterLock_);
    const auto member = std::find_if(roster_.begin(), roster_.end(), [&](const Member& m) { return m.id == id; });
    if (member == roster_.end()) return kPeerNoSuchPlayer;
    // The name and its closing zero follow the struct in the caller's buffer: a three-letter name
    // needs four bytes more than the struct.
    const size_t needed = sizeof(PeerPlayerInfo) + member->name.size() + 1;
    if (!info || size < needed) {
        size = needed;
        return kPeerBufferTooSmall;
    }
    // The caller must fill in the struct's own size beforehand, besides passing the whole buffer's
    // size.
    if (info->size != sizeof(PeerPlayerInfo)) return kPeerInvalidParam;
    char* name = reinterpret_cast<char*>(info + 1);
    std::memcpy(name, member->name.c_str(), member->name.size() + 1);
    info->flags = (id == localId_ ? kPeerPlayerLocal : 0) | (member == roster_.begin() ? kPeerPlayerHost : 0);
    // Points into the caller's buffer, so a copy of the struct alone still refers to the original
    // memory.
    info->name = name;
    size = needed;
    return kPeerOk;
}

int Peer::SendToAll(const uint8_t* data, size_t size) {
    if (!data || size > kPeerMaxData) return kPeerInvalidParam;
    std::lock_guard<std::mutex> hold(queueLock_);
    // Success means queued, not sent: Run discards what it takes from the queue outside a session.
    if (!thread_.joinable() || stopRequested_) return kPeerNotInSession;
    outgoing_.emplace_back(data, data + size);
    return kPeerOk;
}

// Leaves with a goodbye and keeps the transport and roster. It joins the session thread, so it
// must not be called from the handler, which runs on that thread; the same holds for Release.
void Peer::Close() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> hold(queueLock_);
        // Both flags change under one lock, so Run cannot see the stop without the goodbye. Data
        // queued before this point is taken in the same step and still goes out first.
        stopRequested_ = true;
        goodbye_ = true;
    }
    thread_.join();
    phase_ = Phase::Ended;
}

// Ends the session without a goodbye, so the other side has to notice the silence. After Close
// there is no thread left, and only the transport is dropped.
void Peer::Release() {
    if (thread_.joinable()) {
        {
            std::lock_guard<std::mutex> hold(queueLock_);
            stopRequested_ = true;
        }
        thread_.join();
    }
    phase_ = Phase::Ended;
    // The session thread uses the transport without a lock, so it can go only after the join.
    transport_.reset();
}

// The data pointer refers to a buffer of the caller's and holds only during the call; a handler
// that needs the bytes later must copy them.
void Peer::Deliver(PeerMessageType type, uint32_t player, const uint8_t* data, size_t size) {
    if (handler_) handler_(PeerMessage{type, player, data, size});
}

void Peer::Run() {
    if (isHost_) {
        Deliver(PeerMessageType::CreatePlayer, localId_);
        Finish(kPeerOk);
    }
    for (;;) {
        std::deque<std::vector<uint8_t>> sends;
        bool stop, goodbye;
        {
            std::lock_guard<std::mutex> hold(queueLock_);
            // Taking the whole queue at once lets the handler run without queueLock_, so it may
            // call SendToAll itself. What it queues there goes out on the next pass.
            sends.swap(outgoing_);
            stop = stopRequested_;
            goodbye = goodbye_;
        }
        if (phase_ == Phase::InSession)
            for (const std::vector<uint8_t>& data : sends) SendOwnData(data);
        if (stop) {
            if (goodbye) SayGoodbye();
            // Frees a StartThread still waiting when the stop comes before the start was decided.
            Finish(kPeerNotInSession);
            return;
        }
        uint64_t now = PeerClockMs();
        if (phase_ == Phase::Connecting || phase_ == Phase::Joining) StepConnect(now);
        if (isHost_) {
            // A link that never joins gives its place back.
            const uint64_t limit = 2 * uint64_t(settings_.connectTimeoutMs);
            for (auto it = pending_.begin(); it != pending_.end();) {
                // The limit is twice the time a guest waits for its own join: a setting of 3000
                // gives a silent link 6000 ms.
                if (now - it->since < limit) {
                    ++it;
                    continue;
                }
                transport_->Disconnect(it->link, false);
                it = pending_.erase(it);
                ++dropped_;
            }
        }
        TransportEvent event;
        // Only the first call waits; the others take what is already there. The cap of 256 events
        // keeps heavy traffic from holding up queued sends and the stop request.
        for (int n = 0; n < 256 && transport_->Service(n == 0 ? kServiceWaitMs : 0, event); ++n) {
            now = PeerClockMs();
            if (isHost_)
                OnHostEvent(event, now);
            else
                OnGuestEvent(event);
        }
        // Sends out now what this pass queued, instead of leaving it to the next Service call.
        transport_->Flush();
        receiveErrors_ = transport_->ReceiveErrors();
    }
}

// Called on each pass until the guest is in the session. While Connecting, a hostLink_ of 0 means
// that no attempt is running, so one is started; otherwise only the deadline is watched.
void Peer::StepConnect(uint64_t now) {
    if (phase_ == Phase::Connecting && hostLink_ == 0) {
        // With two attempts allowed, the first two visits without a link each start one, and the
        // third gives up.
        if (attemptsLeft_-- <= 0) {
            Finish(kPeerNoAnswer);
            return;
        }
        if (transport_->Connect(connectAddress_, connectPort_, hostLink_) != kPeerOk) {
            Finish(kPeerNetworkFailed);
            return;
        }
        deadline_ = now + settings_.connectTimeoutMs;
        return;
    }
    if (now < deadline_) return;
    // No answer in time: the transport would go on trying for many seconds.
    transport_->Disconnect(hostLink_, false);
    hostLink_ = 0;
    // While Connecting, the cleared link makes the next pass try again. Once Joining, the host had
    // been reached but did not answer the join, so there is no retry.
    if (phase_ == Phase::Joining) Finish(kPeerNoAnswer);
}

void Peer::OnGuestEvent(const TransportEvent& event) {
    // Takes events for the current attempt or session only; an event for a link already given up
    // is counted and dropped.
    if (event.link != hostLink_ || hostLink_ == 0) {
        ++dropped_;
        return;
    }
    switch (event.kind) {
    case TransportEvent::Kind::Connected:
        if (phase_ != Phase::Connecting) return;
        phase_ = Phase::Joining;
        // The host's answer gets a full time-out of its own, however long connecting took.
        deadline_ = PeerClockMs() + settings_.connectTimeoutMs;
        {
            const std::vector<uint8_t> join = control::EncodeJoin(application_.guid, localName_);
            transport_->Send(hostLink_, kControlChannel, true, join.data(), join.size());
        }
        return;
    case TransportEvent::Kind::Disconnected:
        // While still Connecting nothing more happens here: the cleared link makes StepConnect use
        // the next attempt, if one is left.
        hostLink_ = 0;
        if (phase_ == Phase::InSession)
            LoseHost();
        else if (phase_ == Phase::Joining)
            Finish(kPeerNoAnswer);
        return;
    case TransportEvent::Kind::Received:
        break;
    }
    if (event.channel == kControlChannel) {
        control::Message message;
        if (!control::Decode(event.data.data(), event.data.size(), message)) {
            ++dropped_;
            return;
        }
        if (phase_ == Phase::Joining && message.type == control::Type::Refuse) {
            transport_->Disconnect(hostLink_, true);
            hostLink_ = 0;
            Finish(RefusalResult(message.refusal));
            return;
        }
        if (phase_ == Phase::Joining && message.type == control::Type::Roster) {
            // The guest must find itself in the roster, because SendOwnData looks up its channel
            // there and sends nothing without it.
            const bool selfListed = std::any_of(message.players.begin(), message.players.end(),
                                                [&](const control::Player& p) { return p.id == message.yourId; });
            if (!selfListed) {
                ++dropped_;
                return;
            }
            {
                std::lock_guard<std::mutex> hold(rosterLock_);
                // Replaced under one lock, so EnumPlayers on another thread never sees half a
                // list. The links stay 0, as guests have none to each other.
                roster_.clear();
                for (const control::Player& p : message.players) roster_.push_back(Member{p.id, p.channel, p.name, 0});
                localId_ = message.yourId;
            }
            migrate_ = message.migrate;
            phase_ = Phase::InSession;
            // Announces every player, this one included, before Finish lets Connect return, so the
            // handler knows the whole roster by then.
            for (const control::Player& p : message.players) Deliver(PeerMessageType::CreatePlayer, p.id);
            Finish(kPeerOk);
            return;
        }
        if (phase_ == Phase::InSession && message.type == control::Type::PlayerJoined &&
            !FindById(message.players[0].id)) {
            const control::Player& p = message.players[0];
            {
                std::lock_guard<std::mutex> hold(rosterLock_);
                roster_.push_back(Member{p.id, p.channel, p.name, 0});
            }
            Deliver(PeerMessageType::CreatePlayer, p.id);
            return;
        }
        // A leave notice for this player itself or for an unknown id falls through and is counted
        // as dropped.
        if (phase_ == Phase::InSession && message.type == control::Type::PlayerLeft &&
            message.leftId != localId_ && FindById(message.leftId)) {
            {
                std::lock_guard<std::mutex> hold(rosterLock_);
                std::erase_if(roster_, [&](const Member& m) { return m.id == message.leftId; });
            }
            Deliver(PeerMessageType::DestroyPlayer, message.leftId);
            return;
        }
        ++dropped_;
        return;
    }
    // Data relayed by the host: the sender's id, then what it sent.
    if (phase_ != Phase::InSession || event.data.size() < 4 || event.data.size() - 4 > kPeerMaxData) {
        ++dropped_;
        return;
    }
    // A message of 7 bytes is a 4-byte little-endian id and 3 bytes of data. One of exactly 4
    // bytes is valid and delivers empty data.
    const uint32_t sender = LoadLe32(event.data.data());
    // SendOwnData has already delivered this player's own data, so a copy coming back would be a
    // duplicate.
    if (sender == localId_ || !FindById(sender)) {
        ++dropped_;
        return;
    }
    Deliver(PeerMessageType::Receive, sender, event.data.data() + 4, event.data.size() - 4);
}

void Peer::OnHostEvent(const TransportEvent& event, uint64_t now) {
    const Member* member = FindByLink(event.link);
    switch (event.kind) {
    case TransportEvent::Kind::Connected:
        // A new link is no player yet: it waits here until its join is accepted or refused, it
        // disconnects, or Run's time limit removes it.
        pending_.push_back(Pending{event.link, now});
        return;
    case TransportEvent::Kind::Disconnected:
        std::erase_if(pending_, [&](const Pending& p) { return p.link == event.link; });
        if (member) {
            // Copied because member points into roster_, which the erase below changes.
            const uint32_t id = member->id;
            {
                std::lock_guard<std::mutex> hold(rosterLock_);
                std::erase_if(roster_, [&](const Member& m) { return m.id == id; });
            }
            const std::vector<uint8_t> left = control::EncodePlayerLeft(id);
            // The leaver is already out of the roster, so only the remaining guests are told; the
            // host's own entry has link 0 and is skipped.
            for (const Member& m : roster_)
                if (m.link) transport_->Send(m.link, kControlChannel, true, left.data(), left.size());
            Deliver(PeerMessageType::DestroyPlayer, id);
        }
        return;
    case TransportEvent::Kind::Received:
        break;
    }
    if (!member) {
        if (event.channel == kControlChannel)
            OnJoin(event.link, event.data);
        else
            ++dropped_;
        return;
    }
    // A joined guest has nothing more to say on the control channel.
    if (event.channel == kControlChannel || event.data.size() > kPeerMaxData) {
        ++dropped_;
        return;
    }
    const uint32_t id = member->id;
    // Data is passed on over the channel assigned to the sender, whichever data channel it arrived
    // on.
    const uint8_t channel = member->channel;
    Deliver(PeerMessageType::Receive, id, event.data.data(), event.data.size());
    RelayFromHost(id, channel, event.data.data(), event.data.size(), event.link);
}

void Peer::OnJoin(uint32_t link, const std::vector<uint8_t>& data) {
    // Only a link still waiting may join; one already refused or given up is ignored.
    if (std::none_of(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.link == link; })) {
        ++dropped_;
        return;
    }
    control::Message message;
    if (!control::Decode(data.data(), data.size(), message) || message.type != control::Type::Join ||
        message.magic != control::kMagic || message.version != control::kVersion ||
        std::memcmp(message.guid, application_.guid, sizeof message.guid) != 0) {
        RefuseJoin(link, uint8_t(control::Refusal::WrongGame));
        return;
    }
    // The host's own entry counts towards the limit. Ids only grow and are never used twice, so
    // the id range can also fill a session.
    if (roster_.size() >= size_t(kPeerMaxPlayers) || nextId_ >= 0x80000000u) {
        RefuseJoin(link, uint8_t(control::Refusal::Full));
        return;
    }
    // Picks the lowest free channel: with 1, 2 and 4 in use it is 3. The size check above leaves
    // at least one of the player channels free, so the search stays in range.
    uint8_t channel = 1;
    while (std::any_of(roster_.begin(), roster_.end(), [&](const Member& m) { return m.channel == channel; }))
        ++channel;
    const Member joined{nextId_++, channel, message.name, link};
    {
        std::lock_guard<std::mutex> hold(rosterLock_);
        roster_.push_back(joined);
    }
    std::erase_if(pending_, [&](const Pending& p) { return p.link == link; });
    std::vector<control::Player> players;
    // The newcomer was appended last, so players.back() below describes it to the others.
    for (const Member& m : roster_) players.push_back(control::Player{m.id, m.channel, m.name});
    const std::vector<uint8_t> roster = control::EncodeRoster(joined.id, migrate_, players);
    // The newcomer gets the complete list, itself included; the others get only the one new entry.
    transport_->Send(link, kControlChannel, true, roster.data(), roster.size());
    const std::vector<uint8_t> news = control::EncodePlayerJoined(players.back());
    for (const Member& m : roster_)
        if (m.link && m.link != link) transport_->Send(m.link, kControlChannel, true, news.data(), news.size());
    Deliver(PeerMessageType::CreatePlayer, joined.id);
}

void Peer::RefuseJoin(uint32_t link, uint8_t reason) {
    const std::vector<uint8_t> refusal = control::EncodeRefuse(control::Refusal(reason));
    transport_->Send(link, kControlChannel, true, refusal.data(), refusal.size());
    // The goodbye form lets the refusal just queued go out before the link closes.
    transport_->Disconnect(link, true);
    std::erase_if(pending_, [&](const Pending& p) { return p.link == link; });
    ++dropped_;
}

void Peer::SendOwnData(const std::vector<uint8_t>& data) {
    // The sender hears its own data at once and locally, even when no one else is there.
    Deliver(PeerMessageType::Receive, localId_, data.data(), data.size());
    if (isHost_) {
        // Passing link 0 leaves nobody out, since the host's entry, the only one with that link,
        // is skipped anyway.
        RelayFromHost(localId_, roster_.front().channel, data.data(), data.size(), 0);
        return;
    }
    const Member* self = FindById(localId_);
    // Sent without an id, because the host knows the sender by its link and adds the id itself.
    if (hostLink_ && self) transport_->Send(hostLink_, self->channel, false, data.data(), data.size());
}

// Puts the sender's id before the data and sends the same bytes unreliably to every guest but the
// one on exceptLink, which is where the data came from.
void Peer::RelayFromHost(uint32_t sender, uint8_t channel, const uint8_t* data, size_t size, uint32_t exceptLink) {
    std::vector<uint8_t> stamped(4 + size);
    StoreLe32(stamped.data(), sender);
    // Empty data may come with a null pointer, which memcpy must not be given even for zero bytes.
    if (size) std::memcpy(stamped.data() + 4, data, size);
    for (const Member& m : roster_)
        if (m.link && m.link != exceptLink) transport_->Send(m.link, channel, false, stamped.data(), stamped.size());
}

void Peer::LoseHost() {
    phase_ = Phase::Ended;
    // Taken before the erase, while the host is still the first entry.
    const uint32_t hostId = roster_.empty() ? 0 : roster_.front().id;
    {
        std::lock_guard<std::mutex> hold(rosterLock_);
        // Only this player remains. The handler is told of the host's departure alone, not of each
        // other guest's.
        std::erase_if(roster_, [&](const Member& m) { return m.id != localId_; });
    }
    Deliver(PeerMessageType::DestroyPlayer, hostId);
    // Without its host the star cannot go on: no guest takes over.
    Deliver(migrate_ ? PeerMessageType::HostMigrate : PeerMessageType::TerminateSession, 0);
}

void Peer::SayGoodbye() {
    if (isHost_) {
        for (const Member& m : roster_)
            if (m.link) transport_->Disconnect(m.link, true);
    } else if (hostLink_) {
        transport_->Disconnect(hostLink_, true);
    }
    // Run returns right after this and calls Service no more, so the goodbyes must be pushed out
    // here.
    transport_->Flush();
}

// Link 0 belongs to the host's own entry and to every entry on a guest, so it never matches. The
// pointer holds only until the roster changes.
const Peer::Member* Peer::FindByLink(uint32_t link) const {
    for (const Member& m : roster_)
        if (m.link == link && link != 0) return &m;
    return nullptr;
}

// Takes no lock, so it is for the session thread only; public calls search under rosterLock_
// instead.
const Peer::Member* Peer::FindById(uint32_t id) const {
    for (const Member& m : roster_)
        if (m.id == id) return &m;
    return nullptr;
}

}  // namespace platform
