#pragma once

#include "KeyTable.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

// Keys that matter to a compare, made the same way by every suite that
// compares them.
namespace testkeys {

inline TKeyTable Filled(std::uint8_t value)
{
    TKeyTable key;
    key.fill(value);
    return key;
}

// Entry i is a * i + b, mod 256: the identity for 1, 0, the reversal for
// 255, 255.
inline TKeyTable Affine(unsigned a, unsigned b)
{
    TKeyTable key;
    for (unsigned i = 0; i < KeyLength; ++i)
        key[i] = static_cast<std::uint8_t>(a * i + b);
    return key;
}

// Entry i is i mod `period`: every map whose step keeps the period's
// residues in place ties with the others of its start.
inline TKeyTable Periodic(unsigned period)
{
    TKeyTable key;
    for (unsigned i = 0; i < KeyLength; ++i)
        key[i] = static_cast<std::uint8_t>(i % period);
    return key;
}

// Independent random values below `alphabet` (1..256): the fewer, the more
// values repeat and the more maps tie.
inline TKeyTable Random(std::uint64_t seed, unsigned alphabet = 256)
{
    std::mt19937_64 random(seed);
    TKeyTable key;
    for (auto& v : key)
        v = static_cast<std::uint8_t>(random() % alphabet);
    return key;
}

// The key re-indexed as row (start, step) of its permutation table holds it.
inline TKeyTable Reindexed(const TKeyTable& key, unsigned start, unsigned step)
{
    TKeyTable out;
    for (unsigned i = 0; i < KeyLength; ++i)
        out[i] = key[(start + i * step) & 0xFF];
    return out;
}

struct Pair {
    std::string name;
    TKeyTable key1;
    TKeyTable key2;
};

// The pairs a compare must get right: full agreements at once, late and
// after several lines; no agreement at all; one line; many ties.
inline std::vector<Pair> PairsThatMatter()
{
    const TKeyTable random = Random(1);
    return {
        {"EqualKeys", random, random},
        {"BothAllZero", Filled(0), Filled(0)},
        {"IdentityAgainstReverse", Affine(1, 0), Affine(255, 255)},
        {"KeyAgainstAffineReindexing", random, Reindexed(random, 77, 201)},
        {"RepeatingKeyAgainstAffineReindexing", Random(2, 5), Reindexed(Random(2, 5), 3, 129)},
        {"NoValueInCommon", Filled(0), Filled(1)},
        {"OnlyKey1LoadedAgainstAllZero", Affine(1, 0), Filled(0)},
        {"RandomKeys", Random(3), Random(4)},
        {"ManyTies", Periodic(4), Random(6, 4)},
        {"TwoValuesEachSide", Random(5, 2), Random(6, 2)},
        {"FewValuesEachSide", Random(7, 4), Affine(64, 1)},
    };
}

} // namespace testkeys
