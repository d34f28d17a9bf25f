#include "KernelTables.h"
#include "ProcessorTargets.h"

#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct Plant {
    unsigned row;
    unsigned column;
    unsigned differing;
};

std::vector<KernelPath> FastPaths()
{
    std::vector<KernelPath> paths = AvailableKernelPaths();
    paths.erase(paths.begin()); // the reference itself
    return paths;
}

// A case of a table and a path, named after both: "Bytes_HighwayAVX2".
template <class Case>
std::string CaseAndPathName(const testing::TestParamInfo<std::tuple<Case, KernelPath>>& info)
{
    return std::string(std::get<0>(info.param).name) + "_" + KernelPathName(std::get<1>(info.param));
}

// --- Every path against the reference on random tables -----------------------

struct TableCase {
    const char* name;
    std::uint64_t seed;
    unsigned alphabet;
    std::vector<Plant> plants;
};

// Row slices cover the first rows, a block boundary with an odd length and
// the last rows, where improvements and full agreements must still show up.
struct Slice {
    unsigned first;
    unsigned count;
};
const Slice Slices[] = {{0, 25}, {4093, 13}, {PermRowCount - 19, 19}};

// Full agreements at the first and last column of blocks of 8, 64 and 512
// columns and of the table, several in one row, a row whose full agreement
// comes after high near-agreements, and a run of rows that all finish early.
// Every plant has a column of its own.
const std::vector<Plant> EdgePlants = {
    {1, 0, 0},        {2, 511, 0},      {3, 512, 0},         {4, 7, 0},           {5, 8, 0},
    {6, PermRowCount - 1, 0},           {7, 100, 10},        {7, 20000, 5},       {7, 20001, 0},
    {8, 300, 0},      {8, 301, 0},      {9, 63, 1},          {9, 64, 0},          {16, 9, 0},
    {17, 10, 0},      {18, 11, 0},      {19, 12, 0},         {20, 13, 0},         {21, 14, 0},
    {22, 15, 0},      {23, 16, 0},      {4096, 4096, 0},     {4100, 4095, 2},     {4104, 32000, 0},
    {PermRowCount - 1, PermRowCount - 8, 0},                 {PermRowCount - 2, 16384, 0},
    {PermRowCount - 9, 4088, 1},        {PermRowCount - 19, 1023, 0},
};

class AgreesWithReference : public testing::TestWithParam<std::tuple<TableCase, KernelPath>> {};

