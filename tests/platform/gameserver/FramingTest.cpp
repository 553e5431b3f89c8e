/*
 * Tests both directions of the packet format: envelopes are encoded and compared with fixed hex,
 * and bytes are fed to a reader that yields object trees or views. A packet is a header byte, a
 * two- or four-byte big-endian length, and a payload that may be zlib-compressed. The reader keeps
 * partial input between calls, so all pieces of one stream must go to the same reader. It returns
 * an empty string while all is well, and after an error it stays failed, so each malformed case
 * builds its own reader.
 */
#include <gtest/gtest.h>

#include "TestHex.h"
#include "platform/gameserver/Framing.h"

namespace kolvar::gameserver {
namespace {

using test::FromHex;
using test::ToHex;

// Packets captured from or accepted by a reference peer.
const char* const kHandshakeReply =
    "80003312000300016302000001610300000001701200030002746b0800066162633132330002637404000004000002"
    "6d73040007a120";
const char* const kLoginOk =
    "800099120003000163020000016103000100017012000600027a6e080004546573740002756e080002616c00026964"
    "040000000500027069"
    "030001000272730300000002726c11000211000904000000010800054c6f62627908000764656661756c7401000100"
    "010003000303003211"
    "000011000b0400000002080002543108000567616d657301010100010103000203000411000003000103000a";
const char* const kExtensionResponse =
    "80003a120003000163020100016103000d0001701200020001630800046465616c000170120001000563617264730c"
    "0003000000010000000200000003";
// Header a0 instead of 80 marks a compressed payload, and the length 0x002f counts the 47
// compressed bytes, not the inflated size.
const char* const kExtensionResponseZlib =
    "a0002f789c13626066604c666264604c6466e065602c10626062604ce66060ac02731819188b39184e240e1300003c"
    "114feb";
// These are the same bytes as the ping request in the encoder test: action 29 with empty
// parameters, 3 bytes of prefix and 0x14 = 20 of payload.
const char* const kPong = "800014120003000163020000016103001d000170120000";

// Feeds the bytes in slices of the given size, the last one possibly shorter, and collects every
// decoded object. The chunk must not be zero, or the position would never advance. Errors use
// EXPECT because a fatal assertion cannot be used in a function that returns a value.
std::vector<SFSObjectPtr> FeedAll(FrameReader& reader, const std::vector<std::uint8_t>& bytes,
                                  size_t chunk) {
    std::vector<SFSObjectPtr> out;
    for (size_t pos = 0; pos < bytes.size(); pos += chunk) {
        const size_t n = std::min(chunk, bytes.size() - pos);
        auto error = reader.Feed(std::span(bytes.data() + pos, n), out);
        EXPECT_TRUE(error.empty()) << error;
    }
    return out;
}

TEST(PacketEncoder, CapturedRequestsAreReproducedByteExactly) {
    struct Case {
        const char* name;
        std::function<Envelope()> build;
        const char* hex;
    };
    // Returns a builder rather than an envelope, so each case is built inside the loop under its
    // own trace name. Action and fill are captured by value because the builder outlives this
    // call.
    auto system = [](std::int16_t action, std::function<void(SFSObject&)> fill) {
        return [action, fill] {
            Envelope e{kSystemController, action, SFSObject::NewInstance()};
            fill(*e.params);
            return e;
        };
    };
    const Case cases[] = {
        {"handshake",
         system(0,
                [](SFSObject& p) {
                    p.PutUtfString("api", "1.8.6");
                    p.PutUtfString("cl", "JavaScript");
                }),
         "80003212000300016302000001610300000001701200020003617069080005312e382e360002636c08000a4a6"
         "17661536372697074"},
        {"join room by name", system(4, [](SFSObject& p) { p.PutUtfString("n", "Lobby"); }),
         "80001f120003000163020000016103000400017012000100016e0800054c6f626279"},
        {"join room by id",
         system(4,
                [](SFSObject& p) {
                    p.PutInt("i", 2);
                    p.PutUtfString("p", "pw");
                    p.PutInt("rl", 1);
                    p.PutBool("sp", true);
                }),
         "8000331200030001630200000161030004000170120004000169040000000200017008000270770002726c040"
         "0000001000273700101"},
        {"private message",
         system(7,
                [](SFSObject& p) {
                    // The keys go in as t, rc, m, p and the expected bytes hold them in that same
                    // order, which is not alphabetical. Reordering the Put calls would therefore
                    // break the byte comparison.
                    p.PutByte("t", 1);
                    p.PutInt("rc", 7);
                    p.PutUtfString("m", "psst");
                    auto data = SFSObject::NewInstance();
                    data->PutInt("x", 1);
                    p.PutSFSObject("p", data);
                }),
         "80003a1200030001630200000161030007000170120004000174020100027263040000000700016d080004707"
         "373740001701200010001780400000001"},
        {"ping", system(29, [](SFSObject&) {}), "800014120003000163020000016103001d000170120000"},
        {"logout", system(2, [](SFSObject&) {}), "8000141200030001630200000161030002000170120000"},
        {"leave room", system(14, [](SFSObject& p) { p.PutInt("r", 1); }),
         "80001c120003000163020000016103000e0001701200010001720400000001"},
        {"extension",
         [] {
             // Built by hand because the helper above always sets the system controller. The
             // nested object also checks that inner parameters are written in place, after the
             // command name and the room number.
             Envelope e{kExtensionController, 13, SFSObject::NewInstance()};
             e.params->PutUtfString("c", "game.card");
             e.params->PutInt("r", 1);
             auto p = SFSObject::NewInstance();
             p->PutInt("card", 12);
             e.params->PutSFSObject("p", p);
             return e;
         },
         "80003c120003000163020100016103000d00017012000300016308000967616d652e636172640001720400000"
         "001000170120001000463617264040000000c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto packet = PacketEncoder::Encode(c.build());
        ASSERT_TRUE(packet.Ok()) << packet.error;
        EXPECT_EQ(ToHex(packet.value), c.hex);
    }
}

TEST(PacketEncoder, CompressesOnlyAboveTheThreshold) {
    // A compressible payload of exactly 48 bytes: compressed when the threshold is 47, plain at 48.
    SFSObject object;
    object.PutUtfString("s",
                        std::string(48 - 3 - 3 - 3, 'a'));  // root 3 + key 3 + type and length 3
    ASSERT_EQ(Codec::Encode(object).value.size(), 48u);
    struct Case {
        std::optional<size_t> threshold;
        bool compressed;
    };
    // The comparison is strict: 48 bytes are compressed at threshold 47 but not at 48. No
    // threshold means no compression, while 0 compresses this payload, so the two must not be
    // confused.
    const Case cases[] = {{std::nullopt, false}, {48, false}, {47, true}, {0, true}};
    for (const auto& c : cases) {
        auto packet = PacketEncoder::Encode(object, {c.threshold, std::nullopt});
        ASSERT_TRUE(packet.Ok());
        // The flag is read from the first byte, and the round trip below then shows that the
        // reader follows it in both forms.
        EXPECT_EQ((packet.value[0] & PacketHeader::kCompressed) != 0, c.compressed);
        FrameReader reader;
        std::vector<SFSObjectPtr> out;
        ASSERT_EQ(reader.Feed(packet.value, out), "");
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(*out[0], object);
    }
}

TEST(PacketEncoder, SizeLimitAppliesAfterCompression) {
    SFSObject object;
    object.PutUtfString("s", std::string(449, 'z'));  // 455-byte payload
    // Root 3, key 3, type and length 3, and 449 characters make 458, the figure the error message
    // must quote. The packet prefix is not counted in it.
    ASSERT_EQ(Codec::Encode(object).value.size(), 458u);
    auto plain = PacketEncoder::Encode(object, {std::nullopt, 200});
    EXPECT_FALSE(plain.Ok());
    EXPECT_EQ(plain.error, "Message size is too big: 458; the server limit is: 200");
    // With threshold 100 the 458 bytes are compressed first, and a run of one letter shrinks well
    // below 200, so the same object now passes the same limit.
    auto compressed = PacketEncoder::Encode(object, {100, 200});
    EXPECT_TRUE(compressed.Ok()) << compressed.error;
}

TEST(PacketEncoder, UsesTheFourByteLengthAboveTwoBytes) {
    struct Case {
        size_t payload;
        const char* prefix;
    };
    // 65535 is the largest length that fits in two bytes. One more switches the header from 80 to
    // 88 and the length to four bytes, and 70055 is 0x000111a7.
    const Case cases[] = {{65535, "80ffff"}, {65536, "8800010000"}, {70055, "88000111a7"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payload);
        SFSObject object;  // root 3 + key 3 + type 1 + length 4 + bytes
        // The 11 bytes of overhead are taken off so that the whole payload, not the array, has the
        // wanted size: 65535 needs an array of 65524.
        object.PutByteArray("b", std::vector<std::uint8_t>(c.payload - 11, 7));
        auto packet = PacketEncoder::Encode(object);
        ASSERT_TRUE(packet.Ok());
        const std::string prefix = c.prefix;
        EXPECT_EQ(ToHex(packet.value).substr(0, prefix.size()), prefix);
        // Two hex digits make one byte, so the prefix adds 3 bytes in the short form and 5 in the
        // long one.
        EXPECT_EQ(packet.value.size(), c.payload + prefix.size() / 2);
        FrameReader reader;
        std::vector<SFSObjectPtr> out;
        ASSERT_EQ(reader.Feed(packet.value, out), "");
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(*out[0], object);
    }
}

TEST(FrameReader, DecodesCapturedServerPackets) {
    // One reader takes all five packets in turn, so a packet that left state behind, such as the
    // compressed flag, would spoil the next.
    FrameReader reader;
    std::vector<SFSObjectPtr> out;
    for (const char* hex :
         {kHandshakeReply, kLoginOk, kExtensionResponse, kExtensionResponseZlib, kPong})
        ASSERT_EQ(reader.Feed(FromHex(hex), out), "") << hex;
    ASSERT_EQ(out.size(), 5u);
    auto handshake = Envelope::FromObject(out[0]);
    ASSERT_TRUE(handshake);
    EXPECT_EQ(handshake->params->GetUtfString("tk"), "abc123");
    EXPECT_EQ(handshake->params->GetInt("ct"), 1024);
    EXPECT_EQ(handshake->params->GetInt("ms"), 500000);
    auto login = Envelope::FromObject(out[1]);
    EXPECT_EQ(login->params->GetSFSArray("rl")->Size(), 2u);
    auto plain = Envelope::FromObject(out[2]);
    auto zipped = Envelope::FromObject(out[3]);
    EXPECT_EQ(plain->controller, 1);
    EXPECT_EQ(plain->params->GetUtfString("c"), "deal");
    EXPECT_EQ(zipped->params->GetUtfString("c"), "z");
    // The 200 letters can only come from inflated data, since the whole compressed payload is 47
    // bytes.
    EXPECT_EQ(zipped->params->GetSFSObject("p")->GetUtfString("s"), std::string(200, 'a'));
    EXPECT_EQ(Envelope::FromObject(out[4])->action, 29);
}

TEST(FrameReader, AcceptsAStreamCutAtEveryByte) {
    std::vector<std::uint8_t> stream;
    for (const char* hex : {kHandshakeReply, kExtensionResponseZlib, kLoginOk, kPong}) {
        auto bytes = FromHex(hex);
        stream.insert(stream.end(), bytes.begin(), bytes.end());
    }
    // Also a small packet with the 4-byte length form.
    auto small = FromHex(kPong);
    // Header 88 and two zero bytes go before the old two-byte length, turning 0014 into 00000014.
    // The reader must accept the long form even for a length that would fit the short one.
    std::vector<std::uint8_t> big = {0x88, 0, 0};
    big.insert(big.end(), small.begin() + 1, small.end());
    stream.insert(stream.end(), big.begin(), big.end());

    // Two reads, split at every boundary (inside headers, lengths and payloads).
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        FrameReader reader;
        std::vector<SFSObjectPtr> out;
        ASSERT_EQ(reader.Feed(std::span(stream.data(), cut), out), "") << cut;
        ASSERT_EQ(reader.Feed(std::span(stream.data() + cut, stream.size() - cut), out), "") << cut;
        ASSERT_EQ(out.size(), 5u) << cut;
        // After the last complete packet nothing may be left waiting in the buffer.
        EXPECT_TRUE(reader.Idle());
    }
    // One byte per read, and all in one read.
    for (size_t chunk : {size_t{1}, size_t{3}, stream.size()}) {
        FrameReader reader;
        auto out = FeedAll(reader, stream, chunk);
        ASSERT_EQ(out.size(), 5u);
        EXPECT_EQ(Envelope::FromObject(out[4])->action, 29);
    }
}

TEST(FrameReader, HandsEachPacketAsAViewAndStopsWhenTheHandlerSays) {
    std::vector<std::uint8_t> stream;
    for (const char* hex : {kHandshakeReply, kExtensionResponseZlib, kLoginOk, kPong}) {
        auto bytes = FromHex(hex);
        stream.insert(stream.end(), bytes.begin(), bytes.end());
    }
    // The tree form of the same stream serves as the reference for the view form.
    FrameReader trees;
    const auto expected = FeedAll(trees, stream, stream.size());
    ASSERT_EQ(expected.size(), 4u);

    // Cut inside the second packet: its view must still read the whole of it.
    FrameReader reader;
    std::vector<Envelope> seen;
    // The envelope is built inside the handler and compared only after later reads, so its
    // parameters must not depend on the reader's buffer. Returning true asks for the next packet.
    auto keep = [&seen](const SFSObjectView& root) {
        seen.push_back(*Envelope::FromView(root));
        return true;
    };
    // The first packet takes 3 + 0x33 = 54 bytes, so this read ends 6 bytes into the second: its
    // 3-byte prefix and 3 bytes of payload.
    ASSERT_EQ(reader.Feed(std::span(stream.data(), 60), keep), "");
    ASSERT_EQ(reader.Feed(std::span(stream.data() + 60, stream.size() - 60), keep), "");
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        const auto tree = Envelope::FromObject(expected[i]);
        EXPECT_EQ(seen[i].controller, tree->controller);
        EXPECT_EQ(seen[i].action, tree->action);
        EXPECT_EQ(*seen[i].params, *tree->params) << i;
    }

