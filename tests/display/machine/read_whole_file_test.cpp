#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "display/machine/dos_file.h"
#include "support/temp_dir.h"

namespace miru {
namespace {

std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(DosFile, ReadWholeFileGivesEveryByte) {
  testing::TempDir dir;
  std::string big(200 * 1024 + 7, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 131 % 251);
  dir.Write("BIG.LOG", big);
  dir.Write("EMPTY.LOG", "");
  EXPECT_EQ(ReadWholeFile(dir / "BIG.LOG", "LoadLogFile"), Bytes(big));
  EXPECT_TRUE(ReadWholeFile(dir / "EMPTY.LOG", "LoadLogFile").empty());
  // A file whose size says 0 but that has bytes to read, as /proc's files do.
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string cmdline{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(cmdline.empty());
  EXPECT_EQ(ReadWholeFile("/proc/self/cmdline", "LoadLogFile"), Bytes(cmdline));
}

// However large a file says it is, or however long a device goes on, no more than the limit
// is read or held.
TEST(DosFile, ReadFileHeadReadsNoMoreThanItsLimit) {
  testing::TempDir dir;
  dir.Write("SHORT.NOT", "abc");
  dir.Write("SPARSE.NOT", "xyz");
  std::filesystem::resize_file(dir / "SPARSE.NOT", std::uintmax_t{1} << 40);  // 1 TiB, sparse
  EXPECT_EQ(ReadFileHead(dir / "SHORT.NOT", "LoadNotebook", 10), Bytes("abc"));
  EXPECT_EQ(ReadFileHead(dir / "SHORT.NOT", "LoadNotebook", 2), Bytes("ab"));
  EXPECT_EQ(ReadFileHead(dir / "SPARSE.NOT", "LoadNotebook", 5), Bytes(std::string("xyz\0\0", 5)));
  // Past one block of reading, from a device without an end.
  EXPECT_EQ(ReadFileHead("/dev/zero", "ImportCty", 200000), std::vector<std::uint8_t>(200000, 0));
}

}  // namespace
}  // namespace miru