TEST_P(AgreesWithReference, OnRowSlices)
{
    const auto& [table, path] = GetParam();
    FillRandom(table.seed, table.alphabet);
    for (const Plant& plant : table.plants)
        PlantColumn(plant.row, plant.column, plant.differing);

    for (const Slice& slice : Slices) {
        const std::vector<RowRecords> expected = ReferenceRecords(slice.first, slice.count);

        // The planted full agreements must be in the oracle's answer, or the
        // edge cases above test nothing.
        for (const Plant& plant : table.plants)
            if (plant.differing == 0 && plant.row >= slice.first && plant.row < slice.first + slice.count) {
                const RowRecords& records = expected[plant.row - slice.first];
                ASSERT_TRUE(records.reachedFullAgreement()) << "row " << plant.row;
                EXPECT_LE(records.items[records.size - 1].column, plant.column) << "row " << plant.row;
            }

        RowScanner scanner(TestRows(), TestColumns(), path);
        scanner.prepare();
        std::vector<RowRecords> actual(slice.count);
        scanner.scanRows(slice.first, slice.count, actual.data());
        for (unsigned r = 0; r < slice.count; ++r)
            ExpectSameRecords(expected[r], actual[r], slice.first + r);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, AgreesWithReference,
    testing::Combine(testing::Values(TableCase{"Bytes", 1, 256, EdgePlants},
                                     // Counts near 128 give long runs of records in every row.
                                     TableCase{"TwoValues", 2, 2, EdgePlants},
                                     TableCase{"FiveValues", 3, 5, {}},
                                     // Every pair agrees fully: each row stops at its first column.
                                     TableCase{"OneValue", 4, 1, {}}),
                     testing::ValuesIn(FastPaths())),
    CaseAndPathName<TableCase>);

// --- What a row's records are ------------------------------------------------

struct RecordCase {
    const char* name;
    unsigned row;
    std::vector<RowRecord> plants; // column and the common count planted there
    std::vector<RowRecord> expected;
};

std::vector<RowRecord> RisingToFull(unsigned firstColumn)
{
    std::vector<RowRecord> run;
    for (unsigned n = 1; n <= KeyLength; ++n)
        run.push_back({static_cast<std::uint16_t>(firstColumn + n - 1), static_cast<std::uint16_t>(n)});
    return run;
}

// Rows draw from values below 128 and columns from values above, so a column
// agrees with the row only where a case plants it.
class RecordSemantics : public testing::TestWithParam<std::tuple<RecordCase, KernelPath>> {
protected:
    static void SetUpTestSuite()
    {
        FillRandom(5, 256);
        for (auto& row : TestRows())
            for (auto& v : row)
                v = static_cast<std::uint8_t>(v & 0x7F);
        for (auto& row : TestColumns())
            for (auto& v : row)
                v = static_cast<std::uint8_t>(v | 0x80);
    }
    void TearDown() override
    {
        for (const RowRecord& plant : std::get<0>(GetParam()).plants)
            for (auto& v : TestColumns()[plant.column])
                v = static_cast<std::uint8_t>(v | 0x80);
    }
};

TEST_P(RecordSemantics, OfOneRow)
{
    const auto& [c, path] = GetParam();
    for (const RowRecord& plant : c.plants)
        PlantColumn(c.row, plant.column, KeyLength - plant.count);

    RowScanner scanner(TestRows(), TestColumns(), path);
    scanner.prepare();
    RowRecords actual;
    scanner.scanRows(c.row, 1, &actual);
    ASSERT_EQ(actual.size, c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
        EXPECT_EQ(actual.items[i].column, c.expected[i].column) << "record " << i;
        EXPECT_EQ(actual.items[i].count, c.expected[i].count) << "record " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordSemantics,
    testing::Combine(testing::Values(
        // No column agrees anywhere: a count of 0 never beats the floor.
        RecordCase{"NothingAgrees", 0, {}, {}},
        // Ties and lower counts are not records; the first full agreement
        // ends the row even though later ones follow.
        RecordCase{"StrictlyGreaterUntilFull", 8191,
                   {{5, 3}, {9, 3}, {100, 2}, {4000, 200}, {4001, 256}, {4002, 256}, {30000, 256}},
                   {{5, 3}, {4000, 200}, {4001, 256}}},
        RecordCase{"DropThenRise", 77, {{10, 50}, {11, 40}, {12, 60}}, {{10, 50}, {12, 60}}},
        RecordCase{"FullAtFirstColumn", 32767, {{0, 256}, {1, 256}}, {{0, 256}}},
        RecordCase{"SingleAgreementAtLastColumn", 32766, {{32767, 1}}, {{32767, 1}}},
        // Every count from 1 to 256 in turn: the most records a row can have.
        RecordCase{"LongestRun", 12345, RisingToFull(1000), RisingToFull(1000)}),
        testing::ValuesIn(AvailableKernelPaths())),
    CaseAndPathName<RecordCase>);

// --- Scanner contract ----------------------------------------------------------

TEST(RowScanner, RejectsRowsOutsideTheTable)
{
    RowScanner scanner(TestRows(), TestColumns(), FastestKernelPath());
    RowRecords out;
    EXPECT_THROW(scanner.scanRows(PermRowCount, 1, &out), std::out_of_range);
    EXPECT_THROW(scanner.scanRows(PermRowCount - 1, 2, &out), std::out_of_range);
}

TEST(RowScanner, RejectsPathsThisProcessorCannotRun)
{
    // Highway's POWER8 target, never built here; a path names one target.
    constexpr std::int64_t Power8 = std::int64_t{1} << 49;
    EXPECT_THROW(RowScanner(TestRows(), TestColumns(), KernelPath(KernelPath::Highway, Power8)),
                 std::invalid_argument);
    EXPECT_THROW(RowScanner(TestRows(), TestColumns(), KernelPath(KernelPath::Highway, Power8 | 1)),
                 std::invalid_argument);
    EXPECT_THROW(RowScanner(TestRows(), TestColumns(), KernelPath(KernelPath::Highway, 0)), std::invalid_argument);
    EXPECT_THROW(RowScanner(TestRows(), TestColumns(), KernelPath(KernelPath::Reference, 4)), std::invalid_argument);
}

TEST(RowScanner, PathWithSideDataRefusesStaleOrMissingPreparation)
{
    const std::vector<KernelPath> paths = AvailableKernelPaths();
    if (std::find(paths.begin(), paths.end(), KernelPath(KernelPath::Avx512)) == paths.end()) {
        GTEST_SKIP() << "no AVX-512 with vpopcntq on this processor";
    }
    RowRecords out;
    RowScanner first(TestRows(), TestColumns(), KernelPath::Avx512);
    EXPECT_THROW(first.scanRows(0, 1, &out), std::logic_error);
    first.prepare();
    EXPECT_NO_THROW(first.scanRows(0, 1, &out));
    RowScanner second(TestColumns(), TestRows(), KernelPath::Avx512);
    second.prepare();
    EXPECT_THROW(first.scanRows(0, 1, &out), std::logic_error);
    EXPECT_NO_THROW(second.scanRows(0, 1, &out));
}

// Whatever the processor: the reference, then at least one vector path,
// each listed once under a name of its own that a test name can carry.
TEST(KernelPaths, ReferenceFirstAndFastestLastEachNamedOnce)
{
    const std::vector<KernelPath> paths = AvailableKernelPaths();
    ASSERT_GE(paths.size(), 2u);
    EXPECT_EQ(paths.front(), KernelPath(KernelPath::Reference));
    EXPECT_EQ(FastestKernelPath(), paths.back());
    std::vector<std::string> names;
    for (KernelPath path : paths) {
        const std::string name = KernelPathName(path);
        EXPECT_TRUE(!name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
        })) << name;
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << name;
        names.push_back(name);
    }
}

