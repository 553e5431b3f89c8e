// Codec speed against msgpack-c++ on equivalent documents (same keys, same values, same nesting),
// measured in the same run: each benchmark times both in alternating batches and reports
// ours_ns, msgpack_ns and ratio (ours / msgpack; below 1 is faster than msgpack).
#define MSGPACK_NO_BOOST
#include <benchmark/benchmark.h>

#include <chrono>
#include <msgpack.hpp>
#include <string>
#include <vector>

#include "platform/gameserver/Codec.h"
#include "platform/gameserver/EventQueue.h"
#include "platform/gameserver/Transport.h"

namespace kolvar::gameserver {
namespace {

// --- documents ---

// A card table as pushed to a seated player: four seats with hands, the pot and the board.
SFSObjectPtr TableSnapshot() {
    auto root = SFSObject::NewInstance();
    root->PutInt("r", 42);
    root->PutUtfString("c", "table.state");
    auto p = SFSObject::NewInstance();
    p->PutLong("pot", 1250000);
    p->PutShort("turn", 2);
    p->PutIntArray("board", {12, 25, 38, 51, 7});
    p->PutBool("running", true);
    auto seats = SFSArray::NewInstance();
    for (int i = 0; i < 4; ++i) {
        auto seat = SFSObject::NewInstance();
        seat->PutInt("id", 1000 + i);
        seat->PutUtfString("name", "player_" + std::to_string(i));
        seat->PutLong("chips", 5000000 + i * 12345);
        seat->PutIntArray("hand", {i, i + 13, i + 26, i + 39});
        seat->PutBool("ready", i % 2 == 0);
        seat->PutDouble("timer", 12.5);
        seats->AddSFSObject(seat);
    }
    p->PutSFSArray("seats", seats);
    root->PutSFSObject("p", p);
    return root;
}

void PackTableSnapshot(msgpack::packer<msgpack::sbuffer>& pk) {
    pk.pack_map(3);
    pk.pack("r");
    pk.pack(42);
    pk.pack("c");
    pk.pack("table.state");
    pk.pack("p");
    pk.pack_map(5);
    pk.pack("pot");
    pk.pack(std::int64_t{1250000});
    pk.pack("turn");
    pk.pack(std::int16_t{2});
    pk.pack("board");
    pk.pack(std::vector<std::int32_t>{12, 25, 38, 51, 7});
    pk.pack("running");
    pk.pack(true);
    pk.pack("seats");
    pk.pack_array(4);
    for (int i = 0; i < 4; ++i) {
        pk.pack_map(6);
        pk.pack("id");
        pk.pack(1000 + i);
        pk.pack("name");
        pk.pack("player_" + std::to_string(i));
        pk.pack("chips");
        pk.pack(std::int64_t{5000000 + i * 12345});
        pk.pack("hand");
        pk.pack(std::vector<std::int32_t>{i, i + 13, i + 26, i + 39});
        pk.pack("ready");
        pk.pack(i % 2 == 0);
        pk.pack("timer");
        pk.pack(12.5);
    }
}

// A group subscription answer: 100 room arrays, each with two room variables.
SFSObjectPtr RoomList() {
    auto root = SFSObject::NewInstance();
    root->PutUtfString("g", "salon1");
    auto rooms = SFSArray::NewInstance();
    for (int i = 0; i < 100; ++i) {
        auto room = SFSArray::NewInstance();
        room->AddInt(i + 1);
        room->AddUtfString("table " + std::to_string(i + 1));
        room->AddUtfString("salon1");
        room->AddBool(true);
        room->AddBool(false);
        room->AddBool(i % 7 == 0);
        room->AddShort(static_cast<std::int16_t>(i % 4));
        room->AddShort(4);
        auto vars = SFSArray::NewInstance();
        auto bet = SFSArray::NewInstance();
        bet->AddUtfString("bet");
        bet->AddByte(2);
        bet->AddInt(1000 * (i + 1));
        bet->AddBool(false);
        bet->AddBool(true);
        auto state = SFSArray::NewInstance();
        state->AddUtfString("state");
        state->AddByte(4);
        state->AddUtfString("waiting");
        state->AddBool(false);
        state->AddBool(true);
        vars->AddSFSArray(bet);
        vars->AddSFSArray(state);
        room->AddSFSArray(vars);
        room->AddShort(0);
        room->AddShort(10);
        rooms->AddSFSArray(room);
    }
    root->PutSFSArray("rl", rooms);
    return root;
}

void PackRoomList(msgpack::packer<msgpack::sbuffer>& pk) {
    pk.pack_map(2);
    pk.pack("g");
    pk.pack("salon1");
    pk.pack("rl");
    pk.pack_array(100);
    for (int i = 0; i < 100; ++i) {
        pk.pack_array(11);
        pk.pack(i + 1);
        pk.pack("table " + std::to_string(i + 1));
        pk.pack("salon1");
        pk.pack(true);
        pk.pack(false);
        pk.pack(i % 7 == 0);
        pk.pack(std::int16_t(i % 4));
        pk.pack(std::int16_t{4});
        pk.pack_array(2);
        pk.pack_array(5);
        pk.pack("bet");
        pk.pack(std::uint8_t{2});
        pk.pack(1000 * (i + 1));
        pk.pack(false);
        pk.pack(true);
        pk.pack_array(5);
        pk.pack("state");
        pk.pack(std::uint8_t{4});
        pk.pack("waiting");
        pk.pack(false);
        pk.pack(true);
        pk.pack(std::int16_t{0});
        pk.pack(std::int16_t{10});
    }
}

// --- paired timing ---

constexpr int kBatch = 32;

template <typename Ours, typename Reference>
void Paired(benchmark::State& state, Ours ours, Reference reference) {
    using Clock = std::chrono::steady_clock;
    std::chrono::nanoseconds oursTime{0}, referenceTime{0};
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < kBatch; ++i) ours();
        auto t1 = Clock::now();
        for (int i = 0; i < kBatch; ++i) reference();
        auto t2 = Clock::now();
        oursTime += t1 - t0;
        referenceTime += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations()) * kBatch;
    state.counters["ours_ns"] = static_cast<double>(oursTime.count()) / n;
    state.counters["msgpack_ns"] = static_cast<double>(referenceTime.count()) / n;
    state.counters["ratio"] = referenceTime.count() ? static_cast<double>(oursTime.count()) /
                                                          static_cast<double>(referenceTime.count())
                                                    : 0;
}

