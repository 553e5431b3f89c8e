// Codec speed against msgpack-c++ on equivalent documents (same keys, same values, same nesting),
// measured in the same run: each benchmark times both in alternating batches and reports
// ours_ns, msgpack_ns and ratio (ours / msgpack; below 1 is faster than msgpack).
#define MSGPACK_NO_BOOST
#include <benchmark/benchmark.h>

#include <chrono>
#include <msgpack.hpp>
#include <string>
#include <vector>

#include "MallocCounter.h"
#include "platform/gameserver/Codec.h"
#include "platform/gameserver/EventQueue.h"
#include "platform/gameserver/SFSDocument.h"
#include "platform/gameserver/Transport.h"

namespace kolvar::gameserver {
namespace {

// --- documents ---
// Each document's values are built once as plain data; our side encodes the object tree made from
// them, msgpack packs the same values, so neither side builds anything inside the timed loop.

// A card table as pushed to a seated player: four seats with hands, the pot and the board.
struct Seat {
    std::int32_t id;
    std::string name;
    std::int64_t chips;
    std::vector<std::int32_t> hand;
    bool ready;
    double timer;
};
struct Table {
    std::vector<std::int32_t> board{12, 25, 38, 51, 7};
    std::vector<Seat> seats;
};

// Built on the first call and kept, so the object tree and the packed form read the very same
// values. Seat 3, for example, holds 5,037,035 chips and the hand 3, 16, 29, 42, and is not ready.
const Table& TableData() {
    static const Table table = [] {
        Table t;
        for (int i = 0; i < 4; ++i)
            t.seats.push_back(Seat{1000 + i, "player_" + std::to_string(i), 5000000 + i * 12345,
                                   std::vector<std::int32_t>{i, i + 13, i + 26, i + 39}, i % 2 == 0,
                                   12.5});
        return t;
    }();
    return table;
}

// Builds a new tree on each call, which is why the benchmarks call it once before timing. Keys,
// values and nesting must stay in step with PackTableSnapshot; a field added to only one of them
// makes the ratio compare different documents.
SFSObjectPtr TableSnapshot() {
    const Table& t = TableData();
    auto root = SFSObject::NewInstance();
    root->PutInt("r", 42);
    root->PutUtfString("c", "table.state");
    auto p = SFSObject::NewInstance();
    p->PutLong("pot", 1250000);
    p->PutShort("turn", 2);
    p->PutIntArray("board", t.board);
    p->PutBool("running", true);
    auto seats = SFSArray::NewInstance();
    for (const Seat& s : t.seats) {
        auto seat = SFSObject::NewInstance();
        seat->PutInt("id", s.id);
        seat->PutUtfString("name", s.name);
        seat->PutLong("chips", s.chips);
        seat->PutIntArray("hand", s.hand);
        seat->PutBool("ready", s.ready);
        seat->PutDouble("timer", s.timer);
        seats->AddSFSObject(seat);
    }
    p->PutSFSArray("seats", seats);
    root->PutSFSObject("p", p);
    return root;
}

void PackTableSnapshot(msgpack::packer<msgpack::sbuffer>& pk) {
    const Table& t = TableData();
    // A msgpack map states its number of entries first, so exactly three key and value pairs must
    // follow. The same holds for the 5 and the 6 further down: adding a key means raising the
    // count, or the bytes no longer parse as intended.
    pk.pack_map(3);
    pk.pack("r");
    pk.pack(42);
    pk.pack("c");
    pk.pack("table.state");
    pk.pack("p");
    pk.pack_map(5);
    pk.pack("pot");
    // The packer chooses the shortest form by value and not by the C++ type: 1,250,000 takes 5
    // bytes although it is 64 bits wide here, and the turn below takes one.
    pk.pack(std::int64_t{1250000});
    pk.pack("turn");
    pk.pack(std::int16_t{2});
    pk.pack("board");
    pk.pack(t.board);
    pk.pack("running");
    pk.pack(true);
    pk.pack("seats");
    pk.pack_array(static_cast<std::uint32_t>(t.seats.size()));
    for (const Seat& s : t.seats) {
        pk.pack_map(6);
        pk.pack("id");
        pk.pack(s.id);
        pk.pack("name");
        pk.pack(s.name);
        pk.pack("chips");
        pk.pack(s.chips);
        pk.pack("hand");
        pk.pack(s.hand);
        pk.pack("ready");
        pk.pack(s.ready);
        pk.pack("timer");
        pk.pack(s.timer);
    }
}

// A group subscription answer: 100 room arrays, each with two room variables.
const std::vector<std::string>& RoomNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (int i = 0; i < 100; ++i) n.push_back("table " + std::to_string(i + 1));
        return n;
    }();
    return names;
}

