// A disk that fills up while a contact is finished: the run-time error report, and a LOG file
// that holds exactly the contacts finished before, with no part of the failed one.

#include <gtest/gtest.h>

#include "contestlog/contest_log.h"
#include "contestlog/qso_record.h"
#include "support/file_size_limit.h"
#include "support/miru_files.h"
#include "support/program_driver.h"

namespace miru {
namespace {

using testing::FileSizeLimit;
using testing::ProgramDriver;

using testing::kParFile;

TEST(FullDisk, AContactThatDoesNotFitLeavesTheLogAsItWasForTheNextStart) {
  ProgramDriver d;
  d.dir.Write("T.PAR", kParFile);
  d.PassStartUp();
  d.keys.Type("DL1AA\r\r\r1\r").Type("EA1AA\r\r\r2\r").Type("F5XX\r\r\r3\r");
  try {
    FileSizeLimit full(2 * kQsoRecordSize + 30);  // room for two records and half of a third
    d.Start({"T"});
    ADD_FAILURE() << "the third contact did not fail";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.Report(), "Runtime error 101 at WriteQso T.LOG.");
  }
  const std::string log = d.dir.Read("T.LOG");
  ASSERT_EQ(log.size(), 2 * kQsoRecordSize);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(log.data());
  EXPECT_EQ(DecodeQso(bytes).call, "DL1AA");
  EXPECT_EQ(DecodeQso(bytes + kQsoRecordSize).call, "EA1AA");

  // The next start, once this copy has ended, finds the two contacts and the entry line of
  // contact 3.
  d.program.reset();
  FakeMachine machine{d.dir.path()};
  HeadlessFrontEnd keys{machine};
  keys.Key(' ').Pause(std::chrono::milliseconds(50)).Key(key::kEsc);
  Program again(keys, machine);
  EXPECT_THROW(again.Run({"miru", "T"}), ScriptEnded);
  EXPECT_EQ(again.session().log.next, 3);
}

}  // namespace
}  // namespace miru