template <typename Build, typename Pack>
void Encode(benchmark::State& state, Build build, Pack pack) {
    auto document = build();
    std::vector<std::uint8_t> out;
    msgpack::sbuffer buffer;
    Paired(
        state,
        [&] {
            out.clear();
            Codec::EncodeTo(*document, out);
            benchmark::DoNotOptimize(out.data());
        },
        [&] {
            buffer.clear();
            msgpack::packer<msgpack::sbuffer> pk(buffer);
            pack(pk);
            benchmark::DoNotOptimize(buffer.data());
        });
    state.counters["ours_bytes"] = static_cast<double>(out.size());
    state.counters["msgpack_bytes"] = static_cast<double>(buffer.size());
}

template <typename Build, typename Pack>
void Decode(benchmark::State& state, Build build, Pack pack) {
    const auto bytes = Codec::Encode(*build()).value;
    msgpack::sbuffer buffer;
    msgpack::packer<msgpack::sbuffer> pk(buffer);
    pack(pk);
    Paired(
        state,
        [&] {
            auto decoded = Codec::DecodeObject(bytes);
            benchmark::DoNotOptimize(decoded.value.get());
        },
        [&] {
            auto handle = msgpack::unpack(buffer.data(), buffer.size());
            benchmark::DoNotOptimize(handle.get().type);
        });
}

void BM_EncodeTableSnapshot(benchmark::State& state) {
    Encode(state, TableSnapshot, PackTableSnapshot);
}
void BM_DecodeTableSnapshot(benchmark::State& state) {
    Decode(state, TableSnapshot, PackTableSnapshot);
}
void BM_EncodeRoomList100(benchmark::State& state) {
    Encode(state, RoomList, PackRoomList);
}
void BM_DecodeRoomList100(benchmark::State& state) {
    Decode(state, RoomList, PackRoomList);
}
BENCHMARK(BM_EncodeTableSnapshot);
BENCHMARK(BM_DecodeTableSnapshot);
BENCHMARK(BM_EncodeRoomList100);
BENCHMARK(BM_DecodeRoomList100);

// 10 000 decoded messages queued by one thread and drained in one call, as a frame does after a
// burst.
void BM_DrainTenThousandEvents(benchmark::State& state) {
    EventQueue<TransportItem> queue(Transport::kQueueCapacity);
    std::vector<TransportItem> drained;
    drained.reserve(Transport::kQueueCapacity);
    auto params = SFSObject::NewInstance();
    params->PutUtfString("c", "tick");
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 10000; ++i) {
            TransportItem item;
            item.connection = 1;
            item.kind = TransportItem::Kind::Message;
            item.envelope = Envelope{1, 13, params};
            queue.Push(std::move(item));
        }
        drained.clear();
        state.ResumeTiming();
        queue.DrainInto(drained);
        benchmark::DoNotOptimize(drained.data());
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_DrainTenThousandEvents);

}  // namespace
}  // namespace kolvar::gameserver