// Each room is an array whose fields are known by position alone, so the order of the Add calls is
// part of the format and must match PackRoomList. The values vary a little by room: ids run from 1
// to 100, bets from 1,000 to 100,000, and every seventh room sets its third flag.
SFSObjectPtr RoomList() {
    const auto& names = RoomNames();
    auto root = SFSObject::NewInstance();
    root->PutUtfString("g", "salon1");
    auto rooms = SFSArray::NewInstance();
    for (int i = 0; i < 100; ++i) {
        auto room = SFSArray::NewInstance();
        room->AddInt(i + 1);
        room->AddUtfString(names[static_cast<size_t>(i)]);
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
    const auto& names = RoomNames();
    pk.pack_map(2);
    pk.pack("g");
    pk.pack("salon1");
    pk.pack("rl");
    pk.pack_array(100);
    for (int i = 0; i < 100; ++i) {
        // The 11 elements are the id, the name, the group, three flags, two numbers, the array of
        // variables and two more numbers. The variables count as one element here, as their own
        // contents are covered by the counts of the nested arrays.
        pk.pack_array(11);
        pk.pack(i + 1);
        pk.pack(names[static_cast<size_t>(i)]);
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

// Runs both sides in every iteration, so slow drift of the machine, such as a change of clock
// speed, falls on both alike. The time that the benchmark library prints therefore covers 32 calls
// of each side together; the cost of one call is found only in the counters.
template <typename Ours, typename Reference>
void Paired(benchmark::State& state, Ours ours, Reference reference) {
    using Clock = std::chrono::steady_clock;
    std::chrono::nanoseconds oursTime{0}, referenceTime{0};
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < kBatch; ++i) ours();
        // One reading ends the first batch and starts the second. With 32 calls between readings,
        // the cost of reading the clock is spread thin even for very short calls.
        auto t1 = Clock::now();
        for (int i = 0; i < kBatch; ++i) reference();
        auto t2 = Clock::now();
        oursTime += t1 - t0;
        referenceTime += t2 - t1;
    }
    // The number of calls made by each side: 1,000 iterations give 32,000 calls, and the summed
    // nanoseconds are divided by that.
    const double n = static_cast<double>(state.iterations()) * kBatch;
    state.counters["ours_ns"] = static_cast<double>(oursTime.count()) / n;
    state.counters["msgpack_ns"] = static_cast<double>(referenceTime.count()) / n;
    // Guards the division for the case that no reference time was recorded. Otherwise 300 ns
    // against 400 ns gives 0.75.
    state.counters["ratio"] = referenceTime.count() ? static_cast<double>(oursTime.count()) /
                                                          static_cast<double>(referenceTime.count())
                                                    : 0;
}

// Heap allocations of one call, after a warm-up call so that reused buffers are already grown.
template <typename F>
double AllocationsOf(F f) {
    f();
    // The counter is a running total, so the allocations of the second call are the difference
    // between two readings.
    const auto before = bench::HeapAllocations();
    f();
    return static_cast<double>(bench::HeapAllocations() - before);
}

// Meant to run after Paired and outside its timed loop. The callables are passed by value but hold
// references to the caller's buffers, so they count against the same buffers that the timing has
// already grown.
template <typename Ours, typename Reference>
void CountAllocations(benchmark::State& state, Ours ours, Reference reference) {
    state.counters["ours_allocs"] = AllocationsOf(ours);
    state.counters["msgpack_allocs"] = AllocationsOf(reference);
}

template <typename Build, typename Pack>
void Encode(benchmark::State& state, Build build, Pack pack) {
    // Built once and only read afterwards, so the cost of making the tree is not in the encoding
    // figure.
    auto document = build();
    std::vector<std::uint8_t> out;
    msgpack::sbuffer buffer;
    auto ours = [&] {
        // Clearing keeps the capacity, so after the first call the vector need not grow again for
        // the same document. The msgpack buffer below is reused in the same way.
        out.clear();
        Codec::EncodeInto(*document, out);
        benchmark::DoNotOptimize(out.data());
    };
    auto reference = [&] {
        buffer.clear();
        msgpack::packer<msgpack::sbuffer> pk(buffer);
        pack(pk);
        benchmark::DoNotOptimize(buffer.data());
    };
    Paired(state, ours, reference);
    CountAllocations(state, ours, reference);
    // Each call clears its buffer before writing and not after, so the buffers still hold the last
    // encoding and their sizes are those of one document.
    state.counters["ours_bytes"] = static_cast<double>(out.size());
    state.counters["msgpack_bytes"] = static_cast<double>(buffer.size());
}

// Both sides serialise a document already held in memory: ours the SFSObject tree, msgpack its
// own object tree (unpacked once from its bytes), rather than values held in code.
template <typename Build, typename Pack>
void EncodeDocument(benchmark::State& state, Build build, Pack pack) {
    auto document = build();
    msgpack::sbuffer source;
    msgpack::packer<msgpack::sbuffer> sourcePacker(source);
    pack(sourcePacker);
    // The handle owns the memory of the unpacked objects and has to live as long as the lambda
    // below uses them. The unpacking is done once, outside the timing.
    const auto handle = msgpack::unpack(source.data(), source.size());
    std::vector<std::uint8_t> out;
    msgpack::sbuffer buffer;
    auto ours = [&] {
        out.clear();
        Codec::EncodeInto(*document, out);
        benchmark::DoNotOptimize(out.data());
    };
    auto reference = [&] {
        buffer.clear();
        msgpack::packer<msgpack::sbuffer> pk(buffer);
        // Packing the object makes msgpack walk a tree and look at the type of each node, where
        // the hand-written pack functions have the structure fixed in code.
        pk.pack(handle.get());
        benchmark::DoNotOptimize(buffer.data());
    };
    Paired(state, ours, reference);
    CountAllocations(state, ours, reference);
}

// Ours decodes into a document kept between calls (its buffers are reused, the packet is copied
// in); msgpack unpacks into a fresh zone, its usual form (it copies strings into the zone).
template <typename Build, typename Pack>
void Decode(benchmark::State& state, Build build, Pack pack) {
    // The tree is needed only to produce these bytes and is gone after this statement; the timed
    // calls read the bytes alone.
    const auto bytes = Codec::Encode(*build()).value;
    msgpack::sbuffer buffer;
    msgpack::packer<msgpack::sbuffer> pk(buffer);
    pack(pk);
    // Declared outside the lambda because its storage is meant to carry over from one decode to
    // the next. Moving it inside would add its allocations to every call.
    SFSDocument document;
    auto ours = [&] {
        document.DecodeObject(bytes);
        benchmark::DoNotOptimize(document.Nodes().data());
    };
    auto reference = [&] {
        auto handle = msgpack::unpack(buffer.data(), buffer.size());
        // Using one field of the result keeps the unpacking from being removed as unused. The
        // handle is destroyed at the end of the call, so freeing its zone is timed as well.
        benchmark::DoNotOptimize(handle.get().type);
    };
    Paired(state, ours, reference);
    CountAllocations(state, ours, reference);
}

// The same decode into an SFSObject tree, the form callers that keep or edit a message use.
template <typename Build, typename Pack>
void DecodeTree(benchmark::State& state, Build build, Pack pack) {
    const auto bytes = Codec::Encode(*build()).value;
    msgpack::sbuffer buffer;
    msgpack::packer<msgpack::sbuffer> pk(buffer);
    pack(pk);
    auto ours = [&] {
        // The result lives only until the end of the call, so the figure includes releasing it,
        // just as the msgpack side releases its zone.
        auto decoded = Codec::DecodeObject(bytes);
        benchmark::DoNotOptimize(decoded.value.get());
    };
    auto reference = [&] {
        auto handle = msgpack::unpack(buffer.data(), buffer.size());
        benchmark::DoNotOptimize(handle.get().type);
    };
    Paired(state, ours, reference);
    CountAllocations(state, ours, reference);
}

// The wrappers only join a shape of measurement to a document. The two functions passed must
// describe the same document, and nothing in the templates checks that they do.
void BM_EncodeTableSnapshot(benchmark::State& state) {
    Encode(state, TableSnapshot, PackTableSnapshot);
}
void BM_DecodeTableSnapshot(benchmark::State& state) {
    Decode(state, TableSnapshot, PackTableSnapshot);
}
void BM_DecodeTableSnapshotTree(benchmark::State& state) {
    DecodeTree(state, TableSnapshot, PackTableSnapshot);
}
void BM_DecodeRoomList100Tree(benchmark::State& state) {
    DecodeTree(state, RoomList, PackRoomList);
}
void BM_EncodeTableSnapshotDocument(benchmark::State& state) {
    EncodeDocument(state, TableSnapshot, PackTableSnapshot);
}
void BM_EncodeRoomList100Document(benchmark::State& state) {
    EncodeDocument(state, RoomList, PackRoomList);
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
BENCHMARK(BM_EncodeTableSnapshotDocument);
BENCHMARK(BM_EncodeRoomList100Document);
BENCHMARK(BM_DecodeTableSnapshotTree);
BENCHMARK(BM_DecodeRoomList100Tree);

// 10 000 decoded messages queued by one thread and drained in one call, as a frame does after a
// burst.
void BM_DrainTenThousandEvents(benchmark::State& state) {
    EventQueue<TransportItem> queue(Transport::kQueueCapacity);
    std::vector<TransportItem> drained;
    // Space is reserved up front so that the vector need not grow while the drain is timed, as
    // long as a drain returns no more than the queue's capacity.
    drained.reserve(Transport::kQueueCapacity);
    auto params = SFSObject::NewInstance();
    params->PutUtfString("c", "tick");
    for (auto _ : state) {
        // Filling the queue is setup for the drain and is kept out of the time. It has to be
        // repeated in each iteration because draining empties the queue.
        state.PauseTiming();
        for (int i = 0; i < 10000; ++i) {
            TransportItem item;
            item.connection = 1;
            item.kind = TransportItem::Kind::Message;
            // All the messages refer to the same parameters, so filling the queue does not create
            // 10,000 objects.
            item.envelope = Envelope{1, 13, params};
            queue.Push(std::move(item));
        }
        // Done while the clock is stopped, so destroying the items of the previous iteration is
        // not charged to the drain.
        drained.clear();
        state.ResumeTiming();
        queue.DrainInto(drained);
        benchmark::DoNotOptimize(drained.data());
    }
    // Turns the result into messages per second, with 10,000 messages for each drain.
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_DrainTenThousandEvents);

}  // namespace
}  // namespace kolvar::gameserver
