// Network cost of one fixed step: packing the local car and decoding the eight players'
// packets, and eight peers each sending their packet over ENet on 127.0.0.1.
// percent_of_16ms_step is the time one step's work takes, as a share of the 16.7 ms step.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "net/network_conf.h"
#include "net/race/race_peer.h"
#include "net/race/race_session.h"
#include "options/option_data.h"
#include "platform/peer/enet_transport.h"

namespace {

constexpr double kStepSeconds = 1.0 / 60.0;

// The rate multiplies the value by the iterations and divides by the run's time, and kInvert turns
// that over, leaving time per iteration divided by a hundredth of a step. An iteration of 1 ms
// gives 0.001 / 0.000167, about 6 percent.
void ReportStepShare(benchmark::State& state) {
    state.counters["percent_of_16ms_step"] = benchmark::Counter(
        kStepSeconds / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The step number moves the car on, so successive steps pack different values: step 1250 gives lap
// 2, section 226 (1250 - 1024) and x 1350.
CRaceSlot SampleCar(int step) {
    CRaceSlot car{};
    car.racePosition = 2;
    car.boostCode = 1;
    car.lap = step / 600;
    car.checkpoint = 3;
    car.courseSection = step % 1024;
    car.positionX = 100.0f + float(step);
    car.positionZ = -50.0f;
    car.heading = 1.5f;
    car.speed = 90.0f;
    car.nextSectionDistance = 20.0f;
    return car;
}

void BM_PackAndDecodeEightPlayers(benchmark::State& state) {
    CRaceSession session;
    // The ids 100 to 107 must match those given to ReceivePacket below, where slot i's player is
    // again 100 + i.
    for (int i = 0; i < kRaceSlotCount; ++i) session.SetSlotPlayer(i, 100 + i);
    const int32_t positions[kRaceSlotCount] = {0, 1, 2, 3, 4, 5, 6, 7};
    int step = 0;
    for (auto _ : state) {
        session.PackCarState(SampleCar(step++));
        session.PackRaceStatus(5000, positions);
        // A copy, so the eight decodes read the same bytes whatever they change in the session.
        const CRacePacket packet = session.GetPacket();
        for (int i = 0; i < kRaceSlotCount; ++i) session.ReceivePacket(100 + i, packet.bytes, sizeof packet.bytes);
    }
    // Keeps the compiler from dropping the decoding as work whose result is unused.
    benchmark::DoNotOptimize(session.GetSlot(7));
    ReportStepShare(state);
}
BENCHMARK(BM_PackAndDecodeEightPlayers);

// Eight race peers in one process, joined on a free port of 127.0.0.1. Their "network.log"
// goes to a temporary folder.
struct EightPeers {
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::path folder;
    COptionData options{};
    CNetworkConf conf;
    // The peers hold bare pointers to these sessions and to conf. Members are destroyed in reverse
    // order, so declaring peers last makes them go first.
    std::vector<std::unique_ptr<CRaceSession>> sessions;
    std::vector<std::unique_ptr<CRacePeer>> peers;
    bool ready = false;

    EightPeers() {
        setenv("VLMR_TEST_LOOPBACK_ONLY", "1", 1);
        // mkdtemp writes the folder's real name over the six X's, so it needs a string it may
        // change.
        std::string pattern = (std::filesystem::temp_directory_path() / "vlmr-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        folder = pattern;
        std::filesystem::current_path(folder);
        uint16_t port;
        {
            // Port 0 lets the system pick a free port. The block ends the probe before the first
            // race peer hosts on that number.
            platform::Peer probe(std::make_unique<platform::EnetTransport>(), nullptr);
            if (probe.Host(0, "PROBE", false) != platform::kPeerOk) return;
            port = probe.BoundPort();
        }
        std::istringstream in("RacePort=" + std::to_string(port) + "\n");
        conf.Read(in);
        options.SetDefaults();
        options.SetRaceHostAddress("127.0.0.1");
        // The peers are set up under these options. A failure ends the loop through ready instead
        // of returning, so the caller's pointer is put back either way.
        COptionData* saved = g_optionData;
        g_optionData = &options;
        ready = true;
        for (int i = 0; i < kRaceSlotCount && ready; ++i) {
            sessions.push_back(std::make_unique<CRaceSession>());
            CRacePeer::Setup setup;
            setup.session = sessions.back().get();
            setup.conf = &conf;
            peers.push_back(std::make_unique<CRacePeer>(setup));
            // Peer 0 must be hosting before the other seven connect to it. A peer that fails is
            // already in the list, so the destructor closes it too.
            ready = peers.back()->Create() == 0 && (i == 0 ? peers.back()->Host() : peers.back()->Connect()) == 0;
        }
        g_optionData = saved;
    }
    // Leaves the folder before deleting it. The error_code overloads keep a failed clean-up from
    // throwing out of a destructor, and folder is empty if it was never made.
    ~EightPeers() {
        for (auto& peer : peers) peer->Close();
        std::error_code ec;
        std::filesystem::current_path(previous, ec);
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }
};

void BM_EightPeersSendState(benchmark::State& state) {
    EightPeers race;
    if (!race.ready) {
        state.SkipWithError("the peers could not meet on 127.0.0.1");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < race.peers.size(); ++i) {
            race.sessions[i]->PackCarState(SampleCar(step));
            race.peers[i]->SendState();
        }
        // Advances once all eight have sent, so one iteration is one step of the whole race.
        ++step;
    }
    ReportStepShare(state);
}
BENCHMARK(BM_EightPeersSendState)->Unit(benchmark::kMicrosecond);

}  // namespace