    FrameReader stopping;
    size_t calls = 0;
    // The first call returns 1 < 2 and goes on, the second returns 2 < 2 and stops, leaving two
    // packets undelivered. Stopping this way is not an error, so the result is still empty.
    EXPECT_EQ(stopping.Feed(stream, [&calls](const SFSObjectView&) { return ++calls < 2; }), "");
    EXPECT_EQ(calls, 2u);
}

TEST(FrameReader, MalformedPacketsFailAndStayFailed) {
    std::string bomb;
    {
        // 9 MB of zeros inflate from a few kilobytes: above the inflated-size limit.
        auto zipped = ZlibCompress(std::vector<std::uint8_t>(9u * 1024 * 1024));
        // 0xa8 combines the binary, compressed and four-byte-length bits, and the shifts write the
        // length with its highest byte first. The announced length is small, so only the inflated
        // size can break a limit.
        std::vector<std::uint8_t> packet = {0xa8,
                                            static_cast<std::uint8_t>(zipped.value.size() >> 24),
                                            static_cast<std::uint8_t>(zipped.value.size() >> 16),
                                            static_cast<std::uint8_t>(zipped.value.size() >> 8),
                                            static_cast<std::uint8_t>(zipped.value.size())};
        packet.insert(packet.end(), zipped.value.begin(), zipped.value.end());
        bomb = ToHex(packet);
    }
    struct Case {
        const char* name;
        std::string hex;
    };
    // The cases fail at different stages. The first three have wrong header bits, and the next
    // three an unacceptable length, where 0x00800001 is 8 MiB plus one. Then come payloads that
    // are complete but do not decode: one starts with 11 where an object has 12, and one ends
    // before the object's count is whole. The compressed cases fail while inflating, and the cut
    // one holds the first six bytes of the valid compressed sample.
    const Case cases[] = {
        {"header without the binary bit", "00000312000 0"},
        {"encrypted", "c0000312000 0"},
        {"tunnelled", "90000312000 0"},
        {"zero length", "800000"},
        {"announced length above 8 MiB", "8800800001"},
        {"announced 4 GiB", "88ffffffff"},
        {"payload not an object", "800003110000"},
        {"payload truncated object", "80000212 00"},
        {"compressed garbage", "a00004deadbeef"},
        {"compressed stream cut", "a00006789c13626066"},
        {"inflates beyond the limit", bomb},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrameReader reader;
        std::vector<SFSObjectPtr> out;
        auto good = FromHex(kPong);
        auto bad = FromHex(c.hex);
        // A valid packet goes in front within the same read, to show that a later fault does not
        // take back what was already delivered.
        good.insert(good.end(), bad.begin(), bad.end());
        EXPECT_NE(reader.Feed(good, out), "");
        EXPECT_EQ(out.size(), 1u) << "the packet before the fault is kept";
        EXPECT_TRUE(reader.Failed());
        // Even a valid packet is refused now, as the reader cannot know where the next packet
        // starts after a fault.
        EXPECT_NE(reader.Feed(FromHex(kPong), out), "") << "no decoding after a fault";
        EXPECT_EQ(out.size(), 1u);
    }
}

TEST(FrameReader, AnnouncedLengthIsBoundedByTheConfiguredLimit) {
    FrameLimits limits;
    limits.maxAnnouncedLength = 4096;
    FrameReader reader(limits);
    std::vector<SFSObjectPtr> out;
    // 0x1001 is 4097, one above the limit. The error must come from the length alone, before any
    // payload arrives, so that a peer cannot make the reader wait for or store an oversized
    // packet.
    EXPECT_NE(reader.Feed(FromHex("801001"), out), "");  // 4097 announced, nothing buffered yet
}

TEST(Envelope, MissingOrWronglyTypedFieldsAreRejected) {
    auto ok = SFSObject::NewInstance();
    // The controller must be a byte and the action a short, and the parameters are left out on
    // purpose.
    ok->PutByte("c", 0);
    ok->PutShort("a", 1005);
    auto parsed = Envelope::FromObject(ok);
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(parsed->params->IsEmpty()) << "a missing p reads as empty";
    auto wrong = SFSObject::NewInstance();
    // The value is the same 0 as above and only its type differs. The missing p is allowed, so the
    // int is what causes the rejection.
    wrong->PutInt("c", 0);
    wrong->PutShort("a", 1);
    EXPECT_FALSE(Envelope::FromObject(wrong));
    EXPECT_FALSE(Envelope::FromObject(nullptr));

    // The packet-view form reads the same.
    SFSDocument document;
    ASSERT_TRUE(document.DecodeObject(Codec::Encode(*ok).value));
    auto viewed = Envelope::FromView(document.Root());
    ASSERT_TRUE(viewed);
    EXPECT_EQ(viewed->action, 1005);
    EXPECT_TRUE(viewed->params->IsEmpty());
    // The document is decoded again with new content, so the root is fetched anew after this call.
    ASSERT_TRUE(document.DecodeObject(Codec::Encode(*wrong).value));
    EXPECT_FALSE(Envelope::FromView(document.Root()));
    // A default-constructed view is the counterpart of the null pointer above and must be
    // rejected, not read.
    EXPECT_FALSE(Envelope::FromView(SFSObjectView()));
}

}  // namespace
}  // namespace kolvar::gameserver
