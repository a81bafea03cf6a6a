/*
 * Records one voice message to a file while a level meter is drawn. RecordVoice calls the lambda
 * with the peak and the elapsed seconds; the lambda redraws the meter, and its result, taken from
 * LineTyped, says whether to go on. inputEnded lasts across those calls, so an input that has
 * ended is not polled again.
 */
#include "app/shell_record.h"

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "logging/voice_keys.h"
#include "voice/voice_recorder.h"

namespace miru {
namespace {

constexpr int kMeterWidth = 30;

// True once the operator pressed Enter. The end of the input (no terminal) is no key.
bool LineTyped(int input, bool& inputEnded) {
  if (inputEnded) return false;
  pollfd waiting{input, POLLIN, 0};
  // A zero timeout keeps the recording from waiting for a key. A terminal in its usual line mode
  // becomes readable at Enter, so one byte is enough to tell.
  if (::poll(&waiting, 1, 0) <= 0) return false;
  char byte = 0;
  const ssize_t got = ::read(input, &byte, 1);
  if (got <= 0) {
    inputEnded = true;
    return false;
  }
  return true;
}

}  // namespace

ShellOutcome RecordVoiceMessage(const Options& options, int input, std::FILE* meter) {
  const std::filesystem::path folder = options.voice.folder.empty() ? "." : options.voice.folder;
  const std::string name = VoiceFileName(options.recordKey);
  const int limit = options.recordSeconds != 0 ? options.recordSeconds : kDefaultRecordSeconds;
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    return {1, {}, "miru: the voice folder " + folder.string() + " is not a folder\n"};
  }
  std::fprintf(meter, "Recording %s for up to %d s; Enter ends it.\n", name.c_str(), limit);
  bool inputEnded = false;
  const RecordOutcome outcome =
      RecordVoice(options.voice.device, folder / name, limit, [&](double peak, double seconds) {
        // Rounded to the nearest cell: a peak of 0.75 gives 23 of 30 marks, and the resize fills
        // the other 7 with dots.
        const int filled = static_cast<int>(peak * kMeterWidth + 0.5);
        std::string bar(static_cast<std::size_t>(filled), '#');
        bar.resize(kMeterWidth, '.');
        std::fprintf(meter, "\r[%s] %5.1f s", bar.c_str(), seconds);
        std::fflush(meter);
        return !LineTyped(input, inputEnded);
      });
  std::fputc('\n', meter);
  if (!outcome.written) {
    return {1, {}, "miru: " + outcome.error + "; " + name + " not written\n"};
  }
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", outcome.seconds);
  return {0, "miru: " + (folder / name).string() + ": " + seconds + " s recorded\n", {}};
}

}  // namespace miru