// The kernel checks the processor itself, to keep Highway's library out of
// its programs: of the targets it checks, it must find every one Highway's
// own check finds, no more and no fewer, on whatever processor runs the
// tests; a later Highway's other targets are left out.
TEST(KernelPaths, ProcessorTargetsAreHighwaysOwn)
{
    EXPECT_EQ(keykernel::ProcessorTargets(), hwy::SupportedTargets() & keykernel::CheckedTargets());
}

// The window's benchmark clicks as on a processor without AVX-512 by
// telling the kernel to leave out Highway's targets above AVX2: the
// hand-written AVX-512 path must go with them, and AVX2 become the fastest.
TEST(KernelPaths, LeaveOutAvx512WithHighwaysTargets)
{
    if ((keykernel::ProcessorTargets() & HWY_AVX2) == 0)
        GTEST_SKIP() << "no AVX2 on this processor";
    const std::vector<KernelPath> all = AvailableKernelPaths();
    keykernel::LeaveOutTargets(HWY_AVX2 - 1);
    const std::vector<KernelPath> paths = AvailableKernelPaths();
    keykernel::LeaveOutTargets(0);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), KernelPath(KernelPath::Avx512)), 0);
    EXPECT_EQ(std::count_if(paths.begin(), paths.end(),
                            [](KernelPath path) { return path.kind == KernelPath::Highway && path.target < HWY_AVX2; }),
              0);
    EXPECT_EQ(paths.back(), KernelPath(KernelPath::Highway, HWY_AVX2));
    // And all of them are back once the kernel is told so.
    EXPECT_EQ(AvailableKernelPaths(), all);
}

} // namespace
