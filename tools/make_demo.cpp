// Makes the demo contest by typing it into the program: the station form and a few contacts
// on Portugal Day, keyed as an operator keys them, then Alt-X and Y. The PAR and LOG files the
// program writes are copied out, so the demo always matches the country file it was made with.
//
//   miru_make_demo COUNTRY_FILE OUT_DIR

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/program.h"
#include "display/console/console.h"
#include "display/machine/fake_machine.h"
#include "display/machine/runtime_error.h"
#include "display/terminal/headless_front_end.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

struct DemoContact {
  int minutesBefore;  // time since the previous contact (or the start)
  bool bandDown;      // Alt-F2 first: from 20 m to 40 m
  std::string_view call;
  std::string_view reportReceived;  // typed on the report's second digit ("7" gives 57)
  std::string_view exchange;
};

constexpr DemoContact kContacts[] = {
    {1, false, "EA8AB", "", "001"}, {2, false, "CT1ABC", "", "LX"}, {3, false, "DL1ZZ", "7", "014"},
    {4, true, "CT4XY", "", "PT"},   {4, false, "EA3QQ", "", "007"},
};

void TypeStationForm(miru::HeadlessFrontEnd& keys) {
  using namespace miru::key;
  // The prefix count and the station form each flush the keys typed before them: a pause
  // stands for the operator looking at the screen first.
  const auto look = std::chrono::milliseconds(50);
  keys.Key(kSpace).Pause(look);  // the prefix count's "any key"
  keys.Pause(look);
  keys.Type("CT1DEM").Key(kEnter);
  keys.Type("JOAO DEMO").Key(kEnter);
  keys.Type("RUA DO EXEMPLO 1 LISBOA").Key(kEnter);
  keys.Key(kEnter);  // no portable address
  keys.Type("LX").Key(kEnter);
  keys.Key(kCtrlEnter);
  keys.Pause(look).Key(kEsc);                // the help pages
  keys.Pause(look).Key(kEnter).Key(kEnter);  // the time check: the time, then the date
}

void TypeContacts(miru::HeadlessFrontEnd& keys) {
  using namespace miru::key;
  for (const DemoContact& c : kContacts) {
    keys.Pause(seconds(60 * c.minutesBefore));
    if (c.bandDown) keys.Extended(kAltF2);
    keys.Type(c.call).Key(kEnter);
    keys.Key(kEnter);  // report sent 59
    keys.Type(c.reportReceived).Key(kEnter);
    keys.Type(c.exchange).Key(kEnter);
  }
  keys.Pause(seconds(30));
  keys.Extended(kAltX).Key('Y');
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: miru_make_demo COUNTRY_FILE OUT_DIR\n");
    return 2;
  }
  try {
    const fs::path countryFile = argv[1], outDir = argv[2];
    const fs::path work =
        fs::temp_directory_path() / ("miru-make-demo-" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    fs::copy_file(countryFile, work / "CTCTY.DAT");

    // Portugal Day, just before the first contact.
    miru::FakeMachine machine(work, miru::DosDate{10, 6, 2026}, 12, 0, 0);
    miru::HeadlessFrontEnd keys(machine);
    TypeStationForm(keys);
    TypeContacts(keys);
    int status = -1;
    {
      miru::Program program(keys, machine);
      try {
        status = program.Run({"miru", "DEMO"});
      } catch (const miru::ScriptEnded&) {
        std::fprintf(stderr,
                     "miru_make_demo: the program wanted more keys than the script has; the "
                     "screen was:\n%s",
                     miru::DumpText(program.console().screen()).c_str());
      }
    }
    if (status != 0 || !fs::exists(work / "DEMO.PAR") || !fs::exists(work / "DEMO.LOG")) {
      std::fprintf(stderr, "miru_make_demo: the program did not end with both files written\n");
      fs::remove_all(work);
      return 1;
    }
    fs::create_directories(outDir);
    for (const char* name : {"DEMO.PAR", "DEMO.LOG"}) {
      fs::copy_file(work / name, outDir / name, fs::copy_options::overwrite_existing);
    }
    fs::remove_all(work);
    return 0;
  } catch (const miru::RuntimeError& error) {
    std::fprintf(stderr, "miru_make_demo: %s\n", error.Report().c_str());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "miru_make_demo: %s\n", error.what());
  }
  return 1;
}
